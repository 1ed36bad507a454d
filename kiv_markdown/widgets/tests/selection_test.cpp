// Selecting rendered markdown: drags in reading order across pieces, words, links that still tap,
// the copy and select-all keys, the context menu, clearing, growing content and the highlight.
#include "kiv_highlight_ui/code_field.h"
#include "kiv_latex_ui/render_math.h"
#include "kiv_markdown/widgets/gpt_markdown.h"
#include "kiv_markdown/widgets/markdown_paragraph.h"
#include "kiv_markdown/widgets/selection_area.h"
#include "kiv_markdown/widgets/tests/test_look.h"

#include <QtCore/QDir>
#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QVBoxLayout>

#include <gtest/gtest.h>

#include <random>

inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}

namespace tovik::markdown {
namespace {

struct Selectable {
    QWidget window;
    GptMarkdown* md;
    SelectionArea* area;
    QPushButton* outside;
    QStringList tapped;

    explicit Selectable(const QString& text, int width = 500,
                        std::optional<TableOverflow> tables = std::nullopt) {
        GptMarkdownOptions o;
        o.render = test::lightLook();
        o.style.fontSize = 16;
        if (tables) o.styleSheet.table = TableStyle{.overflow = tables};
        o.onLinkTapped = [this](const QString& url, const QString&) { tapped << url; };
        md = new GptMarkdown(text, o);
        area = new SelectionArea(md);
        auto* column = new QVBoxLayout(&window);
        column->setContentsMargins(10, 10, 10, 10);
        column->addWidget(area);
        outside = new QPushButton(QStringLiteral("elsewhere"), &window);
        column->addWidget(outside);
        column->addStretch(1);
        window.resize(width + 20, 700);
        window.show();
        settle();
    }
    static void settle() {
        for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
    }
    QList<MarkdownParagraph*> paragraphs() const {
        QList<MarkdownParagraph*> out;
        for (auto* p : area->findChildren<MarkdownParagraph*>())
            if (p->isVisibleTo(area)) out << p;
        std::sort(out.begin(), out.end(), [this](QWidget* a, QWidget* b) {
            return a->mapTo(area, QPoint()).y() < b->mapTo(area, QPoint()).y();
        });
        return out;
    }
    MarkdownParagraph* paragraphWith(const QString& words) const {
        for (MarkdownParagraph* p : paragraphs())
            if (p->text().contains(words)) return p;
        return nullptr;
    }
    // A point in the area just inside the left edge of the character at `offset`.
    QPoint at(MarkdownParagraph* p, int offset) const {
        const std::vector<QRectF> boxes = p->rangeBoxes(offset, offset + 1);
        EXPECT_FALSE(boxes.empty()) << "offset " << offset;
        if (boxes.empty()) return {};
        return p->mapTo(area, QPointF(boxes[0].left() + 1, boxes[0].center().y()).toPoint());
    }
    QPoint at(const QString& words, int inWords = 0) const {
        MarkdownParagraph* p = paragraphWith(words);
        EXPECT_TRUE(p) << words.toStdString();
        return p ? at(p, int(p->text().indexOf(words)) + inWords) : QPoint();
    }
    // Pointer input through the window, which hands it to the widget under the pointer and keeps
    // a press's moves with the widget that took it, as on screen.
    QWindow* handle() const { return window.windowHandle(); }
    QPoint inWindow(QPoint inArea) const { return area->mapTo(&window, inArea); }
    void press(QPoint p, Qt::MouseButton b = Qt::LeftButton) {
        QTest::mousePress(handle(), b, {}, inWindow(p));
    }
    void move(QPoint p) { QTest::mouseMove(handle(), inWindow(p)); }
    void release(QPoint p, Qt::MouseButton b = Qt::LeftButton) {
        QTest::mouseRelease(handle(), b, {}, inWindow(p));
    }
    void click(QPoint p, Qt::MouseButton b = Qt::LeftButton, Qt::KeyboardModifiers m = {}) {
        QTest::mouseClick(handle(), b, m, inWindow(p));
    }
    void doubleClick(QPoint p) { QTest::mouseDClick(handle(), Qt::LeftButton, {}, inWindow(p)); }
    void drag(QPoint from, QPoint to) {
        press(from);
        move((from + to) / 2);
        move(to);
        release(to);
    }
};

TEST(Selection, DragsSelectInReadingOrderAndReportEveryChange) {
    Selectable s(u"First paragraph here.\n\nSecond one follows."_qs);
    QSignalSpy changes(s.area, &SelectionArea::selectionChanged);
    struct Case {
        const char16_t *from, *to;
        int fromIn, toIn;
        const char16_t* text;
    };
    const Case cases[] = {
        // Across two paragraphs: the end of the first, a line break, the start of the second.
        {u"paragraph", u"one", 0, 2, u"paragraph here.\nSecond on"},
        // Backwards gives the same text.
        {u"one", u"paragraph", 2, 0, u"paragraph here.\nSecond on"},
        // Inside one word.
        {u"Second", u"Second", 1, 4, u"eco"},
    };
    for (const Case& c : cases) {
        s.drag(s.at(QString::fromUtf16(c.from), c.fromIn), s.at(QString::fromUtf16(c.to), c.toIn));
        EXPECT_EQ(s.area->selectedText(), QString::fromUtf16(c.text))
            << QString::fromUtf16(c.from).toStdString();
        ASSERT_FALSE(changes.isEmpty());
        EXPECT_EQ(changes.last()[0].toString(), QString::fromUtf16(c.text));
    }
    // The paragraphs paint what is selected: only the second now.
    MarkdownParagraph* first = s.paragraphWith(u"First"_qs);
    MarkdownParagraph* second = s.paragraphWith(u"Second"_qs);
    EXPECT_EQ(first->selectedRange(), std::make_pair(0, 0));
    EXPECT_EQ(second->selectedRange(), std::make_pair(1, 4));
    EXPECT_EQ(first->cursor().shape(), Qt::IBeamCursor);

    // A plain click clears, and says so.
    s.click(s.at(u"follows"_qs));
    EXPECT_EQ(s.area->selectedText(), QString());
    EXPECT_EQ(changes.last()[0].toString(), QString());
    EXPECT_EQ(second->selectedRange(), std::make_pair(0, 0));

    // Past the end of the text below the last line: the drag reaches the end.
    s.drag(s.at(u"follows"_qs), s.area->rect().bottomRight() + QPoint(0, 40));
    EXPECT_EQ(s.area->selectedText(), u"follows."_qs);

    // A click, then a shift-click further on, selects what lies between.
    s.click(s.at(u"First"_qs));
    s.click(s.at(u"here"_qs), Qt::LeftButton, Qt::ShiftModifier);
    EXPECT_EQ(s.area->selectedText(), u"First paragraph "_qs);
}

TEST(Selection, DoubleClickSelectsAWord) {
    Selectable s(u"Alpha beta, gamma.\n\n[Linked words](https://example.com/w) here"_qs);
    const struct {
        const char16_t* word;
        int in;
        const char16_t* selected;
    } cases[] = {
        {u"beta", 2, u"beta"},
        {u"gamma", 0, u"gamma"},
        // On a link: the word; only the first click of the two taps it.
        {u"words", 1, u"words"},
    };
    for (const auto& c : cases) {
        s.doubleClick(s.at(QString::fromUtf16(c.word), c.in));
        EXPECT_EQ(s.area->selectedText(), QString::fromUtf16(c.selected));
    }
    EXPECT_EQ(s.tapped, QStringList{u"https://example.com/w"_qs});

    // Held after the second click, the pointer extends the selection by whole words either way.
    const auto global = [&](QPoint p) { return QPointF(s.area->mapToGlobal(p)); };
    s.area->selectWordAt(global(s.at(u"beta"_qs, 2)));
    s.area->dragTo(global(s.at(u"gamma"_qs, 1)));
    EXPECT_EQ(s.area->selectedText(), u"beta, gamma"_qs);
    s.area->dragTo(global(s.at(u"Alpha"_qs, 2)));
    EXPECT_EQ(s.area->selectedText(), u"Alpha beta"_qs);
    s.area->releaseAt(global(s.at(u"Alpha"_qs, 2)));
}

TEST(Selection, AClickOnALinkTapsItAndADragFromItSelects) {
    Selectable s(u"See [the guide](https://example.com/g) for more."_qs);
    s.click(s.at(u"guide"_qs, 1));
    EXPECT_EQ(s.tapped, QStringList{u"https://example.com/g"_qs});
    EXPECT_EQ(s.area->selectedText(), QString());

    s.drag(s.at(u"guide"_qs, 0), s.at(u"more"_qs, 0));
    EXPECT_EQ(s.tapped.size(), 1) << "a drag does not tap";
    EXPECT_EQ(s.area->selectedText(), u"guide for "_qs);
}

TEST(Selection, SelectAllReadsEveryPieceInOrder) {
    Selectable s(
        u"# Title\n\nSome \\(x^2\\) text.\n\n- one\n- two\n\n> quoted\n\n| A | B |\n|---|---|\n| 1 | 2 |\n\n"
        "```python\nprint(1)\nx = 2\n```\n\nEnd."_qs);
    QTest::keySequence(s.area, QKeySequence::SelectAll);
    EXPECT_EQ(s.area->selectedText(),
              u"Title\n\nSome $x^2$ text.\none\ntwo\nquoted\nA\tB\n1\t2\nprint(1)\nx = 2\nEnd."_qs);
    // A drag from below into the code block's second line reads from that line's start.
    auto* code = s.area->findChild<highlight::CodeField*>();
    ASSERT_TRUE(code);
    const int second = int(code->codeText().indexOf(u"x = 2"));
    QPoint inCode;
    for (int y = code->height() - 1; y >= 0 && inCode.isNull(); --y)
        if (code->codeOffsetAt(QPointF(2, y)) == second) inCode = code->mapTo(s.area, QPoint(2, y));
    ASSERT_FALSE(inCode.isNull());
    s.drag(s.at(u"End"_qs, 1), inCode);
    EXPECT_EQ(s.area->selectedText(), u"x = 2\nE"_qs);
}

TEST(Selection, CopyKeyAndMenuRunTheCopy) {
    Selectable s(u"Copy these words please."_qs);
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->setText(u"before"_qs);

    // Nothing selected: the menu offers Select All only, and the copy key copies nothing.
    std::unique_ptr<QMenu> empty(s.area->createContextMenu(nullptr));
    QStringList names;
    for (QAction* a : empty->actions()) names << a->objectName();
    EXPECT_EQ(names, QStringList{u"selectAll"_qs});
    s.area->setFocus();
    QTest::keySequence(s.area, QKeySequence::Copy);
    EXPECT_EQ(clipboard->text(), u"before"_qs);

    // Without an action of its own the area copies the selected text.
    s.drag(s.at(u"these"_qs), s.at(u"please"_qs));
    QTest::keySequence(s.area, QKeySequence::Copy);
    EXPECT_EQ(clipboard->text(), u"these words "_qs);

    // A caller's action replaces Copy in the menu and on the key.
    int copies = 0;
    s.area->setCopyAction([&] { ++copies; });
    std::unique_ptr<QMenu> menu(s.area->createContextMenu(nullptr));
    names.clear();
    for (QAction* a : menu->actions()) names << a->objectName();
    ASSERT_EQ(names, (QStringList{u"copy"_qs, u"selectAll"_qs}));
    menu->actions()[0]->trigger();
    QTest::keySequence(s.area, QKeySequence::Copy);
    EXPECT_EQ(copies, 2);
    EXPECT_EQ(s.area->selectedText(), u"these words "_qs) << "copying keeps the selection";
    menu->actions()[1]->trigger();
    EXPECT_EQ(s.area->selectedText(), u"Copy these words please."_qs);
}

TEST(Selection, APressOutsideClearsButARightClickInsideDoesNot) {
    Selectable s(u"Keep this selected."_qs);
    QSignalSpy changes(s.area, &SelectionArea::selectionChanged);
    s.drag(s.at(u"this"_qs), s.at(u"selected"_qs));
    ASSERT_EQ(s.area->selectedText(), u"this "_qs);
    s.click(s.at(u"this"_qs), Qt::RightButton);
    EXPECT_EQ(s.area->selectedText(), u"this "_qs);
    // The context menu that opened takes the next press to close itself; then a press elsewhere clears.
    if (QWidget* menu = QApplication::activePopupWidget()) menu->close();
    EXPECT_EQ(s.area->selectedText(), u"this "_qs);
    QTest::mouseClick(s.handle(), Qt::LeftButton, {}, s.outside->geometry().center());
    EXPECT_EQ(s.area->selectedText(), QString());
    EXPECT_EQ(changes.last()[0].toString(), QString());
}

TEST(Selection, GrowingContentKeepsOrDropsTheSelectionSafely) {
    Selectable s(u"Stable first paragraph.\n\nGrowing tail"_qs);
    QSignalSpy changes(s.area, &SelectionArea::selectionChanged);
    s.drag(s.at(u"first"_qs), s.at(u"paragraph"_qs));
    ASSERT_EQ(s.area->selectedText(), u"first "_qs);
    // New paragraphs below leave the selection in the first one as it was.
    s.md->setText(u"Stable first paragraph.\n\nGrowing tail and more.\n\nA third one."_qs);
    Selectable::settle();
    EXPECT_EQ(s.area->selectedText(), u"first "_qs);

    // A selection that ends in a piece that is rebuilt goes, its highlight with it, and says so.
    s.drag(s.at(u"first"_qs), s.at(u"third"_qs));
    ASSERT_EQ(s.area->selectedText(), u"first paragraph.\nGrowing tail and more.\nA "_qs);
    for (int i = 0; i < 5; ++i) {
        s.md->setText(u"Stable first paragraph.\n\nGrowing tail and more.\n\nA third one, now longer"_qs +
                      QString(i, u'!'));
        Selectable::settle();
    }
    EXPECT_EQ(s.area->selectedText(), QString());
    EXPECT_EQ(changes.last()[0].toString(), QString());
    for (MarkdownParagraph* p : s.paragraphs()) EXPECT_EQ(p->selectedRange(), std::make_pair(0, 0));
    // Replacing everything under a live drag.
    s.press(s.at(u"Stable"_qs));
    s.md->setText(u"Something else entirely."_qs);
    Selectable::settle();
    s.move(QPoint(200, 5));
    s.release(QPoint(200, 5));
    Selectable::settle();
    s.drag(s.at(u"else"_qs), s.at(u"entirely"_qs));
    EXPECT_EQ(s.area->selectedText(), u"else "_qs);
}

TEST(Selection, DragsWhileAnAnswerStreamsInStaySound) {
    const QString full =
        u"# Head\n\nSome **bold** text with \\(x\\) and a [link](https://e.com).\n\n- a\n- b\n\n  > "
        u"quoted\n\n"
        "| A | B |\n|---|---|\n| 1 | 2 |\n\n```js\nlet x = 1;\n```\n\nEnd of it."_qs;
    Selectable s(full.left(1));
    std::mt19937 random(7);
    const auto somewhere = [&] {
        return QPoint(int(random() % 500), int(random() % std::max(1, s.area->height() + 40)));
    };
    for (qsizetype n = 2; n <= full.size(); n += 3) {
        s.md->setText(full.left(n));
        Selectable::settle();
        const QPoint from = somewhere(), to = somewhere();
        s.press(from);
        s.move(from + QPoint(0, 20));
        // The text grows under the pointer between the press and the moves.
        s.md->setText(full.left(n + 1));
        Selectable::settle();
        s.move(to);
        s.release(to);
        if (n % 7 == 0) s.area->selectAll();
        const QString selected = s.area->selectedText();
        EXPECT_LE(selected.size(), full.size() + 8) << n;
    }
    s.area->selectAll();
    EXPECT_TRUE(s.area->selectedText().startsWith(u"Head"_qs));
    EXPECT_TRUE(s.area->selectedText().endsWith(u"End of it."_qs));
}

TEST(Selection, ADragPastTheEdgeOfTheScrollAreaAroundScrollsIt) {
    QWidget window;
    auto* scroll = new QScrollArea(&window);
    scroll->setWidgetResizable(true);
    QStringList lines;
    for (int i = 1; i <= 40; ++i) lines << u"Line %1 of the answer."_qs.arg(i);
    GptMarkdownOptions o;
    o.render = test::lightLook();
    o.style.fontSize = 16;
    auto* area = new SelectionArea(new GptMarkdown(lines.join(u"\n\n"_qs), o));
    scroll->setWidget(area);
    window.resize(400, 300);
    scroll->setGeometry(window.rect());
    window.show();
    Selectable::settle();
    QScrollBar* bar = scroll->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0);
    const QPoint start = scroll->viewport()->mapTo(&window, QPoint(2, 8));
    const QPoint below = scroll->viewport()->mapTo(&window, QPoint(100, scroll->viewport()->height() + 60));
    QTest::mousePress(window.windowHandle(), Qt::LeftButton, {}, start);
    QTest::mouseMove(window.windowHandle(), start + QPoint(0, 30));
    // The last line that shows before the drag scrolls.
    int shown = 0;
    for (MarkdownParagraph* p : area->findChildren<MarkdownParagraph*>())
        if (p->mapTo(scroll->viewport(), QPoint()).y() < scroll->viewport()->height())
            shown = std::max(shown, p->text().section(u' ', 1, 1).toInt());
    ASSERT_GT(shown, 3);
    QTest::mouseMove(window.windowHandle(), below);
    for (int wait = 0; wait < 100 && bar->value() < 200; ++wait) QTest::qWait(30);
    EXPECT_GE(bar->value(), 200);
    // Lines that were below the viewport when the drag began are in the selection now.
    const QString selected = area->selectedText();
    EXPECT_TRUE(selected.startsWith(u"Line 1 "_qs)) << selected.toStdString();
    EXPECT_TRUE(selected.contains(u"Line %1 "_qs.arg(shown + 2))) << shown << selected.toStdString();
    QTest::mouseRelease(window.windowHandle(), Qt::LeftButton, {}, below);
    const int stopped = bar->value();
    QTest::qWait(150);
    EXPECT_EQ(bar->value(), stopped) << "the release stops the scrolling";
}

TEST(Selection, TheHighlightIsPaintedWhereTheTextIs) {
    Selectable s(u"Highlighted words sit here."_qs);
    s.drag(s.at(u"words"_qs), s.at(u"here"_qs));
    MarkdownParagraph* p = s.paragraphWith(u"words"_qs);
    const int start = int(p->text().indexOf(u"words"));
    const std::vector<QRectF> boxes = p->rangeBoxes(start, start + 10);
    ASSERT_EQ(boxes.size(), 1u);
    const QRect box = boxes[0].toRect();
    const QImage image = p->grab().toImage();
    const QColor highlight = p->palette().color(QPalette::Highlight);
    int inside = 0, outside = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixelColor(x, y) != highlight) continue;
            (box.adjusted(-1, -1, 1, 1).contains(x, y) ? inside : outside)++;
        }
    }
    EXPECT_GT(inside, box.width() * box.height() / 3);
    EXPECT_EQ(outside, 0);
}

}  // namespace
}  // namespace tovik::markdown

