// The stock parts every page shares, in the whole application and in both themes: scroll bars
// (a thumb that stands out from its groove the right way round, no arrow buttons), the menu bar
// and its menus in the theme's colours. With TOVIK_SHOTS_DIR set, each is saved for a person.
#include "core/theme/theme_cubit.h"
#include "core/theme/theme_scope.h"
#include "testing/helpers/signed_in_walkthrough.h"

#include <QDir>
#include <QMenu>
#include <QMenuBar>
#include <QScrollBar>
#include <QStyleOptionSlider>

namespace tovik::app::app_looks_test {
namespace {

void saveLook(QWidget* w, const QString& name) {
    const QString dir = qEnvironmentVariable("TOVIK_SHOTS_DIR");
    if (dir.isEmpty()) return;
    QDir().mkpath(dir);
    w->grab().save(dir + u"/looks-"_qs + name + u".png"_qs);
}

int lightnessOf(QColor c) {
    return c.toHsl().lightness();
}

TEST_F(BootFixture, ScrollBarsMenusAndTheMenuBarTakeTheTheme) {
    bootSignedIn(*this, QSize(1100, 760));
    auto cubit = locator().get<core::ThemeCubit>();
    for (const auto type : {core::AppThemeType::light, core::AppThemeType::dark}) {
        test::runSync(cubit->setTheme(type));
        test::settle();
        const core::ThemeData& theme = *core::ThemeScope::applicationTheme();
        const bool dark = theme.isDark();
        const QString name = dark ? u"dark"_qs : u"light"_qs;
        SCOPED_TRACE(name.toStdString());

        // A scroll bar as any page's scroll area has one.
        QScrollBar bar(Qt::Vertical, root);
        bar.setRange(0, 300);
        bar.setPageStep(100);
        bar.setValue(150);
        bar.resize(bar.sizeHint().width(), 300);
        bar.show();
        test::settle();
        QStyleOptionSlider option;
        option.initFrom(&bar);
        option.orientation = Qt::Vertical;
        option.minimum = bar.minimum();
        option.maximum = bar.maximum();
        option.pageStep = bar.pageStep();
        option.singleStep = bar.singleStep();
        option.sliderPosition = option.sliderValue = bar.value();
        option.subControls = QStyle::SC_All;
        QStyle* style = bar.style();
        EXPECT_TRUE(style->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarAddLine, &bar)
                        .isEmpty());
        EXPECT_TRUE(style->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSubLine, &bar)
                        .isEmpty());
        const QRect thumb =
            style->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, &bar);
        ASSERT_FALSE(thumb.isEmpty());
        const QImage look = bar.grab().toImage();
        saveLook(&bar, u"scroll-bar-"_qs + name);
        const QColor thumbInk = look.pixelColor(thumb.center());
        const QColor groove = look.pixelColor(bar.width() / 2, 4);
        // Dark on light, light on dark: the thumb is the strong mark.
        if (dark)
            EXPECT_GT(lightnessOf(thumbInk), lightnessOf(groove) + 20) << thumbInk.name().toStdString();
        else
            EXPECT_LT(lightnessOf(thumbInk), lightnessOf(groove) - 20) << thumbInk.name().toStdString();
        // The groove lies on the page, not a grey of its own.
        EXPECT_LE(std::abs(lightnessOf(groove) - lightnessOf(theme.pageBackground)), 12)
            << groove.name().toStdString();
        bar.hide();

        // The menu bar and its menus.
        QMenuBar* menuBar = window->menuBar();
        const QImage barLook = menuBar->grab().toImage();
        saveLook(menuBar, u"menu-bar-"_qs + name);
        const QColor barFill = barLook.pixelColor(barLook.width() - 4, barLook.height() / 2);
        EXPECT_LE(std::abs(lightnessOf(barFill) - lightnessOf(theme.pageBackground)), 12)
            << barFill.name().toStdString();
        QMenu* file = menuBar->actions().value(0) ? menuBar->actions().value(0)->menu() : nullptr;
        ASSERT_NE(file, nullptr);
        file->popup(window->mapToGlobal(QPoint(8, menuBar->height())));
        ASSERT_TRUE(test::spinUntil([&] { return file->isVisible(); }));
        test::settle();
        const QImage menuLook = file->grab().toImage();
        saveLook(file, u"menu-"_qs + name);
        const QColor menuFill = menuLook.pixelColor(menuLook.width() - 8, menuLook.height() / 2);
        EXPECT_EQ(menuFill.rgb(), theme.scheme.surfaceContainer.rgb()) << menuFill.name().toStdString();
        file->hide();
        test::settle();

        // The sidebar's icon chips lie on the sidebar in its theme: deep tints in the dark one
        // (they glared pale).
        QWidget* tile = nullptr;
        for (auto* w : window->findChildren<QWidget*>(QStringLiteral("tile-rovivod_ai")))
            if (w->isVisible()) tile = w;
        ASSERT_NE(tile, nullptr);
        saveLook(tile->parentWidget(), u"sidebar-"_qs + name);
        const QColor chip = tile->grab().toImage().pixelColor(2 + 6 + 4, tile->height() / 2);
        if (dark)
            EXPECT_LT(lightnessOf(chip), 90) << chip.name().toStdString();
        else
            EXPECT_GT(lightnessOf(chip), 200) << chip.name().toStdString();
    }
}

}  // namespace
}  // namespace tovik::app::app_looks_test
