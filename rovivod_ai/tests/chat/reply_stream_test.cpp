// A reply streamed into the chat feed a few characters an update ends as the same reply shown at
// once: the same widgets in the same places and the same pixels, at the end and at points along
// the way (a held-back table, an open code fence, a growing list). A theme switch recolours a
// reply already shown.
#include "core/theme/app_themes.h"
#include "core/theme/theme_scope.h"
#include "kiv_highlight_ui/code_field.h"
#include "kiv_markdown/widgets/gpt_markdown.h"
#include "kiv_markdown/widgets/streaming_view.h"
#include "rovivod_ai/src/widgets/chat/agent_message_bubble.h"
#include "rovivod_ai/src/widgets/chat/agent_stream_html_content.h"
#include "rovivod_ai/src/widgets/chat/chat_feed.h"
#include "ui_kit/src/theme/app_theme.h"
#include "ui_kit/src/theme/render_config.h"

#include <QApplication>
#include <QImage>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

using namespace Qt::StringLiterals;
using namespace tovik::rovivod_ai;
using namespace tovik::rovivod_ai::chat;

namespace reply_stream_test {

// Prose with links and inline code, HTML tables, fenced code, inline and display formulas,
// bullet and numbered lists.
QString replyText() {
    QString t;
    for (int section = 1; section <= 7; ++section) {
        t += u"## Part %1\n\nThe figures come from [the notes](https://example.org/%1); the **largest "
             u"change** "
             "is called out with `inline code`.\n\n"_s.arg(section);
        if (section % 3 == 1) {
            t += u"<table><tr><th>Quarter</th><th>Revenue</th></tr>"_s;
            for (int r = 0; r < 3; ++r) t += u"<tr><td>Q%1</td><td>%2 M</td></tr>"_s.arg(r + 1).arg(1.2 + r);
            t += u"</table>\n\n"_s;
        } else if (section % 3 == 2) {
            t += u"```python\ndef revenue(r0, g, n):\n    return r0 * (1 + g) ** n\n```\n\n"_s;
        } else {
            t += u"Growth compounds: \\[ R_n = R_0 (1+g)^{n} \\] so with \\(g = 0.1\\) the result is about "
                 "\\(%1\\) times the start.\n\n"_s.arg(1.0 + section * 0.1);
        }
        t += u"- a point that follows\n- another point with `code`\n\n1. first step\n2. second step\n\n"_s;
    }
    return t;
}

struct Feed {
    ChatFeed* feed = new ChatFeed;
    std::unique_ptr<tovik::core::ThemeScope> scope;
    explicit Feed(const tovik::core::ThemeRef& theme = tovik::core::AppThemes::lightTheme()) {
        scope = std::make_unique<tovik::core::ThemeScope>(theme, new tovik::ui::AppTheme(feed));
        scope->resize(760, 900);
        scope->setAttribute(Qt::WA_DontShowOnScreen);
        scope->show();
    }
    static ChatMessage message(const QString& id, MessageSender sender, const QString& text) {
        ChatMessage m;
        m.id = id;
        m.sender = sender;
        m.text = text;
        return m;
    }
    // The update as a stream event hands it over, the event loop not turned.
    void put(const QString& text, bool streaming) {
        ChatMessage reply = message(u"m"_s, MessageSender::agent, text);
        reply.state = streaming ? AgentActionState::thinking : AgentActionState::idle;
        feed->setConversation(u"agent"_s, u"Ada"_s,
                              {message(u"u"_s, MessageSender::user, u"Summarise the notes."_s), reply}, false,
                              false);
    }
    void show(const QString& text, bool streaming) {
        put(text, streaming);
        QApplication::processEvents();
    }
    long long renders() const {
        long long n = 0;
        for (auto* v : feed->findChildren<tovik::markdown::IncrementalMdView*>()) n += v->renderCount();
        return n;
    }
    AgentStreamHtmlContent* content() const {
        auto* bubble = qobject_cast<AgentMessageBubble*>(feed->bubbles().value(1));
        return bubble ? bubble->content() : nullptr;
    }
};

// Every visible widget under the content, in tree order, with its class and place.
QStringList widgetTree(QWidget* root) {
    QStringList out;
    std::vector<std::pair<QWidget*, int>> stack{{root, 0}};
    while (!stack.empty()) {
        auto [w, depth] = stack.back();
        stack.pop_back();
        if (!w->isVisibleTo(root) && w != root) continue;
        const QRect g = w->geometry();
        out << u"%1%2 %3,%4 %5x%6"_s
                   .arg(QString(depth * 2, u' '), QString::fromLatin1(w->metaObject()->className()))
                   .arg(g.x())
                   .arg(g.y())
                   .arg(g.width())
                   .arg(g.height());
        // Siblings by place: a streamed column may have made them in another order.
        QList<QWidget*> kids = w->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
        std::sort(kids.begin(), kids.end(), [](QWidget* a, QWidget* b) {
            return std::pair(a->y(), a->x()) < std::pair(b->y(), b->x());
        });
        for (auto it = kids.rbegin(); it != kids.rend(); ++it) stack.emplace_back(*it, depth + 1);
    }
    return out;
}

void expectSameAsOneShot(Feed& streamed, const QString& text, bool streaming, const char* where) {
    // Past the arrival window, in which a growing formula is shown provisionally closed.
    QTest::qWait(320);
    QApplication::processEvents();
    Feed once;
    once.show(text, streaming);
    QTest::qWait(320);
    QApplication::processEvents();
    ASSERT_TRUE(streamed.content() && once.content()) << where;
    EXPECT_EQ(streamed.content()->replyLayout().views, once.content()->replyLayout().views) << where;
    EXPECT_EQ(widgetTree(streamed.content()).join(u'\n').toStdString(),
              widgetTree(once.content()).join(u'\n').toStdString())
        << where;
    // View by view: the "Getting HTML..." line shimmers with the clock.
    const QList<QWidget*> views = streamed.content()->segmentWidgets(),
                          onceViews = once.content()->segmentWidgets();
    ASSERT_EQ(views.size(), onceViews.size()) << where;
    for (qsizetype i = 0; i < views.size(); ++i) {
        const QImage a = views[i]->grab().toImage(), b = onceViews[i]->grab().toImage();
        EXPECT_EQ(a.size(), b.size()) << where << ", view " << i;
        EXPECT_TRUE(a == b) << where << ", view " << i;
    }
}

TEST(ReplyStream, AStreamedReplyEndsAsTheOneShotRender) {
    const QString text = replyText();
    Feed streamed;
    // Points where a table is held back, a code fence is open, a list and a formula are growing.
    const qsizetype tableOpen = text.indexOf(u"<tr><td>Q2"_s);
    const qsizetype fenceOpen = text.indexOf(u"return r0"_s);
    const qsizetype formulaOpen = text.indexOf(u"(1+g)^{n}"_s);
    const qsizetype listGrowing = text.indexOf(u"2. second"_s, formulaOpen);
    ASSERT_TRUE(tableOpen > 0 && fenceOpen > 0 && formulaOpen > 0 && listGrowing > 0);
    const QList<qsizetype> checks{tableOpen, fenceOpen, formulaOpen, listGrowing};
    constexpr qsizetype kStep = 37;
    for (qsizetype n = kStep; n < text.size() + kStep; n += kStep) {
        const qsizetype end = std::min(n, text.size());
        streamed.show(text.left(end), true);
        for (qsizetype c : checks) {
            if (c > end - kStep && c <= end) {
                expectSameAsOneShot(streamed, text.left(end), true, qPrintable(u"at %1"_s.arg(end)));
                if (c == tableOpen) {
                    EXPECT_TRUE(streamed.content()->showsPendingTable());
                }
            }
        }
    }
    streamed.show(text, false);
    expectSameAsOneShot(streamed, text, false, "at the end");
    // The feed's body fills itself in the viewport's colour: without its fill the view is the same.
    QWidget* viewport = streamed.feed->viewport();
    const QImage shown = viewport->grab().toImage();
    streamed.feed->widget()->setAutoFillBackground(false);
    EXPECT_TRUE(viewport->grab().toImage() == shown);
}

// Stream events that come within one turn of the event loop are built once, with the last text;
// and a reply that ends (or is rewritten) before that turn shows its final text, which the
// waiting growth never overwrites.
TEST(ReplyStream, GrowthsWithinOneTurnAreBuiltOnceAndTheLastTextIsKept) {
    const QString text = replyText();
    const qsizetype at = text.indexOf(u"return r0"_s);
    ASSERT_GT(at, 120);
    Feed burst, single;
    burst.show(text.left(at - 90), true);
    single.show(text.left(at - 90), true);
    const long long before = burst.renders();
    ASSERT_EQ(before, single.renders());
    for (qsizetype n : {at - 60, at - 30, at}) burst.put(text.left(n), true);
    QApplication::processEvents();
    single.show(text.left(at), true);
    EXPECT_GT(burst.renders(), before);
    EXPECT_EQ(burst.renders(), single.renders());
    expectSameAsOneShot(burst, text.left(at), true, "after a burst");

    // What a reader asks for before the turn is already the newest text.
    burst.put(text.left(at + 40), true);
    single.show(text.left(at + 40), true);
    EXPECT_EQ(burst.content()->replyLayout().views, single.content()->replyLayout().views);

    for (const bool rewritten : {false, true}) {
        Feed ended;
        ended.show(text.left(at - 90), true);
        ended.put(text.left(at), true);
        // The end of the run, or a text that does not continue the last one, in the same turn.
        const QString last = rewritten ? text.left(at - 120) : text;
        ended.put(last, rewritten);
        QApplication::processEvents();
        expectSameAsOneShot(ended, last, rewritten, rewritten ? "rewritten" : "ended");
    }
}

// Once text stops arriving the markdown view withdraws a formula it showed provisionally closed,
// a change of height no new text announces: the reply's heights, at its own width and at another
// one measured while it streamed, are then those of the same reply shown at once.
TEST(ReplyStream, HeightsAfterTheArrivalWindowAreThoseOfAFreshMeasurement) {
    const QString text = replyText();
    const qsizetype open = text.indexOf(u"\\[ R_n"_s);
    ASSERT_GT(open, 0);
    for (const qsizetype end : {open + 12, open - 40}) {
        Feed streamed;
        for (qsizetype n = end - 180; n <= end; n += 60) streamed.show(text.left(n), true);
        AgentStreamHtmlContent* content = streamed.content();
        ASSERT_TRUE(content);
        const int other = content->width() - 120;
        ASSERT_GT(other, 100);
        content->heightForWidth(other);
        QTest::qWait(320);
        QApplication::processEvents();
        Feed once;
        once.show(text.left(end), true);
        QTest::qWait(320);
        QApplication::processEvents();
        ASSERT_TRUE(once.content());
        ASSERT_EQ(content->width(), once.content()->width());
        EXPECT_EQ(content->heightForWidth(content->width()), once.content()->heightForWidth(content->width()))
            << "ending at " << end;
        EXPECT_EQ(content->heightForWidth(other), once.content()->heightForWidth(other))
            << "ending at " << end;
    }
}

// The reply's markdown takes the look of the theme it is shown in, and a live switch hands it the
// new one: text, headings, code panel and code colours follow, as one built in that theme has.
TEST(ReplyStream, AThemeSwitchRecoloursTheReplyAsOneBuiltInThatTheme) {
    using tovik::core::AppThemes;
    const QString text =
        u"## Heading\n\nSome text and \\(x^2\\).\n\n```python\nx = 1\n```\n\n1. first\n2. second"_s;
    auto lookOf = [](Feed& f) {
        auto* md = f.content()->findChild<tovik::markdown::GptMarkdown*>();
        return md ? md->config().render : tovik::markdown::RenderConfig();
    };
    auto codeColour = [](Feed& f) {
        QApplication::sendPostedEvents();  // the views a rebuild replaced go
        auto* field = f.content()->findChild<tovik::highlight::CodeField*>();
        return field ? field->colorAt(0) : QColor();
    };
    Feed dark(AppThemes::darkTheme());
    dark.show(text, false);
    EXPECT_EQ(lookOf(dark), tovik::ui::renderConfigFor(*AppThemes::darkTheme()));

    Feed switched;
    switched.show(text, false);
    EXPECT_EQ(lookOf(switched), tovik::ui::renderConfigFor(*AppThemes::lightTheme()));
    const QColor lightCode = codeColour(switched);
    switched.scope->setTheme(AppThemes::darkTheme());
    QApplication::processEvents();
    EXPECT_EQ(lookOf(switched), lookOf(dark));
    EXPECT_NE(codeColour(switched), lightCode);
    EXPECT_EQ(codeColour(switched), codeColour(dark));
    QTest::qWait(320);
    const QList<QWidget*> a = switched.content()->segmentWidgets(), b = dark.content()->segmentWidgets();
    ASSERT_EQ(a.size(), b.size());
    for (qsizetype i = 0; i < a.size(); ++i)
        EXPECT_TRUE(a[i]->grab().toImage() == b[i]->grab().toImage()) << i;
}

}  // namespace reply_stream_test
