#include "platform/channels/app_entry.h"

#include "core/initialise/post_frame.h"
#include "core/routes/app_router.h"
#include "core/user/user_provider.h"
#include "features/app_update/app_update_registration.h"
#include "features/main_bloc.h"
#include "features/soak_drive.h"
#include "features/store_drive.h"
#include "platform/channels/app_links.h"
#include "platform/channels/method_channel.h"
#include "platform/channels/sign_in_tabs.h"
#include "rovivod_ai/src/views/operator_workspace_view.h"
#include "rovivod_ai/src/widgets/chat/message_composer.h"
#include "ui_kit/webview/app_web_view_page.h"

#include <QApplication>
#include <QMainWindow>
#include <QSocketNotifier>
#include <QTextStream>
#include <QTimer>

#include <cstring>

#include <unistd.h>

namespace {

// Calls `handle` with each line on standard input (trimmed), as it comes.
void eachInputLine(std::function<void(const QString&)> handle) {
    auto* input = new QSocketNotifier(STDIN_FILENO, QSocketNotifier::Read, qApp);
    QObject::connect(input, &QSocketNotifier::activated, qApp, [input, handle = std::move(handle)] {
        QByteArray line;
        char c = 0;
        while (::read(STDIN_FILENO, &c, 1) == 1 && c != '\n') line += c;
        if (line.isEmpty() && c != '\n') {
            input->setEnabled(false);  // end of input
            return;
        }
        handle(QString::fromUtf8(line).trimmed());
    });
}

// Runs `done` every 100 ms until it returns true.
void pollUntil(std::function<bool()> done) {
    auto* poll = new QTimer(qApp);
    QObject::connect(poll, &QTimer::timeout, qApp, [poll, done = std::move(done)] {
        if (done()) poll->deleteLater();
    });
    poll->start(100);
}

// The shown widgets of a class named: the modules' classes are not linked here.
QList<QWidget*> shown(const char* className) {
    QList<QWidget*> found;
    for (QWidget* top : QApplication::topLevelWidgets())
        for (QWidget* w : top->findChildren<QWidget*>())
            if (w->inherits(className) && w->isVisible()) found.append(w);
    return found;
}

// For the host's end-to-end test: each line on standard input is a URL that opens in the "/web-view"
// page; once a web view shows the page's own title, one line says it.
void openWebViewsFromInput() {
    eachInputLine([](const QString& url) {
        tovik::ui::AppWebViewPage::open(nullptr, url, QStringLiteral("Web page"));
        pollUntil([url] {
            for (QWidget* view : shown("QWebEngineView")) {
                const QString title = view->property("title").toString();
                // Until the page names itself, the title is its address.
                if (title.isEmpty() || url.contains(title)) continue;
                QTextStream(stdout) << "tovik-web-view-title " << title << Qt::endl;
                return true;
            }
            return false;
        });
    });
}

// For the host's end-to-end test of the media module: each line on standard input is a route the
// router goes to; once a chart (the module's Qt Charts view) shows, one line says it.
void openRoutesFromInput() {
    eachInputLine([](const QString& route) {
        tovik::core::AppRouter::router()->go(route);
        pollUntil([route] {
            if (shown("QChartView").isEmpty()) return false;
            QTextStream(stdout) << "tovik-chart-shown " << route << Qt::endl;
            return true;
        });
    });
}

// For the host's end-to-end test of quitting during an agent's run: each line on standard input is
// sent from the agent's chat (the stand-in's demo account signed in first when nobody is); once the
// agent's browser shows, one line says it.
void sendAgentMessagesFromInput() {
    eachInputLine([](const QString& message) {
        [](QString message) -> QCoro::Task<void> {
            if (!tovik::core::UserProvider::isLoggedIn()) {
                auto signing = tovik::app::signInOnThePage();
                if (!co_await signing) co_return;
            }
            auto opening = tovik::app::openTheAgentChatOnThePage();
            if (tovik::rovivod_ai::OperatorWorkspaceView* view = co_await opening)
                emit view->composer()->sendRequested(message, {});
        }(message);
        pollUntil([] {
            if (shown("QWebEngineView").isEmpty()) return false;
            QTextStream(stdout) << "tovik-agent-browser-shown" << Qt::endl;
            return true;
        });
    });
}

}  // namespace

extern "C" int tovik_app_main(const tovik::app::AppContext* context) {
    using namespace tovik;
    if (!context || context->version != app::kAppContextVersion || !context->window || !context->messenger)
        return 2;
    setDefaultMessenger(context->messenger);
    if (context->setDeepLinkHandler)
        context->setDeepLinkHandler([](const QString& link) { AppLinks::instance().deliver(link); });

    app::MainOptions options;
    if (qEnvironmentVariableIntValue("TOVIK_REPORT_FIRST_FRAME") == 1) {
        // For the start-up benchmark: one line once the first page is on screen.
        options.onShown = [](app::StartTheApp*) {
            core::PostFrame::add([] {
                QTextStream out(stdout);
                auto* router = core::AppRouter::router();
                out << "tovik-first-frame " << (router ? router->location() : QString()) << Qt::endl;
            });
        };
    }
    if (qEnvironmentVariableIntValue("TOVIK_WEB_VIEWS_FROM_INPUT") == 1) openWebViewsFromInput();
    if (qEnvironmentVariableIntValue("TOVIK_ROUTES_FROM_INPUT") == 1) openRoutesFromInput();
    if (qEnvironmentVariableIsSet("TOVIK_STORE_DRIVE") || qEnvironmentVariableIsSet("TOVIK_SOAK")) {
        // The crash harness's and the long-session bench's drives (scripts/crash-run, bench/soak),
        // once the stores are open and the first page shows.
        options.onShown = [shown = std::move(options.onShown)](app::StartTheApp* root) {
            if (shown) shown(root);
            app::startStoreDriveIfAsked();
            app::startSoakDriveIfAsked();
        };
    }
    if (qEnvironmentVariableIntValue("TOVIK_AGENT_MESSAGES_FROM_INPUT") == 1) {
        // Read once the first page shows: the routes the drive takes are in place by then.
        options.onShown = [shown = std::move(options.onShown)](app::StartTheApp* root) {
            if (shown) shown(root);
            sendAgentMessagesFromInput();
        };
    }
    app::mainBloc(context->arguments, context->window, std::move(options));
    return 0;
}

extern "C" int tovik_app_sign_in_tab(const char* method, const QString* match) {
    if (!method || !match) return 0;
    if (std::strcmp(method, "close") == 0) return tovik::SignInTabs::instance().finish(*match) ? 1 : 0;
    return tovik::SignInTabs::instance().contains(*match) ? 1 : 0;
}

// The update mode of the `tovik` host: the arguments as the process got them.
extern "C" int tovik_app_update_mode(const QStringList* arguments) {
    return arguments ? tovik::app_update::runAppUpdateMode(*arguments) : 2;
}
