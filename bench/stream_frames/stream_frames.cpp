// stream_frames: the whole application in a shown window (run under X11), signed in against the
// stand-in, asks two questions whose answers are 200 KB each (sections of prose, a table, code and
// formulas) streamed at 40 events a second; then the same twice in the agent chat (a scripted run
// whose reply is 200 KB of Markdown) and twice in the research thread (a run whose answer is 200 KB
// of HTML with pictures from the stand-in). A 2 px marker in the window's corner asks for a new
// frame every 4 ms, as an animation would, so every stretch in which the GUI thread cannot paint
// shows as a long gap between two painted frames of the top-level window. Reported for the first
// answer (read as it arrives) and the second (the person scrolls the thread up and down with the
// wheel meanwhile): p50, p99 and worst gap between painted frames, the event loop's own gaps (how
// late the marker's ticks came), and the time from the first answer event leaving the stand-in to
// the first frame that shows its words. Goals (the frame budget of a 60 Hz display): p99 <= 16 ms,
// worst <= 50 ms, first token to first paint <= 16 ms.
#include "bench/common/sample_figures.h"
#include "core/routes/app_router.h"
#include "core/security/keychain.h"
#include "core/storage/bootstrap_storage.h"
#include "core/storage/local_store.h"
#include "features/answer/presentation/answer_cubit.h"
#include "features/answer/views/answer_page.h"
#include "features/answer/widgets/answer_deep_research_panel.h"
#include "features/answer/widgets/answer_html_reveal.h"
#include "features/auth/presentation/widgets/auth_forms.h"
#include "features/main_bloc.h"
#include "features/prompt_bar/public/answer_prompt.h"
#include "features/razaravev/presentation/chat/cubit/razaravev_thread_cubit.h"
#include "features/razaravev/presentation/chat/pages/razaravev_chat_page.h"
#include "features/razaravev/presentation/chat/widgets/razaravev_answer_workspace.h"
#include "core/theme/theme_cubit.h"
#include "features/razaravev/presentation/chat/widgets/razaravev_prompt_field.h"
#include "platform/locator/service_locator.h"
#include "platform/json/json.h"
#include "rovivod_ai/src/presentation/bloc/rovivod_ai_bloc.h"
#include "rovivod_ai/src/views/operator_workspace_view.h"
#include "rovivod_ai/src/widgets/chat/chat_feed.h"
#include "rovivod_ai/src/widgets/chat/message_composer.h"
#include "testing/backend/backend.h"
#include "testing/backend/services/default_routes.h"
#include "testing/helpers/event_loop.h"

#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
#include <QtGui/QPainter>
#include <QtGui/QScreen>
#include <QtGui/QWheelEvent>
#include <QtGui/QWindow>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMainWindow>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>

#include <QCoroTimer>

#include <cstdio>
#include <map>
#include <numeric>
#include <ctime>
#include <vector>

using namespace Qt::StringLiterals;
using namespace tovik;

namespace {

QElapsedTimer clock0;
double nowMs() {
    return double(clock0.nsecsElapsed()) / 1e6;
}

double threadCpuMs() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

// One event handed out by the loop itself (not sent from inside another) that kept the GUI
// thread longer than a frame: what it was, to find the work behind a long gap.
struct SlowEvent {
    double at = 0, ms = 0;  // its start (nowMs()) and length
    double cpuMs = 0;       // the GUI thread's own CPU time in it: the rest it waited or was not scheduled
    int type = 0;
    QByteArray receiver;
    QByteArray paints;  // the longest paints of widgets inside it: class, size, ms
};

// Notes when a frame of the top-level window was painted, and with `slowOver` > 0 every outermost
// event longer than a millisecond (those over `slowOver` named in the report).
class TimedApp final : public QApplication {
  public:
    using QApplication::QApplication;
    QWidget* top = nullptr;
    std::function<void(double)> onFrame;
    double slowOver = 0;
    std::vector<SlowEvent> slow;
    long widgetPaints = 0;  // with `slowOver`: every widget's paint, to tell how much a frame repaints
    std::map<QByteArray, long> paintsBy;  // and by class

