#include "features/gpt_design/presentation/pages/gpt_design_page.h"

#include "app_shimmer_kit/shimmer_widgets.h"
#include "core/services/external_url.h"
#include "core/theme/theme_scope.h"
#include "features/assistant_kit/presentation/page/assistant_title_bar.h"
#include "features/assistant_kit/presentation/widgets/photo_drop_target.h"
#include "features/assistant_kit/presentation/widgets/photo_motion.h"
#include "features/assistant_kit/presentation/widgets/photo_widgets.h"
#include "platform/paint/color_mix.h"
#include "ui_kit/components/buttons/tovik_app_button.h"
#include "ui_kit/components/dialogs/tovik_app_dialog.h"
#include "ui_kit/components/feedback/tovik_snack_bar.h"
#include "ui_kit/components/images/tovik_images.h"
#include "ui_kit/components/images/tovik_zoom_view.h"
#include "ui_kit/components/states/tovik_empty_widget.h"
#include "ui_kit/src/widgets/modal_route.h"

#include <QCheckBox>
#include <QDragEnterEvent>
#include <QGraphicsDropShadowEffect>
#include <QGraphicsOpacityEffect>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMimeData>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <QVariantAnimation>
#include <QWheelEvent>

#include <cmath>

namespace tovik::gpt_design {

using assistant_kit::paintGlyph;
using assistant_kit::PictureView;
using assistant_kit::plainLabel;
using assistant_kit::RoundButton;

bool isShopLink(const QString& link) {
    const QUrl u(link, QUrl::StrictMode);
    const QString scheme = u.scheme().toLower();
    return u.isValid() && !u.host().isEmpty() &&
           (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

int inspirationColumns(int width) {
    return std::max(1, static_cast<int>(std::ceil(width / 274.0)));
}
int historyColumns(int width) {
    return std::max(1, static_cast<int>(std::ceil(width / 396.0)));
}
int productColumns(int width) {
    return std::clamp(width / 240, 2, 4);
}
double redesignBoxHeight(double width, std::optional<double> aspect) {
    const double r = aspect.value_or(16.0 / 9.0);
    const double h = r > 0 ? width / r : width;
    return std::min(h, width * 0.5625);
}

namespace {

namespace glyph {
constexpr char32_t bulb = 0xe90f, sparkle = 0xe65f, history = 0xe889, upload = 0xe2c3, check = 0xe5ca,
                   checkCircle = 0xe86c, bin = 0xe872, edit = 0xe3c9, refresh = 0xe5d5, download = 0xe2c4,
                   like = 0xe8dc, dislike = 0xe8db, bag = 0xf1cc, fullscreen = 0xe5d0, close = 0xe5cd,
                   back = 0xe5e0, tune = 0xe429, layers = 0xe53b, palette = 0xe40a, cleaning = 0xf0ff,
                   open = 0xe89e, weekend = 0xe16b, apartment = 0xea40, yard = 0xf089;
}

const QColor kAccent(QRgb(0xE11D48));
const QColor kGreen(QRgb(0x198754));
const QColor kRed(QRgb(0xDC3545));

const core::ColorScheme& schemeOf(const QWidget* w) {
    return core::ThemeScope::of(w).scheme;
}
QString css(const QColor& c) {
    return c.name(QColor::HexArgb);
}

QLabel* heading(const QString& text, double scale = 1.15) {
    return plainLabel(text, scale, QFont::DemiBold);
}
QLabel* muted(const QString& text, const QWidget* themed, double scale = 0.9) {
    auto* l = plainLabel(text, scale, QFont::Light);
    l->setStyleSheet(QStringLiteral("color:%1").arg(css(schemeOf(themed).onSurfaceVariant)));
    return l;
}

QPushButton* pill(const QString& text, bool selected, const QWidget* themed,
                  const QColor& accent = QColor()) {
    auto* b = new QPushButton(QString(text).replace(u'&', QStringLiteral("&&")));
    b->setCursor(Qt::PointingHandCursor);
    b->setAccessibleName(text);
    b->setCheckable(true);
    b->setChecked(selected);
    const auto& s = schemeOf(themed);
    const QColor fill = accent.isValid() ? accent : s.primary;
    b->setStyleSheet(
        QStringLiteral("QPushButton{background:%1;color:%2;border:1px solid %3;border-radius:16px;"
                       "padding:7px 14px}QPushButton:checked{background:%4;color:white;border:1px solid %4}")
            .arg(css(s.surfaceContainerLow), css(s.onSurface), css(s.outlineVariant), css(fill)));
    return b;
}

QWidget* card(const QWidget* themed, const QString& name, int radius = 16) {
    auto* w = new QWidget;
    w->setObjectName(name);
    w->setAttribute(Qt::WA_StyledBackground);
    const auto& s = schemeOf(themed);
    w->setStyleSheet(QStringLiteral("#%1{background:%2;border:1px solid %3;border-radius:%4px}")
                         .arg(name, css(s.surfaceContainerLow), css(s.outlineVariant))
                         .arg(radius));
    return w;
}

// A drawn stand-in for a packaged picture: a gradient of the name's colours with its initial.
class DrawnTile final : public QWidget {
  public:
    DrawnTile(QString name, QColor a, QColor b, double radius = 12)
        : _name(std::move(name)), _a(a), _b(b), _r(radius) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QLinearGradient g(rect().topLeft(), rect().bottomRight());
        g.setColorAt(0, _a);
        g.setColorAt(1, _b);
        p.setPen(Qt::NoPen);
        p.setBrush(g);
        p.drawRoundedRect(rect(), _r, _r);
        p.setBrush(QColor(255, 255, 255, 50));
        p.drawEllipse(QRectF(width() * 0.55, height() * 0.1, width() * 0.5, width() * 0.5));
        p.setBrush(QColor(0, 0, 0, 40));
        p.drawRect(QRectF(0, height() * 0.72, width(), height() * 0.28));
    }

  private:
    QString _name;
    QColor _a, _b;
    double _r;
};

QColor hueOf(const QString& name, int s = 120, int v = 210) {
    return QColor::fromHsv(int(qHash(name) % 360), s, v);
}

QScrollArea* scrolling(QWidget* content, bool horizontal = false) {
    auto* scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(horizontal ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    if (horizontal) scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(content);
    return scroll;
}

// Asks the modal route for the whole window (less its insets): the route sizes its content by the
// size hint, and a zoom view's own hint is a thumbnail's.
class FullWindowBox final : public QWidget {
  public:
    QSize sizeHint() const override { return {100000, 100000}; }
};

void openPicture(QWidget* context, const QString& url, const QString& name) {
    auto* box = new FullWindowBox;
    box->setObjectName(name);
    auto* stack = new QGridLayout(box);
    stack->setContentsMargins(0, 0, 0, 0);
    ui::TovikZoomView::Options zo;
    zo.maxScale = 4;
    auto* zoom = new ui::TovikZoomView(zo);
    stack->addWidget(zoom, 0, 0);
    auto* loader = new PictureView(std::nullopt, url, PictureView::Fit::contain, 1600);
    loader->hide();
    loader->setParent(box);
    QPointer<ui::TovikZoomView> z(zoom);
    loader->onLoaded([z, loader] {
        if (!z) return;
        if (loader->failed())
            z->setError(QStringLiteral("The picture could not be loaded"));
        else
            z->setImage(loader->image());
    });
    auto* close = new RoundButton(glyph::close, QStringLiteral("Close"), {}, false, 40);
    close->setColors(QColor(0, 0, 0, 138), QColor(Qt::white));
    QObject::connect(close, &QPushButton::clicked, box, [box] { ui::popRoute(box); });
    stack->addWidget(close, 0, 0, Qt::AlignTop | Qt::AlignRight);
    ui::ModalRoute::Options o;
    o.barrierColor = QColor(0, 0, 0, 222);
    o.sideInset = 16;
    o.verticalInset = 12;
    ui::ModalRoute::push(context, box, o);
}

// ---- Style carousel: a vertical wheel scrolls it sideways --------------------------------------
class StyleCarousel final : public QScrollArea {
  public:
    StyleCarousel(const QString& selected, std::function<void(QString)> choose, int* offset)
        : _offset(offset) {
        setObjectName(QStringLiteral("design-style-carousel"));
        setFrameShape(QFrame::NoFrame);
        setWidgetResizable(true);
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setFixedHeight(150);
        auto* row = new QWidget;
        auto* h = new QHBoxLayout(row);
        h->setContentsMargins(0, 0, 0, 0);
        h->setSpacing(8);
        for (const RoomThemeEntity& t : roomThemes()) {
            auto* b = new QPushButton;
            b->setObjectName(QStringLiteral("design-style"));
            b->setAccessibleName(t.name);
            b->setFixedSize(170, 146);
            b->setCursor(Qt::PointingHandCursor);
            const bool on = t.name == selected;
            b->setStyleSheet(
                QStringLiteral("QPushButton{background:%1;border:%2px solid %3;border-radius:12px}")
                    .arg(css(schemeOf(this).surface))
                    .arg(on ? 2 : 1)
                    .arg(css(on ? schemeOf(this).primary : schemeOf(this).outlineVariant)));
            auto* col = new QVBoxLayout(b);
            col->setContentsMargins(3, 3, 3, 6);
            col->addWidget(new DrawnTile(t.name, hueOf(t.name), hueOf(t.name + "2", 90, 150), 10), 1);
            auto* name = plainLabel(t.name + (on ? QStringLiteral("  ✓") : QString()), 0.95,
                                    on ? QFont::DemiBold : QFont::Normal);
            name->setAlignment(Qt::AlignCenter);
            col->addWidget(name);
            connect(b, &QPushButton::clicked, this, [choose, n = t.name] { choose(n); });
            h->addWidget(b);
        }
        h->addStretch(1);
        setWidget(row);
        connect(horizontalScrollBar(), &QScrollBar::valueChanged, this, [this](int v) {
            if (_offset) *_offset = v;
        });
    }
    void restore() {
        if (_offset) horizontalScrollBar()->setValue(*_offset);
    }
    // True when the event moved the list.
    bool takeWheel(QPoint angle) {
        QScrollBar* bar = horizontalScrollBar();
        if (std::abs(angle.x()) > std::abs(angle.y())) return false;
        const int delta = -angle.y() / 2;  // 120 per notch: 60 px
        const int target = std::clamp(bar->value() + delta, bar->minimum(), bar->maximum());
        if (target == bar->value()) return false;
        bar->setValue(target);
        return true;
    }

  protected:
    void wheelEvent(QWheelEvent* e) override {
        if (std::abs(e->angleDelta().x()) > std::abs(e->angleDelta().y())) return QScrollArea::wheelEvent(e);
        if (takeWheel(e->angleDelta()))
            e->accept();
        else
            e->ignore();  // at either end the page scrolls
    }

  private:
    int* _offset;
};

// ---- Photo drop target -------------------------------------------------------------------------
// The first local file of a drop is taken.
class PhotoDrop final : public assistant_kit::PhotoDropTarget {
  public:
    explicit PhotoDrop(std::shared_ptr<GptDesignCubit> cubit)
        : PhotoDropTarget([c = std::move(cubit)](const QStringList& files) {
              if (!files.isEmpty()) c->takeImage(files.first());
          }) {}

  protected:
    void draggingChanged() override {}  // the uploader keeps its look while a drag is over it
};

QProgressBar* bar(const QColor& color, std::optional<double> progress, int height) {
    auto* b = new QProgressBar;
    b->setObjectName(QStringLiteral("design-progress"));
    b->setTextVisible(false);
    b->setFixedHeight(height);
    b->setRange(0, progress && *progress > 0 ? 1000 : 0);
    b->setValue(progress ? int(*progress * 1000) : 0);
    b->setStyleSheet(
        QStringLiteral("QProgressBar{background:rgba(128,128,128,40);border:none;border-radius:%1px}"
                       "QProgressBar::chunk{background:%2;border-radius:%1px}")
            .arg(height / 2)
            .arg(css(color)));
    return b;
}

QString busyLabel(const GptDesignState& s) {
    if (s.uploadProgress && *s.uploadProgress < 1) return uploadText(*s.uploadProgress);
    return QStringLiteral("Space with AI...");
}

}  // namespace

// Fades a newly built part in over `ms` (ease-out-cubic), and slides it in from `shift` px to the
// right by its layout's left margin; the effect goes once it stands.
void enterAnimated(QWidget* w, int ms, int shift = 0) {
    auto* fade = new QGraphicsOpacityEffect(w);
    fade->setOpacity(0);
    w->setGraphicsEffect(fade);
    auto* run = new QVariantAnimation(w);
    run->setDuration(ms);
    run->setEasingCurve(QEasingCurve::OutCubic);
    run->setStartValue(0.0);
    run->setEndValue(1.0);
    QPointer<QWidget> guard(w);
    QObject::connect(run, &QVariantAnimation::valueChanged, w, [guard, fade, shift](const QVariant& v) {
        if (!guard) return;
        const double t = v.toDouble();
        fade->setOpacity(t);
        if (shift > 0 && guard->layout())
            guard->layout()->setContentsMargins(int(std::lround(shift * (1 - t))), 0, 0, 0);
    });
    QObject::connect(run, &QVariantAnimation::finished, w, [guard] {
        if (guard) guard->setGraphicsEffect(nullptr);
    });
    run->start(QAbstractAnimation::DeleteWhenStopped);
}

// A pill's colours and border; a selection change glides between two of them.
struct PillLook {
    QColor fill, text, border;
    double border_width = 1;
};

QString pillSheet(const PillLook& l, int radius, const QString& padding, bool bold) {
    return QStringLiteral(
               "QPushButton{background:%1;color:%2;border:%3px solid %4;border-radius:%5px;padding:%6;"
               "font-weight:%7}")
        .arg(css(l.fill), css(l.text))
        .arg(l.border_width)
        .arg(css(l.border))
        .arg(radius)
        .arg(padding)
        .arg(bold ? 600 : 400);
}

PillLook mixLook(const PillLook& a, const PillLook& z, double k) {
    return {paint::mix(a.fill, z.fill, k), paint::mix(a.text, z.text, k), paint::mix(a.border, z.border, k),
            a.border_width + (z.border_width - a.border_width) * k};
}

// While `key`'s selection is changing, paints `b` between its two looks from where the change
// stands (a rebuilt tab goes on from there), then gives it back `rest`. `also` follows along with
// how selected the pill looks (0..1); its "look" property holds the same for tests.
using SheetOf = std::function<QString(const PillLook&, bool bold)>;
SheetOf pillSheetOf(int radius, const QString& padding) {
    return [radius, padding](const PillLook& l, bool bold) { return pillSheet(l, radius, padding, bold); };
}
void glideSelection(QPushButton* b, const assistant_kit::SelectionGlide& glide, const QString& key,
                    const PillLook& off, const PillLook& on, SheetOf sheet,
                    std::function<void(double)> also = {}) {
    const bool selected = key == glide.selected();
    b->setProperty("look", selected ? 1.0 : 0.0);
    if (also) also(selected ? 1.0 : 0.0);
    if (!glide.moving(key)) return;
    const QString rest = b->styleSheet();
    QPointer<QPushButton> guard(b);
    assistant_kit::runGlide(
        b, glide.progress(), glide.ms(),
        [guard, selected, off, on, sheet, also](double k) {
            if (!guard) return;
            const double shown = selected ? k : 1 - k;
            guard->setProperty("look", shown);
            guard->setStyleSheet(sheet(mixLook(off, on, shown), shown > 0.5));
            if (also) also(shown);
        },
        [guard, rest] {
            if (guard) guard->setStyleSheet(rest);
        });
}

// A glyph for a button's icon, with a small dot after it when `dot` is given (a clear dot keeps
// the width, so that the label does not move when the dot comes).
QPixmap glyphPixmap(char32_t g, const QColor& color, std::optional<QColor> dot = std::nullopt,
                    int size = 16) {
    const qreal dpr = qGuiApp ? qGuiApp->devicePixelRatio() : 1.0;
    QPixmap pm(QSize(dot ? size + 9 : size, size) * dpr);
    pm.setDevicePixelRatio(dpr);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    paintGlyph(p, g, QRectF(0, 0, size, size), size, color);
    if (dot) {
        p.setPen(Qt::NoPen);
        p.setBrush(*dot);
        p.drawEllipse(QRectF(size + 3, size / 2.0 - 2.5, 5, 5));
    }
    return pm;
}

// ---- Interior / Exterior: a thumb sliding along a track ---------------------------------------
class SlidingSwitch final : public QWidget {
  public:
    // `shown` keeps where the thumb stood, so that a rebuilt tab slides from there.
    SlidingSwitch(bool interior, double* shown, std::function<void()> onInterior,
                  std::function<void()> onExterior)
        : _interior(interior), _shown(shown), _t(*shown) {
        setObjectName(QStringLiteral("design-switch"));
        setFixedHeight(46);
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(0);
        for (const bool left : {true, false}) {
            auto* half = new QPushButton;
            half->setAccessibleName(left ? QStringLiteral("Interior") : QStringLiteral("Exterior"));
            half->setCursor(Qt::PointingHandCursor);
            half->setFlat(true);
            half->setStyleSheet(QStringLiteral("QPushButton{background:transparent;border:none}"));
            half->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
            QObject::connect(half, &QPushButton::clicked, this,
                             left ? std::move(onInterior) : std::move(onExterior));
            row->addWidget(half, 1);
        }
        const double target = interior ? 0.0 : 1.0;
        *_shown = target;
        setProperty("thumb", _t);
        if (_t != target) {
            _slide.setDuration(260);
            _slide.setEasingCurve(QEasingCurve::OutCubic);
            _slide.setStartValue(_t);
            _slide.setEndValue(target);
            QObject::connect(&_slide, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
                _t = v.toDouble();
                setProperty("thumb", _t);
                update();
            });
            _slide.start();
        }
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const auto& c = schemeOf(this);
        const QRectF track = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        p.setPen(QPen(c.outlineVariant, 1));
        p.setBrush(c.surfaceContainerLow);
        p.drawRoundedRect(track, 23, 23);
        const double thumbW = (width() - 8) / 2.0;
        const QRectF thumb(4 + _t * (width() - thumbW - 8), 4, thumbW, height() - 8);
        p.setPen(Qt::NoPen);
        for (int i = 3; i >= 1; --i) {  // a soft shadow below the thumb
            p.setBrush(QColor(0, 0, 0, 6));
            p.drawRoundedRect(thumb.translated(0, 2).adjusted(-i, -i + 1, i, i), 20 + i, 20 + i);
        }
        p.setBrush(c.surface);
        p.drawRoundedRect(thumb, 20, 20);
        for (const bool left : {true, false}) {
            const bool on = left == _interior;
            const QRectF half(left ? 0 : width() / 2.0, 0, width() / 2.0, height());
            QFont f = font();
            f.setWeight(on ? QFont::DemiBold : QFont::Medium);
            p.setFont(f);
            const QString label = left ? QStringLiteral("Interior") : QStringLiteral("Exterior");
            const double textW = QFontMetricsF(f).horizontalAdvance(label);
            const double full = textW + (on ? 11 : 0);
            double x = half.center().x() - full / 2;
            if (on) {
                p.setPen(Qt::NoPen);
                p.setBrush(QColor(QRgb(left ? 0xF43F5E : 0xF59E0B)));
                p.drawEllipse(QRectF(x, half.center().y() - 2.5, 5, 5));
                x += 11;
            }
            p.setPen(on ? c.onSurface : c.onSurfaceVariant);
            p.drawText(QRectF(x, 0, textW + 2, height()), Qt::AlignVCenter | Qt::AlignLeft, label);
        }
    }

  private:
    bool _interior;
    double* _shown;
    double _t;
    QVariantAnimation _slide;
};

// ---- Featured workflows in the compact form: one card a page, swiped or dragged sideways ------
class PageIndicator final : public QWidget {
  public:
    PageIndicator(bool current, QColor primary) : _primary(primary), _t(current ? 1 : 0) {
        setFixedHeight(5);
        setFixedWidth(current ? 18 : 6);
        _animation.setDuration(250);
        _animation.setEasingCurve(QEasingCurve::OutCubic);
        QObject::connect(&_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
            _t = v.toDouble();
            setFixedWidth(int(std::lround(6 + 12 * _t)));
            update();
        });
    }
    void setCurrent(bool current) {
        _animation.stop();
        _animation.setStartValue(_t);
        _animation.setEndValue(current ? 1.0 : 0.0);
        _animation.start();
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QColor grey(QRgb(0xA4A4A4));
        grey.setAlphaF(0.3);
        const auto mix = [&](int a, int b) { return int(std::lround(a + (b - a) * _t)); };
        const QColor c(mix(grey.red(), _primary.red()), mix(grey.green(), _primary.green()),
                       mix(grey.blue(), _primary.blue()), mix(grey.alpha(), _primary.alpha()));
        p.setPen(Qt::NoPen);
        p.setBrush(c);
        p.drawRoundedRect(QRectF(rect()), 2.5, 2.5);
    }

  private:
    QColor _primary;
    double _t;
    QVariantAnimation _animation;
};

class WorkflowPager final : public QWidget {
  public:
    // `page` lives with the tab (the tab rebuilds on every state); `counter` shows "0n / 03".
    WorkflowPager(const QList<QWidget*>& cards, int* page, QLabel* counter, QColor primary)
        : _page(page), _counter(counter) {
        setObjectName(QStringLiteral("design-workflow-pager"));
        auto* col = new QVBoxLayout(this);
        col->setContentsMargins(0, 0, 0, 0);
        col->setSpacing(10);
        _stack = new QStackedWidget;
        _stack->setFixedHeight(260);
        for (QWidget* c : cards) {
            _stack->addWidget(c);
            c->installEventFilter(this);
        }
        col->addWidget(_stack);
        auto* dots = new QHBoxLayout;
        dots->setSpacing(6);  // 3 px either side of each
        dots->addStretch(1);
        *_page = std::clamp(*_page, 0, int(cards.size()) - 1);
        for (int i = 0; i < cards.size(); ++i) {
            auto* dot = new PageIndicator(i == *_page, primary);
            dot->setObjectName(QStringLiteral("design-workflow-dot"));
            _dots.append(dot);
            dots->addWidget(dot);
        }
        dots->addStretch(1);
        col->addLayout(dots);
        _stack->setCurrentIndex(*_page);
        showCounter();
    }
    int current() const { return _stack->currentIndex(); }
    void go(int index) {
        index = std::clamp(index, 0, _stack->count() - 1);
        if (index == _stack->currentIndex()) return;
        _dots[_stack->currentIndex()]->setCurrent(false);
        _dots[index]->setCurrent(true);
        _stack->setCurrentIndex(index);
        *_page = index;
        showCounter();
    }

