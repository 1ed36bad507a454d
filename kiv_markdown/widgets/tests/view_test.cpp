// The streaming view and GptMarkdown: what a growing answer costs, what it ends as, and the
// provisional formula completion, and what a new look (a theme change) rebuilds.
#include "kiv_highlight_ui/code_field.h"
#include "kiv_latex_ui/math_widget.h"
#include "kiv_markdown/widgets/block_widgets.h"
#include "kiv_markdown/widgets/gpt_markdown.h"
#include "kiv_markdown/widgets/markdown_paragraph.h"
#include "kiv_markdown/widgets/streaming_view.h"
#include "kiv_markdown/widgets/tests/test_look.h"

#include <QtCore/QDir>
#include <QtCore/QPointer>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtTest/QTest>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>

#include <gtest/gtest.h>

namespace tovik::markdown {
namespace {

// About 50 KB of answer-like markdown: paragraphs, lists, code blocks and formulas.
QString longAnswer() {
    QString s;
    for (int k = 0; s.size() < 50 * 1024; ++k) {
        s += u"## Section "_qs + QString::number(k) + u"\n\n"_qs;
        s += u"Some **bold** text with `code`, a [link](https://example.com/"_qs + QString::number(k) +
             u") and a formula \\(a_"_qs + QString::number(k) +
             u" + b\\) in the middle of a sentence.\n\n"_qs;
        s += u"- first item\n- second item with *emphasis*\n\n"_qs;
        if (k % 3 == 0)
            s += u"```python\ndef f(x):\n    return x * "_qs + QString::number(k) + u"\n```\n\n"_qs;
        if (k % 4 == 0) s += u"\\[\n\\sum_{i=0}^{n} i^"_qs + QString::number(k) + u"\n\\]\n\n"_qs;
    }
    return s;
}

QImage render(QWidget& w, int width) {
    w.resize(width, w.heightForWidth(width));
    QCoreApplication::processEvents();
    w.resize(width, w.heightForWidth(width));
    return w.grab().toImage();
}

TEST(StreamingView, GrowthReparsesOnlyTheLastSegmentAndEndsAsAOneShotRender) {
    const QString answer = longAnswer();
    GptMarkdownConfig config;
    config.render = test::lightLook();
    config.style.fontSize = 15;
    IncrementalMdView streamed(config, {});
    long long maxParses = 0, steps = 0;
    for (qsizetype n = 20; n < answer.size() + 20; n += 20) {
        const long long before = streamed.parseCount();
        streamed.setText(answer.left(n));
        maxParses = std::max(maxParses, streamed.parseCount() - before);
        ++steps;
    }
    // A step re-parses the segment it grew and the few a new blank line cut from it, never the
    // earlier ones.
    EXPECT_LE(maxParses, 3);
    const int segments = int(streamed.segments().size());
    const int distinct = int(QSet<QString>(streamed.segments().begin(), streamed.segments().end()).size());
    EXPECT_GT(segments, 300);
    EXPECT_LT(streamed.parseCount(), steps + segments);
    // Wait out the arrival window so the provisional completions are withdrawn.
    QTest::qWait(300);
    IncrementalMdView once(config, {});
    once.setText(answer);
    EXPECT_EQ(once.parseCount(), distinct);  // equal segments share one parse
    ASSERT_EQ(streamed.segments(), once.segments());
    EXPECT_EQ(streamed.semanticsLabel(), once.semanticsLabel());
    EXPECT_EQ(render(streamed, 700), render(once, 700));
}

// The same growth with streaming on (held-back markup, the reveal clock): a step parses only the
// tail, a frame builds only the segments it reveals further, and the end is the one-shot render.
TEST(StreamingView, StreamingGrowthRevealsOnlyTheTailAndEndsAsAOneShotRender) {
    const QString answer = longAnswer();
    GptMarkdownConfig config;
    config.render = test::lightLook();
    config.style.fontSize = 15;
    IncrementalMdView streamed(config, {.streaming = true});
    streamed.resize(700, 100);
    long long maxParses = 0, maxBuilds = 0, steps = 0;
    for (qsizetype n = 20; n < answer.size() + 20; n += 20) {
        const long long parses = streamed.parseCount(), builds = streamed.widgetBuilds();
        streamed.setText(answer.left(n));
        maxParses = std::max(maxParses, streamed.parseCount() - parses);
        maxBuilds = std::max(maxBuilds, streamed.widgetBuilds() - builds);
        ++steps;
        if (steps % 25 == 0) {
            // Frames of the reveal clock (up to 500 characters behind): each builds the segments
            // it reveals and again at most the one it was cutting, never the hundreds already
            // shown. How many frames a wait holds depends on the machine's load: the builds are
            // bounded per frame, not per wait.
            const long long before = streamed.widgetBuilds(), passes = streamed.buildPasses();
            const std::vector<QWidget*> shown = streamed.children();
            QTest::qWait(40);
            const std::vector<QWidget*>& now = streamed.children();
            ASSERT_GE(now.size(), shown.size());
            // The last child may be the segment being revealed, built again as it grows.
            for (std::size_t i = 0; i + 1 < shown.size(); ++i) ASSERT_EQ(now[i], shown[i]) << i;
            const long long revealed = (long long)(now.size() - shown.size());
            EXPECT_LE(streamed.widgetBuilds() - before, revealed + (streamed.buildPasses() - passes));
        }
    }
    EXPECT_LE(maxParses, 3);
    EXPECT_LE(maxBuilds, 4);
    const int segments = int(streamed.segments().size());
    EXPECT_GT(segments, 300);
    // Every segment once when it completes, the revealing one again on each step and frame.
    EXPECT_LT(streamed.widgetBuilds(), segments + 2 * steps);
    // The reveal catches up and fades out; the hold-back lets go.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !streamed.arriving(); }, 5000));
    QTest::qWait(1800);
    IncrementalMdView once(config, {});
    once.setText(answer);
    ASSERT_EQ(streamed.segments(), once.segments());
    EXPECT_EQ(streamed.semanticsLabel(), once.semanticsLabel());
    EXPECT_EQ(render(streamed, 700), render(once, 700));
}

TEST(StreamingView, ARevealedParagraphGrowsInPlaceFrameByFrameAndEndsAsAOneShotRender) {
    QString paragraph =
        u"A formula \\(a^2 + b^2\\) early, then **bold** words and a [link](https://example.com)"_qs;
    while (paragraph.size() < 700) paragraph += u" and more words of the same sentence"_qs;
    paragraph += u'.';
    GptMarkdownConfig config;
    config.render = test::lightLook();
    config.style.fontSize = 15;
    IncrementalMdView once(config, {});
    once.setText(u"Intro. "_qs + paragraph);
    const QString full = qobject_cast<MarkdownParagraph*>(once.children().front())->text();
    IncrementalMdView streamed(config, {.streaming = true});
    streamed.resize(500, 100);
    streamed.show();
    streamed.setText(u"Intro."_qs);
    const long long built = streamed.widgetBuilds();
    // Two steps of text, then frames of the reveal clock: the paragraph being revealed is one
    // widget from its first frame on, and its formula one widget once it shows.
    streamed.setText(u"Intro. "_qs + paragraph.left(40));
    streamed.setText(u"Intro. "_qs + paragraph);
    ASSERT_EQ(streamed.children().size(), 1u);
    auto* shown = qobject_cast<MarkdownParagraph*>(streamed.children().front());
    ASSERT_TRUE(shown);
    QWidget* formula = nullptr;
    int frames = 0, grew = 0, lastHeight = shown->height();
    while (shown->text() != full && frames < 400) {
        QTest::qWait(16);
        ++frames;
        ASSERT_EQ(streamed.children().size(), 1u);
        ASSERT_EQ(streamed.children().front(), shown);
        if (shown->placeholderCount() > 0) {
            if (!formula) formula = shown->placeholderWidget(0);
            EXPECT_EQ(shown->placeholderWidget(0), formula);
        }
        if (shown->height() != lastHeight) ++grew;  // the column placed the paragraph again
        lastHeight = shown->height();
    }
    EXPECT_TRUE(formula);
    EXPECT_GT(grew, 0);
    EXPECT_LE(streamed.widgetBuilds() - built, 2);
    EXPECT_GT(streamed.inPlaceUpdates(), 10);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !streamed.arriving(); }, 5000));
    QTest::qWait(600);  // the fade ends
    EXPECT_EQ(streamed.children().front(), shown);
    EXPECT_EQ(streamed.semanticsLabel(), once.semanticsLabel());
    EXPECT_EQ(render(streamed, 500), render(once, 500));
}

