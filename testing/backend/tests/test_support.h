#pragma once
// Helpers for driving the stand-in from tests: run a coroutine to its end under a deadline, wait
// for a condition while the event loop runs, and fetch a URL with QNetworkAccessManager.
#include "testing/backend/backend.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTimer>

#include <QCoroNetworkReply>
#include <QCoroTask>

#include <gtest/gtest.h>

namespace tovik::backend::test {

constexpr int kDeadlineMs = 30000;

// Runs `task` on a nested event loop; a task that is still running at the deadline ends the test
// process loudly rather than leaving a coroutine that points into a finished test.
template <typename T>
T runTask(QCoro::Task<T>&& task, int deadlineMs = kDeadlineMs) {
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, [] { qFatal("task did not finish before its deadline"); });
    deadline.start(deadlineMs);
    if constexpr (std::is_void_v<T>) {
        QCoro::waitFor(std::move(task));
        deadline.stop();
    } else {
        T result = QCoro::waitFor(std::move(task));
        deadline.stop();
        return result;
    }
}

// Lets the event loop run until `done()` holds; false when the deadline passed first.
template <typename Pred>
bool waitUntil(Pred done, int deadlineMs = kDeadlineMs) {
    QDeadlineTimer deadline(deadlineMs);
    while (!done()) {
        if (deadline.hasExpired()) return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    }
    return true;
}

struct Fetched {
    int status = 0;
    QNetworkReply::NetworkError error = QNetworkReply::NoError;
    QByteArray body;
    QByteArray contentType;
    QByteArray contentRange;
    int readyReads = 0;
};

inline QCoro::Task<Fetched> fetch(QNetworkAccessManager& nam, QNetworkRequest request,
                                  QByteArray verb = "GET", QByteArray body = {}) {
    QNetworkReply* reply = verb == "GET" ? nam.get(request) : nam.sendCustomRequest(request, verb, body);
    Fetched out;
    QObject::connect(reply, &QNetworkReply::readyRead, reply, [&out, reply] {
        ++out.readyReads;
        out.body += reply->readAll();
    });
    co_await reply;
    out.body += reply->readAll();
    out.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    out.error = reply->error();
    out.contentType = reply->header(QNetworkRequest::ContentTypeHeader).toByteArray();
    out.contentRange = reply->rawHeader("Content-Range");
    reply->deleteLater();
    co_return out;
}

inline QNetworkRequest requestFor(const QUrl& url) {
    QNetworkRequest r(url);
    // Tests check the wire as our client would use it: HTTP/1.1, no automatic redirects.
    r.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    r.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    return r;
}

inline nlohmann::ordered_json parseJson(const QByteArray& body) {
    return nlohmann::ordered_json::parse(body.constBegin(), body.constEnd(), nullptr, false);
}

}  // namespace tovik::backend::test