  protected:
    // A drag of more than 40 px across a card turns the page and is not a tap.
    bool eventFilter(QObject* watched, QEvent* e) override {
        switch (e->type()) {
            case QEvent::MouseButtonPress:
                _pressX = static_cast<QMouseEvent*>(e)->globalPosition().x();
                _dragged = false;
                break;
            case QEvent::MouseMove:
                if (_pressX && std::abs(static_cast<QMouseEvent*>(e)->globalPosition().x() - *_pressX) > 40)
                    _dragged = true;
                break;
            case QEvent::MouseButtonRelease: {
                if (!_pressX) break;
                const double dx = static_cast<QMouseEvent*>(e)->globalPosition().x() - *_pressX;
                _pressX.reset();
                if (_dragged || std::abs(dx) > 40) {
                    if (auto* b = qobject_cast<QAbstractButton*>(watched)) {
                        b->setDown(false);
                        assistant_kit::releasePressScale(b);
                    }
                    go(current() + (dx < 0 ? 1 : -1));
                    return true;
                }
                break;
            }
            case QEvent::Wheel: {
                // A sideways swipe of a touchpad.
                const QPoint d = static_cast<QWheelEvent*>(e)->angleDelta();
                if (std::abs(d.x()) > std::abs(d.y()) && std::abs(d.x()) >= 40) {
                    go(current() + (d.x() < 0 ? 1 : -1));
                    return true;
                }
                break;
            }
            default:
                break;
        }
        return QWidget::eventFilter(watched, e);
    }

