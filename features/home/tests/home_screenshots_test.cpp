// Pictures for a person to look at: the home page inside the history shell with the stand-in's
// history, wide and compact, signed in and as a guest, written to <build>/screenshots/.
#include "core/network/api_client.h"
#include "features/chat_history/data/chat_history_repository_impl.h"
#include "features/chat_history/domain/chat_history_use_cases.h"
#include "features/chat_history/presentation/history_search_cubit.h"
#include "features/chat_history/public/chat_history_cubit.h"
#include "features/chat_history/views/history_search_page.h"
#include "features/home/presentation/home_quick_actions.h"
#include "features/home/views/home_page.h"
#include "sidebar/presentation/pages/chat_history_shell.h"
#include "testing/backend/backend.h"
#include "testing/backend/services/default_routes.h"
#include "testing/helpers/event_loop.h"
#include "testing/helpers/loopback_clients.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QDir>
#include <QLineEdit>

namespace tovik::home {
namespace {

// ASSERT_TRUE needs a function that returns void, and when it fails it leaves only this function,
// so the caller carries on with the next picture. Pending events are handled before the grab, so
// that layout work already queued is in the picture.
void save(QWidget* w, const QString& name) {
    const QString dir =
        qEnvironmentVariable("TOVIK_BUILD_DIR", QDir::currentPath()) + QStringLiteral("/screenshots");
    QDir().mkpath(dir);
    QApplication::processEvents();
    ASSERT_TRUE(w->grab().save(dir + QStringLiteral("/") + name + QStringLiteral(".png")));
}

TEST(HomeScreenshots, ShellWithHistoryAndHome) {
    backend::Backend server;
    backend::registerDefaultRoutes(server);
    // listen gives 0 when no port could be opened; without one the clients below would have no
    // address to call.
    ASSERT_NE(server.listen(), 0);
    auto client = test::loopbackClients(server.baseUrl()).api;
    chat_history::ChatHistoryIdentity id;
    id.uid = [] { return std::optional<QString>(QStringLiteral("u1")); };
    auto repo = std::make_shared<chat_history::ChatHistoryRepositoryImpl>(client, nullptr, id);
    chat_history::ChatHistoryCubitDeps d;
    d.fetch = std::make_shared<chat_history::FetchChatHistory>(repo);
    d.deleteChat = std::make_shared<chat_history::DeleteChatHistory>(repo);
    d.deleteAll = std::make_shared<chat_history::DeleteAllChats>(repo);
    d.share = std::make_shared<chat_history::ShareChatHistory>(repo);
    // The history counts as signed in for every picture, the guest one included. The guest look
    // comes from the callbacks given to the page and the shell.
    d.isSignedIn = [] { return true; };
    // One cubit serves all the shells below in turn, so it has to outlive each of them and is
    // closed only at the end.
    auto cubit = std::make_shared<chat_history::ChatHistoryCubit>(std::move(d));

    // Each row names the picture file and sets the window size, whether the visitor is signed in,
    // and whether the first quick action is opened before the picture is taken.
    const struct {
        const char* name;
        QSize size;
        bool signedIn;
        bool selectAction;
    } shots[] = {
        {"home-signed-in-wide", {1280, 800}, true, false},
        {"home-signed-in-compact", {480, 820}, true, false},
        {"home-quick-action-compact", {480, 820}, true, true},
        {"home-guest-compact", {480, 820}, false, false},
    };
    for (const auto& shot : shots) {
        HomePage::Deps deps;
        const bool in = shot.signedIn;
        deps.signedIn = [in] { return in; };
        // Navigation does nothing here, so the home page stays in place for its picture.
        deps.go = [](const QString&, std::any) {};
        // A fixed hour and name keep the greeting the same whenever the pictures are made.
        deps.hour = [] { return 10; };
        deps.displayName = [in] {
            return in ? std::optional<QString>(QStringLiteral("Ada Lovelace")) : std::nullopt;
        };
        deps.temporaryChatSwitch = true;
        auto* home = new HomePage(deps);
        sidebar::SidebarShellInput base;
        base.account = {QStringLiteral("AL"), QStringLiteral("Ada Lovelace")};
        base.signedIn = [in] { return in; };
        base.location = [] { return QStringLiteral("/home"); };
        base.navigate = [](const QString&, bool) {};
        base.visibility = [](const QString&) { return true; };
        auto* shell = new sidebar::ChatHistoryShell(home, base, cubit);
        shell->resize(shot.size);
        shell->show();
        // The history comes over the loopback connection, so the sidebar fills some time after
        // show; two groups are enough for the picture.
        test::spinUntil([&] { return shell->sidebarGroups().size() >= 2; });
        // Comes after show, so the change arrives at a page that has already been built at this
        // size. The settle below then gives the opening section time to finish before the grab.
        if (shot.selectAction) home->quickActions().selectTool(HomeQuickAction::all()[0]);
        test::settle();
        save(shell, QString::fromLatin1(shot.name));
        delete shell;
    }
    // The history search inside the shell, wide and compact.
    for (const auto& [name, size] : {std::pair<const char*, QSize>{"history-search-wide", {1280, 800}},
                                     std::pair<const char*, QSize>{"history-search-compact", {480, 820}}}) {
        // A new search for each size, so the second picture does not begin with the first one's
        // text and results.
        auto search = std::make_shared<chat_history::HistorySearchCubit>(
            std::make_shared<chat_history::FetchChatHistory>(repo));
        auto* page = new chat_history::HistorySearchPage(search);
        sidebar::SidebarShellInput base;
        base.account = {QStringLiteral("AL"), QStringLiteral("Ada Lovelace")};
        base.signedIn = [] { return true; };
        base.location = [] { return QStringLiteral("/history-search"); };
        base.navigate = [](const QString&, bool) {};
        base.visibility = [](const QString&) { return true; };
        auto* shell = new sidebar::ChatHistoryShell(page, base, cubit);
        shell->resize(size);
        shell->show();
        page->field()->setText(QStringLiteral("re"));
        // Setting the text starts the search, and its cards arrive later through the event loop.
        test::spinUntil([&] { return !page->cards().isEmpty(); });
        save(shell, QString::fromLatin1(name));
        delete shell;
    }
    // Comes last, once every shell that was given the cubit has been deleted.
    test::runSync(cubit->close());
}

}  // namespace
}  // namespace tovik::home
