#pragma once
// The route table: every path of the application, which pages sit in the sidebar shell, and how
// each page's arguments are read from the query and the navigation's extra value. Features plug
// their pages in with `registerRoutePage` before the router is built; a path nobody registered
// shows a titled placeholder page.

#include "features/answer/public/answer_prompt.h"
#include "platform/router/router.h"

#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

namespace tovik::routes {

// Replaces the page of `path` ("/answer", "/settings-main/about", ...). Call before
// `initializeAppRouter`.
void registerRoutePage(const QString& path, PageBuilder builder);
// The frame of the shell route, plugged in by the application shell (sidebar/); without one the
// pages of the shell route show alone.
using ShellBuilder = std::function<QWidget*(const RouteState&, QWidget* child)>;
void registerShellBuilder(ShellBuilder builder);
// Collapses or expands the frame's chrome (the sidebar), as the frame registered it; pages below
// the shell (home's menu button) reach the frame through it. Does nothing while none is registered.
void registerShellChromeToggle(std::function<void()> toggle);
void toggleShellChrome();
// Clears what was registered (tests).
void resetRoutePages();

std::vector<Route> featureRoutes();
// Hands the table to the router holder with "/home" as the first location.
Router* initializeAppRouter();

// The arguments the table reads.
answer::AnswerPrompt answerPrompt(const RouteState& state);
// "chat:<id>" or "query:<tool>:<text>": the same chat or query keeps its page.
QString answerPageIdentity(const answer::AnswerPrompt& prompt);
enum class CoinsTab { transactions, referrals };
CoinsTab coinsTabOf(const RouteState& state);
int gptDriveTabOf(const RouteState& state);
QString stockSymbolOf(const RouteState& state);
QString spaceIdOf(const RouteState& state);

// The stored public IP address through the query scrambler.
QString encryptedIpAddress();

// A titled empty page for a route whose feature is not built yet; `details` lists its arguments.
QWidget* placeholderPage(const QString& title, const QStringList& details = {});

}  // namespace tovik::routes
