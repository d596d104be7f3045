#include "platform/render/PngCodec.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "common/Raster.h"

namespace taxi::png {

namespace {

// The decoder's working memory for the picture being decoded on this thread:
// every allocation it makes is counted against it, and one that would pass
// it fails as if memory had run out. Set only for the length of one decode.
struct Allowance {
    std::size_t left = 0;
    bool passed = false;
};
thread_local Allowance* tAllowance = nullptr;

// Each block carries its size in front, so a free or a resize can give the
// allowance back what the block held.
constexpr std::size_t kPrefix = alignof(std::max_align_t) > sizeof(std::size_t) ? alignof(std::max_align_t)
                                                                                : sizeof(std::size_t);

bool charge(std::size_t n) {
    Allowance* a = tAllowance;
    if (!a) return true;
    if (n > a->left) {
        a->passed = true;
        return false;
    }
    a->left -= n;
    return true;
}

void refund(std::size_t n) {
    if (Allowance* a = tAllowance) a->left += n;
}

std::size_t sizeOf(void* p) {
    std::size_t n = 0;
    std::memcpy(&n, static_cast<char*>(p) - kPrefix, sizeof n);
    return n;
}

void* blockFor(void* raw, std::size_t n) {
    std::memcpy(raw, &n, sizeof n);
    return static_cast<char*>(raw) + kPrefix;
}

void* counted_malloc(std::size_t n) {
    if (n > std::numeric_limits<std::size_t>::max() - kPrefix || !charge(n)) return nullptr;
    void* raw = std::malloc(n + kPrefix);
    if (!raw) {
        refund(n);
        return nullptr;
    }
    return blockFor(raw, n);
}

void counted_free(void* p) {
    if (!p) return;
    refund(sizeOf(p));
    std::free(static_cast<char*>(p) - kPrefix);
}

// The new block is charged in full before the old one is given back: a
// resize may hold both for a moment.
void* counted_realloc(void* p, std::size_t n) {
    if (!p) return counted_malloc(n);
    const std::size_t old = sizeOf(p);
    if (n > std::numeric_limits<std::size_t>::max() - kPrefix || !charge(n)) return nullptr;
    void* raw = std::realloc(static_cast<char*>(p) - kPrefix, n + kPrefix);
    if (!raw) {
        refund(n);
        return nullptr;
    }
    refund(old);
    return blockFor(raw, n);
}

std::uint32_t bigEndian(std::span<const std::uint8_t> b, std::size_t at) {
    return (std::uint32_t{b[at]} << 24) | (std::uint32_t{b[at + 1]} << 16) | (std::uint32_t{b[at + 2]} << 8) |
           std::uint32_t{b[at + 3]};
}

// Samples per pixel as stored, by colour type (0 grey, 2 RGB, 3 palette,
// 4 grey and alpha, 6 RGBA); 0 for a type the format does not define.
int samplesOf(int colourType) {
    switch (colourType) {
        case 0:
            return 1;
        case 2:
            return 3;
        case 3:
            return 1;
        case 4:
            return 2;
        case 6:
            return 4;
        default:
            return 0;
    }
}

bool depthFits(int colourType, int depth) {
    switch (colourType) {
        case 0:
            return depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 16;
        case 3:
            return depth == 1 || depth == 2 || depth == 4 || depth == 8;
        case 2:
        case 4:
        case 6:
            return depth == 8 || depth == 16;
        default:
            return false;
    }
}

}  // namespace

}  // namespace taxi::png

// The image library: PNG only, from memory only, its functions private to
// this unit so no other copy of it in the process can stand in for it.
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#define STBI_NO_LINEAR
#define STBI_NO_HDR
#define STBI_MAX_DIMENSIONS 16384
#define STBI_MALLOC(n) taxi::png::counted_malloc(n)
#define STBI_REALLOC(p, n) taxi::png::counted_realloc(p, n)
#define STBI_FREE(p) taxi::png::counted_free(p)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpragmas"
#pragma GCC diagnostic ignored "-Wunknown-warning-option"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wconversion"
#pragma GCC diagnostic ignored "-Wshadow"
#pragma GCC diagnostic ignored "-Wdouble-promotion"
#pragma GCC diagnostic ignored "-Wold-style-cast"
#pragma GCC diagnostic ignored "-Wuseless-cast"
#pragma GCC diagnostic ignored "-Wcast-qual"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wunused-but-set-variable"
#include <stb_image.h>
#pragma GCC diagnostic pop