    bool notify(QObject* receiver, QEvent* e) override {
        const bool frame = top && e->type() == QEvent::UpdateRequest &&
                           (receiver == top || receiver == static_cast<QObject*>(top->windowHandle()));
        // Outermost: at the depth the window's frames come at (a nested loop that stays open, a
        // menu's say, hands out the rest of the run's events one level deeper).
        const bool timed = slowOver > 0 && depth == loopDepth;
        const double t0 = timed ? nowMs() : 0;
        const double c0 = timed ? threadCpuMs() : 0;
        SlowEvent s;
        if (timed) {
            // Named before it runs: a deferred delete or a closed window takes its receiver along.
            s.type = int(e->type());
            s.receiver = receiver->metaObject()->className();
            if (QObject* p = receiver->parent()) s.receiver += QByteArray("<") + p->metaObject()->className();
            if (!receiver->objectName().isEmpty()) s.receiver += " '" + receiver->objectName().toUtf8() + "'";
        }
        // Inside an outermost event, each widget's paint on its own (a window's frame paints its
        // widgets one after another, not nested): which widgets a long frame went to.
        const bool paint = slowOver > 0 && depth > loopDepth && e->type() == QEvent::Paint && receiver->isWidgetType();
        const double p0 = paint ? nowMs() : 0;
        ++depth;
        const bool r = QApplication::notify(receiver, e);
        --depth;
        if (paint) {
            paintsMs += nowMs() - p0;
            ++paintCount;
            ++widgetPaints;
            ++paintsBy[receiver->metaObject()->className()];
        }
        if (paint && nowMs() - p0 > 0.3) {
            const QRect box = static_cast<QPaintEvent*>(e)->rect();
            paints.push_back({nowMs() - p0, QByteArray(receiver->metaObject()->className()) + ' ' +
                                                 QByteArray::number(box.width()) + 'x' + QByteArray::number(box.height())});
        }
        if (timed && nowMs() - t0 > 1) {
            s.at = t0;
            s.ms = nowMs() - t0;
            s.cpuMs = threadCpuMs() - c0;
            if (s.ms >= slowOver) {
                std::sort(paints.begin(), paints.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
                if (paintCount)
                    s.paints = " " + QByteArray::number(paintsMs, 'f', 1) + " ms in " + QByteArray::number(paintCount) +
                               " widgets;";
                for (size_t k = 0; k < std::min<size_t>(4, paints.size()); ++k)
                    s.paints += " " + paints[k].second + ":" + QByteArray::number(paints[k].first, 'f', 1);
            }
            slow.push_back(std::move(s));
        }
        if (timed) {
            paints.clear();
            paintsMs = 0;
            paintCount = 0;
        }
        if (frame) loopDepth = depth;
        if (frame && onFrame) onFrame(nowMs());
        return r;
    }
    double monoStart = 0;  // the monotonic clock's reading at nowMs() == 0, in ms

  private:
    int depth = 0, loopDepth = 0;
    std::vector<std::pair<double, QByteArray>> paints;
    double paintsMs = 0;
    int paintCount = 0;
};

// The corner marker: a new colour each frame, asked for every 4 ms (an update asked for while
// one waits is the same update).
class Marker final : public QWidget {
  public:
    explicit Marker(QWidget* parent) : QWidget(parent) {
        setAttribute(Qt::WA_OpaquePaintEvent);
        setAttribute(Qt::WA_TransparentForMouseEvents);
        resize(2, 2);
        pace.setTimerType(Qt::PreciseTimer);
        pace.setInterval(4);
        QObject::connect(&pace, &QTimer::timeout, this, [this] {
            // The loop's own gaps: how late the 4 ms tick came.
            const double t = nowMs();
            if (recording && lastTick > 0) ticks.push_back(t - lastTick);
            lastTick = t;
            update();
        });
        pace.start();
    }
    void paintEvent(QPaintEvent*) override {
        QPainter(this).fillRect(rect(), (++n & 1) ? Qt::black : Qt::white);
        lastPaint = nowMs();
    }
    double lastPaint = 0, lastTick = 0;
    bool recording = false;
    std::vector<double> ticks;
    QTimer pace;
    int n = 0;
};

// 200 KB of answer HTML: sections of prose with links, a table, code or formulas, and lists; with
// `pictures`, a picture from the stand-in every ninth section (`$ORIGIN` is the stand-in's address).
QString answerHtml(const QString& topic, bool pictures = false) {
    QString html;
    int section = 0;
    while (html.size() < 200'000) {
        ++section;
        html += u"<h2>%1, part %2</h2><p>"_s.arg(topic).arg(section);
        for (int s = 0; s < 12; ++s)
            html +=
                u"The figures of this part come from the notes you shared, each compared with the one "
                "before, and the <strong>largest change</strong> is called out with "
                "<a href=\"https://example.org/%1\">its source</a>. "_s.arg(section * 100 + s);
        html += u"</p>"_s;
        if (pictures && section % 9 == 5)
            html += u"<p><img src=\"$ORIGIN/media/img/%1.png\"></p>"_s.arg(section % 9);
        if (section % 3 == 1) {
            html += u"<table><tr><th>Quarter</th><th>Revenue</th><th>Growth</th><th>Note</th></tr>"_s;
            for (int r = 0; r < 12; ++r)
                html += u"<tr><td>Q%1</td><td>%2 M</td><td>%3 %</td><td>steady</td></tr>"_s.arg(r + 1)
                            .arg(1.2 + r * 0.1)
                            .arg(4 + r);
            html += u"</table>"_s;
        } else if (section % 3 == 2) {
            html += u"<pre><code>def revenue(r0, g, n):\n    return r0 * (1 + g) ** n\n\n"_s;
            for (int l = 0; l < 12; ++l) html += u"print(%1, revenue(1.2, 0.1, %1))\n"_s.arg(l);
            html += u"</code></pre>"_s;
        } else {
            html +=
                u"<p>Growth compounds: \\[ R_n = R_0 (1+g)^{n} \\] so with \\(g = 0.1\\) and "
                "\\(n = %1\\) the result is about \\(%2\\) times the start, and "
                "\\(\\sum_{k=1}^{n} k = \\frac{n(n+1)}{2}\\).</p>"_s.arg(section)
                    .arg(1.0 + section * 0.1);
        }
        html +=
            u"<ul><li>a point that follows from the table</li><li>another with <code>inline "
            "code</code></li><li>a last point</li></ul>"_s;
    }
    return html;
}

// The same kinds of blocks as an agent writes them: 200 KB of Markdown.
QString agentMarkdown() {
    QString md;
    int section = 0;
    while (md.size() < 200'000) {
        ++section;
        md += u"## Findings, part %1\n\n"_s.arg(section);
        for (int s = 0; s < 12; ++s)
            md +=
                u"The figures of this part come from the notes you shared, each compared with the one "
                u"before, "
                "and the **largest change** is called out with [its source](https://example.org/%1). "_s.arg(
                    section * 100 + s);
        md += u"\n\n"_s;
        if (section % 3 == 1) {
            md += u"| Quarter | Revenue | Growth | Note |\n|---|---|---|---|\n"_s;
            for (int r = 0; r < 12; ++r)
                md += u"| Q%1 | %2 M | %3 % | steady |\n"_s.arg(r + 1).arg(1.2 + r * 0.1).arg(4 + r);
            md += u"\n"_s;
        } else if (section % 3 == 2) {
            md += u"```python\ndef revenue(r0, g, n):\n    return r0 * (1 + g) ** n\n\n"_s;
            for (int l = 0; l < 12; ++l) md += u"print(%1, revenue(1.2, 0.1, %1))\n"_s.arg(l);
            md += u"```\n\n"_s;
        } else {
            md +=
                u"Growth compounds:\n\n\\[ R_n = R_0 (1+g)^{n} \\]\n\nso with \\(g = 0.1\\) and \\(n = %1\\) "
                "the result is about \\(%2\\) times the start, and \\(\\sum_{k=1}^{n} k = "
                "\\frac{n(n+1)}{2}\\).\n\n"_s.arg(section)
                    .arg(1.0 + section * 0.1);
        }
        md += u"- a point that follows from the table\n- another with `inline code`\n- a last point\n\n"_s;
    }
    return md;
}

// A text as the stream writes it: chunks of about 250 characters, words kept whole.
QStringList chunksOf(const QString& text) {
    QStringList chunks;
    for (qsizetype at = 0; at < text.size();) {
        qsizetype end = std::min(text.size(), at + 250);
        while (end < text.size() && text[end] != u' ') ++end;
        chunks << text.mid(at, end - at);
        at = end;
    }
    return chunks;
}

QStringList answerChunks(const QString& topic) {
    return chunksOf(answerHtml(topic));
}

// The agent service's scripted run: a status, then the reply at 40 events a second.
Json agentRun() {
    Json steps = Json::array();
    steps.push_back(
        Json{{"event", "started"},
             {"data", Json{{"runId", "$RUN"}, {"agentId", "$AGENT"}, {"conversationId", "$CONVERSATION"}}}});
    steps.push_back(Json{{"event", "status"}, {"data", Json{{"message", "Writing the report"}}}});
    for (const QString& chunk : chunksOf(agentMarkdown())) {
        steps.push_back(Json{{"delayMs", 25}});
        steps.push_back(Json{{"event", "message"}, {"data", Json{{"text", chunk.toStdString()}}}});
    }
    steps.push_back(
        Json{{"event", "follow_ups"}, {"data", Json{{"questions", Json::array({"Draw a chart"})}}}});
    steps.push_back(Json{{"event", "done"}, {"data", Json::object()}});
    return Json{{"trigger", ""}, {"steps", steps}};
}

// The research service's scripted run: a few steps and sources, then the answer at 40 events a
// second.
Json researchRun() {
    Json steps = Json::array();
    steps.push_back(Json{
        {"generate", "steps"}, {"count", 6}, {"findings", 1}, {"label", "Research step"}, {"delayMs", 25}});
    steps.push_back(Json{{"generate", "sources"}, {"count", 8}, {"delayMs", 10}});
    for (const QString& chunk : chunksOf(answerHtml(u"Research"_s, true)))
        steps.push_back(
            Json{{"event", "answer_delta"}, {"data", Json{{"text", chunk.toStdString()}}}, {"delayMs", 25}});
    steps.push_back(Json{{"event", "run_done"}, {"data", Json{{"chat_id", "$CHAT"}}}});
    return Json{{"name", "frames"}, {"trigger", ""}, {"title", "Frames run"}, {"steps", steps}};
}

// Writes one scripted run into a folder of its own and points the stand-in at it.
bool writeRun(const QString& folder, const char* variable, const Json& run) {
    QFile f(folder + u"/10_run.json"_s);
    if (!f.open(QIODevice::WriteOnly)) return false;
    f.write(json::dumpUtf8(run));
    qputenv(variable, folder.toUtf8());
    return true;
}

backend::StreamScript longAnswer(const QString& prompt, const QString& chatId, const QString& gate) {
    backend::StreamScript s;
    s.event(u"ChatHistoryId"_s, chatId);
    s.delay(50);
    s.gate(gate);
    const QStringList chunks = answerChunks(prompt);
    for (int i = 0; i < chunks.size(); ++i) {
        if (i) s.delay(25);
        s.jsonEvent(u"message"_s, Json(chunks[i].toStdString()));
    }
    s.jsonEvent(u"followUpQuestions"_s, Json::array({"What does it cost?"}));
    s.event(u"message_complete"_s, u"done"_s);
    s.event(u"dataDone"_s, QString());
    s.event(u"end"_s, u"end"_s);
    return s;
}

template <class T>
T* firstShown(QWidget* root) {
    for (T* w : root->findChildren<T*>())
        if (w->isVisible()) return w;
    return nullptr;
}

struct Row {
    std::vector<double> gaps;   // between painted frames
    std::vector<double> ticks;  // between the marker's 4 ms ticks: the event loop's own gaps
    std::vector<double> ends;   // when each gap ended, from the run's start
};

bool report(const char* name, const Row& row) {
    const double p50 = bench::quantile(row.gaps, 0.5), p99 = bench::quantile(row.gaps, 0.99);
    const double worst = row.gaps.empty() ? 0 : *std::max_element(row.gaps.begin(), row.gaps.end());
    const bool ok = !row.gaps.empty() && p99 <= 16 && worst <= 50;
    const double loop = row.ticks.empty() ? 0 : *std::max_element(row.ticks.begin(), row.ticks.end());
    std::printf(
        "%-34s frames %6zu  gap p50 %6.2f ms  p99 %6.2f ms  worst %7.2f ms  (event loop: p99 %6.2f ms, worst "
        "%7.2f ms)%s\n",
        name, row.gaps.size(), p50, p99, worst, bench::quantile(row.ticks, 0.99), loop,
        ok ? "" : "  goal NOT met (p99 <= 16 ms, worst <= 50 ms)");
    if (!ok && !row.gaps.empty()) {
        // Where the worst gap fell: at the start, along the stream or at its end.
        const size_t at = size_t(std::max_element(row.gaps.begin(), row.gaps.end()) - row.gaps.begin());
        std::printf("%-34s the worst gap ended %.0f ms into the run of %.0f ms\n", "", row.ends[at],
                    row.ends.back());
    }
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    clock0.start();
    TimedApp app(argc, argv);
    // TOVIK_FRAMES_SLOW=<ms>: each row also lists its ten longest gaps and the events over that many
    // ms in each (with the monotonic clock's time, as `perf record -k mono` stamps its samples).
    app.slowOver = qEnvironmentVariable("TOVIK_FRAMES_SLOW").toDouble();
    {
        timespec ts{};
        clock_gettime(CLOCK_MONOTONIC, &ts);
        app.monoStart = double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6 - nowMs();
    }
    // The agent's and the research service's runs: the bench's own scripts.
    QTemporaryDir runs;
    QDir(runs.path()).mkpath(u"agent"_s);
    QDir(runs.path()).mkpath(u"research"_s);
    if (!writeRun(runs.path() + u"/agent"_s, "TOVIK_AGENT_RUNS_DIR", agentRun()) ||
        !writeRun(runs.path() + u"/research"_s, "TOVIK_RESEARCH_RUNS_DIR", researchRun()))
        return 2;
    backend::Backend backend;
    backend::registerDefaultRoutes(backend);
    backend.route("GET", "/search", [](const backend::BackendRequest& r) {
        const QString prompt = r.query(u"prompt"_s).value_or(QString());
        return backend::BackendResponse::events(longAnswer(prompt, backend::answerChatIdOf(r), prompt));
    });
    // Its own thread: the stand-in's writes weigh nothing on the GUI thread measured here.
    if (backend.startInThread() == 0) return 2;
    const QByteArray base = backend.baseUrl().toString().toUtf8();
    qputenv("TOVIK_API_BASE_URL", base);
    qputenv("TOVIK_IDENTITY_URL", base);
    qputenv("TOVIK_AGENT_BASE_URL", base);
    qputenv("TOVIK_FIREBASE_AUTH_URL", backend.url(u"/firebase/"_s).toString().toUtf8());
    qputenv("TOVIK_PROBE_RESOLVERS", "127.0.0.1");
    qputenv("TOVIK_PROBE_PORT", QByteArray::number(backend.port()));
    qputenv("TOVIK_PROBE_HOSTS", "probe..invalid");
    qputenv("TOVIK_WINDOW_STATE_FILE", "");

    QTemporaryDir dir;
    auto window = std::make_unique<QMainWindow>();
    app::StartTheApp* root = nullptr;
    app::BootOptions boot;
    boot.firebaseLimit = std::chrono::milliseconds(100);
    auto keychain = std::make_shared<core::InMemoryKeychain>();
    boot.startStorage = [folder = dir.path(), keychain]() -> QCoro::Task<void> {
        core::StorageOptions options{folder, keychain};
        co_await core::bootstrapStorage(std::move(options));
        core::markIntroduced(core::FeatureIntro::rovivod);
    };
    app::MainOptions options{boot, [&](app::StartTheApp* shown) { root = shown; }};
    app::mainBloc({u"tovik"_s}, window.get(), options);
    if (!test::spinUntil([&] { return root != nullptr; }, std::chrono::seconds(30))) return 2;
    window->resize(1280, 860);
    window->show();

    core::AppRouter::router()->push("/login");
    test::settle();
    auto* form = root->findChild<auth::AuthCredentialsForm*>();
    if (!form) return 2;
    form->emailField()->edit()->setText(u"demo@tovik.test"_s);
    form->passwordField()->edit()->setText(u"Password1!"_s);
    form->submitButton()->click();
    if (!test::spinUntil([] { return core::AppRouter::router()->location() == "/home"; })) return 2;

    auto* marker = new Marker(window.get());
    marker->move(window->width() - 2, window->height() - 2);
    marker->show();
    marker->raise();

    Row row;
    double lastFrame = -1, recordStart = 0;
    double firstTokenAt = -1, firstTokenPainted = -1;
    QString firstWords;
    answer::AnswerPage* page = nullptr;
    app.top = window.get();
    app.onFrame = [&](double t) {
        if (marker->recording && lastFrame >= 0) {
            row.gaps.push_back(t - lastFrame);
            row.ends.push_back(t - recordStart);
        }
        lastFrame = t;
        if (firstTokenAt >= 0 && firstTokenPainted < 0 && page) {
            for (auto* reveal : page->findChildren<answer::AnswerHtmlReveal*>())
                if (reveal->currentView() && reveal->currentView()->isVisible() &&
                    reveal->shownHtml().contains(firstWords))
                    firstTokenPainted = t;
        }
        marker->raise();
    };

    bool ok = true;
    // Records the frames from `start` until `running` turns false (at most two minutes), the wheel
    // turning over `viewport` meanwhile when `scroll`.
    auto record = [&](const char* name, const std::function<void()>& start,
                      const std::function<bool()>& running, const std::function<QWidget*()>& viewport,
                      bool scroll) {
        row = {};
        marker->ticks.clear();
        lastFrame = -1;
        recordStart = nowMs();
        marker->recording = true;
        marker->lastTick = 0;
        const long paintsBefore = app.widgetPaints;
        app.paintsBy.clear();
        QTimer wheel;
        int ticks = 0;
        if (scroll) {
            QObject::connect(&wheel, &QTimer::timeout, [&] {
                QWidget* vp = viewport();
                if (!vp) return;
                const int dy = (ticks++ / 40) % 2 ? -120 : 120;  // up for 40 notches, then down
                const QPointF at(vp->width() / 2.0, vp->height() / 2.0);
                QCoreApplication::postEvent(
                    vp, new QWheelEvent(at, vp->mapToGlobal(at), {}, {0, dy}, Qt::NoButton, Qt::NoModifier,
                                        Qt::NoScrollPhase, false));
            });
            wheel.start(16);
        }
        start();
        const bool done = test::spinUntil([&] { return !running(); }, std::chrono::seconds(120));
        wheel.stop();
        marker->recording = false;
        row.ticks = marker->ticks;
        if (app.slowOver > 0) {
            std::printf("    %.1f widgets painted a frame\n",
                        row.gaps.empty() ? 0.0 : double(app.widgetPaints - paintsBefore) / double(row.gaps.size()));
            std::vector<std::pair<long, QByteArray>> by;
            for (const auto& [name, n] : app.paintsBy) by.push_back({n, name});
            std::sort(by.rbegin(), by.rend());
            std::printf("     most painted:");
            for (size_t k = 0; k < std::min<size_t>(8, by.size()); ++k)
                std::printf(" %s %.1f", by[k].second.constData(), double(by[k].first) / double(row.gaps.size()));
            std::printf("\n");
            // The ten longest gaps, each with the events over a millisecond that ran in it.
            std::vector<size_t> order(row.gaps.size());
            std::iota(order.begin(), order.end(), size_t(0));
            std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return row.gaps[a] > row.gaps[b]; });
            for (size_t k = 0; k < std::min<size_t>(10, order.size()); ++k) {
                const double end = row.ends[order[k]] + recordStart, from = end - row.gaps[order[k]];
                std::printf("    gap %7.2f ms at %.3f s (mono %.3f):", row.gaps[order[k]], (from - recordStart) / 1e3,
                            (from + app.monoStart) / 1e3);
                double inEvents = 0;
                for (const SlowEvent& e : app.slow)
                    if (e.at + e.ms > from && e.at < end) inEvents += e.ms;
                std::printf(" %.1f ms in events over 1 ms\n", inEvents);
                for (const SlowEvent& e : app.slow)
                    if (e.at + e.ms > from && e.at < end && e.ms >= app.slowOver)
                        std::printf("        %7.2f ms (cpu %.1f) at +%.1f  event %d  %s%s%s\n", e.ms, e.cpuMs,
                                    e.at - from, e.type, e.receiver.constData(), e.paints.isEmpty() ? "" : "\n          paints:",
                                    e.paints.constData());
            }
            app.slow.clear();
        }
        if (!done) {
            std::printf("%-34s the run did not end\n", name);
            ok = false;
            return false;
        }
        ok = report(name, row) && ok;
        return true;
    };

