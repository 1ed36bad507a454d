// What the browser pane shows of one agent's browser session: its tabs, the active one and the
// panel flags. Values; the session manager hands out fresh copies.
#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace tovik::rovivod_ai {

struct BrowserTabState {
    int index = 0;
    QString url;
    QString title;
    bool operator==(const BrowserTabState&) const = default;
};

struct BrowserSessionState {
    QString sessionId;
    QList<BrowserTabState> tabs;
    int activeIndex = 0;
    bool isPanelOpen = false;
    bool isSecondPanelOpen = false;
    bool isConnectorVerification = false;

    // None without tabs, else the tab at the active index clamped into the list.
    std::optional<BrowserTabState> activeTab() const {
        if (tabs.isEmpty()) return std::nullopt;
        return tabs.at(std::clamp(activeIndex, 0, int(tabs.size()) - 1));
    }
    bool operator==(const BrowserSessionState&) const = default;
};

struct BrowserBookmark {
    QString url;
    QString title;
    bool operator==(const BrowserBookmark&) const = default;
};

}  // namespace tovik::rovivod_ai
