/*
 * Turns a recording into one piece of URL-safe text and back. encode writes the rounds field by
 * field with Writer, compresses the bytes, puts a three-byte header and the build id in front and
 * encodes the result as base64url. decode undoes these steps in reverse, with Reader and readRound
 * taking the fields in the same order, so a change to the layout on one side needs the same change
 * on the other. encode answers a run over its limits with an empty string, and decode gives
 * nullopt as soon as a check fails.
 */
#include "app/RoundRecording.h"

#include <zlib.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <fstream>
#include <memory>

#include "common/Digest.h"
#include "common/TextEncodings.h"
#include "menus/GarageCatalog.h"

namespace taxi {

namespace {

// decode refuses a text whose first three bytes differ from these, so a new field layout needs a
// new kVersion to keep old texts from being misread.
constexpr std::uint8_t kMagic0 = 'T', kMagic1 = 'R', kVersion = 1;

class Writer {
public:
    void byte(std::uint8_t b) { out_.push_back(static_cast<char>(b)); }
    // Seven bits per byte, lowest group first; a set high bit means more follow. 300 becomes 0xAC
    // 0x02, and values below 128 take one byte.
    void varint(std::uint64_t v) {
        while (v >= 0x80) {
            byte(static_cast<std::uint8_t>(v | 0x80));
            v >>= 7;
        }
        byte(static_cast<std::uint8_t>(v));
    }
    // Folds the sign into the lowest bit, so small negative numbers stay short too: 0, -1, 1, -2
    // become 0, 1, 2, 3.
    void signedVarint(std::int64_t v) {
        varint((static_cast<std::uint64_t>(v) << 1) ^ static_cast<std::uint64_t>(v >> 63));
    }
    // Lowest byte first on every machine, so the text does not depend on byte order.
    void fixed(std::uint64_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) byte(static_cast<std::uint8_t>(v >> (8 * i)));
    }
    void real(float f) { fixed(std::bit_cast<std::uint32_t>(f), 4); }
    void text(std::string_view s) {
        varint(s.size());
        out_.append(s);
    }
    [[nodiscard]] const std::string& bytes() const { return out_; }

private:
    std::string out_;
};

// Mirrors Writer. A failed read clears ok_ for good and yields zero or an empty string, so a
// caller may read several fields and check once, but must check before using a count.
class Reader {
public:
    explicit Reader(std::string_view in) : in_(in) {}
    [[nodiscard]] bool ok() const { return ok_; }
    [[nodiscard]] bool atEnd() const { return at_ == in_.size(); }
    std::uint8_t byte() {
        if (at_ >= in_.size()) {
            ok_ = false;
            return 0;
        }
        return static_cast<std::uint8_t>(in_[at_++]);
    }
    std::uint64_t varint() {
        std::uint64_t v = 0;
        // Ten bytes at most, with shifts 0 to 63; a tenth byte that still asks for more is an
        // error. At the end of the input byte() gives 0, which ends the loop with ok_ cleared.
        for (int shift = 0; shift < 64; shift += 7) {
            const std::uint8_t b = byte();
            v |= static_cast<std::uint64_t>(b & 0x7f) << shift;
            if (!(b & 0x80)) return v;
        }
        ok_ = false;
        return 0;
    }
    std::int64_t signedVarint() {
        const std::uint64_t v = varint();
        // Undoes the folding: 3 gives 1 ^ -1 = -2.
        return static_cast<std::int64_t>(v >> 1) ^ -static_cast<std::int64_t>(v & 1);
    }
    std::uint64_t fixed(int bytes) {
        std::uint64_t v = 0;
        for (int i = 0; i < bytes; ++i) v |= static_cast<std::uint64_t>(byte()) << (8 * i);
        return v;
    }
    float real() { return std::bit_cast<float>(static_cast<std::uint32_t>(fixed(4))); }
    std::string text(std::size_t max) {
        const std::uint64_t n = varint();
        // at_ never passes the end, so the subtraction cannot wrap, and comparing n with what is
        // left avoids a sum that could overflow.
        if (!ok_ || n > max || n > in_.size() - at_) {
            ok_ = false;
            return {};
        }
        std::string s(in_.substr(at_, n));
        at_ += n;
        return s;
    }

private:
    std::string_view in_;
    std::size_t at_ = 0;
    bool ok_ = true;
};

std::optional<std::string> deflateBytes(const std::string& raw) {
    uLongf size = compressBound(static_cast<uLong>(raw.size()));
    std::string out(size, '\0');
    if (compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(raw.data()),
                  static_cast<uLong>(raw.size()), Z_BEST_COMPRESSION) != Z_OK)
        return std::nullopt;
    out.resize(size);
    return out;
}

