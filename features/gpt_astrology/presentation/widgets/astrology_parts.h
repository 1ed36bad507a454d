#pragma once
// Small builders the astrology views share: cards, the submit button and the headings of the form
// fields (text, tiles, scrollers and dividers are the kit's).
#include "core/theme/theme_data.h"
#include "features/assistant_kit/presentation/widgets/assistant_text.h"
#include "features/assistant_kit/presentation/widgets/pane_parts.h"
#include "features/gpt_astrology/presentation/widgets/astrology_glyphs.h"
#include "ui_kit/public/theme_of.h"

#include <QColor>
#include <QMargins>
#include <QString>

#include <functional>
#include <optional>

class QLabel;
class QScrollArea;
class QWidget;

namespace tovik::ui {
class TovikText;
class TovikInputField;
}  // namespace tovik::ui

namespace tovik::gpt_astrology {

// Service texts are shown as they came, never as markup.
QLabel* plain(const QString& t, const QColor& color, int size = 14);

QWidget* card(QWidget* body, const QString& name, QMargins padding = QMargins(20, 20, 20, 20));
QWidget* emptyState(const QString& title, const QString& message, const QString& name,
                    char32_t icon = glyph::sparkle, std::optional<QString> action = {},
                    std::function<void()> onAction = {});
QWidget* submitButton(const QString& idle, const QString& busyLabel, bool busy, bool enabled,
                      std::function<void()> onTap, const QString& name);
QWidget* headingRow(QWidget* ctx, char32_t g, const QString& title, QWidget* trailing = nullptr);
QWidget* formTitle(QWidget* ctx, const QString& title, const QString& description);
// A centred box of at most `max` digits.
ui::TovikInputField* digitBox(const QString& hint, int max, const QString& name);

}  // namespace tovik::gpt_astrology
