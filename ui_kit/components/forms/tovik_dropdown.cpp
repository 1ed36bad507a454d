/*
 * Draws a single-choice field and the popup list it opens, both painted by hand instead of being
 * built from child widgets. A click or key on the field calls open, which gives a new menu its own
 * copy of the items. The menu hands a pick back through choose, which closes the popup, stores the
 * value in the field and then calls onChanged. Field and menu hold each other by QPointer, and
 * both take their texts from captionOf.
 */
#include "ui_kit/components/forms/tovik_dropdown.h"

#include "core/theme/theme_scope.h"
#include "platform/paint/smooth_painter.h"
#include "ui_kit/src/theme/app_theme.h"
#include "ui_kit/src/widgets/material_icons.h"
#include "ui_kit/src/widgets/tovik_icon.h"
#include "ui_kit/src/widgets/tovik_text.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>

namespace tovik::ui {

namespace {

AppTextStyle entryStyle(const QWidget* w) {
    return asPublicSans(AppTheme::textStylesOrCompact(w).text14, {.fontWeight = 500});
}

}  // namespace

TovikDropdown::TovikDropdown(Options options, QWidget* parent)
    : QWidget(parent), _options(std::move(options)) {
    setFixedHeight(qRound(_options.height));
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setEnabled(static_cast<bool>(_options.onChanged));
}

std::optional<QVariant> TovikDropdown::shownValue() const {
    if (_options.value && _options.items.contains(*_options.value)) return _options.value;
    return std::nullopt;
}

QString TovikDropdown::captionOf(const QVariant& value) const {
    return _options.itemLabel ? _options.itemLabel(value) : value.toString();
}

// Does not call onChanged, so a page can set the value from its own state without hearing it
// echoed back.
void TovikDropdown::setValue(std::optional<QVariant> value) {
    _options.value = std::move(value);
    update();
}

// Rounded down to whole pixels: the default factor 0.4 gives 432 on a screen 1080 high, and 320
// when there is no screen and 800 stands in.
int TovikDropdown::menuMaxHeight() const {
    const QScreen* s = screen();
    const int screenHeight = s ? s->geometry().height() : 800;
    return qFloor(_options.menuMaxHeightFactor * screenHeight);
}

QSize TovikDropdown::sizeHint() const {
    return QSize(240, qRound(_options.height));
}

void TovikDropdown::paintEvent(QPaintEvent*) {
    paint::SmoothPainter p(this);
    const auto& scheme = core::ThemeScope::of(this).scheme;
    const auto& styles = AppTheme::textStylesOrCompact(this);
    // The half-pixel inset puts the middle of the 1-wide pen on pixel centres, so the outline
    // stays inside the widget and is not cut off.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const QPainterPath path = roundedPath(box, _options.borderRadius.value_or(CornerRadii::all(12)));
    p.fillPath(path, scheme.surface);
    p.setPen(QPen(hasFocus() ? scheme.primary : scheme.outlineVariant, 1));
    p.drawPath(path);
    double x = 14;
    const double right = width() - 14;
    if (showsLabel()) {
        const AppTextStyle label =
            asPublicSans(styles.text14, {.color = scheme.onSurfaceVariant, .fontWeight = 500});
        // A long label gets at most half of the room between the side margins, which leaves space
        // for the value. At width 240 that is (226 - 14) / 2 = 106.
        const double w = std::min(textWidth(*_options.label, label), (right - x) / 2);
        paintSingleLine(p, QRectF(x, 0, w, height()), *_options.label, label, scheme.onSurfaceVariant,
                        Qt::AlignLeft | Qt::AlignVCenter);
        x += w + 8;
    }
    const QRectF chevron(right - 20, (height() - 20) / 2.0, 20, 20);
    TovikIcon::material(MaterialIcons::keyboardArrowDownRounded)
        .paint(p, chevron, 20, scheme.onSurfaceVariant);
    const QRectF caption(x, 0, chevron.left() - 4 - x, height());
    if (const auto v = shownValue()) {
        QColor c = scheme.onSurface;
        if (!isEnabled()) c.setAlphaF(0.38);
        paintSingleLine(p, caption, captionOf(*v), entryStyle(this), c, Qt::AlignLeft | Qt::AlignVCenter);
    } else if (_options.hint) {
        QColor hint = scheme.onSurfaceVariant;
        hint.setAlphaF(hint.alphaF() * 0.6);
        paintSingleLine(p, caption, *_options.hint, asPublicSans(styles.text14, {.fontWeight = 300}), hint,
                        Qt::AlignLeft | Qt::AlignVCenter);
    }
}

void TovikDropdown::open() {
    // The QPointer empties itself once a closed menu has been deleted; until then a further call
    // does nothing, so two menus never stand open for one field.
    if (!isEnabled() || _menu || _options.items.isEmpty()) return;
    const int row = 44;
    auto* menu = new TovikDropdownMenu(this, _options.items, row, menuMaxHeight());
    _menu = menu;
    menu->setFixedWidth(width());
    // A popup is a window of its own, so its position must be in global coordinates even though
    // the field is its parent.
    menu->move(mapToGlobal(QPoint(0, height() + 4)));
    menu->show();
}

void TovikDropdown::mouseReleaseEvent(QMouseEvent* e) {
    if (rect().contains(e->position().toPoint())) open();
}

void TovikDropdown::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Space || e->key() == Qt::Key_Return || e->key() == Qt::Key_Down)
        open();
    else
        QWidget::keyPressEvent(e);
}

