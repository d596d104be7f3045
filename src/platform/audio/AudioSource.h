// AudioSource: a sound source on a scene object (clip, volume, pitch, loop,
// mute, 3D settings). The component keeps the logical state (what plays and
// until when, from the runtime's clock); the AudioDevice, when the runtime
// has one, makes it heard and follows every setting each frame.
#pragma once

#include <memory>

#include "platform/audio/AudioClip.h"
#include "platform/core/Component.h"

namespace taxi {

class AudioSource : public Component {
public:
    [[nodiscard]] const std::shared_ptr<const AudioClip>& clip() const { return clip_; }
    void setClip(std::shared_ptr<const AudioClip> clip) { clip_ = std::move(clip); }

    [[nodiscard]] float volume() const { return volume_; }
    void setVolume(float v) { volume_ = v < 0 ? 0 : (v > 1 ? 1 : v); }
    [[nodiscard]] float pitch() const { return pitch_; }
    /// Playback speed and pitch factor (a playing clip's remaining length follows it).
    void setPitch(float p);
    [[nodiscard]] bool loop() const { return loop_; }
    void setLoop(bool loop) { loop_ = loop; }
    [[nodiscard]] bool mute() const { return mute_; }
    void setMute(bool mute) { mute_ = mute; }
    [[nodiscard]] bool playOnAwake() const { return playOnAwake_; }
    void setPlayOnAwake(bool p) { playOnAwake_ = p; }
    [[nodiscard]] float minDistance() const { return minDistance_; }
    void setMinDistance(float d) { minDistance_ = d; }
    [[nodiscard]] float maxDistance() const { return maxDistance_; }
    void setMaxDistance(float d) { maxDistance_ = d; }
    /// 0: plain 2D sound, 1: fully positional.
    [[nodiscard]] float spatialBlend() const { return spatialBlend_; }
    void setSpatialBlend(float b) { spatialBlend_ = b; }

    /// Starts the clip from its beginning.
    void play();
    /// Plays a clip once over whatever plays, at volume × scale.
    void playOneShot(std::shared_ptr<const AudioClip> clip, float volumeScale = 1.0f);
    void stop();
    /// Playing: started and not stopped; a clip that is not looped ends after its length.
    [[nodiscard]] bool isPlaying() const;

    void awake() override;
    void onDisable() override;
    void onDestroy() override;

private:
    std::shared_ptr<const AudioClip> clip_;
    float volume_ = 1;
    float pitch_ = 1;
    float minDistance_ = 1;
    float maxDistance_ = 500;
    float spatialBlend_ = 0;
    bool loop_ = false;
    bool mute_ = false;
    bool playOnAwake_ = false;
    bool playing_ = false;
    double startedAt_ = 0;  // clock time the clip would have started at the current pitch
};

}  // namespace taxi
