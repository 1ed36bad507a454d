/*
 * Takes drags and drops of files and passes local paths to a callback. One check, taken(), judges
 * both the entering drag and the drop, so the two follow the same options. The drag state changes
 * through setDragging(), which tells the subclass of real changes only.
 */
#include "features/assistant_kit/presentation/widgets/photo_drop_target.h"

#include <QDragEnterEvent>
#include <QMimeData>
#include <QUrl>

namespace tovik::assistant_kit {

PhotoDropTarget::PhotoDropTarget(OnDrop onDrop, Options options, QWidget* parent)
    : QWidget(parent), _onDrop(std::move(onDrop)), _options(options) {
    setAcceptDrops(true);
}

QStringList PhotoDropTarget::localFilesOf(const QMimeData* data) {
    QStringList out;
    if (!data) return out;
    for (const QUrl& u : data->urls())
        if (u.isLocalFile()) out.append(u.toLocalFile());
    return out;
}

void PhotoDropTarget::setDragging(bool on) {
    if (_dragging == on) return;
    _dragging = on;
    draggingChanged();
}

void PhotoDropTarget::dropPaths(const QStringList& paths, bool hadItems) {
    // Ended before the callback, so code run from it already finds dragging() false.
    setDragging(false);
    if (!hadItems) return;
    if (_onDrop) _onDrop(paths);
}

// None means refused, while an empty list is a drag that is taken without local files. For a web
// address followed by a.png, firstItemOnly refuses, and needsLocalFile alone gives a.png.
std::optional<QStringList> PhotoDropTarget::taken(const QMimeData* m) const {
    if (!m->hasUrls()) return std::nullopt;
    if (_options.firstItemOnly) {
        const QList<QUrl> urls = m->urls();
        if (urls.isEmpty() || !urls.first().isLocalFile()) return std::nullopt;
        return QStringList{urls.first().toLocalFile()};
    }
    QStringList files = localFilesOf(m);
    if (_options.needsLocalFile && files.isEmpty()) return std::nullopt;
    return files;
}

void PhotoDropTarget::dragEnterEvent(QDragEnterEvent* e) {
    if (!taken(e->mimeData())) return;
    e->acceptProposedAction();
    setDragging(true);
}

void PhotoDropTarget::dragLeaveEvent(QDragLeaveEvent*) {
    setDragging(false);
}

void PhotoDropTarget::dropEvent(QDropEvent* e) {
    const QMimeData* m = e->mimeData();
    const std::optional<QStringList> files = taken(m);
    if (!files && (_options.needsLocalFile || _options.firstItemOnly)) return setDragging(false);
    e->acceptProposedAction();
    dropPaths(files.value_or(QStringList()), m->hasUrls() && !m->urls().isEmpty());
}

}  // namespace tovik::assistant_kit
