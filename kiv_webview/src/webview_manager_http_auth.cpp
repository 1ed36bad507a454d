// The sign-in queue of WebviewManager: challenges of all browsers wait here, one card shows at a
// time, every challenge is answered exactly once.
#include "kiv_webview/src/webview_manager.h"

#include "kiv_webview/src/async_wait.h"
#include "kiv_webview/src/limits.h"

#include <QDebug>

#include <algorithm>

namespace tovik::kiv_webview {

// The challenge on screen has already left the deque, so both counts add it by hand. With a card
// up for browser 7 and one challenge each queued for 7 and 8, a new one for 7 sees total 3 and
// same 2. Both must be strictly below their limits, so admitting one more can reach a limit but
// not pass it.
bool WebviewManager::admitHttpAuth(const HttpAuthRequest& request) const {
    int total = int(_httpAuthQueue.size()) + (_activeHttpAuth ? 1 : 0);
    int same = int(std::count_if(_httpAuthQueue.begin(), _httpAuthQueue.end(),
                                 [&](const HttpAuthRequest& r) { return r.browserId == request.browserId; }));
    if (_activeHttpAuth && _activeHttpAuth->browserId == request.browserId) ++same;
    return total < limits::kAuthPendingTotal && same < limits::kAuthPendingPerBrowser;
}

void WebviewManager::handleHttpAuth(const QVariantMap& args) {
    const auto request = HttpAuthRequest::fromMap(args);
    if (!request) return;
    // Each unanswered challenge holds the native side's request open; a flood is refused at once.
    if (!admitHttpAuth(*request)) {
        runDetached(refuseHttpAuth(request->challengeId), "httpAuthResponse");
        return;
    }
    // Runs before the pump starts, because the pump can get as far as the presenter within the
    // call below. Each beginHttpAuth is matched by an endHttpAuth in finishHttpAuth or
    // dismissForNavigation; a challenge refused above never begins.
    if (auto c = controllerFor(request->browserId)) c->beginHttpAuth(*request);
    _httpAuthQueue.push_back(*request);
    runDetached(pumpHttpAuthQueue(), "sign-in prompt");
}

QCoro::Task<void> WebviewManager::pumpHttpAuthQueue() {
    // One pump runs at a time. A second call returns here, and its challenge is picked up by the
    // running loop, which looks at the queue again after each prompt.
    if (_httpAuthPumping) co_return;
    _httpAuthPumping = true;
    const auto alive = _lifetime.token();
    std::exception_ptr error;
    try {
        while (!_httpAuthQueue.empty()) {
            // Copied because pop_front destroys the element. It is popped before the prompt, which
            // makes it _activeHttpAuth at once, so a navigation finds it either in the queue or as
            // the active challenge.
            const HttpAuthRequest next = _httpAuthQueue.front();
            _httpAuthQueue.pop_front();
            co_await promptHttpAuth(next);
            // The manager may have been destroyed during the wait. The token is a local, so it can
            // be tested without touching a member.
            if (!alive) co_return;
        }
    } catch (...) {
        error = std::current_exception();
    }
    if (!alive) co_return;
    _httpAuthPumping = false;
    if (error) {
        // One failed prompt must not strand the challenges behind it, so a new pump takes over
        // before the error is passed on. The flag has to be cleared first, or that pump would
        // return immediately.
        if (!_httpAuthQueue.empty()) runDetached(pumpHttpAuthQueue(), "sign-in prompt");
        std::rethrow_exception(error);
    }
}

QCoro::Task<void> WebviewManager::replyHttpAuth(qint64 challengeId, bool accepted, QString username,
                                                QString password) {
    try {
        // The arguments go as a positional list, so their order is part of the protocol: id,
        // verdict, name, password.
        const QVariantList callArgs{QVariant::fromValue(challengeId), accepted, username, password};
        co_await _channel.invokeMethod(QStringLiteral("httpAuthResponse"), callArgs);
    } catch (...) {
        // The challenge counts as answered either way.
    }
}

QCoro::Task<void> WebviewManager::refuseHttpAuth(qint64 challengeId) {
    const QString none;
    co_await replyHttpAuth(challengeId, false, none, none);
}

// Polls until the controller of the browser has a presenter. An empty result means that there is
// nobody to ask: the challenge was dismissed, the browser is gone, the time ran out or the manager
// was destroyed.
QCoro::Task<HttpAuthPresenter> WebviewManager::waitForHttpAuthPresenter(HttpAuthRequest request) {
    const auto alive = _lifetime.token();
    // Shared with the timer callback, so the flag stays valid even if the callback outlives this
    // coroutine.
    auto expired = std::make_shared<bool>(false);
    auto deadline = _timers->singleShot(limits::kAuthPresenterWait, [expired] { *expired = true; });
    for (;;) {
        // Only looks at the mark; promptHttpAuth removes it.
        if (_dismissedChallenges.contains(request.challengeId)) co_return HttpAuthPresenter{};
        auto c = controllerFor(request.browserId);
        if (!c) co_return HttpAuthPresenter{};
        // A copy: QCoro moves from whatever co_return names, the controller keeps its presenter.
        if (c->httpAuthPresenter) co_return HttpAuthPresenter(c->httpAuthPresenter);
        // Tested after the presenter, so one that was set during the last sleep is still used.
        if (*expired) co_return HttpAuthPresenter{};
        co_await sleepFor(_timers, limits::kAuthPresenterPoll);
        if (!alive) co_return HttpAuthPresenter{};
    }
}

// Takes one challenge from prompt to answer. Each round ends in a reply, a refusal, or a restart
// when the view went away under the card.
QCoro::Task<void> WebviewManager::promptHttpAuth(HttpAuthRequest request) {
    _activeHttpAuth = request;
    const auto alive = _lifetime.token();
    std::exception_ptr error;
    try {
        for (;;) {
            // Also reached after a restart, so a dismissal that arrived while the lost card was up
            // refuses the challenge instead of showing it again.
            bool refuse = _dismissedChallenges.remove(request.challengeId);
            if (!refuse) {
                auto presenter = co_await waitForHttpAuthPresenter(request);
                if (!alive) co_return;
                auto controller = controllerFor(request.browserId);
                // The removal stands first in the condition so that short-circuiting cannot skip
                // it and leave the mark behind. The controller is looked up anew because the
                // browser may have closed during the wait.
                refuse = _dismissedChallenges.remove(request.challengeId) || !presenter || !controller;
                if (!refuse) {
                    std::optional<HttpAuthCredentials> result;
                    bool detached = false;
                    try {
                        result = co_await presenter(request);
                    } catch (const HttpAuthViewDetached&) {
                        // No answer has been sent yet, so the loop starts over and waits for a new
                        // presenter with a fresh deadline.
                        detached = true;
                    } catch (...) {
                        qDebug().noquote() << QStringLiteral("HTTP auth dialog failed: ") +
                                                  describeError(std::current_exception());
                    }
                    if (!alive) co_return;
                    if (detached) continue;
                    // An empty result, from the presenter or from a failure logged above, becomes
                    // a refusal with null name and password.
                    const bool accepted = result.has_value();
                    // Named locals: temporaries inside a co_await expression are destroyed twice by g++ 12.
                    QString username, password;
                    if (accepted) {
                        username = result->username;
                        password = result->password;
                    }
                    co_await replyHttpAuth(request.challengeId, accepted, username, password);
                    if (!alive) co_return;
                    if (auto c = controllerFor(request.browserId)) c->setHttpAuthCredentialsSent(accepted);
                    break;
                }
            }
            co_await refuseHttpAuth(request.challengeId);
            if (!alive) co_return;
            if (auto c = controllerFor(request.browserId)) c->setHttpAuthCredentialsSent(false);
            break;
        }
    } catch (...) {
        error = std::current_exception();
    }
    if (!alive) co_return;
    // Reached after an error too, so that a navigation waiting for this challenge is released.
    finishHttpAuth(request);
    if (error) std::rethrow_exception(error);
}

void WebviewManager::finishHttpAuth(const HttpAuthRequest& request) {
    if (_activeHttpAuth && _activeHttpAuth->challengeId == request.challengeId) _activeHttpAuth.reset();
    if (auto c = controllerFor(request.browserId)) c->endHttpAuth();
    if (auto it = _httpAuthWaiters.find(request.challengeId); it != _httpAuthWaiters.end()) {
        // Taken out of the map before completion, so code resumed by complete() finds no finished
        // entry.
        auto waiter = it->second;
        _httpAuthWaiters.erase(it);
        waiter->complete(Nothing{});
    }
}

QCoro::Task<void> WebviewManager::dismissHttpAuthForNavigation(qint64 browserId, QString url) {
    auto mine = std::make_shared<Completer<Nothing>>();
    // Calls form a chain: with A, B and C made in turn, B waits for A and C for B. Nothing
    // suspends between reading the tail and replacing it, so two calls cannot share a predecessor.
    auto previous = _navigationDismissChain;
    _navigationDismissChain = mine;
    if (previous) {
        try {
            co_await previous->future();
        } catch (...) {
        }
    }
    std::exception_ptr error;
    try {
        co_await dismissForNavigation(browserId, url);
    } catch (...) {
        error = std::current_exception();
    }
    if (error) {
        // The completer must finish on failure as well, or every later navigation would wait
        // forever. The next in line ignores the error; only this caller sees it.
        mine->completeError(error);
        std::rethrow_exception(error);
    }
    mine->complete(Nothing{});
}

QCoro::Task<void> WebviewManager::dismissForNavigation(qint64 browserId, QString url) {
    const auto alive = _lifetime.token();
    QList<HttpAuthRequest> removed;
    // All matches leave the queue before the first suspension, so the pump cannot prompt for them
    // and no iterator is held across a wait. From 7, 8, 7, a navigation of browser 7 that
    // supersedes both leaves just 8.
    for (auto it = _httpAuthQueue.begin(); it != _httpAuthQueue.end();) {
        if (it->browserId == browserId && it->isSupersededBy(url)) {
            removed.append(*it);
            it = _httpAuthQueue.erase(it);
        } else {
            ++it;
        }
    }
    for (const auto& r : removed) {
        co_await refuseHttpAuth(r.challengeId);
        if (!alive) co_return;
        if (auto c = controllerFor(r.browserId)) {
            c->setHttpAuthCredentialsSent(false);
            // These challenges never reach finishHttpAuth, so their beginHttpAuth is balanced
            // here.
            c->endHttpAuth();
        }
    }
    auto controller = controllerFor(browserId);
    if (_activeHttpAuth && _activeHttpAuth->browserId == browserId && _activeHttpAuth->isSupersededBy(url)) {
        const qint64 id = _activeHttpAuth->challengeId;
        auto waiter = std::make_shared<Completer<Nothing>>();
        // Registered before the dismisser runs, since closing the card may finish the prompt at
        // once and finishHttpAuth would then find no waiter to complete.
        _httpAuthWaiters[id] = waiter;
        const bool closedCard =
            controller && controller->httpAuthDismisser && controller->httpAuthDismisser(url);
        // No card was closed, for instance because the prompt is still polling for a presenter.
        // The mark makes it refuse at its next check.
        if (!closedCard) _dismissedChallenges.insert(id);
        co_await waiter->future();
    } else if (controller && controller->httpAuthDismisser) {
        controller->httpAuthDismisser(url);
    }
}

}  // namespace tovik::kiv_webview
