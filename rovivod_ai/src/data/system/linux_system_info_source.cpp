/*
 * Gathers operating system, processor, memory and default browser into one snapshot. The Qt
 * queries and the memory file are read directly in the calling thread; only the browser lookup is
 * awaited, and it comes last. A source that gives nothing leaves its fields unset and the rest of
 * the snapshot intact.
 */
#include "rovivod_ai/src/data/system/linux_system_sources.h"

#include "platform/text/trim.h"
#include "rovivod_ai/src/data/system/proc_fields.h"

#include <QFile>
#include <QSysInfo>
#include <QThread>

namespace tovik::rovivod_ai {

std::pair<std::optional<qint64>, std::optional<qint64>> LinuxSystemInfoSource::memoryFigures(
    const QByteArray& meminfo) {
    std::optional<qint64> total, available;
    for (const QByteArray& line : meminfo.split('\n')) {
        if (auto v = procKibField(line, "MemTotal:")) total = v;
        if (auto v = procKibField(line, "MemAvailable:")) available = v;
    }
    // More available than total memory is contradictory, so the available figure is dropped and
    // the total kept.
    if (total && available && *total < *available) available.reset();
    return {total, available};
}

QString LinuxSystemInfoSource::architectureName(const QString& abi) {
    const QString cpu = abi.section(u'-', 0, 0);
    // An ABI text that begins with '-' has an empty first word and is returned whole.
    return cpu.isEmpty() ? abi : cpu;
}

QCoro::Task<SystemInfoSnapshot> LinuxSystemInfoSource::read() {
    SystemInfoSnapshot snapshot;
    snapshot.operatingSystem = QStringLiteral("linux");
    snapshot.operatingSystemVersion =
        text::trim(QSysInfo::prettyProductName() + u' ' + QSysInfo::kernelVersion());
    snapshot.architecture = architectureName(QSysInfo::buildAbi());
    snapshot.processors = QThread::idealThreadCount();
    QFile file(_meminfo);
    if (file.open(QIODevice::ReadOnly)) {
        // The read is bounded at 64 KiB; a file that cannot be opened leaves both memory figures
        // unset.
        const auto [total, available] = memoryFigures(file.read(65536));
        snapshot.totalMemoryBytes = total;
        snapshot.availableMemoryBytes = available;
    }
    // The browser source may be null, in which case the lookup is skipped.
    if (_browser) {
        auto reading = _browser->read();
        if (const auto browser = co_await std::move(reading)) {
            snapshot.defaultBrowserName = browser->name;
            snapshot.defaultBrowserPath = browser->path;
        }
    }
    co_return snapshot;
}

}  // namespace tovik::rovivod_ai
