#include "features/answer/widgets/answer_style.h"

#include "core/theme/theme_scope.h"
#include "ui_kit/src/theme/app_theme.h"

namespace tovik::answer {

const ui::AppTextStyles& textStylesOf(const QWidget* w) {
    if (const ui::AppTheme* theme = w ? ui::AppTheme::of(w) : nullptr) return *theme->textStyles();
    static const auto fallback = ui::AppTextStyles::resolve(ui::AppWindowSize::compact, false);
    return *fallback;
}

}  // namespace tovik::answer