// Text arriving past the reveal leaves the block being revealed as it is (an answer's steps come
// much faster than frames); the frames that follow reveal it on, and it ends as the one-shot render.
TEST(StreamingView, TextArrivingPastTheRevealLeavesTheBlockBeingRevealedAlone) {
    QString paragraph = u"A formula \\(a^2 + b^2\\) early, then words"_qs;
    while (paragraph.size() < 3000) paragraph += u" and more words of the same sentence"_qs;
    QString list;
    for (int k = 0; list.size() < 3000; ++k) list += u"- item %1 with *emphasis* and a few words\n"_qs.arg(k);
    GptMarkdownConfig config;
    config.render = test::lightLook();
    config.style.fontSize = 15;
    for (const QString& block : {paragraph, list}) {
        SCOPED_TRACE(block.left(20).toStdString());
        IncrementalMdView streamed(config, {.streaming = true});
        streamed.resize(500, 100);
        streamed.setText(u"Intro."_qs);
        QString text = u"Intro.\n\n"_qs + block + u"\n\n"_qs;
        streamed.setText(text);
        ASSERT_TRUE(QTest::qWaitFor([&] { return streamed.children().size() == 2; }, 2000));
        QWidget* const shown = streamed.children().back();
        const auto* p = qobject_cast<MarkdownParagraph*>(shown);
        const QString shownText = p ? p->text() : QString();
        const long long builds = streamed.widgetBuilds(), updates = streamed.inPlaceUpdates();
        for (int k = 0; k < 20; ++k) {
            text += u"Paragraph %1, which the reveal has not reached.\n\n"_qs.arg(k);
            streamed.setText(text);
        }
        ASSERT_EQ(streamed.children().size(), 2u);
        EXPECT_EQ(streamed.children().back(), shown);
        EXPECT_EQ(streamed.widgetBuilds(), builds);
        EXPECT_EQ(streamed.inPlaceUpdates(), updates);
        if (p) {
            EXPECT_EQ(p->text(), shownText);
            EXPECT_LT(shownText.size(), paragraph.size() - 10);  // still part way
        }
        ASSERT_TRUE(QTest::qWaitFor([&] { return !streamed.revealing(); }, 10000));
        IncrementalMdView once(config, {});
        once.setText(text);
        EXPECT_EQ(render(streamed, 500), render(once, 500));
    }
}

