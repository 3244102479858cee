/*
 * Takes a snapshot of what a window shows by walking its controller and view trees. The walk goes
 * from the root controller through its presentations, then to the navigation stack's top
 * controller, and last through that controller's view to its lists. The results are plain pointers
 * that own nothing, so a snapshot is of use only while those controllers and views live; KeyMap
 * keeps none between keys. The functions at the end read a finished snapshot and lead to no
 * further search of the window.
 */
#include "app/terminal/CurrentScreen.h"

#include <memory>

namespace qvs::terminal {

namespace {

// An alpha of 0.01 or less counts as not drawn, so a view faded to 0.005 is passed over like a
// hidden one.
bool drawsItself(const ui::View& view) {
  return !view.isHidden() && view.alpha() > 0.01;
}

// The first controller that the controller, or one of its children, presents.
ui::ViewController* firstPresented(ui::ViewController& controller) {
  // The controller's own presentation comes before those of its children, which are searched depth
  // first.
  if (const auto& presented = controller.presentedViewController()) return presented.get();
  for (const auto& child : controller.childViewControllers()) {
    if (ui::ViewController* found = firstPresented(*child)) return found;
  }
  return nullptr;
}

// The topmost alert whose view the window holds. A controller that
// presented an alert and then left the screen (a menu switch that ended
// right after) no longer leads to it, but the alert still covers the window.
ui::AlertController* alertInWindow(const ui::Window& window) {
  const auto& layers = window.subviews();
  // Later subviews lie on top, so the layers are walked from the back to meet the topmost alert
  // first.
  for (auto layer = layers.rbegin(); layer != layers.rend(); ++layer) {
    for (const auto& view : (*layer)->subviews()) {
      if (auto* alert = dynamic_cast<ui::AlertController*>(view->viewController())) return alert;
    }
  }
  return nullptr;
}

ui::NavigationController* findNavigation(ui::ViewController& controller) {
  if (auto* nav = dynamic_cast<ui::NavigationController*>(&controller)) return nav;
  for (const auto& child : controller.childViewControllers()) {
    if (ui::NavigationController* found = findNavigation(*child)) return found;
  }
  return nullptr;
}

// Shown table and collection views, not looking inside them (a list inside
// a cell belongs to that cell).
void collectLists(ui::View& view, std::vector<ui::ScrollView*>& out) {
  // Ends the walk for the whole subtree: a list that is not hidden itself is still left out when a
  // view around it is.
  if (!drawsItself(view)) return;
  if (auto* table = dynamic_cast<ui::TableView*>(&view)) {
    out.push_back(table);
    return;
  }
  if (auto* collection = dynamic_cast<ui::CollectionView*>(&view)) {
    out.push_back(collection);
    return;
  }
  for (const auto& sub : view.subviews()) collectLists(*sub, out);
}

double area(const ui::View& view) {
  return view.frame().width() * view.frame().height();
}

}  // namespace

// The test for drawing comes before the one for root, so root has to be shown too. A root that is
// not among the view's ancestors gives false; a null root means the walk goes to the top of the
// tree.
bool isShown(const ui::View& view, const ui::View* root) {
  for (const ui::View* v = &view; v != nullptr; v = v->superview()) {
    if (!drawsItself(*v)) return false;
    if (v == root) return true;
  }
  return root == nullptr;
}

CurrentScreen CurrentScreen::of(const ui::Window& window) {
  CurrentScreen screen;
  ui::ViewController* content = window.rootViewController().get();
  if (content == nullptr) return screen;
  // Full-screen presentations replace what lies below them; an alert only
  // covers it.
  for (int depth = 0; depth < 16; ++depth) {
    // At most 16 presentations are followed, so a chain that led back to itself would still end.
    ui::ViewController* presented = firstPresented(*content);
    if (presented == nullptr) break;
    if (auto* alert = dynamic_cast<ui::AlertController*>(presented)) {
      screen.alert = alert;
      break;
    }
    content = presented;
  }
  // Only a fallback: an alert reached through the presentations wins over one found in the
  // window's layers.
  if (screen.alert == nullptr) screen.alert = alertInWindow(window);
  screen.navigation = findNavigation(*content);
  screen.top = screen.navigation != nullptr ? screen.navigation->topViewController() : content;
  if (screen.top == nullptr) return screen;

  std::shared_ptr<ui::View> root = screen.top->viewIfLoaded();
  // Without a loaded view the snapshot still has its top controller and alert, but no lists.
  if (!root) return screen;
  std::vector<ui::ScrollView*> lists;
  collectLists(*root, lists);
  ui::ScrollView* largest = nullptr;
  for (ui::ScrollView* list : lists) {
    // On a tie (nothing laid out yet) the later view, which lies on top, wins.
    if (largest == nullptr || area(*list) >= area(*largest)) largest = list;
  }
  if (largest != nullptr) {
    screen.table = dynamic_cast<ui::TableView*>(largest);
    screen.collection = dynamic_cast<ui::CollectionView*>(largest);
  }
  // The menu is the first other collection view in tree order, not the next largest; other tables
  // are passed over.
  for (ui::ScrollView* list : lists) {
    if (list == largest) continue;
    if (auto* menu = dynamic_cast<ui::CollectionView*>(list)) {
      screen.menu = menu;
      break;
    }
  }
  return screen;
}

ui::ScrollView* CurrentScreen::list() const {
  if (table != nullptr) return table;
  return collection;
}

std::optional<std::string> CurrentScreen::title() const {
  if (top == nullptr) return std::nullopt;
  if (top->navigationItem().title) return top->navigationItem().title;
  return top->title();
}

std::optional<std::string> CurrentScreen::backTitle() const {
  // KeyMap::goBack takes an empty answer as a sign not to pop, so these conditions also decide
  // whether the back keys work.
  if (navigation == nullptr || top == nullptr || top->navigationItem().hidesBackButton) {
    return std::nullopt;
  }
  const auto& stack = navigation->viewControllers();
  if (stack.size() < 2) return std::nullopt;
  // With three controllers on the stack this is index 1, the one just below the top.
  ui::NavigationItem& previous = stack[stack.size() - 2]->navigationItem();
  if (previous.backButtonTitle) return previous.backButtonTitle;
  if (previous.title && !previous.title->empty()) return previous.title;
  return std::string("Back");
}

// The paths come out in ascending order, section first. KeyMap finds its place among them by
// binary search, so that order has to stay.
std::vector<ui::IndexPath> selectableIndexPaths(const CurrentScreen& screen) {
  std::vector<ui::IndexPath> out;
  if (screen.table != nullptr) {
    for (std::size_t s = 0; s < screen.table->numberOfSections(); ++s) {
      for (std::size_t r = 0; r < screen.table->numberOfRowsInSection(s); ++r) {
        out.push_back(ui::IndexPath::forRow(r, s));
      }
    }
  } else if (screen.collection != nullptr) {
    const auto& layout = screen.collection->collectionViewLayout();
    for (std::size_t s = 0; s < screen.collection->numberOfSections(); ++s) {
      for (std::size_t i = 0; i < screen.collection->numberOfItemsInSection(s); ++i) {
        ui::IndexPath ip = ui::IndexPath::forItem(i, s);
        auto attributes = layout ? layout->layoutAttributesForItemAtIndexPath(ip) : nullptr;
        // An item for which the layout has no attributes is kept.
        if (attributes && (attributes->hidden || attributes->frame.isEmpty())) continue;
        out.push_back(ip);
      }
    }
  }
  return out;
}

std::optional<std::size_t> selectedMenuSegment(const ui::CollectionView& menu) {
  std::vector<ui::IndexPath> selected = menu.indexPathsForSelectedItems();
  if (selected.empty()) return std::nullopt;
  return selected.front().item();
}

}  // namespace qvs::terminal
