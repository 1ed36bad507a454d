/*
 * Turns each snapshot record into a Json object through toMap and into one line of text through
 * summary. Both are const and read only the record's own fields, so neither depends on the other
 * having run. In the maps an absent optional leaves its key out instead of appearing as null. What
 * else counts as absent differs by record: the system record trims text and drops sizes that are
 * not positive, while the environment record asks only whether the optional holds a value.
 */
#include "rovivod_ai/src/domain/tools/system/system_snapshots.h"

#include "platform/text/trim.h"

namespace tovik::rovivod_ai {
namespace {

// Tests for presence alone: an optional that holds an empty string still writes its key, with ""
// as the value.
void putIf(Json& map, const char* key, const std::optional<QString>& value) {
    if (value) map[key] = json::toStdString(*value);
}

}  // namespace

Json SystemInfoSnapshot::toMap() const {
    Json map = Json::object();
    map["operating_system"] = json::toStdString(operatingSystem);
    // A version made only of blanks counts as none, so the key is missing instead of blank.
    if (!text::trim(operatingSystemVersion).isEmpty())
        map["operating_system_version"] = json::toStdString(text::trim(operatingSystemVersion));
    map["architecture"] = json::toStdString(architecture);
    map["processors"] = processors;
    // Zero or a negative size is treated like an unknown one, so a reader of the map finds either
    // a positive number or no key.
    if (totalMemoryBytes && *totalMemoryBytes > 0) map["memory_total_bytes"] = *totalMemoryBytes;
    if (availableMemoryBytes && *availableMemoryBytes > 0)
        map["memory_available_bytes"] = *availableMemoryBytes;
    // value_or folds a missing value into an empty text, so the single isEmpty test below covers
    // missing, empty and blank alike.
    const QString name = text::trim(defaultBrowserName.value_or(QString()));
    const QString path = text::trim(defaultBrowserPath.value_or(QString()));
    if (!name.isEmpty()) map["default_web_browser"] = json::toStdString(name);
    // Written even when the name is missing, whereas summary shows the path only behind a name.
    if (!path.isEmpty()) map["default_web_browser_path"] = json::toStdString(path);
    return map;
}

// With "Linux", version " 6.8 ", architecture "x86_64", one processor and nothing else set, this
// gives "Linux 6.8 (x86_64), 1 processor".
QString SystemInfoSnapshot::summary() const {
    QString text = operatingSystem;
    const QString version = text::trim(operatingSystemVersion);
    if (!version.isEmpty()) text += u' ' + version;
    text += QStringLiteral(" (") + architecture + QStringLiteral("), ") +
            (processors == 1 ? QStringLiteral("1 processor")
                             : QString::number(processors) + QStringLiteral(" processors"));
    // With absent sizes folded to 0, the three branches treat missing, zero and negative alike;
    // when neither size is positive, memory is not mentioned.
    const qint64 total = totalMemoryBytes.value_or(0), available = availableMemoryBytes.value_or(0);
    if (total > 0 && available > 0)
        text += QStringLiteral(", ") + formatMemoryBytes(available) + QStringLiteral(" available of ") +
                formatMemoryBytes(total);
    else if (available > 0)
        text += QStringLiteral(", ") + formatMemoryBytes(available) + QStringLiteral(" available");
    else if (total > 0)
        text += QStringLiteral(", ") + formatMemoryBytes(total) + QStringLiteral(" memory");
    const QString name = text::trim(defaultBrowserName.value_or(QString()));
    const QString path = text::trim(defaultBrowserPath.value_or(QString()));
    if (!name.isEmpty())
        text += QStringLiteral(", default web browser ") + name +
                (path.isEmpty() ? QString() : QStringLiteral(" (") + path + u')');
    return text;
}

Json EnvironmentInfoSnapshot::toMap() const {
    Json map = Json::object();
    map["qt_version"] = json::toStdString(runtimeVersion);
    map["operating_system"] = json::toStdString(operatingSystem);
    map["operating_system_version"] = json::toStdString(operatingSystemVersion);
    map["number_of_processors"] = numberOfProcessors;
    map["locale"] = json::toStdString(locale);
    putIf(map, "shell", shell);
    putIf(map, "home_directory", homeDirectory);
    putIf(map, "temp_directory", tempDirectory);
    putIf(map, "user_name", userName);
    putIf(map, "host_name", hostName);
    return map;
}

QString EnvironmentInfoSnapshot::summary() const {
    QStringList parts{QStringLiteral("OS: ") + operatingSystem + u' ' + operatingSystemVersion,
                      QStringLiteral("Qt: ") + runtimeVersion,
                      QStringLiteral("Processors: ") + QString::number(numberOfProcessors),
                      QStringLiteral("Locale: ") + locale};
    // The optional parts follow the four fixed ones in an order of their own, which is not the key
    // order of toMap.
    if (shell) parts.append(QStringLiteral("Shell: ") + *shell);
    if (userName) parts.append(QStringLiteral("User: ") + *userName);
    if (hostName) parts.append(QStringLiteral("Host: ") + *hostName);
    if (homeDirectory) parts.append(QStringLiteral("Home: ") + *homeDirectory);
    if (tempDirectory) parts.append(QStringLiteral("Temp: ") + *tempDirectory);
    return parts.join(QStringLiteral(", "));
}

Json BatteryStatusSnapshot::toMap() const {
    Json map = Json::object();
    // Written in every case, and the fields below do not depend on it: a record without a battery
    // can still report its power source here.
    map["has_battery"] = hasBattery;
    if (levelPercent) map["level_percent"] = *levelPercent;
    if (charging) map["is_charging"] = *charging;
    if (fullyCharged) map["is_fully_charged"] = *fullyCharged;
    putIf(map, "power_source", powerSource);
    return map;
}

QString BatteryStatusSnapshot::summary() const {
    // Returns before the other fields are looked at, so a level or source set on such a record
    // does not show.
    if (!hasBattery) return QStringLiteral("No battery detected.");
    QStringList parts;
    if (levelPercent) parts.append(QString::number(*levelPercent) + u'%');
    // A full battery wins over a charging one, so when both flags are true the text says "fully
    // charged". Level 80, charging and source "AC" give "Battery: 80%, charging, source: AC."
    if (fullyCharged.value_or(false))
        parts.append(QStringLiteral("fully charged"));
    else if (charging.value_or(false))
        parts.append(QStringLiteral("charging"));
    else
        parts.append(QStringLiteral("discharging"));
    if (powerSource) parts.append(QStringLiteral("source: ") + *powerSource);
    return QStringLiteral("Battery: ") + parts.join(QStringLiteral(", ")) + u'.';
}

Json AppVersionSnapshot::toMap() const {
    Json map = Json::object();
    map["version"] = json::toStdString(version);
    putIf(map, "build_number", buildNumber);
    putIf(map, "app_name", appName);
    putIf(map, "package_name", packageName);
    return map;
}

QString AppVersionSnapshot::summary() const {
    QStringList words;
    // Unlike toMap, the text also skips a name or build number that is present but empty. Version
    // "1.2.0" with build "45" and no name reads "v1.2.0 (build 45)"; the package name appears only
    // in the map.
    if (appName && !appName->isEmpty()) words.append(*appName);
    words.append(u'v' + version);
    if (buildNumber && !buildNumber->isEmpty()) words.append(QStringLiteral("(build ") + *buildNumber + u')');
    return words.join(u' ');
}

Json ActiveWindowSnapshot::toMap() const {
    Json map = Json::object();
    map["title"] = json::toStdString(title);
    map["application"] = json::toStdString(application);
    // Zero and negative process ids are left out, by the same limit as in summary.
    if (pid && *pid > 0) map["pid"] = *pid;
    if (bundleId && !bundleId->isEmpty()) map["bundle_id"] = json::toStdString(*bundleId);
    return map;
}

QString ActiveWindowSnapshot::summary() const {
    // Without a title the application stands alone, which avoids a dash with nothing after it. The
    // bundle id is shown only in the map.
    QString text = title.isEmpty() ? application : application + QStringLiteral(" \u2014 ") + title;
    if (pid && *pid >= 1) text += QStringLiteral(" (PID ") + QString::number(*pid) + u')';
    return text;
}

}  // namespace tovik::rovivod_ai
