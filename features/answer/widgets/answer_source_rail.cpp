#include "features/answer/widgets/answer_source_rail.h"

#include "features/answer/widgets/answer_hero.h"

#include "app_shimmer_kit/shimmer_widgets.h"
#include "features/answer/widgets/answer_style.h"
#include "platform/widgets/horizontal_scroll.h"
#include "ui_kit/components/images/tovik_images.h"
#include "ui_kit/src/widgets/tovik_text.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>

namespace tovik::answer {
namespace {

constexpr int kSide = 16, kInset = 12, kBottom = 14, kTabs = 44, kRow = 62, kGap = 8, kMore = 56;

class SourcePreviewCard final : public QWidget {
  public:
    SourcePreviewCard(const SourceTag& tag, bool expandLabel, std::function<void()> onTap, QWidget* parent)
        : QWidget(parent), _tag(tag), _onTap(std::move(onTap)) {
        setFixedHeight(kRow);
        setCursor(Qt::PointingHandCursor);
        setAccessibleName(tag.name + u", "_qs + tag.domain());
        _favicon = new SourceFavicon(tag, QColor(), 28, this);
        Q_UNUSED(expandLabel);
    }
    QSize sizeHint() const override { return {198, kRow}; }
    SourceFavicon* favicon() const { return _favicon; }

  protected:
    void resizeEvent(QResizeEvent*) override { _favicon->move(12, (kRow - 28) / 2); }
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const auto& s = schemeOf(this);
        p.setPen(QPen(outlineVariantOf(s), 1));
        p.setBrush(s.surface);
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 14, 14);
        const auto& t = textStylesOf(this);
        auto name = t.text13;
        name.fontWeight = 600;
        const QRectF label(50, 12, std::max(0, width() - 62), 20);
        ui::paintSingleLine(p, label, _tag.name.trimmed().isEmpty() ? _tag.domain() : _tag.name, name,
                            s.onSurface, Qt::AlignLeft | Qt::AlignVCenter);
        ui::paintSingleLine(p, label.translated(0, 20), _tag.domain(), t.text12, variantOf(s),
                            Qt::AlignLeft | Qt::AlignVCenter);
    }
    void mouseReleaseEvent(QMouseEvent*) override {
        if (_onTap) _onTap();
    }

  private:
    SourceTag _tag;
    std::function<void()> _onTap;
    SourceFavicon* _favicon;
};

class MoreTile final : public QWidget {
  public:
    MoreTile(int hidden, bool images, std::function<void()> onTap, QWidget* parent)
        : QWidget(parent), _hidden(hidden), _onTap(std::move(onTap)) {
        setFixedSize(kMore, kRow);
        setCursor(Qt::PointingHandCursor);
        setAccessibleName(QString::number(hidden) + (images ? u" more images"_qs : u" more sources"_qs));
    }
    QString text() const { return u"+"_qs + QString::number(_hidden); }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const auto& s = schemeOf(this);
        p.setPen(QPen(outlineVariantOf(s), 1));
        p.setBrush(s.surface);
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 14, 14);
        auto st = textStylesOf(this).text13;
        st.fontWeight = 600;
        ui::paintSingleLine(p, QRectF(0, 12, width(), 20), text(), st, s.onSurface);
        ui::paintSingleLine(p, QRectF(0, 30, width(), 20), QStringLiteral("more"), st, variantOf(s));
    }
    void mouseReleaseEvent(QMouseEvent*) override {
        if (_onTap) _onTap();
    }

  private:
    int _hidden;
    std::function<void()> _onTap;
};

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
    struct Tap : QObject {
        std::function<void()> f;
        bool eventFilter(QObject*, QEvent* e) override {
            if (e->type() == QEvent::MouseButtonRelease && f) f();
            return false;
        }
    };
    auto* tap = new Tap;
    tap->setParent(tile);
    tap->f = std::move(onTap);
    tile->installEventFilter(tap);
    return tile;
}

}  // namespace