// A code block that grows while the answer streams is one code field from update to update (its
// code set in place, not a new field each time), and ends as the one-shot render shows it.
TEST(StreamingView, AGrowingCodeBlockKeepsItsCodeField) {
    QString code;
    for (int k = 0; k < 30; ++k) code += u"print(%1, revenue(1.2, 0.1, %1))\n"_qs.arg(k);
    const QString answer = u"Intro.\n\n```python\n"_qs + code + u"```"_qs;
    GptMarkdownConfig config;
    config.render = test::lightLook();
    IncrementalMdView streamed(config, {.streaming = true});
    streamed.resize(500, 100);
    streamed.show();
    streamed.setText(u"Intro.\n\n```python\nprint(0"_qs);
    QPointer<highlight::CodeField> field;
    int kept = 0;
    for (qsizetype n = 40; n <= answer.size(); n += 24) {
        streamed.setText(answer.left(n));
        QTest::qWait(20);
        highlight::CodeField* now = nullptr;
        for (QWidget* c : streamed.children())
            if (auto* f = qobject_cast<highlight::CodeField*>(c); f && f->isVisible()) now = f;
        if (!now) continue;
        if (field) {
            EXPECT_EQ(now, field.data()) << "a new field at " << n;
            ++kept;
        }
        field = now;
    }
    streamed.setText(answer);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !streamed.arriving(); }, 5000));
    QTest::qWait(600);
    EXPECT_GT(kept, 10);
    ASSERT_TRUE(field);
    EXPECT_EQ(streamed.children().back(), field.data());
    EXPECT_EQ(field->code().trimmed(), code.trimmed());
    IncrementalMdView once(config, {});
    once.setText(answer);
    EXPECT_EQ(render(streamed, 500), render(once, 500));
}

// A list being revealed: one column from frame to frame, whose items stay once they are shown
// whole; only the item being revealed is built again.
TEST(StreamingView, ARevealedListKeepsItsShownItemsFrameByFrame) {
    QString list;
    for (int k = 1; k <= 8; ++k)
        list += u"- item "_qs + QString::number(k) + u" with **some** words to reveal one by one\n"_qs;
    GptMarkdownConfig config;
    config.render = test::lightLook();
    config.style.fontSize = 15;
    IncrementalMdView streamed(config, {.streaming = true});
    streamed.resize(500, 100);
    streamed.show();
    streamed.setText(u"Intro."_qs);
    streamed.setText(u"Intro.\n\n"_qs + list.trimmed());
    QPointer<MdColumn> column;
    QPointer<QWidget> first;
    bool firstKept = false;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            if (streamed.children().size() == 2) {
                auto* c = qobject_cast<MdColumn*>(streamed.children()[1]);
                if (c && !column) column = c;
                EXPECT_EQ(c, column.data());
                if (c && c->children().size() >= 3) {
                    if (!first) first = c->children().front();
                    firstKept = c->children().front() == first.data();
                    EXPECT_TRUE(firstKept);
                }
            }
            return !streamed.arriving() && column && column->children().size() == 8;
        },
        8000));
    EXPECT_TRUE(firstKept);
    QTest::qWait(600);
    IncrementalMdView once(config, {});
    once.setText(u"Intro.\n\n"_qs + list.trimmed());
    EXPECT_EQ(render(streamed, 500), render(once, 500));
}

