// The vehicle's sounds: engine pitch and volume, skid, wheel and collision
// knocks. A source exists only when its clip is set; on the player's taxi a
// sound starts only with the stored setting "isSound" at 1.
#include <cmath>

#include "platform/audio/AudioSource.h"
#include "platform/core/Runtime.h"
#include "platform/settings/SettingsStore.h"
#include "vehicle/VehicleController.h"

namespace taxi {

// Non-player vehicles pass without a look at the settings; the player's taxi is refused when there
// is no settings store as well as when the value is not 1. The setting is read anew at each call,
// just before a sound starts, so a change counts from the next start and does not cut off a source
// that is already playing.
bool VehicleController::soundAllowed() const {
    if (kind_ != Kind::Player) return true;
    const SettingsStore* store = runtime().service<SettingsStore>();
    return store && store->getInt("isSound") == 1;
}

// Builds each source as a child object at the vehicle's own origin, so it moves with the vehicle.
// A source whose clip is missing leaves its pointer unset, and sounds() and collisionKnock() test
// for that before use. The engine loop starts here at volume 0; sounds() then brings it up frame
// by frame.
void VehicleController::createAudioSources() {
    const auto make = [this](const char* name, float volume, std::shared_ptr<const AudioClip> clip, bool loop,
                             bool playNow) -> AudioSource* {
        GameObject& o = runtime().createObject(name, &gameObject());
        o.transform().setLocalPosition(Vec3(0));
        AudioSource& source = o.addComponent<AudioSource>();
        source.setMinDistance(10);
        source.setVolume(volume);
        source.setClip(std::move(clip));
        source.setLoop(loop);
        source.setSpatialBlend(1);
        source.setPlayOnAwake(playNow);
        if (playNow && soundAllowed()) source.play();
        return &source;
    };
    if (_sounds.engineSound) engineSoundAUD = make("Sound of engine", 0, _sounds.engineSound, true, true);
    if (_sounds.wheelImpactSound)
        beatsOnWheelSoundAUD = make("Sound of wheel beats", 0.25f, _sounds.wheelImpactSound, false, false);
    if (_sounds.skiddingSound.standardSound)
        skiddingSoundAUD = make("Sound of skid", 1, _sounds.skiddingSound.standardSound, false, false);
    if (!_sounds.collisionSounds.empty() && _sounds.collisionSounds.front()) {
        // The pick is used directly as an index, so it has to stay below the list's size. It is
        // just the starting clip: collisionKnock() draws a new one for every knock.
        const int pick = random().range(0, static_cast<int>(_sounds.collisionSounds.size()));
        beatsSoundAUD = make("Sound of beats", _sounds.volumeCollisionSounds,
                             _sounds.collisionSounds[static_cast<std::size_t>(pick)], false, false);
    }
}

// Runs on the frame's time step and eases volumes and pitches towards targets instead of setting
// them, so the state carried between calls is the sources' own volume and pitch plus fields such
// as speedLerpSound.
void VehicleController::sounds() {
    const float dt = time().deltaTime();
    // Skid detection and the skid sound.
    if (AudioSource* skid = skiddingSoundAUD.get()) {
        const float sensibility = _skidMarks.sensibility;
        // The loop below can only raise these maxima and flags, so they must start from zero each
        // frame. Without a skid source the whole block is skipped and they keep their last values.
        sidewaysSlipMaxSkid = forwardSlipMaxSkid = 0;
        forwardTempSKid = forwardHandBrakeSKid = false;
        // Sensibility divides here and in the slip limit, so it must not be zero. At 2 the
        // high-speed test starts above 37.5, the low-speed test holds below 40, and a slip above
        // 0.5 counts as a skid.
        sensibility75kmh = 75 / sensibility;
        sensibilityLowSpeed = math::clamp(sensibility, 1.0f, 3.0f) * 20;
        const auto list = wheels();
        const auto grounded = groundedFlags();
        for (std::size_t i = 0; i < 4; ++i) {
            // A wheel in the air is passed over and keeps the skid values of its last contact.
            if (!grounded[i] || !wheelColliderList[i]->getGroundHit(tempWheelHit_)) continue;
            WheelClassFree& w = *list[i];
            w.sidewaysSkid = std::fabs(tempWheelHit_.sidewaysSlip);
            w.forwardSkid = std::fabs(tempWheelHit_.forwardSlip);
            sidewaysSlipMaxSkid = std::max(sidewaysSlipMaxSkid, w.sidewaysSkid);
            forwardSlipMaxSkid = std::max(forwardSlipMaxSkid, w.forwardSkid);
            const float rpm = w.wheelColliderRPM;
            // The rpm is compared with its sign, so at high speed a wheel turning backwards counts
            // as well as one that has almost stopped.
            if (gaugeSpeed > sensibility75kmh && sensibility * 0.3333333f > rpm) forwardTempSKid = true;
            if (gaugeSpeed < sensibilityLowSpeed && sensibility * 0.8333333f < w.forwardSkid)
                forwardTempSKid = forwardHandBrakeSKid = true;
            // A wheel that hardly turns while the vehicle moves is locked, whatever slip the
            // collider reports.
            if (std::fabs(rpm) < 5 && gaugeSpeed > 5) forwardTempSKid = forwardHandBrakeSKid = true;
        }
        maxSlipTemp = std::max(sidewaysSlipMaxSkid, forwardSlipMaxSkid);
        skiddingIsTrue = forwardTempSKid || maxSlipTemp > 1 / sensibility;
        // This comes after the skid decision, which therefore uses the measured slip. From here
        // the value only sets loudness: a locked wheel with slip 0.2 sounds as loud as one with
        // 1.5.
        if (forwardHandBrakeSKid) maxSlipTemp = 0.8f;
        const float standard = _sounds.skiddingSound.standardVolume;
        if (skiddingIsTrue) {
            skid->setVolume(math::lerp(skid->volume(), maxSlipTemp * standard, dt * 7));
            // A flagged wheel may have little slip and so a very low volume target. This second
            // pull lifts the sound towards 30 % of the standard volume.
            if (forwardTempSKid && skid->volume() < standard * 0.3f)
                skid->setVolume(math::lerp(skid->volume(), standard * 0.3f, dt * 7));
            if (!skid->isPlaying() && soundAllowed()) skid->play();
        } else {
            skid->setVolume(math::lerp(skid->volume(), 0.0f, dt * 7));
            // The limit is a fixed 0.3, not a share of the standard volume. The fade goes on after
            // the stop, so a new skid starts from whatever volume is left.
            if (skid->volume() < 0.3f) skid->stop();
        }
    }

    // Engine pitch from the speed within the gear's band.
    engineSoundFactor = changinGearsAuto ? math::lerp(engineSoundFactor, 0.75f, dt * 0.6f) : 1.0f;
    const float k = _vehicleTorque.speedOfGear;
    // Neutral and reverse borrow the first gear's band; gear 3 reads entry 2.
    const std::size_t entry = currentGear > 0 ? static_cast<std::size_t>(currentGear - 1) : 0;
    const float minSpeed = k * static_cast<float>(_vehicleTorque.minVelocityGears[entry]);
    const float maxSpeed = k * static_cast<float>(_vehicleTorque.maxVelocityGears[entry]);
    velxCurrentRPM = math::clamp(gaugeSpeed, minSpeed, maxSpeed);
    // The pitch follows how far the speed is towards the top of the band: at 35 in a band of 20 to
    // 50, with speedOfEngineSound 2 and factor 1, it is 35 / 50 × 2 = 1.4.
    nextPitchAUD = velxCurrentRPM / maxSpeed * _sounds.speedOfEngineSound * engineSoundFactor;
    if (currentGear > 0) {
        // Below the gear's band the pitch sinks slowly to its floor. Back inside the band the
        // follow rate climbs from 0.5 towards 5, so the pitch does not jump after a gear change.
        if (gaugeSpeed < minSpeed) {
            nextPitchAUD = 0.85f;
            speedLerpSound = 0.5f;
        } else if (speedLerpSound < 4.9f) {
            speedLerpSound = math::lerp(speedLerpSound, 5.0f, dt);
        }
    }
    pitchAUD = math::clamp(nextPitchAUD, 0.85f, _sounds.speedOfEngineSound);

    // The engine source.
    if (AudioSource* engine = engineSoundAUD.get()) {
        if (theEngineIsRunning) {
            const float lo = kind_ == Kind::Player ? 0.45f : 0.35f;
            const float hi = kind_ == Kind::Player ? 0.95f : 0.85f;
            engine->setVolume(math::lerp(engine->volume(), math::clamp(std::fabs(engineInput), lo, hi), dt * 5));
            // With the handbrake on or in neutral, speed says nothing about the engine, so the
            // pitch follows the throttle: from 0.85 at rest to 70 % of speedOfEngineSound at full
            // input, 1.4 for a value of 2.
            if (!handBrakeTrue && currentGear != 0)
                engine->setPitch(math::lerp(engine->pitch(), pitchAUD, dt * speedLerpSound));
            else
                engine->setPitch(
                    math::lerp(engine->pitch(),
                               std::fabs(verticalInput) * (_sounds.speedOfEngineSound * 0.7f - 0.85f) + 0.85f, dt * 5));
        } else {
            // The source keeps playing while it fades, so a restarted engine rises again from the
            // volume and pitch reached so far.
            engine->setVolume(math::lerp(engine->volume(), 0.0f, dt));
            engine->setPitch(math::lerp(engine->pitch(), 0.0f, dt));
        }
    }

    // Wheel knocks when a wheel mesh jumps.
    if (AudioSource* knock = beatsOnWheelSoundAUD.get()) {
        const auto list = wheels();
        for (std::size_t i = 0; i < 4; ++i) {
            const float y = list[i]->wheelMesh->transform().localPosition().y;
            // The height is compared with the previous call's, against a limit of the wheel's own.
            // Each wheel is tested separately, so several can knock in one frame.
            if (std::fabs(y - lastWheelHeights_[i]) > sensImpact_[i] && soundAllowed())
                knock->playOneShot(_sounds.wheelImpactSound);
        }
        // Stored even when sound is off; otherwise switching it on would compare against an old
        // height and could set off a false knock.
        for (std::size_t i = 0; i < 4; ++i) lastWheelHeights_[i] = list[i]->wheelMesh->transform().localPosition().y;
    }
}

// Plays one randomly drawn collision clip. The clip is changed even when the sound is not allowed,
// and nothing happens without a source or with an empty list.
void VehicleController::collisionKnock() {
    AudioSource* beats = beatsSoundAUD.get();
    if (!beats || _sounds.collisionSounds.empty()) return;
    const int pick = random().range(0, static_cast<int>(_sounds.collisionSounds.size()));
    beats->setClip(_sounds.collisionSounds[static_cast<std::size_t>(pick)]);
    if (soundAllowed()) beats->playOneShot(beats->clip());
}

}  // namespace taxi