AnswerSourceRail::AnswerSourceRail(QList<SourceTag> sources, QList<HomeImage> images, QString heroPrefix,
                                   OpenAll openAll, QWidget* parent)
    : QWidget(parent), _heroPrefix(std::move(heroPrefix)), _openAll(std::move(openAll)) {
    QSizePolicy p(QSizePolicy::Preferred, QSizePolicy::Preferred);
    p.setHeightForWidth(true);
    setSizePolicy(p);
    setInputs(std::move(sources), std::move(images));
}

void AnswerSourceRail::setInputs(QList<SourceTag> sources, QList<HomeImage> images) {
    if (sources == _sources && images == _images && _builtWidth >= 0) return;
    const bool hasSources = !sources.isEmpty();
    _sources = std::move(sources);
    _images = std::move(images);
    // A fresh choice when the first sources arrive after the images.
    if (hasSources != _hadSources || _builtWidth < 0)
        _tab = hasSources ? AnswerMediaTab::sources : AnswerMediaTab::images;
    _hadSources = hasSources;
    _builtWidth = -1;
    rebuildRow();
    update();
}

AnswerMediaTab AnswerSourceRail::tab() const {
    return correctedTab(_tab, int(_sources.size()), int(_images.size()));
}

void AnswerSourceRail::selectTab(AnswerMediaTab tab) {
    if (tab == _tab) return;
    _tab = tab;
    _builtWidth = -1;
    rebuildRow();
    update();
}

void AnswerSourceRail::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    // Back from the sources page: what it showed flies home once the rail is laid out again.
    QTimer::singleShot(0, this, [this] { hero::arrive(this); });
}

void AnswerSourceRail::openAll() {
    hero::depart(this);
    if (_openAll) _openAll(tab());
}

QRect AnswerSourceRail::cardRect() const {
    return QRect(kSide, 0, std::max(0, width() - 2 * kSide), height() - 8);
}

QRect AnswerSourceRail::tabRect(int index) const {
    const QRect bar = cardRect().adjusted(kInset, kInset, -kInset, 0);
    const bool both = !_sources.isEmpty() && !_images.isEmpty();
    if (!both) return QRect(bar.left(), bar.top(), bar.width(), kTabs);
    const int w = (bar.width() - 8) / 2;
    return QRect(bar.left() + index * (w + 8), bar.top(), w, kTabs);
}

void AnswerSourceRail::rebuildRow() {
    for (QWidget* w : _items) w->deleteLater();
    _items.clear();
    if (_strip) _strip->deleteLater();
    _strip = nullptr;
    if (_sources.isEmpty() && _images.isEmpty()) return;
    const double w = std::max(0, width() - 2 * kSide - 2 * kInset);
    _builtWidth = width();
    const bool images = tab() == AnswerMediaTab::images;
    const int n = int(images ? _images.size() : _sources.size());
    _visible = std::min(visiblePreviewCount(images, n, w > 0 ? w : INFINITY), n);
    _hidden = n - _visible;
    const int tiles = _visible + (_hidden > 0 ? 1 : 0);
    const double gaps = tiles > 1 ? 8.0 * (tiles - 1) : 0;
    const double more = _hidden > 0 ? kMore : 0;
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
    if (images || !_fitted) row->addStretch(1);
    if (_fitted) {
        _strip = host;
    } else {
        host->setFixedWidth(int(_visible * (images ? 84 : 198) + gaps + more));
        _strip = new widgets::HorizontalScroll(host, this);
    }
    _strip->show();
    resizeEvent(nullptr);
}

int AnswerSourceRail::heightForWidth(int) const {
    if (_sources.isEmpty() && _images.isEmpty()) return 0;
    return kInset + kTabs + 12 + kRow + kBottom + 8;
}

QSize AnswerSourceRail::sizeHint() const {
    return {600, heightForWidth(600)};
}

