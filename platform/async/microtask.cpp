#include "platform/async/microtask.h"

#include <QDebug>
#include <QMetaObject>
#include <QObject>
#include <deque>
#include <memory>

#include "platform/async/error_text.h"

namespace tovik {
namespace {

// One queue per thread; it posts a single flush to the event loop however many tasks are waiting.
class MicrotaskQueue : public QObject {
  public:
    void schedule(std::function<void()> task) {
        _tasks.push_back(std::move(task));
        if (_flushPosted) return;
        _flushPosted = true;
        QMetaObject::invokeMethod(
            this, [this] { flush(); }, Qt::QueuedConnection);
    }

  private:
    void flush() {
        // Cleared first: a task that spins a nested event loop lets a new flush take over the rest of
        // the queue there, in the same order.
        _flushPosted = false;
        while (!_tasks.empty()) {
            auto task = std::move(_tasks.front());
            _tasks.pop_front();
            try {
                task();
            } catch (...) {
                qWarning().noquote() << "Unhandled error in a microtask:"
                                     << describeError(std::current_exception());
            }
        }
    }

    std::deque<std::function<void()>> _tasks;
    bool _flushPosted = false;
};

// Set once this thread's queue is destroyed. A stream closed by a destructor that runs later (a
// static one at exit, or a thread-local made before the queue) still schedules its end; no event
// loop will run it any more, so it is dropped instead of reaching the freed queue.
thread_local bool queueGone = false;

struct QueueSlot {
    std::unique_ptr<MicrotaskQueue> queue = std::make_unique<MicrotaskQueue>();
    ~QueueSlot() { queueGone = true; }
};

MicrotaskQueue* queueOfThisThread() {
    if (queueGone) return nullptr;
    thread_local QueueSlot slot;
    return slot.queue.get();
}

}  // namespace

void scheduleMicrotask(std::function<void()> task) {
    if (MicrotaskQueue* queue = queueOfThisThread()) queue->schedule(std::move(task));
}

}  // namespace tovik
