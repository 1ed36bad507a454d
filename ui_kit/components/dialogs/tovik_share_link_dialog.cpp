/*
 * Shows a public link in a modal card, with a copy button and four share buttons. Clicks go to the
 * ShareLinkDialogModel, and outcomes come back through its states() stream, which the constructor
 * turns into snack bars. build() makes the whole column in the theme's colours, and event()
 * replaces that column when the theme changes. show() obtains a model if none is given, pushes the
 * dialog as a route and waits for its completion; the destructor ends the subscription and closes
 * the model.
 */
#include "ui_kit/components/dialogs/tovik_share_link_dialog.h"

#include "core/theme/platform_appearance.h"
#include "core/theme/theme_scope.h"
#include "platform/locator/service_locator.h"
#include "platform/paint/color_alpha.h"
#include "platform/paint/smooth_painter.h"
#include "ui_kit/components/buttons/tovik_app_button.h"
#include "ui_kit/components/dialogs/dialog_parts.h"
#include "ui_kit/components/feedback/tovik_snack_bar.h"
#include "ui_kit/src/platform/assets.h"
#include "ui_kit/src/theme/app_theme.h"
#include "ui_kit/src/widgets/box_layouts.h"
#include "ui_kit/src/widgets/material_icons.h"
#include "ui_kit/src/widgets/modal_route.h"
#include "ui_kit/src/widgets/tovik_text.h"

#include <QGraphicsEffect>
#include <QHBoxLayout>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace tovik::ui {

using namespace dialog_parts;

// ---- share-link dialog

namespace {

struct ShareTarget {
    ShareLinkDialogTarget target;
    const char* asset;
    const char* label;
};
// Listed in the order of display, left to right. The loop in build() runs to a fixed 4, so the
// table and that bound must change together.
constexpr ShareTarget kTargets[] = {
    {ShareLinkDialogTarget::whatsApp, "assets/svgs/whatsapp.svg", "WhatsApp"},
    {ShareLinkDialogTarget::twitter, "assets/svgs/twitter.svg", "Twitter"},
    {ShareLinkDialogTarget::facebook, "assets/svgs/facebook.svg", "Facebook"},
    {ShareLinkDialogTarget::linkedIn, "assets/svgs/linkedin.svg", "LinkedIn"},
};

// The filled right end of the link box. Its width is fixed from its parts: 16 px edge, 18 px icon,
// 6 px gap, the text, 16 px edge. paintEvent() repeats these numbers, starting the text at 40 and
// giving it the width less 56, so they must be changed in both places.
class CopyLinkButton : public QAbstractButton {
  public:
    CopyLinkButton(std::function<void()> onCopy, const AppTextStyle& style) : _style(style) {
        setText(QStringLiteral("Copy Link"));
        setFocusPolicy(Qt::StrongFocus);
        setCursor(Qt::PointingHandCursor);
        connect(this, &QAbstractButton::clicked, this, [onCopy] { onCopy(); });
        setFixedWidth(qCeil(16 + 18 + 6 + textWidth(text(), _style) + 16));
        setAccessibleName(text());
    }
    // As high as the link field beside it (a button without a hint of its own got no height).
    QSize sizeHint() const override { return {width(), 46}; }
    QSize minimumSizeHint() const override { return {width(), 40}; }

