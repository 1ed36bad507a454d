// Every service the production code asks of the locator is registered by the running application:
// the sources are read for the types asked (get, getWith, getNamedWith, isRegistered on the
// locator), the application is booted with its real registrations, and each type asked must be
// among what it registered on the sign-in page, once signed in, or once a page opened (a page
// registers its own services then; every page is opened once). Everything registered resolves.
#include "features/chat_history/public/chat_history_cubit.h"
#include "features/routes/feature_routes.h"
#include "features/routes/tests/boot_fixture.h"
#include "sidebar/presentation/pages/chat_history_shell.h"
#include "testing/helpers/app_walkthrough.h"

#include <QClipboard>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>

#include <map>
#include <set>

namespace tovik::app {
namespace {

// The type's last name, without namespaces, template arguments or const: "answer::X<Y>" -> "X".
QString shortName(QString type) {
    type = type.trimmed();
    if (type.startsWith(QLatin1String("const "))) type = type.mid(6);
    if (const qsizetype open = type.indexOf(u'<'); open >= 0) type.truncate(open);
    if (const qsizetype colon = type.lastIndexOf(QLatin1String("::")); colon >= 0) type = type.mid(colon + 2);
    return type.trimmed();
}

// The text between the `<` at `open` and its matching `>`.
QString templateArgument(const QString& text, qsizetype open) {
    int depth = 0;
    for (qsizetype i = open; i < text.size(); ++i) {
        if (text[i] == u'<') ++depth;
        if (text[i] == u'>' && --depth == 0) return text.mid(open + 1, i - open - 1);
    }
    return {};
}

// The source without its comments, its line breaks kept so that offsets still give lines.
QString withoutComments(const QString& source) {
    static const QRegularExpression comments(QStringLiteral(R"(//[^\n]*|/\*[\s\S]*?\*/)"));
    QString out = source;
    auto it = comments.globalMatch(source);
    while (it.hasNext()) {
        const auto m = it.next();
        for (qsizetype i = m.capturedStart(); i < m.capturedEnd(); ++i)
            if (out[i] != u'\n') out[i] = u' ';
    }
    return out;
}

struct Asked {
    QString spelling;
    QString where;  // file:line of the first ask
};

struct SourceScan {
    std::map<QString, Asked> asked;  // by short name
};

// Reads every production source of the tree: not tests, test helpers, benchmarks or fuzzers.
SourceScan scanProductionSources(const QString& root) {
    static const QStringList skippedTops = {QStringLiteral("testing"), QStringLiteral("bench"),
                                            QStringLiteral("scripts"), QStringLiteral("cmake")};
    static const QRegularExpression binding(
        QStringLiteral(R"(ServiceLocator\s*[&*]\s*(\w+)|auto\s*&\s*(\w+)\s*=\s*(?:tovik::)?locator\(\))"));
    SourceScan scan;
    QDirIterator files(root, {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                       QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString path = files.next();
        const QString rel = QDir(root).relativeFilePath(path);
        const QStringList parts = rel.split(u'/');
        if (parts.size() < 2 || parts.first().startsWith(u'.') ||
            parts.first().startsWith(QLatin1String("build")) || skippedTops.contains(parts.first()) ||
            parts.contains(QLatin1String("tests")) || parts.contains(QLatin1String("fuzz")) ||
            rel.startsWith(QLatin1String("platform/locator/")))
            continue;
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly)) continue;
        const QString text = withoutComments(QString::fromUtf8(f.readAll()));
        QStringList receivers = {QStringLiteral(R"(\blocator\(\))")};
        for (auto it = binding.globalMatch(text); it.hasNext();) {
            const auto m = it.next();
            receivers
                << QStringLiteral(R"(\b%1\b)").arg(m.captured(1).isEmpty() ? m.captured(2) : m.captured(1));
        }
        // A type that is a template's parameter is asked by whoever instantiates it.
        std::set<QString> parameters;
        static const QRegularExpression templateHead(QStringLiteral(R"(template\s*<([^>]*)>)"));
        static const QRegularExpression parameter(QStringLiteral(R"(\b(?:typename|class)\s+(\w+))"));
        for (auto it = templateHead.globalMatch(text); it.hasNext();)
            for (auto p = parameter.globalMatch(it.next().captured(1)); p.hasNext();)
                parameters.insert(p.next().captured(1));
        const QRegularExpression call(
            QStringLiteral(R"((?:%1)\s*(?:\.|->)\s*(get|getWith|getNamedWith|isRegistered)\s*<)")
                .arg(receivers.join(u'|')));
        for (auto it = call.globalMatch(text); it.hasNext();) {
            const auto m = it.next();
            const QString type = templateArgument(text, m.capturedEnd() - 1).section(u',', 0, 0);
            const QString name = shortName(type);
            if (name.isEmpty() || parameters.count(name)) continue;
            if (!scan.asked.count(name)) {
                const int line = int(text.left(m.capturedStart()).count(u'\n')) + 1;
                scan.asked[name] = Asked{type.trimmed(), rel + u':' + QString::number(line)};
            }
        }
    }
    return scan;
}

// The application's page routes without parameters, as absolute paths.
void pagePaths(const std::vector<Route>& routes, const QString& parent, QStringList& out) {
    for (const Route& r : routes) {
        if (const auto* shell = std::get_if<ShellRoute>(&r.node)) {
            pagePaths(shell->routes, parent, out);
            continue;
        }
        const auto& go = std::get<GoRoute>(r.node);
        const QString path = go.path.startsWith(u'/') ? go.path
                             : parent.endsWith(u'/')  ? parent + go.path
                                                      : parent + u'/' + go.path;
        if (go.builder && !path.contains(u':')) out << path;
        pagePaths(go.routes, path, out);
    }
}

struct LocatorApp : PersonFixture {};

TEST_F(LocatorApp, EveryServiceTheCodeAsksForIsRegisteredAndResolves) {
    const SourceScan scan = scanProductionSources(qEnvironmentVariable("TOVIK_SOURCE_DIR"));
    ASSERT_GT(scan.asked.size(), 50u) << "the scan found too few asks to be reading the sources";

    bootShown({1200, 860});
    // What is registered on the sign-in page (its own scope) and once signed in, and all of it resolves.
    std::set<QString> live;
    std::string unresolved;
    const auto takeStock = [&] {
        for (const auto& r : locator().registrations())
            live.insert(shortName(QString::fromStdString(r.type)));
        for (const auto& f : locator().resolveEach()) unresolved += f + "\n  ";
    };
    core::AppRouter::router()->push("/login");
    test::settle();
    takeStock();
    ASSERT_NO_FATAL_FAILURE(submitDemoSignIn());
    ASSERT_TRUE(test::spinUntil([] { return core::AppRouter::router()->location() == "/home"; }));
    takeStock();
    // A page registers its own services when it opens: every page, once.
    QStringList pages;
    pagePaths(routes::featureRoutes(), QString(), pages);
    pages.removeDuplicates();
    for (const QString& path : pages) {
        if (path == QLatin1String("/login") || path == QLatin1String("/sign-up") ||
            path == QLatin1String("/reset-password"))
            continue;  // the account pages of a signed-out person
        core::AppRouter::router()->go(path);
        test::settle();
        takeStock();
    }
    core::AppRouter::router()->go("/home");
    test::settle();

    std::vector<std::string> missing;
    for (const auto& [name, ask] : scan.asked)
        if (!live.count(name))
            missing.push_back(ask.spelling.toStdString() + " (asked in " + ask.where.toStdString() + ")");
    EXPECT_TRUE(missing.empty()) << "registered by no production code:\n  " << [&] {
        std::string all;
        for (const auto& m : missing) all += m + "\n  ";
        return all;
    }();

    EXPECT_TRUE(unresolved.empty()) << "registered but not resolving:\n  " << unresolved;
}

// Every path of the route table opens the page its feature registered: a route left on the
// placeholder ("This page is not available in this version yet.") is a page nobody wired.
TEST_F(LocatorApp, EveryRouteOfTheTableOpensItsRegisteredPage) {
    bootShown({1200, 860});
    signIn();
    QStringList pages;
    pagePaths(routes::featureRoutes(), QString(), pages);
    pages.removeDuplicates();
    ASSERT_GT(pages.size(), 30);
    QStringList placeholders;
    for (const QString& path : pages) {
        core::AppRouter::router()->go(path);
        test::settle();
        for (auto* p : root->findChildren<QWidget*>(QStringLiteral("placeholder")))
            if (p->isVisible()) placeholders << path + QStringLiteral(" (") + p->accessibleName() + u')';
    }
    core::AppRouter::router()->go("/home");
    test::settle();
    EXPECT_TRUE(placeholders.isEmpty()) << placeholders.join(QStringLiteral("\n  ")).toStdString();
}

// A history row's Share: the chat is shared on the stand-in and its link dialog opens, whose Copy
// Link puts the public link on the clipboard (it did nothing, the dialog's model being unregistered).
TEST_F(LocatorApp, AHistoryRowsShareOpensTheLinkDialog) {
    boot(BootOptions{});
    window->resize(1200, 860);
    window->show();
    signIn();
    auto history = locator().get<chat_history::ChatHistoryCubit>();
    ASSERT_TRUE(test::spinUntil([&] {
        return !history->state().groups.isEmpty() && !history->state().groups.first().items.isEmpty();
    }));
    const chat_history::ChatHistoryItem chat = history->state().groups.first().items.first();
    sidebar::ChatHistoryShell* shell = nullptr;
    ASSERT_TRUE(
        test::spinUntil([&] { return (shell = test::shownOf<sidebar::ChatHistoryShell>(window.get())); }));
    QGuiApplication::clipboard()->clear();
    shell->onHistoryAction({chat.id, chat.name}, sidebar::SidebarHistoryAction::share);  // the row's menu
    QAbstractButton* copy = nullptr;
    ASSERT_TRUE(
        test::spinUntil([&] { return (copy = test::buttonOf(window.get(), QStringLiteral("Copy Link"))); }));
    copy->click();
    EXPECT_TRUE(QGuiApplication::clipboard()->text().startsWith(QStringLiteral("http")))
        << QGuiApplication::clipboard()->text().toStdString();
}

}  // namespace
}  // namespace tovik::app
