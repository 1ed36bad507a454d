/*
 * Small builders shared by the stock home page's sections: boxes with layouts, headings, notes,
 * buttons, pictures and drag scrolling. They return new widgets without a parent, which the caller
 * must place in a layout or otherwise own. Several are made from others here, such as inset and
 * centredNote on top of vbox. Colours are read from the theme's scheme when a widget is built.
 */
#include "features/gpt_stock/presentation/widgets/gpt_stock_home_parts.h"

#include "features/gpt_stock/presentation/formatters/gpt_stock_date_format.h"
#include "features/gpt_stock/presentation/formatters/gpt_stock_home_rules.h"
#include "features/gpt_stock/presentation/formatters/gpt_stock_num_format.h"
#include "features/gpt_stock/presentation/widgets/gpt_stock_cards.h"
#include "features/gpt_stock/presentation/widgets/gpt_stock_graph_widget.h"
#include "ui_kit/components/buttons/tovik_app_button.h"
#include "ui_kit/components/images/tovik_images.h"

#include <QAbstractButton>
#include <QGridLayout>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QScroller>
#include <QTimer>
#include <QUrl>

namespace tovik::gpt_stock::home_parts {

// fromRgba keeps the alpha byte; the QColor constructor that takes the same number would drop it
// and make the colour opaque.
QColor argbColor(rules::Argb c) {
    return QColor::fromRgba(c);
}

// Drags by mouse, touch and trackpad; a press reaches the tiles at once, so taps stay taps.
void dragScroll(QScrollArea* area) {
    // The gesture is grabbed on the viewport, because that is the widget of a scroll area that
    // receives presses over its content.
    QScroller::grabGesture(area->viewport(), QScroller::LeftMouseButtonGesture);
    QScroller* scroller = QScroller::scroller(area->viewport());
    // The properties arrive as a copy, so the changes count only once setScrollerProperties hands
    // them back. With overshoot off, a drag stops at the end of the content and does not pull past
    // it.
    QScrollerProperties p = scroller->scrollerProperties();
    p.setScrollMetric(QScrollerProperties::MousePressEventDelay, 0);
    p.setScrollMetric(QScrollerProperties::VerticalOvershootPolicy, QScrollerProperties::OvershootAlwaysOff);
    scroller->setScrollerProperties(p);
}

// `out` may be null when the layout is not needed. The layout belongs to the returned widget, so
// callers fill it but must not delete it.
QWidget* vbox(int spacing, QMargins margins, QVBoxLayout** out) {
    auto* w = new QWidget;
    QVBoxLayout* l = ui::vbox(w, spacing, margins);
    if (out) *out = l;
    return w;
}

QWidget* hbox(int spacing, QMargins margins, QHBoxLayout** out) {
    auto* w = new QWidget;
    QHBoxLayout* l = ui::hbox(w, spacing, margins);
    if (out) *out = l;
    return w;
}

// Adds space at the left and right alone; the child's height is unchanged.
QWidget* inset(QWidget* child, int side) {
    QVBoxLayout* l = nullptr;
    QWidget* w = vbox(0, QMargins(side, 0, side, 0), &l);
    l->addWidget(child);
    return w;
}

QWidget* heading(const QString& text, double size) {
    return ui::styledText(text, size, 700, ui::schemeOf(nullptr).onSurface, 1);
}

QWidget* centredNote(const QString& text, const QString& name) {
    auto* t = ui::styledText(text, 15, 600, ui::schemeOf(nullptr).onSurfaceVariant, 0, Qt::AlignCenter);
    QVBoxLayout* l = nullptr;
    QWidget* w = vbox(0, QMargins(16, 48, 16, 48), &l);
    l->addWidget(t);
    // An empty name leaves the widget unnamed.
    if (!name.isEmpty()) w->setObjectName(name);
    return w;
}

// The label stays white in both light and dark schemes, while the background follows the scheme's
// primary colour.
ui::TovikAppButton* primaryButton(const QString& label, std::function<void()> onPressed) {
    ui::TovikAppButton::Options o;
    o.expand = false;
    o.backgroundColor = ui::schemeOf(nullptr).primary;
    o.labelColor = QColor(Qt::white);
    return ui::TovikAppButton::elevated(label, std::move(onPressed), o);
}

// Previous / Next of equal width; an absent action disables its button.
QWidget* pagerButtons(std::function<void()> onPrevious, std::function<void()> onNext, int height,
                      const QString& namePrefix) {
    const auto& s = ui::schemeOf(nullptr);
    QHBoxLayout* r = nullptr;
    QWidget* w = hbox(16, {}, &r);
    ui::TovikAppButton::Options prev;
    prev.height = height;
    prev.outlineColor = s.outlineVariant;
    prev.labelColor = onPrevious ? s.onSurface : s.onSurfaceVariant;
    // An absent action is replaced by one that does nothing, so the button gets a callable;
    // setEnabled below does the disabling. Previous also picks a dimmer label for that case,
    // whereas Next keeps the same colours.
    auto* p = ui::TovikAppButton::outlined(
        QStringLiteral("Previous"), onPrevious ? onPrevious : [] {}, prev);
    p->setEnabled(bool(onPrevious));
    p->setObjectName(namePrefix + QStringLiteral("-previous"));
    ui::TovikAppButton::Options next;
    next.height = height;
    next.backgroundColor = s.onSurface;
    next.labelColor = s.surface;
    auto* n = ui::TovikAppButton::elevated(
        QStringLiteral("Next"), onNext ? onNext : [] {}, next);
    n->setEnabled(bool(onNext));
    n->setObjectName(namePrefix + QStringLiteral("-next"));
    r->addWidget(p, 1);
    r->addWidget(n, 1);
    return w;
}

// A picture from the network, only for web addresses; anything else shows the fallback icon.
QWidget* webImage(const QString& src, int w, int h, double radius, char32_t fallback, double iconSize) {
    // A refused address ends here with the icon on a plain panel, and no image widget is made for
    // it.
    if (!gptStockWebAddress(src)) {
        auto* box =
            new ui::TovikPanel(ui::TovikPanel::Style{.fill = ui::schemeOf(nullptr).surfaceContainerHighest,
                                                     .border = QColor(Qt::transparent),
                                                     .radius = radius});
        // A size of 0 or less leaves that side free: w = 0 with h = 120 fixes the height and lets
        // the layout choose the width. The image branch below follows the same rule.
        if (w > 0) box->setFixedWidth(w);
        if (h > 0) box->setFixedHeight(h);
        QVBoxLayout* l = ui::vbox(box);
        l->addWidget(new ui::TovikGlyph(ui::TovikIcon::material(fallback), iconSize,
                                        ui::schemeOf(nullptr).onSurfaceVariant),
                     0, Qt::AlignCenter);
        return box;
    }
    ui::TovikNetworkImage::Options o;
    o.src = src.trimmed();
    if (w > 0) o.width = w;
    if (h > 0) o.height = h;
    o.radius = radius;
    // The same icon is passed on for a picture that fails to load, so both cases look alike.
    o.errorIcon = fallback;
    auto* img = new ui::TovikNetworkImage(o);
    if (w > 0) img->setFixedWidth(w);
    if (h > 0) img->setFixedHeight(h);
    return img;
}

// Accepts null so that sections with nothing to show, such as heatmapSection for an empty list,
// can be added without a test at the call.
void addIf(QVBoxLayout* l, QWidget* w) {
    if (w) l->addWidget(w);
}

// Callers get the same pointer back, with no wrapper around it.
QWidget* scrollable(QWidget* content) {
    return content;
}  // the page's pull-to-refresh scrolls

}  // namespace tovik::gpt_stock::home_parts
