#pragma once
// A shown window under an AppTheme with a column to put components in, for widget tests.
#include "testing/helpers/event_loop.h"
#include "ui_kit/src/theme/app_theme.h"

#include <QTest>
#include <QVBoxLayout>

namespace tovik::ui::test_support {

struct ThemedWindow {
    QWidget* page = new QWidget;
    AppTheme root{page};
    QVBoxLayout* column = new QVBoxLayout(page);

    explicit ThemedWindow(int width = 800, int height = 600) {
        root.resize(width, height);
        root.show();
        root.activateWindow();  // so that focus (and the focused look) reaches its fields
        (void)QTest::qWaitForWindowActive(&root);
    }
    // Adds and shows `w`, then lets pending layout and styling run.
    template <typename W>
    W* add(W* w) {
        column->addWidget(w);
        w->show();
        test::settle();
        return w;
    }
};

}  // namespace tovik::ui::test_support