    // One answer: asked, the first event let through once the page waits, then read until its end.
    auto ask = [&](const QString& question, const char* name, bool scroll) {
        if (!page) {
            prompt_bar::AnswerPrompt p;
            p.query = question;
            core::AppRouter::router()->go("/answer", p);
            test::spinUntil([&] { return (page = window->findChild<answer::AnswerPage*>()) != nullptr; });
        } else {
            page->submitText(question);
        }
        test::spinUntil([&] { return page && page->cubit().state().isAnswering(); });
        test::spinUntil([] { return false; }, std::chrono::milliseconds(300));
        firstWords = answerChunks(question).first().left(20);
        firstTokenPainted = -1;
        const bool ended = record(
            name,
            [&] {
                firstTokenAt = nowMs();
                backend.openGate(question);
            },
            [&] { return page->cubit().state().isAnswering(); }, [&] { return page->thread()->viewport(); },
            scroll);
        if (!ended) return;
        if (firstTokenPainted < 0) {
            std::printf("%-34s its first words were never painted\n", name);
            ok = false;
        } else if (!scroll) {
            const double ms = firstTokenPainted - firstTokenAt;
            std::printf("%-34s %7.2f ms%s\n", "answer: first token to first paint", ms,
                        ms <= 16 ? "" : "  goal NOT met (<= 16 ms)");
            ok = ok && ms <= 16;
        }
        firstTokenAt = -1;
    };
    // stream_frames [answer|agent|research...]: only the named pages (for profiling one of them).
    QStringList parts = app.arguments().mid(1);
    if (parts.isEmpty()) parts = {u"answer"_s, u"agent"_s, u"research"_s};
    if (parts.contains(u"answer"_s)) {
        ask(u"Quarterly revenue"_s, "answer: streaming", false);
        ask(u"Yearly growth"_s, "answer: streaming, scrolled", true);
    }

