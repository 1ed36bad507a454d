#include "ui_kit/components/dialogs/tovik_app_dialog.h"

#include "core/theme/platform_appearance.h"
#include "core/theme/theme_scope.h"
#include "platform/locator/service_locator.h"
#include "platform/paint/color_alpha.h"
#include "ui_kit/components/buttons/tovik_app_button.h"
#include "ui_kit/components/feedback/tovik_snack_bar.h"
#include "ui_kit/src/platform/assets.h"
#include "ui_kit/src/theme/app_theme.h"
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

namespace {

const AppTextStyles& stylesFor(const QWidget* w) {
    if (const AppTheme* t = AppTheme::of(w)) return *t->textStyles();
    static const auto fallback = AppTextStyles::resolve(AppWindowSize::compact, false);
    return *fallback;
}

AppTextStyle styled(const QWidget* ctx, const AppTextStyle& base, AsPublicSans change) {
    Q_UNUSED(ctx);
    return asPublicSans(base, change);
}

// A plain painted box: fill, corners and an optional border (tiles, link box, divider).
class Box : public QWidget {
  public:
    Box(std::function<BoxDecoration()> decoration, QWidget* parent = nullptr)
        : QWidget(parent), _decoration(std::move(decoration)) {}

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        _painter.paint(p, rect(), _decoration());
    }

  private:
    std::function<BoxDecoration()> _decoration;
    DecorationPainter _painter;
};

QWidget* fixedSpace(int h) {
    auto* w = new QWidget;
    w->setFixedHeight(h);
    return w;
}

QScrollArea* makeScroll(QWidget* column, QWidget* parent) {
    auto* scroll = new QScrollArea(parent);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The dialog paints its own surface; the scroller stays see-through.
    QPalette clear = scroll->palette();
    clear.setColor(QPalette::Window, Qt::transparent);
    clear.setColor(QPalette::Base, Qt::transparent);
    scroll->setPalette(clear);
    scroll->viewport()->setPalette(clear);
    scroll->viewport()->setAutoFillBackground(false);
    column->setAutoFillBackground(false);
    scroll->setWidget(column);
    return scroll;
}

}  // namespace

// ---- shell

TovikAppDialog::TovikAppDialog(Options options, QWidget* parent)
    : QWidget(parent), _options(std::move(options)) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    setMaximumWidth(_options.maxWidth);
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
    setAccessibleName(_options.title.value_or(QStringLiteral("Dialog")));
}

int TovikAppDialog::heightForWidth(int width) const {
    // Content without wrapping text has no height for a width: its size hint is its height.
    const QLayout* layout = _column->layout();
    return (layout->hasHeightForWidth() ? layout->totalHeightForWidth(width)
                                        : layout->totalSizeHint().height()) +
           1;
}

QSize TovikAppDialog::sizeHint() const {
    return QSize(_options.maxWidth, heightForWidth(_options.maxWidth));
}

void TovikAppDialog::resizeEvent(QResizeEvent*) {
    _scroll->setGeometry(rect());
}

void TovikAppDialog::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const auto& t = core::ThemeScope::of(this);
    const QColor bg = _options.backgroundColor.value_or(
        t.dialog.background.isValid() ? t.dialog.background : t.scheme.surfaceContainerLow);
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(QPen(t.dialog.border, 1));
    p.setBrush(bg);
    p.drawPath(roundedPath(r, CornerRadii::all(_options.radius)));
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
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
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
                QPainter p(this);
                p.setRenderHint(QPainter::Antialiasing);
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

// ---- share-link dialog

