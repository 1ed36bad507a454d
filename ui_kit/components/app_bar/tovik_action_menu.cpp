/*
 * Draws a round trigger button and the popup of choices it opens. A click runs open(), which gives
 * the popup a copy of the options and a callback, places it by the trigger and keeps a QPointer to
 * it, so the pointer turns null by itself once the popup is deleted. In the popup, sizeHint() and
 * rowRect() add up the same row heights, and painting and hit testing both go through rowRect(),
 * so a change to the row layout has to be made in both. Mouse and keyboard share one highlighted
 * index, and a choice from either ends in choose().
 */
#include "ui_kit/components/app_bar/tovik_action_menu.h"

#include "core/theme/theme_scope.h"
#include "platform/paint/smooth_painter.h"
#include "ui_kit/src/theme/app_theme.h"
#include "ui_kit/src/widgets/box_decoration.h"
#include "ui_kit/src/widgets/popup_placement.h"
#include "ui_kit/src/widgets/tovik_text.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace tovik::ui {

namespace {

const QString kDefaultTrigger = QStringLiteral("assets/svgs/dots_three_vertical.svg");

// Uses the same test as hasItemIcon(), which decides whether 30 px are set aside for the icon; the
// two have to stay in step.
void paintItemIcon(QPainter& p, const TovikActionMenuItem& item, const QRectF& box, const QColor& color) {
    if (item.iconAsset)
        TovikIcon::svg(*item.iconAsset).paint(p, box, 18, color);
    else if (!item.icon.isNull())
        item.icon.paint(p, box, 18, color);
}

bool hasItemIcon(const TovikActionMenuItem& item) {
    return item.iconAsset || !item.icon.isNull();
}

}  // namespace

TovikActionMenu::TovikActionMenu(Options options, QWidget* parent)
    : QAbstractButton(parent), _options(std::move(options)) {
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    if (!_options.tooltip.isEmpty()) {
        setToolTip(_options.tooltip);
        setAccessibleName(_options.tooltip);
    }
    // A custom trigger is laid over the button and made transparent to the mouse, so presses reach
    // the button underneath and still raise clicked. Only the built-in trigger gets a fixed size;
    // with a child the size hint comes from the child.
    if (_options.child) {
        _options.child->setParent(this);
        _options.child->setAttribute(Qt::WA_TransparentForMouseEvents);
    } else {
        const int side = qRound(_options.buttonSize);
        setFixedSize(side, side);
    }
    connect(this, &QAbstractButton::clicked, this, &TovikActionMenu::open);
}

double TovikActionMenu::resolvedIconSize() const {
    return _options.iconSize.value_or(_options.buttonSize > 28 ? 18 : 16);
}

QSize TovikActionMenu::sizeHint() const {
    if (_options.child) return _options.child->sizeHint();
    const int side = qRound(_options.buttonSize);
    return QSize(side, side);
}

void TovikActionMenu::resizeEvent(QResizeEvent*) {
    if (_options.child) _options.child->setGeometry(rect());
}

void TovikActionMenu::paintEvent(QPaintEvent*) {
    if (_options.child) return;
    paint::SmoothPainter p(this);
    const auto& scheme = core::ThemeScope::of(this).scheme;
    // The wash also stays while the popup is open, so the trigger looks pressed even after the
    // pointer has moved into the menu.
    if (underMouse() || isDown() || _popup) {
        QColor wash = scheme.onSurface;
        wash.setAlphaF(0.08);
        p.setPen(Qt::NoPen);
        p.setBrush(wash);
        p.drawEllipse(QRectF(rect()));
    }
    const QMargins pad = _options.padding.value_or(QMargins());
    const QRectF box = QRectF(rect()).marginsRemoved(pad);
    // Turns the painter about the centre of the padded box, so the icon spins in place: one
    // quarter turn lays the three vertical dots flat. The wash is drawn before this and is not
    // turned.
    p.translate(box.center());
    p.rotate(90.0 * _options.quarterTurns);
    p.translate(-box.center());
    const QColor color = _options.iconColor.value_or(scheme.onSurfaceVariant);
    const double size = resolvedIconSize();
    if (!_options.icon.isNull())
        _options.icon.paint(p, box, size, color);
    else
        TovikIcon::svg(_options.iconAsset.value_or(kDefaultTrigger)).paint(p, box, size, color);
}

