// The main road's first screens as a new user meets them, in the whole application against the
// stand-in, in both themes at a wide and a compact width. With TOVIK_SHOTS_DIR set, each screen
// is also saved there for a person to look at.
#include "core/routes/app_router.h"
#include "core/theme/theme_cubit.h"
#include "core/theme/theme_scope.h"
#include "features/answer/presentation/answer_cubit.h"
#include "features/answer/views/answer_page.h"
#include "features/answer/widgets/answer_frame.h"
#include "features/answer/widgets/answer_html_view.h"
#include "features/answer/widgets/answer_source_rail.h"
#include "features/answer/widgets/answer_sources_page.h"
#include "features/answer/widgets/answer_video_card.h"
#include "features/explore_gpt/views/explore_gpt_page.h"
#include "features/prompt_bar/public/answer_prompt.h"
#include "features/routes/tests/boot_fixture.h"
#include "sidebar/presentation/pages/sidebar_shell_page.h"
#include "sidebar/presentation/widgets/sidebar_view.h"
#include "sidebar/ui/desktop/desktop_window.h"

#include "rovivod_ai/src/widgets/chat/reply_cards.h"
#include "testing/helpers/shots.h"
#include "ui_kit/components/dialogs/tovik_app_dialog.h"
#include "ui_kit/src/platform/app_fonts.h"
#include "ui_kit/src/widgets/modal_route.h"
#include "ui_kit/src/widgets/tovik_text.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QTextEdit>

