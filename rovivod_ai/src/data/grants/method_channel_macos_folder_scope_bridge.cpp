/*
 * Turns bridge calls into messages on a method channel and the loosely typed answers back into
 * picks. Each call sends a map with a single text argument through invoke(), which makes a host
 * error or a missing handler into none. pickOf() then checks the answer, so that only a map with a
 * usable path becomes a pick.
 */
#include "rovivod_ai/src/data/grants/method_channel_macos_folder_scope_bridge.h"

#include <QVariantMap>

namespace tovik::rovivod_ai {

namespace {

// Tests the stored type itself, because QVariant would also convert a number to text.
bool isText(const QVariant& v) {
    return v.metaType().id() == QMetaType::QString;
}

std::optional<ScopedFolderPick> pickOf(const std::optional<QVariant>& answer) {
    if (!answer || answer->metaType().id() != QMetaType::QVariantMap) return std::nullopt;
    const QVariantMap map = answer->toMap();
    const QVariant path = map.value(QStringLiteral("path"));
    if (!isText(path) || path.toString().isEmpty()) return std::nullopt;
    const QVariant bookmark = map.value(QStringLiteral("bookmark"));
    // The bookmark is optional: an answer with a path alone is still a pick, while an empty
    // bookmark counts as none.
    ScopedFolderPick pick{path.toString(), std::nullopt};
    if (isText(bookmark) && !bookmark.toString().isEmpty()) pick.bookmark = bookmark.toString();
    return pick;
}

}  // namespace

QCoro::Task<std::optional<QVariant>> MethodChannelMacosFolderScopeBridge::invoke(QString method, QString key,
                                                                                 QString value) {
    QVariantMap arguments;
    arguments.insert(key, value);
    try {
        QVariant answer = co_await _channel.invokeMethod(method, arguments);
        co_return answer;
    } catch (const PlatformException&) {
        co_return std::nullopt;
    } catch (const MissingPluginException&) {
        co_return std::nullopt;
    }
}

QCoro::Task<std::optional<ScopedFolderPick>> MethodChannelMacosFolderScopeBridge::restore(QString bookmark) {
    co_return pickOf(co_await invoke(QStringLiteral("restore"), QStringLiteral("bookmark"), bookmark));
}

QCoro::Task<std::optional<ScopedFolderPick>> MethodChannelMacosFolderScopeBridge::held(QString path) {
    // The host's method is named after what it answers: it takes a path and gives the bookmark.
    co_return pickOf(co_await invoke(QStringLiteral("bookmark"), QStringLiteral("path"), path));
}

QCoro::Task<void> MethodChannelMacosFolderScopeBridge::release(QString path) {
    // The answer is dropped, so a release the host refuses looks the same as one it carried out.
    co_await invoke(QStringLiteral("release"), QStringLiteral("path"), path);
}

}  // namespace tovik::rovivod_ai
