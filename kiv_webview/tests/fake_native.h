// A native side for tests: answers the application's calls on "kiv_webview" from a table,
// records every call, and sends native events to the application.
#pragma once

#include "kiv_webview/src/webview_manager.h"

#include "platform/channels/in_process_messenger.h"
#include "testing/helpers/event_loop.h"

#include <QVariant>

#include <functional>
#include <map>
#include <memory>

namespace tovik::kiv_webview::test {

struct FakeNative {
    InProcessMessenger messenger;
    MethodChannel native{QString::fromLatin1(kChannelName), messenger.hostSide()};
    std::shared_ptr<ManualTimerSource> clock = std::make_shared<ManualTimerSource>();
    WebviewManager manager{MethodChannel(QString::fromLatin1(kChannelName), messenger.appSide()), clock};

    QList<MethodCall> calls;
    std::map<QString, std::function<QVariant(const QVariant&)>> answers;
    qint64 nextBrowser = 7;

    FakeNative() {
        answers[QStringLiteral("hasNativeKeySupport")] = [](const QVariant&) { return QVariant(false); };
        answers[QStringLiteral("create")] = [this](const QVariant&) {
            const qint64 id = nextBrowser++;
            return QVariant(QVariantList{id, id + 100});
        };
        native.setMethodCallHandler([this](MethodCall call) -> QCoro::Task<QVariant> {
            calls.append(call);
            if (auto it = answers.find(call.method); it != answers.end())
                co_return it->second(call.arguments);
            co_return QVariant();
        });
    }
    ~FakeNative() { native.setMethodCallHandler(nullptr); }

    // The names of the calls so far, in order, and then forgets them.
    QStringList takeMethods() {
        QStringList names;
        for (const auto& c : calls) names.append(c.method);
        calls.clear();
        return names;
    }
    QList<MethodCall> callsOf(const QString& method) const {
        QList<MethodCall> out;
        for (const auto& c : calls)
            if (c.method == method) out.append(c);
        return out;
    }

    // Advances the manual clock in steps so that coroutines resumed by one timer can arm the next.
    void advance(std::chrono::milliseconds by,
                 std::chrono::milliseconds step = std::chrono::milliseconds(50)) {
        for (auto done = std::chrono::milliseconds(0); done < by; done += step) {
            clock->advance(std::min(step, by - done));
            tovik::test::settle();
        }
    }

    void initialize() {
        auto task = manager.initialize();
        tovik::test::settle();
        advance(std::chrono::milliseconds(300));
        tovik::test::runSync(std::move(task));
        calls.clear();
    }

    // A native event; answers the handler's error text, or empty on success.
    QString event(const QString& method, const QVariantMap& args) {
        try {
            tovik::test::runSync(native.invokeMethod(method, args));
        } catch (const PlatformException& e) {
            return e.message.isEmpty() ? e.code : e.message;
        }
        return {};
    }

    std::shared_ptr<WebViewController> createdController(
        const QString& url = QStringLiteral("https://a.test/"),
        std::optional<InjectUserScripts> scripts = std::nullopt) {
        auto c = manager.createWebView(std::move(scripts));
        auto task = c->initialize(url, QString());
        tovik::test::settle();
        advance(std::chrono::milliseconds(50));
        tovik::test::runSync(std::move(task));
        calls.clear();
        return c;
    }
};

}  // namespace tovik::kiv_webview::test