  private:
    void showCounter() {
        if (_counter)
            _counter->setText(
                QStringLiteral("0%1 / 0%2").arg(_stack->currentIndex() + 1).arg(_stack->count()));
    }
    QStackedWidget* _stack;
    QList<PageIndicator*> _dots;
    int* _page;
    QPointer<QLabel> _counter;
    std::optional<double> _pressX;
    bool _dragged = false;
};

// ---- Page --------------------------------------------------------------------------------------
namespace {

double gSwitchShown = 0;  // where the Interior/Exterior thumb last stood (0 Interior, 1 Exterior)
int gShownPills = -1;     // the room row last shown: 1 interior, 0 exterior
QString gShownGrid;       // the inspiration grid last shown, by category, room type and form
bool gPhotoSoft = false;  // the studio's photo was last shown soft (while generating)
// The selections last shown, so that pills and cards of a rebuilt tab glide on from their looks.
assistant_kit::SelectionGlide gTabGlide(220), gRoomGlide(180), gCategoryGlide(200), gStyleGlide(150);

class Builder {
  public:
    Builder(GptDesignPage* page, std::shared_ptr<GptDesignCubit> cubit, GptDesignSeams seams, bool compact,
            int width, int* carouselOffset, int* workflowPage)
        : _page(page),
          _cubit(std::move(cubit)),
          _seams(std::move(seams)),
          _compact(compact),
          _width(width),
          _carousel(carouselOffset),
          _workflowPage(workflowPage) {}

    QWidget* tabs(const GptDesignState& s) {
        auto* row = new QWidget;
        row->setObjectName(QStringLiteral("design-tabs"));
        auto* h = new QHBoxLayout(row);
        h->setContentsMargins(_compact ? 14 : 32, 4, _compact ? 14 : 32, 4);
        h->setSpacing(8);
        const int n = int(s.historyList.size());
        const std::pair<GptDesignTab, QString> items[] = {
            {GptDesignTab::inspiration, QStringLiteral("Inspiration")},
            {GptDesignTab::studio, QStringLiteral("Studio")},
            {GptDesignTab::history,
             n > 0 ? QStringLiteral("History (%1)").arg(n) : QStringLiteral("History")}};
        auto cubit = _cubit;
        gTabGlide.note(QString::number(static_cast<int>(s.activeTab)));
        const auto& c = schemeOf(_page);
        const PillLook off{c.surfaceContainerLow, c.onSurface, c.outlineVariant},
            on{c.primary, Qt::white, c.primary};
        const char32_t icons[] = {glyph::bulb, glyph::sparkle, glyph::history};
        int index = 0;
        for (const auto& [tab, label] : items) {
            auto* b = pill(label, s.activeTab == tab, _page);
            b->setObjectName(QStringLiteral("design-tab"));
            b->setIconSize(QSize(16, 16));
            // A soft primary shadow under the selected pill, fading with its look.
            auto* shadow = new QGraphicsDropShadowEffect(b);
            shadow->setBlurRadius(12);
            shadow->setOffset(0, 3);
            b->setGraphicsEffect(shadow);
            const QColor primary = c.primary, muted = c.onSurfaceVariant;
            const char32_t icon = icons[index++];
            QPointer<QPushButton> guard(b);
            glideSelection(
                b, gTabGlide, QString::number(static_cast<int>(tab)), off, on,
                pillSheetOf(16, QStringLiteral("7px 14px")),
                [guard, shadow, primary, muted, icon, shownIcon = std::optional<bool>()](double k) mutable {
                    if (!guard) return;
                    QColor glow = primary;
                    glow.setAlphaF(0.35 * k);
                    shadow->setColor(glow);
                    shadow->setEnabled(k > 0);
                    const bool white = k > 0.5;
                    if (shownIcon == white) return;
                    shownIcon = white;
                    guard->setIcon(glyphPixmap(icon, white ? QColor(Qt::white) : muted));
                });
            QObject::connect(b, &QPushButton::clicked, b, [cubit, t = tab] { cubit->selectTab(t); });
            h->addWidget(b);
        }
        h->addStretch(1);
        return row;
    }

    QWidget* content(const GptDesignState& s) {
        if (s.activeTab == GptDesignTab::inspiration) return inScroll(inspiration(s));
        if (s.activeTab == GptDesignTab::history) return inScroll(history(s));
        if (s.generatedDesign && !s.isGenerating) return inScroll(result(s));
        if (!_compact && _width - 64 >= 900) {
            auto* row = new QWidget;
            auto* h = new QHBoxLayout(row);
            h->setContentsMargins(32, 0, 32, 16);
            h->setSpacing(0);
            auto* left = new QWidget;
            auto* col = new QVBoxLayout(left);
            col->setContentsMargins(0, 0, 16, 0);
            col->setSpacing(16);
            col->addWidget(uploader(s));
            col->addWidget(s.isGenerating ? generatingColumn(s) : configPanel(s));
            col->addStretch(1);
            auto* leftScroll = scrolling(left);
            leftScroll->setObjectName(QStringLiteral("design-studio-column"));
            leftScroll->setFixedWidth(440);
            h->addWidget(leftScroll);
            auto* divider = new QWidget;
            divider->setFixedWidth(1);
            divider->setAttribute(Qt::WA_StyledBackground);
            divider->setStyleSheet(QStringLiteral("background:%1").arg(css(schemeOf(_page).outlineVariant)));
            h->addWidget(divider);
            auto* right = new QWidget;
            auto* rc = new QVBoxLayout(right);
            rc->setContentsMargins(16, 0, 0, 0);
            rc->addWidget(s.isGenerating ? generatingPlaceholder(s) : emptyPlaceholder());
            rc->addStretch(1);
            h->addWidget(right, 1);
            return row;
        }
        auto* centre = new QWidget;
        auto* col = new QVBoxLayout(centre);
        col->setContentsMargins(0, 0, 0, 0);
        col->setSpacing(16);
        if (s.isGenerating && !_compact) {
            centre->setMaximumWidth(620);
            col->addWidget(generatingPlaceholder(s));
        } else {
            if (!_compact) centre->setMaximumWidth(580);
            centre->setObjectName(QStringLiteral("design-studio-editor"));
            col->addWidget(uploader(s));
            col->addWidget(s.isGenerating ? generatingColumn(s) : configPanel(s));
        }
        col->addStretch(1);
        return inScroll(centre);
    }

  private:
    QWidget* inScroll(QWidget* inner) {
        auto* holder = new QWidget;
        auto* row = new QHBoxLayout(holder);
        const int side = _compact ? 14 : 32;
        row->setContentsMargins(side, 8, side, 24);
        row->addStretch(0);
        row->addWidget(inner, 1);
        row->addStretch(0);
        auto* scroll = scrolling(holder);
        scroll->setObjectName(QStringLiteral("design-scroll"));
        return scroll;
    }
    int innerWidth() const { return std::max(200, _width - (_compact ? 28 : 64) - 16); }

