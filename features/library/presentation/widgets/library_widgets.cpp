/*
 * Builds the library's cards, rows, headers and loading placeholders, and runs the detail view
 * that shows one creation over the window. Small progress objects hold selection and hover as a
 * value from 0 to 1; painters read that value and repaint on its changed signal, so the looks
 * themselves hold no timers. In the detail view the current index is the shared state: changing it
 * updates the title, the thumbnail borders, the picture and the strip. Loading, the sheet, sharing
 * and deleting are coroutines, which test a lifetime token after waiting before they touch the
 * view again.
 */
#include "features/library/presentation/widgets/library_widgets.h"

#include "app_shimmer_kit/shimmer_widgets.h"
#include "core/services/share_link_service.h"
#include "core/theme/platform_appearance.h"
#include "core/theme/theme_scope.h"
#include "platform/locator/service_locator.h"
#include "platform/paint/color_mix.h"
#include "ui_kit/components/buttons/tovik_toolbar_button.h"
#include "ui_kit/components/card/tovik_card.h"
#include "ui_kit/components/dialogs/tovik_app_dialog.h"
#include "ui_kit/components/feedback/tovik_snack_bar.h"
#include "ui_kit/components/images/tovik_images.h"
#include "ui_kit/components/images/tovik_zoom_view.h"
#include "ui_kit/components/layout/tovik_masonry_grid.h"
#include "ui_kit/src/widgets/modal_route.h"
#include "ui_kit/src/widgets/tovik_icon.h"
#include "ui_kit/src/widgets/tovik_spinner.h"

#include <QAbstractButton>
#include <QClipboard>
#include <QDateTime>
#include <QDebug>
#include <QGraphicsOpacityEffect>
#include <QGuiApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace tovik::library {
namespace {

constexpr char32_t kClose = 0xe5cd, kDownload = 0xf090, kMoreHoriz = 0xe5d3, kCopy = 0xe14d, kShare = 0xe80d,
                   kDelete = 0xe872, kBroken = 0xe3ad, kArrowForward = 0xe5c8;
const QColor kAccent(0x01, 0x83, 0xff);

// Weight is the numeric scale of QFont, such as 400 or 700. The colour is copied into the palette
// here, so the label keeps it until someone sets another.
QLabel* label(const QString& t, int px, int weight, const QColor& color, QWidget* parent) {
    auto* l = new QLabel(t, parent);
    QFont f = l->font();
    f.setPixelSize(px);
    f.setWeight(QFont::Weight(weight));
    l->setFont(f);
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, color);
    l->setPalette(p);
    // Prompts and template titles end up in these labels; with QLabel's automatic format, text
    // that looks like markup would be rendered as rich text.
    l->setTextFormat(Qt::PlainText);
    return l;
}

// Stands in for a picture that failed to load. A missing or empty prompt leaves just the icon,
// centred in the space.
QWidget* brokenPicture(QWidget* parent, const std::optional<QString>& prompt) {
    auto* w = new QWidget(parent);
    const auto& scheme = core::ThemeScope::of(w).scheme;
    auto* col = new QVBoxLayout(w);
    col->setAlignment(Qt::AlignCenter);
    auto* icon = new QLabel(w);
    icon->setPixmap(ui::iconPixmap(ui::TovikIcon::material(kBroken), 32, scheme.onSurfaceVariant, 2));
    col->addWidget(icon, 0, Qt::AlignHCenter);
    if (prompt && !prompt->isEmpty()) {
        auto* text = label(*prompt, 12, 400, scheme.onSurfaceVariant, w);
        text->setWordWrap(true);
        text->setAlignment(Qt::AlignCenter);
        // Caps the wrapped prompt at two lines plus 2 px, so a long prompt is cut instead of
        // growing past the picture's box.
        text->setMaximumHeight(text->fontMetrics().lineSpacing() * 2 + 2);
        col->addWidget(text);
    }
    return w;
}

// A selection border `t` of the way from 1 px in the outline colour to 2 px of `to`, inside the
// widget's rect.
void paintEasedBorder(QWidget* widget, double t, const QColor& to, double radius) {
    QPainter p(widget);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(Qt::NoBrush);
    // The pen is centred on the path, so the rect is inset by half its width to keep the whole
    // stroke visible. At t = 0.5 the pen is 1.5 px wide and the inset 0.75 px.
    const double w = 1 + t;
    p.setPen(QPen(paint::mix(core::ThemeScope::of(widget).scheme.outlineVariant, to, t), w));
    p.drawRoundedRect(QRectF(widget->rect()).adjusted(w / 2, w / 2, -w / 2, -w / 2), radius, radius);
}

// A 64 px thumbnail of the strip; its border eases between the plain and the current look.
class Thumb : public QWidget {
  public:
    // The looks object is borrowed, not owned, and is read at paint time, so it has to live as
    // long as the thumbnail can paint.
    Thumb(const LibraryCreationEntity& c, SelectionLooks* looks, QString key, std::function<void()> onTap,
          QWidget* parent)
        : QWidget(parent), _onTap(std::move(onTap)), _looks(looks), _key(std::move(key)) {
        setFixedSize(64, 64);
        setCursor(Qt::PointingHandCursor);
        ui::TovikNetworkImage::Options o;
        o.src = c.imageUrl.value_or(QString());
        o.width = 60;
        o.height = 60;
        o.radius = 9;
        // A picture that fails to load becomes an empty widget, which leaves the border alone to
        // mark the thumbnail; 60 px would be cramped for the icon and prompt of brokenPicture().
        o.errorBuilder = [](QWidget* p, const QString&, const QString&) { return new QWidget(p); };
        auto* image = new ui::TovikNetworkImage(o, this);
        // Children paint over their parent, so the picture stays 2 px inside on every side. That
        // ring is where the border goes at its full 2 px width.
        image->setGeometry(2, 2, 60, 60);
        // The signal does not say which key moved, so every thumbnail repaints on each step. The
        // qOverload picks the update() without arguments from its overloads.
        connect(looks, &SelectionLooks::changed, this, qOverload<>(&QWidget::update));
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        paintEasedBorder(this, _looks->value(_key), core::ThemeScope::of(this).scheme.primary, 10);
    }
    void mouseReleaseEvent(QMouseEvent*) override {
        if (_onTap) _onTap();
    }

  private:
    std::function<void()> _onTap;
    SelectionLooks* _looks;
    QString _key;
};

// One row of the "More options" sheet: icon and label, the whole row clickable.
class SheetRow : public QWidget {
  public:
    SheetRow(char32_t glyph, const QString& text, bool destructive, std::function<void()> onTap, QWidget* parent)
        : QWidget(parent), _glyph(glyph), _text(text), _destructive(destructive), _onTap(std::move(onTap)) {
        setObjectName(QStringLiteral("library-sheet-row"));
        setAccessibleName(text);
        setFixedHeight(52);
        setCursor(Qt::PointingHandCursor);
        setAttribute(Qt::WA_Hover);
    }
    const QString& text() const { return _text; }

  protected:
    void paintEvent(QPaintEvent*) override {
        const auto& scheme = core::ThemeScope::of(this).scheme;
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        if (underMouse()) {
            QColor hover = scheme.onSurface;
            hover.setAlphaF(0.06);
            p.setPen(Qt::NoPen);
            p.setBrush(hover);
            p.drawRoundedRect(QRectF(rect()).adjusted(8, 2, -8, -2), 12, 12);
        }
        const QColor color = _destructive ? scheme.error : scheme.onSurface;
        ui::TovikIcon::material(_glyph).paint(p, QRectF(20, (height() - 24) / 2.0, 24, 24), 22, color);
        QFont f = font();
        f.setPixelSize(15);
        f.setWeight(QFont::Medium);
        p.setFont(f);
        p.setPen(color);
        p.drawText(QRect(60, 0, width() - 80, height()), Qt::AlignVCenter | Qt::AlignLeft, _text);
    }
    void mouseReleaseEvent(QMouseEvent* e) override {
        // The widget that took the press also gets the release, even when the pointer has left it.
        // The rect test lets a user drag off the row to cancel.
        if (rect().contains(e->position().toPoint()) && _onTap) _onTap();
    }

