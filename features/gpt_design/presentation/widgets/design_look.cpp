/*
 * Holds the shared look of the design pages: small builders for labels, chips, pills, cards and
 * bars, and the animation that moves a selection from one button to another. Colours are read from
 * the scheme of a widget passed in and written into style sheets as fixed text, so a widget built
 * here does not follow a later change of scheme by itself. The selection animation works in
 * layers: a PillLook describes one state, mixLook blends two of them, a SheetOf turns the blend
 * into a style sheet, and glideSelection applies it frame by frame.
 */
#include "features/gpt_design/presentation/widgets/design_look.h"

#include "features/gpt_design/presentation/widgets/design_look.h"
#include "platform/paint/smooth_painter.h"

#include "app_shimmer_kit/shimmer_widgets.h"
#include "core/services/external_url.h"
#include "core/theme/theme_scope.h"
#include "features/assistant_kit/presentation/widgets/photo_drop_target.h"
#include "features/assistant_kit/presentation/widgets/photo_motion.h"
#include "features/assistant_kit/presentation/widgets/photo_widgets.h"
#include "platform/paint/color_mix.h"
#include "ui_kit/components/buttons/tovik_app_button.h"
#include "ui_kit/components/dialogs/tovik_app_dialog.h"
#include "ui_kit/components/feedback/tovik_snack_bar.h"
#include "ui_kit/components/images/tovik_images.h"
#include "ui_kit/components/images/tovik_zoom_view.h"
#include "ui_kit/components/states/tovik_empty_widget.h"
#include "ui_kit/src/widgets/box_layouts.h"
#include "ui_kit/src/widgets/modal_route.h"
#include "ui_kit/src/widgets/round_panel.h"

#include <QCheckBox>
#include <QGraphicsDropShadowEffect>
#include <QGraphicsOpacityEffect>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <QVariantAnimation>
#include <QWheelEvent>

#include <cmath>

