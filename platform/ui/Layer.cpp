/*
 * Keeps animations in the order they were added, each with an id, an optional key and, where it
 * ends by itself, a delayed call on the main run loop. That call reaches finish(), which reports
 * true to the removal observer. Replacing or removing an animation goes through removeWhere(),
 * which cancels the call and reports false.
 */
#include "platform/ui/Layer.h"

#include <algorithm>

namespace ui {

Layer::~Layer() {
  // The pending calls are dropped and the removal observers are not told.
  for (auto& e : entries_) e.end.cancel();
}

void Layer::addAnimation(const std::shared_ptr<const Animation>& animation,
                         std::optional<std::string> key) {
  addAnimation(animation, std::move(key), nullptr);
}

void Layer::addAnimation(const std::shared_ptr<const Animation>& animation,
                         std::optional<std::string> key, RemovalObserver onRemoved) {
  if (!animation) return;
  if (key) {
    const std::string& k = *key;
    // The old holder of the key goes first, and its observer hears false before the new entry is
    // stored.
    removeWhere([&](const Entry& e) { return e.key == k; });
  }
  Entry entry;
  entry.id = nextId_++;
  entry.key = std::move(key);
  entry.animation = animation->clone();
  entry.onRemoved = std::move(onRemoved);
  if (entry.animation->removedOnCompletion && !entry.animation->isEndless()) {
    std::weak_ptr<Layer> weak = weak_from_this();
    // The call carries the id, not the key, since the key may have passed to another animation by
    // then.
    std::uint64_t id = entry.id;
    entry.end = dispatch::RunLoop::main().after(
        dispatch::seconds(entry.animation->activeDuration()), [weak, id] {
          if (auto self = weak.lock()) self->finish(id);
        });
  }
  entries_.push_back(std::move(entry));
}

std::shared_ptr<const Animation> Layer::animationForKey(std::string_view key) const {
  for (const auto& e : entries_) {
    if (e.key && *e.key == key) return e.animation;
  }
  return nullptr;
}

std::vector<std::string> Layer::animationKeys() const {
  std::vector<std::string> keys;
  for (const auto& e : entries_) {
    if (e.key) keys.push_back(*e.key);
  }
  return keys;
}

std::vector<std::shared_ptr<const Animation>> Layer::animations() const {
  std::vector<std::shared_ptr<const Animation>> all;
  for (const auto& e : entries_) all.push_back(e.animation);
  return all;
}

void Layer::removeAnimationForKey(std::string_view key) {
  removeWhere([&](const Entry& e) { return e.key && *e.key == key; });
}

void Layer::removeAllAnimations() {
  removeWhere([](const Entry&) { return true; });
}

void Layer::finish(std::uint64_t id) {
  auto it =
      std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.id == id; });
  if (it == entries_.end()) return;
  // The observer is moved out and the entry erased before it runs, so it may itself add or remove
  // animations.
  RemovalObserver observer = std::move(it->onRemoved);
  entries_.erase(it);
  if (observer) observer(true);
}

void Layer::removeWhere(const std::function<bool(const Entry&)>& match) {
  std::vector<Entry> removed;
  for (auto it = entries_.begin(); it != entries_.end();) {
    if (match(*it)) {
      it->end.cancel();
      removed.push_back(std::move(*it));
      it = entries_.erase(it);
    } else {
      ++it;
    }
  }
  // Observers run only after the scan, as one that changed entries_ during it could invalidate the
  // iterator.
  for (auto& e : removed) {
    if (e.onRemoved) e.onRemoved(false);
  }
}

}  // namespace ui
