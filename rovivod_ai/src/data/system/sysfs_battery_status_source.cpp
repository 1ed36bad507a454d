/*
 * Reads the battery and mains state from the text attributes under a power supply folder. One pass
 * over the supplies picks a battery and combines the mains adapters, and the snapshot is filled
 * from that battery's attributes.
 */
#include "rovivod_ai/src/data/system/linux_system_sources.h"

#include "platform/text/trim.h"

#include <QDir>
#include <QFile>

namespace tovik::rovivod_ai {
namespace {

// A file that cannot be opened gives an empty string, so a missing attribute simply matches no
// expected value.
QString attribute(const QString& folder, const char* name) {
    QFile file(folder + u'/' + QLatin1String(name));
    if (!file.open(QIODevice::ReadOnly)) return {};
    return text::trim(QString::fromUtf8(file.read(256)));
}

}  // namespace

BatteryStatusSnapshot SysfsBatteryStatusSource::readRoot(const QString& root) {
    BatteryStatusSnapshot out;
    std::optional<bool> mainsOnline;
    QString battery;
    // Sorting by name keeps the choice of the first battery stable. Scope "Device" marks the
    // battery of a peripheral, such as a mouse, and is passed over.
    for (const QString& name : QDir(root).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        const QString folder = root + u'/' + name;
        const QString type = attribute(folder, "type");
        if (type == u"Battery" && battery.isEmpty() && attribute(folder, "scope") != u"Device")
            battery = folder;
        // One adapter online is enough. With no adapter the value stays unset, and no power source
        // is reported.
        if (type == u"Mains")
            mainsOnline = mainsOnline.value_or(false) || attribute(folder, "online") == u"1";
    }
    if (battery.isEmpty()) return out;
    bool ok = false;
    const qint64 level = attribute(battery, "capacity").toLongLong(&ok);
    if (!ok || level < 0 || level > 100) return out;
    const QString status = attribute(battery, "status").toLower();
    out.hasBattery = true;
    out.levelPercent = level;
    out.charging = status == u"charging";
    // A battery at 100 with status "not charging" counts as full while the mains are online, but
    // not on battery power.
    out.fullyCharged =
        status == u"full" || (status != u"charging" && level == 100 && mainsOnline.value_or(false));
    if (mainsOnline)
        out.powerSource = *mainsOnline ? QStringLiteral("AC Power") : QStringLiteral("Battery Power");
    return out;
}

QCoro::Task<BatteryStatusSnapshot> SysfsBatteryStatusSource::read() {
    co_return readRoot(_root);
}

}  // namespace tovik::rovivod_ai
