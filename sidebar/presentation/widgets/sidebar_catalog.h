#pragma once
// The destinations of the sidebar, rail and drawer, which exist and in which order.

#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace tovik::sidebar {

struct SidebarDestination {
    QString id;
    QString label;
    QString iconAsset;
    QString subtitle;
    std::optional<QString> badge;
    bool pulse = false;
    bool operator==(const SidebarDestination&) const = default;
};

struct SidebarAccount {
    QString initials;
    QString name;
    bool operator==(const SidebarAccount&) const = default;
};

struct SidebarHistoryEntry {
    QString chatId;
    QString title;
    bool operator==(const SidebarHistoryEntry&) const = default;
};

struct SidebarHistoryGroup {
    QString label;
    QList<SidebarHistoryEntry> entries;
    bool operator==(const SidebarHistoryGroup&) const = default;
};

enum class SidebarHistoryAction { share, download, del };

// The remote visibility switches by key ("spaces", "gpt_music", ...); a switch not known is on.
using VisibilitySwitch = std::function<bool(const QString& key)>;

struct SidebarCatalog {
    static QList<SidebarDestination> quickWith(const VisibilitySwitch& on);
    static QList<SidebarDestination> exploreWith(const VisibilitySwitch& on,
                                                 const std::optional<QString>& coinsBadge);
    static QList<SidebarDestination> railWith(const VisibilitySwitch& on);
};

// The chip colours of a tone (position modulo 4): background, icon.
std::pair<QColor, QColor> sidebarTone(int index, bool dark = false);

}  // namespace tovik::sidebar
