#pragma once
// Draws what the key window shows as terminal text, from the toolkit's
// classes alone:
//
//   < Back                   Title                      back affordance, title
//                  1 ⌂                [2 ≡]             menu bar, selected segment
//   ───────────────────────━━━━━━━━━━━━━━━━━━━━━━━
//   LTE                                                 section header
//   > Serving Cell Info                                 picked card
//     Last updated: 06/01/2024 12:00:00 UTC
//
//     RRC State                                  …      a running spinner
//   ...
//   ↑↓ pick  enter tap  1-2 ←→ menu  ...  q quit         keys that act here
//
// A row or card becomes one text line per line of its labels: labels whose
// frames share a line are joined, the ones on the right half of the cell
// (or right-aligned) at the right edge. A running spinner is drawn as "…".
// Views that lie wholly above the list beside it (a strip of buttons and
// their titles) are drawn the same way between the menu bar and the list.
// A presented alert is a box over the middle with its title, message and
// buttons, the focused one in brackets. Texts take their labels' colours
// (the values, "tap for details >", section headers) and the selected menu
// segment its tint; the terminal shows them as far as it can.
//
// Every text goes through the canvas, which escapes control characters and
// cuts lines at the edge; texts are also cut to a bounded length first, so
// that a huge value costs no more than what fits. The output depends only
// on the trees and the state given, never on time.

#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/ui/Canvas.h"
#include "platform/ui/IndexPath.h"
#include "platform/ui/Referenceable.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"

namespace qvs::terminal {

struct CurrentScreen;

// What the keys chose, beside the trees: the picked row or card of the
// screen's list and the focused alert button.
struct ViewState {
  ViewState(std::optional<ui::IndexPath> picked = std::nullopt, std::size_t focus = 0,
            std::string shownStatus = {})
      : selected(picked), alertFocus(focus), status(std::move(shownStatus)) {}

  std::optional<ui::IndexPath> selected;
  std::size_t alertFocus = 0;
  // What the last key did where the screen shows no sign of it
  // ("refreshed"), at the start of the key line.
  std::string status;
};

class ScreenRenderer {
 public:
  static constexpr const char* kSpinnerGlyph = "\xE2\x80\xA6";  // …
  // Longest text, in bytes, that is looked at; more can never fit a line.
  static constexpr std::size_t kMaxTextBytes = 2048;

  static void render(const ui::Window& window, ui::Canvas& canvas, const ViewState& state);

  // One text line of a cell: what lies on its left and on its right.
  struct Line {
    std::vector<std::string> left;
    std::vector<std::string> right;
    // The colours of the first text on each side (a label's text colour, a
    // symbol's tint).
    std::optional<ui::Color> leftColor = std::nullopt;
    std::optional<ui::Color> rightColor = std::nullopt;
    friend bool operator==(const Line&, const Line&) = default;
  };
  // The lines of a cell (or any view) from its shown labels, spinners and
  // symbols, top to bottom.
  static std::vector<Line> cellLines(const ui::View& cell);

  // The text cut to `width` cells, with "…" at the end when it was cut.
  static std::string fit(const std::string& text, std::size_t width);
  // Lines of at most `width` cells, broken at blanks (and inside words
  // longer than a line), at most `maxLines` of them.
  static std::vector<std::string> wrap(const std::string& text, std::size_t width,
                                       std::size_t maxLines);
};

// Makes the screen's list show as many of its rows and cards as a frame
// of the given height has lines for. The list decides what it shows in
// points, while a row or card takes fewer lines (or more) than its height
// would: so the list is told how much of its content, from its offset
// down, shows (ScrollView::setShownHeight), down to the last row, card or
// header that fits whole; when the end of the content shows with lines to
// spare, the list scrolls up to fill them. Run before each frame (and
// after a scroll); it remembers where it found that the next row does not
// fit, so that a frame that changes nothing lays out nothing.
class ListFitter {
 public:
  void fit(const CurrentScreen& screen, std::size_t height);

 private:
  static constexpr int kMaxRounds = 8;
  // Before any row shows: a terminal line's height in the window.
  static constexpr double kPointsPerLineGuess = 28;
  static constexpr double kEpsilon = 1e-6;

  struct Settled {
    ui::WeakRef<ui::ScrollView> list;
    double top = 0;
    double shownHeight = 0;
    double contentEnd = 0;
    std::size_t area = 0;
    std::size_t lines = 0;
    bool same(const Settled& other) const;
  };
  // Lays the list out as it now stands and remembers it as settled.
  void settle(const CurrentScreen& screen, ui::ScrollView& list, std::size_t area);

  std::optional<Settled> settled_;
};

}  // namespace qvs::terminal
