#include <gtest/gtest.h>

#include <QtGui/QAccessible>

#include "kiv_latex_ui/math_widget.h"
#include "kiv_latex_ui/render_math.h"

namespace tovik::latex_ui {
namespace math_parts_test {

Math::Params params(const QString& tex) {
    Math::Params p;
    p.tex = tex;
    p.parseOptions = Math::markdownParseOptions();
    return p;
}

// The accessible tree below a node: a part as role letter (g grouping, t text) and name, its
// children in brackets.
QString dump(QAccessibleInterface* node) {
    QStringList kids;
    for (int i = 0; i < node->childCount(); ++i) {
        QAccessibleInterface* c = node->child(i);
        EXPECT_EQ(c->parent(), node);
        EXPECT_EQ(node->indexOfChild(c), i);
        const QString role = c->role() == QAccessible::Grouping ? u"g"_qs : u"t"_qs;
        QString s = role + u':' + c->text(QAccessible::Name);
        if (c->childCount()) s += u'[' + dump(c) + u']';
        kids << s;
    }
    return kids.join(u" | "_qs);
}

TEST(MathParts, TheAccessibleTreeOfTenFormulas) {
    struct Row {
        const char16_t* tex;
        const char16_t* tree;
    };
    const Row rows[] = {
        // One symbol: the formula's node alone.
        {u"x", u""},
        {u"a+b", u"t:a | t:plus | t:b"},
        // A fraction is one part: its numerator and denominator are the formula's children.
        {u"\\frac{a}{b}", u"t:a | t:b"},
        // A colour group, and a font, around a+b are looked through.
        {u"\\textcolor{red}{a+b}", u"t:a | t:plus | t:b"},
        {u"\\mathbf{a+b}", u"t:a | t:plus | t:b"},
        // Spaces and line breaks are no parts.
        {u"a\\quad b\\\\c", u"t:a | t:b | t:c"},
        {u"x^2", u"t:x | t:2"},
        // Nested along the structure.
        {u"\\frac{a+b}{c}+1",
         u"g:the fraction with numerator a plus b and denominator c end fraction[g:a plus b[t:a | t:plus | t:b] "
         u"| t:c] | t:plus | t:1"},
        // One part with one child part: no children.
        {u"\\sqrt{x+1}", u""},
        {u"\\left(a+b\\right)", u""},
    };
    for (const Row& r : rows) {
        const QString tex = QString::fromUtf16(r.tex);
        Math m(params(tex));
        ASSERT_NE(m.renderObject(), nullptr) << tex.toStdString();
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(m.renderObject());
        ASSERT_TRUE(iface);
        EXPECT_EQ(iface->role(), QAccessible::Equation);
        EXPECT_EQ(iface->text(QAccessible::Name), m.renderObject()->label());
        EXPECT_EQ(dump(iface).toStdString(), QString::fromUtf16(r.tree).toStdString()) << tex.toStdString();
    }

    // Nodes nest seven levels deep at most: the fraction a over b at depth 6 keeps its children
    // to itself.
    Math deep(params(u"\\frac{\\frac{\\frac{\\frac{\\frac{\\frac{\\frac{\\frac{a}{b}}{c}}{d}}{e}}{f}}{g}}{h}}{i}"_qs));
    QAccessibleInterface* node = QAccessible::queryAccessibleInterface(deep.renderObject());
    int depth = -1;
    while (node->childCount() > 0) {
        node = node->child(0);
        ++depth;
    }
    EXPECT_EQ(depth, 6);
    EXPECT_EQ(node->text(QAccessible::Name), u"a over b"_qs);
    EXPECT_EQ(node->role(), QAccessible::StaticText);
}

TEST(MathParts, NodesKeepTheirIdentityAndEachPartHasItsInk) {
    Math m(params(u"a+b+a"_qs));
    RenderMath& r = *m.renderObject();
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(&r);
    ASSERT_EQ(iface->childCount(), 5);
    QAccessibleInterface* first = iface->child(0);
    // Laid out again (a new layout of the same formula): the same node for the same part.
    r.setFontSize(r.fontSize() * 2);
    EXPECT_EQ(iface->child(0), first);
    EXPECT_NE(iface->child(4), first);
    const auto& parts = r.parts();
    for (size_t i = 1; i < parts.size(); ++i) EXPECT_LE(parts[i - 1].rect.right(), parts[i].rect.left() + 0.5);
    for (const auto& p : parts) EXPECT_TRUE(p.rect.isValid() && !p.rect.isEmpty());
}

}  // namespace math_parts_test
}  // namespace tovik::latex_ui
