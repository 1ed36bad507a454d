#include "sidebar/presentation/widgets/app_sidebar.h"

namespace tovik::sidebar {

AppSidebar::AppSidebar(SidebarCallbacks callbacks, QWidget* parent)
    : SidebarColumnView(SidebarViewKind::sidebar, std::move(callbacks), parent) {
    setObjectName(QStringLiteral("AppSidebar"));
    // Built at its first model, or as it is first polished without one.
    buildWhenShown();
}

}  // namespace tovik::sidebar
