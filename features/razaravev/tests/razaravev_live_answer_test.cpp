// Folding run events into the live answer: the edge cases of each event, and that an event that
// changes nothing hands back the very same value.
#include "features/razaravev/domain/entities/razaravev_live_answer.h"

#include <gtest/gtest.h>

#include <cstring>

namespace tovik::razaravev {
namespace {

// Each event is applied to the value the one before it returned, since apply hands back a new
// value and leaves the old one as it was. Passing `from` carries on from an earlier answer.
RAzaravevLiveAnswer fold(std::initializer_list<RAzaravevRunEvent> events, RAzaravevLiveAnswer from = {}) {
    for (const RAzaravevRunEvent& e : events) from = from.apply(e);
    return from;
}

TEST(RAzaravevLiveAnswer, StepsKeepTheirOrderDurationsAndTexts) {
    // Event times are in seconds and durations in milliseconds: s1 runs from 100 to 107, so 7000.
    // The empty label in its completion leaves "Search" in place. A completion without a start
    // (s2) adds a finished step of duration 0, an end before its start (s3, 200 to 190) gives 0
    // rather than -10000, and a finding for an unknown id (s4) adds a step that is still open.
    const auto a = fold(
        {RAzaravevStepStarted{"s1", "Search", "", 100}, RAzaravevStepCompleted{"s1", "", "", 107},
         RAzaravevStepCompleted{"s2", "Never started", "", 50}, RAzaravevStepStarted{"s3", "Back", "", 200},
         RAzaravevStepCompleted{"s3", "", "", 190}, RAzaravevStepFinding{"s4", "", "found", 1}});
    EXPECT_EQ(a.steps(), (QList<RAzaravevAnswerStep>{{"s1", "Search", "", 7000, true},
                                                     {"s2", "Never started", "", 0, true},
                                                     {"s3", "Back", "", 0, true},
                                                     {"s4", "", "found", 0, false}}));
    // The known id is updated in place, so s1 stays at index 0. The restart clears the duration
    // and the done flag, but its empty label and text overwrite neither "Search" nor the finding
    // "m".
    const auto again =
        fold({RAzaravevStepFinding{"s1", "", "m", 0}, RAzaravevStepStarted{"s1", "", "", 300}}, a);
    EXPECT_EQ(again.steps()[0], (RAzaravevAnswerStep{"s1", "Search", "m", 0, false}))
        << "a second start resets it";
    EXPECT_EQ(again.stepStartedAt().value("s1"), 300);
}

TEST(RAzaravevLiveAnswer, SourcesConnectorsAndMerges) {
    // a and b differ in title but share a URL, while n has no URL at all.
    const RAzaravevSource a{"A", "", "https://a", "", ""}, b{"B", "", "https://a", "", ""},
        n{"N", "", "", "", ""};
    const auto one =
        fold({RAzaravevSourceReceived{a}, RAzaravevSourceReceived{n}, RAzaravevSourceReceived{n}});
    // The URL decides what counts as a duplicate: b is dropped although its title is new. An empty
    // URL matches nothing, so n is kept both times.
    EXPECT_TRUE(one.apply(RAzaravevSourceReceived{b}).isSameAs(one));
    EXPECT_EQ(one.sources(), (QList<RAzaravevSource>{a, n, n}));
    // A connectors event replaces the whole list, so an empty one clears it.
    const auto cleared =
        fold({RAzaravevConnectorsReceived{{RAzaravevConnector{.id = "c"}}}, RAzaravevConnectorsReceived{}});
    EXPECT_TRUE(cleared.connectors().isEmpty());
    // The graph has an empty id, so the repeat has to be recognised without one.
    RAzaravevGraph g{"", "T", RAzaravevGraphType::line, {{"", {{"x", 1}}}}};
    const auto charts = fold({RAzaravevGraphsReceived{{g}}, RAzaravevGraphsReceived{{g}}});
    EXPECT_EQ(charts.graphs().size(), 1);
    // The step never got its own completion; run_done closes it.
    const auto done = fold({RAzaravevStepStarted{"s", "S", "", 1}, RAzaravevRunDone{"chat-1", {}, {}}});
    EXPECT_EQ(done.chatId(), "chat-1");
    EXPECT_TRUE(done.steps()[0].isDone);
    const auto keeps = fold({RAzaravevRunDone{"", {}, {}}}, fold({RAzaravevAnswerDelta{"x"}}));
    EXPECT_EQ(keeps.chatId(), "");
}

TEST(RAzaravevLiveAnswer, NothingAfterRunDoneAndIgnoredEventsAreTheSameValue) {
    // A finished answer takes no more events, not even a second run_done, whose chat id "d" must
    // not replace "c".
    const auto done = fold({RAzaravevAnswerDelta{"<p>a</p>"}, RAzaravevRunDone{"c", {}, {}}});
    for (const RAzaravevRunEvent& e : {RAzaravevRunEvent(RAzaravevAnswerDelta{"more"}),
                                       RAzaravevRunEvent(RAzaravevStepStarted{"s", "", "", 1}),
                                       RAzaravevRunEvent(RAzaravevRunDone{"d", {}, {}})})
        EXPECT_TRUE(done.apply(e).isSameAs(done));
    const RAzaravevLiveAnswer empty;
    EXPECT_TRUE(empty.apply(RAzaravevRunEventIgnored{"ping"}).isSameAs(empty));
}

TEST(RAzaravevLiveAnswer, CommentsHideUntilTheyEnd) {
    // White space around a comment stays in the visible HTML, while the plain text collapses and
    // trims it: "  <b>c</b>\t d" becomes "c d". An unfinished comment hides everything from its
    // opening mark on.
    const struct {
        const char* html;
        const char* visible;
        const char* plain;
    } cases[] = {
        {"<p>a</p><!-- half", "<p>a</p>", "a"},
        {"<p>a</p><!-- done -->\n<p>b</p>", "<p>a</p>\n<p>b</p>", "a b"},
        {"x<!--1--><!--2", "x", "x"},
        {"<!--a\nb-->  <b>c</b>\t d", "  <b>c</b>\t d", "c d"},
    };
    for (const auto& c : cases) {
        const auto a = fold({RAzaravevAnswerDelta{c.html}});
        EXPECT_EQ(a.visibleHtml(), c.visible) << c.html;
        EXPECT_EQ(a.plainText(), c.plain) << c.html;
    }
    // Both marks of the comment are split between deltas. After the second delta the text ends in
    // "<!-- n -", still open, so nothing past the first paragraph shows; the "->" of the next
    // delta completes the end mark.
    const auto split = fold({RAzaravevAnswerDelta{"<p>a</p><!"}, RAzaravevAnswerDelta{"-- n -"}});
    EXPECT_EQ(split.visibleHtml(), "<p>a</p>");
    EXPECT_EQ(split.apply(RAzaravevAnswerDelta{"-><p>b</p>"}).visibleHtml(), "<p>a</p><p>b</p>");
}

TEST(RAzaravevLiveAnswer, OlderValuesKeepTheirTextWhenANewerOneGrows) {
    const auto base =
        fold({RAzaravevAnswerDelta{"ab"}, RAzaravevSourceReceived{{"S", "", "https://s", "", ""}}});
    // Both branches grow from the same base, left first, so right would pick up left's "L" if the
    // two wrote to shared storage.
    const auto left =
        base.apply(RAzaravevAnswerDelta{"L"}).apply(RAzaravevSourceReceived{{"L", "", "https://l", "", ""}});
    const auto right =
        base.apply(RAzaravevAnswerDelta{"R"}).apply(RAzaravevSourceReceived{{"L", "", "https://l", "", ""}});
    EXPECT_EQ(base.html(), "ab");
    EXPECT_EQ(left.html(), "abL");
    EXPECT_EQ(right.html(), "abR");
    EXPECT_EQ(base.sourceCount(), 1);
    // Both branches add the same URL. If right saw left's sources, it would drop its own as a
    // duplicate and count 1.
    EXPECT_EQ(right.sourceCount(), 2) << "a branch folds on a log of its own";
    EXPECT_EQ(left.sources().last().title, "L");
}

// The source lists handed out share the live answer's storage: each keeps what it held while
// more sources arrive (past several regrowths), after the live answer is gone, and when its
// holder changes it.
TEST(RAzaravevLiveAnswer, HandedOutSourceListsStayAsTheyWere) {
    // Every number gives its own URL, so none of the 300 sources is dropped as a duplicate.
    const auto source = [](int i) {
        return RAzaravevSource{QString::number(i), "d", "https://s/" + QString::number(i), "snippet", ""};
    };
    // Declared outside the block so that the lists outlive the live answer.
    QList<QList<RAzaravevSource>> handed;
    {
        RAzaravevLiveAnswer live;
        for (int i = 0; i < 300; ++i) {
            live = live.apply(RAzaravevSourceReceived{source(i)});
            // The list at index k is taken at i = 7k, when 7k + 1 sources have arrived: handed[3]
            // at i = 21 holds 22.
            if (i % 7 == 0) handed.append(live.sources());
        }
        EXPECT_TRUE(live.sources().isSharedWith(live.sources())) << "an unchanged count shares one list";
        // The copy shares storage with handed[3] until it is written to; neither the append nor
        // the new title may reach the list it came from or the live answer.
        QList<RAzaravevSource> changed = handed[3];
        changed.append(source(-1));
        changed[0].title = "changed";
        EXPECT_EQ(handed[3].size(), 22);
        EXPECT_EQ(handed[3][0].title, "0");
        EXPECT_EQ(live.sources()[0].title, "0");
    }
    for (qsizetype k = 0; k < handed.size(); ++k) {
        ASSERT_EQ(handed[k].size(), 7 * k + 1);
        for (qsizetype i = 0; i < handed[k].size(); ++i) ASSERT_EQ(handed[k][i], source(int(i)));
    }
}

}  // namespace
}  // namespace tovik::razaravev

