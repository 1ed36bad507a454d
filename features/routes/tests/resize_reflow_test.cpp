// Each page family kept on screen while the window narrows and widens again, in the whole
// application against the stand-in: the text re-flows at once (no line overlapping the next
// piece, none cut at the right edge before a scroll), typed input survives, and no widget ends
// past the window's edge.
#include "core/routes/app_router.h"
#include "features/answer/presentation/answer_cubit.h"
#include "features/answer/views/answer_page.h"
#include "features/answer/widgets/answer_html_view.h"
#include "features/prompt_bar/public/answer_prompt.h"
#include "features/razaravev/presentation/chat/cubit/razaravev_thread_cubit.h"
#include "features/razaravev/presentation/chat/pages/razaravev_chat_page.h"
#include "features/razaravev/presentation/chat/widgets/razaravev_prompt_field.h"
#include "features/routes/tests/boot_fixture.h"
#include "testing/helpers/app_walkthrough.h"
#include "testing/helpers/signed_in_walkthrough.h"
#include "ui_kit/components/forms/tovik_input_field.h"

#include <QAbstractScrollArea>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTest>
#include <QTextEdit>

#include <algorithm>
#include <cstdlib>

namespace tovik::app {
namespace {

QString describe(const QWidget* w) {
    return QStringLiteral("%1 '%2'").arg(QString::fromLatin1(w->metaObject()->className()), w->objectName());
}

// Inside a row that scrolls sideways (shopping cards, a wide table).
bool scrollsSideways(QWidget* w, QWidget* window) {
    for (QWidget* p = w->parentWidget(); p && p != window; p = p->parentWidget())
        if (auto* area = qobject_cast<QAbstractScrollArea*>(p);
            area && area->horizontalScrollBar()->maximum() > 0)
            return true;
    return false;
}

// A shown widget that a layout placed past the window's right edge: its parent's layout gave it
// more width than there is (a row moved by hand, as a carousel, may run on past it).
QStringList pastTheEdge(QWidget* window) {
    QStringList out;
    const int right = window->width();
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (!w->isVisible() || w->width() <= 0 || w->height() <= 0) continue;
        QWidget* parent = w->parentWidget();
        if (!parent || !parent->layout() || parent->layout()->indexOf(w) < 0) continue;
        const QRect r(w->mapTo(window, QPoint(0, 0)), w->size());
        if (r.right() < right || r.left() >= right || scrollsSideways(w, window)) continue;
        QString chain;
        for (QWidget* q = w; q && q != window && chain.size() < 300; q = q->parentWidget())
            chain += describe(q) + u'<';
        out << chain + QStringLiteral(" ends at %1 of %2").arg(r.right()).arg(right);
    }
    return out;
}

// A shown answer text whose height is not the one of its lines at its width, or whose lines are
// drawn as laid out for another width (overlapping or cut at the right until something lays them
// out again): its picture must not change when it is laid out anew at its own width.
QStringList staleTexts(QWidget* window) {
    QStringList out;
    for (auto* v : window->findChildren<answer::AnswerHtmlView*>()) {
        if (!v->isVisible() || v->width() <= 0) continue;
        const int want = v->heightForWidth(v->width());
        if (v->height() != want)
            out << QStringLiteral("text at width %1 is %2 px high, its lines need %3")
                       .arg(v->width())
                       .arg(v->height())
                       .arg(want);
        const QImage shown = v->grab().toImage();
        const QSize size = v->size();
        v->resize(size.width() + 1, size.height());
        v->resize(size);
        if (v->grab().toImage() != shown)
            out << QStringLiteral("text at width %1 drawn with lines of another width").arg(size.width());
    }
    return out;
}

// Every shown field one can type in.
QList<QWidget*> typingFields(QWidget* window) {
    QList<QWidget*> out;
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (!w->isVisible()) continue;
        if (auto* e = qobject_cast<QLineEdit*>(w); e && !e->isReadOnly()) out << w;
        if (auto* e = qobject_cast<QPlainTextEdit*>(w); e && !e->isReadOnly()) out << w;
        if (auto* e = qobject_cast<QTextEdit*>(w); e && !e->isReadOnly()) out << w;
    }
    return out;
}
QString typedText(QWidget* w) {
    if (auto* e = qobject_cast<QLineEdit*>(w)) return e->text();
    if (auto* e = qobject_cast<QPlainTextEdit*>(w)) return e->toPlainText();
    if (auto* e = qobject_cast<QTextEdit*>(w)) return e->toPlainText();
    return {};
}