namespace {

struct ShareTarget {
    ShareLinkDialogTarget target;
    const char* asset;
    const char* label;
};
constexpr ShareTarget kTargets[] = {
    {ShareLinkDialogTarget::whatsApp, "assets/svgs/whatsapp.svg", "WhatsApp"},
    {ShareLinkDialogTarget::twitter, "assets/svgs/twitter.svg", "Twitter"},
    {ShareLinkDialogTarget::facebook, "assets/svgs/facebook.svg", "Facebook"},
    {ShareLinkDialogTarget::linkedIn, "assets/svgs/linkedin.svg", "LinkedIn"},
};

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
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const auto& s = core::ThemeScope::of(this).scheme;
        const QPainterPath shape = roundedPath(rect(), CornerRadii{0, 7, 7, 0});
        p.fillPath(shape, s.inverseSurface.isValid() ? s.inverseSurface : s.onSurface);
        if (isDown() || underMouse())
            p.fillPath(shape, paint::scaleAlpha(s.onInverseSurface, isDown() ? 0.12 : 0.06));
        const QColor ink = s.onInverseSurface.isValid() ? s.onInverseSurface : s.surface;
        TovikIcon::svg(QStringLiteral("assets/svgs/link.svg")).paint(p, QRectF(16, 0, 18, height()), 18, ink);
        paintSingleLine(p, QRectF(16 + 18 + 6, 0, width() - 56, height()), text(), _style, ink, Qt::AlignLeft);
        if (hasFocus()) {
            p.setPen(QPen(s.primary, 2));
            p.drawPath(roundedPath(QRectF(rect()).adjusted(1, 1, -1, -1), CornerRadii{0, 6, 6, 0}));
        }
    }

  private:
    AppTextStyle _style;
};

}  // namespace

TovikShareLinkDialog::TovikShareLinkDialog(QString link, std::shared_ptr<ShareLinkDialogModel> model,
                                           QWidget* parent)
    : QWidget(parent), _model(std::move(model)) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    setMaximumWidth(500);
    setAccessibleName(QStringLiteral("Share public link to chat"));
    const auto& scheme = core::ThemeScope::of(parent).scheme;
    const AppTextStyles& s = stylesFor(parent);
    _column = new QWidget(this);
    auto* column = new QVBoxLayout(_column);
    column->setContentsMargins(16, 20, 16, 20);
    column->setSpacing(0);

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
    auto* linkRow = new QHBoxLayout(linkBox);
    linkRow->setContentsMargins(1, 1, 1, 1);
    linkRow->setSpacing(0);
    auto* linkText = new QLineEdit(link);
    linkText->setReadOnly(true);  // selectable, one line, no cursor
    linkText->setFrame(false);
    linkText->setFont(s.text14.font());
    linkText->setTextMargins(10, 14, 10, 14);
    QPalette pal = linkText->palette();
    pal.setColor(QPalette::Base, Qt::transparent);
    pal.setColor(QPalette::Text, scheme.onSurface);
    linkText->setPalette(pal);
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
        auto* button = TovikAppButton::icon(TovikIcon::svg(QString::fromLatin1(t.asset), true).withSize(28),
                                            [this, target = t.target] { _model->share(target); },
                                            {.height = 44, .padding = QMargins(8, 8, 8, 8)});
        button->setAccessibleName(QString::fromLatin1(t.label));
        cell->addWidget(button, 0, Qt::AlignHCenter);
        cell->addWidget(
            new TovikText(QString::fromLatin1(t.label), asPublicSans(s.text12, {.color = scheme.onSurface}),
                          TovikText::Options{.alignment = Qt::AlignHCenter}),
            0, Qt::AlignHCenter);
        if (i > 0) targets->addStretch(1);
        targets->addLayout(cell);
    }
    column->addLayout(targets);

    if (_model) {
        _subscription = _model->states().listen([this](ShareLinkDialogState state) {
            if (state.kind == ShareLinkDialogState::Kind::copied)
                TovikSnackBar::showSuccess(this, QStringLiteral("Link copied to clipboard"));
            else if (state.kind == ShareLinkDialogState::Kind::failure)
                TovikSnackBar::showError(this, state.message);
        });
    }
}

TovikShareLinkDialog::~TovikShareLinkDialog() {
    _subscription.cancel();
    if (_model) _model->close();
}

int TovikShareLinkDialog::heightForWidth(int width) const {
    return _column->layout()->totalHeightForWidth(width);
}
QSize TovikShareLinkDialog::sizeHint() const {
    return QSize(500, heightForWidth(500));
}
void TovikShareLinkDialog::resizeEvent(QResizeEvent*) {
    _column->setGeometry(rect());
}

