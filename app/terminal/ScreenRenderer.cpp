/*
 * Turns a window's view tree into lines of text on a canvas, and sizes the list so that its
 * content fills the lines left for it. Views are reduced to positioned text items, and items at
 * about the same height become one line with a left and a right part; the menu, the strip and the
 * list rows are built from such lines. render() and ListFitter::fit() both take the layout from
 * planFrame() and the rows from listRows(), so the fitter counts the same lines that are drawn. A
 * change to either function therefore affects both.
 */
#include "app/terminal/ScreenRenderer.h"

#include <algorithm>
#include <string_view>

#include "app/terminal/CurrentScreen.h"
#include "platform/core/Text.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/RefreshControl.h"

namespace qvs::terminal {

namespace {

using Line = ScreenRenderer::Line;

constexpr std::size_t kMaxLooseLines = 2;
// Segments are numbered from 1 and offered as digit keys, so nine is the most that single digits
// can reach.
constexpr std::size_t kMaxMenuSegments = 9;
constexpr std::size_t kMaxAlertTitleLines = 2;
constexpr std::size_t kMaxAlertMessageLines = 6;
constexpr const char* kRule = "\xE2\x94\x80";       // ─
constexpr const char* kIndicator = "\xE2\x94\x81";  // ━

// Caps the bytes that get measured and drawn. If the cap falls inside a UTF-8 character, the end
// moves back over its continuation bytes to the lead byte, so that character is dropped whole
// instead of being split.
std::string_view bounded(std::string_view text) {
  if (text.size() <= ScreenRenderer::kMaxTextBytes) return text;
  std::size_t end = ScreenRenderer::kMaxTextBytes;
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  return text.substr(0, end);
}

std::size_t widthOf(std::string_view text) {
  return ui::Canvas::displayWidth(text);
}

// The byte length of the longest start of `text` that takes at most
// `width` cells; at least one character when `atLeastOne`.
std::size_t prefixFitting(std::string_view text, std::size_t width, bool atLeastOne) {
  std::size_t used = 0;
  std::size_t i = 0;
  while (i < text.size()) {
    // The end is at least one byte further on, so the loop advances whatever characterEnd() gives.
    std::size_t end = std::max(core::characterEnd(text, i), i + 1);
    std::size_t w = widthOf(text.substr(i, end - i));
    // With atLeastOne, a character two cells wide is accepted even for a width of 1. wrap() needs
    // this to make progress.
    if (used + w > width && !(atLeastOne && i == 0)) break;
    used += w;
    i = end;
  }
  return i;
}

std::string repeated(const char* unit, long count) {
  std::string out;
  for (long i = 0; i < count; ++i) out += unit;
  return out;
}

// Empty parts are skipped together with their separator, so callers can pass texts that may be
// empty.
std::string joined(const std::vector<std::string>& parts, std::string_view separator) {
  std::string out;
  for (const auto& part : parts) {
    if (part.empty()) continue;
    if (!out.empty()) out += separator;
    out += part;
  }
  return out;
}

// Looks at this view alone, not its ancestors. The tree walks stop at a view that fails here,
// which leaves out its subviews too.
bool drawsItself(const ui::View& view) {
  return !view.isHidden() && view.alpha() > 0.01;
}

std::string symbolGlyph(const std::string& name) {
  if (name == "house") return "\xE2\x8C\x82";      // ⌂
  if (name == "list.dash") return "\xE2\x89\xA1";  // ≡
  if (name == "xmark") return "x";
  return "[" + name + "]";
}

// A plain text that is set but empty still wins over the attributed one, so callers must test for
// empty as well as for none.
std::optional<std::string> labelText(const ui::Label& label) {
  if (label.text()) return label.text();
  if (label.attributedText()) return label.attributedText()->string();
  return std::nullopt;
}

// One piece of text with its place in the coordinates of the cell it was collected from. midY
// decides the line, minX the order within it.
struct Item {
  double midY = 0;
  double minX = 0;
  double height = 0;
  std::string text;
  bool right = false;
  std::optional<ui::Color> color;
};

// Walks the tree and adds the texts it finds. Labels and activity indicators end the descent,
// while an image view's subviews are still visited. An item goes to the right side when its label
// is right-aligned or its frame starts in the right half: in a cell 320 points wide, from x = 160
// on.
void collectItems(const ui::View& view, const ui::View& root, double rootWidth,
                  std::vector<Item>& items) {
  if (!drawsItself(view)) return;
  ui::Rect frame = &view == &root ? ui::Rect{{0, 0}, view.bounds().size}
                                  : view.convertRect(view.bounds(), &root);
  bool onRightHalf = rootWidth > 0 && frame.minX() >= rootWidth / 2;
  std::optional<ui::Color> color;
  // Captures color by reference, so each branch has to set it before calling add.
  auto add = [&](std::string text, double midY, double height, bool right) {
    items.push_back({midY, frame.minX(), height, std::move(text), right || onRightHalf, color});
  };
  if (const auto* label = dynamic_cast<const ui::Label*>(&view)) {
    std::optional<std::string> text = labelText(*label);
    if (!text || text->empty()) return;
    color = label->textColor();
    bool right = label->textAlignment() == ui::TextAlignment::Right;
    std::string_view all = bounded(*text);
    if (label->numberOfLines() == 1 || all.find('\n') == std::string_view::npos) {
      add(std::string(all), frame.midY(), frame.height(), right);
      return;
    }
    std::vector<std::string_view> parts;
    for (std::size_t start = 0; start <= all.size();) {
      std::size_t end = std::min(all.find('\n', start), all.size());
      parts.push_back(all.substr(start, end - start));
      start = end + 1;
    }
    // Zero lines means no limit; otherwise the surplus parts are cut off.
    if (label->numberOfLines() > 0 &&
        parts.size() > static_cast<std::size_t>(label->numberOfLines()))
      parts.resize(static_cast<std::size_t>(label->numberOfLines()));
    // Spreads the parts evenly over the label's height, so each can line up with its neighbours.
    // Three parts in a label 60 points high get their middles at 10, 30 and 50 below its top. An
    // empty part adds no item but keeps its share of the height.
    double each = frame.height() / static_cast<double>(parts.size());
    for (std::size_t k = 0; k < parts.size(); ++k) {
      if (parts[k].empty()) continue;
      add(std::string(parts[k]), frame.minY() + (static_cast<double>(k) + 0.5) * each, each, right);
    }
    return;
  }
  if (const auto* spinner = dynamic_cast<const ui::ActivityIndicatorView*>(&view)) {
    if (spinner->isAnimating())
      add(ScreenRenderer::kSpinnerGlyph, frame.midY(), frame.height(), false);
    return;
  }
  if (const auto* image = dynamic_cast<const ui::ImageView*>(&view)) {
    if (image->image() && image->image()->systemName()) {
      color = image->tintColor();
      add(symbolGlyph(*image->image()->systemName()), frame.midY(), frame.height(), false);
    }
  }
  for (const auto& sub : view.subviews()) collectItems(*sub, root, rootWidth, items);
}

// Draws prefix, the left texts and the right texts at the right edge, so
// that the right texts (values) stay in sight when the left ones are long.
void drawLine(ui::Canvas& canvas, long y, const std::string& prefix, const Line& line) {
  const long width = static_cast<long>(canvas.width());
  canvas.drawText(0, y, prefix);
  long x = static_cast<long>(widthOf(prefix));
  long avail = std::max(0L, width - x);
  std::string left = joined(line.left, "  ");
  std::string right = joined(line.right, " ");
  long leftWidth = static_cast<long>(widthOf(bounded(left)));
  // The right side may take what the left leaves, and the left can claim at most half. With 78
  // cells available, a left text of 60 and a right one of 50, the right gets 78 - 1 - 39 = 38
  // cells and the left the remaining 39, with one blank between them.
  long rightMax = left.empty() ? avail : avail - 1 - std::min(leftWidth, avail / 2);
  right = ScreenRenderer::fit(right, static_cast<std::size_t>(std::max(0L, rightMax)));
  long rightWidth = static_cast<long>(widthOf(right));
  long leftMax = avail - rightWidth - (rightWidth > 0 ? 1 : 0);
  canvas.setColor(line.leftColor);
  canvas.drawText(x, y, ScreenRenderer::fit(left, static_cast<std::size_t>(std::max(0L, leftMax))));
  canvas.setColor(line.rightColor);
  if (rightWidth > 0) canvas.drawText(width - rightWidth, y, right);
  // The canvas keeps its colour between calls, so it is reset for whatever is drawn next.
  canvas.setColor(std::nullopt);
}

// Pads to exactly `width` cells. An odd cell goes to the right: 3 cells shown in 10 get 3 blanks
// before and 4 after.
std::string centred(const std::string& text, std::size_t width) {
  std::string shown = ScreenRenderer::fit(text, width);
  std::size_t w = widthOf(shown);
  std::size_t pad = (width - w) / 2;
  return std::string(pad, ' ') + shown + std::string(width - w - pad, ' ');
}

void drawHeader(const CurrentScreen& screen, ui::Canvas& canvas, long y) {
  const long width = static_cast<long>(canvas.width());
  long used = 0;
  if (auto back = screen.backTitle()) {
    std::string text = ScreenRenderer::fit("< " + *back, static_cast<std::size_t>(width / 2));
    canvas.drawText(0, y, text);
    used = static_cast<long>(widthOf(text)) + 2;
  }
  std::optional<std::string> title = screen.title();
  if (!title || title->empty()) return;
  std::string shown =
      ScreenRenderer::fit(*title, static_cast<std::size_t>(std::max(0L, width - used)));
  // The title is centred on the whole width but pushed right when it would run into the back text.
  // In 40 cells, with 12 of back text, used is 14; a title of 20 would start at 10 and so starts
  // at 14.
  long x = std::max(used, (width - static_cast<long>(widthOf(shown))) / 2);
  canvas.drawText(x, y, shown);
}

// Takes two lines: the numbered segments at y, and below them a rule whose stretch under the
// selected segment is drawn heavier.
void drawMenu(const ui::CollectionView& menu, ui::Canvas& canvas, long y) {
  const long width = static_cast<long>(canvas.width());
  std::size_t count = menu.numberOfSections() > 0 ? menu.numberOfItemsInSection(0) : 0;
  count = std::min(count, kMaxMenuSegments);
  if (count == 0) {
    canvas.drawText(0, y + 1, repeated(kRule, width));
    return;
  }
  // May be empty. Comparing an empty optional with an index gives false, so no segment is marked
  // then.
  std::optional<std::size_t> selected = selectedMenuSegment(menu);
  long slot = std::max(1L, width / static_cast<long>(count));
  std::optional<ui::Color> selectedColor;
  for (std::size_t i = 0; i < count; ++i) {
    std::string glyphs;
    std::optional<ui::Color> color;
    if (auto cell = menu.cellForItemAtIndexPath(ui::IndexPath::forItem(i, 0))) {
      std::vector<std::string> texts;
      for (const Line& line : ScreenRenderer::cellLines(*cell)) {
        // The first colour found in the cell stands for the whole segment, and for its part of the
        // rule when it is selected.
        if (!color) color = line.leftColor ? line.leftColor : line.rightColor;
        texts.push_back(joined(line.left, " "));
        texts.push_back(joined(line.right, " "));
      }
      glyphs = joined(texts, " ");
    }
    if (selected == i) selectedColor = color;
    std::string text = std::to_string(i + 1);
    if (!glyphs.empty()) text += " " + glyphs;
    text = selected == i ? "[" + text + "]" : " " + text + " ";
    text = ScreenRenderer::fit(text, static_cast<std::size_t>(slot));
    long x = static_cast<long>(i) * slot + (slot - static_cast<long>(widthOf(text))) / 2;
    canvas.setColor(color);
    canvas.drawText(x, y, text);
  }
  for (long c = 0; c < width; ++c) {
    // Division leaves spare cells at the right edge, which belong to the last segment. With 80
    // cells and 9 segments a slot is 8 wide, and cells 72 to 79 would give index 9 without the
    // limit.
    auto segment = static_cast<std::size_t>(std::min(c / slot, static_cast<long>(count) - 1));
    canvas.setColor(selected == segment ? selectedColor : std::nullopt);
    canvas.drawText(c, y + 1, selected == segment ? kIndicator : kRule);
  }
  canvas.setColor(std::nullopt);
}

// Prefers the list's own property and falls back to a control added as a direct subview; deeper
// levels are not searched.
const ui::RefreshControl* refreshControlOf(const ui::ScrollView& list) {
  if (list.refreshControl()) return list.refreshControl().get();
  for (const auto& sub : list.subviews()) {
    if (const auto* control = dynamic_cast<const ui::RefreshControl*>(sub.get())) return control;
  }
  return nullptr;
}

struct ListRow {
  std::string prefix;
  Line line;
};

// A header, row or card that gave lines: where it lies in the list's
// content and how many lines the list has up to its end.
struct ShownElement {
  double minY = 0;
  double maxY = 0;
  std::size_t endLine = 0;
};

// The lines of the list, built top to bottom by addHeader() and addEntry(). Each element's endLine
// is the row count right after it, so blank lines before an element count towards that element.
// selectedFirst and selectedLast are set together or not at all.
struct ListRows {
  std::vector<ListRow> rows;
  std::vector<ShownElement> elements;
  std::optional<std::size_t> selectedFirst;
  std::optional<std::size_t> selectedLast;
  std::size_t lastEntryLines = 0;

