#pragma once

#include "ui_kit/adaptive/app_window_size.h"
#include "ui_kit/src/theme/typography/app_text_style.h"

#include <memory>

namespace tovik::ui {

// One step of the type scale.
struct AppTextToken {
    double compactSize, mediumSize, expandedSize;
    int weight;
    double height;
    double letterSpacing;  // at the compact size
};

// The 19 styles of one window size class and bold-text setting; shared and never changed.
struct AppTextStyles {
    AppTextStyle text10, text11, text12, text13, text14, text15, text16, text17, text18, text20, text21,
        text24, text28, text32, text36, text40, text48, text56, text64;

    // Built once per (size class, bold text) pair and then served from a process-wide cache.
    static std::shared_ptr<const AppTextStyles> resolve(AppWindowSize size, bool boldText);
    static const AppTextToken (&tokens())[19];

    bool operator==(const AppTextStyles&) const = default;
};

size_t qHash(const AppTextStyles& styles, size_t seed = 0);

}  // namespace tovik::ui
