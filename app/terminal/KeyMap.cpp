#include "app/terminal/KeyMap.h"

#include <algorithm>

#include "platform/ui/Application.h"

namespace qvs::terminal {

namespace {

using ui::terminal::Key;
using ui::terminal::KeyCode;

// A page is the rows that the list shows at once (a spacer of no size is
// none), less one row kept in sight.
long pageSize(const CurrentScreen& screen) {
  std::vector<ui::IndexPath> visible;
  if (screen.table != nullptr) visible = screen.table->indexPathsForVisibleRows();
  if (screen.collection != nullptr) visible = screen.collection->indexPathsForVisibleItems();
  std::vector<ui::IndexPath> all = selectableIndexPaths(screen);
  auto shown = std::count_if(visible.begin(), visible.end(), [&all](const ui::IndexPath& ip) {
    return std::binary_search(all.begin(), all.end(), ip);
  });
  return std::max(1L, static_cast<long>(shown) - 1);
}

// 1 .. 9 as 0 .. 8.
std::optional<long> digitIndex(const Key& key) {
  // The length is tested first, so that text[0] exists below. "3" gives 2, while "0" gives
  // nothing.
  if (key.code != KeyCode::Character || key.text.size() != 1) return std::nullopt;
  char c = key.text[0];
  if (c < '1' || c > '9') return std::nullopt;
  return c - '1';
}

bool isCharacter(const Key& key, const char* text) {
  return key.code == KeyCode::Character && key.text == text;
}

// Only the top and bottom edges count. A row from 690 to 730 is not inside bounds from 0 to 700,
// and a row taller than the list never is, so reveal scrolls for it every time.
bool fullyInside(const ui::Rect& rect, const ui::Rect& visible) {
  return rect.minY() >= visible.minY() && rect.maxY() <= visible.maxY();
}

}  // namespace

bool KeyMap::handle(const Key& key, ui::Window& window) {
  // Cleared before anything else, so the status goes away with the next key even if that key does
  // nothing.
  status_.clear();
  // Tested ahead of the alert, so q quits while one shows. The key counts as handled even when
  // there is no application to end.
  if (isCharacter(key, "q")) {
    if (ui::Application* app = ui::Application::sharedApplication()) app->terminate();
    return true;
  }
  CurrentScreen screen = CurrentScreen::of(window);
  if (screen.alert != nullptr) return handleAlert(key, *screen.alert);
  // Digits are Character keys too, but they belong to the menu bar and never reach the switch,
  // even on a screen without a menu.
  if (auto digit = digitIndex(key)) return tapMenu(screen, *digit);
  switch (key.code) {
    case KeyCode::Up:
      return moveSelection(screen, -1, false);
    case KeyCode::Down:
      return moveSelection(screen, 1, false);
    case KeyCode::PageUp:
      return moveSelection(screen, -pageSize(screen), false);
    case KeyCode::PageDown:
      return moveSelection(screen, pageSize(screen), false);
    case KeyCode::Home:
      // With toEnd set only the sign of the delta matters: negative picks the first row, positive
      // the last.
      return moveSelection(screen, -1, true);
    case KeyCode::End:
      return moveSelection(screen, 1, true);
    case KeyCode::Enter:
      return tapSelected(screen);
    case KeyCode::Delete:
      return deleteSelected(screen);
    case KeyCode::Left:
      return stepMenu(screen, -1);
    case KeyCode::Right:
      return stepMenu(screen, 1);
    case KeyCode::Escape:
    case KeyCode::Backspace:
      return goBack(screen);
    case KeyCode::Character:
      if (key.text == "d") return deleteSelected(screen);
      if (key.text == "b") return goBack(screen);
      if (key.text == "r") return refresh(screen);
      return false;
    default:
      return false;
  }
}

ViewState KeyMap::viewState(const ui::Window& window) {
  CurrentScreen screen = CurrentScreen::of(window);
  ViewState state;
  state.selected = selection(screen);
  // A new alert has no focus recorded until its first key arrives, so the old alert's button is
  // not reported for it; the state then keeps its initial value.
  if (screen.alert != nullptr && focusedAlert_.is(screen.alert)) state.alertFocus = alertFocus_;
  state.status = status_;
  return state;
}

void KeyMap::fitToFrame(ui::Window& window, std::size_t lines) {
  frameLines_ = lines;
  CurrentScreen screen = CurrentScreen::of(window);
  std::optional<ui::IndexPath> picked = selection(screen);
  bool wasShown = picked && showsWhole(screen, *picked);
  fitter_.fit(screen, lines);
  // A frame that got shorter keeps the picked row in sight.
  if (wasShown && !showsWhole(screen, *picked)) reveal(screen, *picked);
}

bool KeyMap::refresh(const CurrentScreen& screen) {
  // If the list does not take the pull, the key counts as unhandled and no status is set.
  if (screen.list() == nullptr || !screen.list()->simulatePullToRefresh()) return false;
  // A refresh that ends at once leaves nothing on the screen to show it.
  status_ = "refreshed";
  return true;
}

bool KeyMap::handleAlert(const Key& key, ui::AlertController& alert) {
  const auto& actions = alert.actions();
  if (actions.empty()) return false;
  // The focus belongs to one alert. Another one starts at its first button instead of taking over
  // the old position.
  if (!focusedAlert_.is(&alert)) {
    focusedAlert_ = &alert;
    alertFocus_ = 0;
  }
  // Keeps the focus in range if the same alert now has fewer buttons: a focus of 2 becomes 1 when
  // two are left. The subtraction cannot wrap, since an empty alert has returned above.
  alertFocus_ = std::min(alertFocus_, actions.size() - 1);
  // The digit is not compared with the number of buttons here; tapAction's answer decides whether
  // the key meant something.
  if (auto digit = digitIndex(key)) return alert.tapAction(static_cast<std::size_t>(*digit));
  switch (key.code) {
    case KeyCode::Left:
      if (alertFocus_ == 0) return false;
      --alertFocus_;
      return true;
    case KeyCode::Right:
      if (alertFocus_ + 1 >= actions.size()) return false;
      ++alertFocus_;
      return true;
    case KeyCode::Tab:
      // Tab wraps around, from button 2 of three back to 0, while the arrows stop at the ends.
      alertFocus_ = (alertFocus_ + 1) % actions.size();
      return true;
    case KeyCode::Enter:
      return alert.tapAction(alertFocus_);
    case KeyCode::Escape: {
      for (std::size_t i = 0; i < actions.size(); ++i) {
        if (actions[i]->style() == ui::AlertActionStyle::Cancel) return alert.tapAction(i);
      }
      // An alert with one button can only be answered with it.
      return actions.size() == 1 && alert.tapAction(0);
    }
    default:
      return false;
  }
}

// Finds the pick without storing it. The remembered path may be gone, so the first path at or
// after it is taken, or the last one if none follows: with row 1 remembered and only row 0 left,
// the answer is row 0. A list with no entry answers with its first path.
std::optional<ui::IndexPath> KeyMap::selection(const CurrentScreen& screen) {
  ui::ScrollView* list = screen.list();
  if (list == nullptr) return std::nullopt;
  std::vector<ui::IndexPath> all = selectableIndexPaths(screen);
  if (all.empty()) return std::nullopt;
  // Drops the entries of lists that no longer exist, so the memory does not grow with every screen
  // opened.
  std::erase_if(remembered_, [](const Remembered& r) { return !r.list; });
  for (const auto& r : remembered_) {
    if (!r.list.is(list)) continue;
    auto it = std::lower_bound(all.begin(), all.end(), r.selected);
    return it == all.end() ? all.back() : *it;
  }
  return all.front();
}

void KeyMap::remember(const CurrentScreen& screen, ui::IndexPath selected) {
  ui::ScrollView* list = screen.list();
  if (list == nullptr) return;
  // One entry per list is kept. A second one would go unseen, as selection stops at the first
  // match.
  for (auto& r : remembered_) {
    if (r.list.is(list)) {
      r.selected = selected;
      return;
    }
  }
  remembered_.push_back({ui::WeakRef<ui::ScrollView>(list), selected});
}

bool KeyMap::showsWhole(const CurrentScreen& screen, const ui::IndexPath& indexPath) const {
  if (screen.table != nullptr) {
    return screen.table->cellForRowAtIndexPath(indexPath) &&
           fullyInside(screen.table->rectForRowAtIndexPath(indexPath),
                       screen.table->visibleContentRect());
  }
  if (screen.collection == nullptr) return false;
  ui::CollectionView& collection = *screen.collection;
  auto attributes =
      collection.collectionViewLayout()
          ? collection.collectionViewLayout()->layoutAttributesForItemAtIndexPath(indexPath)
          : nullptr;
  return collection.cellForItemAtIndexPath(indexPath) &&
         (!attributes || fullyInside(attributes->frame, collection.visibleContentRect()));
}

void KeyMap::scrollTo(const CurrentScreen& screen, const ui::IndexPath& indexPath, bool toTop) {
  if (screen.table != nullptr) {
    screen.table->scrollToRowAtIndexPath(
        indexPath, toTop ? ui::TableViewScrollPosition::Top : ui::TableViewScrollPosition::Middle,
        false);
  } else {
    screen.collection->scrollToItemAtIndexPath(
        indexPath,
        toTop ? ui::CollectionViewScrollPosition::Top
              : ui::CollectionViewScrollPosition::CenteredVertically,
        false);
  }
  screen.list()->layoutIfNeeded();
  if (frameLines_ > 0) fitter_.fit(screen, frameLines_);
}

void KeyMap::reveal(const CurrentScreen& screen, const ui::IndexPath& indexPath) {
  if (screen.list() == nullptr) return;
  // Into the middle of what shows; when the rows there take more lines
  // than those it left, to the top.
  if (!showsWhole(screen, indexPath)) scrollTo(screen, indexPath, false);
  if (!showsWhole(screen, indexPath)) scrollTo(screen, indexPath, true);
  screen.list()->layoutIfNeeded();
}

bool KeyMap::moveSelection(const CurrentScreen& screen, long delta, bool toEnd) {
  std::optional<ui::IndexPath> current = selection(screen);
  if (!current) return false;
  std::vector<ui::IndexPath> all = selectableIndexPaths(screen);
  // Signed, because at + delta may fall below zero before it is clamped. The current path comes
  // from the same list of paths, so the search lands exactly on it.
  auto at = static_cast<long>(std::lower_bound(all.begin(), all.end(), *current) - all.begin());
  long last = static_cast<long>(all.size()) - 1;
  // With 20 rows, a page of 7 from row 17 would reach 24 and is clamped to 19. Another page from
  // there changes nothing, and the key answers false.
  long target = toEnd ? (delta < 0 ? 0 : last) : std::clamp(at + delta, 0L, last);
  if (target == at) return false;
  ui::IndexPath picked = all[static_cast<std::size_t>(target)];
  remember(screen, picked);
  reveal(screen, picked);
  return true;
}

bool KeyMap::tapSelected(const CurrentScreen& screen) {
  std::optional<ui::IndexPath> picked = selection(screen);
  if (!picked) return false;
  // Stored even if the pick was just the default first row, so coming back finds the opened row
  // although rows may have been added above it.
  remember(screen, *picked);
  reveal(screen, *picked);
  if (screen.table != nullptr) return screen.table->tapRowAtIndexPath(*picked);
  // The collection is not null here: selection gives a path only for a screen with a list, and the
  // table was ruled out above.
  return screen.collection->tapItemAtIndexPath(*picked);
}

bool KeyMap::deleteSelected(const CurrentScreen& screen) {
  if (screen.table == nullptr) return false;
  std::optional<ui::IndexPath> picked = selection(screen);
  if (!picked) return false;
  reveal(screen, *picked);
  auto configuration = screen.table->trailingSwipeActionsConfigurationForRowAtIndexPath(*picked);
  if (!configuration || configuration->actions().empty()) return false;
  const auto& actions = configuration->actions();
  // The first destructive action is performed, or the first action of the row if none is
  // destructive.
  std::size_t index = 0;
  for (std::size_t i = 0; i < actions.size(); ++i) {
    if (actions[i]->style() == ui::ContextualActionStyle::Destructive) {
      index = i;
      break;
    }
  }
  screen.table->performTrailingSwipeAction(*picked, index);
  return true;
}

bool KeyMap::tapMenu(const CurrentScreen& screen, long index) {
  // stepMenu passes -1 when going left from segment 0. It has to be refused before the cast below,
  // which would turn it into a huge index.
  if (screen.menu == nullptr || index < 0 || screen.menu->numberOfSections() == 0) return false;
  if (static_cast<std::size_t>(index) >= screen.menu->numberOfItemsInSection(0)) return false;
  return screen.menu->tapItemAtIndexPath(
      ui::IndexPath::forItem(static_cast<std::size_t>(index), 0));
}

bool KeyMap::stepMenu(const CurrentScreen& screen, long delta) {
  if (screen.menu == nullptr) return false;
  // With no segment selected the step counts from segment 0, so right taps segment 1 and left does
  // nothing.
  long current = static_cast<long>(selectedMenuSegment(*screen.menu).value_or(0));
  return tapMenu(screen, current + delta);
}

bool KeyMap::goBack(const CurrentScreen& screen) {
  if (!screen.backTitle()) return false;
  // A back title exists only with a navigation controller of two or more screens, so the pointer
  // needs no test of its own.
  return screen.navigation->popViewControllerAnimated(true) != nullptr;
}

}  // namespace qvs::terminal