void TovikShareLinkDialog::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const auto& t = core::ThemeScope::of(this);
    p.setPen(QPen(t.dialog.border, 1));
    p.setBrush(t.dialog.background);
    p.drawPath(roundedPath(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), CornerRadii::all(16)));
}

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

// ---- feature introduction

namespace {

// The standard ease-out-back: cubic (0.175, 0.885, 0.32, 1.275), a slight overshoot that settles.
const QEasingCurve& easeOutBack() {
    static const QEasingCurve curve = [] {
        QEasingCurve c(QEasingCurve::BezierSpline);
        c.addCubicBezierSegment(QPointF(0.175, 0.885), QPointF(0.32, 1.275), QPointF(1, 1));
        return c;
    }();
    return curve;
}

// Draws a feature row at opacity v, shifted down by (1 - v) x 10 px, while the introduction's
// motion runs; the dialog removes it once the motion is over.
class RowReveal : public QGraphicsEffect {
  public:
    explicit RowReveal(std::function<double()> value) : _value(std::move(value)) {}
    QRectF boundingRectFor(const QRectF& rect) const override { return rect.adjusted(0, 0, 0, 10); }

  protected:
    void draw(QPainter* painter) override {
        const double v = _value();
        if (v <= 0) return;
        if (v >= 1) {
            drawSource(painter);
            return;
        }
        QPoint offset;
        const QPixmap pixmap = sourcePixmap(Qt::LogicalCoordinates, &offset, QGraphicsEffect::NoPad);
        if (pixmap.isNull()) return;
        painter->save();
        painter->setOpacity(painter->opacity() * v);
        painter->drawPixmap(QPointF(offset) + QPointF(0, (1 - v) * 10), pixmap);
        painter->restore();
    }

  private:
    std::function<double()> _value;
};

class Artwork : public QWidget {
  public:
    Artwork(QStringList images, const TovikFeatureIntroDialog* owner) : _owner(owner) {
        for (const QString& path : images) _images.append(QImage(resolveAsset(path)));
    }
    double scale = 1;

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        const auto& t = core::ThemeScope::of(this);
        const double tt = easeOutBack().valueForProgress(_owner->motionValue());
        const QPointF c = QRectF(rect()).center();
        // The glow: the gradient's radius is half the box's shorter side, transparent beyond it.
        QRadialGradient glow(c, 85 * scale);
        glow.setColorAt(0, paint::scaleAlpha(t.scheme.onSurface, 0.08));
        glow.setColorAt(1, Qt::transparent);
        p.fillRect(QRectF(c.x() - 150 * scale, c.y() - 85 * scale, 300 * scale, 170 * scale), glow);
        const auto idx = TovikFeatureIntroDialog::artworkIndexes(_images.size());
        const QColor frame =
            t.dialog.background.isValid() ? t.dialog.background : t.scheme.surfaceContainerHigh;
        auto card = [&](int i, bool primary) {
            const QRectF r(-59 * scale, -72 * scale, 118 * scale, 144 * scale);
            const CornerRadii radii = CornerRadii::all(28 * scale);
            BoxShadow shadow{paint::scaleAlpha(t.scheme.shadow, primary ? 0.22 : 0.12), primary ? 20.0 : 12.0,
                             0, QPointF(0, primary ? 8 : 4)};
            QPointF origin;
            const QImage sh = blurredShadow(r.size(), radii, shadow, devicePixelRatioF(), &origin);
            p.drawImage(r.topLeft() + origin, sh);
            const QPainterPath path = roundedPath(r, radii);
            p.fillPath(path, t.scheme.surfaceContainerHighest);
            if (i >= 0 && i < _images.size() && !_images[i].isNull()) {
                p.save();
                p.setClipPath(path);
                const QImage& img = _images[i];
                const QSizeF fitted = QSizeF(img.size()).scaled(r.size(), Qt::KeepAspectRatioByExpanding);
                p.drawImage(QRectF(r.center() - QPointF(fitted.width() / 2, fitted.height() / 2), fitted),
                            img);
                p.restore();
            }
            p.setPen(QPen(frame, 3));
            p.setBrush(Qt::NoBrush);
            p.drawPath(roundedPath(r.adjusted(1.5, 1.5, -1.5, -1.5), radii));
        };
        for (int side = 0; side < 2; ++side) {
            const int i = side == 0 ? idx[1] : idx[2];
            if (i < 0) continue;
            const double dir = side == 0 ? -1 : 1;
            p.save();
            p.translate(c + QPointF(dir * 88 * scale * tt, 8 * scale));
            p.rotate(qRadiansToDegrees(dir * 0.11 * tt));
            card(i, false);
            p.restore();
        }
        p.save();
        p.translate(c);
        p.scale(0.92 + 0.08 * tt, 0.92 + 0.08 * tt);
        card(idx[0], true);
        p.restore();
    }

