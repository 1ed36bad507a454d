/*
 * Draws the preview rail below an answer, with its tab bar and its loading placeholder. New inputs
 * and tab changes go into the rail's state and end in a full rebuild of the row, which counts the
 * previews that fit, makes the tiles and chooses between a plain strip and a scrolling one. The
 * tab bar keeps no link to the rail beyond a callback: a tap reports a tab, the rail stores it and
 * hands the selection back. The width the row was built for is remembered, so a resize rebuilds
 * only when that width has changed. Tile taps all lead to one call that opens the full list.
 */
#include "features/answer/widgets/answer_source_rail.h"

#include "features/answer/widgets/answer_hero.h"

#include "app_shimmer_kit/shimmer_widgets.h"
#include "features/answer/widgets/answer_style.h"
#include "platform/widgets/horizontal_scroll.h"
#include "ui_kit/components/images/tovik_images.h"
#include "ui_kit/src/widgets/round_panel.h"
#include "ui_kit/src/widgets/tovik_text.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QPainter>
#include <QTimer>

namespace tovik::answer {
namespace {

// The rail's heightForWidth, its child geometry and the placeholder are all computed from these.
// The header writes the same sum out in plain numbers, 12 + 44 + 12 + 62 + 14 + 8 = 152, and 44
// for the bar, so a change here must be made there too.
constexpr int kSide = 16, kInset = 12, kBottom = 14, kTabs = 44, kRow = 62, kGap = 8, kMore = 56;

// One source in the row: icon on the left, name over domain. Only the height is fixed, so the row
// can either pin the width to 198 or let the layout stretch and squeeze the card.
class SourcePreviewCard final : public QWidget {
  public:
    SourcePreviewCard(const SourceTag& tag, bool expandLabel, std::function<void()> onTap, QWidget* parent)
        : QWidget(parent), _tag(tag) {
        setFixedHeight(kRow);
        setCursor(Qt::PointingHandCursor);
        if (onTap) installEventFilter(new ui::TapFilter(this, std::move(onTap)));
        setAccessibleName(tag.name + u", "_qs + tag.domain());
        _favicon = new SourceFavicon(tag, QColor(), 28, this);
        Q_UNUSED(expandLabel);
    }
    QSize sizeHint() const override { return {198, kRow}; }
    SourceFavicon* favicon() const { return _favicon; }

  protected:
    // Centres the 28 pixel icon in the row: (62 - 28) / 2 = 17 from the top. It ends at x = 40,
    // leaving 10 before the text at 50.
    void resizeEvent(QResizeEvent*) override { _favicon->move(12, (kRow - 28) / 2); }
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const auto& s = ui::schemeOf(this);
        paintOutlinedGround(p, this, s, core::tokens::radius::card);
        const auto& t = textStylesOf(this);
        auto name = t.text13;
        name.fontWeight = 600;
        // 62 is the 50 on the left plus a margin of 12 on the right. A card squeezed below that
        // gets a label of zero width, not a negative one.
        const QRectF label(50, 12, std::max(0, width() - 62), 20);
        // A name that is empty or only blanks gives way to the domain, which the second line shows
        // as well.
        ui::paintSingleLine(p, label, _tag.name.trimmed().isEmpty() ? _tag.domain() : _tag.name, name,
                            s.onSurface, Qt::AlignLeft | Qt::AlignVCenter);
        ui::paintSingleLine(p, label.translated(0, 20), _tag.domain(), t.text12, variantOf(s),
                            Qt::AlignLeft | Qt::AlignVCenter);
    }

