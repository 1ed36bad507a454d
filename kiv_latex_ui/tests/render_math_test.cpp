/*
 * These tests drive RenderMath through its public calls and through simulated mouse, keyboard and
 * paint events. The size test feeds it a hand-made MathLayout so that each expected pixel can be
 * worked out, while the others build a Math widget from TeX and use the RenderMath it owns.
 * Selection is expressed as boundaries between units: n units have the boundaries 0 to n, and a
 * range from a to b covers the units a up to b - 1. Tests that depend on geometry first resize the
 * object to its size hint.
 */
#include <gtest/gtest.h>

#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtTest/QTest>

#include "kiv_latex_ui/math_widget.h"
#include "kiv_latex_ui/render_math.h"

namespace tovik::latex_ui {
namespace render_math_test {

using namespace tovik::latex;
using namespace tovik::latex::layout;

// The box is 2.5 em wide, 0.8 em high and 0.3 em deep. At font size 20 that gives 50 px of width,
// 16 px above the baseline and 6 px below it, hence the 50 by 22 size hint.
std::shared_ptr<const MathLayout> boxLayout(std::vector<EquationNumber> numbers = {}) {
    auto l = std::make_shared<MathLayout>();
    l->root = Box(2.5, 0.8, 0.3);
    for (auto& n : numbers) l->numbers.push_back(n);
    return l;
}

TEST(RenderMath, SizesFromTheLayoutAndTheNumbers) {
    RenderMath m;
    m.setFontSize(20);
    m.setMathLayout(boxLayout());
    EXPECT_EQ(m.sizeHint(), QSize(50, 22));
    EXPECT_DOUBLE_EQ(m.baseline(), 16);
    EXPECT_EQ(m.origin(), QPointF(0, 16));

    // One right-hand number 1.5 em wide: 50 + a 20 px gap + 30.
    m.setMathLayout(boxLayout({EquationNumber{false, Box(1.5, 0.7, 0.2), 0}}));
    EXPECT_EQ(m.sizeHint(), QSize(100, 22));
    EXPECT_DOUBLE_EQ(m.baseline(), 16);
    EXPECT_EQ(m.origin(), QPointF(0, 16));
    // The number is placed against the right edge of the widget, so the width must be set first:
    // 100 - 30 = 70.
    m.resize(m.sizeHint());
    EXPECT_EQ(m.numberOrigin(m.mathLayout()->numbers[0], 1), QPointF(70, 16));

    // Numbers on the left move the formula right by the number and a gap.
    m.setMathLayout(boxLayout({EquationNumber{true, Box(1.5, 0.7, 0.2), 0}}));
    // The number takes 30 px and the gap 20 px, so the formula starts at 50 while the number
    // itself starts at 0.
    EXPECT_EQ(m.origin(), QPointF(50, 16));
    EXPECT_EQ(m.numberOrigin(m.mathLayout()->numbers[0], 1), QPointF(0, 16));

    // A number taller than the formula raises the baseline.
    m.setMathLayout(boxLayout({EquationNumber{false, Box(1.5, 1.2, 0.2), 0.1}}));
    // The last field, 0.1, acts as a downward shift in em. Above the baseline the number needs 1.2
    // - 0.1 = 1.1 em, which is 22 px and beats the formula's 16. Below it needs 0.2 + 0.1 = 0.3
    // em, which is 6 px, the same as the formula's own depth.
    EXPECT_DOUBLE_EQ(m.baseline(), 22);
    EXPECT_DOUBLE_EQ(m.descent(), 6);
}

Math::Params params(const QString& tex, double size = 20) {
    Math::Params p;
    p.tex = tex;
    p.style.fontSize = size;
    p.parseOptions = Math::markdownParseOptions();
    return p;
}

QPointF between(const RenderMath& r, int a, int b) {
    const QRectF ra = r.toLocal(r.units()[size_t(a)].rect), rb = r.toLocal(r.units()[size_t(b)].rect);
    return {(ra.right() + rb.left()) / 2, (ra.center().y() + rb.center().y()) / 2};
}

// The drag runs from boundary 1 to boundary 3, so it covers only b and c. Because these lie in
// different arms of the fraction, the selection must widen to the whole fraction, as half of each
// arm has no source text of its own.
TEST(RenderMath, DraggingAcrossAFractionCopiesItsSource) {
    Math math(params(u"\\frac{ab}{cd}"_qs));
    RenderMath* r = math.renderObject();
    ASSERT_TRUE(r);
    r->resize(r->sizeHint());
    ASSERT_EQ(r->units().size(), 4u);
    const QRectF a = r->toLocal(r->units()[0].rect), b = r->toLocal(r->units()[1].rect);
    const QRectF c = r->toLocal(r->units()[2].rect), d = r->toLocal(r->units()[3].rect);
    // Between a and b, then between c and d.
    QTest::mousePress(r, Qt::LeftButton, {}, QPointF((a.right() + b.left()) / 2, a.center().y()).toPoint());
    QTest::mouseMove(r, QPointF((c.right() + d.left()) / 2, c.center().y()).toPoint());
    // A move event has no button of its own, so the changed button is NoButton; the left button is
    // passed as held, which marks the move as part of a drag.
    QMouseEvent move(QEvent::MouseMove, QPointF((c.right() + d.left()) / 2, c.center().y()),
                     r->mapToGlobal(QPointF((c.right() + d.left()) / 2, c.center().y())), Qt::NoButton,
                     Qt::LeftButton, {});
    QCoreApplication::sendEvent(r, &move);
    EXPECT_EQ(r->selectedText(), u"\\frac{ab}{cd}"_qs);
    EXPECT_FALSE(r->selectionRects().empty());
    // The range 0 to 2 stays inside the numerator, so its bare text is copied without the
    // surrounding fraction command.
    r->setSelection(0, 2);
    EXPECT_EQ(r->selectedText(), u"ab"_qs);
    r->setSelection(0, 4);
    QTest::keyClick(r, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), u"\\frac{ab}{cd}"_qs);
    (void)between;
}

// Each answer pairs a boundary with where the point lies: before the formula (previous), after it
// (next) or in it (end). A point above counts as before and one below as after, whatever its
// horizontal position over the first unit.
TEST(RenderMath, BoundariesAboveBelowAndBesideTheFormula) {
    Math math(params(u"a+b"_qs));
    RenderMath* r = math.renderObject();
    ASSERT_TRUE(r);
    const int n = int(r->units().size());
    ASSERT_EQ(n, 3);
    const QRectF first = r->toLocal(r->units()[0].rect);
    EXPECT_EQ(r->boundaryAt({first.center().x(), -100}), std::make_pair(0, SelectionResult::previous));
    EXPECT_EQ(r->boundaryAt({first.center().x(), 1000}), std::make_pair(n, SelectionResult::next));
    // A point just inside the left edge of the first unit still rounds to boundary 0, but is
    // reported as inside the formula.
    EXPECT_EQ(r->boundaryAt({first.left() + 0.2, first.center().y()}),
              std::make_pair(0, SelectionResult::end));
    EXPECT_EQ(r->boundaryAt({first.left() - 1, first.center().y()}),
              std::make_pair(0, SelectionResult::previous));
    const QRectF last = r->toLocal(r->units()[2].rect);
    EXPECT_EQ(r->boundaryAt({last.right() + 1, last.center().y()}), std::make_pair(n, SelectionResult::next));
}

TEST(RenderMath, KeyboardExtensionStepsByUnitsAndStopsAtTheEdges) {
    Math math(params(u"a+b"_qs));
    RenderMath* r = math.renderObject();
    ASSERT_TRUE(r);
    // From nothing selected, forwards starts at 0.
    EXPECT_EQ(r->extendByUnit(true, true), SelectionResult::end);
    EXPECT_EQ(r->selectionStart(), 1);
    EXPECT_EQ(r->selectionEnd(), 1);
    r->setSelection(0, 3);
    // With everything selected there is no unit left to step over, so the call reports next and
    // leaves the end at 3. The backward step below does the same at 0.
    EXPECT_EQ(r->extendByUnit(true, true), SelectionResult::next);
    EXPECT_EQ(r->selectionEnd(), 3);
    r->setSelection(0, 3);
    EXPECT_EQ(r->extendByUnit(false, false), SelectionResult::previous);
    EXPECT_EQ(r->selectionStart(), 0);
    // An empty range at boundary 1 is a caret between a and the plus sign, so Shift+Right takes in
    // the plus sign and Shift+End then extends to the last unit.
    r->setSelection(1, 1);
    QTest::keyClick(r, Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_EQ(r->selectedText(), u"+"_qs);
    QTest::keyClick(r, Qt::Key_End, Qt::ShiftModifier);
    EXPECT_EQ(r->selectedText(), u"+b"_qs);
    r->clearSelection();
    EXPECT_EQ(r->extendToEdge(false, true), SelectionResult::previous);
    EXPECT_EQ(r->selectionStart(), 0);
}

TEST(RenderMath, TwoTopLevelLinesGiveOneHighlightEach) {
    Math math(params(u"a+b\\\\c+d"_qs));
    RenderMath* r = math.renderObject();
    ASSERT_TRUE(r);
    r->resize(r->sizeHint());
    r->selectAll();
    const auto rects = r->selectionRects();
    ASSERT_EQ(rects.size(), 2u);
    // The half pixel allows for rounding where the two highlights meet; the order also shows that
    // the upper line comes first.
    EXPECT_LE(rects[0].bottom(), rects[1].top() + 0.5);
    EXPECT_GT(rects[0].height(), 5);
}

// The carriage return and line feed inside the source must survive, so the copied text has to come
// from the raw input and not from a normalised form of it.
TEST(RenderMath, WholeSelectionCopiesTheInputUnchanged) {
    Math math(params(u"\\begin{aligned}a&=b\r\n\\\\c&=d\\end{aligned}"_qs));
    RenderMath* r = math.renderObject();
    ASSERT_TRUE(r);
    r->selectAll();
    EXPECT_EQ(r->selectedText(), u"\\begin{aligned}a&=b\r\n\\\\c&=d\\end{aligned}"_qs);
}

TEST(RenderMath, BoldFormulaCopiesWhatTheUserWrote) {
    Math::Params p = params(u"\\boldsymbol{\\frac{ab}{cd}}"_qs);
    // The window is a start offset and a length in the TeX source, here 12 and 13. It leaves out
    // the bold wrapper and its closing brace, so copying everything yields only the inner
    // fraction.
    p.sourceWindow = std::make_pair(int(QStringLiteral("\\boldsymbol{").size()),
                                    int(QStringLiteral("\\frac{ab}{cd}").size()));
    Math math(p);
    RenderMath* r = math.renderObject();
    ASSERT_TRUE(r);
    ASSERT_EQ(r->units().size(), 4u);
    r->selectAll();
    EXPECT_EQ(r->selectedText(), u"\\frac{ab}{cd}"_qs);
    r->setSelection(0, 2);
    EXPECT_EQ(r->selectedText(), u"ab"_qs);
}

TEST(RenderMath, RepaintReusesThePictureUntilItsKeyChanges) {
    Math math(params(u"x^2"_qs));
    RenderMath* r = math.renderObject();
    r->resize(r->sizeHint());
    QImage img(r->size(), QImage::Format_ARGB32_Premultiplied);
    r->render(&img);
    r->render(&img);
    // The second paint reuses the first recording. Colour and font size are both part of the key,
    // so changing either one costs exactly one more recording at the next paint.
    EXPECT_EQ(r->pictureRecordings(), 1);
    r->setColor(Qt::red);
    r->render(&img);
    EXPECT_EQ(r->pictureRecordings(), 2);
    r->setFontSize(30);
    r->render(&img);
    EXPECT_EQ(r->pictureRecordings(), 3);
}

TEST(RenderMath, SpokenLabelsOfTheFormulaAndItsParts) {
    Math sum(params(u"a+b"_qs));
    EXPECT_EQ(sum.renderObject()->label(), u"a plus b"_qs);
    EXPECT_EQ(sum.renderObject()->accessibleName(), u"a plus b"_qs);
    const auto& parts = sum.renderObject()->parts();
    ASSERT_EQ(parts.size(), 3u);
    EXPECT_EQ(parts[1].label, u"plus"_qs);

    Math frac(params(u"\\frac{a+b}{c}"_qs));
    EXPECT_EQ(frac.renderObject()->label(),
              u"the fraction with numerator a plus b and denominator c end fraction"_qs);
    // A part is read again with the formula's own options (here a macro of the caller's).
    Math::Params withMacro = params(u"\\half+x"_qs);
    // The macro is added to the markdown options that params() has set. A part's source is only
    // the macro name, so reading it without this entry could not give the fraction's words.
    withMacro.parseOptions.macros.insert(u"\\half"_qs, u"\\frac{1}{2}"_qs);
    Math m(withMacro);
    ASSERT_TRUE(m.renderObject());
    EXPECT_EQ(m.renderObject()->label(), u"1 over 2 plus x"_qs);
    ASSERT_FALSE(m.renderObject()->parts().empty());
    EXPECT_EQ(m.renderObject()->parts()[0].label, u"1 over 2"_qs);
}

}  // namespace render_math_test
}  // namespace tovik::latex_ui