    // ---- Inspiration
    QWidget* inspiration(const GptDesignState& s) {
        auto* w = new QWidget;
        w->setObjectName(QStringLiteral("design-inspiration"));
        auto* col = new QVBoxLayout(w);
        col->setContentsMargins(0, 0, 0, 0);
        col->setSpacing(14);
        auto* intro = card(_page, QStringLiteral("design-intro"));
        auto* ic = new QVBoxLayout(intro);
        ic->setContentsMargins(20, 20, 20, 20);
        ic->addWidget(heading(QStringLiteral("AI Home Design"), 1.35));
        ic->addWidget(
            muted(QStringLiteral("Select curated generative aesthetics or tap any preset to inject spatial "
                                 "weights directly into your studio engine."),
                  _page));
        col->addWidget(intro);
        auto* head = new QHBoxLayout;
        head->addWidget(heading(QStringLiteral("Featured Workflows"), 1.05), 1);
        auto* counter = plainLabel(_compact ? QStringLiteral("01 / 03") : QStringLiteral("3 Workflows"), 0.95,
                                   QFont::Bold);
        counter->setObjectName(QStringLiteral("design-workflow-counter"));
        counter->setStyleSheet(QStringLiteral("color:%1").arg(css(schemeOf(_page).primary)));
        head->addWidget(counter);
        col->addLayout(head);
        struct Flow {
            QString badge, title, text;
            DesignCategory category;
        };
        const Flow flows[] = {
            {"Trending", "Interior Design", "Fresh, modern interiors tailored to your taste.",
             DesignCategory::interior},
            {"Popular Architecture", "Exterior Design", "Smart AI Solutions for Stylish Outdoor Looks.",
             DesignCategory::exterior},
            {"Landscape", "Garden Design", "Fresh concepts to revive your garden.", DesignCategory::garden}};
        QList<QWidget*> cards;
        auto cubit = _cubit;
        for (const Flow& f : flows) {
            auto* b = new QPushButton;
            b->setObjectName(QStringLiteral("design-workflow"));
            assistant_kit::addPressScale(b, 0.98);
            b->setAccessibleName(f.title);
            b->setCursor(Qt::PointingHandCursor);
            if (!_compact) b->setFixedHeight(250);
            b->setStyleSheet(
                QStringLiteral("QPushButton{background:#1E1F2B;border:none;border-radius:16px}"));
            auto* g = new QGridLayout(b);
            g->setContentsMargins(0, 0, 0, 0);
            const QColor a = accentOf(f.category);
            g->addWidget(new DrawnTile(f.title, a.darker(120), QColor(QRgb(0x1E1F2B)), 16), 0, 0);
            auto* text = new QWidget;
            text->setAttribute(Qt::WA_TransparentForMouseEvents);
            auto* tc = new QVBoxLayout(text);
            tc->setContentsMargins(16, 14, 16, 16);
            auto* badge = plainLabel(QStringLiteral("● ") + f.badge, 0.85, QFont::Medium);
            badge->setWordWrap(false);
            badge->setStyleSheet(QStringLiteral(
                "QLabel{background:rgba(255,255,255,230);color:black;border-radius:12px;padding:3px 10px}"));
            tc->addWidget(badge, 0, Qt::AlignLeft);
            tc->addStretch(1);
            auto* title = heading(f.title, 1.25);
            title->setStyleSheet(QStringLiteral("color:white"));
            tc->addWidget(title);
            auto* line = plainLabel(f.text, 0.9, QFont::Light);
            line->setStyleSheet(QStringLiteral("color:rgba(255,255,255,180)"));
            tc->addWidget(line);
            g->addWidget(text, 0, 0);
            QObject::connect(b, &QPushButton::clicked, b,
                             [cubit, c = f.category] { cubit->selectCategory(c, true); });
            cards.append(b);
        }
        if (_compact) {
            col->addWidget(new WorkflowPager(cards, _workflowPage, counter, schemeOf(_page).primary));
        } else {
            auto* flowsBox = new QWidget;
            auto* fl = new QHBoxLayout(flowsBox);
            fl->setContentsMargins(0, 0, 0, 0);
            fl->setSpacing(14);
            for (QWidget* c : cards) fl->addWidget(c, 1);
            col->addWidget(flowsBox);
        }
        const QList<InspirationItemEntity> items = s.filteredInspirations();
        auto* head2 = new QHBoxLayout;
        head2->addWidget(heading(QStringLiteral("Explore Decoration Inspiration"), 1.05), 1);
        auto* count = plainLabel(QStringLiteral("● %1 Styles Active").arg(items.size()), 0.85, QFont::Bold);
        count->setObjectName(QStringLiteral("design-styles-count"));
        count->setWordWrap(false);
        count->setStyleSheet(
            QStringLiteral("QLabel{background:%1;border:1px solid %2;border-radius:12px;padding:4px 10px}")
                .arg(css(schemeOf(_page).surfaceContainerLow), css(schemeOf(_page).outlineVariant)));
        head2->addWidget(count);
        col->addLayout(head2);
        const bool interior = s.selectedInspirationCategory.contains(QLatin1String("Internal")) ||
                              s.selectedInspirationCategory.contains(QLatin1String("Interior"));
        col->addWidget(new SlidingSwitch(
            interior, &gSwitchShown, [cubit] { cubit->setInspirationCategory(QStringLiteral("Interior")); },
            [cubit] { cubit->setInspirationCategory(QStringLiteral("Exterior")); }));
        const QStringList rooms = interior
                                      ? QStringList{"Living Room", "Bedroom", "Kitchen",    "Dining Room",
                                                    "Bathroom",    "Office",  "Gaming Room"}
                                      : QStringList{"House", "Villa", "Apartment"};
        auto* pillsRow = new QWidget;
        auto* pr = new QHBoxLayout(pillsRow);
        pr->setContentsMargins(0, 0, 0, 0);
        pr->setSpacing(8);
        gRoomGlide.note(s.selectedInspirationType);
        const auto& rc = schemeOf(_page);
        const PillLook roomOff{rc.surfaceContainerLow, rc.onSurface, rc.outlineVariant},
            roomOn{rc.primary, Qt::white, rc.primary};
        for (const QString& room : rooms) {
            auto* b = pill(room, room == s.selectedInspirationType, _page);
            b->setObjectName(QStringLiteral("design-room-pill"));
            // Within one row, the room left and the room chosen change over 180 ms.
            if (rooms.contains(gRoomGlide.before()))
                glideSelection(b, gRoomGlide, room, roomOff, roomOn,
                               pillSheetOf(16, QStringLiteral("7px 14px")));
            QObject::connect(b, &QPushButton::clicked, b, [cubit, room] { cubit->setInspirationType(room); });
            pr->addWidget(b);
        }
        pr->addStretch(1);
        // A new row (the other list of rooms) slides in; a rebuild of the same row stands still.
        if (gShownPills != int(interior)) {
            if (gShownPills >= 0) enterAnimated(pillsRow, 260, int(std::max(innerWidth(), 0) * 0.04));
            gShownPills = int(interior);
        }
        auto* pillsScroll = scrolling(pillsRow, true);
        pillsScroll->setFixedHeight(46);
        col->addWidget(pillsScroll);
        const int columns = _compact ? 2 : inspirationColumns(innerWidth());
        auto* grid = new QWidget;
        grid->setObjectName(QStringLiteral("design-inspiration-grid"));
        grid->setProperty("columns", columns);
        // Another category, room type or form cross-fades to its grid.
        const QString gridKey = s.selectedInspirationCategory + u'_' + s.selectedInspirationType + u'_' +
                                (_compact ? QStringLiteral("false") : QStringLiteral("true"));
        if (gridKey != gShownGrid) {
            if (!gShownGrid.isEmpty()) enterAnimated(grid, 280);
            gShownGrid = gridKey;
        }
        auto* g = new QGridLayout(grid);
        g->setContentsMargins(0, 0, 0, 0);
        g->setSpacing(_compact ? 12 : 14);
        const double ratio = _compact ? 0.95 : 0.9;
        const int cellW = (innerWidth() - (columns - 1) * (_compact ? 12 : 14)) / columns;
        QPointer<GptDesignPage> page(_page);
        for (int i = 0; i < items.size(); ++i) {
            const InspirationItemEntity item = items[i];
            auto* c = new QPushButton;
            c->setObjectName(QStringLiteral("design-aesthetic"));
            assistant_kit::addPressScale(c, 0.96);
            c->setAccessibleName(item.id);
            c->setCursor(Qt::PointingHandCursor);
            c->setFixedHeight(int(cellW / ratio));
            c->setStyleSheet(
                QStringLiteral("QPushButton{background:%1;border:1px solid %2;border-radius:16px}")
                    .arg(css(schemeOf(_page).surfaceContainerLow), css(schemeOf(_page).outlineVariant)));
            auto* cg = new QGridLayout(c);
            cg->setContentsMargins(1, 1, 1, 1);
            cg->addWidget(new PictureView(std::nullopt, item.imageUrl, PictureView::Fit::cover, 480, 15), 0,
                          0);
            auto* over = new QWidget;
            over->setAttribute(Qt::WA_TransparentForMouseEvents);
            auto* oc = new QVBoxLayout(over);
            oc->setContentsMargins(8, 8, 10, 10);
            const bool ext = item.category.toLower().contains(QLatin1String("exterior"));
            auto* chip = plainLabel(ext ? QStringLiteral("● Exterior") : QStringLiteral("● Interior"), 0.75,
                                    QFont::Medium);
            chip->setWordWrap(false);
            chip->setStyleSheet(QStringLiteral(
                "QLabel{background:rgba(0,0,0,140);color:white;border-radius:9px;padding:2px 8px}"));
            oc->addWidget(chip, 0, Qt::AlignLeft);
            oc->addStretch(1);
            auto* title = plainLabel(item.title, 0.95, QFont::DemiBold);
            title->setWordWrap(false);
            title->setStyleSheet(QStringLiteral(
                "QLabel{color:white;background:rgba(0,0,0,110);border-radius:6px;padding:2px 6px}"));
            oc->addWidget(title, 0, Qt::AlignLeft);
            auto* style = plainLabel(item.style, 0.8, QFont::Light);
            style->setStyleSheet(
                QStringLiteral("QLabel{color:rgba(255,255,255,220);background:rgba(0,0,0,90);border-radius:"
                               "6px;padding:1px 6px}"));
            oc->addWidget(style, 0, Qt::AlignLeft);
            cg->addWidget(over, 0, 0);
            QObject::connect(c, &QPushButton::clicked, c, [page, item] {
                if (page) openPicture(page, item.imageUrl, QStringLiteral("design-inspiration-viewer"));
            });
            g->addWidget(c, i / columns, i % columns);
        }
        col->addWidget(grid);
        col->addStretch(1);
        return w;
    }

