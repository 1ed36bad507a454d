#pragma once

#include <memory>

namespace tovik {

// Lets work that outlives a call (a coroutine after its co_await, a queued lambda, a reply handler)
// ask whether the object that started it still exists, without holding that object alive:
//
//     class Page : public QWidget {
//         LifetimeGuard _lifetime;  // declared last: it ends first
//     };
//     const auto alive = _lifetime.token();
//     co_await reply;
//     if (!alive) co_return;  // the page went away meanwhile
//
// The guard ends when it is destroyed or end() is called; every token taken from it, before or
// after, reads as dead from then on. A token stays safe to read after the guard is gone. Guard and
// tokens belong to one thread.
class LifetimeGuard {
  public:
    class Token {
      public:
        // A token of no guard: never alive.
        Token() = default;
        // True while the guard it came from has not ended.
        bool alive() const { return !_flag.expired(); }
        // The same as alive().
        explicit operator bool() const { return alive(); }

      private:
        friend class LifetimeGuard;
        explicit Token(std::weak_ptr<const char> flag) : _flag(std::move(flag)) {}
        std::weak_ptr<const char> _flag;
    };

    LifetimeGuard() = default;
    // Copies and moves would let two owners share one lifetime; each object owns its own.
    LifetimeGuard(const LifetimeGuard&) = delete;
    LifetimeGuard& operator=(const LifetimeGuard&) = delete;

    // A token that reads alive until this guard ends.
    Token token() const { return Token(_flag); }
    // True until end() or destruction.
    bool alive() const { return _flag != nullptr; }
    // Ends the guard early (a closed state holder, a destructor body that still runs code): the
    // tokens read dead from now on, and so do later ones.
    void end() { _flag.reset(); }

  private:
    std::shared_ptr<const char> _flag = std::make_shared<const char>('\0');
};

}  // namespace tovik
