// A window that follows one research run of the stand-in through the answer views: the prompt
// bubble, the step progress, the answer HTML and the chart cards, fed by the thread state holder.
// It grabs the window at each stage into OUT_DIR and quits when the run is done:
//
//     razaravev_run_window OUT_DIR [PROMPT]      (under Xvfb, or offscreen)
#include "core/network/api_client.h"
#include "core/network/download_client.h"
#include "core/theme/theme_scope.h"
#include "features/razaravev/data/repositories/razaravev_chat_history_repository_impl.h"
#include "features/razaravev/data/repositories/razaravev_run_repository_impl.h"
#include "features/razaravev/presentation/chat/cubit/razaravev_thread_cubit.h"
#include "features/razaravev/presentation/chat/widgets/razaravev_answer_html.h"
#include "features/razaravev/presentation/chat/widgets/razaravev_graph_card.h"
#include "features/razaravev/presentation/chat/widgets/razaravev_progress_views.h"
#include "testing/backend/backend.h"
#include "testing/backend/services/default_routes.h"
#include "testing/helpers/loopback_clients.h"
#include "ui_kit/src/theme/app_theme.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include <cstdio>

using namespace tovik;
using namespace tovik::razaravev;

namespace {

// The answer column of one turn, rebuilt from each state.
class TurnView : public QWidget {
  public:
    explicit TurnView(QWidget* parent) : QWidget(parent), _layout(new QVBoxLayout(this)) {
        _layout->setContentsMargins(24, 24, 24, 24);
        _layout->setSpacing(12);
        _loading = new RAzaravevAnswerLoading(this);
        _writing = new RAzaravevAnswerWriting(this);
        _html = new RAzaravevAnswerHtml(this);
        _charts = new QWidget(this);
        _chartColumn = new QVBoxLayout(_charts);
        _chartColumn->setContentsMargins(0, 0, 0, 0);
        _layout->addWidget(_loading);
        _layout->addWidget(_writing);
        _layout->addWidget(_html);
        _layout->addWidget(_charts);
        _layout->addStretch();
    }

    void show(const RAzaravevThreadState& s, qsizetype htmlLimit) {
        // The calls to first() and last() below need at least one message, so a state without
        // messages leaves the column as it is.
        if (s.messages.isEmpty()) return;
        // The heading is built once, from the first message, and put above the views the
        // constructor added. Later states do not touch it.
        if (!_prompt) {
            _prompt = new RAzaravevPromptHeading(s.messages.first().text, this);
            _layout->insertWidget(0, _prompt);
        }
        const RAzaravevChatMessage& a = s.messages.last();
        // The three views follow two facts, the HTML and the completion flag. With no HTML the
        // loading steps show; with HTML and an unfinished turn the writing indicator takes their
        // place; once complete, both are hidden and the HTML stands alone.
        _loading->setVisible(a.html.isEmpty());
        _loading->setSteps(a.steps);
        _writing->setVisible(!a.html.isEmpty() && !a.isComplete);
        // The window shows the answer's opening; the whole answer is the views' test, not this one's.
        QString html = a.html.left(htmlLimit);
        // A cut at the limit can fall inside a tag or a word, so the text is taken back to the
        // last section heading. With a limit of 60000 and the last heading at 58200, 58200
        // characters are shown. With no heading, lastIndexOf gives -1, for which left() returns
        // the whole string, so the cut at the limit stays.
        if (html.size() < a.html.size()) html = html.left(html.lastIndexOf(QLatin1String("<h2>")));
        _html->setHtml(html);
        // Cards are rebuilt only when the number of graphs changes, which spares the charts a
        // rebuild with each piece of text. A graph that changes while the count stays the same is
        // not redrawn.
        if (a.graphs.size() != _graphCount) {
            _graphCount = a.graphs.size();
            // takeAt hands over the layout item, and deleting that item does not delete its
            // widget, so both are deleted here, the widget first.
            while (QLayoutItem* item = _chartColumn->takeAt(0)) {
                delete item->widget();
                delete item;
            }
            for (const RAzaravevGraph& g : a.graphs)
                _chartColumn->addWidget(new RAzaravevGraphCard(g, _charts));
        }
    }

  private:
    QVBoxLayout* _layout;
    RAzaravevPromptHeading* _prompt = nullptr;
    RAzaravevAnswerLoading* _loading;
    RAzaravevAnswerWriting* _writing;
    RAzaravevAnswerHtml* _html;
    QWidget* _charts;
    QVBoxLayout* _chartColumn;
    // No real count equals -1, so the first state enters the rebuild branch even when it has no
    // graphs.
    qsizetype _graphCount = -1;
};

}  // namespace

