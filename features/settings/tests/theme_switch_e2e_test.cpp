// The pages of the account's side of the window follow a theme switched while they are open (the
// desktop's own switch under "System", or a choice made in the settings over them): the spaces,
// the library, the coins, the wallet's pages, the articles, the contact form, the deals' captions and
// the research page's welcome had kept the colours they were made in, so after
// a switch to dark their headings and amounts stood dark on the dark ground. Each text must stand
// out from what is behind it by 4.5:1 after the switch and after the switch back.
#include "core/routes/app_router.h"
#include "core/theme/theme_cubit.h"
#include "features/routes/tests/boot_fixture.h"
#include "testing/helpers/app_walkthrough.h"
#include "testing/helpers/signed_in_walkthrough.h"
#include "testing/helpers/text_contrast.h"
#include "ui_kit/components/app_bar/tovik_action_menu.h"
#include "ui_kit/components/forms/tovik_input_field.h"
#include "ui_kit/public/theme_of.h"

#include <QAbstractButton>
#include <QLabel>
#include <QMap>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <tuple>

namespace tovik::app {
namespace {

bool showsAnyText(QWidget* root, const QString& text) {
    for (QWidget* w : root->findChildren<QWidget*>())
        if (w->isVisible() && test::shownText(w) == text) return true;
    return false;
}

// The texts of the window that do not stand out from what is behind them.
QStringList lowTexts(QWidget* window) {
    QStringList texts;
    for (const auto& low : test::lowContrastTexts(window)) texts.append(low.text);
    texts.sort();
    return texts;
}

// The colour `w` paints that stands out most from its ground, as `window` shows it.
QColor ink(QWidget* window, QWidget* w) {
    const QImage img = window->grab(test::visibleRect(w)).toImage().convertToFormat(QImage::Format_RGB32);
    const QRgb ground = test::mostCommonColour(img, img.rect(), 1);
    QRgb most = ground;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (test::pixelContrast(img.pixel(x, y), ground) > test::pixelContrast(most, ground)) most = img.pixel(x, y);
    return QColor(most);
}

bool near(const QColor& a, const QColor& b) {
    return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue()) < 30;
}

struct PagesFollowTheTheme : BootFixture {};

TEST_F(PagesFollowTheTheme, ASwitchWhileAPageIsOpenRecoloursItsTexts) {
    bootSignedIn(*this, {1000, 1000});  // tall enough that the library's prompt bar covers no caption
    auto theme = locator().get<core::ThemeCubit>();
    // Each page by its address, and a text that shows once its content has loaded.
    const std::pair<const char*, const char*> pages[] = {
        {"/space", "Create an Autonomous Space"},
        {"/library", "Templates"},
        {"/coins", "$25.00"},
        {"/settings-main/billing", "Mar 5, 2024"},
        {"/settings-main/withdraw", "$45.00"},
        {"/settings-main/history-payout", "$45.00"},
        {"/settings-main/faq", "How do I earn cashback?"},
        {"/settings-main/about", "About"},
        {"/settings-main/contact", "Sign Up As an Advertiser/ Publisher"},
        {"/deals", "SHOWING ALL STORES"},
        {"/razaravev", "What can I help with?"},
    };
    const auto settled = [] {
        test::settle();
        QTest::qWait(350);  // fade-ins end
        test::settle();
    };
    for (const auto& [route, loaded] : pages) {
        SCOPED_TRACE(route);
        // The texts each theme leaves low on the page made in it (a badge's own colours, a caption
        // under the floating prompt bar) are the measure: a switch may leave no other.
        QMap<core::AppThemeType, QStringList> made;
        for (const auto type : {core::AppThemeType::dark, core::AppThemeType::light}) {
            test::runSync(theme->setTheme(type));
            core::AppRouter::router()->go("/home");
            test::settle();
            core::AppRouter::router()->go(route);
            ASSERT_TRUE(test::spinUntil([&] { return showsAnyText(window.get(), loaded); }));
            settled();
            made[type] = lowTexts(window.get());
        }
        for (const auto to : {core::AppThemeType::dark, core::AppThemeType::light}) {
            SCOPED_TRACE(to == core::AppThemeType::dark ? "to dark" : "back to light");
            test::runSync(theme->setTheme(to));
            settled();
            EXPECT_EQ(lowTexts(window.get()).join(u'|').toStdString(), made[to].join(u'|').toStdString());
        }
        test::saveShot(window.get(), QStringLiteral("theme-switch"), QString::fromUtf8(route + 1).replace(u'/', u'_'));
    }
}

// The page made anew in the new theme keeps what the person had typed into its fields.
TEST_F(PagesFollowTheTheme, ASwitchKeepsWhatWasTyped) {
    bootSignedIn(*this, {1000, 800});
    auto theme = locator().get<core::ThemeCubit>();
    const std::tuple<const char*, const char*, const char*> fields[] = {
        {"/settings-main/contact", "contact-first-name", "Ada"},
        {"/settings-main/withdraw", "withdraw-receiver", "ada@example.com"},
        {"/space", "space-search", "Lisbon"},
    };
    for (const auto& [route, name, typed] : fields) {
        SCOPED_TRACE(route);
        test::runSync(theme->setTheme(core::AppThemeType::light));
        core::AppRouter::router()->go(route);
        ui::TovikInputField* field = nullptr;
        ASSERT_TRUE(test::spinUntil([&] { return (field = test::firstShown<ui::TovikInputField>(window.get(), name)); }));
        field->setText(typed);
        const QPointer<ui::TovikInputField> before(field);
        test::runSync(theme->setTheme(core::AppThemeType::dark));
        ASSERT_TRUE(test::spinUntil([&] { return before.isNull(); })) << "the page was not made anew";
        test::settle();
        field = test::firstShown<ui::TovikInputField>(window.get(), name);
        ASSERT_NE(field, nullptr);
        EXPECT_EQ(field->text().toStdString(), typed);
    }
}

// The view made anew keeps the person's place: the settings' detail pane scrolled down to its
// theme cards stays there when one of them is chosen at 800x600 (it jumped back to the top), and the
// FAQ keeps its opened answers and how far it was scrolled.
TEST_F(PagesFollowTheTheme, ASwitchKeepsThePlaceScrolledToAndTheAnswersOpened) {
    bootSignedIn(*this, {800, 600});
    auto theme = locator().get<core::ThemeCubit>();
    test::runSync(theme->setTheme(core::AppThemeType::light));
    // The scroll area around `name` once it has room to scroll, else none.
    const auto scrollAround = [&](const char* name) -> QScrollArea* {
        QWidget* w = test::shownNamed(window.get(), QString::fromUtf8(name));
        for (QWidget* at = w; at; at = at->parentWidget())
            if (auto* area = qobject_cast<QScrollArea*>(at); area && area->verticalScrollBar()->maximum() > 40)
                return area;
        return nullptr;
    };

    core::AppRouter::router()->go("/settings-main");
    QScrollArea* detail = nullptr;
    ASSERT_TRUE(test::spinUntil([&] { return (detail = scrollAround("settings-theme-card-dark")) != nullptr; }));
    detail->verticalScrollBar()->setValue(detail->verticalScrollBar()->maximum());
    const int place = detail->verticalScrollBar()->value();
    test::settle();
    auto* dark = test::firstShown<QAbstractButton>(window.get(), QStringLiteral("settings-theme-card-dark"));
    ASSERT_NE(dark, nullptr);
    const QPointer<QAbstractButton> before(dark);
    QTest::mouseClick(dark, Qt::LeftButton);
    ASSERT_TRUE(test::spinUntil([&] { return before.isNull(); })) << "the pane was not made anew";
    test::settle();
    detail = scrollAround("settings-theme-card-dark");
    ASSERT_NE(detail, nullptr);
    EXPECT_EQ(detail->verticalScrollBar()->value(), place);
    test::saveShot(window.get(), QStringLiteral("theme-switch"), QStringLiteral("settings-place-kept"));

    core::AppRouter::router()->go("/settings-main/faq");
    QList<QAbstractButton*> questions;
    ASSERT_TRUE(test::spinUntil([&] {
        questions.clear();
        for (auto* q : window->findChildren<QAbstractButton*>(QStringLiteral("settings-faq-question")))
            if (q->isVisible()) questions.append(q);
        return questions.size() > 4;
    }));
    for (const int i : {3, 6, 8}) QTest::mouseClick(questions.at(i), Qt::LeftButton);
    test::settle();
    QScrollArea* faq = scrollAround("settings-faq");
    ASSERT_NE(faq, nullptr);
    faq->verticalScrollBar()->setValue(faq->verticalScrollBar()->maximum() / 2);
    const int faqPlace = faq->verticalScrollBar()->value();
    // Which answers show, in order.
    const auto opened = [&] {
        QList<bool> open;
        for (auto* a : window->findChildren<QWidget*>(QStringLiteral("settings-faq-answer"))) open.append(a->isVisible());
        return open;
    };
    const QList<bool> wasOpen = opened();
    ASSERT_EQ(wasOpen.count(true), 3);
    const QPointer<QScrollArea> old(faq);
    test::runSync(theme->setTheme(core::AppThemeType::light));
    ASSERT_TRUE(test::spinUntil([&] { return old.isNull(); })) << "the page was not made anew";
    test::settle();
    EXPECT_EQ(opened(), wasOpen);
    faq = scrollAround("settings-faq");
    ASSERT_NE(faq, nullptr);
    EXPECT_EQ(faq->verticalScrollBar()->value(), faqPlace);
    test::saveShot(window.get(), QStringLiteral("theme-switch"), QStringLiteral("faq-place-kept"));
}

// An assistant's page made anew on a switch keeps how far it was scrolled (it went back to the
// top), and the coins page keeps its Referrals tab and its scroll at 800x600.
TEST_F(PagesFollowTheTheme, ASwitchKeepsAnAssistantsAndTheReferralsScroll) {
    bootSignedIn(*this, {800, 600});
    auto theme = locator().get<core::ThemeCubit>();
    // The shown scroll area with the most room to scroll.
    const auto tallest = [&]() -> QScrollArea* {
        QScrollArea* best = nullptr;
        for (auto* a : window->findChildren<QScrollArea*>())
            if (a->isVisible() && a->verticalScrollBar()->maximum() > 40 &&
                (!best || a->verticalScrollBar()->maximum() > best->verticalScrollBar()->maximum()))
                best = a;
        return best;
    };
    const std::pair<const char*, const char*> pages[] = {
        {"/astrology-gpt", nullptr},
        {"/settings-main/coins?tab=referrals", "coins-referral-card"},
    };
    for (const auto& [route, shown] : pages) {
        SCOPED_TRACE(route);
        test::runSync(theme->setTheme(core::AppThemeType::light));
        core::AppRouter::router()->go("/home");
        test::settle();
        core::AppRouter::router()->go(route);
        QScrollArea* area = nullptr;
        ASSERT_TRUE(test::spinUntil([&] {
            return (area = tallest()) && (!shown || test::shownNamed(window.get(), QString::fromUtf8(shown)));
        }));
        test::settle();
        area = tallest();
        area->verticalScrollBar()->setValue(area->verticalScrollBar()->maximum() / 2);
        const int place = area->verticalScrollBar()->value();
        const QPointer<QScrollArea> old(area);
        test::runSync(theme->setTheme(core::AppThemeType::dark));
        ASSERT_TRUE(test::spinUntil([&] { return old.isNull(); })) << "the page was not made anew";
        test::settle();
        if (shown) {
            EXPECT_NE(test::shownNamed(window.get(), QString::fromUtf8(shown)), nullptr);
        }
        area = tallest();
        ASSERT_NE(area, nullptr);
        EXPECT_EQ(area->verticalScrollBar()->value(), place);
        test::saveShot(window.get(), QStringLiteral("theme-switch"),
                       QStringLiteral("place-kept") + QString::fromUtf8(route).section(u'?', 0, 0).replace(u'/', u'_'));
    }
}

// The deals' search field at 1280 wide: its magnifier and "ESC" key kept the colours of the theme
// they were made in, so after dark -> Blue Haze they stood in the dark theme's grey and outline.
TEST_F(PagesFollowTheTheme, TheDealsSearchFieldFollowsASwitch) {
    bootSignedIn(*this, {1280, 800});
    auto theme = locator().get<core::ThemeCubit>();
    test::runSync(theme->setTheme(core::AppThemeType::dark));
    core::AppRouter::router()->go("/deals");
    ASSERT_TRUE(test::spinUntil([&] { return test::shownNamed(window.get(), QStringLiteral("deals-search-esc")); }));
    test::settle();
    QTest::qWait(400);  // the page's fade-in ends
    const QColor was = ui::schemeOf(nullptr).onSurfaceVariant;
    QWidget* icon = test::shownNamed(window.get(), QStringLiteral("deals-search-icon"));
    ASSERT_NE(icon, nullptr);
    ASSERT_TRUE(near(ink(window.get(), icon), was)) << ink(window.get(), icon).name().toStdString();
    for (const auto to : {core::AppThemeType::blueHaze, core::AppThemeType::light}) {
        test::runSync(theme->setTheme(to));
        test::settle();
        const auto& now = ui::schemeOf(nullptr);
        icon = test::shownNamed(window.get(), QStringLiteral("deals-search-icon"));
        ASSERT_NE(icon, nullptr);
        EXPECT_TRUE(near(ink(window.get(), icon), now.onSurfaceVariant))
            << ink(window.get(), icon).name().toStdString() << " against " << now.onSurfaceVariant.name().toStdString();
        auto* esc = qobject_cast<QLabel*>(test::shownNamed(window.get(), QStringLiteral("deals-search-esc")));
        ASSERT_NE(esc, nullptr);
        EXPECT_TRUE(esc->styleSheet().contains(now.onSurfaceVariant.name()));
        EXPECT_TRUE(esc->styleSheet().contains(now.outlineVariant.name()));
    }
}

// The research page's history cards at 1280 wide: their titles were painted in the colour they
// were made with, so after light -> Blue Haze they stood near black on the dark ground.
TEST_F(PagesFollowTheTheme, TheResearchHistoryTitlesFollowASwitch) {
    bootSignedIn(*this, {1280, 800});
    auto theme = locator().get<core::ThemeCubit>();
    test::runSync(theme->setTheme(core::AppThemeType::light));
    core::AppRouter::router()->go("/razaravev");
    const QString title = QStringLiteral("razaravev-history-card-title");
    ASSERT_TRUE(test::spinUntil([&] { return test::shownNamed(window.get(), title); }));
    for (const auto to : {core::AppThemeType::blueHaze, core::AppThemeType::dark, core::AppThemeType::light}) {
        test::runSync(theme->setTheme(to));
        test::settle();
        QTest::qWait(400);  // fade-ins end
        QWidget* shown = test::shownNamed(window.get(), title);
        ASSERT_NE(shown, nullptr);
        const QColor want = ui::schemeOf(nullptr).onSurface;
        EXPECT_TRUE(near(ink(window.get(), shown), want))
            << ink(window.get(), shown).name().toStdString() << " against " << want.name().toStdString();
    }
}

// A menu opened in the sidebar stays open through a switch (the desktop's own, under "System"):
// the sidebar is made anew in the new colours, and the menu opens again at its new button, the
// same conversation's when it was a conversation's. It had closed under the person's pointer.
TEST_F(PagesFollowTheTheme, ASwitchKeepsTheSidebarsOpenMenu) {
    bootSignedIn(*this, {1280, 800});
    auto theme = locator().get<core::ThemeCubit>();
    // The shown menu of that name whose popup is open, or null.
    const auto openMenu = [&](const QString& name) -> ui::TovikActionMenu* {
        for (auto* m : window->findChildren<ui::TovikActionMenu*>(name))
            if (m->isVisible() && m->popup() && m->popup()->isVisible()) return m;
        return nullptr;
    };
    ASSERT_TRUE(test::spinUntil([&] { return test::firstShown<ui::TovikActionMenu>(window.get(), "history-menu"); }));
    const struct {
        const char* name;
        core::AppThemeType to;
    } menus[] = {{"account", core::AppThemeType::dark}, {"history-menu", core::AppThemeType::blueHaze}};
    for (const auto& [name, to] : menus) {
        SCOPED_TRACE(name);
        auto* menu = test::firstShown<ui::TovikActionMenu>(window.get(), name);
        ASSERT_NE(menu, nullptr);
        const QString chat = menu->property("chatId").toString();
        menu->open();
        test::settle();
        // A late page of history or title may build the sidebar again meanwhile: the menu then
        // opens again at the new sidebar's button, so the one to follow is the one open now.
        ASSERT_NE(openMenu(name), nullptr);
        EXPECT_EQ(openMenu(name)->property("chatId").toString(), chat);
        const QPointer<ui::TovikActionMenu> before(openMenu(name));
        test::runSync(theme->setTheme(to));
        ASSERT_TRUE(test::spinUntil([&] { return before.isNull(); })) << "the sidebar was not made anew";
        ASSERT_TRUE(test::spinUntil([&] { return openMenu(name) != nullptr; })) << "the menu closed";
        EXPECT_EQ(openMenu(name)->property("chatId").toString(), chat);
        test::saveShot(window.get(), QStringLiteral("theme-switch"), QStringLiteral("sidebar-menu-") + name);
        openMenu(name)->popup()->close();
        test::settle();
    }
}

}  // namespace
}  // namespace tovik::app