namespace tovik::markdown {
namespace {

// A point in the area at the centre of a formula unit's ink.
QPoint unitPoint(Selectable& s, latex_ui::RenderMath* math, int unit) {
    const QRectF r = math->toLocal(math->units()[std::size_t(unit)].rect);
    return math->mapTo(s.area, r.center().toPoint());
}

TEST(Selection, ADragFromTextIntoAFormulaAndOutSelectsItInPartAndCopiesItsSource) {
    Selectable s(u"Half of \\(\\frac{a+b}{c}\\) is it"_qs);
    auto* math = s.area->findChild<latex_ui::RenderMath*>();
    ASSERT_NE(math, nullptr);
    ASSERT_EQ(math->units().size(), 4u);  // a + b c
    struct Row {
        const char* what;
        std::function<QPoint()> from, to;
        const char16_t* copied;
        std::optional<std::pair<int, int>> inFormula;  // the formula's painted boundaries
    };
    const Row rows[] = {
        // From the text into the numerator: the units up to the pointer.
        {"text into a", [&] { return s.at(u"of"_qs); }, [&] { return unitPoint(s, math, 0) + QPoint(3, 0); },
         u"of $a$", std::pair(0, 1)},
        {"text into a+", [&] { return s.at(u"of"_qs); }, [&] { return unitPoint(s, math, 1) + QPoint(3, 0); },
         u"of $a+$", std::pair(0, 2)},
        // From inside the numerator out past the formula: from one slot into another takes the
        // whole fraction.
        {"b out", [&] { return unitPoint(s, math, 2) - QPoint(3, 0); }, [&] { return s.at(u"is"_qs, 2); },
         u"$\\frac{a+b}{c}$ is", std::pair(2, 4)},
        // Inside the formula alone.
        {"a to b", [&] { return unitPoint(s, math, 0) - QPoint(3, 0); },
         [&] { return unitPoint(s, math, 2) + QPoint(3, 0); }, u"$a+b$", std::pair(0, 3)},
        // Across the whole formula: its source as written.
        {"across", [&] { return s.at(u"of"_qs); }, [&] { return s.at(u"is"_qs, 2); },
         u"of $\\frac{a+b}{c}$ is", std::pair(0, 4)},
    };
    for (const Row& r : rows) {
        s.drag(r.from(), r.to());
        EXPECT_EQ(s.area->selectedText(), QString::fromUtf16(r.copied)) << r.what;
        ASSERT_TRUE(math->selectionStart() && math->selectionEnd()) << r.what;
        EXPECT_EQ(std::pair(std::min(*math->selectionStart(), *math->selectionEnd()),
                            std::max(*math->selectionStart(), *math->selectionEnd())),
                  *r.inFormula)
            << r.what;
        EXPECT_FALSE(math->selectionRects().empty()) << r.what;
    }
    // A press elsewhere in the text clears the formula's part too.
    s.click(s.at(u"Half"_qs));
    EXPECT_TRUE(s.area->selectedText().isEmpty());
    EXPECT_FALSE(math->selectionStart().has_value() && math->selectionStart() != math->selectionEnd());
}

TEST(Selection, ABoldFormulaSelectedInPartCopiesWhatTheUserWrote) {
    Selectable s(u"**Sum \\(x+y\\) here**"_qs);
    auto* math = s.area->findChild<latex_ui::RenderMath*>();
    ASSERT_NE(math, nullptr);
    ASSERT_EQ(math->units().size(), 3u);
    s.drag(s.at(u"Sum"_qs), unitPoint(s, math, 0) + QPoint(3, 0));
    EXPECT_EQ(s.area->selectedText(), u"Sum $x$"_qs);
}

}  // namespace
}  // namespace tovik::markdown

