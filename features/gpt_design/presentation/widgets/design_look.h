#pragma once
// What the room-redesign views share: glyphs, colours, texts, pills and their glide, drawn
// tiles and small builders.
#include "core/theme/theme_data.h"
#include "features/assistant_kit/presentation/photo/photo_decoding.h"
#include "features/assistant_kit/presentation/widgets/photo_motion.h"
#include "features/assistant_kit/presentation/widgets/photo_widgets.h"
#include "features/gpt_design/presentation/blocs/gpt_design_state.h"
#include "features/gpt_design/presentation/pages/gpt_design_page.h"
#include "ui_kit/public/theme_of.h"
#include "ui_kit/src/widgets/material_icons.h"

#include <QColor>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QWidget>

#include <functional>
#include <optional>

class QGridLayout;
class QProgressBar;
class QScrollArea;

namespace tovik::gpt_design {

namespace glyph = ui::MaterialIcons;

inline const QColor kAccent(QRgb(0xE11D48));
inline const QColor kGreen(QRgb(0x198754));
inline const QColor kRed(QRgb(0xDC3545));
inline const QColor kChipGreen(QRgb(0x10B981));  // the dot of a chip that says something is live

// A pill's colours and border; a selection change glides between two of them.
struct PillLook {
    QColor fill, text, border;
    double border_width = 1;
};

using SheetOf = std::function<QString(const PillLook&, bool bold)>;

using ui::schemeOf;  // the theme's colours where a widget stands

QString css(const QColor& c);

QLabel* heading(const QString& text, double scale = 1.15);

QLabel* muted(const QString& text, const QWidget* themed, double scale = 0.9);

QPushButton* pill(const QString& text, bool selected, const QWidget* themed, const QColor& accent = QColor());

QWidget* card(const QWidget* themed, const QString& name, int radius = 16);

// A rounded chip with a dot before its text (the workflow badges, the styles count, a picture's
// kind): `fill` with a 1 px `border` (none when transparent) and `radius`, a `dotSize` px dot of
// `dot`, then the text, named `textName`, in `ink`.
struct DotChip {
    QColor fill, border, dot, ink;
    double radius;
    int dotSize;
    double scale;
    int weight;
    QMargins padding;
    QString textName = {};
};
QWidget* dotChip(const QString& text, const DotChip& look);

QColor hueOf(const QString& name, int s = 120, int v = 210);

QScrollArea* scrolling(QWidget* content, bool horizontal = false);

QProgressBar* bar(const QColor& color, std::optional<double> progress, int height);

QString busyLabel(const GptDesignState& s);
// Gives each of a grid's `columns` an equal share of its width, also those that `count` items
// leave empty, so that a short last row (or a lone first one) keeps the cells' width.
void holdColumns(QGridLayout* grid, int columns, int count);

// Fades a newly built part in over `ms` (ease-out-cubic), and slides it in from `shift` px to the
// right by its layout's left margin; the effect goes once it stands.
void enterAnimated(QWidget* w, int ms, int shift = 0);

QString pillSheet(const PillLook& l, int radius, const QString& padding, bool bold);

PillLook mixLook(const PillLook& a, const PillLook& z, double k);

SheetOf pillSheetOf(int radius, const QString& padding);

void glideSelection(QPushButton* b, const assistant_kit::SelectionGlide& glide, const QString& key,
                    const PillLook& off, const PillLook& on, SheetOf sheet,
                    std::function<void(double)> also = {});

// A glyph for a button's icon, with a small dot after it when `dot` is given (a clear dot keeps
// the width, so that the label does not move when the dot comes).
QPixmap glyphPixmap(char32_t g, const QColor& color, std::optional<QColor> dot = std::nullopt, int size = 16);

// A drawn stand-in for a packaged picture: a gradient of the name's colours with its initial.
class DrawnTile final : public QWidget {
  public:
    DrawnTile(QString name, QColor a, QColor b, double radius = 12)
        : _name(std::move(name)), _a(a), _b(b), _r(radius) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

  protected:
    void paintEvent(QPaintEvent*) override;

  private:
    QString _name;
    QColor _a, _b;
    double _r;
};

}  // namespace tovik::gpt_design