int main(int argc, char** argv) {
    // Created before the argument check because QApplication takes its own options, such as
    // -platform, out of argc and argv. What is left is OUT_DIR and PROMPT.
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: razaravev_run_window OUT_DIR [PROMPT]\n");
        return 2;
    }
    const QString out = QString::fromLocal8Bit(argv[1]);
    const QString prompt =
        argc > 2 ? QString::fromLocal8Bit(argv[2]) : QStringLiteral("A long research run, please");
    QDir().mkpath(out);

    backend::Backend stand;
    backend::registerDefaultRoutes(stand);
    stand.setTimeScale(0.5);
    if (!stand.listen()) return 1;
    const auto [client, downloads] = test::loopbackClients(stand.baseUrl());
    RAzaravevRunProviders providers;
    providers.uid = [] { return std::optional<QString>(QStringLiteral("demo-user")); };
    auto runs = std::make_shared<RAzaravevRunRepositoryImpl>(client, downloads, providers);
    RAzaravevThreadCubit::Options options;
    options.historyRepository = std::make_shared<RAzaravevChatHistoryRepositoryImpl>(client, providers.uid);
    RAzaravevThreadCubit thread(runs, options);

    ui::AppTheme window;
    window.setWindowTitle(QStringLiteral("Research run"));
    auto* scroll = new QScrollArea();
    // Lets the turn view take the width of the viewport, so the answer is laid out again when the
    // window is resized.
    scroll->setWidgetResizable(true);
    auto* turn = new TurnView(scroll);
    scroll->setWidget(turn);
    window.setChild(scroll);
    window.resize(1000, 900);
    window.show();

    int shot = 0;
    QStringList stages;
    const auto grab = [&](const QString& stage) {
        // The counter is padded to two digits so that the files sort in the order of the grabs:
        // the first one, for the steps, is 01-steps.png.
        const QString file =
            QStringLiteral("%1/%2-%3.png").arg(out).arg(++shot, 2, 10, QLatin1Char('0')).arg(stage);
        window.grab().save(file);
        std::printf("%s\n", qPrintable(file));
        std::fflush(stdout);
    };
    // Grabbed a moment after the state that reached the stage, once the layout has settled.
    const auto later = [&](const QString& stage, std::function<void()> then = {}) {
        // The stage and the follow-up are captured by copy because they are parameters of a call
        // that has returned when the timer fires. The rest is captured by reference and lives in
        // main until the event loop ends.
        QTimer::singleShot(250, &window, [&, stage, then] {
            grab(stage);
            if (then) then();
        });
    };
    const auto state = thread.stream();
    // Each flag lets its stage be grabbed once, although many later states meet the same
    // condition.
    bool sawSteps = false, sawHtml = false, sawCharts = false;
    auto sub = state.listen([&](const RAzaravevThreadState& s) {
        const RAzaravevChatMessage& a = s.messages.last();
        turn->show(s, 60'000);
        if (!sawSteps && a.steps.size() >= 6) {
            sawSteps = true;
            later(QStringLiteral("steps"));
        }
        if (!sawCharts && !a.graphs.isEmpty() && a.html.isEmpty()) {
            sawCharts = true;
            later(QStringLiteral("charts-before-text"));
        }
        // Half of the 60000 characters the view is given at most, so the grab is taken while the
        // text still grows in the window.
        if (!sawHtml && a.html.size() > 30'000) {
            sawHtml = true;
            later(QStringLiteral("writing"));
        }
        if (!s.isStreaming) {
            // The two last grabs are chained: the top is saved first, then the scroll bar jumps to
            // its end, where the chart cards are, and after another 250 ms that view is saved and
            // the application quits.
            later(QStringLiteral("done-top"), [&] {
                scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
                later(QStringLiteral("done-charts"), [&] { QApplication::quit(); });
            });
        }
    });
    QTimer::singleShot(300, [&] { thread.sendUserMessage(prompt, QStringLiteral("default")); });
    // A guard against a run that never ends: after two minutes the event loop leaves with 1, which
    // main returns.
    QTimer::singleShot(120'000, &app, [&] {
        std::fprintf(stderr, "the run did not end in time\n");
        QApplication::exit(1);
    });
    const int rc = app.exec();
    sub.cancel();
    return rc;
}
