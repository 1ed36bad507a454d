#include "platform/async/pool_task.h"

#include "testing/helpers/event_loop.h"

#include <QThread>

#include <stdexcept>
#include <vector>

#include <gtest/gtest.h>

namespace tovik {
namespace {

// The work runs on a pool thread; what it returns or throws, and what it wrote, reach the caller.
TEST(OnPool, HandsBackTheValueTheErrorAndWhatTheWorkWrote) {
    QThreadPool pool;
    QThread* ranOn = nullptr;
    auto value = onPool(pool, [&ranOn] {
        ranOn = QThread::currentThread();
        return std::vector<int>(1000, 7);
    });
    EXPECT_EQ(test::runSync(std::move(value)), std::vector<int>(1000, 7));
    EXPECT_NE(ranOn, QThread::currentThread());

    auto failing = onPool(pool, []() -> int { throw std::runtime_error("disk gone"); });
    try {
        test::runSync(std::move(failing));
        ADD_FAILURE() << "the work's error was lost";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "disk gone");
    }

    bool ran = false;
    auto nothing = onPool(pool, [&ran] { ran = true; });
    test::runSync(std::move(nothing));
    EXPECT_TRUE(ran);
}

// Tasks queued at once on one thread, which takes each from the queue without waiting: the order
// of each result after its work holds all the same.
TEST(OnPool, QueuedTasksOnOneThreadEachHandBackTheirOwn) {
    QThreadPool pool;
    pool.setMaxThreadCount(1);
    std::vector<int> written(64, 0);
    std::vector<QCoro::Task<int>> tasks;
    for (int i = 0; i < 64; ++i)
        tasks.push_back(onPool(pool, [&written, i] {
            written[size_t(i)] = i * i;
            return i;
        }));
    for (int i = 0; i < 64; ++i) {
        EXPECT_EQ(test::runSync(std::move(tasks[size_t(i)])), i);
        EXPECT_EQ(written[size_t(i)], i * i);
    }
}

}  // namespace
}  // namespace tovik