  private:
    char32_t _glyph;
    QString _text;
    bool _destructive;
    std::function<void()> _onTap;
};

// One line that ends in an ellipsis when it does not fit; text() keeps the whole text.
class ElidedLabel : public QLabel {
  public:
    using QLabel::QLabel;
    // Reports no width of its own, so a long prompt can neither widen the header nor stop the
    // window from shrinking. The height still comes from QLabel.
    QSize minimumSizeHint() const override { return {0, QLabel::minimumSizeHint().height()}; }
    QSize sizeHint() const override { return {0, QLabel::sizeHint().height()}; }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setFont(font());
        p.setPen(palette().color(QPalette::WindowText));
        // The text is shortened on each paint against the width of that moment, so resizing needs
        // no extra bookkeeping.
        p.drawText(contentsRect(), Qt::AlignLeft | Qt::AlignVCenter,
                   fontMetrics().elidedText(text(), Qt::ElideRight, contentsRect().width()));
    }
};

// A filled circle in the on-surface colour with a 20 px icon in the surface colour; the label is
// its tooltip.
class CircularActionButton : public QAbstractButton {
  public:
    CircularActionButton(char32_t glyph, const QString& label, std::function<void()> onTap, QWidget* parent)
        : QAbstractButton(parent), _glyph(glyph) {
        setToolTip(label);
        setAccessibleName(label);
        setFixedSize(36, 36);
        setCursor(Qt::PointingHandCursor);
        setAttribute(Qt::WA_Hover);
        // Going through clicked leaves press, release and keyboard handling to QAbstractButton. An
        // empty action gives a button that shows its states and does nothing.
        connect(this, &QAbstractButton::clicked, this, [onTap = std::move(onTap)] {
            if (onTap) onTap();
        });
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        const auto& scheme = core::ThemeScope::of(this).scheme;
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QColor fill = scheme.onSurface;
        // Pressed is tested before hovered, because the pointer is normally over the button while
        // it is held down and the hover look would otherwise win.
        if (isDown()) fill.setAlphaF(0.8);
        else if (underMouse()) fill.setAlphaF(0.9);
        p.setPen(Qt::NoPen);
        p.setBrush(fill);
        p.drawEllipse(QRectF(rect()));
        ui::TovikIcon::material(_glyph).paint(p, QRectF(8, 8, 20, 20), 20, scheme.surface);
    }

  private:
    char32_t _glyph;
};

}  // namespace

// Varies the heights for a staggered grid, repeating after six cards: 220, 190, 170, 220, 170,
// 190.
int compactCardHeight(int index) {
    if (index % 3 == 0) return 220;
    return index % 2 == 1 ? 190 : 170;
}

// The test for multiples of four comes first, so index 0 and index 12 get 280 although both also
// divide by three. The first six cards are 280, 200, 250, 220, 280 and 200 px high.
int desktopCardHeight(int index) {
    if (index % 4 == 0) return 280;
    if (index % 3 == 0) return 220;
    return index % 2 == 1 ? 200 : 250;
}

// The limit is exclusive: a window of exactly 1200 px still has three columns.
int desktopGridColumns(int windowWidth) {
    return windowWidth > 1200 ? 4 : 3;
}

int stripOffsetFor(int index, int maxOffset) {
    // One step is 72 px, the 64 px thumbnail plus 8 px spacing. Index 1 gives -28 and so 0, index
    // 5 gives 260, or 200 when the bar ends at 200. The inner max keeps the upper bound from
    // falling below the lower one, for which std::clamp is undefined.
    return std::clamp(index * 72 - 100, 0, std::max(0, maxOffset));
}

LibraryCreationCard::LibraryCreationCard(const LibraryCreationEntity& creation, int height, std::function<void()> onTap,
                                         QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("library-creation-card"));
    setFixedHeight(height);
    ui::TovikNetworkImage::Options o;
    o.src = creation.imageUrl.value_or(QString());
    o.height = height;
    o.radius = 16;
    // Copied out because the error builder can run long after this constructor, when the creation
    // passed by reference may be gone.
    const std::optional<QString> prompt = creation.requestPrompt;
    o.errorBuilder = [prompt](QWidget* p, const QString&, const QString&) { return brokenPicture(p, prompt); };
    auto* image = new ui::TovikNetworkImage(o);
    ui::TovikCard::Options c;
    c.onTap = std::move(onTap);
    c.margin = QMargins();
    c.padding = QMargins();
    c.pressedScale = 0.98;
    // With margin and padding both empty the picture fills the card, and the layout below
    // stretches the card over this widget.
    auto* card = new ui::TovikCard(image, c, this);
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->addWidget(card);
}

// Turns an on/off state into a value that moves between 0 and 1. The object belongs to the owner
// and also watches its events, so that a run ends when the owner is hidden.
EasedProgress::EasedProgress(QWidget* owner, int ms, QEasingCurve curve)
    : QObject(owner), _animation(new QVariantAnimation(this)) {
    _animation->setDuration(ms);
    _animation->setEasingCurve(curve);
    connect(_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        _value = v.toDouble();
        emit changed();
    });
    owner->installEventFilter(this);
}

bool EasedProgress::isRunning() const {
    return _animation->state() == QAbstractAnimation::Running;
}

void EasedProgress::setOn(bool on) {
    const double target = on ? 1 : 0;
    // Repeating the same request mid-run must not restart the animation, or frequent calls would
    // keep stretching it.
    if (isRunning() && target == _target) return;  // already on its way
    if (core::PlatformAppearance::instance().animationsDisabled()) {
        jumpTo(on);
        return;
    }
    _target = target;
    // A change of direction starts from the value reached so far: turning off at 0.4 runs from 0.4
    // to 0, over the full duration. Stopping first keeps the old run from writing further values.
    _animation->stop();
    // Already at the target, so there is nothing to animate and no signal to send.
    if (_value == _target) return;
    _animation->setStartValue(_value);
    _animation->setEndValue(_target);
    _animation->start();
}

// Ends any run and lands on the target at once. The signal goes out only when the value really
// changes, so repeated calls cause no repaints.
void EasedProgress::jumpTo(bool on) {
    _target = on ? 1 : 0;
    _animation->stop();
    if (_value == _target) return;
    _value = _target;
    emit changed();
}

bool EasedProgress::eventFilter(QObject*, QEvent* event) {
    // Hiding the owner mid-run finishes the move, so it shows its final look when it comes back.
    // Returning false lets the owner handle the event as usual.
    if (event->type() == QEvent::Hide && isRunning()) jumpTo(_target == 1);
    return false;
}

SelectionLooks::SelectionLooks(QWidget* owner, int ms) : QObject(owner), _owner(owner), _ms(ms) {}

// Progress objects are made on first use and then kept, one for each key that has been selected.
EasedProgress* SelectionLooks::progressOf(const QString& key) {
    if (auto* p = _progress.value(key)) return p;
    auto* p = new EasedProgress(_owner, _ms, QEasingCurve::Linear);
    // The constructor needs the widget, since that is where the event filter goes. Moving the
    // object under the looks afterwards makes it die together with them.
    p->setParent(this);
    connect(p, &EasedProgress::changed, this, &SelectionLooks::changed);
    _progress.insert(key, p);
    return p;
}

// Exactly one key can be on. An empty key matches no entry made here, so it turns the whole
// selection off.
void SelectionLooks::select(const QString& key, bool animate) {
    _selected = key;
    // The entry has to exist before the loop, because the loop only walks the keys already in the
    // map.
    if (!key.isEmpty()) progressOf(key);
    // Each known key is told its state, so the previous selection eases out while the new one
    // eases in. Moving from "2" to "3" sends off to "2" and on to "3".
    for (auto it = _progress.begin(); it != _progress.end(); ++it) {
        const bool on = it.key() == key;
        animate ? it.value()->setOn(on) : it.value()->jumpTo(on);
    }
}

double SelectionLooks::value(const QString& key) const {
    const EasedProgress* p = _progress.value(key);
    // A key that was never selected has no progress object and counts as fully off; asking does
    // not create one.
    return p ? p->value() : 0;
}

bool SelectionLooks::isRunning() const {
    return std::any_of(_progress.begin(), _progress.end(), [](const EasedProgress* p) { return p->isRunning(); });
}