  protected:
    void paintEvent(QPaintEvent*) override {
        paint::SmoothPainter p(this);
        const auto& s = core::ThemeScope::of(this).scheme;
        // Rounded on the right side only, where it meets the box's border. The box has radius 8
        // and a 1 px line, which leaves 7 for the inner corner.
        const QPainterPath shape = roundedPath(rect(), CornerRadii{0, 7, 7, 0});
        p.fillPath(shape, s.inverseSurface.isValid() ? s.inverseSurface : s.onSurface);
        // The pressed tint is twice the hover tint and wins when both apply.
        if (isDown() || underMouse())
            p.fillPath(shape, paint::scaleAlpha(s.onInverseSurface, isDown() ? 0.12 : 0.06));
        const QColor ink = s.onInverseSurface.isValid() ? s.onInverseSurface : s.surface;
        TovikIcon::svg(QStringLiteral("assets/svgs/link.svg")).paint(p, QRectF(16, 0, 18, height()), 18, ink);
        paintSingleLine(p, QRectF(16 + 18 + 6, 0, width() - 56, height()), text(), _style, ink,
                        Qt::AlignLeft);
        if (hasFocus()) {
            p.setPen(QPen(s.primary, 2));
            // Inset by half of the 2 px pen, with the radius reduced to match, so that the focus
            // ring is not cut off at the button's edge.
            p.drawPath(roundedPath(QRectF(rect()).adjusted(1, 1, -1, -1), CornerRadii{0, 6, 6, 0}));
        }
    }

  private:
    AppTextStyle _style;
};

}  // namespace

TovikShareLinkDialog::TovikShareLinkDialog(QString link, std::shared_ptr<ShareLinkDialogModel> model,
                                           QWidget* parent)
    : TovikDialogSurface(500, parent), _model(std::move(model)), _link(std::move(link)) {
    setAccessibleName(QStringLiteral("Share public link to chat"));
    build(parent);
    if (_model) {
        // An idle state shows nothing. The callback holds a plain pointer to the dialog, so the
        // subscription must not outlive it; the destructor cancels it.
        _subscription = _model->states().listen([this](ShareLinkDialogState state) {
            if (state.kind == ShareLinkDialogState::Kind::copied)
                TovikSnackBar::showSuccess(this, QStringLiteral("Link copied to clipboard"));
            else if (state.kind == ShareLinkDialogState::Kind::failure)
                TovikSnackBar::showError(this, state.message);
        });
    }
}

// Overwrites _column without deleting an earlier one, so a caller that rebuilds must delete the
// old column first. Text colours are fixed here, while the divider and the link box look theirs up
// through callbacks.
void TovikShareLinkDialog::build(const QWidget* at) {
    const auto& scheme = core::ThemeScope::of(at).scheme;
    const AppTextStyles& s = stylesFor(at);
    _column = new QWidget(this);
    auto* column = ui::vbox(_column, 0, QMargins(16, 20, 16, 20));

    auto* header = new QHBoxLayout;
    header->addWidget(new TovikText(QStringLiteral("Share public link to chat"),
                                    asPublicSans(s.text18, {.color = scheme.onSurface, .fontWeight = 600})),
                      1);
    auto* close =
        TovikAppButton::icon(TovikIcon::material(MaterialIcons::close).withColor(scheme.onSurface),
                             [this] { popRoute(this); }, {.height = 40, .padding = QMargins(8, 8, 8, 8)});
    close->setAccessibleName(QStringLiteral("Close"));
    header->addWidget(close);
    column->addLayout(header);
    auto* divider =
        new Box([this] { return BoxDecoration{core::ThemeScope::of(this).scheme.outlineVariant}; });
    divider->setFixedHeight(1);
    column->addWidget(divider);
    column->addWidget(fixedSpace(14));

    auto* linkBox = new Box([this] {
        return BoxDecoration{std::nullopt, CornerRadii::all(8), core::ThemeScope::of(this).scheme.outline, 1};
    });
    auto* linkRow = ui::hbox(linkBox, 0, QMargins(1, 1, 1, 1));
    auto* linkText = new QLineEdit(_link);
    linkText->setReadOnly(true);  // selectable, one line, no cursor
    linkText->setFrame(false);
    linkText->setFont(s.text14.font());
    linkText->setTextMargins(10, 14, 10, 14);
    QPalette pal = linkText->palette();
    // A clear base lets the dialog's surface show through the field, so that only the box around
    // it draws an outline.
    pal.setColor(QPalette::Base, Qt::transparent);
    pal.setColor(QPalette::Text, scheme.onSurface);
    linkText->setPalette(pal);
    // A line edit filled with text has its cursor at the end; moving it to the start makes a long
    // link show its beginning.
    linkText->setCursorPosition(0);
    linkText->setAccessibleName(QStringLiteral("Link"));
    linkRow->addWidget(linkText, 1);
    auto* copy =
        new CopyLinkButton([this] { _model->copy(); },
                           asPublicSans(s.text14, {.color = scheme.onInverseSurface, .fontWeight = 500}));
    linkRow->addWidget(copy);
    column->addWidget(linkBox);
    column->addWidget(fixedSpace(20));

    auto* targets = new QHBoxLayout;
    targets->setContentsMargins(10, 0, 10, 0);
    for (int i = 0; i < 4; ++i) {
        const ShareTarget& t = kTargets[i];
        auto* cell = new QVBoxLayout;
        cell->setSpacing(2);
        // The target is copied into the callback, so the click does not depend on the loop's
        // reference.
        auto* button = TovikAppButton::icon(TovikIcon::svg(QString::fromLatin1(t.asset), true).withSize(28),
                                            [this, target = t.target] { _model->share(target); },
                                            {.height = 44, .padding = QMargins(8, 8, 8, 8)});
        button->setAccessibleName(QString::fromLatin1(t.label));
        cell->addWidget(button, 0, Qt::AlignHCenter);
        cell->addWidget(
            new TovikText(QString::fromLatin1(t.label), asPublicSans(s.text12, {.color = scheme.onSurface}),
                          TovikText::Options{.alignment = Qt::AlignHCenter}),
            0, Qt::AlignHCenter);
        // Stretches stand between the cells but not outside them: the first and last keep to the
        // 10 px margins and the three gaps share the remaining width equally.
        if (i > 0) targets->addStretch(1);
        targets->addLayout(cell);
    }
    column->addLayout(targets);

}

