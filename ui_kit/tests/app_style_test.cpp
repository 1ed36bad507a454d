#include "ui_kit/src/theme/app_style.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QFileInfo>
#include <QImage>
#include <QLibraryInfo>
#include <QMainWindow>
#include <QMenuBar>

#include <dlfcn.h>

namespace tovik::ui {
namespace {

bool loaded(const QString& path) {
    void* handle = ::dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_NOLOAD);
    if (handle) ::dlclose(handle);
    return handle != nullptr;
}

// Every start makes the menu bar; its overflow button's icon is drawn, as reading Fusion's from its
// image files loads every image-format plug-in and the codecs behind them.
TEST(AppStyle, TheMenuBarLoadsNoImageFormatPlugInAndItsOverflowIconIsDrawn) {
    installAppStyle();
    const QString jpeg =
        QLibraryInfo::path(QLibraryInfo::PluginsPath) + QStringLiteral("/imageformats/libqjpeg.so");
    if (!QFileInfo::exists(jpeg)) GTEST_SKIP() << "no " << jpeg.toStdString();
    QMainWindow window;
    window.menuBar()->addMenu(QStringLiteral("File"));
    EXPECT_FALSE(loaded(jpeg));

    for (const auto which :
         {QStyle::SP_ToolBarHorizontalExtensionButton, QStyle::SP_ToolBarVerticalExtensionButton}) {
        const QImage image = QApplication::style()->standardIcon(which).pixmap(16).toImage();
        ASSERT_FALSE(image.isNull());
        int inked = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) inked += qAlpha(image.pixel(x, y)) > 0;
        // Two chevrons: some ink, most of it clear.
        EXPECT_GT(inked, 10) << which;
        EXPECT_LT(inked, image.width() * image.height() / 2) << which;
    }
    EXPECT_FALSE(loaded(jpeg));
}

}  // namespace
}  // namespace tovik::ui
