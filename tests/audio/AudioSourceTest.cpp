// Audio source state on OpenAL Soft's null device (ALSOFT_DRIVERS=null) and
// with no device at all: the logical state is the same either way.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/audio/AudioDevice.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/Synth.h"
#include "platform/core/Runtime.h"

namespace taxi {
namespace {

class AudioState : public ::testing::TestWithParam<bool> {
protected:
    AudioState() : device(addDevice(runtime)) {
        GameObject& o = runtime.createObject("Sound of engine");
        source = &o.addComponent<AudioSource>();
        source->setClip(synth::tone("beep", 440, 0.5f));
    }
    static AudioDevice& addDevice(Runtime& rt) {
        // The null driver, also when run outside ./run test (an existing choice wins).
        setenv("ALSOFT_DRIVERS", "null", 0);
        return rt.addService(std::make_unique<AudioDevice>(rt.log(), GetParam()));
    }
    void seconds(float s) {
        for (float t = 0; t < s - 1e-4f; t += 0.05f) runtime.frame(0.05f);
    }
    Runtime runtime;
    AudioDevice& device;
    AudioSource* source = nullptr;
};

TEST_P(AudioState, ClipPlaysForItsLengthAtItsPitch) {
    source->play();
    EXPECT_TRUE(source->isPlaying());
    seconds(0.4f);
    EXPECT_TRUE(source->isPlaying());
    seconds(0.2f);
    EXPECT_FALSE(source->isPlaying());

    // Twice the pitch, half the time; a change midway keeps what was heard.
    source->setPitch(2);
    source->play();
    seconds(0.2f);
    EXPECT_TRUE(source->isPlaying());
    source->setPitch(1);  // 0.4 s of the clip heard; 0.1 s to go at normal speed
    seconds(0.05f);
    EXPECT_TRUE(source->isPlaying());
    seconds(0.1f);
    EXPECT_FALSE(source->isPlaying());
}

TEST_P(AudioState, LoopStopMuteAndDisable) {
    source->setLoop(true);
    source->play();
    seconds(2);
    EXPECT_TRUE(source->isPlaying());
    source->setMute(true);  // muted still plays
    EXPECT_TRUE(source->isPlaying());
    source->stop();
    EXPECT_FALSE(source->isPlaying());
    source->play();
    source->gameObject().setActive(false);
    EXPECT_FALSE(source->isPlaying());
    // A source without a clip never plays; a one-shot leaves the state alone.
    GameObject& other = runtime.createObject("Sound of beats");
    auto& empty = other.addComponent<AudioSource>();
    empty.play();
    EXPECT_FALSE(empty.isPlaying());
    empty.playOneShot(synth::noise("knock", 0.1f, 0.5f, 0.5f, 7), 0.5f);
    empty.playOneShot(nullptr);
    EXPECT_FALSE(empty.isPlaying());
}

TEST_P(AudioState, PlayOnAwakeAndTheDevicesVoices) {
    GameObject& o = runtime.createObject("Music");
    auto& music = o.addComponent<AudioSource>();  // awake has run: nothing to play yet
    EXPECT_FALSE(music.isPlaying());
    GameObject& p = runtime.createObject("Skid");
    p.setActive(false);
    auto& skid = p.addComponent<AudioSource>();
    skid.setClip(synth::noise("skid", 1, 0.4f, 0.7f, 3));
    skid.setLoop(true);
    skid.setPlayOnAwake(true);
    p.setActive(true);
    EXPECT_TRUE(skid.isPlaying());
    EXPECT_EQ(device.voiceCount(), GetParam() ? 1 : 0);
    runtime.destroy(p);
    runtime.frame(0.02f);
    EXPECT_EQ(device.voiceCount(), 0);
}

TEST_P(AudioState, ListenerVolumeIsClampedAndGlobal) {
    GameObject& cam = runtime.createObject("Camera");
    cam.addComponent<AudioListener>();
    AudioListener::setVolume(runtime, 0.3f);
    EXPECT_FLOAT_EQ(AudioListener::volume(runtime), 0.3f);
    AudioListener::setVolume(runtime, 7);
    EXPECT_FLOAT_EQ(device.listenerVolume(), 1);
    EXPECT_EQ(device.listener(), cam.getComponent<AudioListener>());
    source->setSpatialBlend(1);
    source->play();
    runtime.frame(0.02f);  // positions synced without trouble
    EXPECT_TRUE(source->isPlaying());
}

INSTANTIATE_TEST_SUITE_P(Device, AudioState, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "NullDevice" : "NoDevice"; });

TEST(AudioWithoutService, SourcesStillKeepTheirState) {
    Runtime runtime;
    auto& s = runtime.createObject("Controller_StaticValues").addComponent<AudioSource>();
    s.setClip(synth::tone("music", 220, 1));
    s.setLoop(true);
    s.play();
    runtime.frame(0.5f);
    EXPECT_TRUE(s.isPlaying());
    EXPECT_FLOAT_EQ(AudioListener::volume(runtime), 1);
}

}  // namespace
}  // namespace taxi
