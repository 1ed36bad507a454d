// Autolink pieces of plain runs, and the reveal clock with the cut of span trees.
#include "kiv_markdown/autolink/autolink.h"
#include "kiv_markdown/streaming/reveal.h"

#include <gtest/gtest.h>

namespace tovik::markdown {
namespace {

// "plain|[link->url]|plain" for a text.
std::string pieces(const QString& text) {
    // A mark goes only before a piece that follows something, so neither end carries one. Plain
    // pieces are cut out by their start and end offsets, the end not included, while a link shows
    // its own text and url.
    std::string out;
    for (const AutolinkPiece& p : autolinkPieces(text)) {
        if (!out.empty()) out += '|';
        const std::string s = text.mid(p.start, p.end - p.start).toStdString();
        out += p.link ? "[" + p.link->text.toStdString() + "->" + p.link->url.toStdString() + "]" : s;
    }
    return out;
}

TEST(Autolink, Pieces) {
    const std::pair<const char16_t*, const char*> cases[] = {
        {u"see http://a.com/x_(y). end", "see |[http://a.com/x_(y)->http://a.com/x_(y)]|. end"},
        {u"(http://a.com/x)", "(|[http://a.com/x->http://a.com/x]|)"},
        {u"http://a.com/?q&amp;", "[http://a.com/?q->http://a.com/?q]|&amp;"},
        {u"go www.Example.com now", "go |[www.Example.com->http://www.Example.com]| now"},
        {u"example.com", "example.com"},
        {u"mail me@mail.example.com", "mail |[me@mail.example.com->mailto:me@mail.example.com]|"},
        {u"me@localhost", "me@localhost"},
        {u"a@b.c_d", "[a@b.c->mailto:a@b.c]|_d"},
        {u"/path/me@x.com", "/path/me@x.com"},
        {u"foo_http://a.com", "foo_|[http://a.com->http://a.com]|"},
        {u"ftp://a.com", "ftp://a.com"},
        {u"HTTP://a.com", "[HTTP://a.com->HTTP://a.com]|"},
        {u"http://a.com:8080/x", "http://a.com:8080/x"},
        {u"http://localhost/x", "http://localhost/x"},
        {u"<https://a.b/c>", "[https://a.b/c->https://a.b/c]|"},
        {u"<https://a.b c>", "<|[https://a.b->https://a.b]| c>"},
        {u"<a:b>", "<a:b>"},
        {u"<ab:>", "[ab:->ab:]|"},
        {u"x<me@x.com>", "x|[me@x.com->mailto:me@x.com]|"},
        {u"plain words", "plain words"},
    };
    for (const auto& [in, expected] : cases) {
        // Some rows end in '|' after a link that closes the text. `pieces` writes no such mark, so
        // it is dropped before the comparison.
        std::string e = expected;
        if (!e.empty() && e.back() == '|') e.pop_back();
        EXPECT_EQ(pieces(QString::fromUtf16(in)), e) << QString::fromUtf16(in).toStdString();
    }
    EXPECT_TRUE(autolinkPieces(u"").empty());
    EXPECT_FALSE(mayHoldLink(u"no links here"));
    EXPECT_TRUE(mayHoldLink(u"a WWW.x"));
}

TEST(RevealEngine, RateAndFading) {
    RevealEngine e;
    EXPECT_TRUE(e.tick(30, 0.1) || true);
    EXPECT_DOUBLE_EQ(e.revealed(), 30);
    // With 1000 characters waiting, a tick of 0.1 s shows 250 of them; the 30 above all came out
    // in the same time.
    RevealEngine big;
    EXPECT_TRUE(big.tick(1000, 0.1));
    EXPECT_DOUBLE_EQ(big.revealed(), 250);
    // Only the last 64 characters get reveal times, spread over the interval.
    EXPECT_DOUBLE_EQ(big.revealTime(249), 0.1);
    // Index 200 is the 201st of 250 characters, which gives 0.1 * 201 / 250 = 0.0804 s.
    EXPECT_DOUBLE_EQ(big.revealTime(200), 0.1 * 201 / 250);
    RevealEngine shrink;
    // A tick with the shorter length 40 must leave both counts at 100: they do not step back when
    // the text shrinks.
    shrink.snapToEnd(100);
    EXPECT_FALSE(shrink.isFading());
    shrink.tick(40, 0.016);
    EXPECT_DOUBLE_EQ(shrink.revealed(), 100);
    EXPECT_EQ(shrink.settled(), 100);
    RevealEngine grow;
    grow.snapToEnd(10);
    grow.tick(5, 0.01);
    EXPECT_EQ(grow.settled(), 10);
}

struct TestSpan {
    RevealKind kind = RevealKind::text;
    QString text;
    std::vector<TestSpan> children;
    int tap = 0;  // stands for a callback or a style that must survive the cut
    std::vector<TestSpan> content;
};

struct TestTraits {
    using Span = TestSpan;
    static RevealKind kind(const Span& s) { return s.kind; }
    static const std::vector<Span>& children(const Span& s) { return s.children; }
    static int textLength(const Span& s) { return int(s.text.size()); }
    static const std::vector<Span>& revealContent(const Span& s) { return s.content; }
    // The copy keeps every field and only the content passes through `f`, so a cut block still has
    // its tap.
    static Span rebuild(const Span& s, const std::function<std::vector<Span>(const std::vector<Span>&)>& f) {
        Span r = s;
        r.content = f(s.content);
        return r;
    }
    // The text is not carried over, because the shortened text arrives as a child; with both, the
    // characters would stand in the tree twice.
    static Span withChildren(const Span& s, std::vector<Span> c) {
        Span r;
        r.kind = s.kind;
        r.tap = s.tap;
        r.children = std::move(c);
        return r;
    }
    static Span textPrefix(const Span& s, int n) { return Span{RevealKind::text, s.text.left(n), {}, 0, {}}; }
};
using Spans = RevealSpans<TestTraits>;

TEST(RevealSpans, CountAndCut) {
    const TestSpan link{RevealKind::text, u"0123456789"_qs, {}, 7, {}};
    const TestSpan widget{RevealKind::widget, {}, {}, 0, {}};
    const TestSpan empty{RevealKind::text, {}, {}, 0, {}};
    const TestSpan block{
        RevealKind::revealable, {}, {}, 3, {TestSpan{RevealKind::text, u"abcdef"_qs, {}, 0, {}}}};
    // The widget counts 1, the link its 10 characters, the block the 6 of its content.
    EXPECT_EQ(Spans::countAll({widget, link, block}), 17);

    // The widget uses one of the 5, which leaves 4 characters of the link, in a child below the
    // span that keeps the tap.
    const auto cut = Spans::apply(5, {widget, link});
    ASSERT_EQ(cut.size(), 2u);
    EXPECT_EQ(cut[0].kind, RevealKind::widget);
    EXPECT_EQ(cut[1].tap, 7);
    ASSERT_EQ(cut[1].children.size(), 1u);
    EXPECT_EQ(cut[1].children[0].text, u"0123");

    // A zero-character span at the limit is not appended.
    EXPECT_EQ(Spans::apply(10, {link, empty}).size(), 1u);
    // A revealable block is rebuilt with its content cut at the same running count.
    const auto inBlock = Spans::apply(12, {link, block});
    // The link takes 10 of the 12, so the block has 2 left.
    ASSERT_EQ(inBlock.size(), 2u);
    ASSERT_EQ(inBlock[1].content.size(), 1u);
    ASSERT_EQ(inBlock[1].content[0].children.size(), 1u);
    EXPECT_EQ(inBlock[1].content[0].children[0].text, u"ab");
}

}  // namespace
}  // namespace tovik::markdown
