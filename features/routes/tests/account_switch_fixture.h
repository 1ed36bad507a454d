#pragma once
// One person signing out and another (or a guest) taking the same window: the stand-in's two
// accounts signed in on the sign-in page, signing out through the account menu, and a guest's
// question asked from home.
#include "features/answer/views/answer_page.h"
#include "features/home/views/home_page.h"
#include "features/routes/tests/boot_fixture.h"
#include "sidebar/presentation/pages/sidebar_shell_page.h"
#include "sidebar/presentation/widgets/sidebar_view.h"
#include "testing/helpers/app_walkthrough.h"
#include "ui_kit/components/app_bar/tovik_action_menu.h"
#include "ui_kit/src/widgets/tovik_text.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace tovik::app {

// The sidebar's first shown conversation menu (Share, Download, Delete), once the history shows.
inline ui::TovikActionMenu* shownHistoryMenu(QWidget* window) {
    ui::TovikActionMenu* menu = nullptr;
    test::spinUntil([&] {
        for (auto* m : window->findChildren<ui::TovikActionMenu*>(QStringLiteral("history-menu")))
            if (m->isVisible()) return (menu = m) != nullptr;
        return false;
    });
    return menu;
}

struct AccountSwitchFixture : PersonFixture {
    static constexpr const char* kFriend = "friend@tovik.test";

    // Signs `email` in on the sign-in page (both accounts of the stand-in share the password);
    // back on "/home" after.
    void signInAs(const QString& email) {
        core::AppRouter::router()->push("/login");
        test::settle();
        auto* form = root->findChild<auth::AuthCredentialsForm*>();
        ASSERT_NE(form, nullptr);
        form->emailField()->edit()->setText(email);
        form->passwordField()->edit()->setText("Password1!");
        form->submitButton()->click();
        ASSERT_TRUE(test::spinUntil([&] {
            const auto& user = core::UserProvider::currentUser();
            return user && user->email() == email && core::AppRouter::router()->location() == "/home";
        }));
        test::settle();
    }
    // Chooses "Sign out" in the account menu of the shown sidebar and waits for the guest's home.
    void signOutFromMenu() {
        auto* shell = shown<sidebar::SidebarShellPage>("SidebarShellPage");
        ASSERT_NE(shell, nullptr);
        auto* account = shell->navigation()->findChild<ui::TovikActionMenu*>("account");
        ASSERT_NE(account, nullptr);
        account->click();
        ASSERT_NE(account->popup(), nullptr);
        account->popup()->choose(int(sidebar::SidebarAccountAction::signOut));
        ASSERT_TRUE(test::spinUntil([] {
            return !core::UserProvider::isLoggedIn() && core::AppRouter::router()->location() == "/home";
        }));
        test::settle();
    }
    // Asks `question` from the home page; the answer page that opens for it.
    answer::AnswerPage* askFromHome(const QString& question) {
        home::HomePage* home = nullptr;
        if (!test::spinUntil(
                [&] { return (home = test::firstShown<home::HomePage>(window.get())) != nullptr; }))
            return nullptr;
        prompt_bar::AnswerPrompt prompt;
        prompt.query = question;
        home->submit(prompt);
        answer::AnswerPage* page = nullptr;
        test::spinUntil(
            [&] { return (page = test::firstShown<answer::AnswerPage>(window.get())) != nullptr; });
        return page;
    }
    // Whether any shown text of the window (labels, buttons, fields, the kit's texts, names read
    // out to assistive technology) contains `marker`.
    bool showsAnywhere(const QString& marker) {
        for (QWidget* w : window->findChildren<QWidget*>()) {
            if (!w->isVisible()) continue;
            QString text = w->accessibleName();
            if (auto* l = qobject_cast<QLabel*>(w)) text += l->text();
            if (auto* t = qobject_cast<ui::TovikText*>(w)) text += t->text();
            if (auto* b = qobject_cast<QAbstractButton*>(w)) text += b->text();
            if (auto* e = qobject_cast<QLineEdit*>(w)) text += e->text();
            if (auto* e = qobject_cast<QPlainTextEdit*>(w)) text += e->toPlainText();
            if (auto* e = qobject_cast<QTextEdit*>(w)) text += e->toPlainText();
            if (text.contains(marker)) return true;
        }
        return false;
    }
    // Waits until the page's chat has its id from the server and its answer is in.
    static bool answered(answer::AnswerPage* page) {
        return test::spinUntil(
            [&] { return !page->cubit().state().chatId.isEmpty() && !page->cubit().state().isAnswering(); },
            std::chrono::seconds(30));
    }
};

}  // namespace tovik::app
