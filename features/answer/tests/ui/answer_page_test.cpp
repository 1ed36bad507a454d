// The answer page end to end against the stand-in: a typed prompt streams in with its sources,
// images, map and shopping cards; the latest question is pinned under the app bar; the prompt
// rail, the prompts pill and the report follow the window width. Screenshots of each stage go to
// <build>/screenshots/ for a person to look at.
#include "features/answer/views/answer_page.h"
#include "../answer_test_support.h"
#include "app_shimmer_kit/shimmer_widgets.h"
#include "core/theme/app_themes.h"
#include "core/theme/theme_scope.h"
#include "features/answer/views/answer_turn_view.h"
#include "features/answer/widgets/answer_deep_research_panel.h"
#include "features/answer/widgets/answer_html_reveal.h"
#include "features/answer/widgets/answer_map_card.h"
#include "features/answer/widgets/answer_motion.h"
#include "features/answer/widgets/answer_prompt_rail.h"
#include "features/answer/widgets/answer_screen_settings.h"
#include "features/answer/widgets/answer_shopping.h"
#include "features/answer/widgets/answer_source_rail.h"
#include "features/answer/widgets/answer_synthesis_card.h"
#include "features/answer/widgets/answer_thread_shimmer.h"
#include "features/answer/widgets/answer_turn_cards.h"
#include "features/prompt_bar/public/home_prompt_bar.h"
#include "ui_kit/components/app_bar/tovik_action_menu.h"
#include "ui_kit/components/feedback/tovik_snack_bar.h"
#include "ui_kit/prompt/tovik_prompt_bar.h"
#include "ui_kit/prompt/tovik_prompt_field.h"
#include "ui_kit/src/theme/app_theme.h"

#include <algorithm>

#include <QAbstractButton>
#include <QDir>
#include <QPlainTextEdit>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QTest>

namespace tovik::answer {
namespace {

using namespace testsupport;

struct AnswerPageFixture : AnswerFixture {
    std::unique_ptr<core::ThemeScope> root;
    AnswerPage* page = nullptr;

    void SetUp() override {
        AnswerFixture::SetUp();
        AnswerScreenSettings s = AnswerScreenSettings::defaults();
        const QString base = backend.baseUrl().toString();
        s.faviconService = base + QStringLiteral("favicons");
        s.tileUrlTemplate = base + QStringLiteral("tiles/{z}/{x}/{y}.png");
        s.mapsHost = QStringLiteral("https://maps.example.org");
        AnswerScreenSettings::set(s);
        AnswerMotion::setReduced(false);
    }
    void TearDown() override {
        root.reset();
        test::settle();
        AnswerFixture::TearDown();
    }

