#include "ui_kit/components/dialogs/tovik_app_dialog.h"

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
#include "ui_kit/src/widgets/tovik_text.h"

#include <QGraphicsEffect>
#include <QHBoxLayout>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace tovik::ui {

using namespace dialog_parts;

// ---- shell

TovikAppDialog::TovikAppDialog(Options options, QWidget* parent)
    : TovikDialogSurface(options.maxWidth, parent), _options(std::move(options)) {
    _column = new QWidget;
    auto* layout = new QVBoxLayout(_column);
    layout->setContentsMargins(_options.inset);
    layout->setSpacing(0);
    const auto& scheme = core::ThemeScope::of(parent).scheme;
    const AppTextStyles& s = stylesFor(parent);

    _hasHeader = _options.title || _options.message || _options.leading || _options.showClose;
    if (_hasHeader) {
        auto* header = new QHBoxLayout;
        header->setSpacing(0);
        header->setAlignment(Qt::AlignTop);
        if (_options.leading) {
            header->addWidget(_options.leading, 0, Qt::AlignTop);
            header->addSpacing(12);
        }
        auto* texts = new QVBoxLayout;
        texts->setSpacing(0);
        if (_options.title) {
            AppTextStyle st = styled(this, s.text20, {.color = scheme.onSurface, .fontWeight = 600});
            texts->addWidget(new TovikText(*_options.title, st));
        }
        if (_options.message) {
            texts->addSpacing(4);
            texts->addWidget(
                new TovikText(*_options.message,
                              styled(this, s.text12, {.color = scheme.onSurfaceVariant, .fontWeight = 300})));
        }
        header->addLayout(texts, 1);
        if (_options.showClose) {
            auto* close = TovikAppButton::icon(TovikIcon::material(MaterialIcons::closeRounded)
                                                   .withSize(20)
                                                   .withColor(scheme.onSurfaceVariant),
                                               [this] {
                                                   if (_options.onClose)
                                                       _options.onClose();
                                                   else
                                                       popRoute(this);
                                               },
                                               {.height = 32, .padding = QMargins()});
            close->setToolTip(QStringLiteral("Close"));
            close->setAccessibleName(QStringLiteral("Close"));
            header->addWidget(close, 0, Qt::AlignTop);
        }
        layout->addLayout(header);
        if (_options.showDivider) {
            layout->addWidget(fixedSpace(16));
            auto* divider = new Box([this] {
                const auto& t = core::ThemeScope::of(this);
                return BoxDecoration{t.dividerColor.isValid() ? t.dividerColor : t.scheme.outlineVariant};
            });
            divider->setFixedHeight(1);
            layout->addWidget(divider);
            layout->addWidget(fixedSpace(20));
        } else if (_options.content || !_options.actions.isEmpty()) {
            layout->addWidget(fixedSpace(20));
        }
    }
    if (_options.content) layout->addWidget(_options.content);
    if (!_options.actions.isEmpty()) {
        layout->addWidget(fixedSpace(24));
        auto* row = new QHBoxLayout;
        row->setSpacing(0);
        if (_options.actionsAlignment & (Qt::AlignRight | Qt::AlignHCenter)) row->addStretch(1);
        for (QWidget* a : _options.actions) row->addWidget(a);
        if (_options.actionsAlignment & (Qt::AlignLeft | Qt::AlignHCenter)) row->addStretch(1);
        layout->addLayout(row);
    }
    _scroll = makeScroll(_column, this);
    _column->installEventFilter(this);
    setAccessibleName(_options.title.value_or(QStringLiteral("Dialog")));
}

bool TovikAppDialog::eventFilter(QObject* watched, QEvent* event) {
    // The column grew or shrank (an error text that came or went): the dialog takes its new
    // height instead of scrolling inside; a scroll area does not pass the change on by itself.
    // Grown past a dialog already as tall as it may be, the content scrolls with its bar again.
    if (watched == _column && event->type() == QEvent::LayoutRequest) {
        updateGeometry();
        followScrollNeed();
    }
    return QWidget::eventFilter(watched, event);
}

int TovikAppDialog::heightForWidth(int width) const {
    // Content without wrapping text has no height for a width: its size hint is its height.
    const QLayout* layout = _column->layout();
    return (layout->hasHeightForWidth() ? layout->totalHeightForWidth(width)
                                        : layout->totalSizeHint().height()) +
           1;
}

void TovikAppDialog::followScrollNeed() {
    // Content that fits at the full width never scrolls: a bar shown while the dialog was still
    // shorter narrowed the column, wrapped its text onto more lines and so kept itself, cutting off
    // the bottom of a dialog that had the room.
    _scroll->setVerticalScrollBarPolicy(heightForWidth(width()) <= height() ? Qt::ScrollBarAlwaysOff
                                                                           : Qt::ScrollBarAsNeeded);
}

void TovikAppDialog::resizeEvent(QResizeEvent*) {
    followScrollNeed();
    _scroll->setGeometry(rect());
}

TovikDialogSurface::Look TovikAppDialog::look(const core::ThemeData& t) const {
    return {_options.backgroundColor.value_or(t.dialog.background.isValid() ? t.dialog.background
                                                                            : t.scheme.surfaceContainerLow),
            _options.radius, true};
}

