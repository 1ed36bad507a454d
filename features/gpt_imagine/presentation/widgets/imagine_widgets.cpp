/*
 * Paints picture tiles and arranges them in two sections, a scrolling strip of samples and a grid
 * of the user's creations. Each section's constructor picks one state from its inputs, so a null
 * carousel or grid means a placeholder or an empty state is showing, and later calls test for
 * that. For a creation, the source is chosen first, the tile loads it at its first show, and the
 * finished load stores the picture or a failure and asks for a repaint. Taps run from the tile
 * through a captured copy of the entity to the caller's callback.
 */
#include "features/gpt_imagine/presentation/widgets/imagine_widgets.h"

#include "app_shimmer_kit/shimmer_widgets.h"
#include "core/theme/theme_scope.h"
#include "features/gpt_imagine/data/imagine_reply_readers.h"
#include "ui_kit/components/buttons/tovik_toolbar_button.h"
#include "ui_kit/components/images/tovik_images.h"
#include "ui_kit/components/layout/tovik_masonry_grid.h"
#include "ui_kit/components/states/tovik_empty_widget.h"
#include "ui_kit/src/widgets/tovik_icon.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPropertyAnimation>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

namespace tovik::gpt_imagine {
namespace {

// The parent owns the label; plain text format keeps Qt from reading markup in strings such as
// titles.
QLabel* label(const QString& text, int px, int weight, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    l->setTextFormat(Qt::PlainText);
    QFont f = l->font();
    f.setPixelSize(px);
    f.setWeight(QFont::Weight(weight));
    l->setFont(f);
    return l;
}

// A local picture decoded no wider than needed, under the provider's caps.
QImage readLocal(const QString& path, int width) {
    QImageReader reader(path);
    reader.setAutoTransform(true);
    // Caps the memory of the decode itself; the pixel check below works on the size reported
    // beforehand. Both must come before read().
    reader.setAllocationLimit(ui::NetworkImageProvider::kMaxDecodeMegabytes);
    const QSize full = reader.size();
    // An unreadable file reports an invalid size and yields a null image, which callers treat as
    // failure. The product is computed in 64 bits because two int sides can overflow.
    if (!full.isValid() || qint64(full.width()) * full.height() > ui::NetworkImageProvider::kMaxImagePixels)
        return {};
    // Smaller pictures keep their size. For a width of 64, 1920 x 1080 becomes 64 x 36, while 5000
    // x 10 would get height 0 without the minimum.
    if (width > 0 && full.width() > width)
        reader.setScaledSize(QSize(width, qMax(1, full.height() * width / full.width())));
    return reader.read();
}

// Lays the text out by hand, line by line, because wrapping and a closing ellipsis are both
// needed. Each pass takes what fits from the front of the remainder.
void elide(QPainter& p, const QString& text, QRectF box, int lines, const QFont& font) {
    p.setFont(font);
    const QFontMetricsF m(font);
    QString rest = text;
    for (int i = 0; i < lines && !rest.isEmpty(); ++i) {
        const bool last = i == lines - 1;
        QString line = rest;
        int cut = rest.size();
        // Shortens the candidate until it fits. If "a big cat" is too wide but "a big" fits, the
        // cut goes from 9 to the space at 5, and "cat" is left for the next line.
        while (cut > 0 && m.horizontalAdvance(rest.left(cut)) > box.width()) {
            const int space = rest.lastIndexOf(QLatin1Char(' '), cut - 1);
            cut = space > 0 && !last ? space : cut - 1;
        }
        // Guards against a cut of 0, which would draw nothing and leave the remainder unchanged.
        line = rest.left(qMax(1, cut));
        if (last && line.size() < rest.size()) line = m.elidedText(rest, Qt::ElideRight, box.width());
        p.drawText(QRectF(box.left(), box.top() + i * m.height(), box.width(), m.height()), Qt::AlignLeft, line);
        // Trimming drops the space at the break, so the next line does not start indented.
        rest = rest.mid(line.size()).trimmed();
    }
}

}  // namespace

// The second value tells the tile whether to read a file or go to the network. The web check comes
// first, so a web address is used whatever the state of the entry.
std::pair<QString, bool> creationPicture(const ImagineCreationEntity& c) {
    const QString source = c.sourceImageUrl.value_or(QString());
    if (isWebAddress(source)) return {source, false};
    // A local path is only ever the picture the user picked for a request still running.
    if (c.isOptimistic() && !source.isEmpty() && QFileInfo(source).isFile()) return {source, true};
    return {QString(), false};
}

// ---- tile

ImagineTile::ImagineTile(ImagineTileOptions options, QWidget* parent) : QWidget(parent), _o(std::move(options)) {
    setCursor(Qt::PointingHandCursor);
    // The tile paints its text itself, so assistive tools get it only through this name; the
    // subtitle stands in when there is no title.
    setAccessibleName(_o.title.isEmpty() ? _o.subtitle : _o.title);
    if (_o.rendering) {
        _loader = ui::TovikLottie::videoLoader(this);
        _loader->setFixedSize(72, 72);
    }
}

void ImagineTile::resizeEvent(QResizeEvent*) {
    // The loader is a child widget outside any layout, so it has to be placed again at each
    // resize. It sits 18 px above centre to leave space for the pill.
    if (_loader) _loader->move((width() - _loader->width()) / 2, height() / 2 - _loader->height() / 2 - 18);
}

void ImagineTile::showEvent(QShowEvent*) {
    // At this point the tile can have its laid-out width, which load() uses to choose the decode
    // size; the flag limits loading to one attempt.
    if (!_loadStarted) load();
}

void ImagineTile::load() {
    _loadStarted = true;
    if (_o.imageSource.isEmpty()) return;
    // A rendering tile shows its source decoded small and stretched: it reads as blurred.
    const int decodeWidth = _o.rendering ? 64 : qRound(qMax(width(), 170) * devicePixelRatioF());
    if (_o.sourceIsLocal) {
        // A local file is decoded right here, on the calling thread, so the result is ready when
        // the repaint comes.
        _picture = readLocal(_o.imageSource, decodeWidth);
        _failed = _picture.isNull();
        update();
        return;
    }
    // The lambda captures nothing on purpose: its closure dies when load() returns, while
    // parameters are copied into the coroutine's frame and last until it ends.
    auto run = [](ImagineTile* self, LifetimeGuard::Token alive, QUrl url, int w) -> QCoro::Task<void> {
        QImage image;
        // Any exception leaves the image null, so an error and an undecodable picture both end as
        // a failed load.
        try {
            QCoro::Task<QImage> loading = ui::NetworkImageProvider::instance().load(url, w);
            image = co_await loading;
        } catch (...) {
        }
        // The tile may have been destroyed during the wait, so this test must come before the
        // first use of self.
        if (!alive) co_return;
        self->_picture = image;
        self->_failed = image.isNull();
        self->update();
    };
    // The returned task is dropped: a QCoro task starts at once and runs on without its handle.
    run(this, _lifetime.token(), QUrl(_o.imageSource), decodeWidth);
}

void ImagineTile::mouseReleaseEvent(QMouseEvent* e) {
    // A tap counts on release, so dragging off the tile before letting go cancels it. Other
    // buttons and a missing callback do nothing.
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()) && _o.onTap) _o.onTap();
}

