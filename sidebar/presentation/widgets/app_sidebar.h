#pragma once
// The permanent, resizable sidebar of wide windows: the wordmark, the destination tiles, the
// conversation history and the account, with a resize strip along its right edge.
#include "sidebar/presentation/widgets/sidebar_column_view.h"

namespace tovik::sidebar {

class AppSidebar final : public SidebarColumnView {
    Q_OBJECT
  public:
    explicit AppSidebar(SidebarCallbacks callbacks, QWidget* parent = nullptr);
};

}  // namespace tovik::sidebar
