#pragma once
// The cloud-drive page: the compact layout below 600 px of width, the wide one above, and the
// state's messages as snack bars.
#include "features/gpt_drive/presentation/blocs/gpt_drive_cubit.h"
#include "platform/async/stream_subscription.h"

#include <QWidget>

namespace tovik::ui {
class AppAdaptiveLayout;
}  // namespace tovik::ui

namespace tovik::gpt_drive {

class GptDriveLayout;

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
