// md_stream: a 50 KB answer with 20 code blocks and 30 formulas streamed in 20-character steps
// through the markdown view, each step laid out and painted offscreen; the text is held as a
// caller holds a streamed answer, appended to and handed over whole each step; then the same for an
// answer twice as long. The view is shown in a 200 px window scrolled to the bottom and painted
// through the window system's backing store, as a chat paints it (--render: drawn hidden with
// QWidget::render instead). Goals: total time linear in the length (2x length, at most 2.2x time)
// and the median step under 4 ms. The same again with the view's streaming mode on, its reveal
// frames running between the steps, with the same goals; there the reveal runs well behind steps
// this fast (a backlog of about 0.4 s of text, some 20 KB), so when the last step is done the
// 50 KB answer shows about two thirds of its blocks and the 100 KB one most of them: the streaming
// rows are timed until the whole answer shows, in processor time (the last frames wait for the
// reveal clock between them). Each size keeps its best of five rounds, the sizes alternating
// (--rounds N for another count). MD_STREAM_KB sets the smaller size.
#include "core/theme/app_themes.h"
#include "kiv_markdown/widgets/gpt_markdown.h"
#include "kiv_markdown/widgets/streaming_view.h"
#include "ui_kit/src/theme/render_config.h"

#include <QtCore/QElapsedTimer>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtGui/QWindow>
#include <QtWidgets/QApplication>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <type_traits>

using namespace tovik::markdown;

