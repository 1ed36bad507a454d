#pragma once
// The drive at one width: the tabs or the breadcrumbs of the opened folders, the listing, the
// storage meter, the "+" menu, the drop zone (wide layout) and the upload banner. The compact
// layout below 600 px of width has an app bar.
#include "features/gpt_drive/presentation/blocs/gpt_drive_cubit.h"
#include "features/gpt_drive/presentation/pages/gpt_drive_page_shell.h"
#include "features/gpt_drive/presentation/widgets/drive_list_callbacks.h"
#include "features/gpt_drive/presentation/widgets/gpt_drive_category_tabs.h"
#include "features/gpt_drive/presentation/widgets/gpt_drive_drop_zone.h"
#include "features/gpt_drive/presentation/widgets/gpt_drive_list_view.h"
#include "features/gpt_drive/presentation/widgets/gpt_drive_upload_banner.h"
#include "platform/async/lifetime_guard.h"
#include "ui_kit/public/tovik_state_view.h"

#include <QWidget>

class QVBoxLayout;
class QResizeEvent;

namespace tovik::gpt_drive {

class GptDriveLayout : public ui::CubitView<GptDriveCubit, GptDriveState> {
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

    // The page hands over the state the layout is built from, then every new one.
    void apply(const GptDriveState& s) override;

  protected:
    void resizeEvent(QResizeEvent*) override;

  private:
    void rebuild(const GptDriveState& s);
    void placeBanner();
    QWidget* buildHeader(const GptDriveState& s);

    bool _compact;
    QVBoxLayout* _outer = nullptr;
    QWidget* _top = nullptr;
    GptDriveCategoryTabs* _tabs = nullptr;  // kept across rebuilds
    QWidget* _content = nullptr;
    GptDriveListView* _list = nullptr;
    GptDriveDropZone* _dropZone = nullptr;
    GptDriveUploadBanner* _banner = nullptr;
    std::optional<GptDriveState> _shown;
    LifetimeGuard _lifetime;
};

class GptDriveCompactLayout final : public GptDriveLayout {
    Q_OBJECT
  public:
    explicit GptDriveCompactLayout(std::shared_ptr<GptDriveCubit> cubit, QWidget* parent = nullptr);
};

class GptDriveExpandedLayout final : public GptDriveLayout {
    Q_OBJECT
  public:
    explicit GptDriveExpandedLayout(std::shared_ptr<GptDriveCubit> cubit, QWidget* parent = nullptr);
};

}  // namespace tovik::gpt_drive
