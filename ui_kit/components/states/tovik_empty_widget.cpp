/*
 * Builds the placeholder for an empty list or page as one centred column whose parts depend on the
 * options given. The constructor creates the children in their final order and leaves the
 * theme-dependent text styles to restyle(), which runs once at the end and again for events that
 * change the styles. The icon circle reads its colours from the theme at every paint, so restyle()
 * leaves it alone. Two static helpers wrap a view so that it can be placed in a larger layout.
 */
#include "ui_kit/components/states/tovik_empty_widget.h"

#include "core/theme/theme_scope.h"
#include "platform/paint/smooth_painter.h"
#include "ui_kit/components/buttons/tovik_app_button.h"
#include "ui_kit/components/states/state_layout.h"
#include "ui_kit/src/theme/app_theme.h"
#include "ui_kit/src/widgets/tovik_text.h"

#include <QBoxLayout>
#include <QEvent>
#include <QPainter>

namespace tovik::ui {

namespace {

class IconCircle : public QWidget {
  public:
    IconCircle(TovikIcon icon, QWidget* parent) : QWidget(parent), _icon(std::move(icon)) {
        setFixedSize(64, 64);
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        paint::SmoothPainter p(this);
        const auto& scheme = core::ThemeScope::of(this).scheme;
        p.setPen(Qt::NoPen);
        p.setBrush(scheme.surfaceContainerHighest);
        p.drawEllipse(QRectF(rect()));
        _icon.paint(p, rect(), 28, scheme.onSurfaceVariant);
    }

  private:
    TovikIcon _icon;
};

// Fills what the entries above leave of the scroll view's height, the view centred in it.
class FillRemaining : public QWidget {
  public:
    // Equal stretches above and below split the spare height, and the expanding vertical policy
    // asks the outer layout for that height.
    explicit FillRemaining(QWidget* view) {
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(0, 0, 0, 0);
        column->addStretch(1);
        column->addWidget(view);
        column->addStretch(1);
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    }
};

}  // namespace

TovikEmptyWidget::TovikEmptyWidget(Options o, QWidget* parent) : QWidget(parent) {
    QVBoxLayout* column = centredColumn(this, o.inset, 420, false);
    if (o.illustration) {
        column->addWidget(o.illustration, 0, Qt::AlignHCenter);
    } else {
        _circle = new IconCircle(o.icon, this);
        column->addWidget(_circle, 0, Qt::AlignHCenter);
    }
    addGap(column, 20);
    _title = new TovikText(o.title, AppTextStyle{}, TovikText::Options{.alignment = Qt::AlignHCenter}, this);
    column->addWidget(_title);
    if (!o.message.isEmpty()) {
        addGap(column, 8);
        _message =
            new TovikText(o.message, AppTextStyle{}, TovikText::Options{.alignment = Qt::AlignHCenter}, this);
        column->addWidget(_message);
    }
    // The button needs both a label and a callable action; with just one of them neither the
    // button nor its gap is added, and _button stays null.
    if (o.actionLabel && o.action) {
        addGap(column, 24);
        TovikAppButton::Options b;
        b.size = TovikAppButtonSize::medium;
        b.prefix = o.actionIcon;
        b.labelColor = QColor(Qt::white);
        b.borderRadius = CornerRadii::all(24);
        b.padding = QMargins(24, 0, 24, 0);
        b.expand = false;
        auto* button = TovikAppButton::elevated(*o.actionLabel, o.action, b);
        button->setParent(this);
        _button = button;
        column->addWidget(button, 0, Qt::AlignHCenter);
    }
    // Must come after the texts are made: restyle() uses _title without a null check.
    restyle();
}

QWidget* TovikEmptyWidget::toSliver(QWidget* view) {
    return new FillRemaining(view);
}

QWidget* TovikEmptyWidget::centred(TovikEmptyWidget* view, int maxWidth) {
    view->setMaximumWidth(maxWidth);
    view->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // Created without a parent, so the caller has to place the holder in a layout or own it.
    auto* holder = new QWidget;
    auto* row = new QHBoxLayout(holder);
    row->setContentsMargins(0, 0, 0, 0);
    row->addStretch(1);
    // The weight of 100 against 1 and 1 gives the view nearly the whole width until its maximum
    // stops it; the stretches share the rest. With 1000 px and a maximum of 420, 290 px remain on
    // each side.
    row->addWidget(view, 100);
    row->addStretch(1);
    return holder;
}

void TovikEmptyWidget::restyle() {
    const auto& styles = AppTheme::textStylesOrCompact(this);
    const auto& scheme = core::ThemeScope::of(this).scheme;
    _title->setStyle(asPublicSans(styles.text18, {.color = scheme.onSurface, .fontWeight = 600}));
    if (_message)
        _message->setStyle(asPublicSans(
            styles.text14, {.color = scheme.onSurfaceVariant, .fontWeight = 300, .height = 1.4}));
}

bool TovikEmptyWidget::event(QEvent* e) {
    if (AppTheme::changesStyles(e)) restyle();
    return QWidget::event(e);
}

}  // namespace tovik::ui
