// The word-by-word reveal driven by a manual ticker: step sizes, catch-up, restarts and the
// hand-over to the full render without a blank frame.
#include "features/answer/presentation/answer_html.h"
#include "features/answer/widgets/answer_html_reveal.h"
#include "features/answer/widgets/answer_html_view.h"
#include "features/answer/widgets/answer_table.h"
#include "features/answer/widgets/answer_turn.h"
#include "ui_kit/src/theme/app_theme.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>

#include <gtest/gtest.h>

namespace tovik::answer {
namespace {

class ManualTicker final : public RevealTicker {
  public:
    void start() override { running = true; }
    void stop() override { running = false; }
    bool isRunning() const override { return running; }
    void tick() {
        ASSERT_TRUE(running);
        running = false;
        stepEnded();
    }
    bool running = false;
};

QString words(int n) {
    QStringList w;
    for (int i = 1; i <= n; ++i) w << QStringLiteral("w%1").arg(i);
    return w.join(u' ');
}

struct RevealFixture : ::testing::Test {
    void SetUp() override {
        AnswerMotion::setReduced(false);
        revealTickerFactory() = [this] {
            auto t = std::make_unique<ManualTicker>();
            ticker = t.get();
            return t;
        };
        reveal = std::make_unique<AnswerHtmlReveal>([this](const QString& html) {
            ++builds;
            return buildAnswerTurn({html, QString(), false, {}}, nullptr);
        });
        reveal->resize(600, 400);
    }
    void TearDown() override {
        reveal.reset();
        revealTickerFactory() = [] { return makeTimerTicker(); };
    }
    ManualTicker* ticker = nullptr;
    std::unique_ptr<AnswerHtmlReveal> reveal;
    int builds = 0;
};

TEST_F(RevealFixture, StepSizesFollowHowFarTheAnswerIsAhead) {
    // Remaining words -> the first step's size (13 and more: everything at once).
    const std::pair<int, int> cases[] = {{1, 1}, {2, 2}, {3, 3}, {6, 3}, {7, 4}, {12, 4}, {13, 13}};
    for (const auto& [remaining, step] : cases) {
        SetUp();
        reveal->setInput(words(remaining) + u' ', true);
        EXPECT_EQ(reveal->targetWords(), remaining);
        EXPECT_EQ(reveal->isStepping() ? reveal->nextWords() : reveal->shownWords(), step) << remaining;
        EXPECT_EQ(ticker->running, remaining < 13) << remaining;
    }
}

TEST_F(RevealFixture, OneStepPerTickUntilCaughtUpAndPrefixesShowFromTheTickStart) {
    reveal->setInput(words(10) + u' ', true);
    EXPECT_EQ(reveal->nextWords(), 4);
    EXPECT_EQ(answerPlainText(reveal->shownHtml()), words(4));  // visible from the start of its tick
    ticker->tick();
    EXPECT_EQ(reveal->shownWords(), 4);
    EXPECT_EQ(reveal->nextWords(), 7);  // 6 remain: 3 words
    ticker->tick();
    ticker->tick();  // 3 remain: all 3
    EXPECT_EQ(reveal->shownWords(), 10);
    EXPECT_FALSE(ticker->running);
    // The stream runs ahead by more than 12 words: everything complete at once.
    reveal->setInput(words(30) + u' ', true);
    EXPECT_EQ(reveal->shownWords(), 30);
    EXPECT_FALSE(reveal->isStepping());
}

TEST_F(RevealFixture, AChangedEarlierWordRestartsFromZero) {
    reveal->setInput(words(5) + u' ', true);
    ticker->tick();
    ticker->tick();
    ASSERT_EQ(reveal->shownWords(), 5);
    reveal->setInput(QStringLiteral("changed ") + words(5) + u' ', true);
    EXPECT_EQ(reveal->shownWords(), 0);
    EXPECT_EQ(reveal->nextWords(), 3);  // 6 complete words: a fresh 3-word step
}

TEST_F(RevealFixture, TheEndOfTheStreamHandsOverWithoutABlankFrame) {
    const QString streamed = QStringLiteral("<p>") + words(8) + QStringLiteral(" tail");
    const QString html = streamed + QStringLiteral("</p>");
    reveal->setInput(streamed, true);
    ticker->tick();
    ticker->tick();
    ticker->tick();
    QApplication::processEvents();
    QWidget* last = reveal->currentView();
    ASSERT_TRUE(last);
    const QString prefix = reveal->shownHtml();
    reveal->setInput(html, false);
    // The full render is prepared hidden while the last prefix stays on screen.
    EXPECT_EQ(reveal->currentView(), last);
    EXPECT_EQ(reveal->shownHtml(), prefix);
    ASSERT_TRUE(reveal->pendingView());
    EXPECT_TRUE(reveal->pendingView()->isHidden());
    EXPECT_GT(reveal->pendingView()->height(), 0);
    EXPECT_FALSE(last->isHidden());
    EXPECT_GT(reveal->heightForWidth(600), 0);
    QApplication::processEvents();
    EXPECT_EQ(reveal->shownHtml(), html);
    EXPECT_FALSE(reveal->pendingView());
    EXPECT_FALSE(reveal->currentView()->isHidden());
    EXPECT_GT(reveal->heightForWidth(600), 0);
}

// With a render that takes new text in place (as the answer card's does), the whole stream and its
// end are one render: the blocks already shown keep their pieces (the table keeps its card) and
// the end, with its reading-time row and an earlier block that reads otherwise once finished (the
// final cleaning of the answer), shows what a fresh render of the whole answer shows.
TEST_F(RevealFixture, AnUpdatableRenderTakesEveryStepAndTheEndInPlace) {
    QString label;
    reveal = std::make_unique<AnswerHtmlReveal>([&](const QString& html) {
        ++builds;
        return buildAnswerTurn({html, label, false, {}}, nullptr);
    });
    reveal->setUpdater([&](QWidget* view, const QString& html) {
        return updateAnswerTurn(view, {html, label, false, {}});
    });
    reveal->resize(600, 400);
    const auto cardOf = [](QWidget* render) -> AnswerTableCard* {
        auto* view = qobject_cast<AnswerHtmlView*>(render);
        for (int i = 0; view && i < view->pieceCount(); ++i)
            if (auto* card = qobject_cast<AnswerTableCard*>(view->pieceWidget(i))) return card;
        return nullptr;
    };
    const QString head = QStringLiteral(
        "<h2>Title</h2><p>intro \\[x\\]</p><table><tr><th>Name</th></tr><tr><td>a</td></tr></table><p>");
    reveal->setInput(head + words(4) + u' ', true);
    QApplication::processEvents();
    const QPointer<QWidget> view = reveal->currentView();
    const QPointer<AnswerTableCard> card = cardOf(view);
    ASSERT_TRUE(view && card);
    for (int n = 8; n <= 40; n += 4) {
        reveal->setInput(head + words(n) + u' ', true);
        if (ticker->running) ticker->tick();
        QApplication::processEvents();
        ASSERT_EQ(reveal->currentView(), view.data()) << n;
        EXPECT_FALSE(reveal->pendingView());
    }
    const QString html = QString(head).replace(QStringLiteral("\\[x\\]"), QStringLiteral("[x]")) + words(40) +
                         QStringLiteral(" end</p>");
    label = QStringLiteral("1 min read");
    reveal->setInput(html, false);
    EXPECT_EQ(reveal->currentView(), view.data());
    EXPECT_FALSE(reveal->pendingView());
    EXPECT_EQ(reveal->shownHtml(), html);
    EXPECT_EQ(builds, 1);
    EXPECT_EQ(cardOf(view), card.data());
    std::unique_ptr<QWidget> fresh(buildAnswerTurn({html, label, false, {}}, nullptr));
    auto* shown = qobject_cast<AnswerHtmlView*>(view.data());
    auto* whole = qobject_cast<AnswerHtmlView*>(fresh.get());
    ASSERT_TRUE(shown && whole);
    EXPECT_EQ(shown->plainText(), whole->plainText());
    ASSERT_EQ(shown->pieceCount(), whole->pieceCount());
    for (int i = 0; i < whole->pieceCount(); ++i)
        EXPECT_EQ(bool(shown->pieceWidget(i)), bool(whole->pieceWidget(i))) << "piece " << i;
    EXPECT_EQ(reveal->heightForWidth(600), whole->heightForWidth(600));
}

TEST_F(RevealFixture, ReducedMotionShowsTheWholeAnswer) {
    AnswerMotion::setReduced(true);
    reveal->setInput(words(5) + u' ', true);
    EXPECT_EQ(reveal->shownHtml(), words(5) + u' ');
    EXPECT_FALSE(ticker->running);
    AnswerMotion::setReduced(false);
}

TEST_F(RevealFixture, EmptyHtmlShowsNothing) {
    reveal->setInput(QStringLiteral("  "), true);
    EXPECT_FALSE(reveal->currentView());
    EXPECT_EQ(reveal->heightForWidth(600), 0);
}

// A streamed answer with a table does not build its card again with every step: each new render
// takes over the card of a render that went (two take turns: the shown render keeps its own while
// the next is prepared), and no card leaves the window on the way (moving a widget out of its
// window walks the window's whole focus chain).
TEST_F(RevealFixture, ATableCardStaysInItsWindowFromRenderToRender) {
    ui::AppTheme window;
    window.resize(640, 800);
    AnswerHtmlReveal* shown = nullptr;
    shown = new AnswerHtmlReveal(
        [&shown](const QString& html) {
            return buildAnswerTurn({html, QString(), false, {}}, shown);
        },
        &window);
    shown->setGeometry(0, 0, 600, 800);
    window.show();
    const auto cardOf = [](QWidget* render) -> AnswerTableCard* {
        auto* view = qobject_cast<AnswerHtmlView*>(render);
        for (int i = 0; view && i < view->pieceCount(); ++i)
            if (auto* card = qobject_cast<AnswerTableCard*>(view->pieceWidget(i))) return card;
        return nullptr;
    };
    struct ParentWatch : QObject {
        QList<QWidget*> windows;
        bool eventFilter(QObject* o, QEvent* e) override {
            if (e->type() == QEvent::ParentChange) windows << static_cast<QWidget*>(o)->window();
            return false;
        }
    } watch;
    const QString table = QStringLiteral(
        "<p>before</p><table><tr><th>Name</th><th>Value</th></tr><tr><td>a</td><td>1</td></tr></table><p>");
    QList<QPointer<AnswerTableCard>> cards;
    for (int n = 4; n <= 40; n += 4) {
        shown->setInput(table + words(n) + u' ', true);
        ticker->tick();
        QApplication::processEvents();
        AnswerTableCard* now = cardOf(shown->currentView());
        ASSERT_TRUE(now) << n;
        if (!cards.contains(now)) {
            cards << now;
            now->installEventFilter(&watch);
        }
        EXPECT_FALSE(now->isHidden());
        EXPECT_EQ(now->parentWidget(), shown->currentView());
        EXPECT_EQ(now->rows(), (AnswerTableRows{{"Name", "Value"}, {"a", "1"}}));
    }
    EXPECT_EQ(cards.size(), 2) << "cards built for 10 renders";
    EXPECT_FALSE(watch.windows.isEmpty());
    for (QWidget* w : watch.windows) EXPECT_EQ(w, &window);
    // Cards waiting for a later render are hidden, and none stays in the window after the reveal.
    for (auto* waiting : shown->findChildren<AnswerTableCard*>(Qt::FindDirectChildrenOnly))
        EXPECT_TRUE(waiting->isHidden());
    delete shown;
    EXPECT_TRUE(window.findChildren<AnswerTableCard*>().isEmpty());
}

}  // namespace
}  // namespace tovik::answer
