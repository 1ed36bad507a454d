#pragma once

#include <QString>

namespace tovik::ui {

enum class AppWindowSize { compact, medium, expanded };

// Below 600 compact, below 840 medium, else expanded (both bounds strict "less than").
inline AppWindowSize classifyWindowWidth(double width) {
    if (width < 600) return AppWindowSize::compact;
    if (width < 840) return AppWindowSize::medium;
    return AppWindowSize::expanded;
}

QString toString(AppWindowSize size);  // "AppWindowSize.compact"

}  // namespace tovik::ui
