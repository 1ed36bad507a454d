// Update tarballs from outside: unpacking never crashes and never leaves anything outside the
// folder it unpacks into; a refused archive leaves no folder at all.
#include "features/app_update/data/update_installer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

// A fixed time zone: with none set, every entry's time converted re-reads /etc/localtime.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    setenv("TZ", "UTC", 1);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // One folder for the whole run, emptied after each input, in memory where there is a tmpfs: a
    // folder made and removed on disk per input cost more than most unpacks.
    static const QString base = QFileInfo(QStringLiteral("/dev/shm")).isWritable()
                                    ? QStringLiteral("/dev/shm/tovik-update-fuzz-XXXXXX")
                                    : QDir::tempPath() + QStringLiteral("/tovik-update-fuzz-XXXXXX");
    static auto dir = std::make_unique<QTemporaryDir>(base);
    const QString archive = dir->path() + "/u.tar";
    QFile f(archive);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return 0;
    f.write(reinterpret_cast<const char*>(data), qint64(size));
    f.close();
    tovik::app_update::UnpackLimits limits{2000, 8 << 20};
    const auto failure = tovik::app_update::unpackUpdateArchive(archive, dir->path() + "/out", limits);
    const QStringList top =
        QDir(dir->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    const QStringList expected = failure ? QStringList{"u.tar"} : QStringList{"out", "u.tar"};
    if (top != expected) std::abort();
    // A tree it cannot empty (a folder unpacked without write permission) leaves for a new folder.
    if (!failure && !QDir(dir->path() + "/out").removeRecursively())
        dir = std::make_unique<QTemporaryDir>(base);
    return 0;
}
