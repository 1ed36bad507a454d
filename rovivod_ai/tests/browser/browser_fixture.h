// A fake native side on a manual clock with a started runtime, for tabs, sessions, the driver and
// the tools: every page script answers `pageAnswer`.
#pragma once

#include "rovivod_ai/src/domain/browser/browser_session_manager.h"

#include "kiv_webview/src/cef_runtime_manager.h"
#include "kiv_webview/tests/fake_native.h"

#include "platform/json/json.h"

#include <gtest/gtest.h>

namespace tovik::rovivod_ai::test {

using namespace std::chrono_literals;
using kiv_webview::CefRuntimeManager;
using kiv_webview::test::FakeNative;
using tovik::test::runSync;
using tovik::test::settle;

class BrowserFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        auto starting = runtime->ensureInitialized();
        settle();
        fake.advance(400ms);
        ASSERT_TRUE(runSync(std::move(starting)));
        fake.answers["evaluateJavascript"] = [this](const QVariant& a) {
            scripts << a.toList().value(1).toString();
            return pageAnswer;
        };
        fake.calls.clear();
    }

    // Moves the clock in 50 ms steps until the task is done or `upTo` passed, then takes its value.
    template <typename T>
    T finish(QCoro::Task<T> task, std::chrono::milliseconds upTo = 60s) {
        for (auto t = 0ms; t < upTo; t += 50ms) {
            settle();
            if (task.isReady()) break;
            fake.clock->advance(50ms);
        }
        settle();
        return runSync(std::move(task), 2s);
    }
    void step(std::chrono::milliseconds by) {
        for (auto t = 0ms; t < by; t += 50ms) {
            fake.clock->advance(50ms);
            settle();
        }
    }
    // In 5 ms steps, for waits measured closer than `step` does.
    void stepFinely(std::chrono::milliseconds by) {
        for (auto t = 0ms; t < by; t += 5ms) {
            fake.clock->advance(5ms);
            settle();
        }
    }

    std::shared_ptr<BrowserAutomationSession> makeTab(const QString& url = "https://start.test/") {
        return std::make_shared<BrowserAutomationSession>("agent-1", 0, [this] { ++changes; }, runtime, "t0", url);
    }
    // A tab whose browser exists (page events of the creation already through).
    std::shared_ptr<BrowserAutomationSession> liveTab() {
        auto tab = makeTab();
        auto init = tab->ensureInitialized({}, std::nullopt);
        EXPECT_TRUE(finish(std::move(init)));
        fake.calls.clear();
        scripts.clear();
        return tab;
    }
    QString ev(const QString& method, QVariantMap args, const std::shared_ptr<BrowserAutomationSession>& tab) {
        args.insert("browserId", *tab->browserId());
        if (method.startsWith("onLoad") && !args.contains("urlId")) args.insert("urlId", "u");
        return fake.event(method, args);
    }
    // Load start, address, load end with `status`.
    void load(const std::shared_ptr<BrowserAutomationSession>& tab, const QString& url, int status) {
        ev("onLoadStart", {}, tab);
        ev("urlChanged", {{"url", url}}, tab);
        ev("onLoadEnd", {{"httpStatus", status}}, tab);
    }
    static QVariant page(const QString& url, const QString& title) {
        return QString::fromStdString(json::dump(Json{{"url", json::toStdString(url)}, {"title", json::toStdString(title)}}));
    }

    FakeNative fake;
    std::shared_ptr<CefRuntimeManager> runtime = std::make_shared<CefRuntimeManager>(fake.manager);
    QVariant pageAnswer = page("https://start.test/", "Start");
    QStringList scripts;
    int changes = 0;
};

}  // namespace tovik::rovivod_ai::test
