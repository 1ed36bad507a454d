// Drives 20,000 session changes of one agent's browser through the session manager and the browser
// panel's state holder into the pane shown offscreen: bursts of page titles and addresses, loading
// flips and the agent's overlay texts, over three tabs of a fake native side on a manual clock. It
// reports the time per update in the first and the last tenth of the run; anything the pane keeps
// per change (widgets, connections, tooltips, history) shows as a slower last tenth. The peer in
// the same run is the same change path with no pane listening, which shows what the pane adds.
#include "bench/common/sample_figures.h"
#include "rovivod_ai/src/presentation/cubit/browser_panel_cubit.h"
#include "rovivod_ai/src/widgets/browser/agent_web_browser_panel.h"
#include "rovivod_ai/src/widgets/browser/browser_viewport.h"

#include "core/theme/app_themes.h"
#include "core/theme/theme_scope.h"
#include "kiv_webview/src/cef_runtime_manager.h"
#include "kiv_webview/tests/fake_native.h"
#include "platform/json/json.h"
#include "ui_kit/src/theme/app_theme.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPainter>

#include <cstdio>
#include <vector>

using namespace tovik;
using namespace tovik::rovivod_ai;
using namespace tovik::rovivod_ai::browser_pane;
using namespace std::chrono_literals;

namespace {

constexpr int kChanges = 20000;
const QString kAgent = QStringLiteral("ann");

// Stands in for the native view: a plain painted widget.
class StandInView : public QWidget {
  public:
    using QWidget::QWidget;

  protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), QColor(0xFF336699)); }
};

struct Result {
    double totalMs = 0;
    double firstTenthUs = 0;  // per update
    double lastTenthUs = 0;
    int renders = 0;
};

