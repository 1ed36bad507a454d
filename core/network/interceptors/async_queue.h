#pragma once

#include <QCoreApplication>
#include <QMetaObject>

#include <coroutine>
#include <deque>

namespace tovik::core {

// Lets one coroutine at a time through a step, in arrival order: `co_await queue.enter()`,
// then `queue.leave()` when the item has been passed on. Single-threaded (the UI loop).
class AsyncQueue {
  public:
    struct Enter {
        AsyncQueue* q;
        bool await_ready() const noexcept {
            if (q->_busy) return false;
            q->_busy = true;
            return true;
        }
        void await_suspend(std::coroutine_handle<> h) { q->_waiting.push_back(h); }
        void await_resume() const noexcept {}
    };
    Enter enter() { return Enter{this}; }

    void leave() {
        if (_waiting.empty()) {
            _busy = false;
            return;
        }
        auto next = _waiting.front();
        _waiting.pop_front();
        // Stays busy: the next waiter owns the step. It resumes from the event loop, not from
        // inside the step that is just ending.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [next] { next.resume(); }, Qt::QueuedConnection);
    }

    // Leaves on scope exit, also when the step throws.
    struct Held {
        AsyncQueue* q;
        ~Held() { q->leave(); }
    };

  private:
    bool _busy = false;
    std::deque<std::coroutine_handle<>> _waiting;
};

}  // namespace tovik::core
