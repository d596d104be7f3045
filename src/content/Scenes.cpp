#include "content/Scenes.h"

#include "content/EngineScene.h"
#include "content/ShowcaseScene.h"
#include "content/TestTrackScene.h"
#include "platform/core/Runtime.h"

namespace taxi {

void registerScenes(Runtime& runtime) {
    runtime.registerScene(kStartupScene, buildEngineScene);
    runtime.registerScene(kShowcaseScene, buildShowcaseScene);
    runtime.registerScene("Scene_TestTrack", buildTestTrackScene);
}

std::string firstScene(const Runtime& runtime) {
    // The first of these that exists; the list grows with the game.
    for (const char* name : {"Scene_Splash", "Scene_MainMenu", "Scene_Game", "Scene_TestTrack", "Scene_Showcase"})
        if (runtime.hasScene(name)) return name;
    return kStartupScene;
}

}  // namespace taxi