  private:
    SourceTag _tag;
    SourceFavicon* _favicon;
};

// The tile that ends the row when some items did not fit. Its fixed width is the same kMore that
// rebuildRow adds to the row's width, so the two must stay equal.
class MoreTile final : public QWidget {
  public:
    MoreTile(int hidden, bool images, std::function<void()> onTap, QWidget* parent)
        : QWidget(parent), _hidden(hidden) {
        setFixedSize(kMore, kRow);
        setCursor(Qt::PointingHandCursor);
        if (onTap) installEventFilter(new ui::TapFilter(this, std::move(onTap)));
        setAccessibleName(QString::number(hidden) + (images ? u" more images"_qs : u" more sources"_qs));
    }
    QString text() const { return u"+"_qs + QString::number(_hidden); }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const auto& s = ui::schemeOf(this);
        paintOutlinedGround(p, this, s, core::tokens::radius::card);
        auto st = textStylesOf(this).text13;
        st.fontWeight = 600;
        ui::paintSingleLine(p, QRectF(0, 12, width(), 20), text(), st, s.onSurface);
        ui::paintSingleLine(p, QRectF(0, 30, width(), 20), QStringLiteral("more"), st, variantOf(s));
    }

  private:
    int _hidden;
};

// The width of 84 is repeated in rebuildRow's sums and has to change together with them. An image
// without a title is announced by its position counted from 1, so index 2 becomes "Image 3".
QWidget* imageTile(const HomeImage& image, int index, std::function<void()> onTap, QWidget* parent) {
    ui::TovikNetworkImage::Options o;
    o.src = image.thumbnailUrl;
    o.width = 84;
    o.height = kRow;
    o.radius = 14;
    o.errorIcon = glyph::image;
    auto* tile = new ui::TovikNetworkImage(o, parent);
    tile->setFixedSize(84, kRow);
    tile->setCursor(Qt::PointingHandCursor);
    tile->setAccessibleName(image.title.trimmed().isEmpty() ? QStringLiteral("Image %1").arg(index + 1)
                                                            : image.title.trimmed());
    if (onTap) tile->installEventFilter(new ui::TapFilter(tile, std::move(onTap)));
    return tile;
}

// One tab of the bar: icon, label and a count pill over a short underline, on a surface pill when
// selected. It shows a state, it does not toggle one: the bar says which tab is selected.
class MediaTabButton final : public QAbstractButton {
  public:
    MediaTabButton(QString label, char32_t glyph, QWidget* parent)
        : QAbstractButton(parent), _label(std::move(label)), _glyph(glyph) {
        setCheckable(true);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::TabFocus);
    }
    // The spoken name carries the count, so it is renewed here with each new number and not just
    // once at construction.
    void setCount(int count) {
        _count = count;
        setAccessibleName(_label + u", "_qs + QString::number(count));
        update();
    }

  protected:
    // Left empty so that a click does not flip the checked state. The clicked signal is still
    // sent, and AnswerMediaTabBar::refresh sets the state through setChecked.
    void nextCheckState() override {}
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const auto& s = ui::schemeOf(this);
        const bool selected = isChecked();
        const QRectF r = rect();
        if (selected) {
            p.setPen(Qt::NoPen);
            p.setBrush(s.surface);
            p.drawRoundedRect(r, r.height() / 2, r.height() / 2);
        }
        const QColor fg = selected ? s.onSurface : paint::scaleAlpha(variantOf(s), 0.75);
        auto st = textStylesOf(this).text14;
        st.fontWeight = selected ? 600 : 500;
        auto pill = textStylesOf(this).text12;
        pill.fontWeight = 600;
        const QString count = QString::number(_count);
        // A count is padded by 6 on each side, but the pill is never narrower than 20, so short
        // numbers keep the same shape.
        const double pillW = std::max(20.0, ui::textWidth(count, pill) + 12);
        const double labelW = ui::textWidth(_label, st);
        // Icon 18, gap 6, label, gap 6, pill. The drawing offsets below, 24 for the label and 30
        // for the fixed parts, come from this same sum.
        const double total = 18 + 6 + labelW + 6 + pillW;
        // Centred; a narrow tab cuts its label first.
        const double x = std::max(0.0, r.center().x() - total / 2);
        const double mid = r.center().y() - 1;
        ui::TovikIcon::material(_glyph).paint(p, QRectF(x, mid - 9, 18, 18), 18, fg);
        // Keeps 6 free to the right of the pill. With a width of 100, a label of 60 and a pill of
        // 20, the total is 110, so x is 0 and the label gets 100 - 30 - 20 - 6 = 44; the pill then
        // runs from 74 to 94.
        const double labelRoom = std::max(0.0, std::min(labelW, r.width() - x - 30 - pillW - 6));
        ui::paintSingleLine(p, QRectF(x + 24, mid - 10, labelRoom + 1, 20), _label, st, fg,
                            Qt::AlignLeft | Qt::AlignVCenter);
        const QRectF pillBox(x + 24 + labelRoom + 6, mid - 9, pillW, 18);
        p.setPen(Qt::NoPen);
        p.setBrush(paint::scaleAlpha(fg, selected ? 0.12 : 0.1));
        p.drawRoundedRect(pillBox, 9, 9);
        ui::paintSingleLine(p, pillBox, count, pill, fg);
        if (selected) {
            p.setBrush(s.primary.isValid() ? s.primary : s.onSurface);
            p.drawRoundedRect(QRectF(r.center().x() - 28, r.bottom() - 2.5, 56, 2.5), 1.25, 1.25);
        }
    }

  private:
    QString _label;
    char32_t _glyph;
    int _count = 0;
};

}  // namespace