    // ---- Studio
    QWidget* uploader(const GptDesignState& s) {
        auto* drop = new PhotoDrop(_cubit);
        drop->setObjectName(QStringLiteral("design-uploader"));
        auto* col = new QVBoxLayout(drop);
        col->setContentsMargins(0, 0, 0, 0);
        auto cubit = _cubit;
        if (!s.selectedImageFile) {
            auto* box = card(_page, QStringLiteral("design-upload-empty"), 18);
            auto* bc = new QVBoxLayout(box);
            bc->setContentsMargins(20, 24, 20, 24);
            bc->setSpacing(8);
            auto* icon = plainLabel(QString(), 1);
            icon->setFixedSize(64, 64);
            QPixmap pm(64, 64);
            pm.fill(Qt::transparent);
            {
                QPainter p(&pm);
                p.setRenderHint(QPainter::Antialiasing);
                QColor t = schemeOf(_page).primary;
                t.setAlphaF(0.12);
                p.setPen(Qt::NoPen);
                p.setBrush(t);
                p.drawEllipse(QRectF(0, 0, 64, 64));
                paintGlyph(p, glyph::upload, QRectF(0, 0, 64, 64), 32, schemeOf(_page).primary);
            }
            icon->setPixmap(pm);
            bc->addWidget(icon, 0, Qt::AlignHCenter);
            auto* t = heading(QStringLiteral("Upload a photo of your\nspace"), 1.15);
            t->setAlignment(Qt::AlignCenter);
            bc->addWidget(t);
            auto* m =
                muted(QStringLiteral("Import a room photo from your library. High dynamic range photos yield "
                                     "optimal staging fidelity."),
                      _page);
            m->setAlignment(Qt::AlignCenter);
            bc->addWidget(m);
            ui::TovikAppButton::Options o;
            o.size = ui::TovikAppButtonSize::medium;
            o.expand = false;
            auto* browse = ui::TovikAppButton::elevated(
                QStringLiteral("Browse Files"), [cubit] { (void)cubit->pickImage(); }, o);
            browse->setAccessibleName(QStringLiteral("Browse Files"));
            bc->addWidget(browse, 0, Qt::AlignHCenter);
            col->addWidget(box);
            return drop;
        }
        auto* box = new QWidget;
        box->setObjectName(QStringLiteral("design-photo"));
        box->setFixedHeight(240);
        auto* g = new QGridLayout(box);
        g->setContentsMargins(0, 0, 0, 0);
        const int sharp = int(std::lround(std::max(1, _width) * _page->devicePixelRatioF()));
        if (s.isGenerating && !gPhotoSoft) {
            // The soft picture cross-fades in over the sharp one as the generation starts.
            g->addWidget(
                new PictureView(s.selectedImageFile, std::nullopt, PictureView::Fit::cover, sharp, 16), 0, 0);
            auto* soft = new PictureView(s.selectedImageFile, std::nullopt, PictureView::Fit::cover, 64, 16);
            soft->setObjectName(QStringLiteral("design-photo-soft"));
            g->addWidget(soft, 0, 0);
            enterAnimated(soft, 350);
        } else {
            g->addWidget(new PictureView(s.selectedImageFile, std::nullopt, PictureView::Fit::cover,
                                         s.isGenerating ? 64 : sharp, 16),
                         0, 0);
        }
        gPhotoSoft = s.isGenerating;
        auto* veil = new QWidget;
        veil->setAttribute(Qt::WA_StyledBackground);
        veil->setAttribute(Qt::WA_TransparentForMouseEvents);
        veil->setStyleSheet(
            s.isGenerating ? QStringLiteral("background:rgba(0,0,0,82);border-radius:16px")
                           : QStringLiteral("background:qlineargradient(x1:0,y1:0,x2:0,y2:1,stop:0 "
                                            "rgba(0,0,0,102),stop:0.5 rgba(0,0,0,0),stop:1 rgba(0,0,0,166));"
                                            "border-radius:16px"));
        g->addWidget(veil, 0, 0);
        auto* over = new QWidget;
        auto* oc = new QVBoxLayout(over);
        oc->setContentsMargins(12, 12, 12, 12);
        if (s.isGenerating) {
            oc->addStretch(1);
            oc->addWidget(new ui::TovikLottie(QStringLiteral(":/assets/lotties/loader.json"), QSize(80, 80)),
                          0, Qt::AlignHCenter);
            const QString text = s.uploadProgress && *s.uploadProgress < 1
                                     ? QStringLiteral("Uploading %1%...").arg(int(*s.uploadProgress * 100))
                                     : s.selectedTheme + QStringLiteral(" Space...");
            auto* p = plainLabel(QStringLiteral("✦ ") + text, 0.95, QFont::Medium);
            p->setObjectName(QStringLiteral("design-photo-progress"));
            p->setWordWrap(false);
            p->setStyleSheet(QStringLiteral(
                "QLabel{background:rgba(0,0,0,190);color:white;border-radius:14px;padding:6px 14px}"));
            oc->addWidget(p, 0, Qt::AlignHCenter);
            oc->addStretch(1);
        } else {
            auto* ready = plainLabel(QStringLiteral("✓ Photo Ready"), 0.85, QFont::DemiBold);
            ready->setWordWrap(false);
            ready->setStyleSheet(QStringLiteral(
                "QLabel{background:rgba(0,0,0,150);color:white;border-radius:10px;padding:3px 10px}"));
            oc->addWidget(ready, 0, Qt::AlignLeft | Qt::AlignTop);
            oc->addStretch(1);
            auto* actions = new QHBoxLayout;
            actions->addStretch(1);
            auto* change = pill(QStringLiteral("Change"), true, _page);
            QObject::connect(change, &QPushButton::clicked, change, [cubit] { (void)cubit->pickImage(); });
            actions->addWidget(change);
            QPointer<GptDesignPage> page(_page);
            auto* remove = new RoundButton(glyph::bin, QStringLiteral("Remove"), [page, cubit] {
                if (!page) return;
                ui::TovikAppDialog::Confirmation c;
                c.isDestructive = true;
                c.icon = ui::TovikIcon::material(glyph::bin);
                c.onConfirm = [cubit] { cubit->clearImage(); };
                (void)ui::TovikAppDialog::showConfirmation(
                    page, QStringLiteral("Delete Image?"),
                    QStringLiteral("Are you sure you want to delete this image?"), QStringLiteral("Delete"),
                    c);
            });
            actions->addWidget(remove);
            oc->addLayout(actions);
        }
        g->addWidget(over, 0, 0);
        col->addWidget(box);
        return drop;
    }

    QWidget* step(QVBoxLayout* col, const QString& title, const QString& line, const QString& right = {}) {
        auto* head = new QHBoxLayout;
        head->addWidget(heading(title, 1.0), 1);
        if (!right.isEmpty()) head->addWidget(muted(right, _page, 0.8));
        col->addLayout(head);
        if (!line.isEmpty()) col->addWidget(muted(line, _page, 0.85));
        return nullptr;
    }

    QWidget* configPanel(const GptDesignState& s) {
        auto* panel = new QWidget;
        panel->setObjectName(QStringLiteral("design-config"));
        auto* col = new QVBoxLayout(panel);
        col->setContentsMargins(0, 0, 0, 0);
        col->setSpacing(10);
        auto cubit = _cubit;
        const bool garden = s.selectedCategory == DesignCategory::garden;
        const int steps = garden ? 3 : 4;
        step(col, QStringLiteral("1. Select Category"),
             QStringLiteral("Choose the scope and structural domain for AI remodeling"),
             QStringLiteral("Step 1 of %1").arg(steps));
        auto* cats = new QHBoxLayout;
        gCategoryGlide.note(labelOf(s.selectedCategory));
        const auto& sc = schemeOf(_page);
        for (DesignCategory c : allCategories()) {
            // Selected: a raised fill, the accent's border, icon and dot, a bold label; 200 ms between.
            const PillLook off{QColor(Qt::transparent), sc.onSurface, sc.outlineVariant, 1};
            const PillLook on{sc.surfaceContainerHigh, sc.onSurface, accentOf(c), 1.5};
            const bool selected = c == s.selectedCategory;
            auto* b = new QPushButton(QString(labelOf(c)).replace(u'&', QStringLiteral("&&")));
            b->setCursor(Qt::PointingHandCursor);
            b->setAccessibleName(labelOf(c));
            b->setCheckable(true);
            b->setChecked(selected);
            b->setIconSize(QSize(23, 14));
            b->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);  // three equal pills
            b->setStyleSheet(pillSheet(selected ? on : off, 14, QStringLiteral("8px 2px"), selected));
            b->setObjectName(QStringLiteral("design-category"));
            const char32_t icon = c == DesignCategory::interior   ? glyph::weekend
                                  : c == DesignCategory::exterior ? glyph::apartment
                                                                  : glyph::yard;
            const QColor accent = accentOf(c), muted = sc.onSurfaceVariant;
            QPointer<QPushButton> guard(b);
            glideSelection(b, gCategoryGlide, labelOf(c), off, on, pillSheetOf(14, QStringLiteral("8px 2px")),
                           [guard, icon, accent, muted, shown = std::optional<bool>()](double k) mutable {
                               const bool lit = k > 0.5;
                               if (!guard || shown == lit) return;
                               shown = lit;
                               guard->setIcon(glyphPixmap(icon, lit ? accent : muted,
                                                          lit ? accent : QColor(Qt::transparent), 14));
                           });
            QObject::connect(b, &QPushButton::clicked, b, [cubit, c] { cubit->selectCategory(c); });
            cats->addWidget(b, 1);
        }
        col->addLayout(cats);
        int n = 2;
        if (!garden) {
            step(col, QStringLiteral("2. Room Type"),
                 QStringLiteral("Anchor the functional lighting, ergonomics, and furniture layout"));
            auto* grid = new QGridLayout;
            grid->setSpacing(8);
            int i = 0;
            for (const QString& room : s.availableRoomTypes()) {
                auto* b = pill((room == s.selectedRoomType ? QStringLiteral("✓ ") : QString()) + room,
                               room == s.selectedRoomType, _page);
                b->setObjectName(QStringLiteral("design-room-type"));
                b->setAccessibleName(room);
                QObject::connect(b, &QPushButton::clicked, b, [cubit, room] { cubit->selectRoomType(room); });
                grid->addWidget(b, i / 3, i % 3);
                ++i;
            }
            col->addLayout(grid);
            n = 3;
        }
        step(col, QStringLiteral("%1. Style").arg(n),
             QStringLiteral("Calibrate architectural materials, fixtures, and atmospheric treatment"));
        auto* carousel = new StyleCarousel(
            s.selectedTheme, [cubit](QString t) { cubit->selectTheme(t); }, _carousel);
        // The card left and the card chosen change border over 150 ms.
        gStyleGlide.note(s.selectedTheme);
        const QColor cardFill = sc.surface;
        const SheetOf cardSheet = [cardFill](const PillLook& l, bool) {
            return QStringLiteral("QPushButton{background:%1;border:%2px solid %3;border-radius:12px}")
                .arg(css(cardFill))
                .arg(l.border_width)
                .arg(css(l.border));
        };
        for (auto* b : carousel->findChildren<QPushButton*>(QStringLiteral("design-style")))
            glideSelection(b, gStyleGlide, b->accessibleName(),
                           {cardFill, sc.onSurface, sc.outlineVariant, 1},
                           {cardFill, sc.onSurface, sc.primary, 2}, cardSheet);
        col->addWidget(carousel);
        QTimer::singleShot(0, carousel, [carousel] { carousel->restore(); });
        step(
            col, QStringLiteral("%1. Color Palette (Optional)").arg(n + 1),
            QStringLiteral("Inject curated pigment harmonies into walls, upholstery, and decorative accents"),
            QStringLiteral("● Auto-balancing"));
        auto* pg = new QGridLayout;
        pg->setSpacing(10);
        int i = 0;
        for (const ColorPaletteEntity& p : colorPalettes()) {
            auto* b = new QPushButton;
            b->setObjectName(QStringLiteral("design-palette"));
            b->setAccessibleName(p.name);
            b->setCursor(Qt::PointingHandCursor);
            b->setFixedHeight(56);
            const bool on = p.name == s.selectedPalette;
            b->setStyleSheet(QStringLiteral("QPushButton{background:%1;border:%2px solid "
                                            "%3;border-radius:12px;text-align:left;padding-left:64px}")
                                 .arg(css(schemeOf(_page).surface))
                                 .arg(on ? 2 : 1)
                                 .arg(css(on ? schemeOf(_page).primary : schemeOf(_page).outlineVariant)));
            b->setText(QString(p.name).replace(u'&', QStringLiteral("&&")) +
                       (on ? QStringLiteral("  ●") : QString()));
            QPixmap dots(48, 24);
            dots.fill(Qt::transparent);
            {
                QPainter dp(&dots);
                dp.setRenderHint(QPainter::Antialiasing);
                dp.setPen(QPen(Qt::white, 2));
                dp.setBrush(p.primaryColor);
                dp.drawEllipse(QRectF(1, 1, 22, 22));
                dp.setBrush(p.secondaryColor);
                dp.drawEllipse(QRectF(15, 1, 22, 22));
            }
            auto* dl = new QLabel(b);
            dl->setPixmap(dots);
            dl->move(14, 16);
            QObject::connect(b, &QPushButton::clicked, b,
                             [cubit, name = p.name] { cubit->selectPalette(name); });
            pg->addWidget(b, i / 2, i % 2);
            ++i;
        }
        col->addLayout(pg);
        col->addWidget(heading(QStringLiteral("AI Precision"), 1.0));
        auto* furniture = card(_page, QStringLiteral("design-furniture"), 14);
        auto* fr = new QHBoxLayout(furniture);
        fr->setContentsMargins(14, 12, 14, 12);
        auto* texts = new QVBoxLayout;
        texts->addWidget(heading(QStringLiteral("Remove existing furniture"), 0.95));
        texts->addWidget(
            muted(QStringLiteral("Remove cluttered couches, boxes, and stage an immaculate empty canvas."),
                  _page, 0.85));
        fr->addLayout(texts, 1);
        auto* sw = new QCheckBox;
        sw->setObjectName(QStringLiteral("design-remove-furniture"));
        sw->setChecked(s.removeFurniture);
        QObject::connect(sw, &QCheckBox::toggled, sw, [cubit](bool on) { cubit->toggleRemoveFurniture(on); });
        fr->addWidget(sw);
        col->addWidget(furniture);
        ui::TovikAppButton::Options o;
        o.size = ui::TovikAppButtonSize::large;
        o.prefix = ui::TovikIcon::material(glyph::sparkle);
        auto* go = ui::TovikAppButton::elevated(
            QStringLiteral("Generate AI Redesign"), [cubit] { (void)cubit->generateRedesign(); }, o);
        go->setObjectName(QStringLiteral("design-generate"));
        col->addWidget(go);
        return panel;
    }