QCoro::Task<std::optional<std::any>> TovikAppDialog::show(QWidget* context, std::function<QWidget*()> builder,
                                                          bool barrierDismissible, double enterFromScale) {
    ModalRoute* route = ModalRoute::push(context, builder(),
                                         ModalRoute::Options{.barrierColor = QColor(0, 0, 0, 128),
                                                             .barrierDismissible = barrierDismissible,
                                                             .enterMs = enterFromScale < 1 ? 220 : 150,
                                                             .enterFromScale = enterFromScale});
    if (!route) co_return std::nullopt;
    auto completion = route->completion();
    std::optional<std::any> result = co_await *completion;
    co_return result;
}

TovikAppDialog* TovikAppDialog::confirmation(QWidget* context, const QString& title, const QString& message,
                                             const QString& confirmLabel, std::function<void()> onConfirm,
                                             Confirmation o) {
    const auto& scheme = core::ThemeScope::of(context).scheme;
    const AppTextStyles& s = stylesFor(context);
    auto* body = new QWidget;
    auto* column = ui::vbox(body, 0);
    const QColor accent = o.isDestructive ? scheme.error : scheme.primary;
    if (o.icon) {
        auto* circle = new Box([accent] {
            return BoxDecoration{paint::scaleAlpha(accent, 0.12), CornerRadii::all(24)};
        });
        circle->setFixedSize(48, 48);
        auto* iconLabel = new Box([] { return BoxDecoration{}; }, circle);
        iconLabel->setGeometry(0, 0, 48, 48);
        struct IconPaint : QWidget {
            TovikIcon icon;
            QColor color;
            void paintEvent(QPaintEvent*) override {
                paint::SmoothPainter p(this);
                icon.paint(p, rect(), 24, color);
            }
        };
        auto* ip = new IconPaint;
        ip->icon = *o.icon;
        ip->color = accent;
        ip->setParent(circle);
        ip->setGeometry(0, 0, 48, 48);
        column->addWidget(circle, 0, Qt::AlignHCenter);
        column->addWidget(fixedSpace(16));
    }
    column->addWidget(new TovikText(title,
                                    asPublicSans(s.text20, {.color = scheme.onSurface, .fontWeight = 600}),
                                    TovikText::Options{.alignment = Qt::AlignHCenter}));
    column->addWidget(fixedSpace(8));
    column->addWidget(new TovikText(
        message, asPublicSans(s.text14, {.color = scheme.onSurfaceVariant, .fontWeight = 300, .height = 1.4}),
        TovikText::Options{.alignment = Qt::AlignHCenter}));
    column->addWidget(fixedSpace(24));
    auto* row = new QHBoxLayout;
    row->setSpacing(12);
    auto* dialogSlot = new QPointer<TovikAppDialog>;
    std::function<void()> cancel = o.onCancel;
    auto* cancelButton = TovikAppButton::outlined(o.cancelLabel,
                                                  [dialogSlot, cancel] {
                                                      if (cancel)
                                                          cancel();
                                                      else if (*dialogSlot)
                                                          popRoute(*dialogSlot, std::any(false));
                                                  },
                                                  {.labelColor = scheme.onSurface,
                                                   .outlineColor = scheme.outlineVariant,
                                                   .size = TovikAppButtonSize::large});
    auto* confirmButton =
        TovikAppButton::elevated(confirmLabel, std::move(onConfirm),
                                 {.backgroundColor = o.isDestructive ? scheme.error : scheme.primary,
                                  .labelColor = o.isDestructive ? scheme.onError : scheme.onPrimary,
                                  .size = TovikAppButtonSize::large});
    row->addWidget(cancelButton, 1);
    row->addWidget(confirmButton, 1);
    column->addLayout(row);
    auto* dialog = new TovikAppDialog(
        Options{.content = body, .maxWidth = o.maxWidth, .inset = QMargins(24, 24, 24, 24), .radius = 16},
        context);
    dialog->setParent(nullptr);
    *dialogSlot = dialog;
    connect(dialog, &QObject::destroyed, [dialogSlot] { delete dialogSlot; });
    return dialog;
}

QCoro::Task<std::optional<bool>> TovikAppDialog::showConfirmation(QWidget* context, QString title,
                                                                  QString message, QString confirmLabel,
                                                                  Confirmation o) {
    auto onConfirm = o.onConfirm;
    auto* slot = new QPointer<TovikAppDialog>;
    TovikAppDialog* dialog = confirmation(
        context, title, message, confirmLabel,
        [slot, onConfirm] {
            if (*slot) popRoute(*slot, std::any(true));
            if (onConfirm) onConfirm();  // after the route closed with true
        },
        o);
    *slot = dialog;
    connect(dialog, &QObject::destroyed, [slot] { delete slot; });
    // Built before the await, as every capturing lambda: GCC 12 destroys the captures of one made
    // inside a co_await expression twice.
    std::function<QWidget*()> build = [dialog] { return dialog; };
    const auto result = co_await show(context, std::move(build), o.barrierDismissible);
    co_return routeValue<bool>(result);
}

}  // namespace tovik::ui
