/*
 * Shows a failed load with ways out of it, either as a view of its own or as a whole page with a
 * back button. The error widget stacks badge, pill, optional texts and a button row in a scrolling
 * column, then lets restyle() give the texts their theme styles, at the end of construction and on
 * later style changes. Its buttons are painted by hand from the current theme and forward clicks
 * to the callbacks in the options. The page version passes its own options on to an error widget
 * and paints the surface behind it.
 */
#include "ui_kit/components/states/tovik_error_widget.h"

#include "core/theme/theme_scope.h"
#include "platform/paint/smooth_painter.h"
#include "ui_kit/components/buttons/tovik_app_button.h"
#include "ui_kit/components/states/glowing_badge.h"
#include "ui_kit/components/states/state_layout.h"
#include "ui_kit/src/theme/app_theme.h"
#include "ui_kit/src/widgets/box_layouts.h"
#include "ui_kit/src/widgets/material_icons.h"
#include "ui_kit/src/widgets/tovik_text.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace tovik::ui {

namespace {

// A 40 px high pill button whose colours stay the same in every state (pressed, hovered, disabled).
class StateActionButton : public QAbstractButton {
  public:
    enum class Kind { filled, outlined };
    // The click handler keeps its own copy of the action and tests it first, so a button made with
    // an empty function can be clicked and does nothing.
    StateActionButton(Kind kind, QString label, TovikIcon icon, std::function<void()> action, QWidget* parent)
        : QAbstractButton(parent), _kind(kind), _icon(std::move(icon)) {
        setText(std::move(label));
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
        setFixedHeight(40);
        connect(this, &QAbstractButton::clicked, this, [action] {
            if (action) action();
        });
    }
    QSize sizeHint() const override {
        // Padding of 20 on both sides, plus 18 for the icon and 8 for its gap when there is one. A
        // text 60 px wide gives 126 with an icon and 100 without; a text of 10 px without an icon
        // gives 50, which the minimum raises to 64.
        const double w = 20 + (_icon.isNull() ? 0 : 18 + 8) + textWidth(text(), style()) + 20;
        return QSize(std::max(64, qCeil(w)), 40);
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        paint::SmoothPainter p(this);
        const auto& scheme = core::ThemeScope::of(this).scheme;
        // Moved in by half a pixel so that the 1 px outline, which is centred on the path, lies
        // wholly inside the widget instead of being cut at its edge.
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        QColor fg;
        if (_kind == Kind::filled) {
            p.setPen(Qt::NoPen);
            p.setBrush(scheme.primary);
            fg = scheme.onPrimary;
        } else {
            QColor border = scheme.outlineVariant;
            // Scales the theme colour's own alpha rather than replacing it, so an outline that is
            // already translucent gets fainter still.
            border.setAlphaF(border.alphaF() * 0.4);
            p.setPen(QPen(border, 1));
            p.setBrush(Qt::NoBrush);
            fg = scheme.onSurface;
        }
        p.drawRoundedRect(box, 20, 20);  // corners 24, held to half the 40 px height
        const AppTextStyle s = style();
        // Icon and text are centred as one group; 26 is the 18 px icon plus its 8 px gap, as in
        // sizeHint(). At a width of 126 with a 60 px text the content is 86, so the icon starts at
        // 20 and the text at 46.
        const double content = (_icon.isNull() ? 0 : 26) + textWidth(text(), s);
        double x = (width() - content) / 2;
        if (!_icon.isNull()) {
            _icon.paint(p, QRectF(x, (height() - 18) / 2.0, 18, 18), 18, fg);
            x += 26;
        }
        paintSingleLine(p, QRectF(x, 0, width() - x, height()), text(), s, fg,
                        Qt::AlignLeft | Qt::AlignVCenter);
    }

  private:
    // Looked up on each call, so the style follows the current theme. sizeHint() and paintEvent()
    // both use it, which keeps the measured width equal to the painted one.
    AppTextStyle style() const {
        return asPublicSans(AppTheme::textStylesOrCompact(this).text14, {.fontWeight = 500, .height = 1.0});
    }
    Kind _kind;
    TovikIcon _icon;
};

}  // namespace

QWidget* TovikErrorWidget::centred(Options options, const QString& objectName) {
    auto* e = new TovikErrorWidget(std::move(options));
    e->setObjectName(objectName);
    e->setMaximumWidth(440);
    // Expanding across lets the row widen the view up to its 440 px maximum; the height stays at
    // what the content prefers, and the column's stretches take the rest.
    e->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto* holder = new QWidget;
    auto* l = ui::vbox(holder, 0);
    l->addStretch();
    // Centred by a row rather than by the item's alignment: a column asks an aligned item's height
    // for the column's whole width but gives it only its hint's width, where the message wraps onto
    // more lines, so it scrolled in a box too short for it, its buttons cut.
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(e, 100);
    row->addStretch(1);
    // Adding the row to the holder's layout also makes the holder the parent of the error widget,
    // which was created without one.
    l->addLayout(row);
    l->addStretch();
    return holder;
}