QEasingCurve easeInCurve() {
    QEasingCurve c(QEasingCurve::BezierSpline);
    // The starting point (0, 0) is implied. These control points begin slowly and end at full
    // speed, and the last point has to be (1, 1) for a complete curve.
    c.addCubicBezierSegment(QPointF(0.42, 0), QPointF(1, 1), QPointF(1, 1));
    return c;
}

QEasingCurve easeOutCurve() {
    QEasingCurve c(QEasingCurve::BezierSpline);
    // The mirror image of easeInCurve(): fast at the start and slowing to a stop. The detail
    // view's strip scrolls with it.
    c.addCubicBezierSegment(QPointF(0, 0), QPointF(0.58, 1), QPointF(1, 1));
    return c;
}

LibraryFeatureCard::LibraryFeatureCard(char32_t glyph, QString title, QString text, QColor color, QWidget* parent)
    : QWidget(parent), _glyph(glyph), _title(std::move(title)), _text(std::move(text)), _color(color),
      _hover(new HoverProgress(this)) {
    setObjectName(QStringLiteral("library-feature"));
    setAccessibleName(_title);
    setAttribute(Qt::WA_Hover);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // Painting reads the hover value directly, so a repaint on each change is all the animation
    // needs.
    connect(_hover, &HoverProgress::changed, this, qOverload<>(&QWidget::update));
}

QFont LibraryFeatureCard::titleFont() const {
    QFont f = font();
    f.setPixelSize(14);
    f.setWeight(QFont::Bold);
    return f;
}

QFont LibraryFeatureCard::textFont() const {
    QFont f = font();
    f.setPixelSize(12);
    return f;
}

// 6 px of room for the lift and glow, the 44 px tile, 10, the title, 4, the text, 12.
int LibraryFeatureCard::heightForWidth(int width) const {
    // Text gets the width less 12 px on each side, but never less than 40 px, so very narrow cards
    // still wrap at a usable width.
    const int inner = std::max(40, width - 24);
    const QFontMetrics tm(titleFont()), xm(textFont());
    // The 1000 px height is just room to wrap in. A title of 17 px and a text of 30 px give a card
    // of 88 + 47 = 135 px. The fonts, width and flags must match paintEvent(), or the painted text
    // will not fit the height reported here.
    const int title = tm.boundingRect(QRect(0, 0, inner, 1000), Qt::TextWordWrap | Qt::AlignHCenter, _title).height();
    const int text = xm.boundingRect(QRect(0, 0, inner, 1000), Qt::TextWordWrap | Qt::AlignHCenter, _text).height();
    return 6 + 12 + 44 + 10 + title + 4 + text + 12;
}

void LibraryFeatureCard::enterEvent(QEnterEvent*) {
    _hover->setHovered(true);
}

void LibraryFeatureCard::leaveEvent(QEvent*) {
    _hover->setHovered(false);
}

void LibraryFeatureCard::paintEvent(QPaintEvent*) {
    const auto& scheme = core::ThemeScope::of(this).scheme;
    const double t = _hover->value();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Moves everything drawn below as one piece. At rest the content sits 3 px down, so a lift of
    // 3 px brings it to the top edge without being cut.
    p.translate(0, 3 - lift());
    const QRectF card = QRectF(rect()).adjusted(4, 0, -4, -6);
    if (t > 0) {
        QColor tint = _color;
        tint.setAlphaF(0.05 * t);
        p.setPen(Qt::NoPen);
        p.setBrush(tint);
        p.drawRoundedRect(card, 16, 16);
    }
    const QRectF tile(width() / 2.0 - 22, 12, 44, 44);
    if (t > 0) {  // the glow: soft rings of the colour around the tile
        for (int i = 1; i <= 4; ++i) {
            QColor glow = _color;
            // Opacity falls by a quarter per ring: fully hovered, the four rings have 0.07,
            // 0.0525, 0.035 and 0.0175. Each pen is 2 px wide and the rings are 2 px apart, so
            // they meet without gaps.
            glow.setAlphaF(0.07 * t * (5 - i) / 4.0);
            p.setPen(QPen(glow, 2));
            p.setBrush(Qt::NoBrush);
            p.drawRoundedRect(tile.adjusted(-2.0 * i, -2.0 * i, 2.0 * i, 2.0 * i), 12 + 2 * i, 12 + 2 * i);
        }
    }
    QColor fill = _color;
    fill.setAlphaF(0.12);
    QColor border = _color;
    border.setAlphaF(0.2 + 0.3 * t);
    p.setBrush(fill);
    p.setPen(QPen(border, 1.2));
    // The inset is half of the 1.2 px pen, which keeps the border within the 44 px tile.
    p.drawRoundedRect(tile.adjusted(0.6, 0.6, -0.6, -0.6), 12, 12);
    ui::TovikIcon::material(_glyph).paint(p, tile, 22, _color);
    const int inner = std::max(40, width() - 24);
    const QFontMetrics tm(titleFont());
    // Measured again because the text below starts under however many lines the title took. The 66
    // is the tile's top at 12, its 44 px and a 10 px gap.
    const QRect titleRect =
        tm.boundingRect(QRect(12, 66, inner, 1000), Qt::TextWordWrap | Qt::AlignHCenter, _title);
    p.setFont(titleFont());
    p.setPen(scheme.onSurface);
    p.drawText(QRect(12, 66, inner, titleRect.height()), Qt::TextWordWrap | Qt::AlignHCenter, _title);
    p.setFont(textFont());
    p.setPen(scheme.onSurfaceVariant);
    p.drawText(QRect(12, 66 + titleRect.height() + 4, inner, 1000), Qt::TextWordWrap | Qt::AlignHCenter | Qt::AlignTop,
               _text);
}

LibraryFeaturesRow::LibraryFeaturesRow(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("library-features"));
    const struct {
        char32_t glyph;
        const char* title;
        const char* text;
        QColor color;
    } items[] = {{0xe3f4, "Generate anything", "Turn your ideas into stunning images with simple prompts.",
                  QColor(0x01, 0x83, 0xff)},
                 {0xe53b, "Organised library", "All your creations in one place, with easy search and filters.",
                  QColor(0x7c, 0x5c, 0xff)},
                 {0xe413, "Beautiful viewing", "Immerse yourself in a clean, distraction-free viewer.",
                  QColor(0x10, 0xb9, 0x81)},
                 {0xe65f, "Inspiring templates", "Jumpstart creativity with curated styles and ideas.",
                  QColor(0xf5, 0x9e, 0x0b)}};
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(16, 14, 16, 14);
    grid->setHorizontalSpacing(16);
    grid->setVerticalSpacing(16);
    for (const auto& item : items)
        _cards.append(new LibraryFeatureCard(item.glyph, QString::fromUtf8(item.title), QString::fromUtf8(item.text),
                                             item.color, this));
    arrange(4);
}

// Reflows the cards into the given number of columns and remembers it, since paintEvent() derives
// the dividers from the same number.
void LibraryFeaturesRow::arrange(int columns) {
    // Resizing calls this constantly; leaving early when the number is unchanged avoids rebuilding
    // the grid each time.
    if (columns == _columns) return;
    _columns = columns;
    auto* grid = static_cast<QGridLayout*>(layout());
    for (auto* card : _cards) grid->removeWidget(card);
    // All four possible columns are set, not just those in use, so a column left empty after going
    // from four to two gives up its share of the width.
    for (int c = 0; c < 4; ++c) grid->setColumnStretch(c, c < columns ? 1 : 0);
    // Fills row by row: with two columns, card 3 lands in row 1, column 1.
    for (int i = 0; i < _cards.size(); ++i) grid->addWidget(_cards[i], i / columns, i % columns);
    update();
}

void LibraryFeaturesRow::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    arrange(columnsFor(width()));
}

