/*
 * Binds each scene's name to the function that builds it, and names the scene to open first.
 * registerScenes only hands name and builder pairs to the runtime; firstScene then answers with
 * one of those names, so the start-up entry has to stay registered under kStartupScene.
 */
#include "content/Scenes.h"

#include "content/AdShowcaseScene.h"
#include "content/GameScene.h"
#include "content/GarageScene.h"
#include "content/LeaderboardScene.h"
#include "content/MainMenuScene.h"
#include "content/PhysicsLabScene.h"
#include "content/ShowcaseScene.h"
#include "content/SplashScene.h"
#include "content/StartScene.h"
#include "content/SubmitScoreScene.h"
#include "content/TestTrackScene.h"
#include "platform/core/Runtime.h"

namespace taxi {

void registerScenes(Runtime& runtime) {
    runtime.registerScene(kStartupScene, buildStartScene);
    runtime.registerScene("Scene_Splash", buildSplashScene);
    runtime.registerScene(kShowcaseScene, buildShowcaseScene);
    runtime.registerScene("Scene_TestTrack", buildTestTrackScene);
    runtime.registerScene(kGameScene, buildGameScene);
    runtime.registerScene("Scene_Garage", buildGarageScene);
    runtime.registerScene("Scene_MainMenu", buildMainMenuScene);
    runtime.registerScene("Scene_PhysicsLab", buildPhysicsLabScene);
    runtime.registerScene(kLeaderboardScene, buildLeaderboardScene);
    runtime.registerScene(kSubmitScoreScene, buildSubmitScoreScene);
    runtime.registerScene("Scene_AdShowcase", buildAdShowcaseScene);
}

// The runtime argument is unnamed, so the answer cannot depend on registered scenes or saved
// state.
std::string firstScene(const Runtime&) {
    // The start-up scene goes on by itself: privacy consent, splash, main menu.
    return kStartupScene;
}

}  // namespace taxi