namespace tovik::app {
namespace {

// The agent's request to read a folder of notes, as both screen walks show it.
rovivod_ai::AgentPermissionRequest notesPermissionRequest() {
    // Both callers build their card from these same values, so the pictures of the walk and the
    // font check look at one title, one path and one description.
    rovivod_ai::AgentPermissionRequest request;
    request.id = QStringLiteral("p1");
    request.category = QStringLiteral("files");
    request.title = QStringLiteral("Read your notes");
    request.targetPath = QStringLiteral("/tmp/notes");
    request.description = QStringLiteral("The agent wants to read the files in this folder.");
    return request;
}

// Most tests here call this with no guard of their own and also run when no pictures are wanted,
// so the choice to save or not rests with shotIfAsked.
void shot(QWidget* w, const QString& name) {
    test::shotIfAsked(w, name);
}

// Gives the first match in findChildren order, without looking at `root` itself. The name must
// match exactly, case included. A widget under a hidden parent counts as hidden, while one merely
// scrolled out of view still counts as shown. The null result for no match lets callers poll this
// inside spinUntil.
QWidget* shownNamed(QWidget* root, const QString& accessible) {
    for (auto* w : root->findChildren<QWidget*>())
        if (w->isVisible() && w->accessibleName() == accessible) return w;
    return nullptr;
}

// The shown texts of the window whose font is not the application's family (icon glyphs and
// program text in a fixed-pitch font aside), as "class 'text': family".
QStringList textsInAnotherFamily(QWidget* window) {
    QStringList out;
    const QString family = ui::AppFonts::textFamily();
    for (QWidget* w : window->findChildren<QWidget*>()) {
        // isVisible() is false as soon as one ancestor is hidden, so pages kept alive behind the
        // current one add nothing to the list.
        if (!w->isVisible()) continue;
        QString text;
        if (auto* l = qobject_cast<QLabel*>(w))
            text = l->text();
        else if (auto* b = qobject_cast<QAbstractButton*>(w))
            text = b->text();
        else if (auto* e = qobject_cast<QLineEdit*>(w))
            text = e->text() + e->placeholderText();
        else if (auto* t = qobject_cast<QTextEdit*>(w))
            text = t->toPlainText();
        // A widget that is none of the four kinds above leaves `text` empty and is passed over
        // here too, since it has no text to judge.
        if (text.trimmed().isEmpty()) continue;
        // QFontInfo tells which font was really matched, where w->font().family() would only
        // repeat the family asked for. A fallback chosen by the system shows up only this way.
        const QFontInfo info(w->font());
        if (info.fixedPitch() || info.family() == ui::AppFonts::iconFamily()) continue;
        if (info.family() != family)
            out << QStringLiteral("%1 '%2': %3")
                       .arg(QString::fromLatin1(w->metaObject()->className()), text.left(30), info.family());
    }
    return out;
}

// The toolkit's own grey buttons under `root` (a push or tool button with no look of its own).
QStringList stockButtons(QWidget* root) {
    // Hidden buttons are listed as well, because there is no visibility check: a stock button
    // waiting in a closed part of the page also fails the caller.
    QStringList out;
    for (QAbstractButton* b : root->findChildren<QAbstractButton*>()) {
        // The class name is compared rather than cast, since qobject_cast would also accept the
        // styled subclasses. A subclass that declares Q_OBJECT reports its own name and passes.
        const QString cls = QString::fromLatin1(b->metaObject()->className());
        // styleSheet() returns only what was set on the button itself, so a sheet inherited from a
        // parent does not excuse it. The entry falls back to the tooltip so that an icon-only
        // button can still be told apart in the failure message.
        if ((cls == u"QPushButton" || cls == u"QToolButton") && b->styleSheet().isEmpty())
            out << QStringLiteral("%1 '%2'").arg(cls, b->text().isEmpty() ? b->toolTip() : b->text());
    }
    return out;
}

// Shown texts that draw a pictograph (arrows, stars, symbols, emoji) where an icon belongs.
QStringList textsWithPictographs(QWidget* window) {
    QStringList out;
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (!w->isVisible()) continue;
        QString text;
        if (auto* l = qobject_cast<QLabel*>(w))
            text = l->text();
        else if (auto* b = qobject_cast<QAbstractButton*>(w))
            text = b->text();
        else if (auto* t = qobject_cast<ui::TovikText*>(w))
            text = t->text();
        // toUcs4() joins surrogate pairs, which the second range depends on: U+1F600 arrives as
        // one value above 0x1F000, while in UTF-16 it would be D83D and DE00, both outside the two
        // ranges. An arrow such as U+2192 falls in the first range; an ellipsis, U+2026, lies
        // below it and passes.
        for (char32_t c : text.toUcs4())
            if ((c >= 0x2190 && c <= 0x2BFF) || c >= 0x1F000) {
                out << QStringLiteral("%1 '%2'").arg(QString::fromLatin1(w->metaObject()->className()),
                                                     text.left(30));
                // One hit is enough, so a text with several symbols gives a single entry.
                break;
            }
    }
    return out;
}

// Adds two steps to the boot fixture: start() brings up the window and signs in, and setTheme()
// changes the theme of the running application. A test that needs the guest's view has to call
// bootShown() and signIn() itself, as the brand test does, because start() leaves no moment
// between them.
struct NewUserScreens : BootFixture {
    void start() {
        bootShown({1400, 900});
        signIn();
    }
    // The cubit's change is a task, so it is run to its end and the window is then left to settle;
    // callers can read colours or take a picture right after.
    void setTheme(core::AppThemeType type) {
        test::runSync(locator().get<core::ThemeCubit>()->setTheme(type));
        test::settle();
    }
};

// The screens of the main road after the mends, in both themes at 1400 and 700 px (the window's
// minimum is lifted for the narrow pass, as a window manager may do), for a person to look at:
// only with TOVIK_SHOTS_DIR set.
TEST_F(NewUserScreens, ScreensInBothThemesAndWidths) {
    // Checked before start(), so a run without pictures does not pay for booting the application.
    if (qEnvironmentVariableIsEmpty("TOVIK_SHOTS_DIR")) GTEST_SKIP() << "TOVIK_SHOTS_DIR is not set";
    start();
    // Assigned before the walk asks its first video question, so the shorter interval is in place
    // when the cards appear.
    answer::AnswerVideoCard::pollIntervalMs() = 300;
    // Each call takes six pictures, two themes by three widths, named like "home-599-dark".
    // `before` therefore runs six times and must bear being repeated.
    const auto settleShots = [&](const QString& name, const std::function<void()>& before = {}) {
        for (auto theme : {core::AppThemeType::light, core::AppThemeType::dark}) {
            setTheme(theme);
            const QString t =
                theme == core::AppThemeType::dark ? QStringLiteral("dark") : QStringLiteral("light");
            for (int w : {1400, 700, 599}) {
                // resize() does not go below a widget's minimum size, so the minimum has to be
                // cleared first or the narrow pictures would come out wider than their names say.
                window->setMinimumSize(0, 0);
                window->resize(w, 900);
                QTest::qWait(500);
                // Runs after the wait, when the layout has taken the new width, so a hook may rely
                // on sizes and scroll ranges that belong to this picture.
                if (before) before();
                shot(window.get(), QStringLiteral("%1-%2-%3").arg(name).arg(w).arg(t));
            }
        }
        // Puts back light and 1400 px. The single pictures taken between calls carry "1400-light"
        // in their names and count on this.
        setTheme(core::AppThemeType::light);
        window->resize(1400, 900);
    };
    // Looks the page up on each call instead of keeping a pointer, as moving to another answer may
    // replace the page. Null when no answer page exists, which the callers check.
    const auto thread = [&]() -> QScrollArea* {
        auto* page = window->findChild<answer::AnswerPage*>();
        return page ? page->thread() : nullptr;
    };
    settleShots(QStringLiteral("home"));
    for (auto* b : window->findChildren<QAbstractButton*>())
        if (b->isVisible() && b->text() == u"Brainstorm") {
            // The click may rebuild part of home, and the list being walked holds plain pointers
            // taken before it; leaving the loop at once means none of them is touched afterwards.
            b->click();
            break;
        }
    settleShots(QStringLiteral("home-suggestions"));
    // The "+" sheet of the prompt bar with its tools' icons.
    if (QWidget* plus = shownNamed(window.get(), "Filters")) {
        QTest::mouseClick(plus, Qt::LeftButton);
        QTest::qWait(600);
        shot(window.get(), QStringLiteral("home-plus-sheet-1400-light"));
        // The key goes to the widget holding the focus, as a real key press would. With no focus
        // widget the window takes it, since keyClick needs a widget to send to.
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : window.get(),
                        Qt::Key_Escape);
        QTest::qWait(400);
    }
    // The share dialog with its targets' icons.
    {
        // A model that does nothing: no state is ever put on the controller and the actions are
        // empty. Since close() is empty too, the dialog is dismissed below through its route and
        // not through the model.
        struct Model : ui::ShareLinkDialogModel {
            StreamController<ui::ShareLinkDialogState> controller =
                StreamController<ui::ShareLinkDialogState>::broadcast();
            Stream<ui::ShareLinkDialogState> states() override { return controller.stream(); }
            void copy() override {}
            void share(ui::ShareLinkDialogTarget) override {}
            void close() override {}
        };
        // The task is kept and not awaited here, because it ends only with the dialog; waiting for
        // it now would leave no chance to take the picture.
        QCoro::Task<void> share = ui::TovikShareLinkDialog::show(
            window->findChild<QWidget*>("home-page"), QStringLiteral("Cafes by the river"),
            QStringLiteral("https://tovik.example/share/5f3c2a9b"), std::make_shared<Model>());
        QTest::qWait(600);
        shot(window.get(), QStringLiteral("share-dialog-1400-light"));
        // The back key on the route itself: a key on the window reaches whatever had focus.
        for (auto* route : window->findChildren<ui::ModalRoute*>()) QTest::keyClick(route, Qt::Key_Escape);
        // The finished task is the sign that the dialog has gone. A failure is recorded but does
        // not stop the walk, so the later pictures are still taken.
        EXPECT_TRUE(test::spinUntil([&] { return share.isReady(); }, std::chrono::seconds(3)));
    }
    // The compact drawer (under 600 px) with its icons, in both themes.
    for (auto theme : {core::AppThemeType::light, core::AppThemeType::dark}) {
        setTheme(theme);
        window->setMinimumSize(0, 0);
        window->resize(599, 900);
        QTest::qWait(500);
        auto* shell = window->findChild<sidebar::SidebarShellPage*>();
        // With no shell, or one that is not in its compact form, there is no drawer to show, so
        // this theme is left out without failing.
        if (!shell || !shell->isCompact()) continue;
        shell->togglePanel();
        QTest::qWait(700);
        shot(window.get(),
             QStringLiteral("drawer-599-%1")
                 .arg(theme == core::AppThemeType::dark ? QStringLiteral("dark") : QStringLiteral("light")));
        // togglePanel() flips the state, so the drawer must be closed again before the next theme,
        // or the next toggle would shut it instead of opening it.
        shell->closePanel();
        QTest::qWait(500);
    }
    setTheme(core::AppThemeType::light);
    window->resize(1400, 900);
    QTest::qWait(300);