TEST(StreamingView, GrowthAtAFixedWidthPlacesTheTailAsAFullLayoutWould) {
    // The column keeps its leading children and places only the changed tail: a growth at one
    // width, a late definition, a rewrite of the middle and a shorter text must still end where a
    // one-shot view of the final text is.
    const QString answer = longAnswer().left(6000);
    GptMarkdownConfig config;
    config.render = test::lightLook();
    config.style.fontSize = 15;
    IncrementalMdView streamed(config, {});
    streamed.resize(700, 100);
    for (qsizetype n = 50; n < answer.size() + 50; n += 50) {
        streamed.setText(answer.left(n));
        streamed.resize(700, streamed.heightForWidth(700));
        QCoreApplication::sendPostedEvents();
    }
    const QString withDefinition = u"See [the docs][d].\n\n"_qs + answer + u"\n\n[d]: https://example.com"_qs;
    const QString rewritten =
        QString(withDefinition)
            .replace(u"second item"_qs,
                     u"second item, now long enough to wrap onto a further line of the column"_qs);
    for (const QString& text : {withDefinition, rewritten, rewritten.left(rewritten.size() / 2)}) {
        streamed.setText(text);
        streamed.resize(700, streamed.heightForWidth(700));
        QCoreApplication::sendPostedEvents();
        QTest::qWait(300);
        IncrementalMdView once(config, {});
        once.setText(text);
        ASSERT_EQ(streamed.segments(), once.segments());
        EXPECT_EQ(streamed.heightForWidth(700), once.heightForWidth(700));
        EXPECT_EQ(render(streamed, 700), render(once, 700));
    }
}

// Counts the resize and move events a widget receives.
class GeometryEvents : public QObject {
  public:
    int count = 0;
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Resize || e->type() == QEvent::Move) ++count;
        return false;
    }
};

TEST(StreamingView, GrowthInAScrolledWindowLeavesTheEarlierBlocksAlone) {
    // Shown in a scroll area, as a chat shows it: every growth step asks the view's size hint and
    // paints the bottom; the blocks before the growing tail are neither moved nor resized again.
    const QString answer = longAnswer().left(12000);
    GptMarkdownOptions o;
    o.render = test::lightLook();
    o.style.fontSize = 15;
    QScrollArea area;
    area.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* md = new GptMarkdown(answer.left(8000), o);
    area.setWidget(md);
    area.resize(700, 200);
    area.show();
    md->resize(700, md->heightForWidth(700));
    QCoreApplication::sendPostedEvents();
    auto* column = md->findChild<IncrementalMdView*>();
    ASSERT_NE(column, nullptr);
    GeometryEvents events;
    const std::vector<QWidget*> early(column->children().begin(), column->children().end() - 2);
    ASSERT_GT(early.size(), 20u);
    for (QWidget* w : early) w->installEventFilter(&events);
    for (qsizetype n = 8000; n <= answer.size(); n += 40) {
        md->setText(answer.left(n));
        md->resize(700, md->heightForWidth(700));
        QCoreApplication::sendPostedEvents();
        (void)area.sizeHint();
        area.verticalScrollBar()->setValue(area.verticalScrollBar()->maximum());
        area.viewport()->repaint();
    }
    EXPECT_EQ(events.count, 0);
    // And the column still reads as a one-shot view of the final text would.
    QTest::qWait(300);
    GptMarkdown once(answer, o);
    EXPECT_EQ(md->heightForWidth(700), once.heightForWidth(700));
    EXPECT_EQ(md->sizeHint().width(), once.sizeHint().width());
}

// A block of a set height in its own colour, which announces a new height as text does.
class Block : public QWidget {
  public:
    Block(int height, QColor color) : _height(height), _color(color) {
        QSizePolicy p(QSizePolicy::Expanding, QSizePolicy::Preferred);
        p.setHeightForWidth(true);
        setSizePolicy(p);
    }
    void setBlockHeight(int h) {
        _height = h;
        updateGeometry();
    }
    QSize sizeHint() const override { return {40, _height}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int) const override { return _height; }

  protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), _color); }

  private:
    int _height;
    QColor _color;
};