  void addHeader(const ui::View& header) {
    std::vector<Line> lines = ScreenRenderer::cellLines(header);
    if (lines.empty()) return;
    if (!rows.empty()) rows.push_back({});
    for (auto& line : lines) rows.push_back({"", std::move(line)});
    // Zero makes the next entry follow its header directly, without a blank line.
    lastEntryLines = 0;
    elements.push_back({header.frame().minY(), header.frame().maxY(), rows.size()});
  }

  // Adds one row or card. Hidden, empty-framed or textless cells leave no trace, so a selected
  // cell of that kind leaves the selection unset. One entry of several lines is enough for a blank
  // line: after a one-line row, another one-line row follows directly, but a two-line row is set
  // apart.
  void addEntry(const ui::View& cell, bool selected) {
    if (!drawsItself(cell) || cell.frame().isEmpty()) return;
    std::vector<Line> lines = ScreenRenderer::cellLines(cell);
    if (lines.empty()) return;
    // Rows of several lines each get a blank line between them.
    if (lastEntryLines > 0 && (lastEntryLines > 1 || lines.size() > 1)) rows.push_back({});
    lastEntryLines = lines.size();
    for (std::size_t k = 0; k < lines.size(); ++k) {
      if (selected && k == 0) selectedFirst = rows.size();
      if (selected) selectedLast = rows.size();
      rows.push_back({selected && k == 0 ? "> " : "  ", std::move(lines[k])});
    }
    elements.push_back({cell.frame().minY(), cell.frame().maxY(), rows.size()});
  }
};

// Builds the lines from the visible cells alone. A running refresh puts its own line first; it
// counts as a row but is no element, since it has no place in the list's content.
ListRows listRows(const CurrentScreen& screen, const ViewState& state) {
  ListRows out;
  if (ui::ScrollView* list = screen.list()) {
    const ui::RefreshControl* refresh = refreshControlOf(*list);
    if (refresh != nullptr && refresh->isRefreshing()) {
      std::string title = refresh->attributedTitle() ? refresh->attributedTitle()->string() : "";
      out.rows.push_back({"  ", Line{{joined({ScreenRenderer::kSpinnerGlyph, title}, " ")}, {}}});
    }
  }
  if (screen.table != nullptr) {
    std::vector<ui::IndexPath> shown = screen.table->indexPathsForVisibleRows();
    std::sort(shown.begin(), shown.end());
    for (const auto& ip : shown) {
      if (auto cell = screen.table->cellForRowAtIndexPath(ip))
        out.addEntry(*cell, state.selected == ip);
    }
  } else if (screen.collection != nullptr) {
    std::vector<ui::IndexPath> shown = screen.collection->indexPathsForVisibleItems();
    std::sort(shown.begin(), shown.end());
    // Moves once through the sorted paths while the sections go by in order, so each cell lands
    // under its own header. It depends on the sort above and advances even when a path has no
    // cell.
    std::size_t next = 0;
    for (std::size_t s = 0; s < screen.collection->numberOfSections(); ++s) {
      if (auto header = screen.collection->supplementaryViewForElementKind(
              ui::CollectionElementKindSectionHeader, ui::IndexPath::forItem(0, s))) {
        if (drawsItself(*header)) out.addHeader(*header);
      }
      for (; next < shown.size() && shown[next].section == s; ++next) {
        if (auto cell = screen.collection->cellForItemAtIndexPath(shown[next])) {
          out.addEntry(*cell, state.selected == shown[next]);
        }
      }
    }
  }
  return out;
}

void drawList(const CurrentScreen& screen, const ViewState& state, ui::Canvas& canvas, long top,
              long bottom) {
  long area = bottom - top;
  if (area <= 0) return;
  ListRows list = listRows(screen, state);
  auto total = static_cast<long>(list.rows.size());
  long start = 0;
  if (total > area && list.selectedFirst) {
    // The picked row sits in the upper third, with what comes before it
    // above; the whole row stays in sight.
    start = static_cast<long>(*list.selectedFirst) - area / 3;
    // With 40 rows and 12 lines, a selection at row 20 gives a start of 20 - 4 = 16. Row 2 would
    // give -2 and is held at 0, row 39 would give 35 and is held at 28, so no lines stay blank at
    // the end. total > area keeps the range valid.
    start = std::clamp(start, 0L, total - area);
    long last = static_cast<long>(*list.selectedLast);
    if (last >= start + area) start = last - area + 1;
  }
  for (long k = 0; k < area && start + k < total; ++k) {
    const ListRow& row = list.rows[static_cast<std::size_t>(start + k)];
    drawLine(canvas, top + k, row.prefix, row.line);
  }
}

// A view contains itself. For a null inner the result is false, so a screen without a menu needs
// no check of its own in stripViews().
bool contains(const ui::View& view, const ui::View* inner) {
  for (const ui::View* v = inner; v != nullptr; v = v->superview()) {
    if (v == &view) return true;
  }
  return false;
}

// Views beside the list (or beside a view that holds it) that lie wholly
// above it, such as a strip of buttons over a list; the menu bar is not one.
std::vector<const ui::View*> stripViews(const CurrentScreen& screen) {
  std::vector<const ui::View*> out;
  const ui::ScrollView* list = screen.list();
  std::shared_ptr<ui::View> root = screen.top != nullptr ? screen.top->viewIfLoaded() : nullptr;
  if (list == nullptr || !root || !contains(*root, list)) return out;
  double listTop = list->convertRect(list->bounds(), root.get()).minY();
  // Climbs from the list to the root and looks at the siblings on each level. The containment
  // check above guarantees that the climb meets the root, so superview() is not null on the way.
  for (const ui::View* child = list; child != root.get(); child = child->superview()) {
    for (const auto& sibling : child->superview()->subviews()) {
      if (sibling.get() == child || !drawsItself(*sibling) || contains(*sibling, screen.menu)) {
        continue;
      }
      ui::Rect frame = sibling->convertRect(sibling->bounds(), root.get());
      if (!frame.isEmpty() && frame.maxY() <= listTop) out.push_back(sibling.get());
    }
  }
  return out;
}

// Labels of the screen outside its lists ("Last refreshed: ..."), in tree
// order.
void collectLoose(const ui::View& view, const CurrentScreen& screen,
                  const std::vector<const ui::View*>& strip, std::vector<std::string>& out) {
  // The limit counts labels already taken, and it is tested at each view, so the walk ends early.
  // Views in the strip are passed over because their texts are already drawn there.
  if (out.size() >= kMaxLooseLines || !drawsItself(view)) return;
  if (&view == screen.list() || &view == screen.menu) return;
  if (std::find(strip.begin(), strip.end(), &view) != strip.end()) return;
  if (const auto* label = dynamic_cast<const ui::Label*>(&view)) {
    std::optional<std::string> text = labelText(*label);
    if (text && !text->empty()) out.emplace_back(bounded(*text));
    return;
  }
  for (const auto& sub : view.subviews()) collectLoose(*sub, screen, strip, out);
}

// Where the parts of a frame of `height` lines go, top to bottom: the
// title line, the menu bar's two lines (or a rule), the strip above the
// list, the list, the loose labels and the key line.
struct FramePlan {
  long stripTop = 0;
  std::vector<Line> strip;
  long listTop = 0;
  long looseTop = 0;
  std::vector<std::string> loose;
};

// Shares out the lines. With a height of 24, a menu, a strip of one line and one loose label, the
// strip is at 3, the list starts at 4, the label is at 22 and the key line at 23, which leaves
// rows 4 to 21, 18 lines, for the list.
FramePlan planFrame(const CurrentScreen& screen, long height) {
  FramePlan plan;
  plan.stripTop = screen.menu != nullptr ? 3 : 2;
  long row = plan.stripTop;
  std::vector<const ui::View*> strip = stripViews(screen);
  for (const ui::View* view : strip) {
    for (Line& line : ScreenRenderer::cellLines(*view)) {
      if (row >= height - 1) break;
      plan.strip.push_back(std::move(line));
      ++row;
    }
  }
  plan.listTop = row;
  if (screen.top != nullptr && screen.top->viewIfLoaded()) {
    collectLoose(*screen.top->viewIfLoaded(), screen, strip, plan.loose);
  }
  // On a short canvas the loose labels may not start above the end of the strip. The list then
  // gets no lines, and render() drops the labels that would reach the key line.
  plan.looseTop = std::max(row, height - 1 - static_cast<long>(plan.loose.size()));
  return plan;
}

bool listTakesTaps(const CurrentScreen& screen) {
  if (screen.table != nullptr) {
    return screen.table->delegate() != nullptr && screen.table->delegate()->handlesSelection();
  }
  if (screen.collection != nullptr) {
    return screen.collection->delegate() != nullptr &&
           screen.collection->delegate()->handlesSelection();
  }
  return false;
}

struct Help {
  int keep;  // higher stays longer
  std::string text;
  std::string shortText;
};

std::vector<Help> alertKeys(const ui::AlertController& alert) {
  const auto& actions = alert.actions();
  std::vector<Help> keys;
  if (actions.empty()) return keys;
  keys.push_back({4, "enter press", "enter"});
  if (actions.size() > 1) {
    keys.push_back({3, "\xE2\x86\x90\xE2\x86\x92 choose", "\xE2\x86\x90\xE2\x86\x92"});
    // Buttons past the ninth have no digit, so the range ends at 9.
    std::string digits = "1-" + std::to_string(std::min<std::size_t>(actions.size(), 9));
    keys.push_back({1, digits + " button", digits});
  }
  bool cancels = std::any_of(actions.begin(), actions.end(), [](const auto& action) {
    return action->style() == ui::AlertActionStyle::Cancel;
  });
  if (cancels) keys.push_back({2, "esc cancel", "esc"});
  return keys;
}

// The order of the pushes is the order on screen; keep ranks the keys separately. Among these,
// refresh (2) gives way first and back (7) last. Each key is listed only when the screen offers
// something for it to act on.
std::vector<Help> screenKeys(const CurrentScreen& screen) {
  std::vector<Help> keys;
  if (screen.list() != nullptr && !selectableIndexPaths(screen).empty()) {
    keys.push_back({5, "\xE2\x86\x91\xE2\x86\x93 pick", "\xE2\x86\x91\xE2\x86\x93"});
    if (listTakesTaps(screen)) keys.push_back({6, "enter tap", "enter"});
  }
  if (screen.menu != nullptr) {
    std::size_t count = screen.menu->numberOfSections() > 0
                            ? std::min(screen.menu->numberOfItemsInSection(0), kMaxMenuSegments)
                            : 0;
    if (count > 1) {
      std::string digits = "1-" + std::to_string(count);
      keys.push_back({4, digits + " \xE2\x86\x90\xE2\x86\x92 menu", digits + " menu"});
    }
  }
  if (screen.table != nullptr && !selectableIndexPaths(screen).empty() &&
      dynamic_cast<ui::TableViewDataSourceEditing*>(screen.table->dataSource()) != nullptr) {
    keys.push_back({3, "d delete", "d del"});
  }
  if (screen.list() != nullptr && refreshControlOf(*screen.list()) != nullptr) {
    keys.push_back({2, "r refresh", "r ref"});
  }
  if (screen.backTitle()) keys.push_back({7, "b back", "b"});
  return keys;
}

// The keys that act on the screen, after the status of the last key. When
// they do not fit, the separators narrow, then the least needed keys take
// their short forms, then they go, least needed first; quitting always
// stays.
std::string helpText(const CurrentScreen& screen, std::size_t width, const std::string& status) {
  std::vector<Help> keys = screen.alert != nullptr ? alertKeys(*screen.alert) : screenKeys(screen);
  keys.push_back({100, "q quit", "q quit"});
  std::vector<bool> shortened(keys.size(), false);
  std::string separator = "  ";
  auto text = [&] {
    std::vector<std::string> parts;
    if (!status.empty()) parts.push_back(status);
    for (std::size_t i = 0; i < keys.size(); ++i)
      parts.push_back(shortened[i] ? keys[i].shortText : keys[i].text);
    return joined(parts, separator);
  };
  // The loop leaves out the last entry, which is the quit key, so that key is neither shortened
  // nor removed. On equal ranks the earlier key is chosen.
  auto leastKept = [&](bool onlyLong) {
    std::optional<std::size_t> least;
    for (std::size_t i = 0; i + 1 < keys.size(); ++i) {
      if (onlyLong && shortened[i]) continue;
      if (!least || keys[i].keep < keys[*least].keep) least = i;
    }
    return least;
  };
  if (widthOf(text()) > width) separator = " ";
  // Each pass shortens or removes one key, so the loop ends at the latest when quit alone remains.
  // Removal starts after every other key has its short form. The status is not cut here, so the
  // result can still be too wide; render() fits it to the line.
  while (widthOf(text()) > width) {
    if (auto i = leastKept(true)) {
      shortened[*i] = true;
    } else if (auto j = leastKept(false)) {
      keys.erase(keys.begin() + static_cast<long>(*j));
      shortened.erase(shortened.begin() + static_cast<long>(*j));
    } else {
      break;
    }
  }
  return text();
}

void drawAlert(const ui::AlertController& alert, std::size_t focus, ui::Canvas& canvas) {
  const long width = static_cast<long>(canvas.width());
  const long height = static_cast<long>(canvas.height());
  long maxInner = width - 4;
  // Margins beside the box are given up on a narrow canvas: 80 columns allow 76 inside, while 7
  // would allow 3 and so use 5, the full width less the two borders.
  if (maxInner < 4) maxInner = std::max(0L, width - 2);
  if (maxInner <= 2) return;

  std::string title = alert.title().value_or("");
  std::string message = alert.message().value_or("");
  const auto& actions = alert.actions();
  // A focus past the end falls on the last button. Without actions the subtraction would wrap
  // around, hence the check.
  if (!actions.empty()) focus = std::min(focus, actions.size() - 1);
  std::vector<std::string> buttons;
  for (std::size_t i = 0; i < actions.size(); ++i) {
    std::string name = actions[i]->title().value_or("");
    // Both forms add four cells, so moving the focus changes neither the width of the box nor the
    // place of the buttons.
    buttons.push_back(i == focus ? "[ " + name + " ]" : "  " + name + "  ");
  }
  std::string buttonRow;
  for (const auto& b : buttons) buttonRow += (buttonRow.empty() ? "" : " ") + b;

  long content = static_cast<long>(
      std::max({widthOf(bounded(title)), widthOf(bounded(message)), widthOf(bounded(buttonRow))}));
  // The two extra cells are a blank on each side of the text. A content of 30 gives 32 inside and
  // a text width of 30; short content is widened to 24 when the canvas has room for it.
  long inner = std::clamp(content + 2, std::min(24L, maxInner), maxInner);
  auto textWidth = static_cast<std::size_t>(std::max(1L, inner - 2));

  std::vector<std::string> lines;
  for (auto& l : ScreenRenderer::wrap(title, textWidth, kMaxAlertTitleLines)) lines.push_back(l);
  for (auto& l : ScreenRenderer::wrap(message, textWidth, kMaxAlertMessageLines))
    lines.push_back(l);
  lines.push_back("");
  lines.push_back(buttonRow);

  auto innerCells = static_cast<std::size_t>(inner);
  long boxHeight = static_cast<long>(lines.size()) + 2;
  long top = std::max(0L, (height - boxHeight) / 2);
  long left = std::max(0L, (width - inner - 2) / 2);
  canvas.drawText(left, top, "\xE2\x94\x8C" + repeated(kRule, inner) + "\xE2\x94\x90");  // ┌ ┐
  for (std::size_t k = 0; k < lines.size(); ++k) {
    canvas.drawText(left, top + 1 + static_cast<long>(k),
                    "\xE2\x94\x82" + centred(lines[k], innerCells) + "\xE2\x94\x82");  // │
  }
  canvas.drawText(left, top + boxHeight - 1,
                  "\xE2\x94\x94" + repeated(kRule, inner) + "\xE2\x94\x98");  // └ ┘
}

}  // namespace

// Returns the text unchanged when it fits, else its start with a mark in the last cell. A text cut
// at the byte cap gets the mark too, even if what is left would fit. A width of 0 gives an empty
// string.
std::string ScreenRenderer::fit(const std::string& text, std::size_t width) {
  std::string_view shown = bounded(text);
  bool cut = shown.size() < text.size();
  if (!cut && widthOf(shown) <= width) return std::string(shown);
  if (width == 0) return {};
  std::string out(shown.substr(0, prefixFitting(shown, width - 1, false)));
  return out + kSpinnerGlyph;
}

// Fills lines word by word. Line breaks in the text are kept, so an empty paragraph gives an empty
// line, while runs of blanks shrink to one. At a width of 9, "one two three" becomes "one two" (7
// cells, and 13 with the next word) and "three".
std::vector<std::string> ScreenRenderer::wrap(const std::string& text, std::size_t width,
                                              std::size_t maxLines) {
  std::vector<std::string> out;
  if (width == 0 || maxLines == 0 || text.empty()) return out;
  std::string_view all = bounded(text);
  for (std::size_t start = 0; start <= all.size();) {
    std::size_t end = std::min(all.find('\n', start), all.size());
    std::string_view paragraph = all.substr(start, end - start);
    start = end + 1;
    std::string line;
    std::size_t lineWidth = 0;
    std::size_t at = 0;
    while (at <= paragraph.size()) {
      std::size_t wordEnd = std::min(paragraph.find(' ', at), paragraph.size());
      std::string_view word = paragraph.substr(at, wordEnd - at);
      at = wordEnd + 1;
      if (word.empty()) continue;
      std::size_t w = widthOf(word);
      if (!line.empty() && lineWidth + 1 + w <= width) {
        line += ' ';
        line += word;
        lineWidth += 1 + w;
        continue;
      }
      if (!line.empty()) out.push_back(std::move(line));
      line.clear();
      lineWidth = 0;
      // A word longer than a line is broken inside.
      while (widthOf(word) > width) {
        // Takes at least one character per pass, as otherwise a wide character in a width of 1
        // would keep this loop going forever.
        std::size_t n = prefixFitting(word, width, true);
        out.emplace_back(word.substr(0, n));
        word.remove_prefix(n);
      }
      line = std::string(word);
      lineWidth = widthOf(word);
    }
    out.push_back(std::move(line));
  }
  if (out.size() > maxLines) {
    out.resize(maxLines);
    // The mark is added even when the last kept line is short, to show that more followed. fit()
    // then trims a line that this made too long.
    out.back() = fit(out.back() + kSpinnerGlyph, width);
  }
  return out;
}

// Sorts the texts of a view from top to bottom, groups neighbours into lines and sorts each line
// from left to right. A view without any text gives an empty vector, which callers take as nothing
// to show.
std::vector<Line> ScreenRenderer::cellLines(const ui::View& cell) {
  std::vector<Item> items;
  collectItems(cell, cell, cell.bounds().size.width, items);
  std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
    return a.midY != b.midY ? a.midY < b.midY : a.minX < b.minX;
  });
  std::vector<std::vector<Item>> grouped;
  double anchor = 0;
  double anchorHeight = 0;
  for (auto& item : items) {
    // Half the smaller height is the allowed distance, but at least 2 points. With an anchor at 10
    // that is 20 high, an item 16 high may be 8 away: a middle at 17 joins the line, one at 19
    // starts a new one. The anchor stays at the line's first item, so a run of slightly lower
    // items cannot drift into one long line.
    double tolerance = std::max(2.0, std::min(anchorHeight, item.height) / 2);
    if (grouped.empty() || item.midY - anchor > tolerance) {
      grouped.emplace_back();
      anchor = item.midY;
      anchorHeight = item.height;
    }
    grouped.back().push_back(std::move(item));
  }
  std::vector<Line> lines;
  for (auto& group : grouped) {
    std::stable_sort(group.begin(), group.end(),
                     [](const Item& a, const Item& b) { return a.minX < b.minX; });
    Line line;
    for (auto& item : group) {
      auto& side = item.right ? line.right : line.left;
      auto& color = item.right ? line.rightColor : line.leftColor;
      // The first item on a side sets the colour for that whole side, and having no colour counts
      // as well.
      if (side.empty()) color = item.color;
      side.push_back(std::move(item.text));
    }
    lines.push_back(std::move(line));
  }
  return lines;
}