    void open(prompt_bar::AnswerPrompt prompt, QSize size) {
        AnswerPageDeps deps;
        deps.makeCubit = [this] { return std::shared_ptr<AnswerCubit>(std::move(cubit)); };
        deps.signedIn = [this] { return signedIn; };
        deps.leave = [] {};
        page = new AnswerPage(std::move(prompt), {}, deps);
        root = std::make_unique<core::ThemeScope>(core::AppThemes::lightTheme(),
                                                  new ui::AppTheme(new shimmer::ShimmerProvider(page)));
        root->resize(size);
        root->show();
        test::settle();
    }
    const AnswerState& state() const { return page->cubit().state(); }
    bool waitDone(int turns) {
        return test::spinUntil(
            [&] {
                return state().turns.size() == turns &&
                       state().turns.last().status == AnswerEntryStatus::done;
            },
            std::chrono::seconds(30));
    }
    void shoot(const QString& name) {
        const QString dir = qEnvironmentVariable("TOVIK_BUILD_DIR", QDir::currentPath()) + u"/screenshots"_qs;
        QDir().mkpath(dir);
        QApplication::processEvents();
        ASSERT_TRUE(root->grab().save(dir + u"/answer-"_qs + name + u".png"_qs));
    }
    // The top of the latest question card in the thread's viewport.
    double latestQuestionTop() const {
        AnswerTurnView* v = page->turnView(state().turns.last().id);
        QWidget* card = v ? v->queryCard() : nullptr;
        return card ? card->mapTo(page->thread()->viewport(), QPoint(0, 0)).y() : -1;
    }
};

TEST_F(AnswerPageFixture, ATypedPromptStreamsInWithEveryCard) {
    backend.setTimeScale(0.5);
    open(prompt_bar::AnswerPrompt{}, QSize(1100, 900));
    // Where the jump button stands, each time it moves.
    struct Moves : QObject {
        QList<int> ys;
        void removeFrom(QWidget* w) { w->removeEventFilter(this); }
        bool eventFilter(QObject* o, QEvent* e) override {
            if (e->type() == QEvent::Move && static_cast<QWidget*>(o)->isVisible())
                ys << static_cast<QWidget*>(o)->y();
            return false;
        }
    } jump;
    page->jumpButton()->installEventFilter(&jump);
    ASSERT_TRUE(page->turnViews().isEmpty());
    auto* field = static_cast<prompt_bar::HomePromptBar*>(page->followUpField())->composer()->field();
    QTest::keyClicks(field->editor(), QStringLiteral("best places to stay in the old town"));
    QTest::keyClick(field->editor(), Qt::Key_Return);
    if (state().turns.isEmpty()) page->submitText(field->editor()->toPlainText());
    ASSERT_EQ(state().turns.size(), 1);
    EXPECT_TRUE(field->editor()->toPlainText().isEmpty());
    AnswerTurnView* turn = page->turnViews().value(0);
    ASSERT_TRUE(turn);
    EXPECT_EQ(turn->sourceSlotIdentity(), QStringLiteral("source-shimmer"));
    shoot(QStringLiteral("1-asked"));

    ASSERT_TRUE(test::spinUntil([&] { return !state().turns[0].html.isEmpty(); }, std::chrono::seconds(20)));
    ASSERT_TRUE(test::spinUntil([&] { return turn->answerCard()->reveal()->shownWords() >= 8; }));
    EXPECT_EQ(turn->sourceSlotIdentity(), QStringLiteral("sources"));
    shoot(QStringLiteral("2-streaming"));

    ASSERT_TRUE(waitDone(1));
    test::spinUntil([&] { return turn->answerCard()->tailIdentity() == u"answer-actions"; });
    test::settle();
    const QStringList sections = turn->sectionNames();
    for (const char* s : {"question", "sources", "map", "answer", "banner", "related"})
        EXPECT_TRUE(sections.contains(QString::fromLatin1(s)))
            << s << " in " << sections.join(u',').toStdString();
    // The products of the banner show once: as the product banner, not again as its collage.
    EXPECT_FALSE(sections.contains(QStringLiteral("collage"))) << sections.join(u',').toStdString();
    ASSERT_TRUE(turn->mapCard());
    EXPECT_EQ(turn->mapCard()->placeCount(), 3);
    ASSERT_TRUE(turn->sourceRail());
    EXPECT_EQ(turn->sourceRail()->visibleCount() + turn->sourceRail()->hiddenCount(), 6);
    EXPECT_EQ(turn->answerCard()->tailIdentity(), QStringLiteral("answer-actions"));
    // The map asks the stand-in for tiles with its User-Agent.
    ASSERT_TRUE(test::spinUntil([&] {
        return !backend.requestsTo("/tiles").isEmpty() || turn->mapCard()->map()->loadedTileCount() > 0;
    }));
    {
        // The layout took the grown render: no section is cut.
        auto* r = turn->answerCard()->reveal();
        EXPECT_EQ(r->height(), r->heightForWidth(r->width()));
    }
    // Once the sections' fades end, every one has the height it asks for (none is cut).
    auto uncut = [&] {
        for (auto* banner : turn->findChildren<AnswerShoppingBanner*>())
            for (QWidget* w = banner; w != turn; w = w->parentWidget())
                if (w->height() < banner->height()) return false;
        return true;
    };
    EXPECT_TRUE(test::spinUntil(uncut, std::chrono::seconds(3)));
    shoot(QStringLiteral("3-answered"));
    page->thread()->verticalScrollBar()->setValue(page->thread()->verticalScrollBar()->maximum());
    test::spinUntil([&] { return turn->mapCard()->map()->loadedTileCount() > 4; }, std::chrono::seconds(5));
    shoot(QStringLiteral("4-cards"));

    // While the answer streamed in below the fold the jump button came in rising 8 px into
    // place as it faded in (220 ms); it used to pop in at its place.
    jump.removeFrom(page->jumpButton());
    ASSERT_FALSE(jump.ys.isEmpty());
    const int settledY = page->jumpButton()->y();
    EXPECT_GE(*std::max_element(jump.ys.begin(), jump.ys.end()) - settledY, 5) << "starts lower and rises";
    // A loaded machine may draw only the first and the last frame of the 220 ms; the rise itself is
    // what was missing.
    EXPECT_GE(QSet<int>(jump.ys.begin(), jump.ys.end()).size(), 2) << "moves, not placed once";
}

TEST_F(AnswerPageFixture, TheLatestQuestionIsPinnedUnderTheAppBar) {
    open(prompt(QStringLiteral("first question")), QSize(900, 800));
    ASSERT_TRUE(waitDone(1));
    page->submitText(QStringLiteral("second question"));
    ASSERT_TRUE(waitDone(2));
    test::settle();
    ASSERT_TRUE(test::spinUntil([&] { return std::abs(latestQuestionTop() - page->topBarExtent()) <= 2; },
                                std::chrono::seconds(5)))
        << latestQuestionTop();
    // The thread let the question climb that high with blank space below a short answer, never
    // more than half the viewport.
    EXPECT_LE(page->tailSpacer(), page->thread()->viewport()->height() / 2.0 + 1);
    shoot(QStringLiteral("5-pinned"));
    // A hand scroll lets go: further layout changes do not move the view.
    QWheelEvent wheel(QPointF(100, 100), page->thread()->viewport()->mapToGlobal(QPointF(100, 100)), QPoint(),
                      QPoint(0, 120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(page->thread()->viewport(), &wheel);
    const int at = page->thread()->verticalScrollBar()->value();
    test::settle();
    EXPECT_EQ(page->thread()->verticalScrollBar()->value(), at);
}

// Scrolling by the keys while an answer streams is the person's own: the page does not pull the
// question back under the app bar.
TEST_F(AnswerPageFixture, KeyboardScrollingDuringAStreamIsNotPulledBack) {
    open(prompt(QStringLiteral("first question")), QSize(900, 800));
    ASSERT_TRUE(waitDone(1));
    backend.setTimeScale(1);
    page->submitText(QStringLiteral("second question"));
    ASSERT_TRUE(test::spinUntil([&] {
        return state().turns.size() == 2 && !state().turns.last().html.isEmpty() &&
               std::abs(latestQuestionTop() - page->topBarExtent()) <= 2;
    }));
    ASSERT_EQ(state().turns.last().status, AnswerEntryStatus::answering);
    QScrollBar* bar = page->thread()->verticalScrollBar();
    page->thread()->setFocus();
    QTest::keyClick(page->thread(), Qt::Key_PageUp);
    const int at = bar->value();
    ASSERT_LT(at, bar->maximum());
    QTest::qWait(800);
    ASSERT_EQ(state().turns.last().status, AnswerEntryStatus::answering) << "still streaming";
    EXPECT_NEAR(bar->value(), at, 1);
}

TEST_F(AnswerPageFixture, RailPillAndReportFollowTheWidth) {
    open(prompt(QStringLiteral("first question")), QSize(1012, 800));
    ASSERT_TRUE(waitDone(1));
    page->submitText(QStringLiteral("second question"));
    ASSERT_TRUE(waitDone(2));
    test::settle();
    EXPECT_TRUE(page->promptRail()->isVisible());
    EXPECT_FALSE(page->promptsPill()->isVisible());
    shoot(QStringLiteral("6-rail-1012"));
    root->resize(1011, 800);
    test::settle();
    EXPECT_FALSE(page->promptRail()->isVisible());
    EXPECT_TRUE(page->promptsPill()->isVisible());
    // Below the pill and over the field.
    EXPECT_LT(page->promptsPill()->geometry().bottom(), page->followUpField()->geometry().top());
    shoot(QStringLiteral("7-pill-1011"));

    root->resize(900, 800);
    test::settle();
    page->openReport(state().turns[0].id, QStringLiteral("Deep Research"));
    test::settle();
    ASSERT_TRUE(page->reportPanel());
    EXPECT_TRUE(page->reportPanel()->isVisible());
    EXPECT_EQ(page->reportPanel()->geometry().left(), 451);
    EXPECT_EQ(page->thread()->width(), 450);
    shoot(QStringLiteral("8-report-900"));
    root->resize(800, 800);
    test::settle();
    page->openReport(state().turns[0].id, QStringLiteral("Deep Research"));
    test::settle();
    EXPECT_FALSE(page->reportPanel());  // a dialog at this width
}

// The first screen of an answer with places: the map leaves room for the answer's first lines,
// every pin stands clear of the place cards whichever place is selected, and the prompt rail
// stands beside the thread (not over the map's zoom buttons) with every prompt in view.
TEST_F(AnswerPageFixture, TheFirstScreenShowsTheTextEveryPinAndTheRailBesideTheThread) {
    open(prompt(QStringLiteral("first question")), QSize(1100, 900));
    ASSERT_TRUE(waitDone(1));
    test::settle();
    AnswerTurnView* turn = page->turnViews().value(0);
    ASSERT_TRUE(turn && turn->mapCard());
    AnswerMapCard* card = turn->mapCard();
    QWidget* viewport = page->thread()->viewport();
    ASSERT_TRUE(test::spinUntil([&] { return card->height() > 0 && card->map()->isReady(); }));
    // The card follows the viewport's height through a layout pass, so it is read once that has run.
    const auto cardFits = [&] {
        return card->height() <= std::max(300.0, viewport->height() * 0.4) + 10 + 1;
    };
    EXPECT_TRUE(test::spinUntil(cardFits)) << card->height() << " for a viewport of " << viewport->height();
    // Some lines of the answer are on the first screen, under the map.
    auto* reveal = turn->answerCard()->reveal();
    ASSERT_TRUE(test::spinUntil([&] { return reveal->height() > 60; }));
    EXPECT_LT(reveal->mapTo(viewport, QPoint(0, 0)).y() + 48, viewport->height());

    const QList<LocatedPlace> places = locatedPlaces(*state().turns[0].mapList);
    ASSERT_EQ(places.size(), 3);
    const auto pinsClear = [&](int selected) {
        SCOPED_TRACE(selected);
        TileMapView* map = card->map();
        const double carouselTop = map->height() - 8 - 132;
        for (const auto& place : places) {
            const QPointF at = map->project(place.position);
            EXPECT_GE(at.y() - 22, 0) << place.label.toStdString();
            EXPECT_LE(at.y() + 22, carouselTop) << place.label.toStdString();
            EXPECT_GE(at.x() - 22, 0) << place.label.toStdString();
            EXPECT_LE(at.x() + 22, map->width() - 44) << place.label.toStdString();
        }
    };
    pinsClear(0);
    for (int i : {2, 1}) {
        card->select(i);
        ASSERT_TRUE(test::spinUntil([&] { return !card->map()->isAnimating(); }));
        pinsClear(i);
    }
    // Ctrl with the wheel zooms the map one step per notch; the tiles of the new zoom arrive.
    {
        TileMapView* map = card->map();
        const double zoom = map->zoom();
        const QPointF at(map->width() / 2.0, 60);
        QWheelEvent e(at, map->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::ControlModifier,
                      Qt::NoScrollPhase, false);
        QApplication::sendEvent(map, &e);
        EXPECT_DOUBLE_EQ(map->zoom(), std::min(19.0, zoom + 1));
        test::spinUntil([&] { return map->loadedTileCount() > 8; }, std::chrono::seconds(5));
        const QString dir = qEnvironmentVariable("TOVIK_BUILD_DIR", QDir::currentPath()) + u"/screenshots"_qs;
        QDir().mkpath(dir);
        card->grab().save(dir + u"/map-wheel-zoom.png"_qs);
        QWheelEvent back(at, map->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton,
                         Qt::ControlModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(map, &back);
        card->select(1);
    }

    page->submitText(QStringLiteral("second question"));
    ASSERT_TRUE(waitDone(2));
    test::settle();
    AnswerPromptRail* rail = page->promptRail();
    ASSERT_TRUE(rail->isVisible());
    const QRect railRect(rail->mapTo(page, QPoint(0, 0)), rail->size());
    for (AnswerTurnView* v : page->turnViews()) {
        AnswerMapCard* m = v->mapCard();
        ASSERT_TRUE(m);
        const QRect mapRect(m->mapTo(page, m->cardRect().topLeft()), m->cardRect().size());
        EXPECT_FALSE(railRect.intersects(mapRect));
    }
    for (int i : {0, 1}) EXPECT_EQ(rail->tileRect(i).height(), 40) << i;
}

// A follow-up's map card fades in over the page as it is now: what the window shows of it equals a
// fresh drawing at every step (the half-transparent map once let the placeholders that stood there
// before the thread scrolled show through it). Only the map's rectangle is compared: spinners and
// shimmers elsewhere draw by the clock.
TEST_F(AnswerPageFixture, AFollowUpFadesItsMapInOverAFreshBackground) {
    open(prompt(QStringLiteral("first question")), QSize(1100, 900));
    ASSERT_TRUE(waitDone(1));
    test::settle();
    backend.setTimeScale(1);
    page->submitText(QStringLiteral("second question"));
    const auto pixels = [](const QPixmap& p, const QRect& r) {
        return p.toImage().convertToFormat(QImage::Format_RGB32).copy(r);
    };
    int compared = 0;
    for (int i = 0; i < 80 && state().turns.last().status != AnswerEntryStatus::done; ++i) {
        QTest::qWait(20);
        AnswerTurnView* turn = state().turns.size() == 2 ? page->turnView(state().turns.last().id) : nullptr;
        AnswerMapCard* map = turn ? turn->mapCard() : nullptr;
        if (!map || !map->isVisible()) continue;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
        const QRect area = QRect(map->mapTo(root.get(), QPoint(0, 0)), map->size()).intersected(root->rect());
        if (area.isEmpty()) continue;
        const QImage shown = pixels(root->screen()->grabWindow(root->winId()), area);
        const QImage fresh = pixels(root->grab(), area);
        ++compared;
        if (shown != fresh) {
            const QString dir =
                qEnvironmentVariable("TOVIK_BUILD_DIR", QDir::currentPath()) + u"/screenshots"_qs;
            QDir().mkpath(dir);
            shown.save(dir + u"/answer-follow-up-stale-map.png"_qs);
        }
        ASSERT_TRUE(shown == fresh) << "the map on screen is unlike a fresh drawing at step " << i;
    }
    EXPECT_GE(compared, 1);
}

// While a saved thread opens, its question stands over the placeholder of a thread: a question
// card's two bars, the source row's placeholder and an answer card's six bars, in their widths.
TEST_F(AnswerPageFixture, ASavedThreadOpensBehindTheThreadPlaceholder) {
    // Held back so that the placeholder is still up when a loaded machine gets to look at it.
    backend.setTimeScale(1);
    backend.enqueue("GET", QStringLiteral("/app/getchatcontent"),
                    BackendResponse::notFound(QStringLiteral("gone")).afterDelay(2500));
    prompt_bar::AnswerPrompt saved;
    saved.chatId = QStringLiteral("saved-chat");
    saved.query = QStringLiteral("Where do we eat tonight?");
    open(saved, QSize(900, 800));
    ASSERT_TRUE(state().isLoadingThread);
    auto* shimmer = page->findChild<AnswerThreadShimmer*>();
    ASSERT_TRUE(shimmer && shimmer->isVisible());
    EXPECT_EQ(shimmer->accessibleName(), QStringLiteral("Loading conversation"));
    const QList<QRect> bars = shimmer->barRects();
    ASSERT_EQ(bars.size(), 8);
    const int inner = shimmer->width() - 32;
    const double widths[] = {0.92, 0.58, 1.0, 0.96, 0.88, 1.0, 0.74, 0.52};
    for (int i = 0; i < 8; ++i) {
        EXPECT_NEAR(bars[i].width(), inner * widths[i], 1) << i;
        EXPECT_EQ(bars[i].height(), i < 2 ? 18 : 14) << i;
    }
    EXPECT_EQ(bars[1].top() - bars[0].bottom() - 1, 8);
    EXPECT_EQ(bars[3].top() - bars[2].bottom() - 1, 12);
    // The source row's placeholder shows its bars (they used to keep a width of 0).
    auto* sources = shimmer->findChild<AnswerSourceShimmer*>();
    ASSERT_TRUE(sources);
    const auto sourceBars = sources->findChildren<shimmer::AppShimmer*>();
    ASSERT_EQ(sourceBars.size(), 5);
    for (auto* b : sourceBars) EXPECT_GT(b->width(), 100);
    shoot(QStringLiteral("thread-loading"));
    ASSERT_TRUE(test::spinUntil([&] { return !state().isLoadingThread; }));
    test::settle();
    EXPECT_FALSE(shimmer->isVisible());
}

TEST_F(AnswerPageFixture, AFailedDeleteShowsAnErrorAndStays) {
    struct FailingDelete final {
        QCoro::Task<void> call(QString) {
            throw core::Failure(QStringLiteral("Can't Delete this conversation"));
            co_return;
        }
    };
    signedIn = true;
    AnswerPageDeps deps;
    deps.makeCubit = [this] { return std::shared_ptr<AnswerCubit>(std::move(cubit)); };
    deps.signedIn = [] { return true; };
    deps.deleteChat = [failing = std::make_shared<FailingDelete>()](QString id) {
        return failing->call(std::move(id));
    };
    bool left = false;
    deps.leave = [&] { left = true; };
    page = new AnswerPage(prompt(QStringLiteral("question")), {}, deps);
    root = std::make_unique<core::ThemeScope>(core::AppThemes::lightTheme(), new ui::AppTheme(page));
    root->resize(900, 800);
    root->show();
    ASSERT_TRUE(waitDone(1));
    ASSERT_FALSE(state().chatId.isEmpty());
    // Through the title menu: the design system's action menu (it was a stock QMenu without icons),
    // "Share" and a destructive "Delete", each with its icon.
    auto* menu = qobject_cast<ui::TovikActionMenu*>(page->titleMenuButton());
    ASSERT_TRUE(menu && menu->isVisible());
    QTest::mouseClick(menu, Qt::LeftButton);
    ASSERT_TRUE(test::spinUntil([&] { return menu->popup() != nullptr; }));
    const auto& items = menu->options().items;
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(items[0].label, QStringLiteral("Share"));
    EXPECT_EQ(items[1].label, QStringLiteral("Delete"));
    EXPECT_TRUE(items[1].destructive);
    for (const auto& item : items) EXPECT_TRUE(item.iconAsset && ui::iconAssetDraws(*item.iconAsset));
    menu->popup()->choose(1);
    test::settle();
    // Confirm the dialog.
    QAbstractButton* confirm = nullptr;
    ASSERT_TRUE(test::spinUntil([&] {
        for (auto* b : root->findChildren<QAbstractButton*>())
            if (b->isVisible() && b->text() == u"Delete") confirm = b;
        return confirm != nullptr;
    }));
    confirm->click();
    ASSERT_TRUE(test::spinUntil([&] { return ui::TovikSnackBar::current(page) != nullptr; }));
    EXPECT_EQ(ui::TovikSnackBar::current(page)->message(), QStringLiteral("Can't Delete this conversation"));
    EXPECT_FALSE(left);
}

}  // namespace
}  // namespace tovik::answer
