#pragma once
// The full-size drawer of compact windows: a header with a close button, a strip of quick cards,
// an Explore grid, the recent conversations as cards and a profile row with a settings button,
// over a softly animated backdrop.
#include "sidebar/presentation/widgets/sidebar_view.h"

namespace tovik::sidebar {

class SidebarDrawer final : public SidebarView {
    Q_OBJECT
  public:
    explicit SidebarDrawer(SidebarCallbacks callbacks, QWidget* parent = nullptr);

  protected:
    void rebuild() override;
};

}  // namespace tovik::sidebar
