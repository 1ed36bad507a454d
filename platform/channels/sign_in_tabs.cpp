/*
 * Keeps a process-wide table of open sign-in tabs and asks them to close by their match text. A
 * mutex guards the table, so lookups may come from another thread, while the callbacks are queued
 * to the main thread and run there without the lock.
 */
#include "platform/channels/sign_in_tabs.h"

#include <QCoreApplication>
#include <QMetaObject>

#include <vector>

namespace tovik {

SignInTabs& SignInTabs::instance() {
    static SignInTabs tabs;
    return tabs;
}

int SignInTabs::add(QString match, std::function<void()> finish) {
    const std::lock_guard lock(_mutex);
    // Ids only rise, so an old id never removes a newer tab; several tabs may share one match.
    const int id = _next++;
    _tabs.emplace(id, Entry{std::move(match), std::move(finish)});
    return id;
}

void SignInTabs::remove(int id) {
    const std::lock_guard lock(_mutex);
    _tabs.erase(id);
}

bool SignInTabs::contains(const QString& match) const {
    const std::lock_guard lock(_mutex);
    for (const auto& [id, entry] : _tabs)
        if (entry.match == match) return true;
    return false;
}

bool SignInTabs::finish(const QString& match) {
    std::vector<int> ids;
    {
        const std::lock_guard lock(_mutex);
        for (const auto& [id, entry] : _tabs)
            if (entry.match == match) ids.push_back(id);
    }
    if (ids.empty()) return false;
    // Looked up again on the main thread: a sign-in that ended meanwhile has removed its tab.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [this, ids] {
            for (int id : ids) {
                std::function<void()> finish;
                {
                    // The callback is copied under the lock and called after it, so it may itself
                    // call remove() without deadlocking.
                    const std::lock_guard lock(_mutex);
                    if (auto it = _tabs.find(id); it != _tabs.end()) finish = it->second.finish;
                }
                if (finish) finish();
            }
        },
        Qt::QueuedConnection);
    // True means queued, not yet run.
    return true;
}

}  // namespace tovik