    // The agent chat: the workspace's first agent, a message sent from its composer, read until the
    // run ends.
    rovivod_ai::OperatorWorkspaceView* agent = nullptr;
    if (!parts.contains(u"agent"_s)) {
    } else if (core::AppRouter::router()->go("/rovivod-ai"); !test::spinUntil(
                   [&] {
                       agent = firstShown<rovivod_ai::OperatorWorkspaceView>(window.get());
                       return agent && agent->shownArea() == u"chat"_s;
                   },
                   std::chrono::seconds(30))) {
        std::printf("%-34s the agent chat did not open\n", "agent chat");
        ok = false;
    } else {
        auto thinking = [agent] {
            const auto* s = std::get_if<rovivod_ai::RovivodAiLoaded>(&agent->bloc().state());
            return s && !s->thinkingAgentIds.isEmpty();
        };
        auto send = [&](const QString& text, const char* name, bool scroll) {
            record(
                name,
                [&] {
                    emit agent->composer()->sendRequested(text, {});
                    test::spinUntil(thinking, std::chrono::seconds(10));
                },
                thinking, [agent] { return agent->feed()->viewport(); }, scroll);
        };
        // TOVIK_FRAMES_SHOTS=<folder>: instead of the rows, the screen while the agent thinks, in
        // each theme (agent-thinking-<theme>.png), to compare what the window shows.
        if (const QString shots = qEnvironmentVariable("TOVIK_FRAMES_SHOTS"); !shots.isEmpty()) {
            QDir().mkpath(shots);
            emit agent->composer()->sendRequested(u"Write the quarterly report"_s, {});
            test::spinUntil(thinking, std::chrono::seconds(10));
            const std::pair<const char*, core::AppThemeType> themes[] = {
                {"light", core::AppThemeType::light},
                {"dark", core::AppThemeType::dark},
                {"blue-haze", core::AppThemeType::blueHaze}};
            for (const auto& [themeName, theme] : themes) {
                test::runSync(locator().get<core::ThemeCubit>()->setTheme(theme));
                test::spinUntil([] { return false; }, std::chrono::milliseconds(400));
                window->screen()->grabWindow(0).save(u"%1/agent-thinking-%2.png"_s.arg(shots, themeName));
            }
            test::runSync(locator().get<core::ThemeCubit>()->setTheme(core::AppThemeType::light));
            test::spinUntil([&] { return !thinking(); }, std::chrono::seconds(120));
        } else {
            send(u"Write the quarterly report"_s, "agent chat: streaming", false);
            send(u"And the yearly one"_s, "agent chat: streaming, scrolled", true);
        }
    }

