/*
 * Stacks a title and, for large headings, an optional subtitle in a column. The texts are created
 * with empty styles and get their fonts and colours in restyle(), which runs at the end of
 * construction and after each style change the theme reports. A theme switch therefore changes the
 * look without making the texts anew.
 */
#include "ui_kit/components/app_bar/tovik_page_heading.h"

#include "core/theme/theme_scope.h"
#include "ui_kit/src/theme/app_theme.h"
#include "ui_kit/src/widgets/box_layouts.h"
#include "ui_kit/src/widgets/tovik_text.h"

#include <QEvent>
#include <QVBoxLayout>

namespace tovik::ui {

TovikPageHeading::TovikPageHeading(QString title, std::optional<QString> subtitle, bool large,
                                   int titleWeight, QWidget* parent)
    : QWidget(parent), _large(large), _weight(titleWeight) {
    auto* column = ui::vbox(this, 4);
    // This stretch and the one after the texts share the spare height, which keeps the block
    // centred vertically.
    column->addStretch(1);
    _title = new TovikText(std::move(title), AppTextStyle{}, TovikText::Options{.maxLines = 1, .wrap = false},
                           this);
    column->addWidget(_title);
    const QString trimmed = subtitle ? subtitle->trimmed() : QString();
    // A subtitle that is blank after trimming, or given to a small heading, creates no widget;
    // _subtitle then stays null and restyle() skips it.
    if (large && !trimmed.isEmpty()) {
        _subtitle = new TovikText(trimmed, AppTextStyle{}, TovikText::Options{.maxLines = 2}, this);
        column->addWidget(_subtitle);
    }
    column->addStretch(1);
    restyle();
}

AppTextStyle TovikPageHeading::titleStyle(const QWidget* context, bool large, int titleWeight) {
    const auto& styles = AppTheme::textStylesOrCompact(context);
    const QColor onSurface = core::ThemeScope::of(context).scheme.onSurface;
    if (!large) return asPublicSans(styles.text20, {.color = onSurface, .fontWeight = titleWeight});
    // Letter spacing follows the theme's font size, so it scales with it: at 24 it is -0.48. The
    // fallback covers a style that sets no size.
    const double size = styles.text24.fontSize.value_or(24);
    return asPublicSans(
        styles.text24,
        {.color = onSurface, .fontWeight = titleWeight, .height = 1.2, .letterSpacing = -0.02 * size});
}

AppTextStyle TovikPageHeading::subtitleStyle(const QWidget* context) {
    const auto& styles = AppTheme::textStylesOrCompact(context);
    return asPublicSans(
        styles.text14,
        {.color = core::ThemeScope::of(context).scheme.onSurfaceVariant, .fontWeight = 300, .height = 1.5});
}

void TovikPageHeading::restyle() {
    _title->setStyle(titleStyle(this, _large, _weight));
    if (_subtitle) _subtitle->setStyle(subtitleStyle(this));
}

bool TovikPageHeading::event(QEvent* e) {
    if (AppTheme::changesStyles(e)) restyle();
    return QWidget::event(e);
}

}  // namespace tovik::ui
