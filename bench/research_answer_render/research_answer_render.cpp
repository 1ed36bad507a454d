// research_answer_render: a research run whose answer grows to 200 KB of HTML (sections with
// headings, lists, a table every third section and links, 100 characters an event) after 12
// steps, 20 sources and three charts. Events go through the thread state holder as a stream would
// bring them, 4 ms apart on a manual clock; every 80 ms the holder flushes its live answer into
// its state, the answer workspace (the loaded answer with its steps, charts and HTML, the Sources
// and Artefacts pages) takes it, lays itself out, follows the newest text, and its viewport is
// painted offscreen. Reported, over the flushes of the answer's text: the median and the 99th
// percentile per flush (wall clock and this thread's CPU time), and the mean of the first and the
// last tenth of the flushes; goal: the last tenth at most 1.5 times the first (exit status 1 when
// above). Each round is fresh; the best of three per tenth.
#include "bench/common/sample_figures.h"
#include "features/razaravev/presentation/chat/cubit/razaravev_thread_cubit.h"
#include "features/razaravev/presentation/chat/widgets/razaravev_answer_workspace.h"
#include "features/razaravev/presentation/widgets/razaravev_screen_parts.h"
#include "platform/async/stream_controller.h"
#include "ui_kit/src/theme/app_theme.h"

#include <QtCore/QElapsedTimer>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtWidgets/QApplication>
#include <QtWidgets/QScrollBar>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <numeric>

using namespace Qt::StringLiterals;
using namespace tovik;
using namespace tovik::razaravev;

