/*
 * Builds one of two faces when the card is constructed: an invitation to pick a picture, or a
 * preview of fixed height with controls over the picture. The options decide which, and both faces
 * share the surface and outline that the card paints itself. A local file is decoded on a worker
 * thread at the width the preview really has, while a URL is left to a network image widget. The
 * controls sit on an overlay above the picture, and an event filter on it keeps them in their
 * corners. Theme changes are applied again to the texts of the empty face.
 */
#include "ui_kit/components/picker/tovik_image_picker_card.h"

#include "core/theme/theme_scope.h"
#include "core/theme/theme_tokens.h"
#include "platform/paint/color_alpha.h"
#include "platform/paint/smooth_painter.h"
#include "ui_kit/components/buttons/tovik_app_button.h"
#include "ui_kit/src/theme/app_theme.h"
#include "ui_kit/src/widgets/box_layouts.h"
#include "ui_kit/src/widgets/flow_layout.h"
#include "ui_kit/src/widgets/material_icons.h"
#include "ui_kit/src/widgets/tovik_text.h"

#include <QFutureWatcher>
#include <QImageReader>
#include <QPainter>
#include <QPointer>
#include <QStackedLayout>
#include <QVBoxLayout>
#include <QtConcurrentRun>

namespace tovik::ui {

namespace {

// The default emblem: a soft accent disc with the photo-library glyph and a sparkle badge.
class UploadEmblem : public QWidget {
  public:
    // The disc takes 64 px and the badge runs from 49 to 70, so a smaller widget would cut the
    // badge off.
    explicit UploadEmblem(QWidget* parent) : QWidget(parent) { setFixedSize(70, 70); }

  protected:
    void paintEvent(QPaintEvent*) override {
        paint::SmoothPainter p(this);
        const QColor accent = QColor::fromRgba(TovikImagePickerCard::kAccent);
        const QRectF disc(0, 0, 64, 64);
        p.setPen(Qt::NoPen);
        p.setBrush(paint::withAlpha(accent, 0.13));
        p.drawEllipse(disc);
        TovikIcon::material(MaterialIcons::photoLibraryOutlined).paint(p, disc, 30, accent);
        const QRectF badge(64 - 15, 64 - 15, 19 + 2, 19 + 2);  // 11 px sparkle with 4 px around it
        p.setBrush(accent);
        p.drawEllipse(badge);
        TovikIcon::material(MaterialIcons::autoAwesomeRounded).paint(p, badge, 11, Qt::white);
    }
};

// A rounded label that takes its fixed size from its text. Measuring and painting both use
// style(), so the text fits between the 9 px sides.
class HintPill : public QWidget {
  public:
    HintPill(QString text, QWidget* parent) : QWidget(parent), _text(std::move(text)) {
        const AppTextStyle s = style();
        // Text widths are fractional; rounding up keeps the last glyph from being cut.
        setFixedSize(qCeil(9 + textWidth(_text, s) + 9), qCeil(4.5 * 2 + s.lineHeight()));
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        paint::SmoothPainter p(this);
        const QColor accent = QColor::fromRgba(TovikImagePickerCard::kAccent);
        p.setPen(QPen(paint::withAlpha(accent, 0.19), 0.8));
        p.setBrush(paint::withAlpha(accent, 0.08));
        // The inset is half of the 0.8 pen, so the whole stroke falls inside the widget.
        p.drawRoundedRect(QRectF(rect()).adjusted(0.4, 0.4, -0.4, -0.4), 16, 16);
        paintSingleLine(p, QRectF(rect()), _text, style(),
                        core::ThemeScope::of(this).scheme.onSurfaceVariant);
    }