void ImagineTile::paintEvent(QPaintEvent*) {
    const auto& scheme = core::ThemeScope::of(this).scheme;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    // Strokes are centred on the box edge, so without this inset the outer half of the border
    // would fall outside the widget.
    const QRectF box = QRectF(rect()).adjusted(1, 1, -1, -1);
    QPainterPath clip;
    clip.addRoundedRect(box, _o.radius, _o.radius);
    p.save();
    // The clip rounds everything painted until restore(): background, picture, veil or shade, and
    // text.
    p.setClipPath(clip);
    p.fillRect(box, scheme.surfaceContainerHighest);
    if (!_picture.isNull()) {
        // Cover fills the whole box and lets the surplus of the picture run over the edges, where
        // the clip removes it.
        p.drawImage(ui::fittedRect(_picture.size(), box, ui::BoxFit::cover, Qt::AlignCenter), _picture);
    } else {
        // A failure shows only on tiles that are not rendering; there the loader and pill already
        // tell the state.
        const char32_t icon = _failed && !_o.rendering ? ui::MaterialIcons::brokenImageOutlined : glyph::movie;
        ui::TovikIcon::material(icon).paint(p, box, 36, scheme.onSurfaceVariant);
    }
    if (_o.rendering) {
        // An even veil of 140 out of 255, about 55 %, replaces the bottom shade so that loader and
        // pill stand out.
        p.fillRect(box, QColor(0, 0, 0, 140));
    } else {
        QLinearGradient shade(box.topLeft() + QPointF(0, box.height() * 0.45), box.bottomLeft());
        shade.setColorAt(0, QColor(0, 0, 0, 0));
        shade.setColorAt(1, QColor(0, 0, 0, 190));
        p.fillRect(box, shade);
    }
    // Rendering wins over the play mark, so callers may set both.
    if (_o.playMark && !_o.rendering) {
        const QRectF circle(box.center() - QPointF(26, 26), QSizeF(52, 52));
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 255, 255, 60));
        p.drawEllipse(circle);
        ui::TovikIcon::material(glyph::play).paint(p, circle, 30, Qt::white);
    }
    double bottom = box.bottom() - 12;
    // Only the left edge and width are used; the vertical position comes from the running bottom
    // value.
    const QRectF textBox(box.left() + 12, 0, box.width() - 24, 0);
    if (!_o.subtitle.isEmpty()) {
        QFont f = font();
        f.setPixelSize(12);
        const double h = QFontMetricsF(f).height();
        // Two lines are reserved only when the subtitle is wider than one, so a short one sits at
        // the bottom without a blank line. Longer text is elided on the second line.
        const int lines = QFontMetricsF(f).horizontalAdvance(_o.subtitle) > textBox.width() ? 2 : 1;
        bottom -= lines * h;
        p.setPen(QColor(255, 255, 255, 210));
        elide(p, _o.subtitle, QRectF(textBox.left(), bottom, textBox.width(), lines * h), lines, f);
        bottom -= 2;
    }
    if (!_o.title.isEmpty()) {
        QFont f = font();
        f.setPixelSize(14);
        f.setWeight(QFont::DemiBold);
        const double h = QFontMetricsF(f).height();
        // The title takes the line above whatever the subtitle used, or the lowest line when there
        // is no subtitle.
        bottom -= h;
        p.setPen(Qt::white);
        elide(p, _o.title, QRectF(textBox.left(), bottom, textBox.width(), h), 1, f);
    }
    if (_o.rendering) {
        QFont f = font();
        f.setPixelSize(12);
        f.setWeight(QFont::DemiBold);
        const QString text = QStringLiteral("Rendering...");
        const double w = QFontMetricsF(f).horizontalAdvance(text) + 40;
        // The pill starts 30 px below the centre, under the raised loader, and its radius of 13 is
        // half its height of 26, giving round ends.
        const QRectF pill(box.center().x() - w / 2, box.center().y() + 30, w, 26);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0, 0, 0, 160));
        p.drawRoundedRect(pill, 13, 13);
        ui::TovikIcon::material(ui::MaterialIcons::autoAwesomeRounded)
            .paint(p, QRectF(pill.left() + 8, pill.top(), 16, pill.height()), 14, scheme.primary);
        p.setPen(Qt::white);
        p.setFont(f);
        p.drawText(pill.adjusted(28, 0, -8, 0), Qt::AlignVCenter | Qt::AlignLeft, text);
    }
    // Also drops the pill's dark brush, which would otherwise fill the outlines drawn next.
    p.restore();
    if (_o.rendering) {
        // The accent border with a soft glow.
        for (int i = 3; i >= 1; --i) {
            QColor glow = scheme.primary;
            // The alpha rises as the stroke narrows: 40 at 6 px, 80 at 4 px, 120 at 2 px.
            glow.setAlpha(40 * (4 - i));
            p.setPen(QPen(glow, i * 2.0));
            p.setBrush(Qt::NoBrush);
            p.drawRoundedRect(box, _o.radius, _o.radius);
        }
        p.setPen(QPen(scheme.primary, 1.5));
        p.drawRoundedRect(box, _o.radius, _o.radius);
    }
}