namespace {

QString answer(int size, int codeBlocks, int formulas) {
    QString s;
    int k = 0, codes = 0, maths = 0;
    while (s.size() < size) {
        s += u"### Step "_qs + QString::number(k) + u"\n\nThis paragraph explains **part "_qs +
             QString::number(k) + u"** with `inline code`, a [reference](https://example.com/"_qs +
             QString::number(k) +
             u") and enough ordinary words to wrap over two or three lines of the answer column.\n\n"_qs;
        s += u"- a point about it\n- another point, *slightly* longer than the first one\n\n"_qs;
        const int at = int(s.size());
        if (codes < codeBlocks && at * codeBlocks / size >= codes) {
            s += u"```python\ndef step_"_qs + QString::number(k) +
                 u"(x):\n    # the work of this step\n    return [i * x for i in range(10)]\n```\n\n"_qs;
            ++codes;
        }
        if (maths < formulas && at * formulas / size >= maths) {
            s +=
                u"The rate is \\(\\frac{a_"_qs + QString::number(k) + u"}{b} + \\sqrt{c}\\) per unit.\n\n"_qs;
            ++maths;
        }
        ++k;
    }
    return s;
}

struct Run {
    double totalMs = 0;
    double medianMs = 0;
    int steps = 0;
    double shownCpuMs = 0;  // streaming: processor time until the whole answer shows
    int shownAtLastStep = 0, blocks = 0;  // streaming: blocks shown when the last step was done
};

double processorMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// The widget the step drives: the application's markdown widget, or the view in streaming mode
// (held-back markup and the reveal clock, whose frames run between the steps as they come due).
template <typename View>
Run streamThrough(View* md, const QString& text, bool frames, bool render);

Run stream(const QString& text, bool render) {
    GptMarkdownOptions o;
    o.render = tovik::ui::renderConfigFor(*tovik::core::AppThemes::lightTheme());
    o.style.fontSize = 15;
    return streamThrough(new GptMarkdown(QString(), o), text, false, render);
}

Run streamStreaming(const QString& text, bool render) {
    GptMarkdownConfig c;
    c.render = tovik::ui::renderConfigFor(*tovik::core::AppThemes::lightTheme());
    c.style.fontSize = 15;
    return streamThrough(new IncrementalMdView(c, {.streaming = true}), text, true, render);
}

template <typename View>
Run streamThrough(View* md, const QString& text, bool frames, bool render) {
    const int width = 760;
    // In a window 200 px tall scrolled to the bottom, as a chat shows a streaming answer, painted
    // by the window system's path; or, with `render`, drawn hidden into an image with
    // QWidget::render, which first walks every widget below the view.
    QScrollArea area;
    area.setFrameShape(QFrame::NoFrame);
    area.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    std::unique_ptr<View> own;
    if (render) {
        own.reset(md);  // a window of its own, as drawn before
    } else {
        area.setWidget(md);
        area.resize(width, 200);
        area.show();
        // Painted only once the window system has exposed the window: until then a repaint
        // draws nothing, and the steps would be timed without their paint.
        QElapsedTimer wait;
        wait.start();
        while (!(area.windowHandle() && area.windowHandle()->isExposed()) && wait.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    QImage canvas(width, 200, QImage::Format_ARGB32_Premultiplied);
    std::vector<double> steps;
    const double cpu0 = processorMs();
    QElapsedTimer total;
    total.start();
    QString received;
    while (received.size() < text.size()) {
        QElapsedTimer t;
        t.start();
        const qsizetype from = received.size();
        received.append(QStringView(text).sliced(from, std::min<qsizetype>(20, text.size() - from)));
        md->setText(received);
        md->resize(width, md->heightForWidth(width));
        QCoreApplication::sendPostedEvents();
        if (frames) QCoreApplication::processEvents();
        // Paint the bottom of the answer, where the text grows.
        if (render) {
            QPainter p(&canvas);
            md->render(&p, QPoint(), QRegion(0, std::max(0, md->height() - 200), width, 200));
        } else {
            area.verticalScrollBar()->setValue(area.verticalScrollBar()->maximum());
            area.viewport()->repaint();
        }
        steps.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    Run r;
    r.totalMs = double(total.nsecsElapsed()) / 1e6;
    if constexpr (std::is_same_v<View, IncrementalMdView>) {
        r.shownAtLastStep = int(md->children().size());
        QElapsedTimer limit;
        limit.start();
        while (md->revealing() && limit.elapsed() < 60000)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        r.shownCpuMs = processorMs() - cpu0;
        r.blocks = int(md->children().size());
    }
    r.steps = int(steps.size());
    std::nth_element(steps.begin(), steps.begin() + std::ptrdiff_t(steps.size() / 2), steps.end());
    r.medianMs = steps[steps.size() / 2];
    return r;
}

// The run of the two with the smaller `key`.
template <typename Key>
Run best(const Run& a, const Run& b, Key key) {
    return key(b) < key(a) ? b : a;
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int kb = qEnvironmentVariableIntValue("MD_STREAM_KB") > 0 ? qEnvironmentVariableIntValue("MD_STREAM_KB") : 50;
    const QString one = answer(kb * 1024, 20, 30), two = answer(2 * kb * 1024, 40, 60);
    // md_stream --render: the view drawn hidden with QWidget::render instead (for comparison).
    // --rounds N: the two sizes streamed in N alternating rounds, each keeping its best (a shared
    // machine: one busy moment would otherwise decide the growth). --plain, --streaming: that row alone.
    bool render = false, plain = true, streaming = true;
    int rounds = 5;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--render") == 0) render = true;
        if (std::strcmp(argv[i], "--plain") == 0) streaming = false;
        if (std::strcmp(argv[i], "--streaming") == 0) plain = false;
        if (std::strcmp(argv[i], "--rounds") == 0 && i + 1 < argc) rounds = std::max(1, std::atoi(argv[i + 1]));
    }
    const auto total = [](const Run& r) { return r.totalMs; };
    const auto shown = [](const Run& r) { return r.shownCpuMs; };
    bool met = true;
    if (plain) {
        Run a = stream(one, render), b = stream(two, render);
        for (int r = 1; r < rounds; ++r) {
            a = best(a, stream(one, render), total);
            b = best(b, stream(two, render), total);
        }
        const double ratio = b.totalMs / a.totalMs;
        std::printf("50 KB:  %d steps  total %.0f ms  median step %.2f ms\n", a.steps, a.totalMs, a.medianMs);
        std::printf("100 KB: %d steps  total %.0f ms  median step %.2f ms\n", b.steps, b.totalMs, b.medianMs);
        std::printf("time ratio 100 KB / 50 KB %.2f (goal <= 2.2), median step %.2f ms (goal < 4), best of %d rounds\n",
                    ratio, a.medianMs, rounds);
        met = met && ratio <= 2.2 && a.medianMs < 4;
    }
    if (streaming) {
        Run sa = streamStreaming(one, render), sb = streamStreaming(two, render);
        for (int r = 1; r < rounds; ++r) {
            sa = best(sa, streamStreaming(one, render), shown);
            sb = best(sb, streamStreaming(two, render), shown);
        }
        const double sratio = sb.shownCpuMs / sa.shownCpuMs;
        for (const auto& [name, s] : {std::pair{"50 KB: ", sa}, std::pair{"100 KB:", sb}}) {
            std::printf("streaming %s %d steps  to the last step %.0f ms (%d of %d blocks shown)  median step %.2f ms"
                        "  all shown after %.0f ms of processor time\n",
                        name, s.steps, s.totalMs, s.shownAtLastStep, s.blocks, s.medianMs, s.shownCpuMs);
        }
        std::printf("streaming time ratio 100 KB / 50 KB %.2f (goal <= 2.2), median step %.2f ms (goal < 4), best of %d rounds\n",
                    sratio, sa.medianMs, rounds);
        std::printf("  (to the last step, not a goal: %.2f)\n", sb.totalMs / sa.totalMs);
        met = met && sratio <= 2.2 && sa.medianMs < 4;
    }
    return met ? 0 : 1;
}
