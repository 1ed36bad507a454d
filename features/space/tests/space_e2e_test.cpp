// The spaces as a person uses them, in the whole application against the stand-in: create a
// space, open it, ask in it (the answer request carries the space's encrypted id), come back to
// its new thread without a placeholder, edit, share, accept the invitation as the second account,
// and delete a space on its page (the list drops it without asking the server). Pictures of each
// step go to $TOVIK_SHOTS_DIR (else <build>/screenshots/spaces).
#include "core/routes/app_router.h"
#include "core/storage/local_store.h"
#include "core/theme/theme_cubit.h"
#include "core/user/user_provider.h"
#include "features/prompt_bar/public/home_prompt_bar.h"
#include "features/routes/tests/account_switch_fixture.h"
#include "features/space/presentation/pages/space_detail_page.h"
#include "features/space/presentation/pages/space_page.h"
#include "features/space/presentation/widgets/space_focus_shortcut.h"
#include "features/space/presentation/widgets/space_shimmers.h"
#include "testing/helpers/app_walkthrough.h"
#include "testing/helpers/picture_probe.h"
#include "ui_kit/components/app_bar/tovik_action_menu.h"
#include "ui_kit/components/buttons/tovik_app_button.h"
#include "ui_kit/components/dialogs/tovik_app_dialog.h"
#include "ui_kit/components/dialogs/tovik_feature_intro_dialog.h"
#include "ui_kit/components/forms/tovik_input_field.h"
#include "ui_kit/public/theme_of.h"
#include "ui_kit/public/tovik_elided_label.h"
#include "ui_kit/src/theme/app_theme.h"
#include "ui_kit/src/widgets/modal_route.h"

#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QUrlQuery>

namespace tovik::app {
namespace {

using space::SpaceDetailLoaded;
using space::SpaceDetailPage;
using space::SpaceLoaded;
using space::SpacePage;

struct SpacesE2e : AccountSwitchFixture {
    void bootWideAs(const QString& email) {
        bootShown({1280, 820});
        signInAs(email);
    }
    SpacePage* openList() {
        core::AppRouter::router()->go("/space");
        EXPECT_TRUE(test::spinUntil([&] { return test::firstShown<SpacePage>(window.get()) != nullptr; }));
        SpacePage* page = test::firstShown<SpacePage>(window.get());
        EXPECT_TRUE(test::spinUntil([&] {
            return std::holds_alternative<SpaceLoaded>(page->bloc().state()) ||
                   std::holds_alternative<space::SpaceEmpty>(page->bloc().state());
        }));
        return page;
    }
    void click(const QString& name) {
        test::settle();
        auto* b = test::firstShown<QAbstractButton>(window.get(), name);
        ASSERT_NE(b, nullptr) << name.toStdString();
        b->click();
        test::settle();
    }
    void type(const QString& field, const QString& text) {
        auto* f = test::firstShown<ui::TovikInputField>(window.get(), field);
        ASSERT_NE(f, nullptr) << field.toStdString();
        f->setText(text);
    }
    // The shown detail page of `id` (any when empty), once loaded.
    SpaceDetailPage* detailLoaded(const QString& id = {}) {
        SpaceDetailPage* found = nullptr;
        EXPECT_TRUE(test::spinUntil([&] {
            for (auto* d : window->findChildren<SpaceDetailPage*>())
                if (d->isVisible() && (id.isEmpty() || d->bloc().currentSpaceId() == id) &&
                    std::holds_alternative<SpaceDetailLoaded>(d->bloc().state()))
                    found = d;
            return found != nullptr;
        }));
        return found;
    }
    void click(QWidget* scope, const QString& name) {
        test::settle();
        auto* b = test::firstShown<QAbstractButton>(scope, name);
        ASSERT_NE(b, nullptr) << name.toStdString();
        b->click();
        test::settle();
    }
    // A new space made through the list's state holder, its detail page pushed and loaded.
    SpaceDetailPage* createAndOpen(const QString& title, const QString& description) {
        SpacePage* list = openList();
        list->bloc().add(space::CreateSpaceEvent{title, description, std::nullopt});
        EXPECT_TRUE(test::spinUntil([&] {
            const auto* l = std::get_if<SpaceLoaded>(&list->bloc().state());
            return l && l->spaces.size() == 1 && !l->isSubmitting;
        }));
        const auto* loaded = std::get_if<SpaceLoaded>(&list->bloc().state());
        if (!loaded || loaded->spaces.isEmpty()) {
            ADD_FAILURE() << "no space made";
            return nullptr;
        }
        const QString id = loaded->spaces[0].id;
        core::AppRouter::router()->push("/space-detail?id=" + id);
        SpaceDetailPage* detail = detailLoaded(id);
        EXPECT_NE(detail, nullptr);
        return detail;
    }
    const SpaceDetailLoaded& detailOf(SpaceDetailPage* d) {
        return std::get<SpaceDetailLoaded>(d->bloc().state());
    }
    // Chooses entry `index` of the menu on the shown card of `title` (0 edit, 1 share, 2 delete).
    void chooseOnCard(SpacePage* list, const QString& title, int index) {
        test::settle();
        ui::TovikActionMenu* menu = nullptr;
        for (auto* card : list->findChildren<QFrame*>("space-card"))
            if (card->isVisible() && card->accessibleName() == title)
                menu = card->findChild<ui::TovikActionMenu*>("space-menu");
        ASSERT_NE(menu, nullptr) << title.toStdString();
        menu->open();
        test::settle();
        ASSERT_NE(menu->popup(), nullptr);
        menu->popup()->choose(index);
        test::settle();
    }
    void confirmDelete() {
        QAbstractButton* confirm = nullptr;
        for (auto* b : window->findChildren<QAbstractButton*>())
            if (b->isVisible() && b->text() == QStringLiteral("Delete")) confirm = b;
        ASSERT_NE(confirm, nullptr);
        confirm->click();
        test::settle();
    }
    // The titles of the list's shown cards.
    QStringList cardTitles(SpacePage* list) {
        QStringList out;
        for (auto* card : list->findChildren<QFrame*>("space-card"))
            if (card->isVisible()) out << card->accessibleName();
        return out;
    }
    // Whether a request to `path` came in at or after the recording's position `since`, waited for.
    bool requestArrives(const QString& path, int since) {
        return test::spinUntil([&] {
            for (const auto& r : backend.requestsTo(path))
                if (r.index >= since) return true;
            return false;
        });
    }
};

TEST_F(SpacesE2e, CreateAskShareAcceptAndDelete) {
    const test::Shots shot{.folder = QStringLiteral("spaces")};
    bootWideAs("demo@tovik.test");

    SpacePage* list = openList();
    ASSERT_TRUE(std::holds_alternative<space::SpaceEmpty>(list->bloc().state()));
    shot(window.get(), "01-list-empty");

    // Create: an empty title is refused, and its error leaves once a title is typed.
    click("space-new");
    click("space-dialog-submit");
    auto* titleField = test::firstShown<ui::TovikInputField>(window.get(), "space-title-field");
    ASSERT_NE(titleField, nullptr);
    EXPECT_EQ(titleField->errorText(), std::optional<QString>("Space title is required"));
    // The dialog grows to hold the error rather than scrolling inside.
    test::settle();
    auto* dialog = test::firstShown<ui::TovikAppDialog>(window.get());
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->height(), dialog->heightForWidth(dialog->width()));
    for (auto* area : dialog->findChildren<QScrollArea*>())
        EXPECT_FALSE(area->verticalScrollBar()->isVisible());
    shot(window.get(), "02a-create-dialog-error");
    QTest::keyClicks(titleField->editor(), "Lisbon");
    EXPECT_EQ(titleField->errorText(), std::nullopt);
    type("space-title-field", "Lisbon trip");
    type("space-description-field", "Everything for the trip in May");
    type("space-instructions-field", "Answer briefly, with prices in euros.");
    shot(window.get(), "02-create-dialog");
    click("space-dialog-submit");
    ASSERT_TRUE(test::spinUntil([&] {
        const auto* l = std::get_if<SpaceLoaded>(&list->bloc().state());
        return l && l->spaces.size() == 1 && !l->isSubmitting;
    }));
    shot(window.get(), "03-list-created");
    ASSERT_NE(test::firstShown<QLabel>(window.get(), "space-count"), nullptr);
    EXPECT_EQ(test::firstShown<QLabel>(window.get(), "space-count")->text(), "1 Space");
    for (const int width : {599, 600, 840}) {
        window->resize(width + 0, 820);
        test::settle();
        shot(window.get(), QStringLiteral("04-list-%1px").arg(width));
    }
    window->resize(1280, 820);
    test::settle();