    prompt_bar::AnswerPrompt p;
    p.query = QStringLiteral("Cafes by the river in Lisbon");
    core::AppRouter::router()->go("/answer", p);
    // A visible "Copy" action serves as the sign that an answer has arrived; the tests below wait
    // for the same one.
    ASSERT_TRUE(test::spinUntil([&] { return shownNamed(window.get(), "Copy") != nullptr; }));
    QTest::qWait(800);
    settleShots(QStringLiteral("answer-first-screen"));
    // The end of the thread moves with the width and the theme pass, so the scroll to the bottom
    // is done again before each picture.
    settleShots(QStringLiteral("answer-quote-and-products"), [&] {
        if (QScrollArea* t = thread()) t->verticalScrollBar()->setValue(t->verticalScrollBar()->maximum());
        QTest::qWait(300);
    });
    // A second question: the prompt rail beside the thread.
    prompt_bar::AnswerPrompt second;
    second.query = QStringLiteral("Which one is best for families?");
    // Submitted through the page and not through the router, so the question joins the present
    // thread as a second turn.
    window->findChild<answer::AnswerPage*>()->submitText(second.query);
    ASSERT_TRUE(test::spinUntil(
        [&] {
            // The first answer's "Copy" may already satisfy the count at once. The wait for the
            // second answer rests on isAnswering() being false as well.
            int copies = 0;
            for (auto* w : window->findChildren<QWidget*>())
                if (w->isVisible() && w->accessibleName() == u"Copy") ++copies;
            return copies >= 1 && !window->findChild<answer::AnswerPage*>()->cubit().state().isAnswering();
        },
        std::chrono::seconds(20)));
    settleShots(QStringLiteral("answer-rail"));
    // The sources page's images and the image dialog of the first one.
    {
        auto* answerPage = window->findChild<answer::AnswerPage*>();
        const auto& turns = answerPage->cubit().state().turns;
        // Without a first turn that has images there is nothing to open, and the block is passed
        // over without failing.
        if (!turns.isEmpty() && !turns.first().images.isEmpty()) {
            answer::openAnswerSources(answerPage, {}, turns.first().images, answer::AnswerMediaTab::images,
                                      QStringLiteral("shot_"));
            QTest::qWait(800);
            auto* sources = window->findChild<answer::AnswerSourcesPage*>();
            ASSERT_NE(sources, nullptr);
            shot(window.get(), QStringLiteral("answer-images-1400-light"));
            auto cards = sources->findChildren<answer::AnswerFrame*>();
            if (!cards.isEmpty()) {
                // Clicks the middle of the first frame found on the page, which should bring up
                // its image dialog for the next picture.
                QTest::mouseClick(cards.first(), Qt::LeftButton, {}, cards.first()->rect().center());
                QTest::qWait(800);
                shot(window.get(), QStringLiteral("image-dialog-1400-light"));
            }
            // Closes whichever modal routes are still open, so that no dialog lies over the video
            // pictures that follow.
            for (auto* route : window->findChildren<ui::ModalRoute*>()) route->close();
            QTest::qWait(400);
        }
    }

