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
    setDragging(false);
    if (!hadItems) return;
    if (_onDrop) _onDrop(paths);
}

void PhotoDropTarget::dragEnterEvent(QDragEnterEvent* e) {
    const QMimeData* m = e->mimeData();
    if (!m->hasUrls() || (_options.needsLocalFile && localFilesOf(m).isEmpty())) return;
    e->acceptProposedAction();
    setDragging(true);
}

void PhotoDropTarget::dragLeaveEvent(QDragLeaveEvent*) {
    setDragging(false);
}

void PhotoDropTarget::dropEvent(QDropEvent* e) {
    const QMimeData* m = e->mimeData();
    const QStringList files = localFilesOf(m);
    if (_options.needsLocalFile && files.isEmpty()) return setDragging(false);
    e->acceptProposedAction();
    dropPaths(files, m->hasUrls() && !m->urls().isEmpty());
}

}  // namespace tovik::assistant_kit