  private:
    AppTextStyle style() const {
        return asPublicSans(AppTheme::textStylesOrCompact(this).text11, {.fontWeight = 500});
    }
    QString _text;
};

// The picture inside the preview: a local file decoded at the area's device width, or a network image.
class PreviewImage : public QWidget {
  public:
    // A file path takes precedence: the network child is made when the path is empty, so a preview
    // uses one source or the other.
    PreviewImage(const TovikImagePickerCard::Options& o, CornerRadii corners, QWidget* parent)
        : QWidget(parent), _file(o.imageFile.value_or(QString())), _fit(o.fit), _corners(corners) {
        auto* stack = new QStackedLayout(this);
        if (_file.isEmpty()) {
            TovikNetworkImage::Options n;
            n.src = o.imageUrl.value_or(QString());
            n.fit = o.fit;
            n.borderRadius = corners;
            _network = new TovikNetworkImage(n, this);
            stack->addWidget(_network);
        }
    }

    // The decoded picture is there (or the network image finished either way).
    bool isSettled() const {
        // _decoded is set when a decode finishes, even if it gave a null image, so an unreadable
        // file also counts as settled.
        if (!_file.isEmpty()) return _decoded;
        return _network && _network->phase() != TovikNetworkImage::Phase::loading;
    }

  protected:
    // Decoding starts here and not in the constructor because the target width is not known before
    // the layout has sized the widget.
    void resizeEvent(QResizeEvent*) override {
        if (_file.isEmpty()) return;
        const int width = TovikImagePickerCard::decodeWidthFor(this->width(), devicePixelRatioF());
        // A change of height alone keeps the decoded picture. _decodedWidth starts at -1, so the
        // first resize gets past this test even if the computed width is 0.
        if (width == _decodedWidth) return;
        _decodedWidth = width;
        QPointer<PreviewImage> self(this);
        auto* watcher = new QFutureWatcher<QImage>(this);
        // The slot runs in this widget's thread, so the members need no lock. With `this` as
        // context, the connection ends when the widget is destroyed.
        connect(watcher, &QFutureWatcher<QImage>::finished, this, [self, watcher] {
            if (self) {
                self->_image = watcher->result();
                self->_decoded = true;
                self->update();
            }
            watcher->deleteLater();
        });
        // The worker captures copies of the path and width and never `this`, so it may still be
        // running after the widget is gone.
        const QString file = _file;
        watcher->setFuture(QtConcurrent::run([file, width] {
            QImageReader reader(file);
            reader.setAutoTransform(true);
            const QSize full = reader.size();
            // Pictures are scaled down, never up: 4000x3000 for width 1000 is read as 1000x750,
            // while a narrower one keeps its size. Width 0 means no limit. The size is set before
            // read() so that the reader delivers the image already scaled, and the height stays at
            // least 1 for very flat pictures.
            if (width > 0 && full.width() > width)
                reader.setScaledSize(
                    QSize(width, qMax(1, qRound(full.height() * double(width) / full.width()))));
            return reader.read();
        }));
    }
    void paintEvent(QPaintEvent*) override {
        if (_file.isEmpty() || _image.isNull()) return;
        paint::SmoothPainter p(this);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.setClipPath(roundedPath(QRectF(rect()), _corners));
        const QSizeF img = _image.size();
        const double sx = width() / img.width(), sy = height() / img.height();
        // Cover takes the larger factor, and every other fit is shown as contained. A 400x200
        // picture in a 300x280 area has factors 0.75 and 1.4: cover draws 560x280 and loses 130 px
        // on each side, contained draws 300x150 with 65 px free above and below.
        const double scale = _fit == BoxFit::cover ? std::max(sx, sy) : std::min(sx, sy);
        const QSizeF shown = img * scale;
        p.drawImage(QRectF(QPointF((width() - shown.width()) / 2, (height() - shown.height()) / 2), shown),
                    _image);
    }

