/*
 * Shared building blocks for dialogs: text styles looked up from the theme, a box that paints its
 * decoration, a fixed-height gap and a frameless scroller that shows what lies behind it.
 */
#include "ui_kit/components/dialogs/dialog_parts.h"

#include "ui_kit/src/theme/app_theme.h"

#include <QPainter>
#include <QScrollArea>

namespace tovik::ui::dialog_parts {

const AppTextStyles& stylesFor(const QWidget* w) {
    if (const AppTheme* t = AppTheme::of(w)) return *t->textStyles();
    // Where no theme is found, the compact styles stand in; being static, they are built once and
    // outlive the returned reference.
    static const auto fallback = AppTextStyles::resolve(AppWindowSize::compact, false);
    return *fallback;
}

AppTextStyle styled(const QWidget* ctx, const AppTextStyle& base, AsPublicSans change) {
    Q_UNUSED(ctx);
    return asPublicSans(base, change);
}

void Box::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // The decoration is asked for at each paint, so a callback that reads the theme needs no
    // restyling.
    _painter.paint(p, rect(), _decoration());
}

QWidget* fixedSpace(int h) {
    auto* w = new QWidget;
    w->setFixedHeight(h);
    return w;
}

QScrollArea* makeScroll(QWidget* column, QWidget* parent) {
    auto* scroll = new QScrollArea(parent);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The dialog paints its own surface; the scroller stays see-through.
    QPalette clear = scroll->palette();
    // The column inherits this palette, so a filled background there stays invisible too.
    clear.setColor(QPalette::Window, Qt::transparent);
    clear.setColor(QPalette::Base, Qt::transparent);
    scroll->setPalette(clear);
    scroll->viewport()->setPalette(clear);
    scroll->viewport()->setAutoFillBackground(false);
    column->setAutoFillBackground(false);
    scroll->setWidget(column);
    return scroll;
}

}  // namespace tovik::ui::dialog_parts
