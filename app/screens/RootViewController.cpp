/*
 * Lets the platform's own load step run first, then paints the view, so a subclass that calls this
 * first can still repaint it.
 */
#include "app/screens/RootViewController.h"

#include "platform/ui/Color.h"

namespace qvs {

void RootViewController::viewDidLoad() {
  ui::ViewController::viewDidLoad();
  view()->setBackgroundColor(ui::Color::named("Background"));
}

}  // namespace qvs