  private:
    const TovikFeatureIntroDialog* _owner;
    QList<QImage> _images;
};

class FeatureRow : public QWidget {
  public:
    FeatureRow(const TovikFeatureIntroItem& item, int index, const TovikFeatureIntroDialog* owner,
               const AppTextStyles& s, const core::ThemeData& theme)
        : _item(item), _index(index), _owner(owner) {
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(14);
        auto* tile = new QWidget;
        tile->setFixedSize(36, 36);
        row->addWidget(tile, 0, Qt::AlignVCenter);
        _tile = tile;
        auto* texts = new QVBoxLayout;
        texts->setSpacing(2);
        texts->addWidget(new TovikText(
            item.title, asPublicSans(s.text14, {.color = theme.scheme.onSurface, .fontWeight = 600})));
        texts->addWidget(new TovikText(
            item.description,
            asPublicSans(s.text12,
                         {.color = theme.scheme.onSurfaceVariant, .fontWeight = 400, .height = 1.35})));
        row->addLayout(texts, 1);
        if (_owner->motionValue() < 1) setGraphicsEffect(new RowReveal([this] { return value(); }));
    }
    double value() const {
        const double start = std::clamp(0.2 + 0.12 * _index, 0.0, 0.9);
        const double t = std::clamp((_owner->motionValue() - start) / (1.0 - start), 0.0, 1.0);
        return QEasingCurve(QEasingCurve::OutCubic).valueForProgress(t);
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const auto& t = core::ThemeScope::of(this);
        const QRectF tile = QRectF(_tile->geometry());
        const QColor bg = t.dialog.background.isValid() ? t.dialog.background : t.scheme.surfaceContainerHigh;
        p.setPen(QPen(paint::scaleAlpha(t.scheme.onSurface, 0.08), 1));
        p.setBrush(bg);
        p.drawPath(roundedPath(tile.adjusted(0.5, 0.5, -0.5, -0.5), CornerRadii::all(12)));
        const TovikIcon icon =
            !_item.svg.isEmpty() ? TovikIcon::svg(_item.svg) : _item.icon.value_or(TovikIcon{});
        icon.paint(p, tile, 18, t.scheme.onSurface);
    }

  private:
    TovikFeatureIntroItem _item;
    int _index;
    const TovikFeatureIntroDialog* _owner;
    QWidget* _tile;
};

class Badge : public QWidget {
  public:
    Badge(QString label, AppTextStyle style) : _label(std::move(label)), _style(std::move(style)) {
        setFixedSize(qCeil(10 + 12 + 5 + textWidth(_label, _style) + 10), qCeil(4 + _style.lineHeight() + 4));
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QColor on = core::ThemeScope::of(this).scheme.onSurface;
        p.fillPath(roundedPath(rect(), CornerRadii::all(height() / 2.0)), paint::scaleAlpha(on, 0.08));
        TovikIcon::material(MaterialIcons::autoAwesomeRounded).paint(p, QRectF(10, 0, 12, height()), 12, on);
        paintSingleLine(p, QRectF(27, 0, width() - 37, height()), _label, _style, on, Qt::AlignLeft);
    }