AnswerMediaTabBar::AnswerMediaTabBar(int sources, int images, AnswerMediaTab selected, Changed onChanged,
                                     QWidget* parent)
    : QWidget(parent),
      _selected(selected),
      _onChanged(std::move(onChanged)),
      _sourcesTab(new MediaTabButton(QStringLiteral("Sources"), glyph::language, this)),
      _imagesTab(new MediaTabButton(QStringLiteral("Images"), glyph::image, this)) {
    setFixedHeight(kTabs);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    connect(_sourcesTab, &QAbstractButton::clicked, this, [this] {
        if (_onChanged) _onChanged(AnswerMediaTab::sources);
    });
    connect(_imagesTab, &QAbstractButton::clicked, this, [this] {
        if (_onChanged) _onChanged(AnswerMediaTab::images);
    });
    // Also the first refresh: until it runs, neither tab has a count, a visibility or a checked
    // state. Both buttons must exist by then.
    setCounts(sources, images);
}

void AnswerMediaTabBar::setCounts(int sources, int images) {
    _sources = sources;
    _images = images;
    refresh();
}

// Does not call _onChanged, so the rail can pass the selection back from inside that callback
// without a loop.
void AnswerMediaTabBar::setSelected(AnswerMediaTab tab) {
    _selected = tab;
    refresh();
}

QList<QAbstractButton*> AnswerMediaTabBar::tabs() const {
    QList<QAbstractButton*> out;
    // isHidden tells whether the tab itself was hidden, whereas isVisible would also be false
    // while the bar or its window is not yet on screen, and the layout would then find no tabs.
    for (QAbstractButton* b : {_sourcesTab, _imagesTab})
        if (!b->isHidden()) out << b;
    return out;
}

QAbstractButton* AnswerMediaTabBar::selectedTab() const {
    for (QAbstractButton* b : tabs())
        if (b->isChecked()) return b;
    return nullptr;
}

// Brings both buttons in line with the counts and the wanted tab. The wanted tab is not
// overwritten when it has no items: with 0 sources, 5 images and Sources wanted, Images is
// checked, and Sources is checked again once sources arrive.
void AnswerMediaTabBar::refresh() {
    // There is always a tab: Sources stands alone, at 0, when neither kind has items.
    const bool showSources = _sources > 0 || _images == 0;
    const bool showImages = _images > 0;
    // The members have the base type because the button class is local to this source file. The
    // cast holds as long as the constructor creates both as MediaTabButton.
    static_cast<MediaTabButton*>(_sourcesTab)->setCount(_sources);
    static_cast<MediaTabButton*>(_imagesTab)->setCount(_images);
    _sourcesTab->setVisible(showSources);
    _imagesTab->setVisible(showImages);
    _sourcesTab->setChecked(showSources && (_selected == AnswerMediaTab::sources || !showImages));
    _imagesTab->setChecked(showImages && (_selected == AnswerMediaTab::images || !showSources));
    // Showing or hiding a tab does not resize the bar, so the geometry is redone by hand. The
    // handler ignores its argument, which makes null fine here.
    resizeEvent(nullptr);
}

