#pragma once
// What the image-improvement views share: the glyphs, each tool's texts and accent, and small
// builders.
#include "core/theme/theme_data.h"
#include "features/assistant_kit/presentation/photo/photo_decoding.h"
#include "features/assistant_kit/presentation/widgets/photo_motion.h"
#include "features/assistant_kit/presentation/widgets/photo_widgets.h"
#include "features/gpt_improve/presentation/blocs/gpt_improve_state.h"
#include "ui_kit/public/theme_of.h"
#include "ui_kit/public/tovik_state_view.h"
#include "ui_kit/src/widgets/material_icons.h"

#include <QColor>
#include <QString>
#include <QWidget>

#include <optional>

class QPushButton;
class QScrollArea;

namespace tovik::gpt_improve {

namespace glyph = ui::MaterialIcons;

inline const QColor kBlue = QColor(QRgb(0x0183FF));

char32_t glyphOf(ImproveToolType t);

// The texts and accent each tool shows on the page.
struct ToolTexts {
    QColor accent;
    QString tag, card, dockTitle, dockText, upload, uploadSub, processing, busy;
};
ToolTexts textsOf(ImproveToolType t);

using ui::schemeOf;  // the theme's colours where a widget stands
QString css(const QColor& c);
// The tool's label on a pill, dark or light.
QWidget* badge(ImproveToolType tool, bool dark);
// A small tinted chip (the prompt suggestions).
QPushButton* chip(const QString& text, const QWidget* themed);
QString firstWord(const QString& s);
// The file when it exists on disk.
std::optional<QString> localIfExists(const std::optional<QString>& file);
// The first of the input and result addresses that is not empty.
std::optional<QString> firstUrl(const GptImproveState& s);
// A frameless vertical scroll area around `content`.
QScrollArea* scrolling(QWidget* content);

// A part of the page that follows the state.
using ImproveStateView = ui::StateView<GptImproveState>;

}  // namespace tovik::gpt_improve
