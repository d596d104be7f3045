// RoundRecording: what a replay needs to play a run's rounds again: the
// build that played them and, for each round since the program started (the
// score is the run's total), its seed, the set-up it started from and the
// input that reached it frame by frame (keys, the buttons the widgets were
// given, the pedals, steering and hand brake the taxi read), with the score
// the run reached. Sent with a score as text: deflated, then base64url,
// bounded at both ends.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace taxi {

struct RoundRecording {
    /// Longest text sent with a score; a longer round is not sent for replay.
    static constexpr std::size_t kMaxText = 12000;
    /// Most bytes a text may inflate to, and most events and frames it may hold.
    static constexpr std::size_t kMaxRaw = 256 * 1024;
    static constexpr std::size_t kMaxEvents = 60000;
    static constexpr std::uint32_t kMaxFrames = 60 * 60 * 60;  // an hour at 60 frames a second
    static constexpr std::size_t kMaxPaths = 64;
    static constexpr std::size_t kMaxPath = 256;

    enum class Kind : std::uint8_t {
        KeyDown = 1,
        KeyUp,
        PadDown,
        PadUp,
        PadAxis,  ///< index: the axis; value: its position
        Button,   ///< index: the path's number; code: 0 press, 1 release, 2 click
        Drive,    ///< code: the driver's flags (kDrive*) as the taxi read them
        Tilt,     ///< value: the tilt the taxi read
    };
    static constexpr std::uint8_t kDriveAccelerate = 1, kDriveBrake = 2, kDriveHandBrake = 4, kDriveLeft = 8,
                                  kDriveRight = 16, kDriveSteer = 32, kDriveTilt = 64;

    struct Event {
        std::uint32_t frame = 0;  ///< round frame, 0 the first after the round's scene was built
        Kind kind = Kind::KeyDown;
        std::uint8_t code = 0;    ///< key, pad button, button event or drive flags
        std::uint16_t index = 0;  ///< pad axis or button path
        float value = 0;
        friend bool operator==(const Event&, const Event&) = default;
    };
    /// A stored setting the round reads at its start (a garage choice, the taxi's repair).
    struct Setting {
        std::string key;
        int value = 0;
        friend bool operator==(const Setting&, const Setting&) = default;
    };

    /// One round: from the build of its scene to the next scene load.
    struct Round {
        std::uint64_t seed = 0;
        std::vector<Setting> settings;
        std::uint32_t frames = 0;        ///< frames the round ran
        std::vector<std::string> paths;  ///< button paths the Button events name
        std::vector<Event> events;       ///< in frame order
        friend bool operator==(const Round&, const Round&) = default;
    };
    static constexpr std::size_t kMaxRounds = 32;

    std::array<std::uint8_t, 16> build{};  ///< the game binary's build id
    std::int64_t score = 0;                ///< the run's score when its last round ended
    std::vector<Round> rounds;

    friend bool operator==(const RoundRecording&, const RoundRecording&) = default;
    [[nodiscard]] std::size_t eventCount() const;

    /// The settings keys a recording may carry; any other is refused on reading.
    [[nodiscard]] static bool settingAllowed(std::string_view key);

    /// The text form; empty when it would exceed kMaxText.
    [[nodiscard]] std::string encode() const;
    /// Reads a text form; nothing when it is malformed or over a bound.
    [[nodiscard]] static std::optional<RoundRecording> decode(std::string_view text);

    /// The build id as 32 hex digits.
    [[nodiscard]] std::string buildHex() const;
};

/// This program's build id: the first 16 bytes of the SHA-256 of its own
/// executable, so that a replay is only ever trusted to the very binary.
[[nodiscard]] std::array<std::uint8_t, 16> selfBuildId();
[[nodiscard]] std::string hexOf(const std::array<std::uint8_t, 16>& id);

}  // namespace taxi