void AnswerMediaTabBar::resizeEvent(QResizeEvent*) {
    const QRect inner = rect().adjusted(6, 6, -6, -6);
    const QList<QAbstractButton*> shown = tabs();
    if (shown.size() == 1) {
        shown[0]->setGeometry(inner);
        return;
    }
    const int w = std::max(0, (inner.width() - 8) / 2);
    // The second tab is placed from the right edge, so an odd pixel goes into the gap: an inner
    // width of 301 gives two tabs of 146 with 9 between them.
    for (int i = 0; i < shown.size(); ++i)
        shown[i]->setGeometry(inner.left() + i * (inner.width() - w), inner.top(), w, inner.height());
}

void AnswerMediaTabBar::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(highestOf(ui::schemeOf(this)));
    p.drawRoundedRect(QRectF(rect()), height() / 2.0, height() / 2.0);
}

AnswerSourceRail::AnswerSourceRail(QList<SourceTag> sources, QList<HomeImage> images, QString heroPrefix,
                                   OpenAll openAll, QWidget* parent)
    : QWidget(parent),
      _tabs(new AnswerMediaTabBar(
          0, 0, AnswerMediaTab::sources, [this](AnswerMediaTab t) { selectTab(t); }, this)),
      _heroPrefix(std::move(heroPrefix)),
      _openAll(std::move(openAll)) {
    // Without this flag a layout would not ask for heightForWidth.
    QSizePolicy p(QSizePolicy::Preferred, QSizePolicy::Preferred);
    p.setHeightForWidth(true);
    setSizePolicy(p);
    setInputs(std::move(sources), std::move(images));
}

void AnswerSourceRail::setInputs(QList<SourceTag> sources, QList<HomeImage> images) {
    // A width of -1 means that no row is built, so equal inputs still go through then. That lets
    // the constructor's call with empty lists do its setup.
    if (sources == _sources && images == _images && _builtWidth >= 0) return;
    // Read before the move below, after which the parameter's content can't be relied on.
    const bool hasSources = !sources.isEmpty();
    _sources = std::move(sources);
    _images = std::move(images);
    // A fresh choice when the first sources arrive after the images.
    if (hasSources != _hadSources || _builtWidth < 0)
        _tab = hasSources ? AnswerMediaTab::sources : AnswerMediaTab::images;
    // Tab choice depends on whether there are sources, not on how many: going from 3 sources to 5
    // keeps a chosen Images tab, while going from none to 3 moves to Sources.
    _hadSources = hasSources;
    _builtWidth = -1;
    _tabs->setCounts(int(_sources.size()), int(_images.size()));
    _tabs->setSelected(tab());
    // The bar on its own would show Sources at 0, so an empty rail has to hide it as a whole.
    _tabs->setVisible(!_sources.isEmpty() || !_images.isEmpty());
    rebuildRow();
    update();
}

// The stored choice may name a kind without items, so readers of the tab go through this
// correction with the current counts instead of using _tab directly.
AnswerMediaTab AnswerSourceRail::tab() const {
    return correctedTab(_tab, int(_sources.size()), int(_images.size()));
}

// Reached from a tap through the bar's callback, or called directly. Choosing the stored tab again
// stops here, which spares a rebuild, since the bar reports taps on the selected tab too.
void AnswerSourceRail::selectTab(AnswerMediaTab tab) {
    if (tab == _tab) return;
    _tab = tab;
    _tabs->setSelected(this->tab());
    _builtWidth = -1;
    rebuildRow();
    update();
}

