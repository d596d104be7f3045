// AudioDevice: the OpenAL Soft device and context, the listener and the AL
// sources behind every AudioSource. Sources are created when they first play
// and follow their component's settings and pose every frame (no Doppler).
// Without a device everything keeps working silently after one log line; the
// components' logical state does not depend on it.
#pragma once

#include <memory>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Service.h"

namespace taxi {

class AudioListener;
class AudioSource;
class Log;
struct AudioClip;

class AudioDevice : public Service {
public:
    /// One-shot sounds that can overlap across all sources.
    static constexpr int kOneShotVoices = 16;

    /// Opens the default device; with `open` false (or on failure) stays silent.
    explicit AudioDevice(Log& log, bool open = true);
    ~AudioDevice() override;
    AudioDevice(const AudioDevice&) = delete;
    AudioDevice& operator=(const AudioDevice&) = delete;

    /// A device is open and sounds are heard.
    [[nodiscard]] bool audible() const { return context_ != nullptr; }
    /// The global listener volume, 0..1.
    [[nodiscard]] float listenerVolume() const { return listenerVolume_; }
    void setListenerVolume(float v);

    /// Frame step 7: sources and the listener follow their objects.
    void render(Runtime& runtime) override;

    // Called by the components.
    void play(AudioSource& source);
    void stop(AudioSource& source);
    void playOneShot(AudioSource& source, const std::shared_ptr<const AudioClip>& clip, float volumeScale);
    void release(AudioSource& source);
    void setListener(AudioListener* listener) { listener_ = listener; }
    [[nodiscard]] AudioListener* listener() const { return listener_; }

    /// AL sources in use (for tests and figures).
    [[nodiscard]] int voiceCount() const { return static_cast<int>(voices_.size()); }

private:
    struct Buffer {
        std::weak_ptr<const AudioClip> clip;
        const AudioClip* key = nullptr;
        unsigned name = 0;
    };
    struct Voice {
        AudioSource* owner = nullptr;
        unsigned source = 0;
        const AudioClip* bound = nullptr;
    };
    struct OneShot {
        unsigned source = 0;
        AudioSource* owner = nullptr;
    };

    unsigned bufferFor(const std::shared_ptr<const AudioClip>& clip);
    Voice* voiceFor(AudioSource& source, bool create);
    void sync(const AudioSource& s, unsigned source, float volumeScale);

    Log& log_;
    void* device_ = nullptr;   // ALCdevice
    void* context_ = nullptr;  // ALCcontext
    float listenerVolume_ = 1;
    AudioListener* listener_ = nullptr;
    std::vector<Buffer> buffers_;
    std::vector<Voice> voices_;
    std::vector<OneShot> oneShots_;
    int nextOneShot_ = 0;
};

}  // namespace taxi