TEST(MdColumn, GroupedChildrenArePlacedAndPaintedAsInAFlatColumn) {
    // Under a fractional gap every child's top is rounded on its own; a grouped column must put
    // each child on the pixel a flat one does, through growth, a change of height in the middle
    // (announced to the group, not the column) and a shorter list.
    MdColumn flat(17.25), grouped(17.25);
    grouped.setGroupSize(3);
    std::vector<Block*> a, b;
    auto make = [&](int k) {
        const int h = 9 + (k * 7) % 23;
        const QColor c = QColor::fromHsv((k * 37) % 360, 200, 220);
        a.push_back(new Block(h, c));
        b.push_back(new Block(h, c));
    };
    for (int k = 0; k < 10; ++k) make(k);
    for (MdColumn* column : {&flat, &grouped}) {
        column->resize(300, 100);
        column->show();
    }
    auto same = [&](const char* when) {
        SCOPED_TRACE(when);
        QCoreApplication::processEvents();
        ASSERT_EQ(flat.children().size(), grouped.children().size());
        for (std::size_t i = 0; i < flat.children().size(); ++i) {
            EXPECT_EQ(flat.children()[i]->mapTo(&flat, QPoint()),
                      grouped.children()[i]->mapTo(&grouped, QPoint()))
                << "child " << i;
            EXPECT_EQ(flat.children()[i]->size(), grouped.children()[i]->size()) << "child " << i;
        }
        EXPECT_EQ(flat.heightForWidth(300), grouped.heightForWidth(300));
        EXPECT_EQ(render(flat, 300), render(grouped, 300));
    };
    for (int k = 0; k < 4; ++k) {
        flat.addChild(a[std::size_t(k)]);
        grouped.addChild(b[std::size_t(k)]);
    }
    same("added one by one");
    flat.setChildren({a.begin(), a.end()});
    grouped.setChildren({b.begin(), b.end()});
    same("grown to ten");
    EXPECT_LE(grouped.findChildren<QWidget*>(Qt::FindDirectChildrenOnly).size(), 4);
    a[4]->setBlockHeight(41);
    b[4]->setBlockHeight(41);
    same("a middle child grew");
    for (int k = 10; k < 12; ++k) make(k);
    flat.setChildren({a[0], a[1], a[2], a[3], a[10], a[11]});
    grouped.setChildren({b[0], b[1], b[2], b[3], b[10], b[11]});
    same("cut and regrown");
}

// A long reply's view of 200 paragraphs under `parent` in a shown window, and its blocks.
std::vector<QPointer<QWidget>> showLongView(QWidget& window, QWidget* parent) {
    GptMarkdownConfig config;
    config.render = test::lightLook();
    window.resize(500, 400);
    auto* view = new IncrementalMdView(config, {}, parent);
    QString text;
    for (int k = 0; k < 200; ++k) text += u"Paragraph %1 of a long reply.\n\n"_qs.arg(k);
    view->setText(text);
    view->setGeometry(0, 0, 500, 400);
    window.show();
    QCoreApplication::processEvents();
    std::vector<QPointer<QWidget>> blocks;
    for (QWidget* w : view->children()) blocks.emplace_back(w);
    return blocks;
}

// What a deleted view's blocks come to: hidden at once, all gone once the loop has run.
void expectReleased(const std::vector<QPointer<QWidget>>& blocks) {
    EXPECT_GT(releasedBlockGroups(), 0);
    for (const auto& b : blocks)
        if (b) {
            EXPECT_FALSE(b->isVisible());
        }
    for (int turn = 0; turn < 1000 && releasedBlockGroups() > 0; ++turn) QCoreApplication::processEvents();
    EXPECT_EQ(releasedBlockGroups(), 0);
    for (const auto& b : blocks) EXPECT_TRUE(b.isNull());
}

TEST(StreamingView, ALongViewsBlocksGoAfterItASliceATurnAndNoneIsLeft) {
    // Deleting a long reply's view hands its block groups to a holder that deletes them over the
    // next turns of the event loop: hidden at once, all gone once the loop has run,
    // and a group reached by a late layout request after its column went is left alone.
    QWidget window;
    const std::vector<QPointer<QWidget>> blocks = showLongView(window, &window);
    ASSERT_EQ(blocks.size(), 200u);
    QWidget* view = blocks.front()->parentWidget()->parentWidget();
    QPointer<QWidget> group = blocks.front()->parentWidget();
    ASSERT_TRUE(qobject_cast<IncrementalMdView*>(view));  // the view groups its blocks
    delete view;
    if (group) QCoreApplication::postEvent(group, new QEvent(QEvent::LayoutRequest));
    expectReleased(blocks);
}

// A page left behind is hidden before it is deleted, and its blocks were told so then. Its long
// view goes without each block being hidden again on the way to the holder (a hide event, the
// window's repaint bookkeeping and an accessibility update for every one of them), and its blocks
// and its parsed data are all let go over the next turns.
TEST(StreamingView, AHiddenLongViewGoesWithoutHidingEachBlockAgain) {
    QWidget window;
    auto* page = new QWidget(&window);
    page->resize(500, 400);
    const std::vector<QPointer<QWidget>> blocks = showLongView(window, page);
    ASSERT_EQ(blocks.size(), 200u);
    page->hide();
    struct HideCount : QObject {
        int hides = 0;
        bool eventFilter(QObject*, QEvent* e) override {
            hides += e->type() == QEvent::Hide;
            return false;
        }
    } count;
    qApp->installEventFilter(&count);
    delete page;
    qApp->removeEventFilter(&count);
    EXPECT_EQ(count.hides, 0);
    expectReleased(blocks);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(window.findChildren<QWidget*>(Qt::FindDirectChildrenOnly).size(), 0);
}