// The timer has the rail as its context object, so a rail destroyed before the event loop turns
// gets no late call.
void AnswerSourceRail::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    // Back from the sources page: what it showed flies home once the rail is laid out again.
    QTimer::singleShot(0, this, [this] { hero::arrive(this); });
}

// hero::depart comes first, while the tagged tiles are still in place; the callback is free to
// change what is on screen. It receives the corrected tab, the one whose items the row shows.
void AnswerSourceRail::openAll() {
    hero::depart(this);
    if (_openAll) _openAll(tab());
}

// Leaves 16 free on each side and 8 below. Of the full height of 152 the card takes 144.
QRect AnswerSourceRail::cardRect() const {
    return QRect(kSide, 0, std::max(0, width() - 2 * kSide), height() - 8);
}

// Throws the row away and builds it anew from the current lists, tab and width. The counts, the
// fitted flag, the tiles and the strip are set together here, so callers change the inputs first
// and call this last.
void AnswerSourceRail::rebuildRow() {
    // Deferred, because a rebuild may be set off by a tap on one of these tiles, which must
    // outlive its own event handling.
    for (QWidget* w : _items) w->deleteLater();
    _items.clear();
    if (_strip) _strip->deleteLater();
    _strip = nullptr;
    // Leaves _builtWidth untouched: after setInputs it is still -1, so the next inputs choose
    // their tab afresh.
    if (_sources.isEmpty() && _images.isEmpty()) return;
    const double w = std::max(0, width() - 2 * kSide - 2 * kInset);
    _builtWidth = width();
    const bool images = tab() == AnswerMediaTab::images;
    const int n = int(images ? _images.size() : _sources.size());
    // Without any usable width the limit is lifted instead of passing 0. The outer minimum keeps
    // the count within the list, which the loop below indexes.
    _visible = std::min(visiblePreviewCount(images, n, w > 0 ? w : INFINITY), n);
    _hidden = n - _visible;
    const int tiles = _visible + (_hidden > 0 ? 1 : 0);
    const double gaps = tiles > 1 ? 8.0 * (tiles - 1) : 0;
    const double more = _hidden > 0 ? kMore : 0;
    // The test runs in opposite directions. At w = 600, 5 images and a "+N" tile need 420 + 40 +
    // 56 = 516 and are fitted. 3 sources need 594 + 16 = 610, too much at full width, so they are
    // fitted by sharing the 600; 2 sources need 404, stay at 198 each and go into the scrolling
    // strip.
    _fitted = images ? (w >= _visible * 84 + gaps + more) : (_visible * 198 + gaps + more > w);
    auto open = [this] { openAll(); };
    auto* host = new QWidget(this);
    auto* row = new QHBoxLayout(host);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(kGap);
    for (int i = 0; i < _visible; ++i) {
        QWidget* item = nullptr;
        if (images) {
            item = imageTile(_images[i], i, open, host);
            // Tags are numbered by position in the full list, as the row always starts at item 0.
            // For an image the whole tile is tagged, for a source just its icon.
            hero::setTag(item, _heroPrefix + QStringLiteral("image_hero_") + QString::number(i));
        } else {
            auto* card = new SourcePreviewCard(_sources[i], _fitted, open, host);
            hero::setTag(card->favicon(), _heroPrefix + QStringLiteral("source_hero_") + QString::number(i));
            item = card;
        }
        if (!images && !_fitted) item->setFixedWidth(198);
        row->addWidget(item, images ? 0 : (_fitted ? 1 : 0));
        _items << item;
    }
    if (_hidden > 0) {
        auto* tile = new MoreTile(_hidden, images, open, host);
        row->addWidget(tile);
        _items << tile;
    }
    // Takes up the spare width so that tiles of fixed size stay on the left. Fitted source cards
    // have a stretch of their own and need none.
    if (images || !_fitted) row->addStretch(1);
    if (_fitted) {
        _strip = host;
    } else {
        // The scrolled content needs its own width, made of the same terms as the test above, or
        // it would not keep its tiles at full size.
        host->setFixedWidth(int(_visible * (images ? 84 : 198) + gaps + more));
        _strip = new widgets::HorizontalScroll(host, this);
    }
    // A child added to a parent that is already on screen stays hidden until it is shown
    // explicitly.
    _strip->show();
    // Null means place the children only. A real event could lead back into rebuildRow.
    resizeEvent(nullptr);
}

