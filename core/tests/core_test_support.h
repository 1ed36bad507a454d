#pragma once

#include <gtest/gtest.h>
#include <QCoroTask>
#include <QTemporaryDir>

namespace tovik::core::testsupport {

// Runs a task to completion on the test's event loop.
template <typename T>
T run(QCoro::Task<T>&& task) {
    return QCoro::waitFor(std::move(task));
}
inline void run(QCoro::Task<void>&& task) {
    QCoro::waitFor(std::move(task));
}

}  // namespace tovik::core::testsupport