// The open popup is a child: left alone, ~QWidget would delete it when this object is no longer a
// menu, and its destroyed signal would still call update() here (see open()).
TovikActionMenu::~TovikActionMenu() {
    if (_popup) _popup->disconnect(this);
}

void TovikActionMenu::open() {
    // A second call while the menu is open does nothing, so there is one popup at most.
    if (_popup) return;
    auto onSelected = _options.onSelected;
    // The callback holds its own copy of onSelected and does not touch this button. It tests for
    // an empty function, since calling an empty std::function throws.
    auto* popup = new TovikActionMenuPopup(_options, this, [onSelected](const QVariant& value) {
        if (onSelected) onSelected(value);
    });
    _popup = popup;
    // By the time destroyed is sent the QPointer already reads null, so this repaint drops the
    // wash.
    connect(popup, &QObject::destroyed, this, [this] { update(); });
    const QSize size = popup->sizeHint();
    const QPoint anchor = mapToGlobal(QPoint(0, _options.position == Position::under ? height() : 0));
    // The popup is larger than its card by the shadow's 8 px on each side, so 8 is taken off to
    // line up the card and not the window. With a 28 px button and the default offset the window
    // is asked for at (-8, 24) from the button's corner, which puts the card at (0, 32), 4 px
    // below the button.
    popup->move(popupPositionInWindow(this, size, anchor + _options.offset.toPoint() - QPoint(8, 8)));
    popup->show();
    update();
}

TovikActionMenuPopup::TovikActionMenuPopup(const TovikActionMenu::Options& options, QWidget* context,
                                           std::function<void(const QVariant&)> choose)
    : QWidget(context, Qt::Popup | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint),
      _options(options),
      _context(context),
      _choose(std::move(choose)) {
    // The translucent window lets the rounded corners and the painted shadow show what is behind
    // them. Deleting on close is what resets the owner's _popup, and mouse tracking brings move
    // events with no button held, which the hover needs.
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_DeleteOnClose);
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    resize(sizeHint());
}

// Each row is as wide as 16 px of padding on both sides, the text, and 30 px when there is an
// icon; the widest row or minWidth wins. Rows of 42 and 52 with a divider between them give a
// height of 8 + 42 + 1 + 52 = 103, or 119 with the shadow.
QSize TovikActionMenuPopup::sizeHint() const {
    const auto& styles = AppTheme::textStylesOrCompact(_context);
    double width = _options.minWidth;
    double height = 8;  // 4 above and below the rows
    for (const auto& item : _options.items) {
        double w = 16 + (hasItemIcon(item) ? 30 : 0) + textWidth(item.label, styles.text14) + 16;
        if (item.hasSubtitle())
            w = std::max(w,
                         16 + (hasItemIcon(item) ? 30 : 0) + textWidth(*item.subtitle, styles.text12) + 16);
        width = std::max(width, w);
        height += item.rowHeight() + (item.dividerAfter ? 1 : 0);
    }
    return QSize(qCeil(width) + 2 * kShadow, qCeil(height) + 2 * kShadow);
}

// Walks down from the card's top padding, adding a pixel for each divider passed. For rows of 42
// and 52 with a divider the tops are 12 and 55. An index outside the list gives an empty
// rectangle.
QRectF TovikActionMenuPopup::rowRect(int index) const {
    double y = kShadow + 4;
    for (int i = 0; i < _options.items.size(); ++i) {
        const auto& item = _options.items[i];
        if (i == index) return QRectF(kShadow, y, width() - 2 * kShadow, item.rowHeight());
        y += item.rowHeight() + (item.dividerAfter ? 1 : 0);
    }
    return {};
}

// Gives -1 for the shadow, the padding and the divider lines. QRectF counts its edges as inside,
// so on an edge shared by two rows the upper one wins.
int TovikActionMenuPopup::rowAt(const QPointF& point) const {
    for (int i = 0; i < _options.items.size(); ++i)
        if (rowRect(i).contains(point)) return i;
    return -1;
}

// An index outside the list, such as -1 for no row, leaves the menu open. The value and the
// callback are copied first because close() schedules this popup for deletion, and the handler may
// run for long or open windows of its own.
void TovikActionMenuPopup::choose(int index) {
    if (index < 0 || index >= _options.items.size()) return;
    const QVariant value = _options.items[index].value;
    auto choose = _choose;
    close();
    choose(value);
}