struct ResizeReflow : BootFixture {
    void start() { bootSignedIn(*this, {1400, 900}); }
    // Narrows and widens the window through `widths`, checking after each step with no scroll.
    // Types a text of its own into every shown field first; each text must still show in a field
    // after every step.
    void walk(const QString& family, std::initializer_list<int> widths) {
        QStringList typed;
        for (QWidget* field : typingFields(window.get())) {
            const QString text = QStringLiteral("typed %1").arg(typed.size() + 1);
            field->setFocus();
            QTest::keyClicks(field, text);
            if (typedText(field).contains(text)) typed << text;
        }
        test::settle();
        for (const int w : widths) {
            window->resize(w, 820);
            test::settle();
            QTest::qWait(50);
            test::settle();
            test::saveShotAsIs(window.get(), QStringLiteral("resize"),
                               QStringLiteral("%1-%2").arg(family).arg(w));
            EXPECT_EQ(staleTexts(window.get()).join(u'\n').toStdString(), "")
                << family.toStdString() << " at " << w;
            EXPECT_EQ(pastTheEdge(window.get()).join(u'\n').toStdString(), "")
                << family.toStdString() << " at " << w;
            QStringList shown;
            for (QWidget* field : typingFields(window.get())) shown << typedText(field);
            for (const QString& text : typed)
                EXPECT_TRUE(shown.join(u'\n').contains(text))
                    << family.toStdString() << " at " << w << " lost '" << text.toStdString() << "'";
        }
    }
};

TEST_F(ResizeReflow, AnAnswer) {
    start();
    prompt_bar::AnswerPrompt p;
    p.query = QStringLiteral("Cafes by the river in Lisbon");
    core::AppRouter::router()->go("/answer", p);
    ASSERT_TRUE(test::spinUntil(
        [&] {
            auto* page = window->findChild<answer::AnswerPage*>();
            return page && !page->cubit().state().isAnswering() && !page->cubit().state().turns.isEmpty();
        },
        std::chrono::seconds(20)));
    QTest::qWait(600);
    walk(QStringLiteral("answer"), {1400, 700, 560, 900, 1400});
}

TEST_F(ResizeReflow, AResearchAnswer) {
    backend.setTimeScale(0.02);
    start();
    core::AppRouter::router()->push("/razaravev");
    razaravev::RAzaravevChatPage* page = nullptr;
    ASSERT_TRUE(test::spinUntil(
        [&] { return (page = test::firstShown<razaravev::RAzaravevChatPage>(window.get())); }));
    auto* field = page->promptField();
    field->editor()->setPlainText(QStringLiteral("A medium research run"));
    test::settle();
    field->sendButton()->click();
    ASSERT_TRUE(test::spinUntil(
        [&] {
            const auto thread = page->thread();
            return thread && !thread->state().isStreaming && !thread->state().messages.isEmpty() &&
                   thread->state().messages.last().isComplete;
        },
        std::chrono::seconds(60)));
    QTest::qWait(400);
    walk(QStringLiteral("research"), {1400, 700, 560, 900, 1400});
}

// The sign-in, sign-up and reset pages at each width: every field as tall as it asks and every
// wrapped text as tall as its lines (the compact reset page sized its column at its hint, so the
// description wrapped onto a line more there and squeezed the e-mail field, its bottom cut off).
TEST_F(ResizeReflow, TheAccountPagesGiveEveryFieldAndTextItsHeight) {
    bootShown({1280, 800});
    // Each page opened at each width (a negative one: kept while the window changes to it).
    for (const char* route : {"/login", "/sign-up", "/reset-password"}) {
        for (const int w : {1280, 700, 420, -700, -420}) {
            window->resize(std::abs(w), 800);
            if (w > 0) core::AppRouter::router()->go(QString::fromLatin1(route));
            test::settle();
            QTest::qWait(50);
            test::settle();
            SCOPED_TRACE(std::string(route) + " at " + std::to_string(w));
            int fields = 0;
            for (auto* e : window->findChildren<QLineEdit*>()) {
                if (!e->isVisible()) continue;
                EXPECT_GE(e->height(), e->minimumHeight()) << describe(e).toStdString();
                // Nor cut by a box around it that was given less height than its content.
                for (QWidget* p = e->parentWidget(); p && p != window.get(); p = p->parentWidget()) {
                    if (qobject_cast<QAbstractScrollArea*>(p->parentWidget())) break;  // a viewport scrolls
                    const QRect in(e->mapTo(p, QPoint(0, 0)), e->size());
                    EXPECT_TRUE(p->rect().contains(in))
                        << describe(e).toStdString() << " cut by " << describe(p).toStdString();
                }
                ++fields;
            }
            EXPECT_GT(fields, 0);
            for (auto* l : window->findChildren<QLabel*>())
                if (l->isVisible() && l->wordWrap() && !l->text().isEmpty()) {
                    EXPECT_GE(l->height(), l->heightForWidth(l->width())) << l->text().toStdString();
                }
            test::saveShotAsIs(
                window.get(), QStringLiteral("resize"),
                QStringLiteral("account%1%2").arg(QString::fromLatin1(route).replace(u'/', u'-')).arg(w));
        }
    }
}