// ---- showcase

ImagineShowcaseSection::ImagineShowcaseSection(QList<ImagineShowcaseItemEntity> items, bool loading,
                                               std::function<void(const ImagineShowcaseItemEntity&)> onOpen,
                                               QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("imagine-showcase"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    auto* header = new QHBoxLayout;
    header->setContentsMargins(16, 0, 16, 0);
    header->addWidget(label(QStringLiteral("Showcase"), 18, 700, this));
    auto* featured = label(QStringLiteral("Featured"), 11, 600, this);
    const auto& scheme = core::ThemeScope::of(this).scheme;
    featured->setStyleSheet(QStringLiteral("QLabel{background:rgba(%1,%2,%3,40);color:%4;border-radius:9px;padding:2px 8px;}")
                                .arg(scheme.primary.red())
                                .arg(scheme.primary.green())
                                .arg(scheme.primary.blue())
                                .arg(scheme.primary.name()));
    header->addWidget(featured);
    header->addStretch(1);
    column->addLayout(header);
    // Returns before any arrow or carousel exists; the null checks in the methods below depend on
    // that order.
    if (loading) {
        auto* row = new QHBoxLayout;
        row->setContentsMargins(16, 0, 16, 0);
        row->setSpacing(14);
        for (int i = 0; i < 4; ++i) row->addWidget(new shimmer::AppShimmer({170, 238, 16}));
        row->addStretch(1);
        auto* holder = new QWidget(this);
        holder->setFixedHeight(250);
        holder->setLayout(row);
        column->addWidget(holder);
        return;
    }
    // Without items only the heading remains, and no arrows are added to it.
    if (items.isEmpty()) return;
    _back = new ui::TovikToolbarButton(ui::TovikIcon::material(glyph::chevronLeft).withSize(14),
                                       [this] { scrollBy(-1); }, QStringLiteral("Previous"), this);
    _forward = new ui::TovikToolbarButton(ui::TovikIcon::material(glyph::chevronRight).withSize(14),
                                          [this] { scrollBy(1); }, QStringLiteral("Next"), this);
    for (auto* b : {_back, _forward}) {
        b->setFixedSize(32, 32);
        header->addWidget(b);
    }
    _carousel = new QScrollArea(this);
    _carousel->setObjectName(QStringLiteral("imagine-carousel"));
    _carousel->setFrameShape(QFrame::NoFrame);
    _carousel->setFixedHeight(250);
    _carousel->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _carousel->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _carousel->setStyleSheet(QStringLiteral("QScrollArea{background:transparent;}"));
    auto* strip = new QWidget;
    strip->setAutoFillBackground(false);
    auto* row = new QHBoxLayout(strip);
    row->setContentsMargins(16, 0, 48, 0);
    row->setSpacing(14);
    for (const ImagineShowcaseItemEntity& item : items) {
        ImagineTileOptions o;
        o.imageSource = isWebAddress(item.posterUrl) ? item.posterUrl : QString();
        o.title = item.label;
        o.playMark = true;
        // Each tile keeps its own copy of the item and callback, since the loop reference ends
        // with the constructor.
        o.onTap = [onOpen, item] {
            if (onOpen) onOpen(item);
        };
        auto* tile = new ImagineTile(o, strip);
        tile->setFixedSize(170, 250);
        row->addWidget(tile);
    }
    // The strip's size is taken from its filled layout here and the scroll area becomes its owner.
    // The right margin of 48 leaves space after the last tile at the end of the scroll.
    _carousel->setWidget(strip);
    column->addWidget(_carousel);
    connect(_carousel->horizontalScrollBar(), &QScrollBar::valueChanged, this, [this] { updateScrollButtons(); });
    connect(_carousel->horizontalScrollBar(), &QScrollBar::rangeChanged, this, [this] { updateScrollButtons(); });
    // Gives the arrows a first state; the signals and the show event correct it once the real
    // range is known.
    updateScrollButtons();
}

void ImagineShowcaseSection::showEvent(QShowEvent*) {
    // A zero timer runs after the events now being handled, when the layout may have changed the
    // range.
    QTimer::singleShot(0, this, [this] { updateScrollButtons(); });
}

void ImagineShowcaseSection::updateScrollButtons() {
    if (!_carousel) return;
    const QScrollBar* bar = _carousel->horizontalScrollBar();
    const bool back = bar->value() > 10, forward = bar->value() < bar->maximum() - 10;
    // The scroll signal fires at each animation step, so unchanged states leave early. Testing the
    // button as well catches the first call, when the flags are false but the button is still
    // enabled.
    if (back == _canBack && forward == _canForward && _back->isEnabled() == back) return;
    _canBack = back;
    _canForward = forward;
    _back->setEnabled(back);
    _forward->setEnabled(forward);
}

void ImagineShowcaseSection::scrollBy(int direction) {
    if (!_carousel) return;
    QScrollBar* bar = _carousel->horizontalScrollBar();
    // Steps of 380 px from 0 with a maximum of 600 go to 380, then 600; back from there gives 220,
    // then 0.
    const int target = std::clamp(bar->value() + direction * 380, 0, bar->maximum());
    auto* animation = new QPropertyAnimation(bar, "value", this);
    animation->setDuration(350);
    animation->setEasingCurve(QEasingCurve::OutCubic);
    animation->setEndValue(target);
    // The animation frees itself at the end, so repeated clicks do not pile up objects under the
    // section.
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

// ---- creations

ImagineCreationsSection::ImagineCreationsSection(ImagineCreationsOptions options, QWidget* parent)
    : QWidget(parent), _o(std::move(options)) {
    // The options are turned into widgets once, here; a changed list or loading state needs a new
    // section.
    setObjectName(QStringLiteral("imagine-creations"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 0, 16, 0);
    column->setSpacing(12);
    auto* header = new QHBoxLayout;
    header->addWidget(label(QStringLiteral("Your Creations"), 18, 700, this));
    // The badge is left out rather than showing 0.
    if (!_o.creations.isEmpty()) {
        auto* badge = label(QString::number(_o.creations.size()), 11, 700, this);
        badge->setObjectName(QStringLiteral("imagine-count"));
        const auto& scheme = core::ThemeScope::of(this).scheme;
        badge->setStyleSheet(QStringLiteral("QLabel{background:%1;color:%2;border-radius:9px;padding:2px 8px;}")
                                 .arg(scheme.primary.name(), scheme.onPrimary.name()));
        header->addWidget(badge);
    }
    header->addStretch(1);
    column->addLayout(header);

    // A running request needs a placeholder only until its own entry heads the list; otherwise it
    // would appear twice. Only the first creation is tested, so the list must keep that entry in
    // front.
    const bool leading = _o.generating && (_o.creations.isEmpty() || !_o.creations.first().isOptimistic());
    // Loading takes precedence over the empty state and the grid, even if creations were passed
    // in.
    if (_o.loading) {
        auto* grid = new QWidget(this);
        auto* g = new QGridLayout(grid);
        g->setContentsMargins(0, 0, 0, 0);
        g->setSpacing(12);
        for (int i = 0; i < 4; ++i) {
            auto* box = new shimmer::AppShimmer({0, 0, 16});
            box->setMinimumHeight(200);
            // Fills two columns row by row: boxes 0 to 3 go to (0,0), (0,1), (1,0) and (1,1).
            g->addWidget(box, i / 2, i % 2);
        }
        column->addWidget(grid);
        return;
    }
    // With no creations but a request running, the grid is built with just the placeholder instead
    // of this empty state.
    if (_o.creations.isEmpty() && !leading) {
        ui::TovikEmptyWidget::Options e;
        e.title = QStringLiteral("No animations yet");
        e.message = QStringLiteral("Upload an image and write a prompt below to create your first AI-powered video.");
        e.icon = ui::TovikIcon::material(glyph::movieFilter);
        e.actionLabel = QStringLiteral("Create Animation");
        e.action = _o.onCreate;
        auto* empty = new ui::TovikEmptyWidget(e, this);
        empty->setObjectName(QStringLiteral("imagine-empty"));
        column->addWidget(empty, 0, Qt::AlignHCenter);
        return;
    }
    _grid = new ui::TovikMasonryGrid(_o.columns, 14, this);
    _grid->setObjectName(QStringLiteral("imagine-grid"));
    // Added before the creations so that it comes first in the grid.
    if (leading) _grid->addTile(new shimmer::AppShimmer({0, 220, 16}), 220);
    for (int n = 0; n < _o.creations.size(); ++n) {
        const ImagineCreationEntity& c = _o.creations[n];
        const auto [source, local] = creationPicture(c);
        ImagineTileOptions t;
        t.imageSource = source;
        t.sourceIsLocal = local;
        t.subtitle = c.requestPrompt.value_or(QString());
        // Rendering covers an entry not yet confirmed and one whose job is being polled. An entry
        // with neither, for example one without a job id, shows as a normal tile.
        t.rendering = c.isOptimistic() || (c.videoJobId && _o.polled.contains(*c.videoJobId));
        t.playMark = c.isReady();
        // Naming c in the capture list copies the entity, not the reference, so the tap does not
        // depend on the list.
        t.onTap = [tap = _o.onTap, c] {
            if (tap) tap(c);
        };
        // Heights alternate 200, 260, 200 by position in the list, which staggers the grid; the
        // leading placeholder does not shift the pattern.
        _grid->addTile(new ImagineTile(t), n % 2 ? 260 : 200);
    }
    column->addWidget(_grid);
}

void ImagineCreationsSection::setColumns(int columns) {
    // Has no effect in the loading and empty states, which have no masonry grid.
    if (_grid) _grid->setColumnCount(columns);
}

}  // namespace tovik::gpt_imagine