    // The video card playing, then one the backend cannot play.
    prompt_bar::AnswerPrompt video;
    video.query = QStringLiteral("A video about canal cruises");
    core::AppRouter::router()->go("/answer", video);
    // Set from inside the polling condition below, so it points at the card that ended the wait.
    answer::AnswerVideoCard* card = nullptr;
    ASSERT_TRUE(
        test::spinUntil([&] { return (card = window->findChild<answer::AnswerVideoCard*>()) != nullptr; },
                        std::chrono::seconds(20)));
    // Kept as a value and not asserted: a machine that cannot play the video still yields a
    // picture, under the name "video-not-ready". player() is tested first, so isReady() is asked
    // only once a player exists.
    const bool plays =
        test::spinUntil([&] { return card->player() && card->isReady(); }, std::chrono::seconds(20));
    if (QScrollArea* t = thread()) t->ensureWidgetVisible(card, 0, 40);
    QTest::qWait(1200);
    shot(window.get(),
         plays ? QStringLiteral("video-playing-1400-light") : QStringLiteral("video-not-ready-1400-light"));
    // Replaces the poll so that it reports success with an address for missing.mp4 on the test
    // backend. The polling itself thus succeeds and the trouble appears only when the card tries
    // to load the video.
    answer::AnswerVideoCard::poll() = [this](QString) -> QCoro::Task<Json> {
        co_return Json{{"status", "success"},
                       {"videourl", backend.url("/media/missing.mp4").toString().toStdString()}};
    };
    prompt_bar::AnswerPrompt broken;
    broken.query = QStringLiteral("Another video of the harbour");
    core::AppRouter::router()->go("/answer", broken);
    ASSERT_TRUE(test::spinUntil(
        [&] {
            // Searched anew on each round, because the card of the earlier question may go away
            // with its page; a moment with no card simply means another round.
            card = window->findChild<answer::AnswerVideoCard*>();
            return card && card->isUnavailable();
        },
        std::chrono::seconds(20)));
    if (QScrollArea* t = thread()) t->ensureWidgetVisible(card, 0, 40);
    QTest::qWait(400);
    shot(window.get(), QStringLiteral("video-unavailable-1400-light"));

