#include "ui_kit/src/theme/app_style.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QFileInfo>
#include <QImage>
#include <QLibraryInfo>
#include <QMainWindow>
#include <QMenuBar>

#include <dlfcn.h>
#include <cstdio>
#include <cstdlib>

namespace tovik::ui {
namespace {

bool loaded(const QString& path) {
    void* handle = ::dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_NOLOAD);
    if (handle) ::dlclose(handle);
    return handle != nullptr;
}

// Every start makes the menu bar; its overflow button's icon is drawn, as reading Fusion's from its
// image files loads every image-format plug-in and the codecs behind them. Run in a fresh process:
// a plug-in stays loaded once any earlier test of the binary has read a picture.
TEST(AppStyle, TheMenuBarLoadsNoImageFormatPlugInAndItsOverflowIconIsDrawn) {
    const QString jpeg =
        QLibraryInfo::path(QLibraryInfo::PluginsPath) + QStringLiteral("/imageformats/libqjpeg.so");
    if (!QFileInfo::exists(jpeg)) GTEST_SKIP() << "no " << jpeg.toStdString();
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            // Each broken promise ends the child with its own code and says why on stderr.
            auto fail = [](int code, const char* why) {
                std::fprintf(stderr, "%s\n", why);
                std::_Exit(code);
            };
            if (loaded(jpeg)) fail(2, "the JPEG plug-in was loaded before the menu bar");
            installAppStyle();
            QMainWindow window;
            window.menuBar()->addMenu(QStringLiteral("File"));
            if (loaded(jpeg)) fail(3, "making the menu bar loaded the JPEG plug-in");
            for (const auto which :
                 {QStyle::SP_ToolBarHorizontalExtensionButton, QStyle::SP_ToolBarVerticalExtensionButton}) {
                const QImage image = QApplication::style()->standardIcon(which).pixmap(16).toImage();
                if (image.isNull()) fail(4, "an overflow icon is empty");
                int inked = 0;
                for (int y = 0; y < image.height(); ++y)
                    for (int x = 0; x < image.width(); ++x) inked += qAlpha(image.pixel(x, y)) > 0;
                // Two chevrons: some ink, most of it clear.
                if (inked <= 10 || inked >= image.width() * image.height() / 2)
                    fail(5, "an overflow icon is not two chevrons");
            }
            if (loaded(jpeg)) fail(6, "drawing the overflow icons loaded the JPEG plug-in");
            std::_Exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace tovik::ui
