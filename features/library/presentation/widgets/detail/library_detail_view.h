#pragma once
// A creation over the whole window: its title, download and "More options" (copy the prompt,
// share, delete), the zoomable picture and a strip of all the creations' thumbnails.
#include "features/library/domain/library_entities.h"
#include "platform/async/lifetime_guard.h"

#include <QCoroTask>
#include <QWidget>

#include <functional>

class QScrollArea;
class QLabel;
class QVariantAnimation;

namespace tovik::ui {
class TovikZoomView;
}

namespace tovik::library {

class SelectionLooks;

class LibraryDetailView : public QWidget {
    Q_OBJECT
  public:
    using DeleteAction = std::function<QCoro::Task<void>(QString creationId)>;
    using DownloadAction = std::function<void(QString imageUrl)>;
    LibraryDetailView(QList<LibraryCreationEntity> creations, int initialIndex, DeleteAction onDelete,
                      DownloadAction onDownload, QWidget* parent = nullptr);
    ~LibraryDetailView() override;
    static LibraryDetailView* open(QWidget* context, QList<LibraryCreationEntity> creations, int initialIndex,
                                   DeleteAction onDelete, DownloadAction onDownload);

    int currentIndex() const { return _currentIndex; }
    void setCurrent(int index);
    QScrollArea* strip() const { return _strip; }
    // Eases the strip in 250 ms to put the current thumbnail about 100 px from its left edge.
    void scrollToCurrent();
    bool isStripScrolling() const;
    // How far the current thumbnail's border has turned to the current look (0..1).
    double thumbLook(int index) const;
    bool isSharing() const { return _isSharing; }
    QCoro::Task<void> shareImage();
    QCoro::Task<void> confirmDelete();
    void copyPrompt();
    // The rows of the "More options" sheet for the creation shown: Copy Prompt when it has a
    // prompt, Share Image when it has a picture address, Delete Image always.
    QStringList moreOptions() const;
    // Opens the sheet; the picked row's action runs once the sheet has closed.
    QCoro::Task<void> showMoreMenu();
    void download();
    // The whole window: the route clamps this to its area.
    QSize sizeHint() const override { return {100000, 100000}; }

  protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;
    void hideEvent(QHideEvent*) override;
    bool event(QEvent*) override;

  private:
    // The colours of the theme in effect on what does not read them as it paints.
    void restyle();
    void showCurrent();
    void setSharing(bool sharing);

    QList<LibraryCreationEntity> _creations;
    int _currentIndex = 0;
    DeleteAction _onDelete;
    DownloadAction _onDownload;
    QLabel* _title = nullptr;
    ui::TovikZoomView* _zoom = nullptr;
    QScrollArea* _strip = nullptr;
    QVariantAnimation* _stripScroll = nullptr;
    SelectionLooks* _thumbLooks = nullptr;
    QList<QWidget*> _thumbs;
    QWidget* _sharingOverlay = nullptr;
    QWidget* _sharingCard = nullptr;
    QLabel* _sharingText = nullptr;
    QLabel* _none = nullptr;
    QWidget* _stripHost = nullptr;
    bool _isSharing = false;
    LifetimeGuard _lifetime;
};

}  // namespace tovik::library
