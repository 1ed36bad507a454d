#pragma once
// The cloud-drive page: the four tabs or the breadcrumbs of the opened folders, the listing as
// folder and file tiles, the storage meter, the "+" menu, the drop zone (wide layout) and the
// upload banner. A compact layout below 600 px of width with an app bar, the wide one above.
#include "features/gpt_drive/presentation/blocs/gpt_drive_cubit.h"
#include "features/gpt_drive/presentation/widgets/drive_widgets.h"
#include "platform/async/lifetime_guard.h"
#include "platform/async/stream_subscription.h"

#include <QWidget>

class QVBoxLayout;
class QResizeEvent;
class QLabel;

namespace tovik::ui {
class AppAdaptiveLayout;
class TovikPullToRefresh;
}  // namespace tovik::ui

namespace tovik::gpt_drive {

// The folders and files of one listing: a column of full-width tiles below 600 px, else two
// wrapping grids whose columns follow the width.
class GptDriveListView : public QWidget {
    Q_OBJECT
  public:
    GptDriveListView(GptDriveDataEntity data, GptDriveTab tab, bool insideFolder, DriveListCallbacks callbacks,
                     QWidget* header, QWidget* parent = nullptr);
    bool isGridForm() const { return _grid; }
    int folderColumns() const { return _folderColumns; }
    int fileColumns() const { return _fileColumns; }
    // Lays the tiles out for a width (the view does it itself on resize).
    void layoutFor(int width);

  protected:
    void resizeEvent(QResizeEvent*) override;

  private:
    GptDriveDataEntity _data;
    GptDriveTab _tab;
    bool _insideFolder;
    DriveListCallbacks _callbacks;
    QWidget* _header;
    QWidget* _tiles = nullptr;
    bool _grid = false;
    int _folderColumns = 0, _fileColumns = 0;
    int _laidOutFor = -1;
};

class GptDriveLayout : public QWidget {
    Q_OBJECT
  public:
    GptDriveLayout(std::shared_ptr<GptDriveCubit> cubit, bool compact, QWidget* parent = nullptr);
    ~GptDriveLayout() override;
    GptDriveListView* listView() const { return _list; }
    GptDriveUploadBanner* banner() const { return _banner; }
    GptDriveDropZone* dropZone() const { return _dropZone; }
    DriveListCallbacks callbacks();
    void newFolder();
    GptDriveCategoryTabs* categoryTabs() const { return _tabs; }

  protected:
    void resizeEvent(QResizeEvent*) override;

  private:
    void rebuild(const GptDriveState& s);
    void placeBanner();
    QWidget* buildHeader(const GptDriveState& s);

    std::shared_ptr<GptDriveCubit> _cubit;
    bool _compact;
    QVBoxLayout* _outer = nullptr;
    QWidget* _top = nullptr;
    GptDriveCategoryTabs* _tabs = nullptr;  // kept across rebuilds
    QWidget* _content = nullptr;
    GptDriveListView* _list = nullptr;
    GptDriveDropZone* _dropZone = nullptr;
    GptDriveUploadBanner* _banner = nullptr;
    StreamSubscription _states;
    LifetimeGuard _lifetime;
};

class GptDrivePage : public QWidget {
    Q_OBJECT
  public:
    GptDrivePage(std::shared_ptr<GptDriveCubit> cubit, int initialTab, QWidget* parent = nullptr);
    ~GptDrivePage() override;
    GptDriveLayout* currentLayout() const;
    GptDriveCubit& cubit() const { return *_cubit; }

  private:
    std::shared_ptr<GptDriveCubit> _cubit;
    ui::AppAdaptiveLayout* _adaptive = nullptr;
    StreamSubscription _messages;
};

}  // namespace tovik::gpt_drive
