/*
 * Tests by a trial load whether a multimedia backend can be used. installedPlugins lists the
 * candidates from their metadata, probe picks one key and tries its files, and mediaBackendLoads
 * keeps the answer for the rest of the run.
 */
#include "features/answer/widgets/answer_media_backend.h"

#include <QCoreApplication>
#include <QDir>
#include <QJsonArray>
#include <QJsonObject>
#include <QPluginLoader>
#include <QStringList>

namespace tovik::answer {
namespace {

struct MediaPlugin {
    QString key, file;
};

QList<MediaPlugin> installedPlugins() {
    QList<MediaPlugin> out;
    for (const QString& path : QCoreApplication::libraryPaths()) {
        const QDir dir(path + QStringLiteral("/multimedia"));
        for (const QString& name : dir.entryList(QDir::Files)) {
            // Reads the plugin's metadata without loading it.
            const QJsonObject meta = QPluginLoader(dir.filePath(name)).metaData();
            if (meta.value(QStringLiteral("IID")).toString() != u"org.qt-project.Qt.QPlatformMediaPlugin")
                continue;
            const QJsonArray keys =
                meta.value(QStringLiteral("MetaData")).toObject().value(QStringLiteral("Keys")).toArray();
            // A plugin with several keys gets one entry for each, all with the same file.
            for (const auto& k : keys) out.append({k.toString(), dir.filePath(name)});
        }
    }
    return out;
}

bool probe() {
    const QList<MediaPlugin> plugins = installedPlugins();
    if (plugins.isEmpty()) return false;
    QString wanted = qEnvironmentVariable("QT_MEDIA_BACKEND");
    if (wanted.isEmpty()) {
        wanted = plugins.front().key;
        for (const auto& p : plugins)
            if (p.key == u"gstreamer") wanted = p.key;
    }
    // Several files may carry the wanted key, and one that loads is enough. There is no fallback
    // to another key, so a QT_MEDIA_BACKEND that matches nothing gives false.
    for (const auto& p : plugins) {
        if (p.key != wanted) continue;
        // Loading the library is what Qt does next; a missing dependency fails it here instead.
        QPluginLoader loader(p.file);
        if (loader.load()) return true;
    }
    return false;
}

}  // namespace

bool mediaBackendLoads() {
    // Initialised at the first call; later changes to the environment or the plugins are not seen.
    static const bool loads = probe();
    return loads;
}

}  // namespace tovik::answer