  private:
    QString _file;
    BoxFit _fit;
    CornerRadii _corners;
    TovikNetworkImage* _network = nullptr;
    QImage _image;
    // Device width of the latest decode request, in pixels; -1 before the first.
    int _decodedWidth = -1;
    bool _decoded = false;
};

// The top shade, drawn over the image.
class TopShade : public QWidget {
  public:
    TopShade(CornerRadii corners, QWidget* parent) : QWidget(parent), _corners(corners) {
        // The shade lies over the picture, so it lets mouse events through instead of taking them.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        paint::SmoothPainter p(this);
        QLinearGradient g(0, 0, 0, height());
        g.setColorAt(0, QColor(0, 0, 0, qRound(0.45 * 255)));
        g.setColorAt(1, QColor(0, 0, 0, 0));
        // The shade ends partway down the picture, so its lower corners are square. Both upper
        // corners use the top left radius.
        const CornerRadii top{_corners.topLeft, _corners.topLeft, 0, 0};
        p.fillPath(roundedPath(QRectF(rect()), top), g);
    }

  private:
    CornerRadii _corners;
};

// A dark translucent pill holding the tick and the ready label.
class ReadyBadge : public QWidget {
  public:
    ReadyBadge(QString label, QWidget* parent) : QWidget(parent), _label(std::move(label)) {
        // Left padding 10, tick 14, gap 5, the text, right padding 10. The text therefore starts
        // at 29 in paintEvent, which leaves it the width less 39.
        setFixedSize(qCeil(10 + 14 + 5 + textWidth(_label, style()) + 10), 4 + 18 + 4);
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        paint::SmoothPainter p(this);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0, 0, 0, qRound(0.65 * 255)));
        p.drawRoundedRect(QRectF(rect()), 13, 13);
        TovikIcon::material(MaterialIcons::checkCircleRounded)
            .paint(p, QRectF(10, (height() - 14) / 2.0, 14, 14), 14,
                   core::tokens::color::statusGreen);
        paintSingleLine(p, QRectF(29, 0, width() - 39, height()), _label, style(), Qt::white,
                        Qt::AlignLeft | Qt::AlignVCenter);
    }

  private:
    AppTextStyle style() const {
        return asPublicSans(AppTheme::textStylesOrCompact(this).text12, {.fontWeight = 500});
    }
    QString _label;
};

// The round close button on black at 55 %.
class RemoveButton : public QAbstractButton {
  public:
    // `onRemove` is called without a test, so it must not be empty; buildPreview creates the
    // button only when a handler is set.
    RemoveButton(std::function<void()> onRemove, QWidget* parent) : QAbstractButton(parent) {
        setFixedSize(34, 34);
        setToolTip(QStringLiteral("Remove"));
        setAccessibleName(QStringLiteral("Remove"));
        setCursor(Qt::PointingHandCursor);
        connect(this, &QAbstractButton::clicked, this, [onRemove] { onRemove(); });
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        paint::SmoothPainter p(this);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0, 0, 0, qRound((underMouse() ? 0.7 : 0.55) * 255)));
        p.drawEllipse(QRectF(rect()));
        TovikIcon::material(MaterialIcons::closeRounded).paint(p, rect(), 18, Qt::white);
    }
};

}  // namespace

TovikImagePickerCard::TovikImagePickerCard(Options options, QWidget* parent)
    : QWidget(parent), _options(std::move(options)) {
    if (hasImage())
        buildPreview();
    else
        buildEmpty();
}

bool TovikImagePickerCard::isImageSettled() const {
    // Without a preview there is nothing to wait for. The cast holds because buildPreview stores a
    // PreviewImage in _preview.
    return !_preview || static_cast<const PreviewImage*>(_preview)->isSettled();
}

bool TovikImagePickerCard::hasImage() const {
    // A file counts as soon as it is set, whatever its path, while a URL must also be non-empty.
    return _options.imageFile.has_value() || (_options.imageUrl && !_options.imageUrl->isEmpty());
}

// Radii for a shape lying inside the border, so that both curves share a centre: radius 20 with
// border 1.5 gives 18.5. A radius smaller than the border becomes 0, not negative.
CornerRadii TovikImagePickerCard::insetRadius(const CornerRadii& r, double border) {
    auto in = [border](double v) { return std::max(0.0, v - border); };
    return {in(r.topLeft), in(r.topRight), in(r.bottomRight), in(r.bottomLeft)};
}

