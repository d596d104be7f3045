// RenderOverlay: a 2D layer drawn after the 3D cameras (the widget toolkit,
// then the GUI pass). Overlays fill the frame's Canvas2D.
#pragma once

namespace taxi {

class Runtime;
class Canvas2D;

class RenderOverlay {
public:
    virtual ~RenderOverlay() = default;
    /// Records this layer's quads for the frame.
    virtual void drawOverlay(Runtime& runtime, Canvas2D& canvas) = 0;
    /// The renderer is going away (services may end in any order): forget it.
    virtual void rendererGone() = 0;
};

}  // namespace taxi