    // Home is set first and voice mode pushed over it, so the pop() further down has a page to
    // return to.
    core::AppRouter::router()->go("/home");
    core::AppRouter::router()->push("/voice-mode");
    ASSERT_TRUE(test::spinUntil([&] { return window->findChild<QWidget*>("voice-mode-page") != nullptr; }));
    settleShots(QStringLiteral("voice-intro"));
    core::AppRouter::router()->pop();
    core::AppRouter::router()->go("/explore-gpt");
    ASSERT_TRUE(test::spinUntil([&] { return window->findChild<QWidget*>("explore-gpt-page") != nullptr; }));
    {
        QCoro::Task<void> dialog =
            explore_gpt::showGptDriveDialog(window->findChild<QWidget*>("explore-gpt-page"), {});
        ASSERT_TRUE(
            test::spinUntil([&] { return window->findChild<QWidget*>("gpt-drive-dialog") != nullptr; }));
        settleShots(QStringLiteral("drive-dialog"));
        // The click has to come before runSync: the task ends when the dialog closes, and nothing
        // else here would close it.
        window->findChild<QAbstractButton*>("gpt-drive-close")->click();
        test::runSync(std::move(dialog));
    }
    core::AppRouter::router()->push("/rovivod-ai");
    ASSERT_TRUE(test::spinUntil([&] { return window->findChild<QWidget*>("rovivod-ai-page") != nullptr; }));
    const rovivod_ai::AgentPermissionRequest request = notesPermissionRequest();
    // The page is the card's parent and so owns and deletes it. The card is in no layout, which is
    // why the hook below places it by hand.
    auto* permission = new rovivod_ai::chat::AgentPermissionCard(
        request, {}, window->findChild<QWidget*>("rovivod-ai-page"));
    settleShots(QStringLiteral("agent-permission-card"), [&] {
        // 230 is half of the card's width of 460, and the two must change together. At 1400 px x
        // is 700 - 230 = 470; at 599 px it is 299 - 230 = 69. The position is worked out again for
        // every width, and raise() keeps the card above its siblings.
        permission->setGeometry(window->width() / 2 - 230, 200, 460, permission->sizeHint().height());
        permission->show();
        permission->raise();
    });
}

// An answer on screen follows a theme switch at once: no pixel of its text keeps the colour of the
// theme before (the answer's text, its tables and the place cards' links are drawn anew).
TEST_F(NewUserScreens, AnAnswerFollowsAThemeSwitch) {
    start();
    core::AppRouter::router()->go("/answer?chatId=seed-trip");
    ASSERT_TRUE(test::spinUntil([&] { return shownNamed(window.get(), "Copy") != nullptr; }));
    QTest::qWait(400);
    // Counts pixels that match the colour exactly, over all visible answer views. Smoothed glyph
    // edges are blends and do not count, so the number reflects the solid parts of the letters.
    // grab() renders the view itself, so nothing lying over it in the window disturbs the count.
    const auto pixelsOf = [&](const QColor& colour) {
        int n = 0;
        for (auto* view : window->findChildren<answer::AnswerHtmlView*>()) {
            if (!view->isVisible()) continue;
            // QColor built from a pixel value ignores alpha and is opaque, so only an opaque
            // `colour` can match.
            const QImage shot = view->grab().toImage().convertToFormat(QImage::Format_RGB32);
            for (int y = 0; y < shot.height(); ++y)
                for (int x = 0; x < shot.width(); ++x) n += QColor(shot.pixel(x, y)) == colour;
        }
        return n;
    };
    // Taken from the theme scope of a view and not from the cubit, so it is the colour the
    // answer's own widgets are given. Without a view the colour is invalid, and the assertions on
    // isValid() stop the test there.
    const auto textColour = [&] {
        auto* view = window->findChild<answer::AnswerHtmlView*>();
        return view ? core::ThemeScope::of(view).scheme.onSurface : QColor();
    };
    const QColor lightText = textColour();
    ASSERT_TRUE(lightText.isValid());
    // Proves that the count finds the text at all. Without it, the later demand for zero light
    // pixels would also pass on an answer that had not been painted.
    ASSERT_GT(pixelsOf(lightText), 50);
    setTheme(core::AppThemeType::dark);
    QTest::qWait(300);
    const QColor darkText = textColour();
    ASSERT_TRUE(darkText.isValid());
    // If both themes shared one text colour, the old colour could not disappear and the next check
    // would mean nothing.
    ASSERT_NE(darkText, lightText);
    EXPECT_TRUE(test::spinUntil([&] { return pixelsOf(lightText) == 0; }, std::chrono::seconds(3)));
    // The new colour must be there too: an answer that had merely gone blank would also have no
    // pixel of the old one.
    EXPECT_GT(pixelsOf(darkText), 50);
}