namespace tovik::markdown {
namespace {

// A reply with a footnote, a formula selected in part and a table that wraps its cells.
TEST(ReplyScreenshots, FootnotesAPartialFormulaSelectionAndAWrappedTable) {
    Selectable s(
        u"The roots of a quadratic are \\(x=\\frac{-b\\pm\\sqrt{b^2-4ac}}{2a}\\), "
        u"a result known since antiquity[^1].\n\n"
        u"| Method | When it works best |\n|---|---|\n"
        u"| Factoring | Small integer roots that can be spotted by eye in a moment |\n"
        u"| The formula | Always, though the square root may not be rational at all |\n\n"
        u"[^1]: Babylonian tablets already solve such problems."_qs,
        460, TableOverflow::wrap);
    s.window.setAutoFillBackground(true);
    auto* math = s.area->findChild<latex_ui::RenderMath*>();
    ASSERT_NE(math, nullptr);
    // From "roots" into the formula, ending after its "=".
    s.drag(s.at(u"roots"_qs), unitPoint(s, math, 1) + QPoint(3, 0));
    EXPECT_EQ(s.area->selectedText(), u"roots of a quadratic are $x=$"_qs)
        << math->units().size() << " " << math->selectionStart().value_or(-1) << " "
        << math->selectionEnd().value_or(-1);
    Selectable::settle();
    const QImage shot = s.window.grab().toImage();
    const QString dir = qEnvironmentVariable("TOVIK_BUILD_DIR") + u"/screenshots"_qs;
    QDir().mkpath(dir);
    ASSERT_TRUE(shot.save(dir + u"/reply_footnote_selection_table.png"_qs));
}

}  // namespace
}  // namespace tovik::markdown
