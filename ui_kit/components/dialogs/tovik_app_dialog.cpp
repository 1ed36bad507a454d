/*
 * Stacks header, content and actions in one column inside a scroller that fills the dialog
 * surface. The height follows that column: heightForWidth asks its layout, and followScrollNeed
 * compares the answer with the real height to choose the scroll bar policy. show pushes a widget
 * as a modal route and waits for the value it closes with. A confirmation is the same shell around
 * a body with two buttons, and showConfirmation connects its confirm button to that route. Header
 * and body hold fixed colours, so a theme change restyles the one and rebuilds the other, both
 * from a zero-delay timer.
 */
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
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace tovik::ui {

using namespace dialog_parts;

// ---- shell

TovikAppDialog::TovikAppDialog(Options options, QWidget* parent)
    : TovikDialogSurface(options.maxWidth, parent), _options(std::move(options)) {
    // The base class read maxWidth before the options were moved into the member, so from here on
    // only `_options` may be read, not the parameter.
    _column = new QWidget;
    auto* layout = new QVBoxLayout(_column);
    layout->setContentsMargins(_options.inset);
    layout->setSpacing(0);
    const auto& scheme = core::ThemeScope::of(parent).scheme;

    // A leading view or a close button alone is enough for a header. Without any of these four,
    // showDivider has no effect.
    _hasHeader = _options.title || _options.message || _options.leading || _options.showClose;
    if (_hasHeader) {
        auto* header = new QHBoxLayout;
        _header = header;
        header->setSpacing(0);
        // Its items sit at the top, each by its own alignment. The row itself takes no alignment: an
        // aligned layout is only ever as tall as its size hint, which counts the message's lines at
        // the dialog's widest, so a long message lost its last lines in a narrower dialog.
        if (_options.leading) {
            header->addWidget(_options.leading, 0, Qt::AlignTop);
            header->addSpacing(12);
        }
        auto* texts = new QVBoxLayout;
        texts->setSpacing(0);
        if (_options.title) {
            _title = new TovikText(*_options.title, titleStyle(parent, scheme));
            texts->addWidget(_title);
        }
        if (_options.message) {
            // This gap comes with the message, so a message without a title also starts 4 px
            // lower.
            texts->addSpacing(4);
            _message = new TovikText(*_options.message, messageStyle(parent, scheme));
            texts->addWidget(_message);
        }
        // The stretch gives the texts all the spare width, which keeps the close button at the far
        // edge even when there is neither title nor message.
        header->addLayout(texts, 1);
        if (_options.showClose) {
            _close = makeClose(scheme);
            header->addWidget(_close, 0, Qt::AlignTop);
        }
        layout->addLayout(header);
        // With a divider the header is followed by 16 + 1 + 20 = 37 px, whatever comes next.
        // Without one it is followed by 20 px, and only if content or actions come after it, so a
        // lone header leaves no gap at the bottom.
        if (_options.showDivider) {
            layout->addWidget(fixedSpace(16));
            // The colour is read from the theme at each paint, so restyleHeader can leave the
            // divider alone. A theme without a divider colour falls back to the outline variant.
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
        // This gap adds to the one below the header: with a header, no divider and no content, the
        // actions sit 20 + 24 = 44 px below it.
        layout->addWidget(fixedSpace(24));
        auto* row = new QHBoxLayout;
        row->setSpacing(0);
        // The stretch goes on the side the buttons are pushed away from; centring needs both. With
        // 200 px of buttons in a 400 px row, centring leaves 100 px on each side.
        if (_options.actionsAlignment & (Qt::AlignRight | Qt::AlignHCenter)) row->addStretch(1);
        for (QWidget* a : _options.actions) row->addWidget(a);
        if (_options.actionsAlignment & (Qt::AlignLeft | Qt::AlignHCenter)) row->addStretch(1);
        layout->addLayout(row);
    }
    // From here the scroll area owns the column. The event filter goes on afterwards because it
    // leads to followScrollNeed, which uses `_scroll`, a pointer without a value until this line.
    _scroll = makeScroll(_column, this);
    _column->installEventFilter(this);
    setAccessibleName(_options.title.value_or(QStringLiteral("Dialog")));
}

// Used by both the constructor and restyleHeader, so a restyled title keeps its size and weight
// rules.
AppTextStyle TovikAppDialog::titleStyle(const QWidget* at, const core::ColorScheme& scheme) {
    return styled(at, stylesFor(at).text20, {.color = scheme.onSurface, .fontWeight = 600});
}

AppTextStyle TovikAppDialog::messageStyle(const QWidget* at, const core::ColorScheme& scheme) {
    return styled(at, stylesFor(at).text12, {.color = scheme.onSurfaceVariant, .fontWeight = 300});
}

TovikAppButton* TovikAppDialog::makeClose(const core::ColorScheme& scheme) {
    auto* close = TovikAppButton::icon(TovikIcon::material(MaterialIcons::closeRounded)
                                           .withSize(20)
                                           .withColor(scheme.onSurfaceVariant),
                                       [this] {
                                           // A given onClose replaces the closing of the route:
                                           // the dialog then stays open unless that handler closes
                                           // it.
                                           if (_options.onClose)
                                               _options.onClose();
                                           else
                                               popRoute(this);
                                       },
                                       {.height = 32, .padding = QMargins()});
    close->setToolTip(QStringLiteral("Close"));
    close->setAccessibleName(QStringLiteral("Close"));
    return close;
}

// The timer is bound to this dialog, so the restyling is dropped if the dialog is destroyed before
// it fires.
bool TovikAppDialog::event(QEvent* event) {
    // The header's texts and close icon hold the colours of the theme they were made in: a theme
    // change gives them the new ones, once every widget heard of it.
    if (event->type() == core::ThemeScope::themeChangedEvent() && _hasHeader)
        QTimer::singleShot(0, this, [this] { restyleHeader(); });
    return TovikDialogSurface::event(event);
}

void TovikAppDialog::restyleHeader() {
    const auto& scheme = core::ThemeScope::of(this).scheme;
    if (_title) _title->setStyle(titleStyle(this, scheme));
    if (_message) _message->setStyle(messageStyle(this, scheme));
    if (_close) {
        TovikAppButton* fresh = makeClose(scheme);
        // replaceWidget puts the new button in the old one's place with the same alignment and
        // returns the old layout item, which the caller must delete. That item does not own its
        // widget, so the old button is deleted separately.
        delete _header->replaceWidget(_close, fresh);
        _close->deleteLater();
        _close = fresh;
    }
}

bool TovikAppDialog::eventFilter(QObject* watched, QEvent* event) {
    // The column grew or shrank (an error text that came or went): the dialog takes its new
    // height instead of scrolling inside; a scroll area does not pass the change on by itself.
    // Grown past a dialog already as tall as it may be, the content scrolls with its bar again.
    if (watched == _column && event->type() == QEvent::LayoutRequest) {
        // Tells the surrounding layout that the size hint is out of date. If the dialog is resized
        // in answer, resizeEvent chooses the bar policy again; the direct call below covers a
        // dialog whose height stays the same.
        updateGeometry();
        followScrollNeed();
    }
    // The base class returns false, so the column still receives the request and lays itself out.
    return QWidget::eventFilter(watched, event);
}

// The width goes to the column's layout unreduced, because the scroller is frameless and covers
// the whole dialog, and the inset is already part of the layout's margins. The result is one pixel
// more than the column needs: 300 gives 301.
int TovikAppDialog::heightForWidth(int width) const {
    // Content without wrapping text has no height for a width: its size hint is its height.
    const QLayout* layout = _column->layout();
    return (layout->hasHeightForWidth() ? layout->totalHeightForWidth(width)
                                        : layout->totalSizeHint().height()) +
           1;
}

// The test uses the dialog's full width, not the viewport's, which a visible bar would narrow. If
// the column needs 500 px there, heightForWidth gives 501: a dialog 501 px high hides the bar, one
// 450 px high lets it appear.
void TovikAppDialog::followScrollNeed() {
    // Content that fits at the full width never scrolls: a bar shown while the dialog was still
    // shorter narrowed the column, wrapped its text onto more lines and so kept itself, cutting off
    // the bottom of a dialog that had the room.
    _scroll->setVerticalScrollBarPolicy(heightForWidth(width()) <= height() ? Qt::ScrollBarAlwaysOff
                                                                           : Qt::ScrollBarAsNeeded);
}

void TovikAppDialog::resizeEvent(QResizeEvent*) {
    // The policy is set before the geometry, so that the column is laid out at its final width and
    // not first with a bar chosen for the old size.
    followScrollNeed();
    _scroll->setGeometry(rect());
}

TovikDialogSurface::Look TovikAppDialog::look(const core::ThemeData& t) const {
    // The caller's colour wins, then the theme's dialog background if it has one, then the low
    // surface container colour.
    return {_options.backgroundColor.value_or(t.dialog.background.isValid() ? t.dialog.background
                                                                            : t.scheme.surfaceContainerLow),
            _options.radius, true};
}

QCoro::Task<std::optional<std::any>> TovikAppDialog::show(QWidget* context, std::function<QWidget*()> builder,
                                                          bool barrierDismissible, double enterFromScale) {
    // The builder runs once, right here. A scale below 1 also lengthens the entrance: 0.9 takes
    // 220 ms, 1 takes 150 ms.
    ModalRoute* route = ModalRoute::push(context, builder(),
                                         ModalRoute::Options{.barrierColor = QColor(0, 0, 0, 128),
                                                             .barrierDismissible = barrierDismissible,
                                                             .enterMs = enterFromScale < 1 ? 220 : 150,
                                                             .enterFromScale = enterFromScale});
    // A route that could not be pushed gives the same empty result as a dismissal, so callers
    // cannot tell the two apart.
    if (!route) co_return std::nullopt;
    // Fetched before waiting, since the route is closed by the time the coroutine resumes; `route`
    // is not used after that.
    auto completion = route->completion();
    std::optional<std::any> result = co_await *completion;
    co_return result;
}

namespace {

// The confirmation's body: its colours come from the theme it is built in, so a theme change
// builds it anew (once every widget heard of it); it holds nothing the person typed.
class ConfirmationBody : public QWidget {
  public:
    ConfirmationBody(QString title, QString message, QString confirmLabel, std::function<void()> onConfirm,
                     TovikAppDialog::Confirmation options, QWidget* context)
        : _title(std::move(title)),
          _message(std::move(message)),
          _confirmLabel(std::move(confirmLabel)),
          _onConfirm(std::move(onConfirm)),
          _o(std::move(options)) {
        // The body has no parent yet, so the first build reads theme and text styles through the
        // context; later builds go through the body itself.
        build(context);
    }
    // Set by confirmation() once the shell around this body exists. The cancel button checks it at
    // the click, so a null pointer closes nothing.
    QPointer<TovikAppDialog> dialog;

  protected:
    bool event(QEvent* e) override {
        if (e->type() == core::ThemeScope::themeChangedEvent())
            QTimer::singleShot(0, this, [this] {
                // The old layout must go first, because a widget that already has a layout does
                // not accept another. Deleting it leaves the widgets alive, so they are deleted
                // next.
                delete layout();
                // Direct children only: deeper ones are destroyed with their parents, and listing
                // them here would delete them twice.
                qDeleteAll(findChildren<QWidget*>(Qt::FindDirectChildrenOnly));
                build(this);
            });
        return QWidget::event(e);
    }

  private:
    void build(const QWidget* at) {
        const auto& scheme = core::ThemeScope::of(at).scheme;
        const AppTextStyles& s = stylesFor(at);
        auto* column = ui::vbox(this, 0);
        const QColor accent = _o.isDestructive ? scheme.error : scheme.primary;
        if (_o.icon) {
            // The accent is captured by value because painting happens long after build() has
            // returned. A radius of 24 is half of the 48 px side, which makes the box a circle.
            auto* circle = new Box([accent] {
                return BoxDecoration{paint::scaleAlpha(accent, 0.12), CornerRadii::all(24)};
            });
            circle->setObjectName(QStringLiteral("confirmationIcon"));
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
            ip->icon = *_o.icon;
            ip->color = accent;
            ip->setParent(circle);
            // The circle has no layout, so its children get their geometry by hand.
            ip->setGeometry(0, 0, 48, 48);
            column->addWidget(circle, 0, Qt::AlignHCenter);
            column->addWidget(fixedSpace(16));
        }
        column->addWidget(new TovikText(_title,
                                        asPublicSans(s.text20, {.color = scheme.onSurface, .fontWeight = 600}),
                                        TovikText::Options{.alignment = Qt::AlignHCenter}));
        column->addWidget(fixedSpace(8));
        column->addWidget(new TovikText(
            _message, asPublicSans(s.text14, {.color = scheme.onSurfaceVariant, .fontWeight = 300, .height = 1.4}),
            TovikText::Options{.alignment = Qt::AlignHCenter}));
        column->addWidget(fixedSpace(24));
        auto* row = new QHBoxLayout;
        row->setSpacing(12);
        auto* cancelButton = TovikAppButton::outlined(_o.cancelLabel,
                                                      [this] {
                                                          // A given onCancel takes over completely, and the
                                                          // route stays open unless it closes it. Otherwise
                                                          // the result is false, which differs from the empty
                                                          // result of a dismissal.
                                                          if (_o.onCancel)
                                                              _o.onCancel();
                                                          else if (dialog)
                                                              popRoute(dialog, std::any(false));
                                                      },
                                                      {.labelColor = scheme.onSurface,
                                                       .outlineColor = scheme.outlineVariant,
                                                       .size = TovikAppButtonSize::large});
        // An empty handler is passed on as an empty action instead of being wrapped, since calling
        // an empty std::function throws.
        auto* confirmButton = TovikAppButton::elevated(
            _confirmLabel, _onConfirm ? TovikAppButton::Action([this] { _onConfirm(); }) : TovikAppButton::Action(),
            {.backgroundColor = _o.isDestructive ? scheme.error : scheme.primary,
             .labelColor = _o.isDestructive ? scheme.onError : scheme.onPrimary,
             .size = TovikAppButtonSize::large});
        // Equal stretch shares the row evenly: a 420 px dialog less 48 px of inset and the 12 px
        // gap leaves 360 px, so 180 px for each button.
        row->addWidget(cancelButton, 1);
        row->addWidget(confirmButton, 1);
        column->addLayout(row);
    }

    QString _title, _message, _confirmLabel;
    std::function<void()> _onConfirm;
    TovikAppDialog::Confirmation _o;
};

}  // namespace

TovikAppDialog* TovikAppDialog::confirmation(QWidget* context, const QString& title, const QString& message,
                                             const QString& confirmLabel, std::function<void()> onConfirm,
                                             Confirmation o) {
    // Copied out first, because the options are moved into the body before the shell is made.
    const int maxWidth = o.maxWidth;
    auto* body = new ConfirmationBody(title, message, confirmLabel, std::move(onConfirm), std::move(o), context);
    auto* dialog = new TovikAppDialog(
        Options{.content = body, .maxWidth = maxWidth, .inset = QMargins(24, 24, 24, 24), .radius = 16}, context);
    // The context was the parent only so that the constructor could find the theme. From here the
    // dialog has no parent, and whoever called holds it.
    dialog->setParent(nullptr);
    body->dialog = dialog;
    return dialog;
}

QCoro::Task<std::optional<bool>> TovikAppDialog::showConfirmation(QWidget* context, QString title,
                                                                  QString message, QString confirmLabel,
                                                                  Confirmation o) {
    // The body calls only the handler it is given as an argument, not the one inside its options,
    // so passing `o` along does not run this twice.
    auto onConfirm = o.onConfirm;
    // The confirm handler has to exist before the dialog it closes. Both share this heap slot,
    // which is filled once the dialog is made and reads as null after the dialog is gone.
    auto* slot = new QPointer<TovikAppDialog>;
    TovikAppDialog* dialog = confirmation(
        context, title, message, confirmLabel,
        [slot, onConfirm] {
            if (*slot) popRoute(*slot, std::any(true));
            if (onConfirm) onConfirm();  // after the route closed with true
        },
        o);
    *slot = dialog;
    // The slot must last as long as the button that can reach it, so it is freed when the dialog
    // is destroyed.
    connect(dialog, &QObject::destroyed, [slot] { delete slot; });
    // Built before the await, as every capturing lambda: GCC 12 destroys the captures of one made
    // inside a co_await expression twice.
    std::function<QWidget*()> build = [dialog] { return dialog; };
    const auto result = co_await show(context, std::move(build), o.barrierDismissible);
    co_return routeValue<bool>(result);
}

}  // namespace tovik::ui
