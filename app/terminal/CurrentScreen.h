#pragma once
// What the key window shows right now, found in its controller and view
// trees: the navigation stack's top controller, a presented alert, the list
// (table or collection view) of the screen and the menu bar beside it.
//
// The search knows only the toolkit's classes, so it follows the screens
// whatever they are: the list is the largest visible table or collection
// view in the top controller's view tree, and a second, smaller collection
// view there is the menu bar.

#include <optional>
#include <string>
#include <vector>

#include "platform/ui/AlertController.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/IndexPath.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableView.h"
#include "platform/ui/Window.h"

namespace qvs::terminal {

struct CurrentScreen {
  ui::NavigationController* navigation = nullptr;
  // The navigation stack's top controller, else the window's root (or what
  // a full-screen presentation shows).
  ui::ViewController* top = nullptr;
  // The topmost presented alert, which takes every key while it shows, also
  // when the controller that presented it has since left the screen.
  ui::AlertController* alert = nullptr;
  // The screen's list: exactly one of table and collection, or neither.
  ui::TableView* table = nullptr;
  ui::CollectionView* collection = nullptr;
  ui::CollectionView* menu = nullptr;

  static CurrentScreen of(const ui::Window& window);

  ui::ScrollView* list() const;
  // What the navigation bar shows: the top controller's title, and the
  // previous controller's back title when there is one to go back to.
  std::optional<std::string> title() const;
  std::optional<std::string> backTitle() const;
};

// Whether the view and everything above it up to `root` is shown.
bool isShown(const ui::View& view, const ui::View* root);

// The rows or items of the screen's list that can be picked, in order:
// every row of a table, every item of a collection view that its layout
// gives a size (a spacer item of no size is not picked).
std::vector<ui::IndexPath> selectableIndexPaths(const CurrentScreen& screen);

// The index of the menu bar's selected segment.
std::optional<std::size_t> selectedMenuSegment(const ui::CollectionView& menu);

}  // namespace qvs::terminal