  private:
    QString _label;
    AppTextStyle _style;
};

}  // namespace

TovikFeatureIntroDialog::IntroLayout TovikFeatureIntroDialog::IntroLayout::of(const QSize& c) {
    const double scale = std::clamp(std::min((c.width() - 44) / 310.0, c.height() / 700.0), 0.72, 1.0);
    return {scale, c.height() < 700};
}

std::array<int, 3> TovikFeatureIntroDialog::artworkIndexes(int n) {
    return {n > 0 ? n / 2 : -1, n >= 2 ? 0 : -1, n >= 3 ? n - 1 : -1};
}

TovikFeatureIntroDialog::TovikFeatureIntroDialog(Options options, QWidget* parent)
    : QWidget(parent), _options(std::move(options)) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    setMaximumWidth(420);
    setAccessibleName(_options.title);
    _motion = new QVariantAnimation(this);
    _motion->setStartValue(0.0);
    _motion->setEndValue(1.0);
    // Only the artwork and the rows move; nothing else is repainted while the motion runs.
    connect(_motion, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        _t = v.toDouble();
        if (_artwork) _artwork->update();
        for (QWidget* row : std::as_const(_rows))
            if (QGraphicsEffect* reveal = row->graphicsEffect()) reveal->update();
    });
    connect(_motion, &QAbstractAnimation::finished, this, &TovikFeatureIntroDialog::settle);
    rebuild();
}

void TovikFeatureIntroDialog::settle() {
    _t = 1;
    if (_artwork) _artwork->update();
    for (QWidget* row : std::as_const(_rows)) row->setGraphicsEffect(nullptr);
}

void TovikFeatureIntroDialog::rebuild() {
    delete _scrollPart;
    delete _button;
    _rows.clear();
    const IntroLayout lay = IntroLayout::of(_laidFor.isValid() ? _laidFor : QSize(420, 800));
    const double k = lay.compact ? 0.65 : 1.0;
    const auto& theme = core::ThemeScope::of(parentWidget() ? parentWidget() : this);
    const AppTextStyles& s = stylesFor(parentWidget() ? parentWidget() : this);
    auto* column = new QWidget;
    auto* v = new QVBoxLayout(column);
    v->setContentsMargins(22, qRound(26 * k), 22, 0);
    v->setSpacing(0);
    auto* art = new Artwork(_options.images, this);
    art->scale = lay.scale;
    art->setFixedHeight(qRound(172 * lay.scale));
    v->addWidget(art);
    _artwork = art;
    v->addSpacing(qRound(20 * k));
    v->addWidget(new Badge(_options.badgeLabel, asPublicSans(s.text10, {.color = theme.scheme.onSurface,
                                                                        .fontWeight = 600,
                                                                        .letterSpacing = 0.6})),
                 0, Qt::AlignHCenter);
    v->addSpacing(qRound(10 * k));
    v->addWidget(new TovikText(
        _options.title,
        asPublicSans(
            s.text20,
            {.color = theme.scheme.onSurface, .fontWeight = 600, .height = 1.2, .letterSpacing = -0.3}),
        TovikText::Options{.alignment = Qt::AlignHCenter}));
    v->addSpacing(6);
    v->addWidget(new TovikText(
        _options.subtitle,
        asPublicSans(s.text13, {.color = theme.scheme.onSurfaceVariant, .fontWeight = 400, .height = 1.4}),
        TovikText::Options{.alignment = Qt::AlignHCenter}));
    v->addSpacing(qRound(20 * k));
    auto* list = new Box([this] {
        return BoxDecoration{paint::scaleAlpha(core::ThemeScope::of(this).scheme.onSurface, 0.04),
                             CornerRadii::all(20)};
    });
    auto* rows = new QVBoxLayout(list);
    rows->setContentsMargins(14, lay.compact ? 12 : 16, 14, lay.compact ? 12 : 16);
    rows->setSpacing(lay.compact ? 12 : 16);
    for (int i = 0; i < _options.items.size(); ++i) {
        auto* row = new FeatureRow(_options.items[i], i, this, s, theme);
        rows->addWidget(row);
        _rows.append(row);
    }
    v->addWidget(list);
    _scrollPart = makeScroll(column, this);

    const QColor bg =
        theme.dialog.background.isValid() ? theme.dialog.background : theme.scheme.surfaceContainerHigh;
    auto* holder = new QWidget(this);
    auto* hb = new QVBoxLayout(holder);
    hb->setContentsMargins(22, qRound(20 * k), 22, qRound(22 * k));
    hb->addWidget(TovikAppButton::elevated(
        _options.buttonLabel, [this] { popRoute(this); },
        {.backgroundColor = theme.scheme.onSurface,
         .borderRadius = CornerRadii::all(23),
         .height = 46,
         .labelColor = bg,
         .labelStyle = asPublicSans(s.text14, {.color = bg, .fontWeight = 600}),
         .size = TovikAppButtonSize::large,
         .suffix = TovikIcon::material(MaterialIcons::arrowForwardRounded).withSize(16)}));
    _button = holder;
    _scrollPart->show();
    _button->show();
}

