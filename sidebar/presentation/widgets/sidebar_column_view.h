#pragma once
// What the sidebar and the rail share: one column of the wordmark (sidebar only), the destination
// tiles, the history (sidebar only) and the account tile, rebuilt under the reader without moving
// the list or the focus.
#include "sidebar/presentation/widgets/sidebar_view.h"

namespace tovik::sidebar {

class SidebarColumnView : public SidebarView {
    Q_OBJECT
  protected:
    using SidebarView::SidebarView;
    void rebuild() override;
};

}  // namespace tovik::sidebar
