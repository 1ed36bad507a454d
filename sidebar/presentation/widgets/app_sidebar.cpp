#include "sidebar/presentation/widgets/app_sidebar.h"

namespace tovik::sidebar {

AppSidebar::AppSidebar(SidebarCallbacks callbacks, QWidget* parent)
    : SidebarColumnView(SidebarViewKind::sidebar, std::move(callbacks), parent) {
    setObjectName(QStringLiteral("AppSidebar"));
    rebuild();
}

}  // namespace tovik::sidebar