namespace {

constexpr int kWidth = 900, kHeight = 900;
constexpr qsizetype kHtmlBytes = 200'000, kDeltaChars = 100;

QString answerHtml() {
    QString t;
    for (int section = 1; t.size() < kHtmlBytes; ++section) {
        t += u"<h2>Finding %1</h2><p>The sources agree on the <b>main trend</b> of part %1; the "
             "<a href=\"https://example.org/%1\">report</a> gives the figures and <i>two</i> caveats.</p>"_s
                 .arg(section);
        t +=
            u"<ul><li>first point of %1</li><li>a second point with <code>code</code></li><li>a third</li></ul>"_s
                .arg(section);
        if (section % 3 == 0) {
            t += u"<table><tr><th>Metric</th><th>Q1</th><th>Q2</th><th>Q3</th></tr>"_s;
            for (int r = 0; r < 5; ++r)
                t += u"<tr><td>Row %1</td><td>%2</td><td>%3</td><td>%4</td></tr>"_s.arg(r)
                         .arg(r * 3)
                         .arg(r + section)
                         .arg(section);
            t += u"</table>"_s;
        }
    }
    return t;
}

QList<RAzaravevRunEvent> events() {
    QList<RAzaravevRunEvent> e;
    for (int i = 0; i < 12; ++i) {
        const QString id = u"s%1"_s.arg(i);
        e.append(RAzaravevStepStarted{id, u"Research step %1"_s.arg(i), {}, i * 3});
        e.append(RAzaravevStepFinding{id, {}, u"A finding of step %1"_s.arg(i), i * 3 + 1});
        e.append(RAzaravevStepCompleted{id, {}, {}, i * 3 + 2});
    }
    for (int i = 0; i < 20; ++i) {
        RAzaravevSource s;
        s.title = u"Source %1"_s.arg(i);
        s.domain = u"site%1.example"_s.arg(i);
        s.url = u"https://site%1.example/page"_s.arg(i);
        s.snippet = u"What source %1 says about the question."_s.arg(i);
        e.append(RAzaravevSourceReceived{s});
    }
    QList<RAzaravevGraph> graphs;
    for (const auto type : {RAzaravevGraphType::line, RAzaravevGraphType::bar, RAzaravevGraphType::pie}) {
        RAzaravevGraph g;
        g.id = u"g%1"_s.arg(int(type));
        g.title = u"Chart %1"_s.arg(int(type));
        g.type = type;
        for (int s = 0; s < (type == RAzaravevGraphType::pie ? 1 : 2); ++s) {
            RAzaravevGraphSeries series{u"Series %1"_s.arg(s), {}};
            for (int p = 0; p < 6; ++p)
                series.points.append({u"P%1"_s.arg(p), double((p * 7 + s * 3) % 11 + 1)});
            g.series.append(series);
        }
        graphs.append(g);
    }
    e.append(RAzaravevGraphsReceived{graphs});
    const QString html = answerHtml();
    for (qsizetype at = 0; at < html.size(); at += kDeltaChars)
        e.append(RAzaravevAnswerDelta{html.mid(at, kDeltaChars)});
    e.append(RAzaravevRunDone{u"chat-1"_s, {}, {}});
    return e;
}

class BenchRuns final : public RAzaravevRunRepository {
  public:
    StreamController<RAzaravevRunEvent> controller;
    QCoro::Task<RAzaravevRunStart> startRun(QString, QString, QString) override {
        co_return RAzaravevRunStart{u"run-1"_s, u"chat-1"_s, {}};
    }
    Stream<RAzaravevRunEvent> watchRun(core::RequestCancel, QString, QString) override {
        return controller.stream();
    }
    QCoro::Task<void> cancelRun(QString) override { co_return; }
    QCoro::Task<void> sendFeedback(QString, QString, int) override { co_return; }
    QCoro::Task<RAzaravevArtefactFile> downloadArtefact(QString) override {
        co_return RAzaravevArtefactFile{};
    }
};

double threadCpuMs() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

struct Round {
    std::vector<double> wall, cpu;
    qsizetype htmlChars = 0;
    int flushes = 0;
};

using tovik::bench::quantile;
using tovik::bench::tenthMean;

Round round(const QList<RAzaravevRunEvent>& all) {
    auto runs = std::make_shared<BenchRuns>();
    auto timers = std::make_shared<ManualTimerSource>();
    RAzaravevThreadCubit::Options options;
    options.timers = timers;
    auto thread = std::make_shared<RAzaravevThreadCubit>(runs, options);
    ui::AppTheme window;
    window.resize(kWidth, kHeight);
    auto* workspace = new RAzaravevAnswerWorkspace(thread);
    window.setChild(workspace);
    window.setAttribute(Qt::WA_DontShowOnScreen);
    window.show();
    QImage canvas(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
    int flushes = 0;
    bool flushed = false;
    auto counting = thread->stream().listen([&](const RAzaravevThreadState&) {
        ++flushes;
        flushed = true;
    });
    thread->sendUserMessage(u"A long research question"_s, u"default"_s);
    for (int i = 0; i < 50 && !runs->controller.hasListener(); ++i) QApplication::processEvents();
    if (!runs->controller.hasListener()) {
        std::fprintf(stderr, "the thread never listened to the run\n");
        std::exit(2);
    }
    QApplication::processEvents();
    Round r;
    // Events 4 ms apart; a flush's time runs from the clock step that fired it through its
    // delivery, the layout and the paint. Timed: the flushes once the answer's text is arriving
    // (the steps, sources and charts before it are the same work for every answer size).
    bool writing = false;
    for (const RAzaravevRunEvent& event : all) {
        writing = writing || std::holds_alternative<RAzaravevAnswerDelta>(event);
        runs->controller.add(event);
        QApplication::processEvents();
        flushed = false;
        QElapsedTimer t;
        t.start();
        const double cpu0 = threadCpuMs();
        timers->advance(std::chrono::milliseconds(4));
        QApplication::processEvents();
        if (!flushed || !writing) continue;
        QApplication::processEvents();
        canvas.fill(Qt::white);
        QPainter p(&canvas);
        workspace->answerList()->viewport()->render(&p);
        r.wall.push_back(double(t.nsecsElapsed()) / 1e6);
        r.cpu.push_back(threadCpuMs() - cpu0);
    }
    runs->controller.close();
    QApplication::processEvents();
    r.flushes = flushes;
    const auto& s = thread->state();
    r.htmlChars = s.messages.isEmpty() ? 0 : s.messages.last().html.size();
    counting.cancel();
    return r;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    ensureRAzaravevAssets();
    const QList<RAzaravevRunEvent> all = events();
    std::vector<double> first(3), last(3), medians, p99s, cpuMedians;
    Round kept;
    for (int i = 0; i < 3; ++i) {
        Round r = round(all);
        first[size_t(i)] = tenthMean(r.wall, false);
        last[size_t(i)] = tenthMean(r.wall, true);
        medians.push_back(quantile(r.wall, 0.5));
        p99s.push_back(quantile(r.wall, 0.99));
        cpuMedians.push_back(quantile(r.cpu, 0.5));
        kept = std::move(r);
    }
    const double f = *std::min_element(first.begin(), first.end());
    const double l = *std::min_element(last.begin(), last.end());
    std::printf("events %lld, flushes %zu, answer %lld HTML characters\n", (long long)all.size(),
                kept.wall.size(), (long long)kept.htmlChars);
    std::printf("per flush: median %.2f ms, 99th %.2f ms, CPU median %.2f ms (best of 3 rounds)\n",
                *std::min_element(medians.begin(), medians.end()),
                *std::min_element(p99s.begin(), p99s.end()),
                *std::min_element(cpuMedians.begin(), cpuMedians.end()));
    std::printf("first tenth %.2f ms, last tenth %.2f ms\n", f, l);
    const double ratio = l / f;
    std::printf("last/first %.2f (goal <= 1.5: %s)\n", ratio, ratio <= 1.5 ? "ok" : "above goal");
    return ratio <= 1.5 ? 0 : 1;
}