// A tap on an answer's source rail opens "/answer-sources" as a page of its own; its back arrow
// returns to the answer.
TEST_F(NewUserScreens, TheSourceRailOpensTheSourcesRouteAndBackReturns) {
    start();
    auto* router = core::AppRouter::router();
    prompt_bar::AnswerPrompt p;
    p.query = QStringLiteral("Cafes by the river in Lisbon");
    router->go("/answer", p);
    ASSERT_TRUE(test::spinUntil([&] { return shownNamed(window.get(), "Copy") != nullptr; },
                                std::chrono::seconds(20)));
    answer::AnswerSourceRail* rail = nullptr;
    ASSERT_TRUE(test::spinUntil([&] {
        // Takes a rail only when it is visible and has items, which makes first() below valid.
        // With several such rails the last one found is used, since the loop runs on.
        for (auto* r : window->findChildren<answer::AnswerSourceRail*>())
            if (r->isVisible() && !r->rowItems().isEmpty()) rail = r;
        return rail != nullptr;
    }));
    QWidget* card = rail->rowItems().first();
    QTest::mouseClick(card, Qt::LeftButton, {}, card->rect().center());
    // Compared by its beginning, so a query after the path does not matter.
    ASSERT_TRUE(test::spinUntil([&] { return router->location().startsWith(u"/answer-sources"); }));
    // A QPointer turns null when its widget is deleted. Going back may destroy the page, and the
    // last check of this test still looks at it.
    QPointer<answer::AnswerSourcesPage> page;
    ASSERT_TRUE(test::spinUntil([&] {
        page = window->findChild<answer::AnswerSourcesPage*>();
        return page && page->isVisible();
    }));
    // More than half the window, 700 of 1400 px, tells a page of its own from a narrow panel
    // beside the answer.
    EXPECT_GT(page->width(), window->width() / 2);
    QAbstractButton* back = nullptr;
    for (auto* b : page->findChildren<QAbstractButton*>())
        if (b->toolTip() == u"Back") back = b;
    ASSERT_TRUE(back);
    QTest::mouseClick(back, Qt::LeftButton);
    ASSERT_TRUE(test::spinUntil([&] { return router->location() == u"/answer"; }))
        << router->location().toStdString();
    // Holds whether the page was deleted or only hidden.
    EXPECT_FALSE(page && page->isVisible());
}

// The answer's back arrow leaves it: an answer pushed over a page (as a space opens one) returns
// to that page, one the router went to directly returns home.
TEST_F(NewUserScreens, AnAnswersBackArrowLeavesIt) {
    start();
    auto* router = core::AppRouter::router();
    // ASSERT_TRUE returns from this lambda alone, not from the test. If no arrow is found there is
    // no click, and the caller's wait for the new location then fails as well.
    const auto clickBack = [&] {
        QAbstractButton* back = nullptr;
        ASSERT_TRUE(test::spinUntil([&] {
            if (auto* page = window->findChild<answer::AnswerPage*>(); page && page->isVisible())
                for (auto* b : page->findChildren<QAbstractButton*>())
                    if (b->isVisible() && b->toolTip() == u"Back") back = b;
            return back != nullptr;
        }));
        QTest::mouseClick(back, Qt::LeftButton);
    };
    prompt_bar::AnswerPrompt p;
    p.query = QStringLiteral("Cafes by the river in Lisbon");
    // Puts a page underneath first; the pushed answer can return to the space only because of it.
    router->go("/space");
    test::settle();
    router->push("/answer-session", p);
    ASSERT_TRUE(test::spinUntil([&] { return router->location().startsWith(u"/answer-session"); }));
    clickBack();
    ASSERT_TRUE(test::spinUntil([&] { return router->location() == u"/space"; }))
        << router->location().toStdString();

    // go() sets the location instead of stacking the answer on another page, so this time the
    // arrow has to lead home.
    router->go("/answer", p);
    clickBack();
    ASSERT_TRUE(test::spinUntil([&] { return router->location() == u"/home"; }))
        << router->location().toStdString();
}

