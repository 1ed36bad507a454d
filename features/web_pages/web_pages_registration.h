#pragma once
// Plugs the in-app web page into the route table as the page of "/html" and "/web-view".

#include <functional>

class QWidget;

namespace tovik::ui {
struct AppWebViewArgs;
}

namespace tovik::routes {

// Makes the page for the arguments a route read; by default an AppWebViewPage.
using WebPageFactory = std::function<QWidget*(const ui::AppWebViewArgs&)>;
// Plugs the pages of "/html" and "/web-view" into the route table.
void registerWebPageRoutes(WebPageFactory make = {});

}  // namespace tovik::routes