TEST(StreamingView, AProvisionalFormulaIsWithdrawnWhenTheTextStopsGrowing) {
    GptMarkdownConfig config;
    config.render = test::lightLook();
    IncrementalMdView view(config, {});
    view.setText(u"Energy is \\(E = m"_qs);
    EXPECT_EQ(view.segments().back(), u"Energy is \\(E = m"_qs);  // never grown: as it is
    view.setText(u"Energy is \\(E = mc^2"_qs);
    EXPECT_TRUE(view.arriving());
    EXPECT_TRUE(view.segments().back().endsWith(u"\\)"_qs)) << view.segments().back().toStdString();
    QTest::qWait(350);
    EXPECT_FALSE(view.arriving());
    EXPECT_EQ(view.segments().back(), u"Energy is \\(E = mc^2"_qs);
    // A reloaded answer looks the same.
    IncrementalMdView reloaded(config, {});
    reloaded.setText(u"Energy is \\(E = mc^2"_qs);
    EXPECT_EQ(reloaded.segments(), view.segments());
}

TEST(StreamingView, DefinitionsInvalidateOnlyTheSegmentsThatUsedThem) {
    GptMarkdownConfig config;
    config.render = test::lightLook();
    IncrementalMdView view(config, {});
    view.setText(u"See [the docs][d].\n\nPlain text.\n\nMore plain text."_qs);
    const long long parsed = view.parseCount();
    view.setText(u"See [the docs][d].\n\nPlain text.\n\nMore plain text.\n\n[d]: https://example.com"_qs);
    // The definition segment is new and the one that looked "d" up is parsed again; the rest stay.
    EXPECT_EQ(view.parseCount() - parsed, 2);
}

TEST(GptMarkdown, NormalisesLineEndsAndKeepsCachesAcrossNewCallbacks) {
    EXPECT_EQ(normalizeMarkdownSource(u"a\r\nb\rc  \n"_qs).text, u"a\nb\nc"_qs);
    EXPECT_EQ(normalizeMarkdownSource(u"  x "_qs).text, u"x"_qs);
    EXPECT_FALSE(normalizeMarkdownSource(u"$x$"_qs).dollarMath);
    GptMarkdownOptions options;
    options.render = test::lightLook();
    GptMarkdown md(u"one\r\n\r\ntwo"_qs, options);
    EXPECT_EQ(md.view()->segments(), (QStringList{u"one"_qs, u"two"_qs}));
    const long long renders = md.view()->renderCount();
    options.onLinkTapped = [](const QString&, const QString&) {};
    md.setOptions(options);
    EXPECT_EQ(md.view()->renderCount(), renders);
    options.style.fontSize = 20;
    md.setOptions(options);
    md.setText(u"one\n\ntwo"_qs);
    EXPECT_GT(md.view()->renderCount(), renders);
}

// A streamed answer handed over whole each step: the view ends as one given the final text does
// (carriage returns anywhere, blanks at the ends, a rewrite), and holds no reference to the
// caller's string, whose next append would otherwise copy all of it.
TEST(GptMarkdown, AStreamedTextEndsAsTheWholeTextAndIsNotHeldFromTheCaller) {
    GptMarkdownOptions options;
    options.render = test::lightLook();
    const std::vector<std::vector<QString>> streams = {
        {u"one"_qs, u"one\n\ntw"_qs, u"one\n\ntwo\n\n"_qs, u"one\n\ntwo\n\nthree"_qs},
        {u"a\r"_qs, u"a\r\nb"_qs, u"a\r\nb\r\n\r\nc"_qs, u"a\r\nb\r\n\r\nc\rd"_qs},
        {u"  lead"_qs, u"  lead\r\n"_qs, u"  lead\r\n\r\nmore"_qs, u"  lead\r\n\r\nmore  "_qs},
        {u"first draft"_qs, u"first draft\n\nx"_qs, u"second"_qs, u"second\n\n- item"_qs},
        {u"x"_qs, u"x\n"_qs, u""_qs, u"\n\ny"_qs},
        // Longer or as long, but not a growth: a unit changed at the start, inside, or last.
        {u"draft one"_qs, u"Draft one and more"_qs},
        {u"one two three"_qs, u"one tw0 three and more"_qs},
        {u"the same size"_qs, u"the same sizE"_qs},
    };
    for (const auto& steps : streams) {
        GptMarkdown md(QString(), options);
        for (const QString& step : steps) md.setText(step);
        const GptMarkdown fresh(steps.back(), options);
        EXPECT_EQ(md.view()->text(), normalizeMarkdownSource(steps.back()).text) << steps.back().toStdString();
        EXPECT_EQ(md.view()->segments(), fresh.view()->segments()) << steps.back().toStdString();
    }
    GptMarkdown md(QString(), options);
    QString received;
    for (int k = 0; k < 50; ++k) {
        received += u"Part %1 of the answer.\n\n"_qs.arg(k);
        md.setText(received);
        ASSERT_TRUE(received.isDetached()) << k;
    }
    EXPECT_EQ(md.view()->text(), received.trimmed());
}

