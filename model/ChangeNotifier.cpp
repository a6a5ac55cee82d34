/*
 * Keeps subscribers as shared entries in a vector the notifier owns, while each Subscription holds
 * only weak pointers to that vector and to its own entry, so whichever of the two is destroyed
 * first, the other finds it gone through lock(). Announce walks a copy of the vector, and each
 * entry's active flag stops an ended entry that is still in that copy from being called.
 */
#include "model/ChangeNotifier.h"

#include <algorithm>

namespace zel {

struct ChangeNotifier::Subscription::Entry {
  Listener listener;
  bool active = true;
};

ChangeNotifier::Subscription::Subscription(std::weak_ptr<std::vector<std::shared_ptr<Entry>>> list,
                                           std::shared_ptr<Entry> entry)
    : list_(std::move(list)), entry_(entry) {}

// Ends the subscription held so far first; otherwise its entry would stay in the notifier's list
// with no handle left to remove it.
ChangeNotifier::Subscription& ChangeNotifier::Subscription::operator=(
    Subscription&& other) noexcept {
  if (this != &other) {
    End();
    list_ = std::move(other.list_);
    entry_ = std::move(other.entry_);
  }
  return *this;
}

void ChangeNotifier::Subscription::End() {
  const std::shared_ptr<Entry> entry = entry_.lock();
  if (entry) {
    // An announcement under way holds the entry: it must not call it again.
    entry->active = false;
    if (const auto list = list_.lock()) std::erase(*list, entry);
  }
  // Clearing both pointers makes a second End, such as the destructor's after an explicit End, do
  // nothing.
  list_.reset();
  entry_.reset();
}

bool ChangeNotifier::Subscription::Active() const {
  const std::shared_ptr<Entry> entry = entry_.lock();
  return entry && entry->active;
}

ChangeNotifier::ChangeNotifier()
    : list_(std::make_shared<std::vector<std::shared_ptr<Subscription::Entry>>>()) {}

ChangeNotifier::Subscription ChangeNotifier::Subscribe(Listener listener) {
  auto entry = std::make_shared<Subscription::Entry>();
  entry->listener = std::move(listener);
  list_->push_back(entry);
  // Ignoring the returned value ends the subscription at once, because its destructor calls End.
  return Subscription(list_, entry);
}

void ChangeNotifier::Announce(const DocumentChange& change) const {
  // Those who subscribe while being told hear from the next change on.
  const std::vector<std::shared_ptr<Subscription::Entry>> told = *list_;
  for (const auto& entry : told)
    if (entry->active) entry->listener(change);
}

}  // namespace zel
