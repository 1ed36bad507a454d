/*
 * Stacks two wrapping lines of heading and the features row in one column, and paints a faint blue
 * glow on the widget itself, so the children draw over it.
 */
#include "features/library/presentation/widgets/desktop/library_desktop_hero.h"

#include "core/theme/theme_scope.h"
#include "features/library/presentation/widgets/common/library_pieces.h"
#include "features/library/presentation/widgets/desktop/library_features_row.h"
#include "ui_kit/src/widgets/box_layouts.h"

#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>

namespace tovik::library {

LibraryDesktopHero::LibraryDesktopHero(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("library-hero"));
    const auto& scheme = core::ThemeScope::of(this).scheme;
    auto* col = ui::vbox(this, 6, QMargins(32, 32, 32, 8));
    col->addWidget(
        wrappedLabel(QStringLiteral("Create. Explore. Imagine."), 34, 800, scheme.onSurface, this));
    col->addWidget(wrappedLabel(QStringLiteral("AI image generation, designed for your ideas."), 15, 400,
                                scheme.onSurfaceVariant, this));
    col->addSpacing(22);
    auto* features = new LibraryFeaturesRow(this);
    col->addWidget(features);
}

void LibraryDesktopHero::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // The glow is centred on the top left corner and reaches 80 % of the longer side: a hero of
    // 1000 x 300 px gets a radius of 800 px.
    QRadialGradient g(QPointF(0, 0), std::max(width(), height()) * 0.8);
    QColor tint(0x01, 0x83, 0xff);
    tint.setAlphaF(0.08);
    g.setColorAt(0, tint);
    // Beyond the radius the gradient keeps its last colour, so ending on transparent leaves the
    // rest of the hero untinted.
    g.setColorAt(1, Qt::transparent);
    p.fillRect(rect(), g);
}

}  // namespace tovik::library
