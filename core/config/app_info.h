#pragma once

#include <QCoroTask>
#include <QString>
#include <QStringList>
#include <optional>

namespace tovik::core {

// The version for the About box, filled once at start.
class AppInfo {
  public:
    static const std::optional<QString>& version();
    static const std::optional<QString>& buildNumber();
    // Logs "Application Ver: <version>(<build>)"; a failure is logged and changes nothing.
    static QCoro::Task<void> init();
    static void resetForTests();
};

struct AppAssets {
    // The 78 cards of the default tarot deck ("<website>/assets/img/tarot-cards/1.jpg" ...);
    // the website is TOVIK_WEBSITE_URL, else the maker's.
    static const QStringList& tarotCardUrls();
    static QString websiteUrl();
};

}  // namespace tovik::core