TovikErrorWidget::TovikErrorWidget(Options o, QWidget* parent) : QWidget(parent) {
    const QColor accent = QColor::fromRgba(kAccent);
    QVBoxLayout* column = centredColumn(this, o.inset, 440, true);
    auto* badge = new GlowingBadge(
        88, accent, BadgeGlow{76, 0.22, 30, 2},
        {BadgeRing{84, 0.04, 1.5, 0.12}, BadgeRing{66, 0.08, 1.2, 0.20}, BadgeRing{50, 0, 1.5, 0.40, true}},
        o.icon, 26, this);
    column->addWidget(badge, 0, Qt::AlignHCenter);
    addGap(column, 14);
    _pill = new HeadlinePill(o.headline.value_or(QStringLiteral("Unable to Load")), accent, 0.10, 0.22, this);
    column->addWidget(_pill, 0, Qt::AlignHCenter);
    if (!o.title.isEmpty()) {
        addGap(column, 10);
        _title =
            new TovikText(o.title, AppTextStyle{}, TovikText::Options{.alignment = Qt::AlignHCenter}, this);
        column->addWidget(_title);
    }
    if (!o.message.isEmpty()) {
        addGap(column, 6);
        _message =
            new TovikText(o.message, AppTextStyle{}, TovikText::Options{.alignment = Qt::AlignHCenter}, this);
        column->addWidget(_message);
    }
    addGap(column, 18);
    auto* row = new QHBoxLayout;
    row->setSpacing(12);
    row->addStretch(1);
    // The action alone decides whether the second button exists; a label without an action adds
    // nothing. It goes in before the retry button, so it comes first in the row, and _secondary
    // stays null without it.
    if (o.secondaryAction) {
        _secondary = new StateActionButton(StateActionButton::Kind::outlined,
                                           o.secondaryLabel.value_or(QStringLiteral("Cancel")), {},
                                           o.secondaryAction, this);
        row->addWidget(_secondary);
    }
    _retry = new StateActionButton(StateActionButton::Kind::filled, o.retryLabel,
                                   TovikIcon::material(MaterialIcons::refreshRounded), o.retry, this);
    row->addWidget(_retry);
    row->addStretch(1);
    column->addLayout(row);
    // Runs last because the texts were created with an empty style. Title and message are both
    // optional here, so restyle() checks each pointer.
    restyle();
}

void TovikErrorWidget::restyle() {
    const auto& styles = AppTheme::textStylesOrCompact(this);
    const auto& scheme = core::ThemeScope::of(this).scheme;
    if (_title)
        _title->setStyle(asPublicSans(styles.text20,
                                      {.color = scheme.onSurface, .fontWeight = 700, .letterSpacing = -0.2}));
    if (_message)
        _message->setStyle(asPublicSans(
            styles.text14, {.color = scheme.onSurfaceVariant, .fontWeight = 400, .height = 1.45}));
}

bool TovikErrorWidget::event(QEvent* e) {
    if (AppTheme::changesStyles(e)) restyle();
    return QWidget::event(e);
}

// The same back callback serves the button at the top and the error widget's second button. When
// it is empty, the second button is left out, since the error widget creates that one only with an
// action.
TovikPageError::TovikPageError(Options o, QWidget* parent) : QWidget(parent) {
    auto* column = ui::vbox(this, 0, QMargins(0, o.topInset, 0, 0));
    auto* back = new TovikBackButton(o.back, 40, this);
    _back = back;
    auto* backRow = new QHBoxLayout;
    backRow->setContentsMargins(8, 0, 0, 0);
    backRow->addWidget(back);
    backRow->addStretch(1);
    column->addLayout(backRow);
    // Designated initialisers must follow the order in which Options declares its fields, so a new
    // entry has to go in at its declared place.
    _error = new TovikErrorWidget({.title = o.title,
                                   .message = o.message,
                                   .retry = o.retry,
                                   .retryLabel = o.retryLabel,
                                   .icon = TovikIcon::material(MaterialIcons::errorOutlineRounded),
                                   .headline = o.headline,
                                   .secondaryLabel = o.backLabel,
                                   .secondaryAction = o.back,
                                   .inset = QMargins(24, 16, 24, 16)},
                                  this);
    // The stretch of 1 hands the error view all the height below the back row, in which its
    // content can scroll.
    column->addWidget(_error, 1);
}

// A plain QWidget subclass does not fill itself with the theme's surface colour, so the page does
// it here, beneath its children.
void TovikPageError::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), core::ThemeScope::of(this).scheme.surface);
}

}  // namespace tovik::ui
