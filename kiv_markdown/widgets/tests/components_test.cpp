// The component set: which component renders each match, what the block and inline builders
// make of it, the alternation of expressions with mixed flags, and the link label read for
// markup.
#include "kiv_markdown/widgets/block_widgets.h"
#include "kiv_markdown/widgets/components.h"
#include "kiv_markdown/widgets/image_view.h"
#include "kiv_markdown/widgets/renderer.h"
#include "kiv_markdown/widgets/table_viewport.h"
#include "kiv_markdown/widgets/tests/test_look.h"

#include <gtest/gtest.h>

namespace tovik::markdown {
namespace {

GptMarkdownConfig config() {
    GptMarkdownConfig c;
    c.render = test::lightLook();
    c.style.fontSize = 16;
    c.style.color = c.render.onSurface;
    return c;
}

QString describe(const SpanList& spans, const TextStyle& around = {});

// A widget as a short text: its kind and what tells it apart.
QString describeWidget(QWidget* w) {
    if (auto* item = qobject_cast<HangingItem*>(w)) {
        QString inner = describeWidget(item->child());
        return u"<item indent="_qs + QString::number(item->indent()) + u' ' + inner + u'>';
    }
    if (auto* md = qobject_cast<MdWidget*>(w)) return u"<md "_qs + describe(md->spans()) + u'>';
    if (auto* row = qobject_cast<MarkerRow*>(w)) return row->value() ? u"<ticked>"_qs : u"<open>"_qs;
    if (qobject_cast<Divider*>(w)) return u"<rule>"_qs;
    if (auto* t = qobject_cast<MdTableViewport*>(w)) {
        QStringList cells;
        for (MdWidget* cell : t->table()->findChildren<MdWidget*>()) cells << cell->text();
        return u"<table "_qs + QString::number(t->table()->columnCount()) + u':' + cells.join(u',') + u'>';
    }
    if (auto* q = qobject_cast<QuoteBox*>(w))
        return q->findChild<MdColumn*>() ? u"<alert>"_qs : u"<quote>"_qs;
    if (auto* img = qobject_cast<MdImageView*>(w)) {
        const QSize s = img->sizeHint();
        return u"<image "_qs + QString::number(s.width()) + u'x' + QString::number(s.height()) + u'>';
    }
    QString name = w->objectName().isEmpty()
                       ? QString::fromLatin1(w->metaObject()->className()).section(u"::"_qs, -1)
                       : w->objectName();
    if (!w->accessibleName().isEmpty()) name += u' ' + w->accessibleName();
    return u'<' + name + u'>';
}

// Marks say what a span changes of the style around it.
QString describe(const InlineSpan& s, const TextStyle& around = {}) {
    switch (s.kind) {
    case SpanKind::link: return u"link("_qs + s.url + u")["_qs + describe(s.children, s.style) + u']';
    case SpanKind::code: return u"code("_qs + s.text + u')';
    case SpanKind::widget:
    case SpanKind::block: {
        std::unique_ptr<QWidget> w(s.build(nullptr));
        return describeWidget(w.get());
    }
    default: break;
    }
    if (s.children.empty()) return u'"' + QString(s.text).replace(u'\n', u"\\n"_qs) + u'"';
    QString mark;
    if (s.style.weight == 700 && around.weight != 700) mark += u'b';
    if (s.style.italic == true && around.italic != true) mark += u'i';
    if (s.style.strike == true && around.strike != true) mark += u's';
    if (s.style.underline == true && around.underline != true) mark += u'u';
    return mark + u'[' + describe(s.children, s.style) + u']';
}

QString describe(const SpanList& spans, const TextStyle& around) {
    QStringList parts;
    for (const InlineSpan& s : spans) parts << describe(s, around);
    return parts.join(u' ');
}

struct Case {
    const char16_t* text;
    bool global;
    const char* expected;
};

TEST(Components, EachMatchIsRenderedByTheFirstComponentThatTakesItOnItsOwnTerms) {
    const Case cases[] = {
        // emphasis nests; stars on the wrong side of a space do not close bold
        {u"a **b** c", false, R"~("a " b["b"] " c")~"},
        {u"***x***", false, R"~(b[i["x"]])~"},
        {u"** a**", false, R"~(b[" a"])~"},
        {u"**a\nb**", false, R"~(b["a\nb"])~"},
        // strike-through is not dot-all: the combined pattern finds it, the member refuses it
        {u"~~a\nb~~", false, R"~("~~a\nb~~")~"},
        {u"~~gone~~", false, R"~(s["gone"])~"},
        // an open <u> underlines to the end of its line; the combined pattern ignores case, the member not
        {u"<u>a\nb", false, R"~(u["a"] "\nb")~"},
        {u"<U>x</U>", false, R"~("<U>x</U>")~"},
        {u"`x` and \\(y\\)", false, R"~(code(x) " and " <Math>)~"},
        // a link keeps balanced parentheses; what follows its ")" in the match comes after it
        {u"[a](https://x.org/p(1)) z", false, R"~([link(https://x.org/p(1))["a"]] " z")~"},
        {u"[a](https://x.org)b)", false, R"~([link(https://x.org)["a"] "b)"])~"},
        {u"[**a**](https://x.org)", false, R"~([link(https://x.org)[b["a"]]])~"},
        {u"![120](data:,x) ![x50](data:,x) ![30x20](data:,x) ![a cat](data:,x)", false,
         R"~(<image 120x120> " " <image 50x50> " " <image 20x20> " " <image 80x80>)~"},
        {u"see www.example.com.", false, R"~("see " [link(http://www.example.com)["www.example.com"] "."])~"},
        {u"\u3010source\u2020[3]", false, R"~(<source-tag 3>)~"},
        {u"\uE0101:QUJD\uE011", false, "\"\uE0101:QUJD\uE011\""},
        // blocks; text between them still gets inline markup
        {u"word ---", true, R"~("word " <rule>)~"},
        {u"[x] done\n[ ] open\n[X] not a task", true,
         R"~(<ticked> "\n" <open> "\n[X] not a task")~"},
        {u"(x) yes", true, R"~(<ticked>)~"},
        {u"###### six\n####### seven", true, R"~(<MarkdownParagraph> "\n####### seven")~"},
        {u"a\n\n\n\nb *c*", true, R"~("a" "\n\n" "b " i["c"])~"},
        {u"- item with **bold**", true, R"~(<item indent=21.8 <md "item with " b["bold"]>>)~"},
        {u"   three\n        eight", true,
         R"~(<item indent=19 <MarkdownParagraph>> "\n" <item indent=20 <MarkdownParagraph>>)~"},
        // the second line of a two-line table is its alignment row, whatever it holds
        {u"|h1|h2|\n|c|d|", true, R"~(<table 2:h1,h2>)~"},
        {u"|a|b|\n|:-:|--:|\n|c|**d**|", true, R"~(<table 2:a,b,c,**d**>)~"},
        {u"> quoted\n> more", true, R"~(<quote>)~"},
        {u"> [!TIP]", true, R"~(<alert>)~"},
        {u"```py\nx = 1\n```", true, R"~(<CodeField>)~"},
    };
    // a numbered item's content goes through the block components again
    EXPECT_TRUE(describe(MarkdownComponent::generate(u"3. a > b"_qs, config(), true)).endsWith(u"<md \"a > b\">>"));
    for (const Case& c : cases) {
        const QString text = QString::fromUtf16(c.text);
        EXPECT_EQ(describe(MarkdownComponent::generate(text, config(), c.global)), QString::fromUtf8(c.expected))
            << text.toStdString();
    }
}

TEST(Components, EveryExpressionCompilesAloneAnchoredAndCombined) {
    for (const auto* list : {&MarkdownComponent::globalComponents(), &MarkdownComponent::inlineComponents()}) {
        for (const auto& c : *list) {
            EXPECT_TRUE(c->exp().isValid()) << c->exp().source().toStdString() << ": "
                                            << c->exp().errorString().toStdString();
            EXPECT_TRUE(MarkdownComponent::anchoredRegexFor(c->exp()).isValid()) << c->exp().source().toStdString();
        }
    }
}

TEST(Components, ALinkLabelIsReadForMarkupOnlyWithoutABuilderOfItsOwn) {
    const GptMarkdownConfig c = config();
    const QString label = u"**bold** and `code` |t|"_qs;
    EXPECT_EQ(describe(buildLinkSpan(c, label, u"https://x.org"_qs)),
              R"~(link(https://x.org)[b["bold"] " and " code(code) " |t|"])~");
    EXPECT_EQ(describe(buildLinkSpan(c, label, u"https://x.org"_qs, {}, false)),
              R"~(link(https://x.org)["**bold** and `code` |t|"])~");
    // a parsed label is in the link's colours
    const InlineSpan link = buildLinkSpan(c, u"**b**"_qs, u"https://x.org"_qs);
    EXPECT_EQ(link.children.at(0).style.color, link.style.color);
    // autolinks never read their label
    const SpanList bare = autolinkSpans(u"https://x.org/**a**/"_qs, c);
    EXPECT_EQ(describe(bare), R"~(link(https://x.org/**a**/)["https://x.org/**a**/"])~");
}

class UnicodeOnly : public InlineMd {
  public:
    const Regex& exp() const override { return _exp; }
    InlineSpan span(const QString& text, const GptMarkdownConfig& c) const override {
        InlineSpan s = InlineSpan::plain(text, c.style);
        s.kind = SpanKind::code;
        return s;
    }

  private:
    Regex _exp{u"\\u{1F600}"_qs, u"u"_qs};
};

TEST(Components, AMixedFlagAlternationTakesTheEarliestPlaceAndTheFirstMemberThere) {
    const QString smile = QString::fromUcs4(U"\U0001F600", 1);
    const MixedFlagAlternation alt({Regex(u"\\u{1F600}"_qs, u"u"_qs), Regex(u"b+"_qs), Regex(u"ab"_qs)}, true);
    ASSERT_EQ(alt.groups().size(), 2u);
    QStringList found;
    for (const RegexMatch& m : alt.allMatches(u"xab"_qs + smile + u"bbAB"_qs)) found << m.text();
    EXPECT_EQ(found, (QStringList{u"ab"_qs, smile, u"bb"_qs}));
    // the first member in order wins at a place, even when a later one matches longer
    const MixedFlagAlternation first({Regex(u"a"_qs), Regex(u"ab"_qs), Regex(u"\\u{61}"_qs, u"u"_qs)}, false);
    QStringList firsts;
    for (const RegexMatch& m : first.allMatches(u"ABa"_qs)) firsts << m.text();
    EXPECT_EQ(firsts, (QStringList{u"A"_qs, u"a"_qs}));
    EXPECT_FALSE(first.matchAt(u"xa"_qs, 0));
    EXPECT_EQ(first.matchAt(u"xa"_qs, 1)->text(), u"a"_qs);
    // a component list with a Unicode member splits through one
    const MarkdownComponent::List list{std::make_shared<UnicodeOnly>(), MarkdownComponent::inlineComponents()[6]};
    EXPECT_TRUE(std::dynamic_pointer_cast<const MixedFlagAlternation>(MarkdownComponent::combinedRegexFor(list)));
    EXPECT_EQ(MarkdownComponent::combinedRegexFor(list), MarkdownComponent::combinedRegexFor(list));
}

TEST(Components, AnMdWidgetGeneratesAgainOnlyWhenItsTextOrLookChanges) {
    GptMarkdownConfig c = config();
    MdWidget w(u"**a**"_qs, false, c);
    EXPECT_EQ(w.generations(), 1);
    c.onLinkTapped = [](const QString&, const QString&) {};
    w.setContent(u"**a**"_qs, c);  // new callbacks only
    EXPECT_EQ(w.generations(), 1);
    w.setContent(u"**b**"_qs, c);
    c.render.dark = true;
    w.setContent(u"**b**"_qs, c);
    EXPECT_EQ(w.generations(), 3);
    EXPECT_EQ(describe(w.spans()), R"~(b["b"])~");
}

}  // namespace
}  // namespace tovik::markdown
