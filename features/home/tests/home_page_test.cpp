// The home page: greeting, chip rows, the quick-action signals and the hand-over to "/answer".
#include "features/home/views/home_page.h"
#include "features/home/presentation/home_quick_actions.h"
#include "features/home/views/home_visuals.h"
#include "features/prompt_bar/public/home_prompt_bar.h"
#include "testing/helpers/event_loop.h"
#include "ui_kit/components/thinking_orb/thinking_orb.h"

#include <gtest/gtest.h>
#include <QFile>
#include <QGraphicsEffect>
#include <QImage>
#include <QLibraryInfo>
#include <QTemporaryDir>
#include <QTextDocument>

#include <dlfcn.h>

namespace tovik::home {
namespace {

// The hours sit on the edges of the ranges: 5 and 11 are both ends of the morning, 12 and 17 the
// first hours of the afternoon and the evening, while 4 and 21 fall outside every range and get
// the fallback.
TEST(HomeTexts, GreetingAndChipRows) {
    const std::pair<int, const char*> hours[] = {{4, "Welcome back"},  {5, "Good morning"},
                                                 {11, "Good morning"}, {12, "Good afternoon"},
                                                 {17, "Good evening"}, {21, "Welcome back"}};
    for (const auto& [h, text] : hours) EXPECT_EQ(greetingFor(h), text) << h;
    // Rows of at most 2, or as many as fit in 100 with 10 between; a wide chip gets its own row.
    EXPECT_EQ(packChipRows({30, 30, 30}, 0, 2), (QList<QList<int>>{{0, 1}, {2}}));
    // Traced: 40 + 10 + 40 = 90 fits in 100, a third 40 would make 140 and starts a row, and 200
    // is too wide to join it. The last 10 would fit beside a 40 but not beside the 200, so it
    // starts a row too. In the case above, width 0 switches the width limit off and only the count
    // of 2 breaks rows.
    EXPECT_EQ(packChipRows({40, 40, 40, 200, 10}, 100, 5), (QList<QList<int>>{{0, 1}, {2}, {3}, {4}}));
}

TEST(HomeQuickActions, SignalsAndTheGuestRule) {
    bool signedIn = false;
    // The callback captures the variable by reference, so setting it to true halfway through signs
    // the same cubit in.
    HomeQuickActionsCubit cubit([&] { return signedIn; });
    const auto summarize = *HomeQuickAction::find("Summarize Text");
    cubit.selectTool(summarize);
    cubit.selectSuggestion(4);  // out of range
    // An index past the suggestions must raise nothing, so the counter has not moved.
    EXPECT_EQ(cubit.state().signalId, 0);
    cubit.selectSuggestion(0);
    EXPECT_EQ(cubit.state().signal, HomeQuickActionSignal::loginRequired);
    signedIn = true;
    cubit.selectTool(summarize);
    cubit.selectSuggestion(0);
    EXPECT_EQ(cubit.state().signal, HomeQuickActionSignal::submit);
    EXPECT_EQ(cubit.state().prompt, "Summarize Text summarize my lease agreement");
    // One for the sign-in request and one for the submit; the out-of-range tap did not count.
    EXPECT_EQ(cubit.state().signalId, 2);
    cubit.selectTool(summarize);
    cubit.promptChanged("a");
    // Typing over a chosen action lets go of the action, which is why the page must not report its
    // own writes to the document as typing.
    EXPECT_TRUE(cubit.state().selectedKey.isEmpty());
    EXPECT_TRUE(HomeQuickAction::guestPromptBlocked("  Analyze images Help me translate text in an image "));
    EXPECT_FALSE(HomeQuickAction::guestPromptBlocked("Brainstorm ideas for my next vacation"));
    // The same words with a capital A are blocked further down, so this pins the match as
    // case-sensitive.
    EXPECT_FALSE(HomeQuickAction::guestPromptBlocked("analyze data Help me create a bar chart"));
    // The draw is random, so one round could pass by luck; twenty make a repeated category likely
    // to show.
    for (int i = 0; i < 20; ++i) {
        const auto items = HomeSuggestedItem::pick();
        EXPECT_EQ(items.size(), 4);
        QSet<QString> categories;
        for (const auto& it : items) categories.insert(it.category);
        EXPECT_EQ(categories.size(), 4);
    }
    test::runSync(cubit.close());
}

// Tells whether Qt's JPEG plug-in is in the process, as a sign that some image read has loaded the
// plug-ins. RTLD_NOLOAD gives a handle only for a library that is already there and loads nothing
// itself, so asking does not change the answer. A handle obtained this way still adds a reference,
// hence the dlclose.
bool imagePluginLoaded() {
    const QByteArray jpeg =
        QFile::encodeName(QLibraryInfo::path(QLibraryInfo::PluginsPath)) + "/imageformats/libqjpeg.so";
    void* handle = ::dlopen(jpeg.constData(), RTLD_NOW | RTLD_NOLOAD);
    if (handle) ::dlclose(handle);
    return handle != nullptr;
}

// A card paints its shipped picture in the header, and its own drawing when none ships; it reads the
// picture once, and one that is missing not at all (a failed read loads every image-format plug-in).
TEST(HomeSuggestedCard, PaintsItsPictureOrItsOwnDrawingAndReadsItOnce) {
    QTemporaryDir dir;
    HomeSuggestedItem item{"id",       "Travel", "Title",
                           "Subtitle", "prompt", dir.filePath(QStringLiteral("none.webp"))};
    HomeSuggestedCard without(
        item, 240, [] {}, nullptr);
    const QColor drawn = without.grab().toImage().pixelColor(120, 40);
    // A second paint must give the same pixel, and it gives a card that retries the missing file
    // another chance to load the plug-ins before the check below.
    EXPECT_EQ(without.grab().toImage().pixelColor(120, 40), drawn);
    // This looks at the whole process, so it has to come before the test writes and reads a real
    // picture, and an earlier image read in the same run that loaded the plug-in would fail it as
    // well.
    EXPECT_FALSE(imagePluginLoaded());

    item.imageAsset = dir.filePath(QStringLiteral("picture.png"));
    QImage red(40, 20, QImage::Format_RGB32);
    red.fill(QColor(220, 0, 0));
    ASSERT_TRUE(red.save(item.imageAsset, "PNG"));
    HomeSuggestedCard withPicture(
        item, 240, [] {}, nullptr);
    // The header's middle: the picture's red under the darkening, not the category's gradient.
    const QColor shown = withPicture.grab().toImage().pixelColor(120, 40);
    // The picture's red is 220; a limit of 150 leaves room for the darkening laid over it.
    EXPECT_GT(shown.red(), 150);
    EXPECT_LT(shown.green(), 30);
    EXPECT_NE(shown, drawn);
    // With the file gone, only a picture kept from the first read can still give the same pixel.
    QFile::remove(item.imageAsset);
    EXPECT_EQ(withPicture.grab().toImage().pixelColor(120, 40), shown);
}

// Runs the page without a router, a user or a clock: navigations are collected in went, the hour
// is always 9, and the sign-in prompt counts its calls and answers no, so the page does not go on
// to "/login". The any_cast throws if the page passes anything but an AnswerPrompt along with the
// location.
struct PageFixture : ::testing::Test {
    bool signedIn = true;
    QList<std::pair<QString, prompt_bar::AnswerPrompt>> went;
    int loginPrompts = 0;
    HomePage::Deps deps() {
        HomePage::Deps d;
        d.signedIn = [this] { return signedIn; };
        d.go = [this](const QString& loc, std::any extra) {
            went.append({loc, std::any_cast<prompt_bar::AnswerPrompt>(extra)});
        };
        d.loginPrompt = [this]() -> QCoro::Task<bool> {
            ++loginPrompts;
            co_return false;
        };
        d.hour = [] { return 9; };
        d.displayName = [] { return std::optional<QString>(QStringLiteral("  Ada   Lovelace ")); };
        d.temporaryChatSwitch = true;
        return d;
    }
};

TEST_F(PageFixture, GuestChipRowsStayInsideTheCanvasAtAnyWidth) {
    // The wide guest canvas is narrower than a wide window: rows are centred in it, not on the page.
    signedIn = false;
    HomePage page(deps());
    page.resize(1000, 800);
    page.show();
    for (int width : {1000, 1400, 1900}) {
        page.resize(width, 800);
        QCoreApplication::processEvents();
        // Looked up again for each width, because a resize may rebuild the body and delete the
        // previous row.
        auto* chips = page.findChild<QWidget*>(QStringLiteral("home-quick-actions"));
        ASSERT_TRUE(chips);
        const auto buttons = chips->findChildren<QWidget*>(QStringLiteral("quick-action"));
        ASSERT_FALSE(buttons.isEmpty());
        int left = INT_MAX, right = 0;
        for (auto* b : buttons) {
            EXPECT_GE(b->geometry().left(), 0) << width;
            EXPECT_LE(b->geometry().right(), chips->width()) << width;
            left = std::min(left, b->geometry().left());
            right = std::max(right, b->geometry().right());
        }
        // right() is the last pixel inside the chip, so the free space on that side is width - 1 -
        // right. Halving an odd remainder loses a pixel, hence the tolerance.
        EXPECT_LE(std::abs(left - (chips->width() - 1 - right)), 2) << width;  // centred
    }
}

TEST_F(PageFixture, QuickActionsLandOnAnswerWithTheirPrompt) {
    HomePage page(deps());
    page.resize(1100, 800);
    page.show();
    // Hour 9 is morning, and "  Ada   Lovelace " is trimmed and cut at its first space.
    EXPECT_EQ(page.greetingText(), "Good morning, Ada");
    for (int i = 0; i < HomeQuickAction::all().size(); ++i) {
        const auto& action = HomeQuickAction::all()[i];
        page.quickActions().selectTool(action);
        page.quickActions().selectSuggestion(0);
        test::spinUntil([&] { return went.size() == i + 1; });
        // An assertion rather than an expectation, since last() on an empty list is not allowed.
        ASSERT_EQ(went.size(), i + 1) << action.key.toStdString();
        EXPECT_EQ(went.last().first, "/answer");
        EXPECT_EQ(went.last().second.query, action.promptFor(0));
        // Clears the action and prompt, so that the next round starts from the same state as the
        // first.
        page.quickActions().reset();
        test::settle();
    }
}

TEST(HomeBackdrop, BobsSixteenUpAndDownAndSixSideways) {
    // The middle of the movement is (-8, 64); the two ends lie 8 above and below it and 3 to
    // either side.
    EXPECT_EQ(backdropOffset(0.5), QPointF(-8, 64));
    EXPECT_EQ(backdropOffset(0), QPointF(-11, 56));
    EXPECT_EQ(backdropOffset(1), QPointF(-5, 72));
}

TEST_F(PageFixture, TheOrbFloatsBehindTheContentOnlyWhileTheHomeIsShown) {
    HomePage page(deps());
    page.resize(1100, 800);
    page.show();
    test::settle();
    HomeBackdrop* backdrop = page.backdrop();
    EXPECT_TRUE(backdrop->testAttribute(Qt::WA_TransparentForMouseEvents));
    QWidget* lowest = nullptr;  // the stacking order is the order of the children
    // The page's children also include its layout and the text document; the cast skips them and
    // stops at the first widget.
    for (QObject* child : page.children())
        if ((lowest = qobject_cast<QWidget*>(child))) break;
    EXPECT_EQ(lowest, backdrop);
    EXPECT_TRUE(backdrop->animating());
    EXPECT_TRUE(backdrop->orb()->isTicking());
    const QPoint first = backdrop->pos();
    ASSERT_TRUE(test::spinUntil([&] { return backdrop->pos() != first; }));
    EXPECT_GE(backdrop->geometry().right(), page.width() - 1);  // at the top right, a little past it
    // 72 is the lowest point backdropOffset reaches.
    EXPECT_LE(backdrop->y(), 72);
    page.hide();
    EXPECT_FALSE(backdrop->animating());
    EXPECT_FALSE(backdrop->orb()->isTicking());
}

TEST_F(PageFixture, SectionsOpenAndCloseInsteadOfJumping) {
    HomePage page(deps());
    page.resize(1100, 800);
    page.show();
    test::settle();
    ASSERT_TRUE(page.findChild<QWidget*>(QStringLiteral("home-suggested-for-you")));
    // A temporary chat has no "Suggested for you": it closes in place.
    page.quickActions().toggleIncognito();
    const auto closingSection = [&] {
        // The lookup is by name only, so the cast relies on that name belonging to ClosingSection
        // widgets.
        return static_cast<ClosingSection*>(page.findChild<QWidget*>(QStringLiteral("home-closing-section")));
    };
    ASSERT_TRUE(test::spinUntil([&] { return closingSection() != nullptr; }));
    ClosingSection* closing = closingSection();
    EXPECT_FALSE(page.findChild<QWidget*>(QStringLiteral("home-suggested-for-you")));
    EXPECT_FALSE(page.findChild<QWidget*>(QStringLiteral("home-hero"))->graphicsEffect());  // it stayed
    ASSERT_TRUE(test::spinUntil([&] { return closing->isHidden(); }));
    EXPECT_EQ(closing->height(), 0);
    // A chosen action's suggestions open.
    page.quickActions().selectTool(HomeQuickAction::all()[0]);
    ASSERT_TRUE(
        test::spinUntil([&] { return page.findChild<QWidget*>(QStringLiteral("home-suggestions")); }));
    QWidget* suggestions = page.findChild<QWidget*>(QStringLiteral("home-suggestions"));
    EXPECT_TRUE(suggestions->graphicsEffect());
    // Caught while opening: the height is still capped below what the content asks for.
    EXPECT_LT(suggestions->maximumHeight(), suggestions->sizeHint().height());
    ASSERT_TRUE(test::spinUntil([&] { return !suggestions->graphicsEffect(); }));
    // The cap has to be lifted at the end, or the section could not grow when its text wraps onto
    // more lines.
    EXPECT_EQ(suggestions->maximumHeight(), QWIDGETSIZE_MAX);
    EXPECT_GT(suggestions->height(), 100);
}

TEST_F(PageFixture, TypedPromptsAndTemporaryChat) {
    HomePage page(deps());
    page.resize(500, 800);
    page.show();
    page.quickActions().toggleIncognito();
    test::settle();
    // Goes the way typing does: the document's contentsChanged passes the text to the cubit.
    page.controller()->setPlainText("Plan my week");
    test::spinUntil([&] { return page.quickActions().state().prompt == "Plan my week"; });
    EXPECT_EQ(page.quickActions().state().prompt, "Plan my week");
    test::runSync(page.promptBar()->submit(page.controller()->toPlainText()));
    ASSERT_EQ(went.size(), 1);
    EXPECT_EQ(went[0].second.query, "Plan my week");
    EXPECT_TRUE(went[0].second.isIncognito);
}

TEST_F(PageFixture, AGuestsBlockedPromptShowsTheLoginPrompt) {
    signedIn = false;
    HomePage page(deps());
    page.resize(900, 700);
    page.show();
    prompt_bar::AnswerPrompt p;
    // A guest-blocked key, a space and one of its suffixes, handed straight to submit: the guest
    // rule has to hold there too, not just for taps on suggestions.
    p.query = QStringLiteral("Analyze data Help me create a bar chart");
    page.submit(p);
    test::settle();
    EXPECT_EQ(loginPrompts, 1);
    EXPECT_TRUE(went.isEmpty());
    page.quickActions().selectSuggestedPrompt(
        "Plan a weekend city break with walkable streets and good cafes");
    test::spinUntil([&] { return !went.isEmpty(); });
    ASSERT_EQ(went.size(), 1);  // a guest choosing a suggested-for-you card goes through
}

}  // namespace
}  // namespace tovik::home
