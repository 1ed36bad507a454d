#pragma once
// Renders a page in the three themes at 1x and 2x into <build>/screenshots/<name>-<theme>-<scale>.png,
// for people to look at. Shared by the screenshot tests of ui_kit and of the composer.
#include "core/theme/theme_scope.h"
#include "testing/helpers/event_loop.h"
#include "ui_kit/src/theme/app_theme.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QVBoxLayout>

#include <functional>

namespace tovik::ui {

// `wrap` gives what the theme holds (the page, or a provider around it); `ready`, when given, is
// waited for before drawing.
inline void shootInThemes(const QString& name, QSize size, const std::function<QWidget*(QWidget* page)>& wrap,
                          const std::function<void(QWidget* page, QVBoxLayout* column)>& build,
                          const std::function<bool(QWidget* root)>& ready = {}) {
    const QString dir =
        qEnvironmentVariable("TOVIK_BUILD_DIR", QDir::currentPath()) + QStringLiteral("/screenshots");
    QDir().mkpath(dir);
    const std::pair<const char*, core::ThemeRef> themes[] = {{"light", core::AppThemes::lightTheme()},
                                                             {"dark", core::AppThemes::darkTheme()},
                                                             {"blue-haze", core::AppThemes::blueHazeTheme()}};
    for (const auto& [themeName, theme] : themes) {
        auto* page = new QWidget;
        auto* column = new QVBoxLayout(page);
        column->setContentsMargins(16, 16, 16, 16);
        column->setSpacing(12);
        core::ThemeScope scope(theme, new AppTheme(wrap(page)));
        scope.resize(size);
        scope.show();
        build(page, column);
        column->addStretch(1);
        if (ready) {
            ASSERT_TRUE(test::spinUntil([&] { return ready(&scope); })) << name.toStdString();
        }
        test::settle();
        for (int scale : {1, 2}) {
            QImage image(size * scale, QImage::Format_ARGB32_Premultiplied);
            image.setDevicePixelRatio(scale);
            image.fill(theme->pageBackground);
            scope.render(&image);
            const QString file = QStringLiteral("%1/%2-%3-%4x.png").arg(dir, name, themeName).arg(scale);
            ASSERT_TRUE(image.save(file)) << file.toStdString();
        }
    }
    test::settle();  // what waited on routes that went with the window ends now
}

}  // namespace tovik::ui