    QWidget* generatingColumn(const GptDesignState& s) {
        auto* w = new QWidget;
        w->setObjectName(QStringLiteral("design-generating"));
        auto* col = new QVBoxLayout(w);
        col->setContentsMargins(0, 0, 0, 0);
        ui::TovikAppButton::Options o;
        o.size = ui::TovikAppButtonSize::large;
        auto* busy = ui::TovikAppButton::elevated(busyLabel(s), {}, o);
        busy->setObjectName(QStringLiteral("design-busy"));
        busy->setEnabled(false);
        col->addWidget(busy);
        if (s.uploadProgress && *s.uploadProgress > 0 && *s.uploadProgress < 1)
            col->addWidget(bar(kAccent, s.uploadProgress, 4));
        return w;
    }

    QWidget* emptyPlaceholder() {
        auto* c = card(_page, QStringLiteral("design-empty"), 20);
        c->setMinimumHeight(420);
        auto* col = new QVBoxLayout(c);
        col->addStretch(1);
        auto* t = heading(QStringLiteral("✦\nYour Space Will Appear Here"), 1.3);
        t->setAlignment(Qt::AlignCenter);
        col->addWidget(t);
        auto* m =
            muted(QStringLiteral(
                      "Upload a photo on the left, pick your architectural theme and color palette, then "
                      "click Generate to produce a photorealistic redesign with shoppable decor."),
                  _page);
        m->setAlignment(Qt::AlignCenter);
        m->setMaximumWidth(440);
        col->addWidget(m, 0, Qt::AlignHCenter);
        auto* badges = new QHBoxLayout;
        badges->addStretch(1);
        for (const QString& b : {QStringLiteral("High-Res"), QStringLiteral("Shoppable Decor"),
                                 QStringLiteral("Saved to History")}) {
            auto* l = plainLabel(b, 0.85, QFont::Medium);
            l->setWordWrap(false);
            l->setStyleSheet(QStringLiteral("QLabel{background:%1;border-radius:8px;padding:6px 10px}")
                                 .arg(css(schemeOf(_page).surfaceContainerHighest)));
            badges->addWidget(l);
        }
        badges->addStretch(1);
        col->addLayout(badges);
        col->addStretch(1);
        return c;
    }

    QWidget* generatingPlaceholder(const GptDesignState& s) {
        auto* c = card(_page, QStringLiteral("design-generating-placeholder"), 20);
        auto* col = new QVBoxLayout(c);
        col->setContentsMargins(1, 1, 1, 16);
        auto* pic = new QWidget;
        pic->setFixedHeight(340);
        auto* g = new QGridLayout(pic);
        g->setContentsMargins(0, 0, 0, 0);
        if (s.selectedImageFile)
            g->addWidget(new PictureView(s.selectedImageFile, std::nullopt, PictureView::Fit::cover, 64, 19),
                         0, 0);
        auto* veil = new QWidget;
        veil->setAttribute(Qt::WA_StyledBackground);
        veil->setStyleSheet(QStringLiteral(
            "background:rgba(0,0,0,82);border-top-left-radius:19px;border-top-right-radius:19px"));
        g->addWidget(veil, 0, 0);
        auto* centre = new QWidget;
        auto* cc = new QVBoxLayout(centre);
        cc->addStretch(1);
        cc->addWidget(new ui::TovikLottie(QStringLiteral(":/assets/lotties/loader.json"), QSize(96, 96)), 0,
                      Qt::AlignHCenter);
        const QString text =
            s.uploadProgress && *s.uploadProgress < 1
                ? QStringLiteral("Uploading photo (%1%)...").arg(int(*s.uploadProgress * 100))
                : QStringLiteral("Generating ") + s.selectedTheme + QStringLiteral(" Redesign...");
        auto* p = plainLabel(QStringLiteral("✦ ") + text, 1.0, QFont::Medium);
        p->setObjectName(QStringLiteral("design-placeholder-progress"));
        p->setWordWrap(false);
        p->setStyleSheet(QStringLiteral(
            "QLabel{background:rgba(0,0,0,200);color:white;border-radius:14px;padding:6px 14px}"));
        cc->addWidget(p, 0, Qt::AlignHCenter);
        cc->addStretch(1);
        g->addWidget(centre, 0, 0);
        col->addWidget(pic);
        auto* body = new QVBoxLayout;
        body->setContentsMargins(16, 8, 16, 0);
        body->addWidget(heading(QStringLiteral("● AI Interior Architect in Progress"), 1.0));
        body->addWidget(
            muted(QStringLiteral("Transforming your %1 into a photorealistic %2 concept with %3 colors and "
                                 "matching shoppable furniture...")
                      .arg(s.selectedRoomType, s.selectedTheme, s.selectedPalette),
                  _page));
        body->addWidget(bar(kAccent, s.uploadProgress, 5));
        col->addLayout(body);
        return c;
    }