// Inflates at most `limit` bytes; nothing when the stream is damaged, longer or has trailing bytes.
std::optional<std::string> inflateBytes(std::string_view packed, std::size_t limit) {
    z_stream z{};
    if (inflateInit(&z) != Z_OK) return std::nullopt;
    const std::unique_ptr<z_stream, decltype(&inflateEnd)> guard(&z, &inflateEnd);
    // The spare byte lets output one byte over the limit show up in total_out; anything longer
    // cannot finish in one call and does not return Z_STREAM_END.
    std::string out(limit + 1, '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.data()));
    z.avail_in = static_cast<uInt>(packed.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    const int rc = inflate(&z, Z_FINISH);
    if (rc != Z_STREAM_END || z.avail_in != 0 || z.total_out > limit) return std::nullopt;
    out.resize(z.total_out);
    return out;
}

// Takes Kind's values to run from 1 with Tilt as the highest; a kind numbered above it would be
// refused.
bool kindValid(std::uint8_t k) { return k >= 1 && k <= static_cast<std::uint8_t>(RoundRecording::Kind::Tilt); }

}  // namespace

// Limits what a recording may set: applySetup writes keys it does not know by name to the settings
// as garage levels, so only the garage's own keys and these five get through.
bool RoundRecording::settingAllowed(std::string_view key) {
    for (const GarageCategoryInfo& c : garageCategories())
        if (key == c.chosenKey) return true;
    return key == "totalCarHealth" || key == "tutorialDone" || key == "isControl_Show" || key == "totalLicence" ||
           key == "currentControl";
}

std::size_t RoundRecording::eventCount() const {
    std::size_t n = 0;
    for (const Round& r : rounds) n += r.events.size();
    return n;
}

std::string RoundRecording::encode() const {
    if (rounds.size() > kMaxRounds || eventCount() > kMaxEvents) return {};
    Writer w;
    w.signedVarint(score);
    w.varint(rounds.size());
    for (const Round& round : rounds) {
        if (round.paths.size() > kMaxPaths || round.frames > kMaxFrames) return {};
        w.fixed(round.seed, 8);
        w.varint(round.settings.size());
        for (const Setting& s : round.settings) {
            w.text(s.key);
            w.signedVarint(s.value);
        }
        w.varint(round.frames);
        w.varint(round.paths.size());
        for (const std::string& p : round.paths) w.text(p);
        w.varint(round.events.size());
        std::uint32_t last = 0;
        for (const Event& e : round.events) {
            // Frames are stored as differences within the round: events at frames 10, 10 and 13
            // give 10, 0 and 3. The list must be in frame order, or the unsigned difference wraps.
            w.varint(e.frame - last);
            last = e.frame;
            w.byte(static_cast<std::uint8_t>(e.kind));
            switch (e.kind) {
                case Kind::PadAxis:
                    w.byte(static_cast<std::uint8_t>(e.index));
                    w.real(e.value);
                    break;
                case Kind::Button:
                    w.varint(e.index);
                    w.byte(e.code);
                    break;
                case Kind::Tilt:
                    w.real(e.value);
                    break;
                default:
                    w.byte(e.code);
                    break;
            }
        }
    }
    // decode inflates no more than kMaxRaw, so a longer run could not be read back.
    if (w.bytes().size() > kMaxRaw) return {};
    const auto packed = deflateBytes(w.bytes());
    if (!packed) return {};
    std::string framed;
    framed.push_back(static_cast<char>(kMagic0));
    framed.push_back(static_cast<char>(kMagic1));
    framed.push_back(static_cast<char>(kVersion));
    // The build stands in the clear, so a server can tell a build it knows without inflating.
    for (const std::uint8_t b : build) framed.push_back(static_cast<char>(b));
    framed += *packed;
    std::string text = toBase64Url(framed);
    if (text.size() > kMaxText) return {};
    return text;
}

namespace {

bool readRound(Reader& r, RoundRecording::Round& round, std::size_t& events) {
    using Kind = RoundRecording::Kind;
    round.seed = r.fixed(8);
    const std::uint64_t settingCount = r.varint();
    // The garage keys and the five others that beginRound records must fit within these 16.
    if (!r.ok() || settingCount > 16) return false;
    for (std::uint64_t i = 0; i < settingCount; ++i) {
        RoundRecording::Setting s;
        s.key = r.text(64);
        const std::int64_t v = r.signedVarint();
        if (!r.ok() || !RoundRecording::settingAllowed(s.key) || v < -1000000 || v > 1000000) return false;
        s.value = static_cast<int>(v);
        round.settings.push_back(std::move(s));
    }
    const std::uint64_t frames = r.varint();
    if (!r.ok() || frames > RoundRecording::kMaxFrames) return false;
    round.frames = static_cast<std::uint32_t>(frames);
    const std::uint64_t pathCount = r.varint();
    if (!r.ok() || pathCount > RoundRecording::kMaxPaths) return false;
    for (std::uint64_t i = 0; i < pathCount; ++i) {
        round.paths.push_back(r.text(RoundRecording::kMaxPath));
        if (!r.ok() || round.paths.back().empty()) return false;
    }
    const std::uint64_t eventCount = r.varint();
    // events counts all rounds so far and never passes kMaxEvents, so the subtraction cannot wrap;
    // the check also bounds the reserve below.
    if (!r.ok() || eventCount > RoundRecording::kMaxEvents - events) return false;
    events += eventCount;
    round.events.reserve(eventCount);
    std::uint64_t frame = 0;
    for (std::uint64_t i = 0; i < eventCount; ++i) {
        RoundRecording::Event e;
        frame += r.varint();
        if (!r.ok() || frame > round.frames) return false;
        e.frame = static_cast<std::uint32_t>(frame);
        const std::uint8_t kind = r.byte();
        if (!kindValid(kind)) return false;
        e.kind = static_cast<Kind>(kind);
        switch (e.kind) {
            case Kind::PadAxis:
                e.index = r.byte();
                e.value = r.real();
                if (e.index >= 6) return false;
                break;
            case Kind::Button: {
                const std::uint64_t index = r.varint();
                e.code = r.byte();
                // deliverButtons uses the index unchecked, so it must lie inside the table read
                // above.
                if (index >= round.paths.size() || e.code > 2) return false;
                e.index = static_cast<std::uint16_t>(index);
                break;
            }
            case Kind::Tilt:
                e.value = r.real();
                break;
            default:
                e.code = r.byte();
                break;
        }
        if (!r.ok()) return false;
        round.events.push_back(e);
    }
    return true;
}

}  // namespace

std::optional<RoundRecording> RoundRecording::decode(std::string_view text) {
    if (text.empty() || text.size() > kMaxText) return std::nullopt;
    const auto framed = fromBase64Url(text);
    if (!framed || framed->size() < 3 + 16 + 1) return std::nullopt;
    if (static_cast<std::uint8_t>((*framed)[0]) != kMagic0 || static_cast<std::uint8_t>((*framed)[1]) != kMagic1 ||
        static_cast<std::uint8_t>((*framed)[2]) != kVersion)
        return std::nullopt;
    RoundRecording rec;
    for (std::size_t i = 0; i < rec.build.size(); ++i) rec.build[i] = static_cast<std::uint8_t>((*framed)[3 + i]);
    const auto raw = inflateBytes(std::string_view(*framed).substr(3 + rec.build.size()), kMaxRaw);
    if (!raw) return std::nullopt;
    Reader r(*raw);
    rec.score = r.signedVarint();
    const std::uint64_t roundCount = r.varint();
    // roundCount is checked before it sizes the vector below; a run without rounds is refused.
    if (!r.ok() || rec.score < 0 || roundCount == 0 || roundCount > kMaxRounds) return std::nullopt;
    std::size_t events = 0;
    rec.rounds.resize(roundCount);
    for (Round& round : rec.rounds)
        if (!readRound(r, round, events)) return std::nullopt;
    // Bytes left over after the last round are refused, not ignored.
    if (!r.ok() || !r.atEnd()) return std::nullopt;
    return rec;
}

std::string hexOf(const std::array<std::uint8_t, 16>& id) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    for (const std::uint8_t b : id) {
        out.push_back(kHex[b >> 4]);
        out.push_back(kHex[b & 15]);
    }
    return out;
}

std::string RoundRecording::buildHex() const { return hexOf(build); }

// The first 16 bytes of the SHA-256 of the running executable, so a rebuild that changes the file
// changes the id in practice. The id stays all zero when no digest can be had.
std::array<std::uint8_t, 16> selfBuildId() {
    std::array<std::uint8_t, 16> id{};
    if (const auto digest = sha256OfFile("/proc/self/exe")) std::memcpy(id.data(), digest->data(), id.size());
    return id;
}

}  // namespace taxi