TovikDropdownMenu::TovikDropdownMenu(TovikDropdown* owner, QList<QVariant> items, int rowHeight,
                                     int maxHeight)
    : QWidget(owner, Qt::Popup | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint),
      _owner(owner),
      _items(std::move(items)),
      _rowHeight(rowHeight) {
    setAttribute(Qt::WA_TranslucentBackground);
    // The deletion is deferred to the event loop, which lets choose go on running after its own
    // call to close.
    setAttribute(Qt::WA_DeleteOnClose);
    setMouseTracking(true);
    // The 8 is the padding of 4 above and 4 below the rows. Three rows of 44 give 140; twenty
    // would need 888 and are cut to maxHeight, and the wheel reaches the rest.
    setFixedHeight(std::min(maxHeight, int(_items.size()) * _rowHeight + 8));
}

// An index outside the list is ignored and leaves the menu open; this covers -1, when no row is
// hovered, and a release in the padding below the last row. The field takes the value before
// onChanged runs, so a handler that asks for shownValue gets the new choice.
void TovikDropdownMenu::choose(int index) {
    if (index < 0 || index >= _items.size()) return;
    const QVariant value = _items[index];
    QPointer<TovikDropdown> owner = _owner;
    close();
    if (owner) {
        owner->setValue(value);
        if (owner->_options.onChanged) owner->_options.onChanged(value);
    }
}

void TovikDropdownMenu::paintEvent(QPaintEvent*) {
    paint::SmoothPainter p(this);
    const QWidget* context = _owner ? static_cast<const QWidget*>(_owner.data()) : this;
    const auto& scheme = core::ThemeScope::of(context).scheme;
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(QPen(scheme.outlineVariant, 1));
    p.setBrush(scheme.surface);
    p.drawRoundedRect(box, 12, 12);
    // Keeps rows that are scrolled halfway out from painting over the outline and the padding at
    // top and bottom.
    p.setClipRect(rect().adjusted(1, 4, -1, -4));
    for (int i = 0; i < _items.size(); ++i) {
        // The mouse handlers reverse this formula, so the 4 and the sign of _scroll must match
        // theirs. With rows of 44 and a scroll of 30, row 2 starts at 4 + 88 - 30 = 62.
        const QRectF row(1, 4 + i * _rowHeight - _scroll, width() - 2, _rowHeight);
        if (row.bottom() < 0 || row.top() > height()) continue;
        if (i == _hover) {
            QColor wash = scheme.onSurface;
            wash.setAlphaF(0.06);
            p.fillRect(row, wash);
        }
        paintSingleLine(p, row.adjusted(14, 0, -14, 0), _owner ? _owner->captionOf(_items[i]) : QString(),
                        entryStyle(context), scheme.onSurface, Qt::AlignLeft | Qt::AlignVCenter);
    }
}

void TovikDropdownMenu::mouseMoveEvent(QMouseEvent* e) {
    // With rows of 44 and a scroll of 30, y = 100 gives 126 / 44 = row 2, which is painted from 62
    // to 106. Integer division rounds towards zero, so in an unscrolled list the top padding
    // counts as row 0.
    const int i = (int(e->position().y()) - 4 + _scroll) / _rowHeight;
    if (i != _hover) {
        _hover = i;
        update();
    }
}

void TovikDropdownMenu::mouseReleaseEvent(QMouseEvent* e) {
    // A popup also receives releases outside its own area; these close it without a choice.
    if (!rect().contains(e->position().toPoint())) {
        close();
        return;
    }
    choose((int(e->position().y()) - 4 + _scroll) / _rowHeight);
}

void TovikDropdownMenu::wheelEvent(QWheelEvent* e) {
    const int content = int(_items.size()) * _rowHeight + 8;
    // A usual wheel notch of 120 moves the list by 60 pixels. The upper limit is the part that
    // does not fit, 888 - 432 = 456 for twenty rows of 44 in a menu 432 high, and 0 when all rows
    // fit.
    _scroll = std::clamp(_scroll - e->angleDelta().y() / 2, 0, std::max(0, content - height()));
    update();
}

// Up and Down stop at the ends instead of wrapping round. With nothing hovered, the first Down
// goes from -1 to row 0, and Return does nothing because choose rejects -1.
void TovikDropdownMenu::keyPressEvent(QKeyEvent* e) {
    const int n = int(_items.size());
    if (e->key() == Qt::Key_Escape)
        close();
    else if (e->key() == Qt::Key_Down)
        _hover = std::min(n - 1, _hover + 1);
    else if (e->key() == Qt::Key_Up)
        _hover = std::max(0, _hover - 1);
    else if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter)
        choose(_hover);
    update();
}

}  // namespace tovik::ui