namespace tovik::gpt_design {

// Writes the colour as #AARRGGBB, alpha first, as Qt reads it. The alpha has to be kept: a
// transparent fill becomes #00000000 instead of solid black.
QString css(const QColor& c) {
    return c.name(QColor::HexArgb);
}

QLabel* heading(const QString& text, double scale) {
    return assistant_kit::plainLabel(text, scale, QFont::DemiBold);
}

QLabel* muted(const QString& text, const QWidget* themed, double scale) {
    auto* l = assistant_kit::plainLabel(text, scale, QFont::Light);
    l->setStyleSheet(QStringLiteral("color:%1").arg(css(schemeOf(themed).onSurfaceVariant)));
    return l;
}

// The dot's radius is half its size, divided as a floating-point number: a size of 5 needs 2.5 to
// be a true circle, where whole numbers would give 2.
QWidget* dotChip(const QString& text, const DotChip& look) {
    auto* chip = new ui::RoundPanel(look.fill, look.border, look.radius);
    auto* row = ui::hbox(chip, 6, look.padding);
    auto* dot = new ui::RoundPanel(look.dot, QColor(Qt::transparent), look.dotSize / 2.0);
    dot->setObjectName(QStringLiteral("design-chip-dot"));
    dot->setFixedSize(look.dotSize, look.dotSize);
    row->addWidget(dot, 0, Qt::AlignVCenter);
    auto* label = assistant_kit::plainLabel(text, look.scale, look.weight);
    label->setObjectName(look.textName);
    label->setWordWrap(false);
    label->setStyleSheet(QStringLiteral("color:%1").arg(css(look.ink)));
    row->addWidget(label);
    return chip;
}

// An invalid accent, the default QColor, falls back to the scheme's primary colour. The accessible
// name keeps the text as given, while the visible text has each & doubled so that Qt does not take
// it for a shortcut.
QPushButton* pill(const QString& text, bool selected, const QWidget* themed, const QColor& accent) {
    auto* b = new QPushButton(QString(text).replace(u'&', QStringLiteral("&&")));
    b->setCursor(Qt::PointingHandCursor);
    b->setAccessibleName(text);
    b->setCheckable(true);
    b->setChecked(selected);
    const auto& s = schemeOf(themed);
    const QColor fill = accent.isValid() ? accent : s.primary;
    b->setStyleSheet(
        QStringLiteral("QPushButton{background:%1;color:%2;border:1px solid %3;border-radius:16px;"
                       "padding:7px 14px}QPushButton:checked{background:%4;color:white;border:1px solid %4}")
            .arg(css(s.surfaceContainerLow), css(s.onSurface), css(s.outlineVariant), css(fill)));
    // A style sheet draws a corner radius past half the height as no radius at all: at least
    // twice the radius high, the pill keeps its round ends.
    b->setMinimumHeight(32);
    return b;
}

// The sheet is tied to the object name, so the fill and border apply to the card and are not
// passed on to the widgets inside it. The name must therefore be usable as a style sheet id, and
// renaming the card later would take its look away.
QWidget* card(const QWidget* themed, const QString& name, int radius) {
    auto* w = new QWidget;
    w->setObjectName(name);
    w->setAttribute(Qt::WA_StyledBackground);
    const auto& s = schemeOf(themed);
    w->setStyleSheet(QStringLiteral("#%1{background:%2;border:1px solid %3;border-radius:%4px}")
                         .arg(name, css(s.surfaceContainerLow), css(s.outlineVariant))
                         .arg(radius));
    return w;
}

// Gives a name the same hue each time within a run. The remainder is taken before the cast, while
// the hash is still unsigned, so the hue stays between 0 and 359.
QColor hueOf(const QString& name, int s, int v) {
    return QColor::fromHsv(int(qHash(name) % 360), s, v);
}

// The scroll area takes ownership of content. A vertical one has no horizontal bar and a
// horizontal one no vertical bar; the content is resized with the view, so it fills the other
// direction.
QScrollArea* scrolling(QWidget* content, bool horizontal) {
    auto* scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(horizontal ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    if (horizontal) scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(content);
    return scroll;
}

QProgressBar* bar(const QColor& color, std::optional<double> progress, int height) {
    auto* b = new QProgressBar;
    b->setObjectName(QStringLiteral("design-progress"));
    b->setTextVisible(false);
    b->setFixedHeight(height);
    // A range of 0 to 0 makes Qt draw a busy indicator, used when the progress is missing or still
    // 0. Otherwise the scale is thousandths, so 0.42 becomes 420. The range comes first because
    // QProgressBar ignores a value outside its current range, which starts as 0 to 100.
    b->setRange(0, progress && *progress > 0 ? 1000 : 0);
    b->setValue(progress ? int(*progress * 1000) : 0);
    b->setStyleSheet(
        QStringLiteral("QProgressBar{background:rgba(128,128,128,40);border:none;border-radius:%1px}"
                       "QProgressBar::chunk{background:%2;border-radius:%1px}")
            .arg(height / 2)
            .arg(css(color)));
    return b;
}

// Progress 0 already counts as uploading; a missing value or 1 means that the upload is not what
// is being waited for.
QString busyLabel(const GptDesignState& s) {
    if (s.uploadProgress && *s.uploadProgress < 1) return uploadText(*s.uploadProgress);
    return QStringLiteral("Space with AI...");
}

// Keeps the columns equally wide when the first row is not full. With 3 columns and 1 item, blanks
// go into row 0 at columns 1 and 2, so the caller must have filled row 0 from the left; with count
// at or above columns none are added.
void holdColumns(QGridLayout* grid, int columns, int count) {
    for (int c = 0; c < columns; ++c) {
        grid->setColumnStretch(c, 1);
        // An empty column takes no room in a grid layout: a blank cell holds its place.
        if (c >= count) grid->addWidget(new QWidget, 0, c);
    }
}

// Fades w in and, with a positive shift, slides its content to the left by shrinking the layout's
// left margin: a shift of 24 is 12 when t reaches 0.5. The slide sets the other three margins to
// 0. The widget owns the effect, and setting another would delete this one while the animation
// still writes to it, so w must carry no other graphics effect during the run.
void enterAnimated(QWidget* w, int ms, int shift) {
    auto* fade = new QGraphicsOpacityEffect(w);
    fade->setOpacity(0);
    w->setGraphicsEffect(fade);
    auto* run = new QVariantAnimation(w);
    run->setDuration(ms);
    run->setEasingCurve(QEasingCurve::OutCubic);
    run->setStartValue(0.0);
    run->setEndValue(1.0);
    QPointer<QWidget> guard(w);
    QObject::connect(run, &QVariantAnimation::valueChanged, w, [guard, fade, shift](const QVariant& v) {
        if (!guard) return;
        const double t = v.toDouble();
        fade->setOpacity(t);
        if (shift > 0 && guard->layout())
            guard->layout()->setContentsMargins(int(std::lround(shift * (1 - t))), 0, 0, 0);
    });
    // Removing the effect deletes it and lets the widget paint directly again. The animation
    // deletes itself once stopped, or goes with w if that is destroyed earlier.
    QObject::connect(run, &QVariantAnimation::finished, w, [guard] {
        if (guard) guard->setGraphicsEffect(nullptr);
    });
    run->start(QAbstractAnimation::DeleteWhenStopped);
}

QString pillSheet(const PillLook& l, int radius, const QString& padding, bool bold) {
    return QStringLiteral(
               "QPushButton{background:%1;color:%2;border:%3px solid %4;border-radius:%5px;padding:%6;"
               "font-weight:%7}")
        .arg(css(l.fill), css(l.text))
        .arg(l.border_width)
        .arg(css(l.border))
        .arg(radius)
        .arg(padding)
        .arg(bold ? 600 : 400);
}

// k = 0 gives a and k = 1 gives z. Widths blend too: from 1 to 1.5 at k = 0.5 is 1.25.
PillLook mixLook(const PillLook& a, const PillLook& z, double k) {
    return {paint::mix(a.fill, z.fill, k), paint::mix(a.text, z.text, k), paint::mix(a.border, z.border, k),
            a.border_width + (z.border_width - a.border_width) * k};
}

// Fixes radius and padding, which stay the same during a glide, so that only the look and the
// weight are left to vary.
SheetOf pillSheetOf(int radius, const QString& padding) {
    return [radius, padding](const PillLook& l, bool bold) { return pillSheet(l, radius, padding, bold); };
}

// Needs two things done beforehand: the glide must have noted the current selection, and b must
// already wear its resting sheet. The button that gains the selection goes from off to on while
// the one that loses it runs the same course backwards; buttons the glide does not report as
// moving keep their sheet untouched.
void glideSelection(QPushButton* b, const assistant_kit::SelectionGlide& glide, const QString& key,
                    const PillLook& off, const PillLook& on, SheetOf sheet,
                    std::function<void(double)> also) {
    const bool selected = key == glide.selected();
    b->setProperty("look", selected ? 1.0 : 0.0);
    if (also) also(selected ? 1.0 : 0.0);
    if (!glide.moving(key)) return;
    const QString rest = b->styleSheet();
    QPointer<QPushButton> guard(b);
    assistant_kit::runGlide(
        b, glide.progress(), glide.ms(),
        [guard, selected, off, on, sheet, also](double k) {
            if (!guard) return;
            // At k = 0.3 the newly selected button shows 0.3 of the on look and the one left
            // behind 0.7. Weight cannot be blended, so it switches at the halfway point.
            const double shown = selected ? k : 1 - k;
            guard->setProperty("look", shown);
            guard->setStyleSheet(sheet(mixLook(off, on, shown), shown > 0.5));
            if (also) also(shown);
        },
        [guard, rest] {
            // Puts back the button's own sheet, which may hold more than the blended one, such as
            // styles set by whoever created the button.
            if (guard) guard->setStyleSheet(rest);
        });
}

// Draws in logical units on a pixmap enlarged by the screen's ratio, so glyphs stay crisp: size 14
// with a dot is 23 by 14, or 46 by 28 pixels at ratio 2. The dot is 5 wide, 3 to the right of the
// glyph and centred in height, here from x = 17 to 22. Without a dot no room is kept for it.
QPixmap glyphPixmap(char32_t g, const QColor& color, std::optional<QColor> dot, int size) {
    const qreal dpr = qGuiApp ? qGuiApp->devicePixelRatio() : 1.0;
    QPixmap pm(QSize(dot ? size + 9 : size, size) * dpr);
    pm.setDevicePixelRatio(dpr);
    pm.fill(Qt::transparent);
    paint::SmoothPainter p(&pm);
    assistant_kit::paintGlyph(p, g, QRectF(0, 0, size, size), size, color);
    if (dot) {
        p.setPen(Qt::NoPen);
        p.setBrush(*dot);
        p.drawEllipse(QRectF(size + 3, size / 2.0 - 2.5, 5, 5));
    }
    return pm;
}

void DrawnTile::paintEvent(QPaintEvent*) {
    paint::SmoothPainter p(this);
    QLinearGradient g(rect().topLeft(), rect().bottomRight());
    g.setColorAt(0, _a);
    g.setColorAt(1, _b);
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawRoundedRect(rect(), _r, _r);
    p.setBrush(QColor(255, 255, 255, 50));
    p.drawEllipse(QRectF(width() * 0.55, height() * 0.1, width() * 0.5, width() * 0.5));
    p.setBrush(QColor(0, 0, 0, 40));
    p.drawRect(QRectF(0, height() * 0.72, width(), height() * 0.28));
}

}  // namespace tovik::gpt_design