    // ---- Result
    QWidget* result(const GptDesignState& s) {
        const GeneratedDesignEntity& d = *s.generatedDesign;
        auto* w = new QWidget;
        w->setObjectName(QStringLiteral("design-result"));
        auto* col = new QVBoxLayout(w);
        col->setContentsMargins(0, 0, 0, 0);
        col->setSpacing(12);
        auto cubit = _cubit;
        auto* head = new QHBoxLayout;
        auto* chip =
            plainLabel(QStringLiteral("✓ ") + d.style + QStringLiteral(" Redesign"), 0.9, QFont::DemiBold);
        chip->setWordWrap(false);
        chip->setStyleSheet(QStringLiteral(
            "QLabel{background:rgba(225,29,72,31);color:#E11D48;border-radius:12px;padding:4px 12px}"));
        head->addWidget(chip);
        head->addStretch(1);
        auto showOriginal = std::make_shared<bool>(false);
        QWidget* imageHolder = new QWidget;
        auto* ih = new QVBoxLayout(imageHolder);
        ih->setContentsMargins(0, 0, 0, 0);
        const int limit = _width >= 840 ? _width / 2 : _width;
        const int areaW = std::min(limit, innerWidth());
        imageHolder->setFixedWidth(areaW);
        auto fill = [ih, d, s, areaW](bool original) {
            while (QLayoutItem* it = ih->takeAt(0)) {
                if (it->widget()) it->widget()->deleteLater();
                delete it;
            }
            auto* box = new QWidget;
            box->setObjectName(QStringLiteral("design-result-image"));
            box->setFixedHeight(int(redesignBoxHeight(areaW, std::nullopt)));
            auto* g = new QGridLayout(box);
            g->setContentsMargins(0, 0, 0, 0);
            auto* pic = original ? new PictureView(s.selectedImageFile, std::nullopt, PictureView::Fit::cover,
                                                   areaW * 2, 16)
                                 : new PictureView(std::nullopt, d.designImageUrl, PictureView::Fit::cover,
                                                   areaW * 2, 16);
            QPointer<QWidget> b(box);
            pic->onLoaded([b, pic, areaW] {
                if (!b || pic->image().isNull() || pic->image().height() == 0) return;
                b->setFixedHeight(
                    int(redesignBoxHeight(areaW, double(pic->image().width()) / pic->image().height())));
            });
            g->addWidget(pic, 0, 0);
            auto* label =
                plainLabel(original ? QStringLiteral("ORIGINAL SPACE") : QStringLiteral("AI-GENERATED"), 0.8,
                           QFont::DemiBold);
            label->setObjectName(QStringLiteral("design-result-label"));
            label->setWordWrap(false);
            label->setStyleSheet(QStringLiteral(
                "QLabel{background:rgba(0,0,0,178);color:white;border-radius:6px;padding:3px 8px}"));
            g->addWidget(label, 0, 0, Qt::AlignTop | Qt::AlignLeft);
            g->setContentsMargins(0, 0, 0, 0);
            ih->addWidget(box);
        };
        if (s.selectedImageFile) {
            auto* before = pill(QStringLiteral("Before"), false, _page, kAccent);
            auto* after = pill(QStringLiteral("After (AI)"), true, _page, kAccent);
            QObject::connect(before, &QPushButton::clicked, before, [=] {
                *showOriginal = true;
                before->setChecked(true);
                after->setChecked(false);
                fill(true);
            });
            QObject::connect(after, &QPushButton::clicked, after, [=] {
                *showOriginal = false;
                before->setChecked(false);
                after->setChecked(true);
                fill(false);
            });
            head->addWidget(before);
            head->addWidget(after);
        }
        col->addLayout(head);
        fill(false);
        col->addWidget(imageHolder, 0, Qt::AlignHCenter);
        auto* actions = new QHBoxLayout;
        ui::TovikAppButton::Options ro;
        ro.size = ui::TovikAppButtonSize::large;
        ro.expand = false;
        ro.prefix = ui::TovikIcon::material(glyph::refresh);
        auto* again = ui::TovikAppButton::elevated(
            QStringLiteral("Redesign"), [cubit] { cubit->onReDesign(); }, ro);
        again->setAccessibleName(QStringLiteral("Redesign"));
        actions->addWidget(again);
        actions->addStretch(1);
        auto* save = new RoundButton(
            glyph::download, QStringLiteral("Save / Download Image"),
            [cubit] { (void)cubit->downloadResultImage(); }, false, 44);
        save->setColors(kAccent, QColor(Qt::white));
        save->setEnabled(!s.isActionLoading);
        actions->addWidget(save);
        auto* like = new RoundButton(
            glyph::like, QStringLiteral("Like this redesign"),
            [cubit] { (void)cubit->submitFeedback(QStringLiteral("like")); }, false, 44);
        if (s.userFeedback == QStringLiteral("like")) like->setColors(kGreen, QColor(Qt::white));
        actions->addWidget(like);
        QPointer<GptDesignPage> page(_page);
        auto* dislike = new RoundButton(
            glyph::dislike, QStringLiteral("Dislike & Send Feedback"),
            [page, cubit] {
                if (page) openFeedback(page, cubit);
            },
            false, 44);
        if (s.userFeedback == QStringLiteral("dislike")) dislike->setColors(kRed, QColor(Qt::white));
        actions->addWidget(dislike);
        col->addLayout(actions);
        if (!d.products.isEmpty()) {
            col->addSpacing(20);
            col->addWidget(heading(QStringLiteral("Featured Furniture & Decor in this Space"), 1.05));
            col->addWidget(
                muted(QStringLiteral("Shop matching pieces inspired by your newly staged room."), _page));
            const int avail = innerWidth();
            const int columns = productColumns(avail);
            auto* grid = new QWidget;
            grid->setObjectName(QStringLiteral("design-products"));
            grid->setProperty("columns", columns);
            auto* g = new QGridLayout(grid);
            g->setContentsMargins(0, 0, 0, 0);
            g->setSpacing(12);
            const int cardW = (avail - (columns - 1) * 12) / columns;
            for (int i = 0; i < d.products.size(); ++i)
                g->addWidget(productCard(d.products[i], cardW), i / columns, i % columns);
            for (int c = 0; c < columns; ++c) g->setColumnStretch(c, 1);
            col->addWidget(grid);
        }
        col->addStretch(1);
        return w;
    }

    QWidget* productCard(const DesignProductEntity& p, int width) {
        auto* c = new QPushButton;
        c->setObjectName(QStringLiteral("design-product"));
        c->setAccessibleName(p.productName);
        c->setStyleSheet(QStringLiteral("QPushButton{background:%1;border:1px solid %2;border-radius:12px}")
                             .arg(css(schemeOf(_page).surface), css(schemeOf(_page).outlineVariant)));
        const bool linked = p.shopUrl && isShopLink(*p.shopUrl);
        c->setEnabled(true);
        c->setCursor(linked ? Qt::PointingHandCursor : Qt::ArrowCursor);
        if (linked) assistant_kit::addPressScale(c, 0.97);
        // A button's size hint ignores its layout: the card's height is set from its parts.
        c->setFixedHeight(int(width * 0.75) + 86);
        auto* col = new QVBoxLayout(c);
        col->setContentsMargins(1, 1, 1, 10);
        auto* pic = new QWidget;
        pic->setFixedHeight(int(width * 0.75));
        auto* g = new QGridLayout(pic);
        g->setContentsMargins(0, 0, 0, 0);
        g->addWidget(new PictureView(std::nullopt, p.thumbnailUrl, PictureView::Fit::contain, width * 2, 11),
                     0, 0);
        if (!p.merchantName.trimmed().isEmpty()) {
            auto* m = plainLabel(p.merchantName, 0.8, QFont::Medium);
            m->setWordWrap(false);
            m->setStyleSheet(QStringLiteral(
                "QLabel{background:rgba(0,0,0,178);color:white;border-radius:2px;padding:2px 6px}"));
            g->addWidget(m, 0, 0, Qt::AlignTop | Qt::AlignLeft);
        }
        col->addWidget(pic);
        auto* body = new QVBoxLayout;
        body->setContentsMargins(10, 0, 10, 0);
        auto* name = plainLabel(p.productName, 0.95, QFont::DemiBold);
        body->addWidget(name);
        auto* row = new QHBoxLayout;
        auto* price = plainLabel(p.displayPrice(), 1.0, QFont::Bold);
        price->setObjectName(QStringLiteral("design-price"));
        price->setWordWrap(false);
        price->setStyleSheet(QStringLiteral("color:#E11D48"));
        row->addWidget(price, 1);
        std::function<void()> open;
        if (linked) {
            auto opener = _seams.openUrl;
            const QUrl url(*p.shopUrl);
            open = [opener, url] {
                if (opener)
                    opener(url);
                else
                    core::openExternalUrl(url);
            };
            auto* shop = pill(QStringLiteral("Shop ↗"), false, _page);
            shop->setObjectName(QStringLiteral("design-shop"));
            QObject::connect(shop, &QPushButton::clicked, shop, open);
            row->addWidget(shop);
            QObject::connect(c, &QPushButton::clicked, c, open);
        }
        body->addLayout(row);
        col->addLayout(body);
        return c;
    }

    static void openFeedback(QWidget* context, std::shared_ptr<GptDesignCubit> cubit) {
        auto* box = new QWidget;
        box->setObjectName(QStringLiteral("design-feedback"));
        box->setAttribute(Qt::WA_StyledBackground);
        box->setStyleSheet(QStringLiteral("#design-feedback{background:%1;border-radius:16px}")
                               .arg(css(schemeOf(context).surface)));
        box->setMaximumWidth(480);
        auto* col = new QVBoxLayout(box);
        col->setContentsMargins(24, 24, 24, 24);
        col->setSpacing(8);
        col->addWidget(heading(QStringLiteral("Share Your Feedback"), 1.2));
        col->addWidget(muted(QStringLiteral("Help us improve your design generations"), context));
        col->addWidget(
            plainLabel(QStringLiteral("What could be improved in this redesign?"), 0.95, QFont::Medium));
        auto* text = new QPlainTextEdit;
        text->setObjectName(QStringLiteral("design-feedback-text"));
        text->setPlaceholderText(
            QStringLiteral("e.g. The lighting felt too dim, wall color was too bold..."));
        text->setFixedHeight(90);
        col->addWidget(text);
        col->addWidget(plainLabel(QStringLiteral("Contact Email (optional)"), 0.95, QFont::Medium));
        auto* mail = new QLineEdit;
        mail->setObjectName(QStringLiteral("design-feedback-email"));
        mail->setPlaceholderText(QStringLiteral("Your email address"));
        col->addWidget(mail);
        auto* row = new QHBoxLayout;
        ui::TovikAppButton::Options o;
        o.size = ui::TovikAppButtonSize::medium;
        auto* cancel = ui::TovikAppButton::outlined(
            QStringLiteral("Cancel"), [box] { ui::popRoute(box); }, o);
        auto* send = ui::TovikAppButton::elevated(
            QStringLiteral("Submit Feedback"),
            [box, text, mail, cubit] {
                const QString f = text->toPlainText().trimmed();
                const QString e = mail->text().trimmed();
                (void)cubit->submitFeedback(QStringLiteral("dislike"), e, f);
                ui::popRoute(box);
            },
            o);
        send->setAccessibleName(QStringLiteral("Submit Feedback"));
        row->addWidget(cancel);
        row->addWidget(send);
        col->addLayout(row);
        ui::ModalRoute::Options mo;
        ui::ModalRoute::push(context, box, mo);
    }