// The shell's own pages, each kept on screen while the window narrows to its smallest width and
// widens again. (Not yet among them: the spaces list, whose other layout starts with an empty
// field.) Coins is walked on its referrals tab, which both of its layouts show.
TEST_F(ResizeReflow, TheShellsPages) {
    start();
    for (const char* route : {"/home", "/library", "/deals", "/coins?tab=referrals", "/settings-main",
                              "/settings-main/billing", "/settings-main/contact", "/history-search"}) {
        SCOPED_TRACE(route);
        window->resize(1280, 820);
        core::AppRouter::router()->go(QString::fromLatin1(route));
        test::settle();
        QTest::qWait(400);
        test::settle();
        walk(QString::fromLatin1(route).mid(1).replace(u'/', u'-'), {1280, 800, 1280});
    }
}

// An address typed into the coins' invitation at 1280 waits through the narrow layout, which shows
// the transactions tab and no field for it, and is in the field again once the window is wide.
TEST_F(ResizeReflow, CoinsKeepsATypedAddressThroughTheNarrowLayout) {
    start();
    window->resize(1280, 820);
    core::AppRouter::router()->go(QStringLiteral("/coins"));
    const auto field = [&] {
        return test::firstShown<ui::TovikInputField>(window.get(), QStringLiteral("coins-invite-email"));
    };
    ASSERT_TRUE(test::spinUntil([&] { return field() != nullptr; }));
    field()->setFocus();
    QTest::keyClicks(field()->editor(), QStringLiteral("friend@example.com"));
    ASSERT_EQ(field()->text(), QStringLiteral("friend@example.com"));
    for (const int w : {800, 1280}) {
        SCOPED_TRACE(w);
        window->resize(w, 820);
        test::settle();
        QTest::qWait(50);
        test::settle();
        test::saveShotAsIs(window.get(), QStringLiteral("resize"), QStringLiteral("coins-address-%1").arg(w));
    }
    ASSERT_NE(field(), nullptr);
    EXPECT_EQ(field()->text(), QStringLiteral("friend@example.com"));
}

TEST_F(ResizeReflow, AnAssistantWithAForm) {
    start();
    core::AppRouter::router()->push(QStringLiteral("/music-gpt"));
    ASSERT_TRUE(
        test::spinUntil([&] { return test::firstShown<QWidget>(window.get(), "music-field") != nullptr; }));
    walk(QStringLiteral("music"), {1400, 700, 560, 900, 1400});
}

TEST_F(ResizeReflow, TheStockSymbolPage) {
    qputenv("TOVIK_STOCK_API_URL", backend.url("/market-data").toString().toUtf8());
    qputenv("TOVIK_STOCK_API_KEY", backend::stockStandInKey().toUtf8());
    start();
    core::AppRouter::router()->go(QStringLiteral("/stock"));
    ASSERT_TRUE(
        test::spinUntil([&] { return test::firstShown<QWidget>(window.get(), "stock-home-tabs") != nullptr; },
                        std::chrono::seconds(20)));
    core::AppRouter::router()->push(QStringLiteral("/stock-details?symbol=AAPL"));
    ASSERT_TRUE(
        test::spinUntil([&] { return test::firstShown<QWidget>(window.get(), "stock-tab-card") != nullptr; },
                        std::chrono::seconds(20)));
    QTest::qWait(300);
    walk(QStringLiteral("stock"), {1400, 700, 560, 900, 1400});
    qunsetenv("TOVIK_STOCK_API_URL");
    qunsetenv("TOVIK_STOCK_API_KEY");
}

}  // namespace
}  // namespace tovik::app