void TovikActionMenuPopup::paintEvent(QPaintEvent*) {
    paint::SmoothPainter p(this);
    const auto& theme = core::ThemeScope::of(_context ? _context.data() : this);
    const auto& scheme = theme.scheme;
    const auto& styles = AppTheme::textStylesOrCompact(_context);
    QColor shadow = scheme.shadow.isValid() ? scheme.shadow : QColor(Qt::black);
    shadow.setAlphaF(0.15);
    QColor border = scheme.outlineVariant;
    // Scales the alpha the scheme already has instead of replacing it, so a half transparent
    // outline becomes 0.175.
    border.setAlphaF(border.alphaF() * 0.35);
    const QRectF card = QRectF(rect()).adjusted(kShadow, kShadow, -kShadow, -kShadow);
    DecorationPainter decoration;
    decoration.paint(
        p, card,
        BoxDecoration{_options.color.value_or(scheme.surface),
                      CornerRadii::all(_options.radius),
                      border,
                      1,
                      {BoxShadow{shadow, _options.elevation * 2, 0, QPointF(0, _options.elevation / 2)}}});
    for (int i = 0; i < _options.items.size(); ++i) {
        const auto& item = _options.items[i];
        const QRectF row = rowRect(i);
        if (i == _hover) {
            QColor wash = scheme.onSurface;
            wash.setAlphaF(0.06);
            p.fillRect(row, wash);
        }
        const QColor entry = item.destructive ? scheme.error : scheme.onSurface;
        double x = row.left() + 16;
        if (hasItemIcon(item)) {
            paintItemIcon(p, item, QRectF(x, row.center().y() - 9, 18, 18), item.color.value_or(entry));
            x += 30;
        }
        const AppTextStyle label = asPublicSans(styles.text14, {.fontWeight = 500});
        // A 52 px row holds the label from 7 to 27 and the subtitle from 27 to 45, which leaves 7
        // px below as above.
        if (item.hasSubtitle()) {
            paintSingleLine(p, QRectF(x, row.top() + 7, row.right() - 16 - x, 20), item.label, label, entry,
                            Qt::AlignLeft | Qt::AlignVCenter);
            paintSingleLine(p, QRectF(x, row.top() + 27, row.right() - 16 - x, 18), *item.subtitle,
                            styles.text12, scheme.onSurfaceVariant, Qt::AlignLeft | Qt::AlignVCenter);
        } else {
            paintSingleLine(p, QRectF(x, row.top(), row.right() - 16 - x, row.height()), item.label, label,
                            entry, Qt::AlignLeft | Qt::AlignVCenter);
        }
        // Fills the pixel that rowRect() leaves free below this row.
        if (item.dividerAfter)
            p.fillRect(QRectF(row.left(), row.bottom(), row.width(), 1), theme.dividerColor);
    }
}

void TovikActionMenuPopup::mouseMoveEvent(QMouseEvent* e) {
    const int row = rowAt(e->position());
    if (row != _hover) {
        _hover = row;
        update();
    }
}

void TovikActionMenuPopup::leaveEvent(QEvent*) {
    _hover = -1;
    update();
}

void TovikActionMenuPopup::mouseReleaseEvent(QMouseEvent* e) {
    if (!rect().contains(e->position().toPoint())) {
        close();  // a press outside dismisses
        return;
    }
    choose(rowAt(e->position()));
}

// Down from no highlight goes to row 0 and wraps after the last row; Up from row 0 or from none
// goes to the last. With three rows, Up from 0 gives 3 - 1 = 2. The check for an empty list also
// keeps the modulo from dividing by zero.
void TovikActionMenuPopup::keyPressEvent(QKeyEvent* e) {
    const int n = static_cast<int>(_options.items.size());
    if (n == 0 || e->key() == Qt::Key_Escape) {
        close();
        return;
    }
    if (e->key() == Qt::Key_Down)
        _hover = (_hover + 1) % n;
    else if (e->key() == Qt::Key_Up)
        _hover = (_hover <= 0 ? n : _hover) - 1;
    else if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter || e->key() == Qt::Key_Space)
        choose(_hover);
    update();
}

}  // namespace tovik::ui
