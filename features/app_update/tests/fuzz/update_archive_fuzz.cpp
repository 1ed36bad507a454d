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

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    QTemporaryDir dir;
    const QString archive = dir.path() + "/u.tar";
    QFile f(archive);
    if (!f.open(QIODevice::WriteOnly)) return 0;
    f.write(reinterpret_cast<const char*>(data), qint64(size));
    f.close();
    tovik::app_update::UnpackLimits limits{2000, 8 << 20};
    const auto failure = tovik::app_update::unpackUpdateArchive(archive, dir.path() + "/out", limits);
    const QStringList top = QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    const QStringList expected = failure ? QStringList{"u.tar"} : QStringList{"out", "u.tar"};
    if (top != expected) std::abort();
    return 0;
}
