// The web view page with an asset document and with an unreachable address, in the three themes at
// 1x and 2x, into <build>/screenshots/.
#include "testing/helpers/event_loop.h"
#include "ui_kit/tests/screenshot_support.h"
#include "ui_kit/webview/app_web_view_page.h"

#include <gtest/gtest.h>

using namespace tovik;
using namespace tovik::ui;

TEST(WebViewGallery, AssetDocumentAndFailure) {
    shootInThemes(
        "web-view-terms", QSize(720, 560), [](QWidget* page) { return page; },
        [](QWidget*, QVBoxLayout* column) {
            column->setContentsMargins(0, 0, 0, 0);
            column->addWidget(new AppWebViewPage({std::nullopt, QString("assets/html/terms.html"), "Terms"}),
                              1);
        },
        [](QWidget* root) {
            auto* page = root->findChild<AppWebViewPage*>();
            return page && !page->isLoading();
        });
    // The document itself, as the web engine draws it (a widget render does not reach it).
    AppWebViewPage page({std::nullopt, QString("assets/html/terms.html"), "Terms"});
    page.resize(720, 560);
    page.show();
    ASSERT_TRUE(
        test::spinUntil([&] { return page.webView() && !page.isLoading(); }, std::chrono::seconds(30)));
    test::spinUntil([] { return false; }, std::chrono::milliseconds(500));  // the first frame of the document
    const QString dir = qEnvironmentVariable("TOVIK_BUILD_DIR", QDir::currentPath()) + "/screenshots";
    EXPECT_TRUE(page.webView()->grab().save(dir + "/web-view-terms-document-1x.png"));
    shootInThemes(
        "web-view-failed", QSize(720, 420), [](QWidget* page) { return page; },
        [](QWidget*, QVBoxLayout* column) {
            column->setContentsMargins(0, 0, 0, 0);
            column->addWidget(new AppWebViewPage({QString("exa mple.com"), std::nullopt, ""}), 1);
        });
}
