#include "content/EngineScene.h"

#include "content/AdObjects.h"
#include "content/GameSounds.h"

#include "menus/Controller_AchieManager.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Runtime.h"
#include "promo/CrossPromotion.h"
#include "state/Controller_StaticValues.h"

namespace taxi {

void buildEngineScene(Runtime& runtime) {
    GameObject& state = runtime.createObject("Controller_StaticValues");
    // The music source first: the global state switches it before its first frame.
    registerGameSounds(runtime);
    AudioSource& music = state.addComponent<AudioSource>();
    music.setClip(gameSound(runtime, "Sounds/music"));
    music.setLoop(true);
    music.setVolume(0.4f);
    state.addComponent<Controller_StaticValues>();
    state.addComponent<Controller_Engine>();
    // The achievement manager keeps itself alive across scene loads, as the global state does.
    runtime.createObject("Controller_AchieManager").addComponent<Controller_AchieManager>();
    buildAdObjects(runtime);
    // The feed of the main menu's promotion corner, fetched once per run.
    runtime.createObject("CrossProm_Object_InEngine").addComponent<CrossPromotion>();
}

}  // namespace taxi
