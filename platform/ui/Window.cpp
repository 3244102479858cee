/*
 * Keeps the list of windows and the key window, and fills each window with its root controller's
 * view. A window starts hidden and unlisted; makeKeyAndVisible lists it, shows it and installs the
 * root view, and from then on a new root controller is installed at once. The list holds weak
 * references and owns no window.
 */
#include "platform/ui/Window.h"

#include <algorithm>

namespace ui {

namespace {

struct Registry {
  std::vector<WeakRef<Window>> windows;
  WeakRef<Window> key;
};

// Never destroyed: windows owned by objects that outlive static destruction
// (the shared application) still unregister themselves at exit.
Registry& registry() {
  static auto* r = new Registry();
  return *r;
}

}  // namespace

Window::Window(Rect frame) : View(frame) {
  setAdditionalSafeAreaInsets(Screen::mainScreen().safeAreaInsets());
  setHidden(true);
}

Window::~Window() {
  auto& list = registry().windows;
  // Also sweeps out entries whose windows are already gone.
  list.erase(std::remove_if(list.begin(), list.end(),
                            [this](const auto& w) { return w.get() == nullptr || w.is(this); }),
             list.end());
}

void Window::setRootViewController(std::shared_ptr<ViewController> controller) {
  if (controller == root_) return;
  // The new root is in place before the old view leaves, so callbacks from the removal see it.
  std::shared_ptr<ViewController> old = std::move(root_);
  root_ = std::move(controller);
  if (old && old->isViewLoaded() && old->viewIfLoaded()->superview() == this) {
    old->viewIfLoaded()->removeFromSuperview();
  }
  if (visible_) installRootView();
}

void Window::installRootView() {
  if (!root_) return;
  const auto& v = root_->view();
  if (v->superview() == this) return;
  v->setFrame(bounds());
  // Index 0 puts the root view beneath presentation containers already in the window.
  insertSubviewAtIndex(v, 0);
}

void Window::makeKeyAndVisible() {
  auto& r = registry();
  if (std::none_of(r.windows.begin(), r.windows.end(),
                   [this](const auto& w) { return w.is(this); })) {
    r.windows.emplace_back(this);
  }
  r.key = this;
  visible_ = true;
  setHidden(false);
  installRootView();
}

bool Window::isKeyWindow() const {
  return registry().key.is(this);
}

Window* Window::keyWindow() {
  return registry().key.get();
}

std::vector<Window*> Window::windows() {
  std::vector<Window*> out;
  for (const auto& w : registry().windows) {
    if (Window* p = w.get()) out.push_back(p);
  }
  return out;
}

void Window::layoutSubviews() {
  // Presentation containers are resized here too, and pass the size on to their presented views.
  for (const auto& v : subviews()) v->setFrame(bounds());
}

}  // namespace ui
