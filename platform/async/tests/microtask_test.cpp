#include <gtest/gtest.h>

#include <thread>

#include "platform/async/microtask.h"

using namespace tovik;

// A stream closed by a destructor that runs after the thread's queue is gone (a static at exit, a
// thread-local made before the queue) still schedules its end: it must be dropped, not crash.
TEST(Microtask, ATaskScheduledAfterTheThreadsQueueIsGoneIsDropped) {
    struct LateScheduler {
        ~LateScheduler() { scheduleMicrotask([] {}); }
    };
    std::thread thread([] {
        thread_local LateScheduler late;  // made first, so destroyed after the queue
        (void)late;
        scheduleMicrotask([] {});
    });
    thread.join();
}
