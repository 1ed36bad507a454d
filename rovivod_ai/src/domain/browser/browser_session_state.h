// What the browser pane and the agent engine see of one agent's browser: the state of each tab, of
// the whole session, and the rectangle of the element an action is about. Values; the tab and the
// session manager hand out fresh copies.
#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

#include <algorithm>
#include <optional>

namespace tovik::rovivod_ai {

struct BrowserTargetHighlight {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;
    std::optional<QString> label;
    bool operator==(const BrowserTargetHighlight&) const = default;
};

struct BrowserTabState {
    QString tabId;
    int tabIndex = 0;
    std::optional<qint64> browserId;
    std::optional<qint64> textureId;
    QString url;
    QString title;
    bool isLoading = false;
    bool canGoBack = false;
    bool canGoForward = false;
    QString loadState = QStringLiteral("complete");
    bool operator==(const BrowserTabState&) const = default;
};

struct BrowserSessionState {
    QString sessionId;
    QString agentId;
    QString ownerAgentId;
    QList<BrowserTabState> tabs;
    int activeIndex = 0;
    bool panelOpen = false;
    bool connectorVerification = false;
    std::optional<QString> actionOverlayText;
    std::optional<BrowserTargetHighlight> targetHighlight;

    // None without tabs, else the tab at the active index clamped into the list.
    std::optional<BrowserTabState> activeTab() const {
        if (tabs.isEmpty()) return std::nullopt;
        return tabs.at(std::clamp(activeIndex, 0, int(tabs.size()) - 1));
    }
    bool operator==(const BrowserSessionState&) const = default;
};

enum class BrowserBookmarkSource { user, chromeImport };

struct BrowserBookmark {
    QString url;
    QString title;
    QString id;
    QString folder = QStringLiteral("Bookmarks Bar");
    BrowserBookmarkSource source = BrowserBookmarkSource::user;
    QDateTime createdAt = QDateTime::fromMSecsSinceEpoch(0);
    bool operator==(const BrowserBookmark&) const = default;
};

}  // namespace tovik::rovivod_ai