    // The research thread: asked from its prompt field, read until the run is done.
    razaravev::RAzaravevChatPage* research = nullptr;
    if (!parts.contains(u"research"_s)) {
    } else if (core::AppRouter::router()->go("/razaravev"); !test::spinUntil(
                   [&] {
                       return (research = firstShown<razaravev::RAzaravevChatPage>(window.get())) != nullptr;
                   },
                   std::chrono::seconds(30))) {
        std::printf("%-34s the research page did not open\n", "research");
        ok = false;
    } else {
        auto streaming = [research] { return research->thread() && research->thread()->state().isStreaming; };
        auto list = [&]() -> QWidget* {
            auto* w = firstShown<razaravev::RAzaravevAnswerWorkspace>(window.get());
            return w ? w->answerList()->viewport() : nullptr;
        };
        QWidget* shownList = nullptr;  // looked up once a run shows it: a search per wheel notch costs frames
        auto viewport = [&]() -> QWidget* { return shownList ? shownList : (shownList = list()); };
        auto askResearch = [&](const QString& prompt, const char* name, bool scroll) {
            record(
                name,
                [&] {
                    razaravev::RAzaravevPromptField* field = research->promptField();
                    field->editor()->setPlainText(prompt);
                    field->sendButton()->click();
                    test::spinUntil(streaming, std::chrono::seconds(10));
                },
                streaming, viewport, scroll);
        };
        askResearch(u"Research the quarterly revenue"_s, "research: streaming", false);
        shownList = nullptr;
        askResearch(u"Research the yearly growth"_s, "research: streaming, scrolled", true);
    }
    app.onFrame = nullptr;
    window.reset();
    backend.stop();
    return ok ? 0 : 1;
}