void AnswerSourceRail::resizeEvent(QResizeEvent* e) {
    if (e && width() != _builtWidth) {
        rebuildRow();
        return;
    }
    if (_strip)
        _strip->setGeometry(kSide + kInset, kInset + kTabs + 12,
                            std::max(0, width() - 2 * kSide - 2 * kInset), kRow);
}

void AnswerSourceRail::paintEvent(QPaintEvent*) {
    if (_sources.isEmpty() && _images.isEmpty()) return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const auto& s = schemeOf(this);
    const auto& t = textStylesOf(this);
    p.setPen(QPen(paint::scaleAlpha(outlineVariantOf(s), 0.8), 1));
    p.setBrush(s.surface);
    p.drawRoundedRect(QRectF(cardRect()).adjusted(0.5, 0.5, -0.5, -0.5), 24, 24);
    const QRect bar = cardRect().adjusted(kInset, kInset, -kInset, 0);
    p.setPen(Qt::NoPen);
    p.setBrush(highestOf(s));
    p.drawRoundedRect(QRect(bar.left(), bar.top(), bar.width(), kTabs), kTabs / 2, kTabs / 2);
    struct Tab {
        QString label;
        char32_t glyph;
        int count;
        AnswerMediaTab value;
    };
    QList<Tab> tabs;
    if (!_sources.isEmpty() || _images.isEmpty())
        tabs << Tab{QStringLiteral("Sources"), glyph::language, int(_sources.size()),
                    AnswerMediaTab::sources};
    if (!_images.isEmpty())
        tabs << Tab{QStringLiteral("Images"), glyph::image, int(_images.size()), AnswerMediaTab::images};
    for (int i = 0; i < tabs.size(); ++i) {
        const bool selected = tabs[i].value == tab() || tabs.size() == 1;
        const QRect r = tabRect(i).adjusted(6, 6, -6, -6);
        if (selected) {
            p.setBrush(s.surface);
            p.drawRoundedRect(r, r.height() / 2, r.height() / 2);
        }
        const QColor fg = selected ? s.onSurface : paint::scaleAlpha(variantOf(s), 0.75);
        auto st = t.text14;
        st.fontWeight = selected ? 600 : 500;
        const QString text = tabs[i].label + u"  "_qs + QString::number(tabs[i].count);
        const double tw = ui::textWidth(text, st) + 24;
        const double x = r.center().x() - tw / 2;
        ui::TovikIcon::material(tabs[i].glyph).paint(p, QRectF(x, r.center().y() - 9, 18, 18), 18, fg);
        ui::paintSingleLine(p, QRectF(x + 24, r.top(), tw, r.height()), text, st, fg,
                            Qt::AlignLeft | Qt::AlignVCenter);
    }
}

void AnswerSourceRail::mouseReleaseEvent(QMouseEvent* e) {
    const QPoint pt = e->position().toPoint();
    if (!_sources.isEmpty() && !_images.isEmpty()) {
        if (tabRect(0).contains(pt))
            selectTab(AnswerMediaTab::sources);
        else if (tabRect(1).contains(pt))
            selectTab(AnswerMediaTab::images);
    }
}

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
    const int tile = std::max(0, (w - 24) / 4);
    for (int i = 0; i < 4; ++i)
        _bars[i + 1]->setGeometry(kSide + kInset + i * (tile + 8), kInset + kTabs + 12, tile, kRow);
}

void AnswerSourceShimmer::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const auto& s = schemeOf(this);
    p.setPen(QPen(paint::scaleAlpha(outlineVariantOf(s), 0.8), 1));
    p.setBrush(s.surface);
    p.drawRoundedRect(QRectF(kSide, 0, width() - 2 * kSide, height() - 8).adjusted(0.5, 0.5, -0.5, -0.5), 24,
                      24);
}

}  // namespace tovik::answer