// Device pixels for a logical width: 120.5 at ratio 1.5 is 180.75, rounded to 181. An unusable
// width gives 0, which the decoder reads as no limit, and the test also keeps infinities and NaN
// away from lround.
int TovikImagePickerCard::decodeWidthFor(double width, double dpr) {
    if (!std::isfinite(width) || width <= 0) return 0;
    return int(std::lround(width * dpr));
}

void TovikImagePickerCard::buildEmpty() {
    auto* column = ui::vbox(this, 0, QMargins(20, 26, 20, 26));
    column->setAlignment(Qt::AlignHCenter);
    QWidget* emblem = _options.icon ? _options.icon : new UploadEmblem(this);
    // An icon from the options may have no parent or another one; from here on the card owns it.
    emblem->setParent(this);
    column->addWidget(emblem, 0, Qt::AlignHCenter);
    column->addSpacing(16);
    // The texts start with an empty style, and restyle() fills it in once they exist. The same
    // function serves later theme changes, so colours and weights are set in one place.
    _title = new TovikText(_options.title, AppTextStyle{}, TovikText::Options{.alignment = Qt::AlignHCenter},
                           this);
    column->addWidget(_title);
    if (!_options.subtitle.isEmpty()) {
        column->addSpacing(6);
        _subtitle = new TovikText(_options.subtitle, AppTextStyle{},
                                  TovikText::Options{.alignment = Qt::AlignHCenter}, this);
        column->addWidget(_subtitle);
    }
    restyle();
    column->addSpacing(18);
    TovikAppButton::Options b;
    b.size = TovikAppButtonSize::medium;
    b.expand = false;
    b.padding = QMargins(20, 9, 20, 9);
    b.borderRadius = CornerRadii::all(20);
    b.prefix = TovikIcon::material(MaterialIcons::photoLibraryOutlined).withSize(16);
    auto* pick = TovikAppButton::elevated(_options.pickLabel, _options.onPick, b);
    pick->setParent(this);
    _pick = pick;
    column->addWidget(pick, 0, Qt::AlignHCenter);
    if (!_options.hints.isEmpty()) {
        column->addSpacing(18);
        // The pills get a widget of their own, so that the flow can wrap inside it and the group
        // is centred as a whole.
        auto* pills = new QWidget(this);
        auto* flow = new FlowLayout(pills, 8, 6);
        for (const QString& hint : _options.hints) flow->addWidget(new HintPill(hint, pills));
        column->addWidget(pills, 0, Qt::AlignHCenter);
    }
}

