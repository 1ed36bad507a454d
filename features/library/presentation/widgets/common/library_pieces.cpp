/*
 * Builds the labels, count pill, picture fallback and clipped row that the library's cards,
 * headers and placeholders share, and paints an eased border. The builders return a widget under
 * the given parent for the caller to place. Scheme colours that the pill and the fallback choose
 * are read once, at building, whereas paintEasedBorder() reads the scheme at each call and has to
 * run inside the widget's paint event.
 */
#include "features/library/presentation/widgets/common/library_pieces.h"

#include "core/theme/theme_scope.h"
#include "platform/paint/color_mix.h"
#include "platform/paint/smooth_painter.h"
#include "ui_kit/public/tovik_panel.h"
#include "ui_kit/public/tovik_styled_text.h"
#include "ui_kit/src/widgets/box_layouts.h"
#include "ui_kit/src/widgets/tovik_icon.h"

#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

namespace tovik::library {
namespace {

constexpr char32_t kBroken = 0xe3ad;

}  // namespace

QLabel* label(const QString& t, int px, int weight, const QColor& color, QWidget* parent) {
    return ui::sizedLabel(t, px, weight, color, parent);
}

QLabel* wrappedLabel(const QString& t, int px, int weight, const QColor& color, QWidget* parent) {
    auto* l = label(t, px, weight, color, parent);
    l->setWordWrap(true);
    return l;
}

QWidget* countBadge(int count, QWidget* parent) {
    const auto& scheme = core::ThemeScope::of(parent).scheme;
    // The panel keeps its ends round whatever height the type scale gives the count; a style
    // sheet radius past half the height would draw it square.
    auto* pill = new ui::TovikPanel(
        ui::TovikPanel::Style{.fill = scheme.primary, .border = QColor(Qt::transparent), .radius = 9}, parent);
    // Fixed both ways, so a layout with room to spare does not stretch the pill beyond its count.
    pill->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    pill->setObjectName(QStringLiteral("library-count"));  // the pill and its count share the name
    auto* badge = label(QString::number(count), 12, 700, scheme.onPrimary, pill);
    badge->setObjectName(QStringLiteral("library-count"));
    ui::hbox(pill, 0, QMargins(8, 1, 8, 1))->addWidget(badge);
    return pill;
}

QWidget* brokenPicture(QWidget* parent, const std::optional<QString>& prompt) {
    auto* w = new QWidget(parent);
    const auto& scheme = core::ThemeScope::of(w).scheme;
    auto* col = new QVBoxLayout(w);
    col->setAlignment(Qt::AlignCenter);
    auto* icon = new QLabel(w);
    icon->setPixmap(ui::iconPixmap(ui::TovikIcon::material(kBroken), 32, scheme.onSurfaceVariant, 2));
    col->addWidget(icon, 0, Qt::AlignHCenter);
    if (prompt && !prompt->isEmpty()) {
        auto* text = label(*prompt, 12, 400, scheme.onSurfaceVariant, w);
        text->setWordWrap(true);
        text->setAlignment(Qt::AlignCenter);
        // Room for two lines of the label's font and 2 px more; with a line spacing of 15 that is
        // 32 px, and a longer prompt is cut there.
        text->setMaximumHeight(text->fontMetrics().lineSpacing() * 2 + 2);
        col->addWidget(text);
    }
    return w;
}

void paintEasedBorder(QWidget* widget, double t, const QColor& to, double radius) {
    paint::SmoothPainter p(widget);
    p.setBrush(Qt::NoBrush);
    const double w = 1 + t;
    p.setPen(QPen(paint::mix(core::ThemeScope::of(widget).scheme.outlineVariant, to, t), w));
    // A stroke lies half on each side of its path, so the rect is drawn in by half the pen: at t =
    // 0.5 the pen is 1.5 px and the inset 0.75 px.
    p.drawRoundedRect(QRectF(widget->rect()).adjusted(w / 2, w / 2, -w / 2, -w / 2), radius, radius);
}

QWidget* clippedRow(QWidget* content, QWidget* parent) {
    auto* clip = new QScrollArea(parent);
    // The name moves from the row to the scroll area, so a lookup by name finds the outer widget
    // that sits in the page.
    clip->setObjectName(content->objectName());
    content->setObjectName(QString());
    clip->setFrameShape(QFrame::NoFrame);
    clip->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    clip->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The row must have its final height by now; the shimmer rows call setFixedHeight() before
    // they come here.
    clip->setFixedHeight(content->height());
    clip->setWidget(content);
    clip->viewport()->setAutoFillBackground(false);
    // setWidget() switches the content's background fill on, so switching it off has to come after
    // that call.
    content->setAutoFillBackground(false);
    return clip;
}

}  // namespace tovik::library