class Run {
  public:
    explicit Run(bool withPane) : _withPane(withPane) {
        auto starting = _runtime->ensureInitialized();
        test::settle();
        _fake.advance(400ms);
        test::runSync(std::move(starting));
        _fake.answers["evaluateJavascript"] = [](const QVariant&) {
            return QVariant(QStringLiteral(R"({"url":"https://shop.test/","title":"Shop"})"));
        };
        _cubit->selectAgent(kAgent);
        if (_withPane) {
            BrowserPaneEnvironment env;
            env.sessions = _sessions;
            env.makeWebView = [](std::shared_ptr<kiv_webview::WebViewController>, QWidget* parent) -> QWidget* {
                return new StandInView(parent);
            };
            env.recordSurfaceMetrics = [](QSizeF, double) {};
            auto* theme = new ui::AppTheme();
            _window = std::make_unique<core::ThemeScope>(core::AppThemes::lightTheme(), theme);
            _pane = new AgentWebBrowserPanel(_cubit, env, [] {}, BrowserPaneInputs{.referenceWidth = 1400}, theme);
            theme->setChild(_pane);
            _window->resize(700, 800);
            _window->show();
        }
        _tabs.push_back(finish(_sessions->openBrowserPanelForAgent(kAgent, QStringLiteral("https://shop.test/"))));
        _tabs.push_back(finish(_sessions->createTab(kAgent, QStringLiteral("https://shop.test/cart"))));
        _tabs.push_back(finish(_sessions->createTab(kAgent, QStringLiteral("https://shop.test/help"))));
        _sub = _cubit->stream().listen([this](const BrowserPanelState&) { ++_states; });
        test::settle();
    }
    ~Run() {
        _sub.cancel();
        _window.reset();
        finish(_cubit->close());
        _sessions->dispose();
        test::settle();
    }

    Result churn() {
        std::vector<double> perUpdate;  // nanoseconds
        perUpdate.reserve(kChanges);
        QElapsedTimer total;
        total.start();
        const int rendersBefore = renders();
        for (int i = 0; i < kChanges; ++i) {
            QElapsedTimer one;
            one.start();
            change(i);
            // The tab's change report is coalesced over 48 ms of the manual clock.
            _fake.clock->advance(50ms);
            test::settle();
            perUpdate.push_back(double(one.nsecsElapsed()));
        }
        Result r;
        r.totalMs = double(total.nsecsElapsed()) / 1e6;
        r.firstTenthUs = tovik::bench::tenthMean(perUpdate, false) / 1000.0;
        r.lastTenthUs = tovik::bench::tenthMean(perUpdate, true) / 1000.0;
        r.renders = renders() - rendersBefore;
        return r;
    }

  private:
    // Bursts of eight titles and addresses on the active tab, a loading flip, an overlay text, and
    // now and then another active tab.
    void change(int i) {
        const auto& tab = _tabs[std::size_t(_active)];
        const QVariant id = *tab->browserId();
        switch (i % 20) {
            case 0: event("onLoadStart", {{"browserId", id}, {"urlId", "u"}}); break;
            case 9: event("onLoadEnd", {{"browserId", id}, {"urlId", "u"}, {"httpStatus", 200}}); break;
            case 10:
                _sessions->setAgentActionOverlay(kAgent, QStringLiteral("Clicking \"Add to cart\" (%1)").arg(i),
                                                 std::nullopt);
                break;
            case 15: _sessions->setAgentActionOverlay(kAgent, std::nullopt, std::nullopt); break;
            case 19:
                _active = (_active + 1) % int(_tabs.size());
                finish(_sessions->switchTab(kAgent, _active));
                break;
            default:
                if (i % 2)
                    event("titleChanged", {{"browserId", id}, {"title", QStringLiteral("Teapot %1 - Shop").arg(i)}});
                else
                    event("urlChanged",
                          {{"browserId", id}, {"url", QStringLiteral("https://shop.test/item/%1?ref=%2").arg(i % 500).arg(i)}});
        }
    }
    void event(const char* method, QVariantMap args) {
        const QString error = _fake.event(QString::fromLatin1(method), args);
        if (!error.isEmpty()) std::fprintf(stderr, "%s: %s\n", method, qPrintable(error));
    }
    template <typename T>
    T finish(QCoro::Task<T> task) {
        for (int k = 0; k < 400 && !task.isReady(); ++k) {
            test::settle();
            if (!task.isReady()) _fake.clock->advance(50ms);
        }
        test::settle();
        return test::runSync(std::move(task), 2s);
    }
    int renders() const { return _withPane ? _pane->viewport()->inputUpdates() + _states : _states; }

    bool _withPane;
    kiv_webview::test::FakeNative _fake;
    std::shared_ptr<kiv_webview::CefRuntimeManager> _runtime =
        std::make_shared<kiv_webview::CefRuntimeManager>(_fake.manager);
    std::shared_ptr<BrowserSessionManager> _sessions = std::make_shared<BrowserSessionManager>(_runtime);
    std::shared_ptr<BrowserPanelCubit> _cubit =
        std::make_shared<BrowserPanelCubit>(std::make_shared<BrowserBookmarkStore>(), _sessions);
    std::unique_ptr<core::ThemeScope> _window;
    AgentWebBrowserPanel* _pane = nullptr;
    std::vector<std::shared_ptr<BrowserAutomationSession>> _tabs;
    int _active = 2;
    int _states = 0;
    StreamSubscription _sub;
};

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    Result ours, peer;
    {
        Run warm(true);  // the first run pays for fonts, styles and icons
        (void)warm.churn();
    }
    {
        Run run(true);
        ours = run.churn();
    }
    {
        Run run(false);
        peer = run.churn();
    }
    std::printf("browser_pane_churn: %d session changes over 3 tabs\n", kChanges);
    std::printf("%-28s %10s %16s %16s %8s %9s\n", "", "total ms", "first tenth us", "last tenth us", "ratio",
                "states");
    const auto row = [](const char* name, const Result& r) {
        std::printf("%-28s %10.2f %16.3f %16.3f %8.2f %9d\n", name, r.totalMs, r.firstTenthUs, r.lastTenthUs,
                    r.lastTenthUs / r.firstTenthUs, r.renders);
    };
    row("state holder into the pane", ours);
    row("state holder, no pane", peer);
    std::printf("the pane adds %.2fx to the change path (%.3f us per update)\n", ours.totalMs / peer.totalMs,
                (ours.totalMs - peer.totalMs) * 1000.0 / kChanges);
    const double ratio = ours.lastTenthUs / ours.firstTenthUs;
    std::printf("goal: last tenth at most 1.5x the first: %s (%.2fx)\n", ratio <= 1.5 ? "met" : "NOT met", ratio);
    return ratio <= 1.5 ? 0 : 1;
}
