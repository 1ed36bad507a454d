#include "sidebar/presentation/widgets/app_navigation_rail.h"

namespace tovik::sidebar {

AppNavigationRail::AppNavigationRail(SidebarCallbacks callbacks, QWidget* parent)
    : SidebarColumnView(SidebarViewKind::rail, std::move(callbacks), parent) {
    setObjectName(QStringLiteral("AppNavigationRail"));
    setFixedWidth(56);
    // Built at its first model, or as it is first polished without one.
    buildWhenShown();
}

}  // namespace tovik::sidebar