    // Ctrl+K moves the focus into the search field; Ctrl+Shift+K does not.
    QWidget* focus = QApplication::focusWidget() ? QApplication::focusWidget() : window.get();
    QKeyEvent wrong(QEvent::KeyPress, Qt::Key_K, Qt::ControlModifier | Qt::ShiftModifier);
    QApplication::sendEvent(focus, &wrong);
    EXPECT_FALSE(list->searchField()->editor()->hasFocus());
    QKeyEvent ctrlK(QEvent::KeyPress, Qt::Key_K, Qt::ControlModifier);
    QApplication::sendEvent(focus, &ctrlK);
    EXPECT_TRUE(ctrlK.isAccepted());

    // Open it.
    auto* card = test::firstShown<QFrame>(window.get(), "space-card");
    ASSERT_NE(card, nullptr);
    QMouseEvent press(QEvent::MouseButtonRelease, QPointF(10, 10), card->mapToGlobal(QPointF(10, 10)),
                      Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(card, &press);
    SpaceDetailPage* detail = detailLoaded();
    ASSERT_NE(detail, nullptr);
    // The same space on a page narrower than 600 px: the app bar's actions, the prompt bar under the list.
    {
        const auto* shownSpace = std::get_if<space::SpaceDetailLoaded>(&detail->bloc().state());
        ASSERT_NE(shownSpace, nullptr);
        auto* narrow = new SpaceDetailPage(shownSpace->space.id, locator().get<space::SpaceDetailBloc>());
        ui::AppTheme frame(narrow);
        frame.resize(520, 760);
        frame.show();
        ASSERT_TRUE(test::spinUntil(
            [&] { return std::holds_alternative<space::SpaceDetailLoaded>(narrow->bloc().state()); }));
        test::settle();
        EXPECT_TRUE(narrow->isCompact());
        QStringList actions;
        for (auto* b : narrow->findChildren<QAbstractButton*>())
            if (b->isVisible() && b->toolTip().endsWith(u" Space")) actions << b->toolTip();
        EXPECT_EQ(actions, (QStringList{"Share Space", "Edit Space", "Delete Space"}));
        auto* body = narrow->findChild<QWidget*>("space-detail-body");
        ASSERT_NE(body, nullptr);
        EXPECT_FALSE(body->isAncestorOf(narrow->promptBar()));  // fixed under the list
        EXPECT_TRUE(narrow->promptBar()->isVisible());
        const auto emptyText = [](QWidget* page) {
            QStringList out;
            for (auto* t : page->findChildren<ui::TovikText*>())
                if (t->isVisible() && t->text().contains(u"prompt bar")) out << t->text();
            return out;
        };
        EXPECT_EQ(emptyText(narrow),
                  QStringList{"Start a new conversation in this space using the prompt bar below."});
        EXPECT_EQ(emptyText(detail),
                  QStringList{"Start a new conversation in this space using the prompt bar above."});
        shot(&frame, "05b-detail-narrow");
    }
    shot(window.get(), "05-detail");
    const QString encrypted = detailOf(detail).space.encryptedSpaceId.value_or(QString());
    ASSERT_FALSE(encrypted.isEmpty());

    // Ask in it: the answer opens over the window with the space's encrypted id.
    prompt_bar::AnswerPrompt prompt;
    prompt.query = QStringLiteral("Where should we eat on the first night?");
    const int before = backend.requestCount();
    (void)detail->ask(prompt);
    ASSERT_TRUE(test::spinUntil([] { return core::AppRouter::router()->location() == "/answer-session"; }));
    ASSERT_TRUE(requestArrives("/search", before));
    const auto searches = backend.requestsTo("/search");
    EXPECT_EQ(searches.last().query("space_id"), encrypted);
    test::spinUntil([] { return false; }, std::chrono::milliseconds(1500));
    shot(window.get(), "06-answer-in-space");

    // Back: the detail refreshes in place, without the placeholder, and lists the thread.
    std::vector<bool> placeholders;
    auto sub = detail->bloc().stream().listen([&](const space::SpaceDetailState& s) {
        placeholders.push_back(std::holds_alternative<space::SpaceDetailLoading>(s));
    });
    core::AppRouter::router()->pop();
    ASSERT_TRUE(test::spinUntil([&] { return detailOf(detail).space.threads.size() == 1; }));
    sub.cancel();
    EXPECT_EQ(std::count(placeholders.begin(), placeholders.end(), true), 0);
    shot(window.get(), "07-detail-thread");
    {
        auto* meta = test::firstShown<QLabel>(window.get(), "space-detail-meta");
        ASSERT_NE(meta, nullptr);
        EXPECT_TRUE(meta->text().endsWith(u"   1 thread")) << meta->text().toStdString();
    }

    // The listed thread opens its chat in the answer page; coming back refreshes the detail.
    {
        const QString chatId = detailOf(detail).space.threads.first().chatId;
        auto* card = test::firstShown<QWidget>(window.get(), "space-thread-card");
        ASSERT_NE(card, nullptr);
        const int opened = backend.requestCount();
        QTest::mouseClick(card, Qt::LeftButton, {}, QPoint(20, 20));
        ASSERT_TRUE(
            test::spinUntil([] { return core::AppRouter::router()->location() == "/answer-session"; }));
        // The chat is read with the space it belongs to.
        ASSERT_TRUE(requestArrives("/app/getchatcontent", opened));
        const auto reads = backend.requestsTo("/app/getchatcontent");
        EXPECT_EQ(reads.last().query("chatId"), chatId);
        EXPECT_EQ(reads.last().query("space_id"), encrypted);
        core::AppRouter::router()->pop();
        ASSERT_TRUE(test::spinUntil([&] { return detailOf(detail).space.threads.size() == 1; }));
    }

    // Edit (a private space offers it).
    click("space-detail-edit");
    type("space-title-field", "Lisbon trip in May");
    shot(window.get(), "08-edit-dialog");
    click("space-dialog-submit");
    ASSERT_TRUE(test::spinUntil([&] { return detailOf(detail).space.title == "Lisbon trip in May"; }));

    // Share with the second account.
    click("space-detail-share");
    type("space-invite-field", "friend@tovik.test");
    shot(window.get(), "09-share-dialog");
    click("space-invite-send");
    ASSERT_TRUE(test::spinUntil([&] { return detailOf(detail).space.isPublic; }));
    shot(window.get(), "10-shared");
    const QString spaceRecordId = detailOf(detail).space.id;

    // The second account sees the invitation and accepts it there.
    core::AppRouter::router()->pop();
    QCoro::waitFor(core::UserProvider::onLogout());
    test::settle();
    signInAs("friend@tovik.test");
    SpacePage* friendsList = openList();
    ASSERT_TRUE(std::holds_alternative<SpaceLoaded>(friendsList->bloc().state()));
    core::AppRouter::router()->push("/space-detail?id=" + spaceRecordId);
    SpaceDetailPage* invited = detailLoaded(spaceRecordId);
    ASSERT_TRUE(detailOf(invited).space.isPendingInvitation());
    shot(window.get(), "11-invitation");
    click(invited, "space-accept-invite");
    ASSERT_TRUE(test::spinUntil([&] { return !detailOf(invited).space.isPendingInvitation(); }));
    EXPECT_EQ(detailOf(invited).notificationMessage, "You have joined this space!");
    shot(window.get(), "12-accepted");
    core::AppRouter::router()->pop();

    // Delete a private space on its page: the list drops it without asking the server again.
    SpacePage* own = openList();
    own->bloc().add(space::CreateSpaceEvent{QStringLiteral("Scratch"), {}, {}});
    ASSERT_TRUE(test::spinUntil([&] {
        const auto* l = std::get_if<SpaceLoaded>(&own->bloc().state());
        return l && l->spaces.size() == 2;
    }));
    const space::SpaceEntity scratch = std::get<SpaceLoaded>(own->bloc().state()).spaces.first();
    test::settle();
    QFrame* scratchCard = nullptr;
    for (auto* f : own->findChildren<QFrame*>("space-card"))
        if (f->isVisible() && f->accessibleName() == "Scratch") scratchCard = f;
    ASSERT_NE(scratchCard, nullptr);
    QMouseEvent open(QEvent::MouseButtonRelease, QPointF(10, 10), scratchCard->mapToGlobal(QPointF(10, 10)),
                     Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(scratchCard, &open);
    SpaceDetailPage* doomed = detailLoaded(scratch.id);
    ASSERT_NE(doomed, nullptr);
    click(doomed, "space-detail-delete");
    shot(window.get(), "13-delete-dialog");
    auto* confirm = [&]() -> QAbstractButton* {
        for (auto* b : window->findChildren<QAbstractButton*>())
            if (b->isVisible() && b->text() == QStringLiteral("Delete") &&
                b->objectName() != "space-detail-delete")
                return b;
        return nullptr;
    }();
    ASSERT_NE(confirm, nullptr);
    const int listsBefore = int(backend.requestsTo("/getSpaces").size());
    confirm->click();
    ASSERT_TRUE(test::spinUntil([&] { return test::firstShown<SpaceDetailPage>(window.get()) == nullptr; }));
    ASSERT_TRUE(test::spinUntil([&] {
        const auto* l = std::get_if<SpaceLoaded>(&own->bloc().state());
        return l && l->spaces.size() == 1;
    }));
    EXPECT_EQ(int(backend.requestsTo("/getSpaces").size()), listsBefore);
    shot(window.get(), "14-list-after-delete");
}

// A space that cannot be loaded (here none named at all) reads as the service's words under the
// page's title, not the exception's debug form, and the page keeps its way back: a back button and
// "Spaces" when it was pushed, "Spaces" opening the list when it was opened by its address alone.
// A first visit introduces the spaces once, its three pictures drawn (they had been empty grey
// cards) and all of it in view, in light and in dark.
TEST_F(SpacesE2e, TheIntroductionShowsItsPicturesOnce) {
    const test::Shots shot{.folder = QStringLiteral("spaces")};
    bootWideAs(QStringLiteral("demo@tovik.test"));
    for (const bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        test::runSync(locator().get<core::ThemeCubit>()->setTheme(dark ? core::AppThemeType::dark
                                                                       : core::AppThemeType::light));
        core::LocalStore::featureIntros().setValue(Json{{"is_space_introduced", false}});
        core::AppRouter::router()->go("/space");
        ui::TovikFeatureIntroDialog* intro = nullptr;
        ASSERT_TRUE(test::spinUntil([&] {
            return (intro = test::firstShown<ui::TovikFeatureIntroDialog>(window.get())) != nullptr;
        }));
        EXPECT_TRUE(core::isIntroduced(core::FeatureIntro::space));
        test::spinUntil([] { return false; }, std::chrono::milliseconds(900));  // the cards fan out
        QWidget* art = test::firstShown<QWidget>(intro, QStringLiteral("feature-intro-artwork"));
        ASSERT_NE(art, nullptr);
        EXPECT_GT(test::coloursInTheMiddle(art, QSize(50, 60)), 20) << "the centre card is an empty box";
        // The whole introduction fits the window: no scroll bar (its own width had wrapped the
        // last description onto a line that then needed it).
        auto* scroll = intro->findChild<QScrollArea*>();
        ASSERT_NE(scroll, nullptr);
        EXPECT_FALSE(scroll->verticalScrollBar()->isVisible());
        shot(window.get(), dark ? "space-00-introduction-dark" : "space-00-introduction");
        ASSERT_TRUE(ui::popRoute(intro));
        ASSERT_TRUE(test::spinUntil(
            [&] { return test::firstShown<ui::TovikFeatureIntroDialog>(window.get()) == nullptr; }));
        core::AppRouter::router()->go("/home");
        test::settle();
    }
    core::AppRouter::router()->go("/space");
    ASSERT_TRUE(test::spinUntil([&] { return test::firstShown<SpacePage>(window.get()) != nullptr; }));
    test::settle();
    EXPECT_EQ(test::firstShown<ui::TovikFeatureIntroDialog>(window.get()), nullptr) << "shown again";
    test::runSync(locator().get<core::ThemeCubit>()->setTheme(core::AppThemeType::light));
}

// The list's title is set in the type scale of the window it shows in (26 px at 1280 wide) and the
// page lays out alike in every theme: it had kept the small scale of the moment it was made, before
// it was placed in the window, until a theme switch made it anew (2 px higher in light than in
// Blue Haze, whose walk had switched to it).
TEST_F(SpacesE2e, TheTitleTakesTheWindowsTypeScaleInEveryTheme) {
    bootWideAs(QStringLiteral("demo@tovik.test"));
    core::LocalStore::featureIntros().setValue(Json{{"is_space_introduced", true}});
    std::optional<int> searchTop;
    for (const auto theme : {core::AppThemeType::light, core::AppThemeType::blueHaze, core::AppThemeType::dark}) {
        SCOPED_TRACE(int(theme));
        core::AppRouter::router()->go("/home");
        test::settle();
        test::runSync(locator().get<core::ThemeCubit>()->setTheme(theme));
        SpacePage* page = openList();
        ASSERT_NE(page, nullptr);
        test::settle();
        QLabel* title = nullptr;
        for (auto* l : page->findChildren<QLabel*>())
            if (l->isVisible() && l->text() == u"Spaces") title = l;
        ASSERT_NE(title, nullptr);
        EXPECT_EQ(title->font().pixelSize(), 26);
        QWidget* search = test::firstShown<QWidget>(page, QStringLiteral("space-search"));
        ASSERT_NE(search, nullptr);
        const int top = search->mapTo(page, QPoint(0, 0)).y();
        if (!searchTop) searchTop = top;
        EXPECT_EQ(top, *searchTop);
    }
    test::runSync(locator().get<core::ThemeCubit>()->setTheme(core::AppThemeType::light));
}

// A theme switch makes the list anew: the person stays where they had scrolled to, with what they
// typed still in the search field.
TEST_F(SpacesE2e, AThemeSwitchKeepsTheListsScrollAndTheTypedQuery) {
    bootWideAs(QStringLiteral("demo@tovik.test"));
    core::LocalStore::featureIntros().setValue(Json{{"is_space_introduced", true}});
    SpacePage* page = openList();
    ASSERT_NE(page, nullptr);
    // One at a time: the list takes one creation while none runs.
    for (int i = 0; i < 8; ++i) {
        page->bloc().add(space::CreateSpaceEvent{QStringLiteral("Trip %1").arg(i + 1), QString(), std::nullopt});
        ASSERT_TRUE(test::spinUntil([&] {
            const auto* l = std::get_if<SpaceLoaded>(&page->bloc().state());
            return l && l->spaces.size() == i + 1 && !l->isSubmitting;
        }));
    }
    test::settle();
    const auto shownScroll = [&]() -> QScrollArea* {
        return test::firstShown<QScrollArea>(page, QStringLiteral("space-body"));
    };
    ASSERT_NE(shownScroll(), nullptr);
    QScrollBar* bar = shownScroll()->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 100) << "eight spaces make the list longer than the window";
    bar->setValue(bar->maximum() - 40);
    const int scrolled = bar->value();

    auto theme = locator().get<core::ThemeCubit>();
    test::runSync(theme->setTheme(core::AppThemeType::blueHaze));
    test::settle();
    ASSERT_NE(shownScroll(), nullptr);
    EXPECT_EQ(shownScroll()->verticalScrollBar()->value(), scrolled) << "the switch went back to the top";

    type(QStringLiteral("space-search"), QStringLiteral("Trip 3"));
    test::settle();
    test::runSync(theme->setTheme(core::AppThemeType::dark));
    test::settle();
    auto* field = test::firstShown<ui::TovikInputField>(window.get(), QStringLiteral("space-search"));
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->text(), QStringLiteral("Trip 3"));
    test::runSync(theme->setTheme(core::AppThemeType::light));
}

TEST_F(SpacesE2e, ASpaceThatCannotLoadSaysSoInPlainWordsWithTheWayBack) {
    bootWideAs(QStringLiteral("demo@tovik.test"));
    const test::Shots shot{.folder = QStringLiteral("spaces")};
    for (const bool pushed : {true, false}) {
        SCOPED_TRACE(pushed ? "pushed" : "opened by its address");
        if (pushed)
            core::AppRouter::router()->push("/space-detail");
        else
            core::AppRouter::router()->go("/space-detail");
        QStringList texts;
        ASSERT_TRUE(test::spinUntil([&] {
            texts.clear();
            for (auto* t : window->findChildren<ui::TovikText*>())
                if (t->isVisible()) texts << t->text();
            return texts.contains(QStringLiteral("Failed to load space"));
        }));
        EXPECT_TRUE(texts.contains(QStringLiteral("Space not found"))) << texts.join(" | ").toStdString();
        for (const QString& t : texts)
            EXPECT_FALSE(t.contains(QStringLiteral("Exception"))) << t.toStdString();
        shot(window.get(), pushed ? "load-failure-pushed" : "load-failure-opened");
        EXPECT_EQ(test::firstShown<ui::TovikBackButton>(window.get()) != nullptr, pushed);
        click(QStringLiteral("space-breadcrumb"));
        ASSERT_TRUE(test::spinUntil(
            [&] { return core::AppRouter::router()->location() == (pushed ? "/home" : "/space"); }));
    }
}

// The breadcrumb's "  /  " and title stand on the line of the "Spaces" link (they sat 10 px above
// it), and the header takes the colours of a theme switched under the page (the crumb kept light's
// dark ink on navy, Delete light's red).
TEST_F(SpacesE2e, TheBreadcrumbStandsInLineAndFollowsTheTheme) {
    bootWideAs(QStringLiteral("demo@tovik.test"));
    SpaceDetailPage* detail = nullptr;
    ASSERT_NO_FATAL_FAILURE(detail = createAndOpen(QStringLiteral("Lisbon trip"), QString()));
    ASSERT_NE(detail, nullptr);
    const auto crumb = [&]() -> ui::TovikText* {
        for (auto* t : detail->findChildren<ui::TovikText*>())
            if (t->isVisible() && t->text().endsWith(u"/  Lisbon trip")) return t;
        return nullptr;
    };
    for (const auto theme : {core::AppThemeType::light, core::AppThemeType::blueHaze, core::AppThemeType::dark}) {
        SCOPED_TRACE(int(theme));
        test::runSync(locator().get<core::ThemeCubit>()->setTheme(theme));
        test::settle();
        QTest::qWait(50);
        test::settle();
        ui::TovikText* title = crumb();
        ASSERT_NE(title, nullptr);
        QWidget* link = test::firstShown<QWidget>(detail, QStringLiteral("space-breadcrumb"));
        ASSERT_NE(link, nullptr);
        // The text is drawn from the top of its box: its middle is half its own height below that.
        const int titleMiddle = title->mapTo(detail, QPoint(0, 0)).y() + title->sizeHint().height() / 2;
        const int linkMiddle = link->mapTo(detail, link->rect().center()).y();
        EXPECT_NEAR(titleMiddle, linkMiddle, 1);
        EXPECT_EQ(title->style().color.value_or(QColor()).name().toStdString(),
                  ui::schemeOf(detail).onSurface.name().toStdString());
        auto* remove = test::firstShown<ui::TovikAppButton>(detail, QStringLiteral("space-detail-delete"));
        ASSERT_NE(remove, nullptr);
        EXPECT_EQ(remove->options().labelColor.value_or(QColor()).name().toStdString(),
                  ui::schemeOf(detail).error.name().toStdString());
    }
    test::runSync(locator().get<core::ThemeCubit>()->setTheme(core::AppThemeType::light));
}

// A space with a long title at 800 and 1280 px: the title wraps beside the actions, which keep
// their whole labels, and nothing pushes the page past the window (it scrolled sideways, with
// Share, Edit and Delete beyond the right edge at 800 and cut to an ellipsis at 1280).
TEST_F(SpacesE2e, ALongTitleKeepsThePageInsideTheWindow) {
    bootWideAs(QStringLiteral("demo@tovik.test"));
    const QString title =
        QStringLiteral("Quarterly planning for the northern European logistics expansion programme of next year");
    SpaceDetailPage* detail = nullptr;
    ASSERT_NO_FATAL_FAILURE(
        detail = createAndOpen(title, QStringLiteral("Warehouses, routes, partners and the budget.")));
    ASSERT_NE(detail, nullptr);
    for (const int width : {800, 1280}) {
        SCOPED_TRACE(width);
        window->resize(width, 820);
        test::settle();
        QTest::qWait(50);
        test::settle();
        for (auto* area : detail->findChildren<QScrollArea*>())
            if (area->isVisible()) {
                EXPECT_EQ(area->horizontalScrollBar()->maximum(), 0);
            }
        for (const char* name : {"space-detail-share", "space-detail-edit", "space-detail-delete"}) {
            auto* b = test::firstShown<QAbstractButton>(detail, QString::fromLatin1(name));
            ASSERT_NE(b, nullptr) << name;
            const QRect inPage(b->mapTo(detail, QPoint(0, 0)), b->size());
            EXPECT_TRUE(detail->rect().contains(inPage)) << name;
            EXPECT_GE(b->width(), b->sizeHint().width()) << name;
        }
    }
}

// The list's pills keep their round ends at either width and in each theme, with a 200-character
// name beside them: the count pill and the visibility pill stood square (a style sheet radius
// past half the height is drawn as none). The name keeps one line and ends in an ellipsis (it was
// cut off mid-letter).
TEST_F(SpacesE2e, ThePillsKeepTheirRoundEndsAtEitherWidthInEachTheme) {
    const test::Shots shot{.folder = QStringLiteral("spaces")};
    bootWideAs(QStringLiteral("demo@tovik.test"));
    core::LocalStore::featureIntros().setValue(Json{{"is_space_introduced", true}});
    SpacePage* page = openList();
    ASSERT_NE(page, nullptr);
    const QString name = QStringLiteral("A very long space name ").repeated(9).left(200);
    page->bloc().add(space::CreateSpaceEvent{name, QStringLiteral("Notes."), std::nullopt});
    ASSERT_TRUE(test::spinUntil([&] {
        const auto* l = std::get_if<SpaceLoaded>(&page->bloc().state());
        return l && l->spaces.size() == 1 && !l->isSubmitting;
    }));
    auto theme = locator().get<core::ThemeCubit>();
    for (const auto t : {core::AppThemeType::light, core::AppThemeType::blueHaze, core::AppThemeType::dark}) {
        test::runSync(theme->setTheme(t));
        for (const int width : {1280, 800}) {
            SCOPED_TRACE(std::to_string(int(t)) + " at " + std::to_string(width));
            window->resize(width, 820);
            test::settle();
            QTest::qWait(50);
            test::settle();
            shot(window.get(), QStringLiteral("pills-%1-%2").arg(int(t)).arg(width));
            // The count pill stands in the wide layout's header only.
            const QStringList pills = width == 1280
                                          ? QStringList{QStringLiteral("space-count-pill"), QStringLiteral("space-visibility")}
                                          : QStringList{QStringLiteral("space-visibility")};
            for (const QString& pill : pills) {
                QWidget* w = test::shownNamed(window.get(), pill);
                ASSERT_NE(w, nullptr) << pill.toStdString();
                EXPECT_TRUE(test::roundAtItsCorner(window.get(), w)) << pill.toStdString();
            }
            for (auto* area : page->findChildren<QScrollArea*>())
                if (area->isVisible()) {
                    EXPECT_EQ(area->horizontalScrollBar()->maximum(), 0);
                }
            auto* title = dynamic_cast<ui::TovikElidedLabel*>(test::shownNamed(window.get(), QStringLiteral("space-title")));
            ASSERT_NE(title, nullptr) << "the name is not drawn as one elided line";
            EXPECT_EQ(title->text(), name);
            EXPECT_TRUE(title->shownText().endsWith(QChar(0x2026))) << title->shownText().toStdString();
        }
    }
    test::runSync(theme->setTheme(core::AppThemeType::light));
}

}  // namespace
}  // namespace tovik::app