// The row stays one line high at any width, so the argument is unused. An empty rail asks for no
// height.
int AnswerSourceRail::heightForWidth(int) const {
    if (_sources.isEmpty() && _images.isEmpty()) return 0;
    return kInset + kTabs + 12 + kRow + kBottom + 8;
}

QSize AnswerSourceRail::sizeHint() const {
    return {600, heightForWidth(600)};
}

void AnswerSourceRail::resizeEvent(QResizeEvent* e) {
    // rebuildRow places the children itself at its end, hence the return. A change of height alone
    // skips the rebuild and just sets the geometry.
    if (e && width() != _builtWidth) {
        rebuildRow();
        return;
    }
    const int inner = std::max(0, width() - 2 * kSide - 2 * kInset);
    _tabs->setGeometry(kSide + kInset, kInset, inner, kTabs);
    if (_strip) _strip->setGeometry(kSide + kInset, kInset + kTabs + 12, inner, kRow);
}

void AnswerSourceRail::paintEvent(QPaintEvent*) {
    if (_sources.isEmpty() && _images.isEmpty()) return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const auto& s = ui::schemeOf(this);
    p.setPen(QPen(paint::scaleAlpha(outlineVariantOf(s), 0.8), 1));
    p.setBrush(s.surface);
    // The half pixel inset puts the 1 pixel outline on pixel centres, which keeps it sharp and
    // inside the card.
    p.drawRoundedRect(QRectF(cardRect()).adjusted(0.5, 0.5, -0.5, -0.5), 24, 24);
}

// Builds five bars, and resizeEvent relies on that number and order: the first stands for the tab
// bar, the other four for previews.
AnswerSourceShimmer::AnswerSourceShimmer(QWidget* parent) : QWidget(parent) {
    setAccessibleName(QStringLiteral("Loading sources"));
    for (int i = 0; i < 5; ++i) {
        // No fixed size in the options: a fixed size would keep the width the layout gives at 0.
        shimmer::AppShimmer::Options o;
        o.radius = i == 0 ? kTabs / 2.0 : 14;
        _bars << new shimmer::AppShimmer(o, this);
    }
}

void AnswerSourceShimmer::resizeEvent(QResizeEvent*) {
    const int w = std::max(0, width() - 2 * kSide - 2 * kInset);
    _bars[0]->setGeometry(kSide + kInset, kInset, w, kTabs);
    // 24 is the three gaps of 8 between four tiles. A width of 656 leaves 600 inside, so each tile
    // is 576 / 4 = 144 wide.
    const int tile = std::max(0, (w - 24) / 4);
    for (int i = 0; i < 4; ++i)
        _bars[i + 1]->setGeometry(kSide + kInset + i * (tile + 8), kInset + kTabs + 12, tile, kRow);
}

// Draws the same card as the rail, with the same margins, so the outline stays put when one takes
// the other's place at equal size.
void AnswerSourceShimmer::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const auto& s = ui::schemeOf(this);
    p.setPen(QPen(paint::scaleAlpha(outlineVariantOf(s), 0.8), 1));
    p.setBrush(s.surface);
    p.drawRoundedRect(QRectF(kSide, 0, width() - 2 * kSide, height() - 8).adjusted(0.5, 0.5, -0.5, -0.5), 24,
                      24);
}

}  // namespace tovik::answer
