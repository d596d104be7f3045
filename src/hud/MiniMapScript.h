// MiniMapScript: the small map in the screen's top-left area during play:
// the taxi, the waiting customers and the open destinations, the last two
// as icons that blink through three layered styles. The map keeps the
// city's shape, and the taxi's marker is an arrow that turns with it. Draws
// in the GUI pass.
#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"
#include "platform/ui/GuiStyle.h"

namespace taxi {

class MiniMapScript : public Component {
public:
    GuiStyle miniMap;  ///< background of the map area
    ObjectRef player;  ///< the taxi; the scene object "Car" when not set
    GuiStyle playerIcon, sourceIcon, sourceIcon_2, sourceIcon_3, destinIcon, destinIcon_2, destinIcon_3;
    std::vector<ObjectRef> pickPoints, dropPoints;

    float mapOffSetX = 0, mapOffSetY = 100;
    float mapWidth = 200, mapHeight = 200;
    float sceneWidth = 500, sceneHeight = 500;
    float iconSize = 10;
    float iconHalfSize = 5;
    float timeGap = 0.5f;
    float time = 0;
    int currentNumber = 1;

    /// The taxi's marker against the icon size.
    static constexpr float kMarkerScale = 0.9f;
    /// The map's height against the fitted frame's, its icons' against the map's.
    static constexpr float kMapHeight = 0.22f;
    static constexpr float kIconShare = 0.17f;
    /// How opaque the map's background is drawn (its own alpha times this).
    static constexpr float kMapOpacity = 0.6f;

    /// A world point on the map, relative to the map's top-left corner, pixels.
    [[nodiscard]] Vec2 MapPosition(const Vec3& world) const;
    /// The marker's turn for a facing: degrees clockwise from the map's up
    /// (world z), 0 facing north, 90 east, ±180 south, -90 west.
    [[nodiscard]] static float HeadingDegrees(const Vec3& forward);

    void awake() override;
    void start() override;
    void fixedUpdate() override;
    void onGUI() override;

    /// The landscape reference frame (16:9) that fits a window: the whole window
    /// when it is 16:9; the map keeps its place and shape in it at any size.
    [[nodiscard]] static Vec2 fittedFrame(float width, float height);

private:
    void fitScreen();
    int fittedWidth_ = 0, fittedHeight_ = 0;
    void drawIcons(const std::vector<ObjectRef>& points, const GuiStyle& one, const GuiStyle& two,
                   const GuiStyle& three) const;
};

}  // namespace taxi
