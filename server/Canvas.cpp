/*
 * Paints shapes and text into a buffer of float pixels and encodes it as PNG. The shape functions
 * pair a signed distance function with a bounding box; fill samples it at pixel centres and turns
 * distance into coverage. Text gets its coverage from stb_truetype glyph bitmaps instead. Both end
 * in blend, the one place where pixels change, and png reduces the floats to bytes at the end.
 */
#include "Canvas.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

#define STB_TRUETYPE_IMPLEMENTATION
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO
#include <stb_image_write.h>
#include <stb_truetype.h>

namespace taxi::server {

// For example 0xf97316 gives r = 249/255, g = 115/255 and b = 22/255, with alpha 1.
Rgba rgb(uint32_t hex) {
  return {((hex >> 16) & 0xFF) / 255.0f, ((hex >> 8) & 0xFF) / 255.0f, (hex & 0xFF) / 255.0f, 1};
}

// Alpha is mixed like the colours. t is not clamped, so a value outside 0..1 runs past a or b.
Rgba mix(Rgba a, Rgba b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
          a.a + (b.a - a.a) * t};
}

// Measures against the box shrunk by radius, then subtracts radius to round the corners. With
// centre 0,0, half sizes 10 and radius 2, the point 12,0 has qx = 4 and qy = -8, giving 4 + 0 - 2
// = 2 pixels outside; the centre gives 0 - 8 - 2 = -10.
Shape roundedBox(float cx, float cy, float halfW, float halfH, float radius) {
  auto distance = [=](float x, float y) {
    const float qx = std::abs(x - cx) - halfW + radius;
    const float qy = std::abs(y - cy) - halfH + radius;
    const float outside = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f));
    return outside + std::min(std::max(qx, qy), 0.0f) - radius;
  };
  return {distance, cx - halfW, cy - halfH, cx + halfW, cy + halfH};
}

Shape circle(float cx, float cy, float radius) {
  return {[=](float x, float y) { return std::hypot(x - cx, y - cy) - radius; }, cx - radius,
          cy - radius, cx + radius, cy + radius};
}

Shape polygon(std::vector<std::pair<float, float>> pts) {
  // The box starts inside out so that the first point sets all four sides.
  Shape shape{nullptr, 1e9f, 1e9f, -1e9f, -1e9f};
  for (const auto& [x, y] : pts) {
    shape.left = std::min(shape.left, x);
    shape.top = std::min(shape.top, y);
    shape.right = std::max(shape.right, x);
    shape.bottom = std::max(shape.bottom, y);
  }
  shape.distance = [pts = std::move(pts)](float x, float y) {
    // Exact distance to the edges, signed by the crossing-number test.
    float best = 1e9f;
    bool inside = false;
    // j trails i by one and starts at the last point, so the closing edge is covered too.
    for (std::size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++) {
      const auto [xi, yi] = pts[i];
      const auto [xj, yj] = pts[j];
      const float ex = xj - xi, ey = yj - yi;
      const float wx = x - xi, wy = y - yi;
      // The position of the nearest point along the edge; clamping keeps it between the two ends
      // instead of on the endless line.
      const float t = std::clamp((wx * ex + wy * ey) / (ex * ex + ey * ey), 0.0f, 1.0f);
      best = std::min(best, std::hypot(wx - ex * t, wy - ey * t));
      // Only an edge whose ends lie on different sides of y can cross the ray, which also rules
      // out horizontal edges and so a zero divisor. An odd number of crossings leaves inside true.
      if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi) inside = !inside;
    }
    return inside ? -best : best;
  };
  return shape;
}

// The larger distance is negative only where both are. Outside near a corner it can be less than
// the true distance, but its sign still holds.
Shape intersect(Shape a, Shape b) {
  Shape both{nullptr, std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
             std::min(a.bottom, b.bottom)};
  both.distance = [a = std::move(a.distance), b = std::move(b.distance)](float x, float y) {
    return std::max(a(x, y), b(x, y));
  };
  return both;
}

// info points into data after stbtt_InitFont, so data must not be changed or freed while info is
// in use.
struct Font::Impl {
  std::vector<unsigned char> data;
  stbtt_fontinfo info{};
};

