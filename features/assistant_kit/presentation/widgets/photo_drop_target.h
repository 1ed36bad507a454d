#pragma once
// A drop target for photos from the desktop: it tells whether a drag is over it (its look is the
// subclass's) and hands on the local files of a drop.
#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>

class QMimeData;

namespace tovik::assistant_kit {

class PhotoDropTarget : public QWidget {
  public:
    struct Options {
        // Only a drag holding a local file is taken (else any drag with addresses).
        bool needsLocalFile = false;
        // Only a drag whose first address is a local file is taken, and only that file goes on.
        bool firstItemOnly = false;
    };
    using OnDrop = std::function<void(const QStringList& localFiles)>;
    explicit PhotoDropTarget(OnDrop onDrop, Options options, QWidget* parent = nullptr);
    explicit PhotoDropTarget(OnDrop onDrop, QWidget* parent = nullptr)
        : PhotoDropTarget(std::move(onDrop), {}, parent) {}

    bool dragging() const { return _dragging; }
    // The local files of a drop, in order; other addresses are left out.
    static QStringList localFilesOf(const QMimeData* data);
    // As a drop does: the drag's look ends, and the files go on when the drop held any item (an
    // empty drop does nothing).
    void dropPaths(const QStringList& paths, bool hadItems);

  protected:
    // A drag entered or left; repaints by default.
    virtual void draggingChanged() { update(); }
    void dragEnterEvent(QDragEnterEvent* e) override;
    void dragLeaveEvent(QDragLeaveEvent* e) override;
    void dropEvent(QDropEvent* e) override;

  private:
    // The files a drag or drop offers under the options; none when it is not taken.
    std::optional<QStringList> taken(const QMimeData* m) const;
    void setDragging(bool on);
    OnDrop _onDrop;
    Options _options;
    bool _dragging = false;
};

}  // namespace tovik::assistant_kit
