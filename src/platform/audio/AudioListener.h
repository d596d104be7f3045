// AudioListener: where the player hears from (usually on the camera). The
// global listener volume lives with the audio device.
#pragma once

#include "platform/core/Component.h"

namespace taxi {

class Runtime;

class AudioListener : public Component {
public:
    /// The global listener volume (1 without an audio device).
    [[nodiscard]] static float volume(const Runtime& runtime);
    static void setVolume(Runtime& runtime, float v);

    void onEnable() override;
    void onDisable() override;
};

}  // namespace taxi
