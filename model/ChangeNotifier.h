#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "model/DocumentChange.h"

namespace zel {

// Hands each change of the document to everyone who subscribed, in the order they
// subscribed. A subscription is an object: it ends when it is destroyed, whichever of it and
// the notifier goes first, and a listener may end its own or another's subscription, or
// subscribe, while it is being told.
class ChangeNotifier {
 public:
  using Listener = std::function<void(const DocumentChange&)>;

  class Subscription {
   public:
    Subscription() = default;
    Subscription(Subscription&& other) noexcept = default;
    Subscription& operator=(Subscription&& other) noexcept;
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;
    ~Subscription() { End(); }

    void End();
    bool Active() const;

   private:
    friend class ChangeNotifier;
    struct Entry;
    Subscription(std::weak_ptr<std::vector<std::shared_ptr<Entry>>> list,
                 std::shared_ptr<Entry> entry);
    std::weak_ptr<std::vector<std::shared_ptr<Entry>>> list_;
    std::weak_ptr<Entry> entry_;
  };

  ChangeNotifier();
  ChangeNotifier(const ChangeNotifier&) = delete;
  ChangeNotifier& operator=(const ChangeNotifier&) = delete;

  [[nodiscard]] Subscription Subscribe(Listener listener);
  void Announce(const DocumentChange& change) const;

 private:
  std::shared_ptr<std::vector<std::shared_ptr<Subscription::Entry>>> list_;
};

}  // namespace zel
