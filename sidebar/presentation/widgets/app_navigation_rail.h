#pragma once
// The 56 px rail that replaces the sidebar on wide windows while the chrome is collapsed: one icon
// button per destination and the account avatar.
#include "sidebar/presentation/widgets/sidebar_column_view.h"

namespace tovik::sidebar {

class AppNavigationRail final : public SidebarColumnView {
    Q_OBJECT
  public:
    explicit AppNavigationRail(SidebarCallbacks callbacks, QWidget* parent = nullptr);
};

}  // namespace tovik::sidebar