Font::Font(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
// Defined here because destroying the unique_ptr needs the complete Impl.
Font::~Font() = default;

Result<std::unique_ptr<Font>> Font::load(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return fail("font not readable: " + path);
  auto impl = std::make_unique<Impl>();
  impl->data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  // The empty check comes first because the offset lookup reads the leading bytes. Index 0 picks
  // the first font if the file is a collection.
  if (impl->data.empty() ||
      !stbtt_InitFont(&impl->info, impl->data.data(), stbtt_GetFontOffsetForIndex(impl->data.data(), 0))) {
    return fail("not a TrueType font: " + path);
  }
  // The constructor is private, out of reach of std::make_unique.
  return std::unique_ptr<Font>(new Font(std::move(impl)));
}

Canvas::Canvas(int width, int height)
    : width_(width), height_(height), pixels_(static_cast<std::size_t>(width * height), Rgba{1, 1, 1, 0}) {}

void Canvas::blend(int x, int y, Rgba c, float coverage) {
  const float a = c.a * coverage;
  if (a <= 0) return;
  Rgba& d = pixels_[static_cast<std::size_t>(y * width_ + x)];
  const float outA = a + d.a * (1 - a);
  auto channel = [&](float src, float dst) {
    return outA > 0 ? (src * a + dst * d.a * (1 - a)) / outA : src;
  };
  d = {channel(c.r, d.r), channel(c.g, d.g), channel(c.b, d.b), outA};
}

void Canvas::fill(const Shape& shape, const std::function<Rgba(float, float)>& paint) {
  // One pixel of margin holds the anti-aliased edge.
  const int x0 = std::max(0, static_cast<int>(std::floor(shape.left)) - 1);
  const int y0 = std::max(0, static_cast<int>(std::floor(shape.top)) - 1);
  // Clipping to the canvas on all four sides is what keeps the positions given to blend in range.
  const int x1 = std::min(width_, static_cast<int>(std::ceil(shape.right)) + 1);
  const int y1 = std::min(height_, static_cast<int>(std::ceil(shape.bottom)) + 1);
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) {
      const float px = x + 0.5f, py = y + 0.5f;
      // A pixel centre on the edge gets 0.5, one half a pixel inside gets 1 and one half a pixel
      // outside gets 0.
      const float coverage = std::clamp(0.5f - shape.distance(px, py), 0.0f, 1.0f);
      if (coverage > 0) blend(x, y, paint(px, py), coverage);
    }
  }
}

void Canvas::fill(const Shape& shape, Rgba colour) {
  fill(shape, [colour](float, float) { return colour; });
}

// Measures the whole text first, since centring and shrinking need its width, then draws glyph by
// glyph. One byte is taken as one code point.
void Canvas::text(const Font& font, const std::string& text, float cx, float baseline,
                  float pixelHeight, float maxWidth, Rgba colour) {
  const stbtt_fontinfo& info = font.impl_->info;
  float scale = stbtt_ScaleForPixelHeight(&info, pixelHeight);
  // Adds the same advances and kerning as the drawing loop; if the two differed, the text would
  // sit off centre.
  auto measure = [&](float s) {
    float w = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
      int advance = 0, lsb = 0;
      stbtt_GetCodepointHMetrics(&info, static_cast<unsigned char>(text[i]), &advance, &lsb);
      w += advance * s;
      if (i + 1 < text.size()) {
        w += s * stbtt_GetCodepointKernAdvance(&info, static_cast<unsigned char>(text[i]),
                                               static_cast<unsigned char>(text[i + 1]));
      }
    }
    return w;
  };
  float width = measure(scale);
  if (width > maxWidth && width > 0) {
    // Width grows in proportion to scale, so one correction is enough: 200 pixels with a maximum
    // of 150 scales by 0.75, and the height shrinks alike.
    scale *= maxWidth / width;
    width = maxWidth;
  }
  float pen = cx - width / 2;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const int cp = static_cast<unsigned char>(text[i]);
    int w = 0, h = 0, xoff = 0, yoff = 0;
    // The fraction of the pen position goes to the rasteriser and the whole part into ox, so
    // letter spacing is not rounded to full pixels. A pen at 10.3 gives a shift of 0.3.
    const float shift = pen - std::floor(pen);
    unsigned char* bitmap =
        stbtt_GetCodepointBitmapSubpixel(&info, scale, scale, shift, 0, cp, &w, &h, &xoff, &yoff);
    const int ox = static_cast<int>(std::floor(pen)) + xoff;
    const int oy = static_cast<int>(std::lround(baseline)) + yoff;
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        const int px = ox + x, py = oy + y;
        // Text reaching past the canvas is cut off pixel by pixel.
        if (px < 0 || py < 0 || px >= width_ || py >= height_) continue;
        blend(px, py, colour, bitmap[y * w + x] / 255.0f);
      }
    }
    stbtt_FreeBitmap(bitmap, nullptr);
    int advance = 0, lsb = 0;
    stbtt_GetCodepointHMetrics(&info, cp, &advance, &lsb);
    pen += advance * scale;
    if (i + 1 < text.size()) {
      pen += scale * stbtt_GetCodepointKernAdvance(&info, cp, static_cast<unsigned char>(text[i + 1]));
    }
  }
}

Result<std::string> Canvas::png() const {
  std::vector<unsigned char> bytes(pixels_.size() * 4);
  for (std::size_t i = 0; i < pixels_.size(); ++i) {
    const Rgba& p = pixels_[i];
    const float values[4] = {p.r, p.g, p.b, p.a};
    for (int c = 0; c < 4; ++c) {
      // Rounds to nearest, so 0.5 becomes 128. PNG also stores unmultiplied alpha, so the colours
      // need no conversion.
      bytes[i * 4 + c] = static_cast<unsigned char>(std::lround(std::clamp(values[c], 0.0f, 1.0f) * 255));
    }
  }
  std::string out;
  // A lambda without captures converts to the C callback type; the output string travels through
  // context. It appends, so data may come in several pieces.
  auto sink = [](void* context, void* data, int size) {
    static_cast<std::string*>(context)->append(static_cast<const char*>(data), static_cast<std::size_t>(size));
  };
  if (!stbi_write_png_to_func(sink, &out, width_, height_, 4, bytes.data(), width_ * 4)) {
    return fail("png encoding failed");
  }
  return out;
}

}  // namespace taxi::server
