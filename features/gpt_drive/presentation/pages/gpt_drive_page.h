#pragma once
// The cloud-drive page: the compact layout below 600 px of width, the wide one above, and the
// state's messages as snack bars. A guest has no drive: the page asks them to sign in instead.
#include "features/gpt_drive/presentation/blocs/gpt_drive_cubit.h"
#include "features/gpt_drive/presentation/pages/gpt_drive_page_shell.h"

#include <QWidget>

namespace tovik::gpt_drive {

class GptDriveLayout;

class GptDrivePage : public GptDrivePageShell {
    Q_OBJECT
  public:
    GptDrivePage(std::shared_ptr<GptDriveCubit> cubit, int initialTab, bool signedIn = true,
                 QWidget* parent = nullptr);
    GptDriveLayout* currentLayout() const;
    GptDriveCubit& cubit() const { return holder(); }
};

}  // namespace tovik::gpt_drive