void LibraryFeaturesRow::paintEvent(QPaintEvent*) {
    const auto& scheme = core::ThemeScope::of(this).scheme;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF card = QRectF(rect()).adjusted(3, 1, -3, -5);
    for (int i = 1; i <= 2; ++i) {  // two soft shadows
        // Integer division gives an alpha of 10 for the inner shadow and 5 for the wider one. The
        // opaque card painted afterwards covers all but their edges.
        QColor shade(0, 0, 0, 10 / i);
        p.setPen(Qt::NoPen);
        p.setBrush(shade);
        p.drawRoundedRect(card.translated(0, 1.5 * i).adjusted(-i, 0, i, i), 22 + i, 22 + i);
    }
    QColor outline = scheme.outlineVariant;
    outline.setAlphaF(0.6);
    p.setBrush(scheme.surface);
    p.setPen(QPen(outline, 1));
    p.drawRoundedRect(card.adjusted(0.5, 0.5, -0.5, -0.5), 22, 22);
    p.setPen(QPen(outline, 1));
    for (int i = 0; i < _cards.size(); ++i) {
        const QRect g = _cards[i]->geometry();
        // A vertical divider goes before each card except the first in its row. It sits about
        // halfway across the 16 px gap, and the half pixel puts a 1 px line on one column of
        // pixels.
        if (i % _columns != 0) p.drawLine(QPointF(g.left() - 8.5, g.top() + 12), QPointF(g.left() - 8.5, g.bottom() - 12));
        // Drawn once per row, by the first card of each row after the top one, and across the
        // whole card instead of one column.
        if (i / _columns > 0 && i % _columns == 0)
            p.drawLine(QPointF(card.left() + 20, g.top() - 8.5), QPointF(card.right() - 20, g.top() - 8.5));
    }
}

namespace {

// The thumbnail's border, gradient and caption over its picture; the pointer passes through.
class ThumbnailOverlay : public QWidget {
  public:
    ThumbnailOverlay(QString caption, HoverProgress* hover, QWidget* parent)
        : QWidget(parent), _caption(std::move(caption)), _hover(hover) {
        // The overlay covers the whole picture, so without this it would take the clicks and hover
        // meant for the thumbnail below.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        const auto& scheme = core::ThemeScope::of(this).scheme;
        const double t = _hover->value();
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF r = QRectF(rect()).adjusted(1, 1, -1, -1);
        if (t > 0) {
            QPainterPath clip;
            clip.addRoundedRect(QRectF(rect()), 14, 14);
            // The shade starts 35% of the way down, so the upper part of the picture stays clear.
            // At full hover the bottom edge reaches an alpha of 166 out of 255.
            QLinearGradient g(0, height() * 0.35, 0, height());
            g.setColorAt(0, Qt::transparent);
            g.setColorAt(1, QColor(0, 0, 0, qRound(255 * 0.65 * t)));
            p.fillPath(clip, g);
            QFont f = font();
            f.setPixelSize(12);
            f.setWeight(QFont::Medium);
            p.setFont(f);
            QColor white(Qt::white);
            white.setAlphaF(t);
            p.setPen(white);
            const QFontMetrics fm(f);
            // Two lines high and 10 px from the bottom and sides. Text is aligned to the bottom,
            // so a single line rests on the lower edge of this box.
            const QRect text(10, height() - 10 - 2 * fm.lineSpacing(), width() - 20, 2 * fm.lineSpacing());
            // At most two lines: the text is cut to what two lines hold.
            QString shown = _caption;
            // Cuts a tenth at a time instead of one character, which keeps long prompts quick to
            // fit: 200 characters become 180, then 162. The minimum of one matters below ten
            // characters, where a tenth rounds to zero and the loop would never end.
            while (!shown.isEmpty() &&
                   fm.boundingRect(text, Qt::TextWordWrap, shown).height() > 2 * fm.lineSpacing())
                shown.chop(std::max<qsizetype>(1, shown.size() / 10));
            // Trimming first avoids a space before the ellipsis. A caption that fits unchanged
            // gets none.
            if (shown.size() < _caption.size()) shown = shown.trimmed() + QStringLiteral("\u2026");
            p.drawText(text, Qt::TextWordWrap | Qt::AlignBottom | Qt::AlignLeft, shown);
        }
        QColor primary = scheme.primary;
        primary.setAlphaF(0.6);
        QColor outline = scheme.outlineVariant;
        outline.setAlphaF(0.45);
        p.setBrush(Qt::NoBrush);
        // The border switches at the halfway point instead of easing. Each of the two rects is
        // inset by half its own pen width, 1 px or 0.5 px, so neither stroke is clipped.
        p.setPen(t > 0.5 ? QPen(primary, 2) : QPen(outline, 1));
        p.drawRoundedRect(t > 0.5 ? r : QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 14, 14);
    }

  private:
    QString _caption;
    HoverProgress* _hover;
};

}  // namespace

LibraryDesktopThumbnail::LibraryDesktopThumbnail(const LibraryCreationEntity& creation, std::function<void()> onTap,
                                                 QWidget* parent)
    : QWidget(parent), _caption(creation.requestPrompt.value_or(QString())), _onTap(std::move(onTap)),
      _hover(new HoverProgress(this)) {
    setObjectName(QStringLiteral("library-desktop-thumbnail"));
    setFixedSize(190, 186);  // 3 px above and below for the lift and the shadow
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
    ui::TovikNetworkImage::Options o;
    o.src = creation.imageUrl.value_or(QString());
    o.width = 190;
    o.height = 180;
    o.radius = 14;
    // The prompt is captured by value, since the builder may be called after the creation is gone.
    o.errorBuilder = [prompt = creation.requestPrompt](QWidget* p, const QString&, const QString&) {
        return brokenPicture(p, prompt);
    };
    _image = new ui::TovikNetworkImage(o, this);
    _overlay = new ThumbnailOverlay(_caption, _hover, this);
    // Both steps are needed: place() rounds to whole pixels and often moves nothing, while the
    // overlay's shade and caption still have to follow the finer hover value.
    connect(_hover, &HoverProgress::changed, this, [this] {
        place();
        _overlay->update();
    });
    place();
}

void LibraryDesktopThumbnail::place() {
    // At rest the picture starts at 3 and ends at 183 of the widget's 186 px. Picture and overlay
    // get the same rectangle, so they rise together.
    const int y = qRound(3 - lift());
    _image->setGeometry(0, y, 190, 180);
    _overlay->setGeometry(0, y, 190, 180);
    _overlay->raise();
}

void LibraryDesktopThumbnail::enterEvent(QEnterEvent*) {
    _hover->setHovered(true);
}

void LibraryDesktopThumbnail::leaveEvent(QEvent*) {
    _hover->setHovered(false);
}

void LibraryDesktopThumbnail::mouseReleaseEvent(QMouseEvent* e) {
    // A release outside the thumbnail, after dragging off it, is not a tap.
    if (rect().contains(e->position().toPoint()) && _onTap) _onTap();
}

QWidget* makePlaceholderCard(int width, int height, int radius, QWidget* parent) {
    auto* box = new shimmer::AppShimmer({.width = double(width), .height = double(height), .radius = double(radius)},
                                        parent);
    box->setObjectName(QStringLiteral("library-generating"));
    return box;
}

namespace {

// A row that does not scroll and is cut at the window's edge rather than widening the page.
QWidget* clippedRow(QWidget* content, QWidget* parent) {
    auto* clip = new QScrollArea(parent);
    // The name moves from the content to the scroll area, so that looking it up finds the outer
    // widget and finds it just once.
    clip->setObjectName(content->objectName());
    content->setObjectName(QString());
    clip->setFrameShape(QFrame::NoFrame);
    clip->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    clip->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The content needs its fixed height before it is passed in; setting that resizes the widget
    // at once, so height() is already right here.
    clip->setFixedHeight(content->height());
    // The scroll area takes ownership. It is not set to resize its widget, so the row keeps its
    // natural width and the overflow is cut off.
    clip->setWidget(content);
    clip->viewport()->setAutoFillBackground(false);
    // This has to follow setWidget(), which switches background filling on for the widget it is
    // given.
    content->setAutoFillBackground(false);
    return clip;
}

}  // namespace