namespace tovik::razaravev {
namespace {

// The texts kept between flushes agree with the whole-text rules after every delta, wherever the
// deltas split tags, comments, white space and the text's ends; while streaming, a mark still
// arriving at the end is left out (a "<", "<!" or "<!-"; for the plain text a tag without ">").
TEST(RAzaravevLiveAnswer, TextsKeptBetweenFlushesEqualTheWholeTextRules) {
    const QStringList htmls = {
        QStringLiteral("  <p>a <b>bold</b>\n\n text</p><!-- hidden -->\t<p>after</p>  "),
        QStringLiteral("x<!-- a > <!-- b <i>c</i>"),
        QStringLiteral("<!<!--x-->-- y --> z"),
        QStringLiteral("1 < 2 and 3 > 2 <br/> <table><tr><td>c</td></tr></table>"),
        QStringLiteral("\u0085a\u00a0 b\u2028<p>\u0085</p>\u0085 "),
        QStringLiteral("<!---->a<!-->b-->c<!--->d-->e<"),
        QStringLiteral("<p>ends in a tag <a href=\"x\""),
    };
    // The reference for a streaming answer: cut a partial mark off the raw end, then apply the
    // whole-text rule. At most one mark goes, so "a<<!" becomes "a<".
    const auto streamingVisible = [](const QString& html) {
        QString cut = html;
        for (const char* partial : {"<!-", "<!", "<"})
            if (cut.endsWith(QLatin1String(partial))) {
                cut.chop(qsizetype(std::strlen(partial)));
                break;
            }
        return razaravevVisibleHtml(cut);
    };
    const auto streamingPlain = [&](const QString& html) {
        QString visible = streamingVisible(html);
        // Looks for a "<" after the last ">". Without any ">" lastIndexOf gives -1 and the search
        // starts at 0, so "1 < 2" is cut to "1 " until a ">" arrives.
        const qsizetype open = visible.indexOf(u'<', visible.lastIndexOf(u'>') + 1);
        if (open >= 0) visible.truncate(open);
        return razaravevPlainText(visible);
    };
    // A fixed seed makes the same splits on every run, so a failure can be repeated. The high bits
    // are used because the low bits of such a generator repeat after short cycles.
    quint32 seed = 7;
    auto next = [&seed](quint32 bound) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) % bound;
    };
    for (const QString& html : htmls) {
        for (int round = 0; round < 60; ++round) {
            RAzaravevLiveAnswer live;
            qsizetype at = 0;
            while (at < html.size()) {
                // Round 0 feeds one character at a time and so checks every prefix; later rounds
                // take 1 to 6. mid stops at the end of the text, so `at` may run past it.
                const qsizetype n = round == 0 ? 1 : 1 + qsizetype(next(6));
                live = live.apply(RAzaravevAnswerDelta{html.mid(at, n)});
                at += n;
                const std::string where = html.toStdString() + " at " + std::to_string(at);
                // Asked in both orders: the plain text alone also brings the visible HTML along.
                if (round % 2) {
                    ASSERT_EQ(live.plainText(), streamingPlain(live.html())) << where;
                }
                ASSERT_EQ(live.visibleHtml(), streamingVisible(live.html())) << where;
                ASSERT_EQ(live.plainText(), streamingPlain(live.html())) << where;
            }
            // Kept from before run_done, after which the whole-text rules apply and a partial mark
            // at the end is no longer held back.
            const RAzaravevLiveAnswer streaming = live;
            live = live.apply(RAzaravevRunDone{});
            ASSERT_EQ(live.visibleHtml(), razaravevVisibleHtml(html)) << html.toStdString();
            ASSERT_EQ(live.plainText(), razaravevPlainText(razaravevVisibleHtml(html))) << html.toStdString();
            // The streaming value before run_done, asked after the finished one, keeps its rules.
            ASSERT_EQ(streaming.plainText(), streamingPlain(html)) << html.toStdString();
            ASSERT_EQ(streaming.visibleHtml(), streamingVisible(html)) << html.toStdString();
        }
    }
    // An older value asked after a newer one has moved on reads its own text.
    const auto older = fold({RAzaravevAnswerDelta{"<p>one</p>"}});
    // The newer value is asked first, so texts kept for it must not leak into the older one. The
    // two paragraphs touch in the HTML, yet the plain text puts a space between them.
    const auto newer = older.apply(RAzaravevAnswerDelta{"<p>two</p>"});
    EXPECT_EQ(newer.plainText(), "one two");
    EXPECT_EQ(older.plainText(), "one");
    EXPECT_EQ(older.visibleHtml(), "<p>one</p>");
}

}  // namespace
}  // namespace tovik::razaravev
