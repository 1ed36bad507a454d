// The history search beside the sidebar, in the whole application against the stand-in.
#include "features/chat_history/views/history_search_page.h"
#include "features/routes/tests/account_switch_fixture.h"
#include "ui_kit/components/app_bar/tovik_action_menu.h"
#include "ui_kit/components/dialogs/tovik_app_dialog.h"

#include <QLineEdit>
#include <QTest>

namespace tovik::app {
namespace history_search_app_test {

struct HistorySearchPerson : PersonFixture {
    QStringList listedChats() {
        QStringList ids;
        if (auto* page = shown<chat_history::HistorySearchPage>(QStringLiteral("history-search-page")))
            for (auto* card : page->cards()) ids << card->property("chatId").toString();
        return ids;
    }
    // Delete in the sidebar entry's menu of `chatId`, then Delete in the question.
    void deleteInTheSidebar(const QString& chatId) {
        ui::TovikActionMenu* menu = nullptr;
        for (auto* m : window->findChildren<ui::TovikActionMenu*>(QStringLiteral("history-menu")))
            if (m->isVisible() && m->property("chatId").toString() == chatId) menu = m;
        ASSERT_NE(menu, nullptr);
        menu->open();
        ASSERT_NE(menu->popup(), nullptr);
        menu->popup()->choose(2);  // Share, Download, Delete
        ui::TovikAppDialog* dialog = nullptr;
        ASSERT_TRUE(test::spinUntil(
            [&] { return (dialog = test::shownOf<ui::TovikAppDialog>(window.get())) != nullptr; }));
        QAbstractButton* confirm = nullptr;
        for (auto* b : dialog->findChildren<QAbstractButton*>())
            if (b->isVisible() && b->text() == u"Delete") confirm = b;
        ASSERT_NE(confirm, nullptr);
        confirm->click();
        // Done once the sidebar has let go of it.
        ASSERT_TRUE(
            test::spinUntil([&] { return shown<QWidget>(QStringLiteral("history-") + chatId) == nullptr; }));
        test::settle();
    }
};

// A chat found by the search and deleted in the sidebar beside it stayed in the search's list;
// picking it opened the deleted conversation with its follow-up field, as though it were there.
TEST_F(HistorySearchPerson, AChatDeletedInTheSidebarLeavesTheSearchsList) {
    ASSERT_NO_FATAL_FAILURE(bootShown({1280, 800}));
    ASSERT_NO_FATAL_FAILURE(signIn());
    ASSERT_TRUE(
        test::spinUntil([&] { return shown<QWidget>(QStringLiteral("history-seed-trip")) != nullptr; }));
    core::AppRouter::router()->go("/history-search");
    QLineEdit* field = nullptr;
    ASSERT_TRUE(test::spinUntil(
        [&] { return (field = shown<QLineEdit>(QStringLiteral("history-search-field"))) != nullptr; }));
    QTest::keyClicks(field, QStringLiteral("o"));
    ASSERT_TRUE(test::spinUntil([&] {
        const QStringList ids = listedChats();
        return ids.contains(u"seed-trip") && ids.contains(u"seed-bread");
    }));

    ASSERT_NO_FATAL_FAILURE(deleteInTheSidebar(QStringLiteral("seed-trip")));
    EXPECT_FALSE(listedChats().contains(u"seed-trip")) << listedChats().join(u',').toStdString();
    EXPECT_TRUE(listedChats().contains(u"seed-bread"));
    // Typing on matches against the same list, still without it.
    QTest::keyClicks(field, QStringLiteral("n"));
    test::settle();
    EXPECT_FALSE(listedChats().contains(u"seed-trip"));
}

}  // namespace history_search_app_test
}  // namespace tovik::app