namespace {
// A layout's height at `width`; a layout without height-for-width items answers -1 there.
int layoutHeight(const QLayout* layout, int width) {
    return layout->hasHeightForWidth() ? layout->totalHeightForWidth(width)
                                       : layout->totalSizeHint().height();
}
}  // namespace

int TovikFeatureIntroDialog::heightForWidth(int width) const {
    auto* scroll = static_cast<QScrollArea*>(_scrollPart);
    return layoutHeight(scroll->widget()->layout(), width) + layoutHeight(_button->layout(), width);
}

QSize TovikFeatureIntroDialog::sizeHint() const {
    return QSize(420, heightForWidth(420));
}

void TovikFeatureIntroDialog::resizeEvent(QResizeEvent*) {
    const QSize constraints(width(), parentWidget() ? parentWidget()->height() - 48 : height());
    const IntroLayout now = IntroLayout::of(constraints);
    const IntroLayout before = IntroLayout::of(_laidFor.isValid() ? _laidFor : QSize(420, 800));
    if (!_laidFor.isValid() || now.compact != before.compact || now.scale != before.scale) {
        _laidFor = constraints;
        rebuild();
        updateGeometry();  // the new spacings change the height the route gives the dialog
    }
    const int buttonH = layoutHeight(_button->layout(), width());
    _scrollPart->setGeometry(0, 0, width(), height() - buttonH);
    _button->setGeometry(0, height() - buttonH, width(), buttonH);
}

void TovikFeatureIntroDialog::showEvent(QShowEvent*) {
    if (_motion->state() == QAbstractAnimation::Running || _t > 0) return;
    const int ms = core::PlatformAppearance::instance().animationsDisabled() ? 0 : 750;
    if (ms == 0) {
        settle();
        return;
    }
    _motion->setDuration(ms);
    _motion->start();
}

void TovikFeatureIntroDialog::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const auto& t = core::ThemeScope::of(this);
    p.setPen(Qt::NoPen);
    p.setBrush(t.dialog.background.isValid() ? t.dialog.background : t.scheme.surfaceContainerHigh);
    p.drawPath(roundedPath(rect(), CornerRadii::all(28)));
}

QCoro::Task<void> TovikFeatureIntroDialog::show(QWidget* context, QList<TovikFeatureIntroItem> items,
                                                QStringList images, QString subtitle, QString title) {
    QWidget* host = AppTheme::overlayHostOf(context);
    auto* dialog = new TovikFeatureIntroDialog(Options{.images = std::move(images),
                                                       .title = std::move(title),
                                                       .subtitle = std::move(subtitle),
                                                       .items = std::move(items)},
                                               host);
    dialog->setParent(nullptr);
    ModalRoute* route = ModalRoute::push(
        context, dialog, ModalRoute::Options{.barrierColor = QColor(0, 0, 0, 128), .sideInset = 20});
    if (!route) co_return;
    auto completion = route->completion();
    co_await *completion;
}

}  // namespace tovik::ui
