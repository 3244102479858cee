#pragma once
// Turns keys into the touches a user gives the screens.
//
//   up / down, page up / page down, home / end   pick a row or card (a page:
//                                                the rows the list shows)
//   enter                                        tap the picked row or card
//   d, delete                                    swipe the picked row and tap
//                                                its delete action
//   r                                            pull to refresh ("refreshed"
//                                                on the key line until the
//                                                next key)
//   1 .. 9                                       tap that menu bar segment
//   left / right                                 tap the segment beside the
//                                                selected one
//   b, backspace, escape                         back (pop the top screen)
//   q                                            quit (Application::terminate)
// While an alert shows, it takes the keys:
//   left / right, tab                            move the focus between buttons
//   enter                                        press the focused button
//   1 .. 9                                       press that button
//   escape                                       press the cancel button (the
//                                                only one, if there is one)
//   q                                            quit
//
// The picked row is remembered per list, so going back finds the card that
// was opened still picked; a list whose rows went away (a deletion) keeps
// the nearest one. Before a tap or swipe the list is scrolled so that the
// row is shown, as a finger can only touch what is on the screen. What the
// list shows is what the last frame had lines for (ListFitter), so a
// page is what shows and a row counts as shown when the frame shows it.

#include <vector>

#include "app/terminal/CurrentScreen.h"
#include "app/terminal/ScreenRenderer.h"
#include "platform/ui/Referenceable.h"
#include "platform/ui/Terminal.h"

namespace qvs::terminal {

class KeyMap {
 public:
  // Handles one key for what the window shows; answers whether the key
  // meant something there.
  bool handle(const ui::terminal::Key& key, ui::Window& window);
  // The state that the renderer draws along with the window.
  ViewState viewState(const ui::Window& window);
  // Before each frame: makes the screen's list show what a frame of
  // `lines` lines has room for, and keeps to it when the keys scroll.
  void fitToFrame(ui::Window& window, std::size_t lines);

 private:
  struct Remembered {
    ui::WeakRef<ui::ScrollView> list;
    ui::IndexPath selected;
  };

  bool handleAlert(const ui::terminal::Key& key, ui::AlertController& alert);
  bool moveSelection(const CurrentScreen& screen, long delta, bool toEnd);
  bool tapSelected(const CurrentScreen& screen);
  bool deleteSelected(const CurrentScreen& screen);
  bool tapMenu(const CurrentScreen& screen, long index);
  bool stepMenu(const CurrentScreen& screen, long delta);
  bool goBack(const CurrentScreen& screen);
  bool refresh(const CurrentScreen& screen);

  // The picked row of the screen's list (the first one at first), or
  // nothing for a list without rows.
  std::optional<ui::IndexPath> selection(const CurrentScreen& screen);
  void remember(const CurrentScreen& screen, ui::IndexPath selected);
  // Scrolls the list so that the row is shown, and lays it out.
  void reveal(const CurrentScreen& screen, const ui::IndexPath& indexPath);
  // Whether the row shows whole in what the list shows.
  bool showsWhole(const CurrentScreen& screen, const ui::IndexPath& indexPath) const;
  // Scrolls the row into the middle of what the list shows (or to its
  // top) and fits the list to the last frame's lines there.
  void scrollTo(const CurrentScreen& screen, const ui::IndexPath& indexPath, bool toTop);

  ListFitter fitter_;
  std::size_t frameLines_ = 0;
  std::vector<Remembered> remembered_;
  ui::WeakRef<ui::AlertController> focusedAlert_;
  std::size_t alertFocus_ = 0;
  std::string status_;
};

}  // namespace qvs::terminal