// No stock grey buttons beside the styled ones: home's header (wide and compact) and both views of
// voice mode take the design system's buttons.
TEST_F(NewUserScreens, HomeAndVoiceModeShowNoStockButtons) {
    start();
    for (int w : {1400, 700, 599}) {
        window->resize(w, 900);
        test::settle();
        // Looked up again for each width, since crossing into the compact layout may rebuild the
        // page.
        QWidget* home = window->findChild<QWidget*>("home-page");
        ASSERT_TRUE(home);
        EXPECT_TRUE(stockButtons(home).isEmpty()) << stockButtons(home).join(u", ").toStdString() << w;
    }
    window->resize(1400, 900);
    core::AppRouter::router()->push("/voice-mode");
    ASSERT_TRUE(test::spinUntil([&] { return window->findChild<QWidget*>("voice-mode-page") != nullptr; }));
    test::settle();
    EXPECT_TRUE(stockButtons(window->findChild<QWidget*>("voice-mode-page")).isEmpty())
        << stockButtons(window->findChild<QWidget*>("voice-mode-page")).join(u", ").toStdString();
    shot(window.get(), QStringLiteral("voice-intro-1400-light"));
    core::AppRouter::router()->pop();

    // The drive dialog of the Explore page: its close button and its four sections.
    core::AppRouter::router()->go("/explore-gpt");
    ASSERT_TRUE(test::spinUntil([&] { return window->findChild<QWidget*>("explore-gpt-page") != nullptr; }));
    QCoro::Task<void> dialog =
        explore_gpt::showGptDriveDialog(window->findChild<QWidget*>("explore-gpt-page"), {});
    // The dialog opens while its task is still pending, so its appearance is awaited by object
    // name before its buttons are counted.
    ASSERT_TRUE(test::spinUntil([&] { return window->findChild<QWidget*>("gpt-drive-dialog") != nullptr; }));
    QTest::qWait(400);
    EXPECT_TRUE(stockButtons(window->findChild<QWidget*>("gpt-drive-dialog")).isEmpty())
        << stockButtons(window->findChild<QWidget*>("gpt-drive-dialog")).join(u", ").toStdString();
    EXPECT_EQ(window->findChild<QWidget*>("gpt-drive-dialog")
                  ->findChildren<QAbstractButton*>("gpt-drive-section")
                  .size(),
              4);
    shot(window.get(), QStringLiteral("drive-dialog-1400-light"));
    window->findChild<QAbstractButton*>("gpt-drive-close")->click();
    test::runSync(std::move(dialog));
}

// One brand: a guest's home shows the wordmark the sidebar shows once signed in.
TEST_F(NewUserScreens, HomeAndTheSidebarShowOneBrand) {
    // start() is not used, because the guest's logo has to be read before signIn().
    bootShown({1400, 900});
    ASSERT_TRUE(test::spinUntil([&] { return window->findChild<QLabel*>("home-logo") != nullptr; }));
    // The text is kept as a string and not as a label pointer, since signing in may replace the
    // label.
    const QString guestBrand = window->findChild<QLabel*>("home-logo")->text();
    signIn();
    QStringList brands;
    ASSERT_TRUE(test::spinUntil([&] {
        // Emptied on every round, so the list holds only what the last look found and no label
        // twice.
        brands.clear();
        for (auto* w : window->findChildren<QLabel*>())
            if (w->isVisible() && w->accessibleName() == u"Tovik.com") brands << w->text();
        // At least one wordmark is required; with an empty list the comparison below would pass
        // without comparing anything.
        return !brands.isEmpty();
    }));
    for (const QString& b : brands) EXPECT_EQ(b, guestBrand);
}

