/*
 * Checks the widget from its TeX string to its accessible node, largely through the pointers and
 * counters of MathCache. Equal pointers show that a parse or layout was shared, and counters show
 * whether work was done again. The cache belongs to the whole process, so tests that expect
 * absolute counts clear it first, while the others compare with a value read just before.
 */
#include <gtest/gtest.h>

#include <QtGui/QAccessible>
#include <QtWidgets/QLabel>

#include "kiv_latex_ui/math_cache.h"
#include "kiv_latex_ui/math_widget.h"
#include "kiv_latex_ui/render_math.h"

namespace tovik::latex_ui {
namespace math_widget_test {

Math::Params params(const QString& tex) {
    Math::Params p;
    p.tex = tex;
    p.parseOptions = Math::markdownParseOptions();
    // The label gets the parent passed in, which then owns it; the test finds it again as the
    // widget's content().
    p.errorBuilder = [](const latex::ParseResult& r, QWidget* parent) {
        return new QLabel(QStringLiteral("bad: ") + r.source().input(), parent);
    };
    return p;
}

TEST(MathWidget, SameFormulaSharesOneParseAndOnePreparedFormula) {
    MathCache::clear();
    Math a(params(u"x+y"_qs)), b(params(u"x+y"_qs));
    EXPECT_EQ(a.result(), b.result());
    EXPECT_EQ(MathCache::parses(), 1);
    EXPECT_EQ(MathCache::preparedCount(), 1);
}

TEST(MathWidget, ParseCacheKeepsTheMostRecent256) {
    MathCache::clear();
    const auto opts = Math::markdownParseOptions();
    const auto first = MathCache::parse(u"first"_qs, opts);
    // With "first" these 255 entries fill the cache to its limit of 256.
    for (int i = 0; i < 255; ++i) MathCache::parse(QStringLiteral("x_{%1}").arg(i), opts);
    // A look-up in between moves it to the recent end.
    EXPECT_EQ(MathCache::parse(u"first"_qs, opts), first);
    // This entry pushes out the oldest, which is x_{0} because the look-up has just renewed
    // "first".
    MathCache::parse(u"one more"_qs, opts);
    EXPECT_EQ(MathCache::parse(u"first"_qs, opts), first);
    // 256 new entries without a look-up of "first" in between are enough to push it out.
    for (int i = 0; i < 256; ++i) MathCache::parse(QStringLiteral("y_{%1}").arg(i), opts);
    const int before = MathCache::parseMisses();
    EXPECT_NE(MathCache::parse(u"first"_qs, opts), first);
    EXPECT_EQ(MathCache::parseMisses(), before + 1);
    EXPECT_EQ(MathCache::parses(), MathCache::kLimit);
}

TEST(MathWidget, ParseErrorShowsTheErrorBuilderAndPreparesNothing) {
    MathCache::clear();
    latex::ParseOptions strict = Math::markdownParseOptions();
    // With partial results refused, the unclosed brace counts as an error.
    strict.allowPartial = false;
    Math::Params p = params(u"\\frac{a"_qs);
    p.parseOptions = strict;
    Math m(p);
    ASSERT_TRUE(m.result()->hasErrors());
    EXPECT_EQ(m.renderObject(), nullptr);
    auto* label = qobject_cast<QLabel*>(m.content());
    ASSERT_TRUE(label);
    EXPECT_EQ(label->text(), u"bad: \\frac{a"_qs);
    EXPECT_EQ(MathCache::preparedCount(), 0);
}

TEST(MathWidget, DefaultsAndStyleChangesCostNoLayout) {
    Math m(params(u"a^2"_qs));
    EXPECT_DOUBLE_EQ(m.renderObject()->fontSize(), 14);
    const auto layout = m.mathLayout();
    Math::Params p = m.params();
    p.style.fontSize = 30;
    p.style.color = Qt::blue;
    const int misses = MathCache::parseMisses();
    m.setParams(p);
    // Size and colour are applied to a finished layout, so the pointer stays the same from size 14
    // to 30.
    EXPECT_EQ(m.mathLayout(), layout);
    EXPECT_EQ(MathCache::parseMisses(), misses);
    EXPECT_DOUBLE_EQ(m.renderObject()->fontSize(), 30);
}

TEST(MathWidget, DirectionChangeLaysOutAgainUnderANewKey) {
    MathCache::clear();
    Math m(params(u"\\text{abc}"_qs));
    const auto before = m.mathLayout();
    m.setLayoutDirection(Qt::RightToLeft);
    EXPECT_NE(m.mathLayout(), before);
    // The left-to-right entry stays beside the new right-to-left one.
    EXPECT_EQ(MathCache::preparedCount(), 2);
}

TEST(MathWidget, AccessibleEquationWithPartChildren) {
    Math m(params(u"\\frac{1}{2}+x"_qs));
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(m.renderObject());
    ASSERT_TRUE(iface);
    EXPECT_EQ(iface->role(), QAccessible::Equation);
    EXPECT_EQ(iface->text(QAccessible::Name), u"1 over 2 plus x"_qs);
    // The fraction is one child, followed by the plus and x.
    ASSERT_EQ(iface->childCount(), 3);
    EXPECT_EQ(iface->child(0)->text(QAccessible::Name), u"1 over 2"_qs);
    EXPECT_EQ(iface->child(2)->text(QAccessible::Name), u"x"_qs);
    EXPECT_EQ(iface->indexOfChild(iface->child(1)), 1);
}

}  // namespace math_widget_test
}  // namespace tovik::latex_ui
