#pragma once
// Small builders the doctor views share: the card header, cards, the start button, empty states
// and the result dot of a switch (text, tiles, scrollers and dividers are the kit's).
#include "core/theme/theme_data.h"
#include "features/assistant_kit/presentation/widgets/assistant_segments.h"
#include "features/assistant_kit/presentation/widgets/assistant_text.h"
#include "features/assistant_kit/presentation/widgets/pane_parts.h"
#include "features/gpt_doctor/presentation/widgets/doctor_glyphs.h"
#include "ui_kit/public/theme_of.h"

#include <QString>

#include <functional>
#include <optional>

class QScrollArea;
class QWidget;

namespace tovik::ui {
class TovikText;
}

namespace tovik::gpt_doctor {

// A 40 px tinted tile, the title and a line below it, and an optional widget at the end.
QWidget* header(QWidget* ctx, char32_t g, const QString& title, const QString& line,
                QWidget* trailing = nullptr);
QWidget* card(QWidget* body, const QString& name);
// The start button: its label, or while busy the busy label beside a spinner, disabled.
QWidget* startButton(const QString& idle, const QString& busyLabel, char32_t g, bool busy,
                     std::function<void()> onTap, const QString& name);
QWidget* emptyState(const QString& title, const QString& message, const QString& name,
                    std::optional<QString> action = {}, std::function<void()> onAction = {});
// The primary dot a switch's result segment carries while there is a result ("doctor-result-dot").
assistant_kit::SegmentMark resultDot(bool shown);

}  // namespace tovik::gpt_doctor