// Draws one complete frame. The selection, the focused button and the status come from `state`,
// and the list shows whatever its current offset and height make visible.
void ScreenRenderer::render(const ui::Window& window, ui::Canvas& canvas, const ViewState& state) {
  canvas.clear();
  const auto width = static_cast<long>(canvas.width());
  const auto height = static_cast<long>(canvas.height());
  if (width == 0 || height == 0) return;
  CurrentScreen screen = CurrentScreen::of(window);

  drawHeader(screen, canvas, 0);
  if (screen.menu != nullptr) {
    drawMenu(*screen.menu, canvas, 1);
  } else {
    canvas.drawText(0, 1, repeated(kRule, width));
  }
  FramePlan plan = planFrame(screen, height);
  for (std::size_t k = 0; k < plan.strip.size(); ++k) {
    drawLine(canvas, plan.stripTop + static_cast<long>(k), "  ", plan.strip[k]);
  }
  drawList(screen, state, canvas, plan.listTop, plan.looseTop);
  long helpRow = height - 1;
  for (std::size_t k = 0; k < plan.loose.size() && plan.looseTop + static_cast<long>(k) < helpRow;
       ++k) {
    drawLine(canvas, plan.looseTop + static_cast<long>(k), "  ", Line{{plan.loose[k]}, {}});
  }
  canvas.drawText(0, helpRow,
                  fit(helpText(screen, static_cast<std::size_t>(width), state.status),
                      static_cast<std::size_t>(width)));
  // Drawn last, because the box covers part of what is already on the canvas.
  if (screen.alert != nullptr) drawAlert(*screen.alert, state.alertFocus, canvas);
}