bool TovikShareLinkDialog::event(QEvent* event) {
    // Its texts and the link take their colours when made: a theme change makes them anew, once
    // every widget heard of it.
    if (event->type() == core::ThemeScope::themeChangedEvent())
        QTimer::singleShot(0, this, [this] {
            delete _column;
            build(this);
            _column->setGeometry(rect());
            _column->show();
        });
    return TovikDialogSurface::event(event);
}

TovikShareLinkDialog::~TovikShareLinkDialog() {
    // Cancelled before the model is closed, so that a state sent during close() does not reach a
    // dialog that is being destroyed.
    _subscription.cancel();
    if (_model) _model->close();
}

int TovikShareLinkDialog::heightForWidth(int width) const {
    return _column->layout()->totalHeightForWidth(width);
}
void TovikShareLinkDialog::resizeEvent(QResizeEvent*) {
    _column->setGeometry(rect());
}

TovikDialogSurface::Look TovikShareLinkDialog::look(const core::ThemeData& t) const {
    return {t.dialog.background, 16, true};
}

// The title serves only to obtain a model from the locator; the dialog's heading is fixed, so with
// a model passed in the title has no effect. The barrier is black at alpha 138 of 255, about 54 %.
// If no route is made, the task ends without waiting.
QCoro::Task<void> TovikShareLinkDialog::show(QWidget* context, QString title, QString link,
                                             std::shared_ptr<ShareLinkDialogModel> model) {
    if (!model) model = locator().getWith<ShareLinkDialogModel>(title, link);
    QWidget* host = AppTheme::overlayHostOf(context);
    auto* dialog = new TovikShareLinkDialog(link, model, host);
    dialog->setParent(nullptr);
    ModalRoute* route = ModalRoute::push(
        context, dialog,
        ModalRoute::Options{
            .barrierColor = QColor::fromRgba(0x8A000000), .sideInset = 24, .verticalInset = 0});
    if (!route) co_return;
    auto completion = route->completion();
    co_await *completion;
}

}  // namespace tovik::ui
