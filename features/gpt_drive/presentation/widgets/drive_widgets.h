#pragma once
// The drive screen's pieces: tiles of folders and files, the grid arithmetic, the tab chips and
// breadcrumbs, the empty views, the drop zone, the upload banner and the storage meter. None of
// them talks to the state holder: the layout hands each its data and callbacks.
#include "features/gpt_drive/presentation/blocs/gpt_drive_state.h"

#include <QWidget>

#include <functional>

class QMimeData;
class QMouseEvent;
class QDragEnterEvent;
class QDragLeaveEvent;
class QDropEvent;

namespace tovik::ui {
class TovikFilterChip;
}

namespace tovik::gpt_drive {

// Columns and tile width of a wrapping grid: c = floor((w + gap) / (minTile + gap)) within 1..maxColumns.
struct DriveGrid {
    int columns = 1;
    double tileWidth = 0;
};
DriveGrid driveGridFor(double available, double minTile, int maxColumns, double gap = 14);
// The folder grid (tiles of at least 280 px, 8 columns at most) and the file grid (320, 6) of a
// list `listWidth` wide (48 px of it are margins).
DriveGrid folderGridFor(double listWidth);
DriveGrid fileGridFor(double listWidth);

enum class DriveFileKind { archive, pdf, sheet, image, other };
DriveFileKind driveFileKindOf(const QString& fileName);

// "<owner> • Updated <MMM dd, yyyy | today>".
QString folderInfoLine(const DriveFolderEntity& folder);
// "<MMM dd, yyyy | N/A>[ • <size as sent>]".
QString fileInfoLine(const DriveFileEntity& file);
// The banner's whole percent (fraction dropped, 0..100) and the meter's ratio and "12.3% used".
int bannerPercent(double progress);
double storageRatio(const UsedStorageEntity& used);
QString storagePercentText(const UsedStorageEntity& used);
// The share dialog's rule, on the trimmed text: none when valid, else the message to show.
std::optional<QString> validateShareEmail(const QString& text);
std::optional<QString> validateFolderName(const QString& text);

struct DriveListCallbacks {
    std::function<void(const DriveFolderEntity&)> openFolder, shareFolder, deleteFolder, restoreFolder;
    std::function<void(const DriveFileEntity&)> downloadFile, shareFile, deleteFile, restoreFile;
};

class GptDriveFolderTile : public QWidget {
    Q_OBJECT
  public:
    GptDriveFolderTile(const DriveFolderEntity& folder, GptDriveTab tab, int nameLines,
                       const DriveListCallbacks& callbacks, QWidget* parent = nullptr);
};

class GptDriveFileTile : public QWidget {
    Q_OBJECT
  public:
    GptDriveFileTile(const DriveFileEntity& file, GptDriveTab tab, int nameLines, const DriveListCallbacks& callbacks,
                     QWidget* parent = nullptr);
};

// Title and subtitle of the empty listing, by place.
struct DriveEmptyTexts {
    QString title;
    std::optional<QString> subtitle;
};
DriveEmptyTexts driveEmptyTexts(GptDriveTab tab, bool insideFolder);
QWidget* makeDriveEmptyView(GptDriveTab tab, bool insideFolder, QWidget* parent = nullptr);

// The four tab chips; the layout keeps one row across its rebuilds, so that a change of the active
// tab animates over 200 ms instead of swapping chips.
class GptDriveCategoryTabs : public QWidget {
    Q_OBJECT
  public:
    GptDriveCategoryTabs(GptDriveTab active, std::function<void(GptDriveTab)> onSelect, QWidget* parent = nullptr);
    void setActive(GptDriveTab tab);
    ui::TovikFilterChip* chip(GptDriveTab tab) const;

  private:
    QList<QPair<GptDriveTab, ui::TovikFilterChip*>> _chips;
};
QWidget* makeDriveBreadcrumbs(GptDriveTab tab, const QList<DriveFolderEntity>& stack, std::function<void()> onRoot,
                              std::function<void(int)> onCrumb, QWidget* parent = nullptr);

// The "+" button: "New Folder" and "Upload File".
QWidget* makeDrivePlusMenu(std::function<void()> onNewFolder, std::function<void()> onUpload,
                           QWidget* parent = nullptr);

// Local files dropped from the desktop, or a tap to pick some.
class GptDriveDropZone : public QWidget {
    Q_OBJECT
  public:
    GptDriveDropZone(std::function<void(QStringList)> onFiles, std::function<void()> onTap, QWidget* parent = nullptr);
    bool isDragActive() const { return _dragging; }
    // The local regular files of a drop (tests drive this with a QMimeData).
    static QStringList localFilesOf(const QMimeData* mime);

  protected:
    void paintEvent(QPaintEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;
    void dragEnterEvent(QDragEnterEvent*) override;
    void dragLeaveEvent(QDragLeaveEvent*) override;
    void dropEvent(QDropEvent*) override;

  private:
    std::function<void(QStringList)> _onFiles;
    std::function<void()> _onTap;
    bool _dragging = false;
};

class GptDriveUploadBanner : public QWidget {
    Q_OBJECT
  public:
    GptDriveUploadBanner(std::function<void()> onCancel, QWidget* parent = nullptr);
    void setProgress(double progress, const std::optional<QString>& message);
    QString percentText() const;
    QString messageText() const;
    QSize sizeHint() const override { return {540, 78}; }

  protected:
    void paintEvent(QPaintEvent*) override;

  private:
    double _progress = 0;
    QString _message;
    QWidget* _cancel = nullptr;
};

class GptDriveStorageBar : public QWidget {
    Q_OBJECT
  public:
    explicit GptDriveStorageBar(UsedStorageEntity used, QWidget* parent = nullptr);
    const UsedStorageEntity& used() const { return _used; }
    // The drawn share of the bar: 0, else at least 6 px of it.
    double drawnFraction() const;
    QSize sizeHint() const override { return {400, 86}; }

  protected:
    void paintEvent(QPaintEvent*) override;

  private:
    UsedStorageEntity _used;
};

}  // namespace tovik::gpt_drive
