/*
 * Keeps one process-wide record of the version and build number, and builds the website's
 * addresses. init fills the record from the package information; until it succeeds, the accessors
 * return empty optionals.
 */
#include "core/config/app_info.h"

#include "core/config/package_info.h"

#include <QDebug>

namespace tovik::core {

namespace {

struct Statics {
    std::optional<QString> version;
    std::optional<QString> buildNumber;
};

Statics& statics() {
    static Statics s;
    return s;
}

}  // namespace

const std::optional<QString>& AppInfo::version() {
    return statics().version;
}
const std::optional<QString>& AppInfo::buildNumber() {
    return statics().buildNumber;
}

QCoro::Task<void> AppInfo::init() {
    try {
        const PackageInfo info = co_await PackageInfoReader::read();
        statics().version = info.version;
        statics().buildNumber = info.buildNumber;
        qDebug().noquote() << QStringLiteral("Application Ver: %1(%2)").arg(info.version, info.buildNumber);
    } catch (const std::exception& e) {
        qDebug().noquote() << "AppInfo.init error: " + QString::fromUtf8(e.what());
    } catch (...) {
        qDebug().noquote() << "AppInfo.init error: unknown error";
    }
}

void AppInfo::resetForTests() {
    // Assigned in place, so references handed out earlier stay valid and now read as empty.
    statics() = {};
}

QString AppAssets::websiteUrl() {
    // The default applies only when the variable is unset. Trailing slashes are cut so that
    // joining a path gives exactly one.
    QString url = qEnvironmentVariable("TOVIK_WEBSITE_URL", QStringLiteral("https://www.tovik.com"));
    while (url.endsWith(QLatin1Char('/'))) url.chop(1);
    return url;
}

const QStringList& AppAssets::tarotCardUrls() {
    // Built on the first call and then kept, so a later change of the environment variable is not
    // seen.
    static const QStringList urls = [] {
        QStringList list;
        const QString base = websiteUrl() + QStringLiteral("/assets/img/tarot-cards/");
        for (int i = 0; i < 78; ++i) list.append(base + QString::number(i + 1) + QStringLiteral(".jpg"));
        return list;
    }();
    return urls;
}

}  // namespace tovik::core