    // ---- History
    QWidget* history(const GptDesignState& s) {
        auto* w = new QWidget;
        w->setObjectName(QStringLiteral("design-history"));
        auto* col = new QVBoxLayout(w);
        col->setContentsMargins(0, 0, 0, 0);
        col->setSpacing(8);
        auto cubit = _cubit;
        const int columns = _compact ? 1 : historyColumns(innerWidth());
        const int cellW = (innerWidth() - (columns - 1) * 16) / columns;
        const int cellH = _compact ? 240 : int(cellW / 1.35);
        if (s.isHistoryLoading && s.historyList.isEmpty()) {
            // Two rows of the grid to come, shimmering.
            auto* grid = new QWidget;
            grid->setObjectName(QStringLiteral("design-history-loading"));
            auto* g = new QGridLayout(grid);
            g->setContentsMargins(0, 0, 0, 0);
            g->setSpacing(16);
            for (int i = 0; i < columns * 2; ++i)
                g->addWidget(new shimmer::AppShimmer({0, double(cellH), 20}), i / columns, i % columns);
            col->addSpacing(48);
            col->addWidget(grid);
            col->addStretch(1);
            return w;
        }
        if (s.historyList.isEmpty()) {
            ui::TovikEmptyWidget::Options e;
            e.title = QStringLiteral("No Saved Generations");
            e.message = QStringLiteral("Staged spaces and room designs you generate will appear here.");
            e.icon = ui::TovikIcon::material(glyph::history);
            e.actionLabel = QStringLiteral("Go to Studio");
            e.action = [cubit] { cubit->selectTab(GptDesignTab::studio); };
            auto* empty = new ui::TovikEmptyWidget(e);
            empty->setObjectName(QStringLiteral("design-history-empty"));
            col->addWidget(empty, 0, Qt::AlignHCenter);
            col->addStretch(1);
            return w;
        }
        auto* head = new QHBoxLayout;
        head->addWidget(heading(QStringLiteral("Saved Generations"), 1.35), 1);
        auto* mode =
            pill(s.isSelectionMode ? QStringLiteral("✓ Done") : QStringLiteral("Filter"), true, _page);
        mode->setObjectName(QStringLiteral("design-history-mode"));
        QObject::connect(mode, &QPushButton::clicked, mode, [cubit] { cubit->toggleHistorySelectionMode(); });
        head->addWidget(mode);
        col->addLayout(head);
        if (s.isSelectionMode) {
            auto* row = new QHBoxLayout;
            row->addStretch(1);
            const bool all = s.selectedHistoryIds.size() == s.historyList.size();
            ui::TovikAppButton::Options o;
            o.expand = false;
            o.size = ui::TovikAppButtonSize::small;
            auto* selectAll = ui::TovikAppButton::text(
                all ? QStringLiteral("Deselect All") : QStringLiteral("Select All"),
                [cubit] { cubit->selectAllHistory(); }, o);
            selectAll->setAccessibleName(selectAll->QAbstractButton::text());
            row->addWidget(selectAll);
            if (!s.selectedHistoryIds.isEmpty()) {
                const int n = int(s.selectedHistoryIds.size());
                QPointer<GptDesignPage> page(_page);
                auto* del = new RoundButton(glyph::bin, QStringLiteral("Delete Selected"), [page, cubit, n] {
                    if (!page) return;
                    ui::TovikAppDialog::Confirmation c;
                    c.isDestructive = true;
                    c.icon = ui::TovikIcon::material(glyph::bin);
                    c.onConfirm = [cubit] { (void)cubit->deleteSelectedHistory(); };
                    (void)ui::TovikAppDialog::showConfirmation(
                        page, n == 1 ? QStringLiteral("Delete Image?") : QStringLiteral("Delete Images?"),
                        n == 1 ? QStringLiteral("Are you sure you want to delete this image?")
                               : QStringLiteral("Are you sure you want to delete %1 selected images?").arg(n),
                        QStringLiteral("Delete"), c);
                });
                del->setColors(std::nullopt, kRed);
                row->addWidget(del);
            }
            col->addLayout(row);
        }
        col->addSpacing(8);
        auto* grid = new QWidget;
        grid->setObjectName(QStringLiteral("design-history-grid"));
        grid->setProperty("columns", columns);
        auto* g = new QGridLayout(grid);
        g->setContentsMargins(0, 0, 0, 0);
        g->setSpacing(16);
        int i = 0;
        for (const DesignHistoryEntity& e : s.filteredHistoryList()) {
            const bool selected = s.selectedHistoryIds.contains(e.historyId);
            auto* c = new QPushButton;
            c->setObjectName(QStringLiteral("design-saved"));
            assistant_kit::addPressScale(c, 0.97);  // also outside selection mode, where a tap does nothing
            c->setAccessibleName(e.historyId);
            c->setFixedHeight(cellH);
            c->setStyleSheet(
                QStringLiteral("QPushButton{background:%1;border:%2px solid %3;border-radius:20px}")
                    .arg(css(schemeOf(_page).surfaceContainerLow))
                    .arg(selected ? 2.5 : 1)
                    .arg(css(selected ? schemeOf(_page).primary : schemeOf(_page).outlineVariant)));
            auto* cg = new QGridLayout(c);
            cg->setContentsMargins(2, 2, 2, 2);
            cg->addWidget(
                new PictureView(std::nullopt, e.designedImageUrl, PictureView::Fit::cover, cellW * 2, 18), 0,
                0);
            if (s.isSelectionMode) {
                auto* mark = plainLabel(selected ? QStringLiteral("✓") : QString(), 0.9, QFont::Bold);
                mark->setAlignment(Qt::AlignCenter);
                mark->setFixedSize(24, 24);
                mark->setStyleSheet(
                    QStringLiteral(
                        "QLabel{background:%1;color:white;border:1.5px solid white;border-radius:12px}")
                        .arg(selected ? css(schemeOf(_page).primary) : QStringLiteral("rgba(0,0,0,115)")));
                cg->addWidget(mark, 0, 0, Qt::AlignTop | Qt::AlignRight);
                const QString id = e.historyId;
                QObject::connect(c, &QPushButton::clicked, c,
                                 [cubit, id] { cubit->toggleHistorySelection(id); });
            } else {
                const QString url = e.designedImageUrl.isEmpty() ? e.beforeImageUrl : e.designedImageUrl;
                auto* dl = new RoundButton(
                    glyph::download, QStringLiteral("Download"),
                    [cubit, url] { (void)cubit->downloadHistoryImage(url); }, false, 38);
                dl->setColors(QColor(255, 255, 255, 242), schemeOf(_page).primary);
                cg->addWidget(dl, 0, 0, Qt::AlignBottom | Qt::AlignRight);
            }
            g->addWidget(c, i / columns, i % columns);
            ++i;
        }
        col->addWidget(grid);
        col->addStretch(1);
        return w;
    }

    GptDesignPage* _page;
    std::shared_ptr<GptDesignCubit> _cubit;
    GptDesignSeams _seams;
    bool _compact;
    int _width;
    int* _carousel;
    int* _workflowPage;
};

int gCarouselOffset = 0;
int gWorkflowPage = 0;

}  // namespace

GptDesignPage::GptDesignPage(std::shared_ptr<GptDesignCubit> cubit, GptDesignSeams seams, QWidget* parent)
    : QWidget(parent), _cubit(std::move(cubit)), _seams(std::move(seams)) {
    setObjectName(QStringLiteral("design-page"));
    setAccessibleName(QStringLiteral("Vevira DER"));
    _column = new QVBoxLayout(this);
    _column->setContentsMargins(0, 0, 0, 0);
    _column->setSpacing(8);
    assistant_kit::TitleBarOptions bar;
    bar.title = QStringLiteral("Vevira DER");
    bar.navigation = _seams.navigation;
    bar.margins = QMargins(20, 10, 20, 4);
    _column->addWidget(assistant_kit::assistantTitleBar(bar));
    _states = _cubit->stream().listen([this](const GptDesignState& s) { onState(s); });
}

GptDesignPage::~GptDesignPage() {
    _lifetime.end();
    _states.cancel();
    (void)_cubit->close();
}

void GptDesignPage::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    const bool compact = width() < 600;
    const int band = width() - 64 >= 900 ? 2 : 1;
    const QString sizeKey = QStringLiteral("%1/%2/%3").arg(compact).arg(band).arg(width() / 40);
    if (sizeKey != property("sizeKey").toString()) {
        setProperty("sizeKey", sizeKey);
        if (compact != _compact) gWorkflowPage = 0;  // a new form starts again at the first workflow
        _compact = compact;
        _key.clear();
        onState(_cubit->state());
    }
}

QString GptDesignPage::contentKey(const GptDesignState& s) const {
    GptDesignState k = s;
    k.uploadProgress.reset();  // progress alone updates in place
    k.errorMessage.reset();
    k.successMessage.reset();
    QStringList parts{QString::number(int(k.activeTab)),
                      QString::number(int(k.selectedCategory)),
                      k.selectedRoomType,
                      k.selectedTheme,
                      k.selectedPalette,
                      QString::number(k.removeFurniture),
                      k.selectedImageFile.value_or(QString()),
                      QString::number(k.isGenerating),
                      k.generatedDesign ? k.generatedDesign->designId : QString(),
                      k.userFeedback.value_or(QString()),
                      QString::number(k.isActionLoading),
                      k.selectedInspirationCategory,
                      k.selectedInspirationType,
                      QString::number(k.isHistoryLoading && k.historyList.isEmpty()),
                      QString::number(k.isSelectionMode)};
    for (const auto& e : k.historyList) parts.append(e.historyId);
    QStringList sel(k.selectedHistoryIds.begin(), k.selectedHistoryIds.end());
    sel.sort();
    parts.append(sel.join(u','));
    if (s.isGenerating && s.uploadProgress) parts.append(QString::number(int(*s.uploadProgress * 100)));
    return parts.join(u'\x1f');
}

void GptDesignPage::rebuildContent(const GptDesignState& s) {
    int scrollY = 0;
    if (_content)
        if (auto* sc = _content->findChild<QScrollArea*>(QStringLiteral("design-scroll")))
            scrollY = sc->verticalScrollBar()->value();
    if (auto* scroll = qobject_cast<QScrollArea*>(_content))
        if (scroll->objectName() == QLatin1String("design-scroll"))
            scrollY = scroll->verticalScrollBar()->value();
    Builder b(this, _cubit, _seams, _compact, width(), &gCarouselOffset, &gWorkflowPage);
    if (_tabs) {
        _tabs->hide();
        _tabs->deleteLater();
    }
    if (_content) {
        _content->hide();
        _content->deleteLater();
    }
    _tabs = b.tabs(s);
    _column->addWidget(_tabs);
    _content = b.content(s);
    _column->addWidget(_content, 1);
    if (auto* scroll = qobject_cast<QScrollArea*>(_content))
        QTimer::singleShot(0, scroll, [scroll, scrollY] { scroll->verticalScrollBar()->setValue(scrollY); });
}

void GptDesignPage::onState(const GptDesignState& s) {
    if (width() > 0) {
        const QString key = contentKey(s);
        if (key != _key) {
            _key = key;
            rebuildContent(s);
        }
    }
    const bool error = s.errorMessage && !s.errorMessage->isEmpty();
    const bool success = s.successMessage && !s.successMessage->isEmpty();
    if (error) ui::TovikSnackBar::showError(this, *s.errorMessage);
    if (success) ui::TovikSnackBar::showSuccess(this, *s.successMessage);
    if (error || success) _cubit->clearMessages();
}

}  // namespace tovik::gpt_design
