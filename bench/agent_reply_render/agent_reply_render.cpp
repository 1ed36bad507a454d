// agent_reply_render: a 30 KB agent reply with tables, code and formulas arrives 64 characters an
// update; every update the chat feed takes the conversation (the user's question and the growing
// reply) as the chat column does, which runs the segmenter, the converters and the segment views
// of the reply's bubble; then the feed lays itself out, follows the newest text and its viewport
// is painted offscreen. Reported: median and 99th percentile per update, and the mean of the first
// and the last tenth (goal: median under 8 ms, last tenth within 1.5x the first). The peer in the
// same run renders each prefix with QTextDocument::setMarkdown, the whole-document way.
#include "bench/common/sample_figures.h"
#include "core/theme/app_themes.h"
#include "core/theme/theme_scope.h"
#include "rovivod_ai/src/widgets/chat/chat_feed.h"
#include "ui_kit/src/theme/app_theme.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QEvent>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtGui/QTextDocument>
#include <QtWidgets/QApplication>
#include <QtWidgets/QScrollBar>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <numeric>

using namespace Qt::StringLiterals;
using namespace tovik::rovivod_ai;

namespace {

QString reply() {
    QString t;
    int section = 0;
    while (t.size() < 30'000) {
        ++section;
        t +=
            u"## Part %1\n\nThe figures below come from the notes you shared; each quarter is compared with "
            u"the "
            "one before and the **largest change** is called out, with a link to [the source](https://example.org/%1).\n\n"_s
                .arg(section);
        if (section % 3 == 1) {
            t += u"<table><tr><th>Quarter</th><th>Revenue</th><th>Growth</th></tr>"_s;
            for (int r = 0; r < 6; ++r)
                t += u"<tr><td>Q%1</td><td>%2 M</td><td>%3 %</td></tr>"_s.arg(r + 1)
                         .arg(1.2 + r * 0.1)
                         .arg(4 + r);
            t += u"</table>\n\n"_s;
        } else if (section % 3 == 2) {
            t +=
                u"```python\ndef revenue(r0, g, n):\n    return r0 * (1 + g) ** n\n\nfor q in range(%1):\n    print(q, revenue(1.2, 0.1, q))\n```\n\n"_s
                    .arg(section);
        } else {
            t += u"Growth compounds: \\[ R_n = R_0 (1+g)^{n} \\] so with \\(g = 0.1\\) and \\(n = %1\\) the "
                 "result is about \\(%2\\) times the start.\n\n"_s.arg(section)
                     .arg(1.0 + section * 0.1);
        }
        t +=
            u"- a point that follows from the table\n- another point with `inline code`\n- a last point\n\n"_s;
    }
    return t;
}

// CPU time of this thread: on a shared machine the wall clock also counts the time others had the
// processor, so the report gives both.
double threadCpuMs() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

struct Result {
    std::vector<double> ticks;
    std::vector<double> cpu;
    double cpuMedian() const { return tovik::bench::quantile(cpu, 0.5); }
    double median() const { return tovik::bench::quantile(ticks, 0.5); }
    double p99() const { return tovik::bench::quantile(ticks, 0.99); }
    double tenth(bool last) const { return tovik::bench::tenthMean(ticks, last); }
};

// Drops the update requests of the window it watches.
class NoWindowPaints final : public QObject {
  public:
    bool eventFilter(QObject*, QEvent* e) override { return e->type() == QEvent::UpdateRequest; }
};

constexpr int kWidth = 760, kHeight = 900, kStep = 64;

Result ours(const QString& text) {
    auto* feed = new chat::ChatFeed;
    tovik::core::ThemeScope scope(tovik::core::AppThemes::lightTheme(), new tovik::ui::AppTheme(feed));
    scope.resize(kWidth, kHeight);
    // Shown (so that layouts and scrolling run as on screen) but never painted to a window: the
    // one paint per update is the viewport's render below (the window's own repaint passes, which
    // would paint the feed a second time into a backing store no one sees, are dropped).
    scope.setAttribute(Qt::WA_DontShowOnScreen);
    NoWindowPaints noPaints;
    scope.installEventFilter(&noPaints);
    scope.show();
    QImage canvas(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
    ChatMessage question;
    question.id = u"u"_s;
    question.sender = MessageSender::user;
    question.text = u"Summarise the quarterly notes with tables, the growth formula and the code."_s;
    ChatMessage m;
    m.id = u"m"_s;
    m.sender = MessageSender::agent;
    m.state = AgentActionState::thinking;
    feed->setConversation(u"agent"_s, u"Ada"_s, {question}, false, false);
    QApplication::processEvents();
    Result r;
    double parts[3] = {0, 0, 0};
    for (qsizetype n = kStep; n < text.size() + kStep; n += kStep) {
        m.text = text.left(n);
        QElapsedTimer t;
        t.start();
        const double cpu0 = threadCpuMs();
        feed->setConversation(u"agent"_s, u"Ada"_s, {question, m}, false, false);
        const qint64 a = t.nsecsElapsed();
        // The layout requests and the jump to the newest text.
        QApplication::processEvents();
        const qint64 b = t.nsecsElapsed();
        canvas.fill(Qt::white);
        QPainter p(&canvas);
        feed->viewport()->render(&p);
        r.ticks.push_back(t.nsecsElapsed() / 1e6);
        r.cpu.push_back(threadCpuMs() - cpu0);
        parts[0] += a / 1e6;
        parts[1] += (b - a) / 1e6;
        parts[2] += (t.nsecsElapsed() - b) / 1e6;
        if (qEnvironmentVariableIsSet("AGENT_REPLY_RENDER_PARTS") && n % (kStep * 47) == 0)
            std::printf(
                "  at %6lld: update %.2f  layout and scroll %.2f  paint %.2f ms  (scrolled to %d of %d)\n",
                (long long)n, a / 1e6, (b - a) / 1e6, (t.nsecsElapsed() - b) / 1e6,
                feed->verticalScrollBar()->value(), feed->verticalScrollBar()->maximum());
    }
    if (qEnvironmentVariableIsSet("AGENT_REPLY_RENDER_PARTS"))
        std::printf("  means: update %.2f  layout and scroll %.2f  paint %.2f ms\n",
                    parts[0] / r.ticks.size(), parts[1] / r.ticks.size(), parts[2] / r.ticks.size());
    return r;
}

Result peer(const QString& text) {
    QTextDocument doc;
    QImage canvas(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
    Result r;
    for (qsizetype n = kStep; n < text.size() + kStep; n += kStep) {
        QElapsedTimer t;
        t.start();
        doc.setMarkdown(text.left(n));
        doc.setTextWidth(kWidth);
        const double h = doc.size().height();
        canvas.fill(Qt::white);
        QPainter p(&canvas);
        p.translate(0, -std::max(0.0, h - kHeight));
        doc.drawContents(&p, QRectF(0, std::max(0.0, h - kHeight), kWidth, kHeight));
        r.ticks.push_back(t.nsecsElapsed() / 1e6);
    }
    return r;
}

void report(const char* name, const Result& r) {
    std::printf(
        "%-30s updates %5zu  median %6.2f ms  p99 %6.2f ms  first tenth %6.2f ms  last tenth %6.2f ms  "
        "(x%.2f)\n",
        name, r.ticks.size(), r.median(), r.p99(), r.tenth(false), r.tenth(true),
        r.tenth(true) / r.tenth(false));
    if (!r.cpu.empty()) std::printf("%-30s main-thread CPU per update: median %6.2f ms\n", "", r.cpuMedian());
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QString text = reply();
    std::printf("reply of %lld characters\n", static_cast<long long>(text.size()));
    const Result a = ours(text);
    // For profiling ours alone: AGENT_REPLY_RENDER_NO_PEER=1.
    if (qEnvironmentVariableIsSet("AGENT_REPLY_RENDER_NO_PEER")) {
        report("agent reply render (ours)", a);
        return 0;
    }
    const Result b = peer(text);
    report("agent reply render (ours)", a);
    report("QTextDocument::setMarkdown (peer)", b);
    std::printf("median ratio ours/peer %.2f; goals: median < 8 ms, last tenth <= 1.5x first\n",
                a.median() / b.median());
    const bool ok = a.median() < 8 && a.tenth(true) <= 1.5 * a.tenth(false);
    std::printf("%s\n", ok ? "goals met" : "goals NOT met");
    return ok ? 0 : 1;
}