// Adjusts the list's offset and shown height until its visible content gives as many lines as the
// frame has for it. Each round lays the list out, counts the lines and then either grows the shown
// part or stops. Too many lines end the search at once, by cutting back to whole elements.
void ListFitter::fit(const CurrentScreen& screen, std::size_t height) {
  ui::ScrollView* list = screen.list();
  if (list == nullptr || list->bounds().isEmpty()) return;
  FramePlan plan = planFrame(screen, static_cast<long>(height));
  const auto area = static_cast<std::size_t>(std::max(0L, plan.looseTop - plan.listTop));
  if (area == 0) return;
  // The topmost offset is negative when there is an inset: an inset of 20 puts it at -20.
  const double minTop = -list->contentInset().top;
  // Whether the top went up because the end of the content showed with
  // lines to spare; then the end stays in sight when the rows are too many.
  bool fromEnd = false;
  for (int round = 0;; ++round) {
    list->layoutIfNeeded();
    // An empty state is enough here, since a selection changes the prefix of a row but not the
    // number of rows.
    ListRows shown = listRows(screen, {});
    const std::size_t lines = shown.rows.size();
    const double top = list->contentOffset().y;
    const double shownHeight = list->visibleContentRect().height();
    const double end = list->contentSize().height + list->contentInset().bottom;
    const std::vector<ShownElement>& elements = shown.elements;
    if (lines > area && !elements.empty()) {
      if (fromEnd) {
        // From the first element after which the rest fits.
        std::size_t i = 0;
        while (i + 1 < elements.size() && lines - elements[i].endLine > area) ++i;
        double first = elements[std::min(i + 1, elements.size() - 1)].minY;
        list->setContentOffset({list->contentOffset().x, first});
        list->setShownHeight(end - first);
      } else {
        // Down to the last element that ends within the lines; the first
        // one stays, cut, when not even it fits.
        auto fits = std::find_if(elements.rbegin(), elements.rend(),
                                 [area](const ShownElement& e) { return e.endLine <= area; });
        // With the same ends of 3, 6, 10 and 14 and an area of 9, the second element is the last
        // that fits, so the shown part stops at its lower edge.
        double bottom = fits != elements.rend() ? fits->maxY : elements.front().maxY;
        list->setShownHeight(std::max(1.0, bottom - top));
      }
      settle(screen, *list, area);
      return;
    }
    // Nothing changed since the last result, so that one stands. Without this, a list that settled
    // with lines to spare would be grown and cut back again on each call.
    if (settled_ && settled_->same(Settled{list, top, shownHeight, end, area, lines})) return;
    const bool atEnd = top + shownHeight >= end - kEpsilon;
    // Stops when the lines match, when the rounds run out, or when the content is in sight from
    // its top to its end and no more can be added.
    if (lines == area || round == kMaxRounds || (atEnd && top <= minTop + kEpsilon)) {
      // The last element shows whole, as it is drawn.
      if (!elements.empty()) {
        list->setShownHeight(std::max(shownHeight, elements.back().maxY - top));
      }
      settle(screen, *list, area);
      return;
    }
    // The missing lines, at the points a line has taken so far: more of
    // the content below, or above when its end shows.
    double perLine = lines > 0 ? shownHeight / static_cast<double>(lines) : kPointsPerLineGuess;
    // With 16 lines in 640 points a line takes 40, so an area of 20 asks for 160 more. It is an
    // estimate, which is why the next round counts again. The minimum of one point per line keeps
    // each step above zero.
    double spare = static_cast<double>(area - lines) * std::max(perLine, 1.0);
    if (atEnd) {
      // The end already shows, so the top goes up instead, but not beyond the start of the
      // content.
      double raised = std::max(minTop, top - spare);
      list->setContentOffset({list->contentOffset().x, raised});
      list->setShownHeight(end - raised);
      fromEnd = true;
    } else {
      list->setShownHeight(std::min(shownHeight + spare, end - top));
    }
  }
}

// Lays out and counts again before recording, because the last change of offset or height may have
// altered which cells are visible. The record must hold what the next call will read from an
// untouched list.
void ListFitter::settle(const CurrentScreen& screen, ui::ScrollView& list, std::size_t area) {
  list.layoutIfNeeded();
  std::size_t lines = listRows(screen, {}).rows.size();
  settled_ = Settled{&list,
                     list.contentOffset().y,
                     list.visibleContentRect().height(),
                     list.contentSize().height + list.contentInset().bottom,
                     area,
                     lines};
}

// Exact comparison of the doubles is fine, since both sides are read from the list in the same
// way. Scrolling, new content or another canvas height makes a value differ and starts a new fit.
bool ListFitter::Settled::same(const Settled& other) const {
  return list.is(other.list.get()) && top == other.top && shownHeight == other.shownHeight &&
         contentEnd == other.contentEnd && area == other.area && lines == other.lines;
}

}  // namespace qvs::terminal