namespace tovik::app {
namespace {

// The placeholder of type T once shown with a height, found again once the events settle (the
// loading state replaces the first state's placeholder).
template <class T>
T* placeholderShown(QWidget* window) {
    T* found = nullptr;
    const auto find = [&] { return (found = test::firstShown<T>(window)) && found->height() > 0; };
    if (!test::spinUntil(find)) return nullptr;
    test::settle();
    return test::spinUntil(find) ? found : nullptr;
}

}  // namespace

// While the list and a detail load, each shows its placeholder: the wide list a grid of tiles,
// the detail its header, prompt bar and thread cards; both stand still inside the page.
TEST_F(SpacesE2e, PlaceholdersShapedLikeTheListAndTheDetailWhileTheyLoad) {
    const test::Shots shot{.folder = QStringLiteral("spaces")};
    bootWideAs("demo@tovik.test");
    backend.setTimeScale(1);
    const auto slowly = [&](const char* path, tovik::Json reply) {
        backend.enqueue("POST", path, backend::BackendResponse::json(reply).afterDelay(1500));
    };
    for (const bool dark : {false, true}) {
        test::runSync(locator().get<core::ThemeCubit>()->setTheme(dark ? core::AppThemeType::dark
                                                                       : core::AppThemeType::light));
        slowly("/getSpaces", {{"success", true}, {"data", tovik::Json::array()}});
        core::AppRouter::router()->go("/home");
        test::settle();
        core::AppRouter::router()->go("/space");
        auto* grid = placeholderShown<space::SpaceGridShimmer>(window.get());
        ASSERT_NE(grid, nullptr);
        const auto tiles =
            grid->content()->findChildren<QFrame*>("space-shimmer-frame", Qt::FindDirectChildrenOnly);
        ASSERT_EQ(tiles.size(), 4);
        EXPECT_NEAR(double(tiles[0]->width()) / tiles[0]->height(), 1.8, 0.02);
        EXPECT_EQ(tiles[1]->x() - tiles[0]->width(), space::SpaceGridShimmer::kGap);
        EXPECT_EQ(tiles[2]->y() - tiles[0]->height(), space::SpaceGridShimmer::kGap);
        EXPECT_TRUE(grid->testAttribute(Qt::WA_TransparentForMouseEvents));
        shot(window.get(), dark ? "00-list-placeholder-dark" : "00-list-placeholder");
        ASSERT_TRUE(test::spinUntil([&] { return !test::firstShown<space::SpaceGridShimmer>(window.get()); },
                                    std::chrono::seconds(5)));

        slowly("/app/viewSpace", {{"success", false}, {"message", "Space not found"}});
        core::AppRouter::router()->push("/space-detail?id=unknown");
        auto* detail = placeholderShown<space::SpaceDetailShimmer>(window.get());
        ASSERT_NE(detail, nullptr);
        EXPECT_TRUE(detail->isWide());
        EXPECT_EQ(detail->findChildren<QFrame*>("space-shimmer-frame").size(), 4);  // the thread cards
        EXPECT_EQ(detail->findChildren<QFrame*>("space-shimmer-prompt").size(), 1);
        // It stands still: the page does not scroll over it.
        for (auto* area : detail->window()->findChildren<QScrollArea*>())
            if (area->isVisible() && area->isAncestorOf(detail)) {
                EXPECT_EQ(area->verticalScrollBar()->maximum(), 0);
            }
        shot(window.get(), dark ? "00-detail-placeholder-dark" : "00-detail-placeholder");
        ASSERT_TRUE(
            test::spinUntil([&] { return !test::firstShown<space::SpaceDetailShimmer>(window.get()); },
                            std::chrono::seconds(5)));
        core::AppRouter::router()->pop();
    }
    test::runSync(locator().get<core::ThemeCubit>()->setTheme(core::AppThemeType::light));
}

// A space deleted through its card and another created through the dialog while the delete was
// on its way (the list stays open to a second change), with a refresh asked before both. Each change
// built its answer on the list of its own start: the delete answering last took the new space away,
// the new space answering last brought the deleted one back.
TEST_F(SpacesE2e, ADeleteAndACreateAtOnceKeepEachOther) {
    bootWideAs("demo@tovik.test");
    SpacePage* list = openList();
    const auto loaded = [&] { return std::get_if<SpaceLoaded>(&list->bloc().state()); };
    const auto titles = [&] {
        QStringList out;
        if (loaded())
            for (const auto& s : loaded()->spaces) out << s.title;
        return out;
    };
    list->bloc().add(space::CreateSpaceEvent{"Kept", std::nullopt, std::nullopt});
    ASSERT_TRUE(test::spinUntil([&] { return titles() == QStringList{"Kept"} && !loaded()->isSubmitting; }));
    backend.setTimeScale(1);
    const auto canned = [](const QString& id, const QString& title) -> tovik::Json {
        return {{"id", id.toStdString()},
                {"title", title.toStdString()},
                {"space_id", id.toStdString()},
                {"is_public", "0"}};
    };
    const struct {
        const char* order;
        int deleteMs, createMs, refreshMs;
    } orders[] = {
        {"the new space answers, then the refresh, then the delete", 1100, 0, 500},
        {"the delete answers, then the refresh, then the new space", 500, 1100, 800},
    };
    int round = 0;
    for (const auto& o : orders) {
        SCOPED_TRACE(o.order);
        const QString doomed = QStringLiteral("Doomed %1").arg(++round);
        const QString added = QStringLiteral("Added %1").arg(round);
        list->bloc().add(space::CreateSpaceEvent{doomed, std::nullopt, std::nullopt});
        ASSERT_TRUE(test::spinUntil([&] { return titles().value(0) == doomed && !loaded()->isSubmitting; }));
        const QStringList before = titles();

        // The list as the service held it when the refresh was asked for, and the two changes'
        // answers, each in its own time.
        tovik::Json listed = tovik::Json::array();
        for (const auto& s : loaded()->spaces) listed.push_back(canned(s.id, s.title));
        backend.enqueue(
            "POST", "/getSpaces",
            backend::BackendResponse::json({{"success", true}, {"data", listed}}).afterDelay(o.refreshMs));
        backend.enqueue("POST", "/deleteSpaceDetails",
                        backend::BackendResponse::json({{"success", true}, {"message", "Space deleted"}})
                            .afterDelay(o.deleteMs));
        backend.enqueue(
            "POST", "/createSpace",
            backend::BackendResponse::json(
                {{"success", true}, {"message", "Space created"}, {"data", canned("new-" + added, added)}})
                .afterDelay(o.createMs));
        list->bloc().add(space::RefreshSpacesEvent{});

        // Delete through the card's menu and its dialog.
        ASSERT_NO_FATAL_FAILURE(chooseOnCard(list, doomed, 2));
        ASSERT_NO_FATAL_FAILURE(confirmDelete());
        // The list takes a second change while the first is on its way.
        click("space-new");
        type("space-title-field", added);
        click("space-dialog-submit");

        QStringList expected = before;
        expected.removeAll(doomed);
        expected.prepend(added);
        test::spinUntil([] { return false; }, std::chrono::milliseconds(1500));  // every answer lands
        test::settle();
        EXPECT_EQ(titles(), expected);
        const QStringList cards = cardTitles(list);
        EXPECT_TRUE(cards.contains(added)) << cards.join(u", ").toStdString();
        EXPECT_FALSE(cards.contains(doomed)) << cards.join(u", ").toStdString();
        ASSERT_NE(test::firstShown<QLabel>(window.get(), "space-count"), nullptr);
        EXPECT_EQ(test::firstShown<QLabel>(window.get(), "space-count")->text(),
                  QStringLiteral("%1 Spaces").arg(expected.size()));
    }
}

// A space edited through its card, and another deleted while the list the edit fetches afterwards
// was on its way: that list, asked before the delete answered, brought the deleted space back.
TEST_F(SpacesE2e, TheListAnEditFetchesKeepsASpaceDeletedMeanwhileGone) {
    bootWideAs("demo@tovik.test");
    SpacePage* list = openList();
    const auto loaded = [&] { return std::get_if<SpaceLoaded>(&list->bloc().state()); };
    for (const char* title : {"Doomed", "Edited"}) {
        list->bloc().add(space::CreateSpaceEvent{title, std::nullopt, std::nullopt});
        ASSERT_TRUE(test::spinUntil(
            [&] { return loaded() && loaded()->spaces.value(0).title == title && !loaded()->isSubmitting; }));
    }
    // The list as the service holds it once the edit is made, answered late.
    tovik::Json listed = tovik::Json::array();
    for (const auto& s : loaded()->spaces)
        listed.push_back({{"id", s.id.toStdString()},
                          {"title", s.title == u"Edited" ? "Renamed" : s.title.toStdString()},
                          {"space_id", s.spaceId.value_or(s.id).toStdString()},
                          {"is_public", "0"}});
    backend.setTimeScale(1);
    backend.enqueue("POST", "/getSpaces",
                    backend::BackendResponse::json({{"success", true}, {"data", listed}}).afterDelay(800));
    const int since = backend.requestCount();

    ASSERT_NO_FATAL_FAILURE(chooseOnCard(list, QStringLiteral("Edited"), 0));
    type("space-title-field", "Renamed");
    click("space-dialog-submit");
    ASSERT_TRUE(requestArrives("/getSpaces", since));  // the edit is made, its list on its way
    ASSERT_NO_FATAL_FAILURE(chooseOnCard(list, QStringLiteral("Doomed"), 2));
    ASSERT_NO_FATAL_FAILURE(confirmDelete());
    test::spinUntil([] { return false; }, std::chrono::milliseconds(1100));  // the list lands
    test::settle();

    ASSERT_NE(loaded(), nullptr);
    QStringList titles;
    for (const auto& s : loaded()->spaces) titles << s.title;
    EXPECT_EQ(titles, QStringList{"Renamed"});
    EXPECT_EQ(cardTitles(list), QStringList{"Renamed"});
}

// A refresh of the list asked before a space was deleted and another created, and answered after
// both: the deleted space came back and the new one went away.
TEST_F(SpacesE2e, ARefreshAnsweredAfterChangesKeepsThem) {
    bootWideAs("demo@tovik.test");
    SpacePage* list = openList();
    const auto loaded = [&] { return std::get_if<SpaceLoaded>(&list->bloc().state()); };
    const auto settledAt = [&](qsizetype count) {
        return test::spinUntil(
            [&] { return loaded() && loaded()->spaces.size() == count && !loaded()->isSubmitting; });
    };
    list->bloc().add(space::CreateSpaceEvent{"Kept", std::nullopt, std::nullopt});
    ASSERT_TRUE(settledAt(1));
    list->bloc().add(space::CreateSpaceEvent{"Dropped", std::nullopt, std::nullopt});
    ASSERT_TRUE(settledAt(2));
    const QString dropped = loaded()->spaces[0].id;

    // The list as the service held it when the refresh was asked for, answered late.
    tovik::Json listed = tovik::Json::array();
    for (const auto& s : loaded()->spaces)
        listed.push_back({{"id", s.id.toStdString()},
                          {"title", s.title.toStdString()},
                          {"space_id", s.spaceId.value_or(s.id).toStdString()},
                          {"is_public", "0"}});
    backend.setTimeScale(1);
    backend.enqueue("POST", "/getSpaces",
                    backend::BackendResponse::json({{"success", true}, {"data", listed}}).afterDelay(800));
    const int refreshes = int(backend.requestsTo("/getSpaces").size());
    list->bloc().add(space::RefreshSpacesEvent{});
    list->bloc().add(space::DeleteSpaceEvent{dropped});
    ASSERT_TRUE(settledAt(1));
    list->bloc().add(space::CreateSpaceEvent{"Added", std::nullopt, std::nullopt});
    ASSERT_TRUE(settledAt(2));
    ASSERT_TRUE(test::spinUntil([&] { return backend.requestsTo("/getSpaces").size() > refreshes; }));
    test::spinUntil([] { return false; }, std::chrono::milliseconds(1200));  // the refresh lands
    test::settle();

    ASSERT_NE(loaded(), nullptr);
    QStringList titles;
    for (const auto& s : loaded()->spaces) titles << s.title;
    EXPECT_EQ(titles, (QStringList{"Added", "Kept"}));
    auto* count = test::firstShown<QLabel>(window.get(), "space-count");
    ASSERT_NE(count, nullptr);
    EXPECT_EQ(count->text(), "2 Spaces");
}

// A refresh of a space's page (as on coming back from an answer) asked before the space was
// renamed there and answered after: the page went back to the old name.
TEST_F(SpacesE2e, ADetailRefreshAnsweredAfterARenameKeepsTheNewName) {
    bootWideAs("demo@tovik.test");
    SpaceDetailPage* detail = createAndOpen("Old name", "About it");
    ASSERT_NE(detail, nullptr);
    const space::SpaceDetailEntity before = detailOf(detail).space;

    // The space as the service held it when the refresh was asked for, answered late.
    const tovik::Json old = {{"id", before.id.toStdString()},
                             {"title", "Old name"},
                             {"space_id", before.spaceId.value_or(before.id).toStdString()},
                             {"description", "About it"},
                             {"is_public", "0"},
                             {"is_owner", 1},
                             {"thread_data", tovik::Json::array()}};
    backend.setTimeScale(1);
    backend.enqueue("POST", "/app/viewSpace",
                    backend::BackendResponse::json({{"success", true}, {"data", old}}).afterDelay(600));
    detail->bloc().add(space::RefreshSpaceDetailEvent{before.id});
    detail->bloc().add(space::UpdateSpaceDetailInfoEvent{"New name", QStringLiteral("About it"), std::nullopt});
    ASSERT_TRUE(test::spinUntil([&] {
        const auto* l = std::get_if<SpaceDetailLoaded>(&detail->bloc().state());
        return l && !l->isActionInProgress && l->space.title == u"New name";
    }));
    test::spinUntil([] { return false; }, std::chrono::milliseconds(900));  // the refresh lands
    test::settle();

    EXPECT_EQ(detailOf(detail).space.title, "New name");
}

}  // namespace tovik::app