// The sidebar's selection follows where the person is: GPTs chosen, then home through File >
// New Chat or the answer's way back, selects New Chat again.
TEST_F(NewUserScreens, TheSidebarSelectionFollowsTheLocation) {
    start();
    auto* shell = window->findChild<sidebar::SidebarShellPage*>();
    ASSERT_TRUE(shell);
    // Reads the model afresh on each call, so every check sees the selection of that moment.
    const auto selected = [&] { return shell->navigation()->model().selectedDestination; };
    EXPECT_EQ(selected(), "new_chat");
    QAbstractButton* gpts = nullptr;
    ASSERT_TRUE(test::spinUntil([&] {
        gpts = window->findChild<QAbstractButton*>("tile-gpts");
        return gpts && gpts->isVisible();
    }));
    gpts->click();
    ASSERT_TRUE(test::spinUntil([] { return core::AppRouter::router()->location() == "/explore-gpt"; }));
    // The location changes first and the sidebar follows it, so the window is left to settle
    // before the selection is read. The same pause comes before each later check.
    test::settle();
    EXPECT_EQ(selected(), "gpts");
    sidebar::AppDesktopMenuActions::onNewChat();
    ASSERT_TRUE(test::spinUntil([] { return core::AppRouter::router()->location() == "/home"; }));
    test::settle();
    EXPECT_EQ(selected(), "new_chat");
    // This time the move goes through the router with no click on a tile, which shows that the
    // selection follows the location and not the tap.
    core::AppRouter::router()->go("/explore-gpt");
    test::settle();
    EXPECT_EQ(selected(), "gpts");
    core::AppRouter::router()->go("/answer?chatId=seed-trip");
    test::settle();
    // An open answer belongs to none of the destinations, so the selection is empty rather than
    // left on "gpts".
    EXPECT_EQ(selected(), "");
}

// One family everywhere: the labels, buttons and fields of home, an answer and the agent page
// with a permission card are all set in the application's text family, none in the system's
// fallback sans-serif.
TEST_F(NewUserScreens, EveryTextIsInTheApplicationsFamily) {
    start();
    // With an empty family name nearly every text would be reported as foreign; stopping here
    // names the real cause instead.
    ASSERT_FALSE(ui::AppFonts::textFamily().isEmpty());
    // `page` only labels the failure message; the check covers the whole window, the sidebar
    // included, whatever page is open.
    const auto check = [&](const char* page) {
        test::settle();
        const QStringList other = textsInAnotherFamily(window.get());
        EXPECT_TRUE(other.isEmpty()) << page << ":\n  " << other.join(u"\n  ").toStdString();
    };
    check("home");
    EXPECT_TRUE(textsWithPictographs(window.get()).isEmpty())
        << textsWithPictographs(window.get()).join(u", ").toStdString() << "home";
    for (auto* b : window->findChildren<QAbstractButton*>())
        if (b->isVisible() && b->text() == u"Brainstorm") b->click();
    // Waits for the suggestions themselves, so that the second look for pictographs covers them
    // and not the home seen before.
    ASSERT_TRUE(test::spinUntil([&] { return window->findChild<QWidget*>("suggested-prompt") != nullptr; }));
    test::settle();
    EXPECT_TRUE(textsWithPictographs(window.get()).isEmpty())
        << textsWithPictographs(window.get()).join(u", ").toStdString() << "home with suggestions";
    core::AppRouter::router()->go("/answer?chatId=seed-trip");
    ASSERT_TRUE(test::spinUntil([&] { return shownNamed(window.get(), "Copy") != nullptr; }));
    check("answer");
    EXPECT_TRUE(textsWithPictographs(window.get()).isEmpty())
        << textsWithPictographs(window.get()).join(u", ").toStdString() << "answer";
    core::AppRouter::router()->push("/rovivod-ai");
    ASSERT_TRUE(test::spinUntil([&] { return window->findChild<QWidget*>("rovivod-ai-page") != nullptr; }));
    const rovivod_ai::AgentPermissionRequest request = notesPermissionRequest();
    auto* card = new rovivod_ai::chat::AgentPermissionCard(request, {},
                                                           window->findChild<QWidget*>("rovivod-ai-page"));
    // The card is in no layout, so without a geometry and a show() it would stay out of the check,
    // which looks only at visible widgets.
    card->setGeometry(300, 200, 460, card->sizeHint().height());
    card->show();
    card->raise();
    check("agent with a permission card");
    shot(window.get(), QStringLiteral("permission-card-1400-light"));
}

}  // namespace
}  // namespace tovik::app