// A theme change reaches the widget as a new look: everything is built again in its colours,
// the code field's highlight theme included, and the same look again costs nothing.
TEST(GptMarkdown, ANewLookRendersAgainInItsColours) {
    GptMarkdownOptions options;
    options.render = test::lightLook();
    const QString longLine = u"int x = "_qs + QString(u"1 + "_qs).repeated(200) + u"1;"_qs;
    GptMarkdown md(u"Some text.\n\n```c\n"_qs + longLine + u"\n```"_qs, options);
    md.resize(400, md.heightForWidth(400));
    md.show();
    QCoreApplication::processEvents();
    QPointer<highlight::CodeField> field = md.findChild<highlight::CodeField*>();
    ASSERT_TRUE(field);
    QScrollBar* bar = field->findChild<QScrollArea*>()->horizontalScrollBar();
    ASSERT_GT(bar->maximum(), 100);
    bar->setValue(100);
    auto colours = [&md] {
        QCoreApplication::sendPostedEvents();  // deletes the views it replaced
        const auto* field = md.findChild<highlight::CodeField*>();
        auto* paragraph = md.findChild<MarkdownParagraph*>();
        return std::pair(field ? field->colorAt(0) : QColor(),
                         paragraph ? paragraph->grab().toImage() : QImage());
    };
    const auto [lightCode, lightText] = colours();
    const long long renders = md.view()->renderCount();
    options.render.dark = true;
    options.render.onSurface = QColor(0xF0, 0xF0, 0xF0);
    md.setOptions(options);
    EXPECT_GT(md.view()->renderCount(), renders);
    const auto [darkCode, darkText] = colours();
    EXPECT_NE(darkCode, lightCode);
    EXPECT_NE(darkText, lightText);
    // the code field is recoloured in place: the same field, scrolled where it was
    ASSERT_TRUE(field);
    EXPECT_EQ(md.findChild<highlight::CodeField*>(), field.data());
    EXPECT_EQ(bar->value(), 100);
    EXPECT_TRUE(field->isVisible());
    const long long again = md.view()->renderCount();
    md.setOptions(options);
    EXPECT_EQ(md.view()->renderCount(), again);
}

}  // namespace
}  // namespace tovik::markdown