DesktopTemplateHover::DesktopTemplateHover(QWidget* card, QWidget* frame, QLabel* title, bool hoverable,
                                           QWidget* parent)
    : QWidget(parent), _card(card), _frame(frame), _title(title), _hover(new HoverProgress(this)),
      _hoverable(hoverable) {
    // Takes over the card, which from here on is positioned by place() and not by a layout. The
    // frame and title are parts of that card and are only restyled.
    card->setParent(this);
    setAttribute(Qt::WA_Hover);
    if (!hoverable) card->setCursor(Qt::ArrowCursor);
    const QSize inner = card->sizeHint();
    // The 3 px extra height is the room the card rises into, so neighbours in the row do not move.
    setFixedSize(inner.width(), inner.height() + 3);
    connect(_hover, &HoverProgress::changed, this, [this] { place(); });
    place();
}

void DesktopTemplateHover::place() {
    _card->setGeometry(0, qRound(3 - lift()), width(), height() - 3);
    const bool on = _hover->value() > 0.5;
    // The position follows each step, but the styling changes just at the halfway point. Leaving
    // here spares a style sheet being parsed again on every frame.
    if (on == _shownHovered) return;
    _shownHovered = on;
    const auto& scheme = core::ThemeScope::of(this).scheme;
    QColor primary = scheme.primary;
    primary.setAlphaF(0.6);
    // The hovered colour is 60% opaque, so it is written with its alpha, as in #99rrggbb. The
    // plain form of name() would drop the alpha and give a solid line.
    _frame->setStyleSheet(QStringLiteral("#library-template-frame{border:%1px solid %2;border-radius:14px;}")
                              .arg(on ? 2 : 1)
                              .arg(on ? primary.name(QColor::HexArgb) : scheme.outlineVariant.name()));
    QPalette tp = _title->palette();
    tp.setColor(QPalette::WindowText, on ? scheme.primary : scheme.onSurface);
    _title->setPalette(tp);
}

void DesktopTemplateHover::enterEvent(QEnterEvent*) {
    if (_hoverable) _hover->setHovered(true);
}

void DesktopTemplateHover::leaveEvent(QEvent*) {
    _hover->setHovered(false);
}

QWidget* makeTemplatesShimmer(bool desktop, QWidget* parent) {
    auto* w = new QWidget(parent);
    w->setObjectName(QStringLiteral("library-templates-shimmer"));
    // Has to hold one cell: on desktop 8 + 124 + 8 + 14 + 8 + 11 = 173 px, on compact 8 + 104 + 8
    // + 12 + 8 + 10 = 150 px. Check these sums when changing a box or bar.
    w->setFixedHeight(desktop ? 176 : 165);
    auto* row = new QHBoxLayout(w);
    row->setContentsMargins(0, 8, 0, 0);
    row->setSpacing(desktop ? 16 : 12);
    const QSize box = desktop ? QSize(220, 124) : QSize(104, 104);
    const QSize bar1 = desktop ? QSize(120, 14) : QSize(70, 12);
    const QSize bar2 = desktop ? QSize(80, 11) : QSize(48, 10);
    for (int i = 0; i < (desktop ? 6 : 4); ++i) {
        auto* cell = new QVBoxLayout;
        cell->setSpacing(8);
        cell->addWidget(new shimmer::AppShimmer({.width = double(box.width()), .height = double(box.height()), .radius = 14}, w));
        cell->addWidget(new shimmer::AppShimmer({.width = double(bar1.width()), .height = double(bar1.height()), .radius = 4}, w));
        cell->addWidget(new shimmer::AppShimmer({.width = double(bar2.width()), .height = double(bar2.height()), .radius = 4}, w));
        cell->addStretch();
        row->addLayout(cell);
    }
    row->addStretch();
    // What the caller gets is the clipping scroll area, with the object name set above moved onto
    // it.
    return clippedRow(w, parent);
}

ui::TovikMasonryGrid* makeCreationsShimmer(int columns, bool desktop, QWidget* parent) {
    auto* grid = new ui::TovikMasonryGrid(columns, desktop ? 16 : 12, parent);
    grid->setObjectName(QStringLiteral("library-creations-shimmer"));
    for (int i = 0; i < (desktop ? 12 : 6); ++i) {
        // Desktop uses the staggered heights of desktopCardHeight(), while compact simply
        // alternates 160 and 210 px. The same number goes to the box and to the grid.
        const int h = desktop ? desktopCardHeight(i) : (i % 2 == 0 ? 160 : 210);
        // Width 0: the box takes its column's width.
        grid->addTile(new shimmer::AppShimmer({.height = double(h), .radius = 16}), h);
    }
    return grid;
}

QWidget* makeRecentShimmer(QWidget* parent) {
    auto* w = new QWidget(parent);
    w->setObjectName(QStringLiteral("library-recent-shimmer"));
    w->setFixedHeight(150);
    auto* row = new QHBoxLayout(w);
    row->setContentsMargins(32, 0, 32, 0);
    row->setSpacing(14);
    // Six boxes, five gaps and the side margins need 1140 + 70 + 64 = 1274 px; in a narrower
    // window clippedRow() cuts the rest.
    for (int i = 0; i < 6; ++i) row->addWidget(new shimmer::AppShimmer({.width = 190, .height = 150, .radius = 14}, w));
    row->addStretch();
    return clippedRow(w, parent);
}

namespace {

// The compact template's picture frame: 1 px in the outline colour easing to 2 px of the accent.
class TemplateFrame : public QWidget {
  public:
    TemplateFrame(SelectionLooks* looks, QString key, QWidget* parent)
        : QWidget(parent), _looks(looks), _key(std::move(key)) {
        setObjectName(QStringLiteral("library-template-frame"));
        connect(looks, &SelectionLooks::changed, this, qOverload<>(&QWidget::update));
    }

  protected:
    void paintEvent(QPaintEvent*) override { paintEasedBorder(this, _looks->value(_key), kAccent, 14); }

  private:
    SelectionLooks* _looks;
    QString _key;
};

}  // namespace