namespace taxi::png {

namespace {

// The decoder's reason for a failure, fit for a log line: it may name a
// chunk type taken from the file (four bytes of anything), or be empty.
std::string reasonText(const char* reason) {
    std::string text = reason ? reason : "";
    for (char& c : text)
        if (c < 0x20 || c > 0x7e) c = '?';
    return text.empty() || text.find_first_not_of('?') == std::string::npos ? "unreadable" : text;
}

}  // namespace

bool hasSignature(std::span<const std::uint8_t> bytes) {
    return bytes.size() >= kSignature.size() && std::equal(kSignature.begin(), kSignature.end(), bytes.begin());
}

std::optional<Header> readHeader(std::span<const std::uint8_t> bytes) {
    // Signature, IHDR length and type, 13 bytes of fields, their check sum.
    constexpr std::size_t kHeaderEnd = 8 + 4 + 4 + 13 + 4;
    if (!hasSignature(bytes) || bytes.size() < kHeaderEnd) return std::nullopt;
    if (bigEndian(bytes, 8) != 13 || std::memcmp(bytes.data() + 12, "IHDR", 4) != 0) return std::nullopt;
    Header h;
    h.width = bigEndian(bytes, 16);
    h.height = bigEndian(bytes, 20);
    h.bitDepth = bytes[24];
    h.colourType = bytes[25];
    const int compression = bytes[26], filter = bytes[27], interlace = bytes[28];
    constexpr std::uint32_t kLargest = 0x7fffffffu;
    if (h.width == 0 || h.height == 0 || h.width > kLargest || h.height > kLargest) return std::nullopt;
    if (!depthFits(h.colourType, h.bitDepth) || compression != 0 || filter != 0 || interlace > 1) return std::nullopt;
    h.interlaced = interlace == 1;
    return h;
}

bool chunksHold(std::span<const std::uint8_t> bytes) {
    std::size_t at = kSignature.size();
    bool sawData = false;
    while (bytes.size() - at >= 12) {
        const std::uint32_t length = bigEndian(bytes, at);
        if (length > 0x7fffffffu || bytes.size() - at - 12 < length) return false;
        const auto type = bytes.subspan(at + 4, 4);
        const bool data = std::memcmp(type.data(), "IDAT", 4) == 0;
        // The decoder copies even an empty first IDAT into its (not yet
        // allocated) buffer; such a file carries nothing and is refused.
        if (data && !sawData && length == 0) return false;
        sawData = sawData || data;
        if (std::memcmp(type.data(), "IEND", 4) == 0) return sawData;
        at += 12 + length;
    }
    return false;
}

std::size_t workingBytes(const Header& h, std::size_t fileBytes) {
    const std::uint64_t w = h.width, rows = h.height;
    const auto samples = static_cast<std::uint64_t>(samplesOf(h.colourType));
    const std::uint64_t sampleBytes = h.bitDepth == 16 ? 2 : 1;
    // Unpacked rows: a filter byte each, the bits rounded up to bytes, and
    // the interlaced passes' extra rows (fewer than twice the rows in all).
    const std::uint64_t rowBytes = 1 + (w * samples * static_cast<std::uint64_t>(h.bitDepth) + 7) / 8;
    const std::uint64_t raw = rows * rowBytes + (h.interlaced ? 2 * rows * (rowBytes + 8) : 0);
    // Pixels once unpacked (a palette becomes up to four samples), then as RGBA8.
    const std::uint64_t unpacked = w * rows * (h.colourType == 3 ? 4 : samples) * sampleBytes;
    const std::uint64_t rgba = w * rows * 4;
    const std::uint64_t total =
        2 * static_cast<std::uint64_t>(fileBytes) + 8192 + 2 * raw + 2 * unpacked + 2 * rgba + 65536;
    return static_cast<std::size_t>(std::min<std::uint64_t>(total, std::numeric_limits<std::size_t>::max()));
}

Decoded decode(std::span<const std::uint8_t> bytes, std::size_t allowance) {
    Decoded out;
    if (bytes.size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) {
        out.error = "too large";
        return out;
    }
    // Only what the header and chunk checks pass reaches the decoder.
    if (!readHeader(bytes) || !chunksHold(bytes)) {
        out.error = "not a whole PNG";
        return out;
    }
    Allowance budget{allowance};
    struct Scope {
        explicit Scope(Allowance* a) { tAllowance = a; }
        ~Scope() { tAllowance = nullptr; }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;
    } scope(&budget);
    int w = 0, h = 0, comp = 0;
    unsigned char* data = stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &w, &h, &comp, 4);
    if (!data) {
        out.error = budget.passed ? "needs more memory than a picture of its size" : reasonText(stbi_failure_reason());
        return out;
    }
    out.width = w;
    out.height = h;
    out.pixels.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
    std::memcpy(out.pixels.data(), data, out.pixels.size() * sizeof(Rgba8));
    stbi_image_free(data);
    return out;
}

std::vector<std::uint8_t> encode(std::span<const Rgba8> pixels, int width, int height) {
    static_assert(sizeof(Rgba8) == 4);
    return raster::encodePng({reinterpret_cast<const std::uint8_t*>(pixels.data()), pixels.size() * 4}, width, height);
}

}  // namespace taxi::png
