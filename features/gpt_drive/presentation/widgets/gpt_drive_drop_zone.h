#pragma once
// The wide layout's drop zone.
#include <QStringList>
#include <QWidget>

#include <functional>

class QMimeData;
class QDragEnterEvent;
class QDragLeaveEvent;
class QDropEvent;

namespace tovik::gpt_drive {

// Local files dropped from the desktop, or a tap to pick some.
class GptDriveDropZone : public QWidget {
    Q_OBJECT
  public:
    GptDriveDropZone(std::function<void(QStringList)> onFiles, std::function<void()> onTap,
                     QWidget* parent = nullptr);
    bool isDragActive() const { return _dragging; }
    // The local regular files of a drop (tests drive this with a QMimeData).
    static QStringList localFilesOf(const QMimeData* mime);

  protected:
    void paintEvent(QPaintEvent*) override;
    void dragEnterEvent(QDragEnterEvent*) override;
    void dragLeaveEvent(QDragLeaveEvent*) override;
    void dropEvent(QDropEvent*) override;

  private:
    std::function<void(QStringList)> _onFiles;
    bool _dragging = false;
};

}  // namespace tovik::gpt_drive
