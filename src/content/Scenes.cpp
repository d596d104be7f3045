#include "content/Scenes.h"

#include "content/AdShowcaseScene.h"
#include "content/EngineScene.h"
#include "content/GameScene.h"
#include "content/GarageScene.h"
#include "content/MenuPlaceholderScene.h"
#include "content/PhysicsLabScene.h"
#include "content/ShowcaseScene.h"
#include "content/TestTrackScene.h"
#include "platform/core/Runtime.h"

namespace taxi {

void registerScenes(Runtime& runtime) {
    runtime.registerScene(kStartupScene, buildEngineScene);
    runtime.registerScene(kShowcaseScene, buildShowcaseScene);
    runtime.registerScene("Scene_TestTrack", buildTestTrackScene);
    runtime.registerScene(kGameScene, buildGameScene);
    runtime.registerScene("Scene_Garage", buildGarageScene);
    if (!runtime.hasScene("Scene_MainMenu")) runtime.registerScene("Scene_MainMenu", buildMenuPlaceholderScene);
    runtime.registerScene("Scene_PhysicsLab", buildPhysicsLabScene);
    runtime.registerScene("Scene_AdShowcase", buildAdShowcaseScene);
}

std::string firstScene(const Runtime& runtime) {
    // The first of these that exists; the list grows with the game. Until the
    // real menus exist "Scene_MainMenu" is a stand-in and the game opens on the round.
    for (const char* name : {"Scene_Splash", "Scene_Game", "Scene_MainMenu", "Scene_TestTrack", "Scene_Showcase"})
        if (runtime.hasScene(name)) return name;
    return kStartupScene;
}

}  // namespace taxi