namespace tovik::markdown {
namespace {

// The application's text size reaches every text of the widget once: running text, headings,
// formulas and code grow by the scale, not by its square.
TEST(GptMarkdown, TheTextScaleIsAppliedOnceToEveryText) {
    const QString text =
        u"Plain words and \\(\\frac{a}{b}\\) here.\n\n# A heading\n\n- an item\n\n```c\nint x;\n```"_qs;
    struct Heights {
        double paragraph, heading, item, formula, code, bulletIndent;
    };
    auto measure = [&](double scale) {
        GptMarkdownOptions o;
        o.render = test::lightLook();
        o.render.textScale = scale;
        o.style.fontSize = 16;
        GptMarkdown md(text, o);
        md.resize(2000, md.heightForWidth(2000));
        md.show();
        QCoreApplication::processEvents();
        Heights h{};
        for (auto* p : md.findChildren<MarkdownParagraph*>()) {
            if (p->text().startsWith(u"Plain"_qs)) h.paragraph = p->heightForWidth(2000);
            if (p->text().contains(u"A heading"_qs)) h.heading = p->heightForWidth(2000);
            if (p->text().contains(u"an item"_qs)) h.item = p->heightForWidth(2000);
        }
        if (auto* f = md.findChild<latex_ui::Math*>()) h.formula = f->sizeHint().height();
        if (auto* c = md.findChild<highlight::CodeField*>()) h.code = c->heightForWidth(2000);
        if (auto* item = md.findChild<HangingItem*>()) h.bulletIndent = item->indent();
        return h;
    };
    const Heights one = measure(1), big = measure(1.5);
    for (const auto& [name, a, b] :
         {std::tuple("heading", one.heading, big.heading), std::tuple("item", one.item, big.item),
          std::tuple("formula", one.formula, big.formula)}) {
        ASSERT_GT(a, 0) << name;
        EXPECT_NEAR(b / a, 1.5, 0.15) << name;
    }
    EXPECT_GT(big.paragraph / one.paragraph, 1.3);
    EXPECT_LT(big.paragraph / one.paragraph, 1.7);
    EXPECT_GT(big.code, one.code + 6);  // the code's lines grow, its fixed paddings do not
    // The bullet's dot grows with the text (0.3 of the size); the gaps around it stay.
    EXPECT_NEAR(big.bulletIndent - one.bulletIndent, 16 * 0.3 * 0.5, 0.01);
}

TEST(GptMarkdown, TaskAndChoiceLinesTakeTheSheetsMarkerPadding) {
    // The marker (18 px) has the padding on each side; the content starts after both.
    for (const auto& [padding, contentX] :
         {std::pair(std::optional<double>{}, 28), std::pair(std::optional(12.0), 42)}) {
        GptMarkdownOptions o;
        o.render = test::lightLook();
        if (padding) o.styleSheet.checkbox = CheckboxStyle{padding};
        GptMarkdown md(u"[x] done\n(X) chosen"_qs, o);
        md.resize(600, md.heightForWidth(600));
        md.show();
        QCoreApplication::processEvents();
        const auto rows = md.findChildren<MarkerRow*>();
        ASSERT_EQ(rows.size(), 2);
        for (MarkerRow* row : rows) {
            auto* p = row->findChild<MarkdownParagraph*>();
            ASSERT_NE(p, nullptr);
            EXPECT_EQ(p->mapTo(row, QPoint(0, 0)).x(), contentX) << p->text().toStdString();
        }
        EXPECT_TRUE(rows[0]->value());
    }
}

// A new look right after a growth, before the event loop ran: the code field the growth put
// aside (waiting to be deleted) is left to that deletion, and the shown field is the new one.
TEST(GptMarkdown, ANewLookRightAfterAGrowthDeletesWhatTheGrowthPutAsideOnce) {
    GptMarkdownOptions options;
    options.render = test::lightLook();
    GptMarkdown md(u"```c\nint a;\n"_qs, options);
    md.resize(400, md.heightForWidth(400));
    md.show();
    QCoreApplication::processEvents();
    md.setText(u"```c\nint a;\nint b;\n"_qs);
    options.render.dark = true;
    md.setOptions(options);
    md.setText(u"```c\nint a;\nint b;\n```"_qs);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    const auto fields = md.findChildren<highlight::CodeField*>();
    ASSERT_EQ(fields.size(), 1);
    EXPECT_EQ(fields.front()->code(), u"int a;\nint b;"_qs);
    EXPECT_TRUE(fields.front()->isVisible());
    EXPECT_TRUE(fields.front()->style().dark);
}

// A reply with a scrolled code block and a source chip, before and after a switch to the dark
// look: the same code field, recoloured where it was scrolled to; the chip as a square.
TEST(ReplyScreenshots, ACodeBlockAndASourceChipAcrossAThemeSwitch) {
    GptMarkdownOptions options;
    options.render = test::lightLook();
    options.style.fontSize = 15;
    const QString text =
        u"The loop below sums the squares [1], one term a line.\n\n```python\n"
        u"def sum_of_squares(values):\n    total = 0  # the running sum of every value squared, kept as an "
        u"int\n"
        u"    for v in values:\n        total += v * v\n    return total\n```\n\n"
        u"[1]: https://example.com/squares"_qs;
    QWidget window;
    window.setAutoFillBackground(true);
    auto paint = [&] {
        QPalette pal = window.palette();
        pal.setColor(QPalette::Window, options.render.surface);
        window.setPalette(pal);
    };
    paint();
    auto* md = new GptMarkdown(text, options, &window);
    md->setGeometry(16, 16, 420, md->heightForWidth(420));
    window.resize(452, md->height() + 32);
    window.show();
    QCoreApplication::processEvents();
    QPointer<highlight::CodeField> field = md->findChild<highlight::CodeField*>();
    ASSERT_TRUE(field);
    field->findChild<QScrollArea*>()->horizontalScrollBar()->setValue(60);
    QTest::qWait(50);
    const QString dir = qEnvironmentVariable("TOVIK_BUILD_DIR") + u"/screenshots"_qs;
    QDir().mkpath(dir);
    ASSERT_TRUE(window.grab().toImage().save(dir + u"/reply_code_light.png"_qs));
    RenderConfig& r = options.render;
    r.dark = true;
    r.primary = QColor(0x9F, 0xA8, 0xFF);
    r.surface = QColor(0x12, 0x12, 0x14);
    r.onSurface = QColor(0xEE, 0xEE, 0xEE);
    r.surfaceContainer = QColor(0x1E, 0x1E, 0x22);
    r.surfaceContainerHighest = QColor(0x33, 0x33, 0x38);
    r.onSurfaceVariant = QColor(0xBB, 0xBB, 0xC0);
    r.onInverseSurface = QColor(0x30, 0x30, 0x30);
    SourceTagStyle square;
    square.shape = SourceTagShape::rectangle;
    options.styleSheet.sourceTag = square;
    md->setOptions(options);
    paint();
    QTest::qWait(300);
    ASSERT_EQ(md->findChild<highlight::CodeField*>(), field.data());
    EXPECT_EQ(field->findChild<QScrollArea*>()->horizontalScrollBar()->value(), 60);
    ASSERT_TRUE(window.grab().toImage().save(dir + u"/reply_code_dark.png"_qs));
}

}  // namespace
}  // namespace tovik::markdown
