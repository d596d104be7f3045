// Scene_Showcase: one screen that shows the runtime's rendering, widgets,
// GUI pass and audio at work: a lit street corner with a taxi and a fresh
// skid mark, a panel of widgets with a button that plays a sound, and an
// immediate-mode box.
#pragma once

namespace taxi {

class Runtime;

inline constexpr const char* kShowcaseScene = "Scene_Showcase";

void buildShowcaseScene(Runtime& runtime);

}  // namespace taxi
