#include "platform/ui/Canvas.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "platform/core/Text.h"

namespace ui {

namespace {

struct Decoded {
  std::int32_t codePoint;  // -1: not UTF-8
  std::size_t length;
};

Decoded decode(std::string_view s, std::size_t i) {
  auto b = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
  unsigned char c = b(i);
  if (c < 0x80) return {c, 1};
  std::size_t len = c >= 0xF0 && c <= 0xF4 ? 4 : c >= 0xE0 ? 3 : c >= 0xC2 && c <= 0xDF ? 2 : 0;
  if (c > 0xF4) len = 0;
  if (len == 0 || i + len > s.size()) return {-1, 1};
  std::int32_t cp = len == 2 ? (c & 0x1F) : len == 3 ? (c & 0x0F) : (c & 0x07);
  for (std::size_t k = 1; k < len; ++k) {
    if ((b(i + k) & 0xC0) != 0x80) return {-1, 1};
    cp = (cp << 6) | (b(i + k) & 0x3F);
  }
  bool overlong = (len == 3 && cp < 0x800) || (len == 4 && cp < 0x10000);
  if (overlong || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return {-1, 1};
  return {cp, len};
}

bool mustEscape(std::int32_t cp) {
  return cp < 0 || cp < 0x20 || cp == 0x7F || (cp >= 0x80 && cp <= 0x9F) ||
         (cp >= 0x202A && cp <= 0x202E) || (cp >= 0x2066 && cp <= 0x2069) || cp == 0x2028 ||
         cp == 0x2029;
}

bool isWide(std::int32_t cp) {
  return (cp >= 0x1100 && cp <= 0x115F) || (cp >= 0x2E80 && cp <= 0x303E) ||
         (cp >= 0x3041 && cp <= 0x33FF) || (cp >= 0x3400 && cp <= 0x4DBF) ||
         (cp >= 0x4E00 && cp <= 0x9FFF) || (cp >= 0xA000 && cp <= 0xA4CF) ||
         (cp >= 0xAC00 && cp <= 0xD7A3) || (cp >= 0xF900 && cp <= 0xFAFF) ||
         (cp >= 0xFE30 && cp <= 0xFE4F) || (cp >= 0xFF00 && cp <= 0xFF60) ||
         (cp >= 0xFFE0 && cp <= 0xFFE6) || (cp >= 0x1F300 && cp <= 0x1F64F) ||
         (cp >= 0x1F900 && cp <= 0x1F9FF) || (cp >= 0x20000 && cp <= 0x3FFFD);
}

std::string escape(std::int32_t cp, unsigned char rawByte) {
  char buf[16];
  if (cp < 0) {
    std::snprintf(buf, sizeof buf, "\\x%02x", rawByte);
  } else if (cp < 0x100) {
    std::snprintf(buf, sizeof buf, "\\x%02x", static_cast<unsigned>(cp));
  } else {
    std::snprintf(buf, sizeof buf, "\\u%04x", static_cast<unsigned>(cp));
  }
  return buf;
}

}  // namespace

Canvas::Canvas(std::size_t width, std::size_t height)
    : width_(width), height_(height), cells_(height, std::vector<std::string>(width, " ")) {}

std::vector<Canvas::Unit> Canvas::units(std::string_view text) {
  std::vector<Unit> out;
  for (std::string_view g : core::characters(text)) {
    bool escaped = false;
    for (std::size_t i = 0; i < g.size();) {
      Decoded d = decode(g, i);
      if (mustEscape(d.codePoint)) escaped = true;
      i += d.length;
    }
    if (!escaped) {
      Decoded first = decode(g, 0);
      bool wide = isWide(first.codePoint) || g.find("\xEF\xB8\x8F") != std::string_view::npos;
      out.push_back({std::string(g), wide ? 2 : 1});
      continue;
    }
    for (std::size_t i = 0; i < g.size();) {
      Decoded d = decode(g, i);
      if (mustEscape(d.codePoint)) {
        std::string e = escape(d.codePoint, static_cast<unsigned char>(g[i]));
        int w = static_cast<int>(e.size());
        out.push_back({std::move(e), w});
      } else {
        out.push_back({std::string(g.substr(i, d.length)), isWide(d.codePoint) ? 2 : 1});
      }
      i += d.length;
    }
  }
  return out;
}

std::string Canvas::displayText(std::string_view text) {
  std::string out;
  for (const auto& u : units(text)) out += u.text;
  return out;
}

std::size_t Canvas::displayWidth(std::string_view text) {
  std::size_t n = 0;
  for (const auto& u : units(text)) n += static_cast<std::size_t>(u.width);
  return n;
}

void Canvas::put(long x, long y, const Unit& unit) {
  auto& row = cells_[static_cast<std::size_t>(y)];
  auto at = [&](long c) -> std::string& { return row[static_cast<std::size_t>(c)]; };
  long last = x + unit.width - 1;
  // Never leave half of a wide character behind.
  if (at(x).empty() && x > 0) at(x - 1) = " ";
  if (last + 1 < static_cast<long>(width_) && at(last + 1).empty()) at(last + 1) = " ";
  if (unit.width > 1 && unit.text.size() == static_cast<std::size_t>(unit.width)) {
    // An escape: one ASCII character per cell.
    for (long k = 0; k < unit.width; ++k)
      at(x + k) = std::string(1, unit.text[static_cast<std::size_t>(k)]);
    return;
  }
  at(x) = unit.text;
  if (unit.width == 2) at(x + 1).clear();
}

std::size_t Canvas::drawText(long x, long y, std::string_view text,
                             std::optional<std::size_t> maxWidth) {
  long left = 0, top = 0, right = static_cast<long>(width_), bottom = static_cast<long>(height_);
  for (const auto& c : clips_) {
    left = std::max(left, c.x);
    top = std::max(top, c.y);
    right = std::min(right, c.x + c.width);
    bottom = std::min(bottom, c.y + c.height);
  }
  if (y < top || y >= bottom) return 0;
  std::size_t consumed = 0, drawn = 0;
  long col = x;
  for (const auto& unit : units(text)) {
    auto w = static_cast<std::size_t>(unit.width);
    if (maxWidth && consumed + w > *maxWidth) break;
    if (col + unit.width > right) break;
    if (col >= left) {
      put(col, y, unit);
      drawn += w;
    }
    consumed += w;
    col += unit.width;
  }
  return drawn;
}

void Canvas::clear() {
  for (auto& row : cells_) std::fill(row.begin(), row.end(), " ");
}

void Canvas::pushClip(const CellRect& rect) {
  clips_.push_back(rect);
}

void Canvas::popClip() {
  if (!clips_.empty()) clips_.pop_back();
}

std::string Canvas::line(std::size_t y) const {
  std::string out;
  if (y >= height_) return out;
  for (const auto& cell : cells_[y]) out += cell;
  return out;
}

std::vector<std::string> Canvas::lines() const {
  std::vector<std::string> out;
  for (std::size_t y = 0; y < height_; ++y) out.push_back(line(y));
  return out;
}

std::string Canvas::toString() const {
  std::string out;
  for (std::size_t y = 0; y < height_; ++y) {
    std::string l = line(y);
    l.erase(l.find_last_not_of(' ') + 1);
    if (y > 0) out += '\n';
    out += l;
  }
  return out;
}

}  // namespace ui