QWidget* makeTemplatesRow(const QList<LibraryTemplateEntity>& templates, const QString& selectedId, bool loading,
                          bool enabled, bool desktop, std::function<void(const LibraryTemplateEntity&)> onTap,
                          QWidget* parent, SelectionLooks* looks) {
    // Colours and selection are read while the section is built. With looks on a compact layout
    // the selection can then move in place; in the other cases a new selection needs a new
    // section.
    auto* section = new QWidget(parent);
    section->setObjectName(QStringLiteral("library-templates"));
    const auto& scheme = core::ThemeScope::of(section).scheme;
    auto* col = new QVBoxLayout(section);
    const int side = desktop ? 32 : 16;
    col->setContentsMargins(side, 0, side, 0);
    col->setSpacing(4);
    col->addWidget(label(QStringLiteral("Templates"), desktop ? 20 : 17, 700, scheme.onSurface, section));
    col->addWidget(label(QStringLiteral("Start with a template to create stunning images."), 13, 400,
                         scheme.onSurfaceVariant, section));
    // While loading, the headings stay and placeholders take the place of the cards, so the
    // templates list is not looked at.
    if (loading) {
        col->addWidget(makeTemplatesShimmer(desktop, section));
        return section;
    }
    auto* scroll = new QScrollArea(section);
    scroll->setObjectName(QStringLiteral("library-templates-scroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    // Lets the row grow to the full width of the view, where the stretch at its end keeps the
    // cards to the left. When the cards need more, the row keeps its minimum width and scrolls.
    scroll->setWidgetResizable(true);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setFixedHeight(desktop ? 210 : 176);
    const bool eased = looks && !desktop;
    auto* rowHost = new QWidget;
    auto* row = new QHBoxLayout(rowHost);
    row->setContentsMargins(0, 8, 0, 0);
    row->setSpacing(desktop ? 16 : 12);
    const int picture = desktop ? 132 : 108;
    const int cardWidth = desktop ? 180 : 108;
    {
        for (const LibraryTemplateEntity& t : templates) {
            const bool selected = t.templateId == selectedId;
            auto* card = new QWidget(rowHost);
            card->setObjectName(QStringLiteral("library-template-") + t.templateId);
            card->setFixedWidth(cardWidth);
            auto* c = new QVBoxLayout(card);
            c->setContentsMargins(0, 0, 0, 0);
            c->setSpacing(4);
            // The eased frame paints its own border from the looks, so it gets no style sheet; the
            // plain one has its border written into a style sheet below.
            QWidget* frame = eased ? new TemplateFrame(looks, t.templateId, card) : new QWidget(card);
            frame->setObjectName(QStringLiteral("library-template-frame"));
            frame->setFixedSize(cardWidth, picture);
            if (!eased)
                frame->setStyleSheet(QStringLiteral("#library-template-frame{border:%1px solid %2;border-radius:14px;}")
                                         .arg(selected ? 2 : 1)
                                         .arg(selected ? kAccent.name() : scheme.outlineVariant.name()));
            ui::TovikNetworkImage::Options o;
            o.src = t.previewUrl;
            o.width = cardWidth - 4;
            o.height = picture - 4;
            o.radius = 12;
            auto* image = new ui::TovikNetworkImage(o, frame);
            // Leaves the 2 px ring for the thicker border. A desktop frame of 180 by 132 px holds
            // a picture of 176 by 128 px.
            image->setGeometry(2, 2, cardWidth - 4, picture - 4);
            c->addWidget(frame);
            auto* title = label(t.title, 13, 600, selected ? kAccent : scheme.onSurface, card);
            if (eased) {
                // Captures the plain colour and the id by value, because the lambda runs on later
                // changes, after the loop variable and the scheme reference are out of scope.
                auto tint = [title, looks, id = t.templateId, plain = scheme.onSurface] {
                    QPalette tp = title->palette();
                    tp.setColor(QPalette::WindowText, paint::mix(plain, kAccent, looks->value(id)));
                    title->setPalette(tp);
                };
                // Run once right away, so that the title starts from the looks and not from
                // selectedId; the two may differ while a selection is still easing.
                tint();
                // The title is the context object, so the connection ends with it and tint cannot
                // touch a deleted label.
                QObject::connect(looks, &SelectionLooks::changed, title, tint);
            }
            c->addWidget(title);
            if (!t.subtitle.isEmpty()) c->addWidget(label(t.subtitle, 11, 400, scheme.onSurfaceVariant, card));
            c->addStretch();
            ui::TovikCard::Options co;
            // The template is copied into the handler, as the caller's list may be gone by the
            // time of the tap. Without this handler a disabled card does not react.
            if (enabled) co.onTap = [onTap, t] { onTap(t); };
            co.margin = QMargins();
            co.padding = QMargins();
            co.decoration = ui::BoxDecoration{};
            auto* tap = new ui::TovikCard(card, co, rowHost);
            tap->setObjectName(QStringLiteral("library-template-tap-") + t.templateId);
            if (!enabled) {
                auto* dim = new QGraphicsOpacityEffect(tap);
                dim->setOpacity(0.45);
                tap->setGraphicsEffect(dim);
            }
            if (desktop) {
                // A selected card does not take part in hovering: when the pointer left, place()
                // would write the plain border and title colour over the selected look.
                auto* hover = new DesktopTemplateHover(tap, frame, title, enabled && !selected, rowHost);
                hover->setObjectName(QStringLiteral("library-template-hover-") + t.templateId);
                row->addWidget(hover, 0, Qt::AlignTop);
            } else {
                row->addWidget(tap, 0, Qt::AlignTop);
            }
        }
    }
    row->addStretch();
    scroll->setWidget(rowHost);
    col->addWidget(scroll);
    return section;
}

QWidget* makeCreationsHeader(int count, bool large, std::function<void()> onSeeAll, QWidget* parent) {
    auto* w = new QWidget(parent);
    w->setObjectName(QStringLiteral("library-creations-header"));
    const auto& scheme = core::ThemeScope::of(w).scheme;
    auto* row = new QHBoxLayout(w);
    row->setContentsMargins(large ? 32 : 16, 0, large ? 32 : 16, 0);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto* titleRow = new QHBoxLayout;
    titleRow->setSpacing(8);
    titleRow->addWidget(label(QStringLiteral("Your creations"), large ? 20 : 17, 700, scheme.onSurface, w));
    // An empty library shows no badge instead of a zero, and the "See all" link below follows the
    // same rule.
    if (count > 0) {
        auto* badge = label(QString::number(count), 12, 700, scheme.onPrimary, w);
        badge->setObjectName(QStringLiteral("library-count"));
        badge->setStyleSheet(QStringLiteral("#library-count{background:%1;border-radius:9px;padding:1px 8px;}")
                                 .arg(scheme.primary.name()));
        titleRow->addWidget(badge);
    }
    titleRow->addStretch();
    texts->addLayout(titleRow);
    texts->addWidget(label(QStringLiteral("All your generated images in one place."), 13, 400,
                           scheme.onSurfaceVariant, w));
    row->addLayout(texts, 1);
    if (onSeeAll && count > 0) {
        auto* link = new ui::TovikToolbarButton(ui::TovikIcon::material(kArrowForward), onSeeAll,
                                                QStringLiteral("See all"), w);
        link->setObjectName(QStringLiteral("library-see-all"));
        auto* text = label(QStringLiteral("See all"), 14, 600, scheme.primary, w);
        row->addWidget(text, 0, Qt::AlignVCenter);
        row->addWidget(link, 0, Qt::AlignVCenter);
    }
    return w;
}

LibraryDetailView::LibraryDetailView(QList<LibraryCreationEntity> creations, int initialIndex, DeleteAction onDelete,
                                     DownloadAction onDownload, QWidget* parent)
    : QWidget(parent), _creations(std::move(creations)), _onDelete(std::move(onDelete)),
      _onDownload(std::move(onDownload)) {
    setObjectName(QStringLiteral("library-detail"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // An index out of range moves to the nearest end: with five creations 9 becomes 4 and -1
    // becomes 0. An empty list is handled apart, since its upper bound would be -1.
    _currentIndex = _creations.isEmpty() ? 0 : std::clamp(initialIndex, 0, int(_creations.size()) - 1);
    const auto& scheme = core::ThemeScope::of(this).scheme;
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(16, 36, 16, 0);
    col->setSpacing(12);
    auto* header = new QHBoxLayout;
    header->setSpacing(10);
    auto* close = new ui::TovikToolbarButton(ui::TovikIcon::material(kClose).withSize(22), [this] {
        // Without a route to close, the view removes itself. The deletion is deferred because the
        // button calling this is a child of the view and still in its handler.
        if (!ui::popRoute(this)) deleteLater();
    }, QStringLiteral("Close"), this);
    close->setObjectName(QStringLiteral("library-detail-close"));
    header->addWidget(close);
    _title = new ElidedLabel(this);
    {
        QFont f = _title->font();
        f.setPixelSize(20);
        f.setWeight(QFont::Bold);
        _title->setFont(f);
        QPalette tp = _title->palette();
        tp.setColor(QPalette::WindowText, scheme.onSurface);
        _title->setPalette(tp);
        _title->setTextFormat(Qt::PlainText);
        // Ignoring the size hint gives the title whatever the buttons leave over.
        _title->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    }
    _title->setObjectName(QStringLiteral("library-detail-title"));
    header->addWidget(_title, 1);
    // This early return leaves the zoom view, strip, looks, scroll animation and overlay null.
    // Methods that can run on an empty view therefore test those pointers or the list first; keep
    // that up when adding one.
    if (_creations.isEmpty()) {
        _title->setText(QStringLiteral("Library"));
        col->addLayout(header);
        auto* none = label(QStringLiteral("No images available"), 15, 500, scheme.onSurfaceVariant, this);
        none->setAlignment(Qt::AlignCenter);
        col->addWidget(none, 1);
        return;
    }
    auto* down = new CircularActionButton(kDownload, QStringLiteral("Download"), [this] { download(); }, this);
    down->setObjectName(QStringLiteral("library-detail-download"));
    header->addWidget(down);
    // The task is dropped on purpose: the coroutine runs on by itself, and the handler has nothing
    // to wait for.
    auto* more = new CircularActionButton(kMoreHoriz, QStringLiteral("More options"), [this] { (void)showMoreMenu(); },
                                          this);
    more->setObjectName(QStringLiteral("library-detail-more"));
    header->addWidget(more);
    col->addLayout(header);

    ui::TovikZoomView::Options zo;
    zo.minScale = 0.8;
    zo.maxScale = 4;
    zo.errorBuilder = [](QWidget* p, const QString&) { return brokenPicture(p, std::nullopt); };
    _zoom = new ui::TovikZoomView(zo, this);
    _zoom->setObjectName(QStringLiteral("library-detail-zoom"));
    col->addWidget(_zoom, 1);

    _strip = new QScrollArea(this);
    _strip->setObjectName(QStringLiteral("library-detail-strip"));
    _strip->setFrameShape(QFrame::NoFrame);
    _strip->setFixedHeight(92);
    _strip->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _strip->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* host = new QWidget;
    // Both need the colour: the host is only as wide as its thumbnails, and the viewport shows
    // beside it when there are few.
    for (QWidget* band : {static_cast<QWidget*>(_strip->viewport()), host}) {
        QPalette bp = band->palette();
        bp.setColor(QPalette::Window, scheme.surfaceContainerLow);
        band->setPalette(bp);
        band->setAutoFillBackground(true);
    }
    auto* row = new QHBoxLayout(host);
    row->setContentsMargins(12, 12, 12, 12);
    row->setSpacing(8);
    _thumbLooks = new SelectionLooks(this, 200);
    // Set without animation, so the first paint already shows the current thumbnail at full
    // strength. Keys are the indices written as text, the same form the thumbnails and thumbLook()
    // use.
    _thumbLooks->select(QString::number(_currentIndex), false);
    _stripScroll = new QVariantAnimation(this);
    _stripScroll->setDuration(250);
    _stripScroll->setEasingCurve(easeOutCurve());
    connect(_stripScroll, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& v) { _strip->horizontalScrollBar()->setValue(v.toInt()); });
    for (int i = 0; i < _creations.size(); ++i) {
        auto* t = new Thumb(_creations[i], _thumbLooks, QString::number(i), [this, i] {
            // Tapping the current thumbnail is ignored, which avoids loading the same picture
            // again.
            if (i != _currentIndex) setCurrent(i);
        }, host);
        _thumbs.append(t);
        row->addWidget(t);
    }
    row->addStretch();
    // Two margins of 12 px plus 72 px for each thumbnail: ten creations make 744 px. The scroll
    // range, and with it stripOffsetFor(), depends on this width.
    host->setFixedWidth(24 + int(_creations.size()) * 72);
    _strip->setWidget(host);
    col->addWidget(_strip);
    // The overlay is in no layout, so setSharing() and resizeEvent() have to give it the view's
    // rect.
    _sharingOverlay = new QWidget(this);
    _sharingOverlay->setObjectName(QStringLiteral("library-sharing"));
    _sharingOverlay->setStyleSheet(QStringLiteral("#library-sharing{background:rgba(0,0,0,102);}"));
    auto* overlayCol = new QVBoxLayout(_sharingOverlay);
    overlayCol->setAlignment(Qt::AlignCenter);
    auto* cardBox = new QWidget(_sharingOverlay);
    cardBox->setObjectName(QStringLiteral("library-sharing-card"));
    cardBox->setStyleSheet(QStringLiteral("#library-sharing-card{background:%1;border-radius:16px;}").arg(scheme.surface.name()));
    auto* cardCol = new QVBoxLayout(cardBox);
    cardCol->setContentsMargins(28, 22, 28, 22);
    cardCol->addWidget(new ui::TovikSpinner(14), 0, Qt::AlignHCenter);
    cardCol->addWidget(label(QStringLiteral("Preparing image to share..."), 14, 500, scheme.onSurface, cardBox));
    overlayCol->addWidget(cardBox);
    _sharingOverlay->hide();
    showCurrent();
    // The scroll range is not known until the strip has been laid out, so the first scroll waits
    // for the event loop. With the view as context the call is dropped if the view goes first.
    QTimer::singleShot(0, this, [this] { scrollToCurrent(); });
}

LibraryDetailView::~LibraryDetailView() {
    // Ends the tokens before the members and child widgets are destroyed, so a coroutine resuming
    // later sees that the view is gone.
    _lifetime.end();
}

LibraryDetailView* LibraryDetailView::open(QWidget* context, QList<LibraryCreationEntity> creations, int initialIndex,
                                           DeleteAction onDelete, DownloadAction onDownload) {
    auto* view = new LibraryDetailView(std::move(creations), initialIndex, std::move(onDelete), std::move(onDownload));
    ui::ModalRoute::Options o;
    // The view paints its own opaque background over the full area, so the barrier needs no tint.
    o.barrierColor = QColor(0, 0, 0, 0);
    o.barrierDismissible = false;
    o.sideInset = 0;
    o.verticalInset = 0;
    // When the route is refused nobody has taken the view, so it is deleted here and the caller
    // gets null. On success the returned pointer is for access, not ownership.
    if (!ui::ModalRoute::push(context, view, o)) {
        delete view;
        return nullptr;
    }
    return view;
}

void LibraryDetailView::setCurrent(int index) {
    // Rejects an index out of range without changing anything. It also rejects every index of an
    // empty list, which keeps showCurrent() from reaching the missing widgets.
    if (index < 0 || index >= _creations.size()) return;
    _currentIndex = index;
    showCurrent();
    scrollToCurrent();
}

// Needs a non-empty list and a valid index, as it reads the list unchecked and uses the zoom view.
// The constructor and setCurrent() both ensure that.
void LibraryDetailView::showCurrent() {
    const LibraryCreationEntity& c = _creations[_currentIndex];
    _title->setText(c.requestPrompt && !c.requestPrompt->isEmpty() ? *c.requestPrompt
                                                                   : QStringLiteral("Untitled Creation"));
    // Easing makes sense only when it can be seen; during construction the view is still hidden
    // and the border jumps.
    if (_thumbLooks) _thumbLooks->select(QString::number(_currentIndex), isVisible());
    const QString url = c.imageUrl.value_or(QString());
    if (url.isEmpty()) {
        _zoom->setError(QStringLiteral("No picture"));
        return;
    }
    // The lambda captures nothing and takes everything as parameters. Parameters are copied into
    // the coroutine's frame, while captures would live in the lambda object, which is gone once
    // showCurrent() returns.
    auto run = [](LibraryDetailView* self, LifetimeGuard::Token alive, QUrl url, int index) -> QCoro::Task<void> {
        QImage loaded;
        try {
            QCoro::Task<QImage> loading = ui::NetworkImageProvider::instance().load(url, 2400);
            // A load that throws leaves the image null, so it ends in the same error as a load
            // that returns nothing.
            loaded = co_await loading;
        } catch (...) {
        }
        // The token comes first, since self may dangle once it has ended. The index test drops
        // late results: if picture 2 arrives after a move to 3, it must not replace the newer one.
        if (!alive || self->_currentIndex != index) co_return;
        if (loaded.isNull())
            self->_zoom->setError(QStringLiteral("Failed to load image"));
        else
            self->_zoom->setImage(loaded);
    };
    run(this, _lifetime.token(), QUrl(url), _currentIndex);
}

void LibraryDetailView::scrollToCurrent() {
    if (!_strip) return;
    QScrollBar* bar = _strip->horizontalScrollBar();
    const int target = stripOffsetFor(_currentIndex, bar->maximum());
    // An earlier scroll is stopped before the comparison, or it would carry the strip away from a
    // target it happens to be passing.
    _stripScroll->stop();
    if (bar->value() == target) return;
    // Jumps straight to the target while the view is hidden or animations are turned off.
    if (!isVisible() || core::PlatformAppearance::instance().animationsDisabled()) {
        bar->setValue(target);
        return;
    }
    // Starts from where the bar stands, so a scroll that interrupts another goes on without a
    // jump.
    _stripScroll->setStartValue(bar->value());
    _stripScroll->setEndValue(target);
    _stripScroll->start();
}

bool LibraryDetailView::isStripScrolling() const {
    return _stripScroll && _stripScroll->state() == QAbstractAnimation::Running;
}

double LibraryDetailView::thumbLook(int index) const {
    return _thumbLooks ? _thumbLooks->value(QString::number(index)) : 0;
}

void LibraryDetailView::hideEvent(QHideEvent* e) {
    QWidget::hideEvent(e);
    if (isStripScrolling()) {
        _stripScroll->stop();
        // A scroll cut short by hiding is completed at once, so the strip is in place when the
        // view returns.
        _strip->horizontalScrollBar()->setValue(_stripScroll->endValue().toInt());
    }
}

QStringList LibraryDetailView::moreOptions() const {
    // For an index outside the list value() gives a default creation instead of failing, so an
    // empty view offers the delete row alone.
    const LibraryCreationEntity c = _creations.value(_currentIndex);
    QStringList rows;
    if (c.requestPrompt && !c.requestPrompt->isEmpty()) rows << QStringLiteral("Copy Prompt");
    if (c.imageUrl && !c.imageUrl->isEmpty()) rows << QStringLiteral("Share Image");
    rows << QStringLiteral("Delete Image");
    return rows;
}

QCoro::Task<void> LibraryDetailView::showMoreMenu() {
    if (_creations.isEmpty()) co_return;
    const auto alive = _lifetime.token();
    // These texts are also the keys by which the glyph and the action are chosen below. A text
    // changed in just one place would fall through to the delete glyph and do nothing when picked.
    const QStringList rows = moreOptions();
    const bool wide = width() >= 600;
    QCoro::Task<std::optional<std::any>> showing = ui::TovikBottomSheet::show(this, [rows, wide](QWidget* sheet) -> QWidget* {
        QPointer<QWidget> ctx(sheet);
        auto* body = new QWidget(sheet);
        body->setObjectName(QStringLiteral("library-more-sheet"));
        auto* outer = new QHBoxLayout(body);
        outer->setContentsMargins(0, 4, 0, 16);
        auto* col = new QVBoxLayout;
        col->setSpacing(0);
        for (const QString& row : rows) {
            const char32_t glyph = row == QLatin1String("Copy Prompt") ? kCopy
                                   : row == QLatin1String("Share Image") ? kShare
                                                                          : kDelete;
            col->addWidget(new SheetRow(glyph, row, glyph == kDelete, [ctx, row] {
                // Closes the sheet with the row's text as its result, and the action then runs out
                // here in the coroutine. The guarded pointer makes a tap on a sheet that is
                // already gone harmless.
                if (ctx) ui::popRoute(ctx, std::optional<std::any>(std::in_place, row));
            }, body));
        }
        auto* rowsBox = new QWidget(body);
        // The rows were made as children of body; setting the layout moves them under rowsBox, so
        // the width limits apply to them.
        rowsBox->setLayout(col);
        if (wide) rowsBox->setMaximumWidth(420);
        outer->addWidget(rowsBox, 1, Qt::AlignHCenter);
        // Together with the maximum above this pins the rows to exactly 420 px in a view at least
        // 600 px wide.
        if (wide) rowsBox->setMinimumWidth(420);
        return body;
    });
    const std::optional<std::any> picked = co_await showing;
    // Covers the view having been destroyed while the sheet was open, and a sheet closed without a
    // choice.
    if (!alive || !picked || !picked->has_value()) co_return;
    // The pointer form of any_cast gives null for a value of another type, where the reference
    // form would throw.
    const QString* row = std::any_cast<QString>(&*picked);
    if (!row) co_return;
    if (*row == QLatin1String("Copy Prompt")) copyPrompt();
    if (*row == QLatin1String("Share Image")) (void)shareImage();
    if (*row == QLatin1String("Delete Image")) (void)confirmDelete();
}

void LibraryDetailView::download() {
    const QString url = _creations.value(_currentIndex).imageUrl.value_or(QString());
    // A creation without a picture address, or a view without a handler, makes this a quiet no-op.
    if (!url.isEmpty() && _onDownload) _onDownload(url);
}

void LibraryDetailView::copyPrompt() {
    const auto prompt = _creations.value(_currentIndex).requestPrompt;
    if (!prompt || prompt->isEmpty()) return;
    if (auto* clipboard = QGuiApplication::clipboard()) clipboard->setText(*prompt);
    ui::TovikSnackBar::showSuccess(this, QStringLiteral("Prompt copied to clipboard."));
}

void LibraryDetailView::setSharing(bool sharing) {
    _isSharing = sharing;
    if (!_sharingOverlay) return;
    // The view may have been resized since the overlay was last placed, and raising it keeps it
    // above the widgets it has to cover.
    _sharingOverlay->setGeometry(rect());
    _sharingOverlay->setVisible(sharing);
    _sharingOverlay->raise();
}

QCoro::Task<void> LibraryDetailView::shareImage() {
    // Works on a copy, so the name, caption and address stay those of one creation even if the
    // current index changes during the wait.
    const LibraryCreationEntity c = _creations.value(_currentIndex);
    const QString url = c.imageUrl.value_or(QString());
    // Only one share can run at a time; a second call while the overlay is up returns without
    // effect.
    if (url.isEmpty() || _isSharing) co_return;
    const auto alive = _lifetime.token();
    setSharing(true);
    const QString name = shareFileNameFor(c.creationId, core::ShareLinkService::extractExtension(url),
                                          QDateTime::currentMSecsSinceEpoch());
    // A 200 px square around the view's middle, in screen coordinates: a centre at (700, 500)
    // gives a corner at (600, 400).
    const QRect origin(mapToGlobal(rect().center()) - QPoint(100, 100), QSize(200, 200));
    bool failed = false;
    try {
        // Thrown so that a missing service takes the same path as a failed share: logged, overlay
        // removed, message shown.
        if (!locator().isRegistered<core::ShareLinkService>()) throw std::runtime_error("no share service");
        auto service = locator().get<core::ShareLinkService>();
        QPointer<LibraryDetailView> self = this;
        std::function<QCoro::Task<void>()> before = [self]() -> QCoro::Task<void> {
            // Lets the service take the overlay down before it goes on. The guarded pointer covers
            // the view closing while the picture is being prepared.
            if (self) self->setSharing(false);
            co_return;
        };
        QCoro::Task<QString> sharing = service->shareImageFromUrl(name, before, origin,
                                                                  c.requestPrompt.value_or(QString()), url);
        co_await sharing;
    } catch (const std::exception& e) {
        qDebug().noquote() << "[LibraryDetailView] Failed to share image:" << e.what();
        // Only noted here, because the view may no longer exist; the message waits until the token
        // has been tested.
        failed = true;
    }
    if (!alive) co_return;
    // The callback usually has cleared this already. It is still set when the share failed before
    // the callback ran, and the overlay would otherwise stay.
    if (_isSharing) setSharing(false);
    if (failed) ui::TovikSnackBar::showError(this, QStringLiteral("Failed to share image."));
}

QCoro::Task<void> LibraryDetailView::confirmDelete() {
    // Taken before the question is asked, so the creation that was on screen then is the one
    // deleted, whatever is current when the answer comes.
    const QString id = _creations.value(_currentIndex).creationId;
    const auto alive = _lifetime.token();
    ui::TovikAppDialog::Confirmation c;
    c.isDestructive = true;
    QCoro::Task<std::optional<bool>> asking = ui::TovikAppDialog::showConfirmation(
        this, QStringLiteral("Delete Image"), QStringLiteral("Are you sure you want to delete this image from your library?"),
        QStringLiteral("Delete"), c);
    const std::optional<bool> answer = co_await asking;
    // A dialog closed without an answer gives an empty optional, which also differs from true, so
    // only an explicit yes goes on.
    if (answer != true || !alive) co_return;
    if (_onDelete) {
        QCoro::Task<void> deleting = _onDelete(id);
        // The view stays open until the deletion has finished. That can take long enough for the
        // view to be closed by other means, hence the second test of the token.
        co_await deleting;
    }
    if (!alive) co_return;
    if (!ui::popRoute(this)) deleteLater();
}

void LibraryDetailView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // Fills the whole area, which hides the page behind it, as the route's barrier is transparent.
    p.fillRect(rect(), core::ThemeScope::of(this).scheme.surface);
}

void LibraryDetailView::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    const int side = width() >= 600 ? 32 : 16;
    // Replaces the side margins set in the constructor: 32 px from a width of 600, 16 below that.
    // Both ways through the constructor install a layout, so layout() is not null here.
    layout()->setContentsMargins(side, 36, side, 0);
    if (_sharingOverlay) _sharingOverlay->setGeometry(rect());
}

}  // namespace tovik::library
