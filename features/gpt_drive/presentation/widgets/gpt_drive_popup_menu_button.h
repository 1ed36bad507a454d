#pragma once
// The drive's "+" button: a 40 px round trigger whose menu offers "New Folder" and "Upload File".
#include "ui_kit/components/app_bar/tovik_action_menu.h"

#include <functional>

namespace tovik::gpt_drive {

class GptDrivePopupMenuButton : public ui::TovikActionMenu {
    Q_OBJECT
  public:
    GptDrivePopupMenuButton(std::function<void()> onNewFolder, std::function<void()> onUpload,
                            QWidget* parent = nullptr);
};

}  // namespace tovik::gpt_drive