void TovikImagePickerCard::buildPreview() {
    setFixedHeight(280);
    // The picture lies inside the outline, so its corners take the radius reduced by the border.
    const CornerRadii inset = insetRadius(CornerRadii::all(kRadius));
    auto* area = new QWidget(this);
    auto* layers = new QStackedLayout(area);
    // The default mode shows one layer at a time; StackAll keeps the picture and the overlay
    // visible together.
    layers->setStackingMode(QStackedLayout::StackAll);
    auto* outer = new QVBoxLayout(this);
    // Layout margins are whole pixels. Rounding the border up keeps the picture from covering the
    // painted outline.
    const int b = qCeil(kBorder);
    outer->setContentsMargins(b, b, b, b);
    outer->addWidget(area);
    _preview = new PreviewImage(_options, inset, area);
    layers->addWidget(_preview);
    auto* overlay = new QWidget(area);
    overlay->setAttribute(Qt::WA_TranslucentBackground);
    layers->addWidget(overlay);
    // The layout's current widget is the first one added, the picture, and the current one is kept
    // on top. The overlay has to be raised above it or the controls would be hidden.
    overlay->raise();
    auto* shade = new TopShade(inset, overlay);
    // The width is provisional: Placer sets the real one when the overlay is shown or resized. The
    // height of 54 is repeated there.
    shade->setGeometry(0, 0, 4000, 54);
    if (_options.readyLabel) {
        _badge = new ReadyBadge(*_options.readyLabel, overlay);
        _badge->move(12, 12);
    }
    if (_options.onRemove) _remove = new RemoveButton(_options.onRemove, overlay);
    if (_options.onChange) {
        TovikAppButton::Options o;
        o.size = TovikAppButtonSize::small;
        o.expand = false;
        o.padding = QMargins(14, 7, 14, 7);
        o.borderRadius = CornerRadii::all(18);
        o.prefix = TovikIcon::material(MaterialIcons::photoLibraryOutlined).withSize(14);
        auto* change =
            TovikAppButton::elevated(_options.changeLabel.value_or(QString()), _options.onChange, o);
        change->setParent(overlay);
        _change = change;
    }
    // Corner placements follow the overlay's size.
    class Placer : public QObject {
      public:
        // Being a child of the overlay, the filter is deleted with it. `remove` and `change` may
        // be null, as each button depends on its handler, and are tested before use.
        Placer(QWidget* overlay, QWidget* shade, QWidget* remove, QWidget* change)
            : QObject(overlay), _overlay(overlay), _shade(shade), _remove(remove), _change(change) {
            overlay->installEventFilter(this);
        }
        bool eventFilter(QObject*, QEvent* e) override {
            if (e->type() == QEvent::Resize || e->type() == QEvent::Show) {
                _shade->setGeometry(0, 0, _overlay->width(), 54);
                // On an overlay 300 wide, the 34 px button goes to x = 300 - 10 - 34 = 256.
                if (_remove) _remove->move(_overlay->width() - 10 - _remove->width(), 10);
                if (_change) {
                    // The button is in no layout, so it must be given its size here, before its
                    // right and bottom distances are worked out from it.
                    _change->resize(_change->sizeHint());
                    _change->move(_overlay->width() - 12 - _change->width(),
                                  _overlay->height() - 12 - _change->height());
                }
            }
            // Returning false lets the overlay handle the event as well.
            return false;
        }

      private:
        QWidget *_overlay, *_shade, *_remove, *_change;
    };
    new Placer(overlay, shade, _remove, _change);
}

void TovikImagePickerCard::restyle() {
    const auto& styles = AppTheme::textStylesOrCompact(this);
    const auto& scheme = core::ThemeScope::of(this).scheme;
    // qobject_cast gives null for a null pointer, so a card without a subtitle skips that text.
    if (auto* t = qobject_cast<TovikText*>(_title))
        t->setStyle(asPublicSans(styles.text16, {.color = scheme.onSurface, .fontWeight = 600}));
    if (auto* t = qobject_cast<TovikText*>(_subtitle))
        t->setStyle(asPublicSans(styles.text12, {.color = scheme.onSurfaceVariant, .fontWeight = 300}));
}

bool TovikImagePickerCard::event(QEvent* e) {
    // The event is still passed on, since the base class has its own work to do for it.
    if (AppTheme::changesStyles(e)) restyle();
    return QWidget::event(e);
}

void TovikImagePickerCard::paintEvent(QPaintEvent*) {
    paint::SmoothPainter p(this);
    const auto& scheme = core::ThemeScope::of(this).scheme;
    const double half = kBorder / 2;
    // A stroke is centred on its path. Moving the path in by half the border keeps the stroke
    // inside the widget: a 1 px border runs along 0.5 and covers 0 to 1. The radius shrinks by the
    // same half to keep the corners concentric.
    const QPainterPath path =
        roundedPath(QRectF(rect()).adjusted(half, half, -half, -half), CornerRadii::all(kRadius - half));
    // The fill comes first; drawn after the stroke, it would cover the inner half of the outline.
    p.fillPath(path, scheme.surface);
    p.setPen(QPen(scheme.outlineVariant, kBorder));
    p.drawPath(path);
}

}  // namespace tovik::ui
