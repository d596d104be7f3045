/*
 * Turns parsed form fields into checked structs, or into a short reason for the first field that
 * fails. Both readers share the game id and device id rules; a submission also has its name
 * cleaned, its numbers bounded and its optional key and recording checked. The reasons are fixed
 * texts without field values, which matters because the handlers send them to the client and log
 * them.
 */
#include "ScoreFields.h"

#include <charconv>

#include "NameText.h"
#include "Text.h"
#include "common/TextEncodings.h"

namespace taxi::server {

namespace {

Result<int64_t> readNumber(std::string_view text, int64_t lo, int64_t hi, const char* what) {
    int64_t value = 0;
    // Ten digits at most fit easily in an int64_t, so the conversion below cannot overflow and its
    // result needs no check. For iconid, "-1" fails here as "bad iconid", while "11" passes and
    // then fails the range 1 to 10.
    if (!isDigits(text, 10)) return fail(std::string("bad ") + what);
    std::from_chars(text.data(), text.data() + text.size(), value);
    if (value < lo || value > hi) return fail(std::string(what) + " out of range");
    return value;
}

Result<std::string> readGameId(const Form& form) {
    const std::string_view id = form.get("gameid");
    if (!isDigits(id, kMaxGameIdDigits)) return fail("bad gameid");
    return std::string(id);
}

}  // namespace

bool isValidDeviceId(std::string_view id) {
    return !id.empty() && id.size() <= kMaxDeviceIdBytes && isTokenText(id, "._:-");
}

Result<std::string> cleanName(std::string_view raw) {
    if (raw.size() > kMaxNameBytes) return fail("name too long");
    if (!isValidUtf8(raw)) return fail("name not UTF-8");
    auto normal = normaliseName(raw);
    if (!normal) return Error{normal.error()};
    std::string name = cleanRowText(normal.value());
    name = std::string(truncateCodePoints(name, kMaxNameCodePoints));
    // Cutting can leave a trailing space where the cut met a word gap.
    while (!name.empty() && name.back() == ' ') name.pop_back();
    // Tested after the cut, which may have removed the only visible characters.
    if (name.empty() || !hasVisibleText(name)) return fail("empty name");
    return name;
}

Result<Submission> readSubmission(const Form& form) {
    Submission s;
    auto game = readGameId(form);
    if (!game) return Error{game.error()};
    s.gameId = std::move(game).value();

    auto name = cleanName(form.get("name"));
    if (!name) return Error{name.error()};
    s.name = std::move(name).value();

    auto score = readNumber(form.get("score"), 0, kMaxScore, "score");
    if (!score) return Error{score.error()};
    s.score = score.value();

    auto icon = readNumber(form.get("iconid"), 1, 10, "iconid");
    if (!icon) return Error{icon.error()};
    s.iconId = static_cast<int>(icon.value());

    auto star = readNumber(form.get("star"), 1, 5, "star");
    if (!star) return Error{star.error()};
    s.star = static_cast<int>(star.value());

    const std::string_view uid = form.get("uid");
    if (!isValidDeviceId(uid)) return fail("bad uid");
    s.deviceId = std::string(uid);

    // The client's own date text is kept for reference only; it may be in any
    // culture's format, so only its size and characters are checked.
    const std::string_view date = form.get("date");
    if (date.size() > kMaxDateBytes || !isValidUtf8(date) || hasControlChars(date)) {
        return fail("bad date");
    }
    s.clientDate = std::string(date);

    // A retried submission carries the key of its first try.
    if (form.find("key")) {
        // A key that is present must be well formed: a short one is refused rather than treated as
        // absent, which would lose the protection against storing a retry twice.
        const std::string_view key = form.get("key");
        if (key.size() < kMinRequestKeyBytes || key.size() > kMaxRequestKeyBytes || !isTokenText(key, "_-")) {
            return fail("bad key");
        }
        s.requestKey = std::string(key);
    }

    // A recording of the run that earned the score, for a replay to verify.
    if (form.find("replay")) {
        const std::string_view replay = form.get("replay");
        const auto build = replayBuildOf(replay);
        if (!build) return fail("bad replay");
        s.replay = std::string(replay);
        s.replayBuild = *build;
    }
    return s;
}

std::optional<std::string> replayBuildOf(std::string_view text) {
    // Unpadded base64 never leaves one character over, since its 6 bits cannot fill a byte. The
    // minimum of 32 also covers the 28 characters decoded below.
    if (text.size() < kMinReplayBytes || text.size() > kMaxReplayBytes || text.size() % 4 == 1) return std::nullopt;
    for (const char c : text) {
        if (base64UrlDigit(c) < 0) return std::nullopt;
    }
    // The header: "TR", version 1, then the 16 bytes of the build id.
    unsigned char head[21] = {};
    // Four 6-bit digits make three bytes: "VFIB" is 21, 5, 8, 1, which gives 0x54, 0x52, 0x01, the
    // expected start. Seven groups give 21 bytes, the fewest whole groups that cover the 19-byte
    // header. The loop above has already ruled out negative digits.
    for (std::size_t i = 0; i < 7; ++i) {
        uint32_t v = 0;
        for (std::size_t k = 0; k < 4; ++k) v = (v << 6) | static_cast<uint32_t>(base64UrlDigit(text[i * 4 + k]));
        head[i * 3] = static_cast<unsigned char>(v >> 16);
        head[i * 3 + 1] = static_cast<unsigned char>(v >> 8);
        head[i * 3 + 2] = static_cast<unsigned char>(v);
    }
    if (head[0] != 'T' || head[1] != 'R' || head[2] != 1) return std::nullopt;
    static constexpr char kHex[] = "0123456789abcdef";
    std::string build;
    // Two lowercase digits for each byte, high half first, so 0x0a becomes "0a" and the id has 32
    // characters.
    for (std::size_t i = 3; i < 19; ++i) {
        build.push_back(kHex[head[i] >> 4]);
        build.push_back(kHex[head[i] & 15]);
    }
    return build;
}

Result<ScoreQuery> readScoreQuery(const Form& form) {
    ScoreQuery q;
    auto game = readGameId(form);
    if (!game) return Error{game.error()};
    q.gameId = std::move(game).value();
    const std::string_view uid = form.get("uid");
    // Unlike a submission, a query may leave the device out; a malformed id is still refused.
    if (!uid.empty() && !isValidDeviceId(uid)) return fail("bad uid");
    q.deviceId = std::string(uid);
    return q;
}

}  // namespace taxi::server
