/*
 * Shows the stores as a scrolling grid of painted cards that fade in and rise the first time they
 * are drawn. `setDeals` fills the model, `relayout` derives the column count and cell size, and
 * the delegate paints each card, asking the view for its entrance state and its logo. That request
 * is what starts an entrance, and a looping ticker then repaints until the last one has ended.
 * Start times are kept per store and dropped when the choice changes. Hiding the view finishes
 * every motion at once.
 */
#include "features/deals/presentation/widgets/deals_grid.h"

#include "features/deals/presentation/widgets/deal_logos.h"

#include "core/theme/platform_appearance.h"
#include "core/theme/theme_scope.h"
#include "core/theme/theme_tokens.h"
#include "ui_kit/public/theme_of.h"

#include <QPainter>
#include <QPainterPath>
#include <QResizeEvent>
#include <QScrollBar>
#include <QVariantAnimation>
#include <QWheelEvent>

namespace tovik::deals {
namespace {

QFont fontOf(int pixels, QFont::Weight weight) {
    QFont f;
    f.setPixelSize(pixels);
    f.setWeight(weight);
    return f;
}

}  // namespace

// A full reset, so the view drops its indexes and reads everything again, whatever changed.
void DealsListModel::setDeals(QList<DealEntity> deals) {
    beginResetModel();
    _deals = std::move(deals);
    endResetModel();
}

// A flat list: a valid parent is a card, and cards have no children.
int DealsListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(_deals.size());
}

// Serves only the name and the tooltip. The delegate does not go through roles but reads the
// stores from `deals()`.
QVariant DealsListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= _deals.size()) return {};
    const DealEntity& d = _deals[index.row()];
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole) return d.name;
    if (role == Qt::ToolTipRole)
        return d.name + QStringLiteral(" · Up to ") + d.cashback + QStringLiteral(" Cashback");
    return {};
}

DealCardDelegate::DealCardDelegate(bool compact, DealsGridView* grid)
    : QStyledItemDelegate(grid), _compact(compact), _grid(grid) {}

QSize DealCardDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const {
    return _size;
}

// Draws shadow, card, logo box and texts in that order, all moved and faded together by the
// entrance. Without a grid the card stands still and shows the name in place of a logo.
void DealCardDelegate::paint(QPainter* p, const QStyleOptionViewItem& option,
                             const QModelIndex& index) const {
    // The cast is unchecked, so this delegate must only be used on a `DealsListModel` itself, not
    // on a proxy over it.
    const auto* model = static_cast<const DealsListModel*>(index.model());
    if (index.row() >= model->deals().size()) return;
    const DealEntity& d = model->deals()[index.row()];
    const auto& s = ui::schemeOf(nullptr);
    const int gap = _compact ? 10 : 14;
    // Called from painting on purpose: a card starts its entrance when it is first drawn, so one
    // further down enters when it is scrolled into view.
    const DealsGridView::Entrance entrance = _grid ? _grid->enter(index.row()) : DealsGridView::Entrance{};
    if (entrance.opacity <= 0) return;
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    // Half the gap is taken off each side of the cell, so two neighbours stand a full gap apart: 7
    // + 7 = 14.
    const QRectF card = QRectF(option.rect).adjusted(gap / 2.0, gap / 2.0, -gap / 2.0, -gap / 2.0);
    p->setOpacity(p->opacity() * entrance.opacity);
    // `drop` is a share of the card's height: 0.06 of a card 200 high starts it 12 pixels low.
    p->translate(0, entrance.drop * card.height());
    QColor shade = core::tokens::shade(12);
    p->setPen(Qt::NoPen);
    p->setBrush(shade);
    p->drawRoundedRect(card.translated(0, 2), 16, 16);
    const bool hovered = option.state & QStyle::State_MouseOver;
    p->setPen(QPen(hovered ? s.primary : s.outlineVariant, 1));
    p->setBrush(s.surface);
    p->drawRoundedRect(card, 16, 16);

    const double pad = _compact ? 10 : 14;
    const QRectF inner = card.adjusted(pad, pad, -pad, -pad);
    const double textBlock = _compact ? 44 : 66;
    // The logo box gets the height the texts leave over, but at least 24 pixels in a very small
    // cell.
    const QRectF logo(inner.left(), inner.top(), inner.width(), qMax(24.0, inner.height() - textBlock));
    p->setPen(QPen(s.outlineVariant, 1));
    p->setBrush(s.surfaceContainerLow);
    p->drawRoundedRect(logo, 10, 10);
    const DealLogos::Logo shown = _grid ? _grid->logos()->logo(d.imageUrl) : DealLogos::Logo{};
    const QRectF inside = _compact ? logo.adjusted(10, 8, -10, -8) : logo.adjusted(16, 10, -16, -10);
    if (shown.phase == DealLogos::Phase::loaded) {
        DealLogos::paintLogo(*p, shown.image, inside, 8);
    } else if (shown.phase == DealLogos::Phase::loading) {
        // `_grid` needs no check here, because without a grid the phase is `none`.
        _grid->logos()->paintShimmer(*p, inside, 8);
    } else {
        // No logo, or one that failed: the name stands in the box.
        p->setPen(s.onSurface);
        p->setFont(fontOf(_compact ? 13 : 15, QFont::DemiBold));
        const QRectF logoText = logo.adjusted(10, 8, -10, -8);
        const QFontMetricsF fm(p->font());
        QString two = d.name;
        // Allows about two lines of text. In a box 130 wide, a name of 300 pixels exceeds 260 and
        // is elided to 252; the 8 pixels held back leave some room for the word break.
        if (fm.horizontalAdvance(two) > logoText.width() * 2)
            two = fm.elidedText(two, Qt::ElideRight, logoText.width() * 2 - 8);
        p->drawText(logoText, Qt::AlignCenter | Qt::TextWordWrap, two);
    }

    double y = logo.bottom() + 8;
    const QString pill = QStringLiteral("Up to ") + d.cashback + QStringLiteral(" Cashback");
    const QFont pillFont = fontOf(12, QFont::Bold);
    const QFontMetricsF pm(pillFont);
    if (_compact) {
        p->setFont(fontOf(13, QFont::DemiBold));
        p->setPen(s.onSurface);
        p->drawText(QRectF(inner.left(), y, inner.width(), 18), Qt::AlignHCenter | Qt::AlignVCenter,
                    QFontMetricsF(p->font()).elidedText(d.name, Qt::ElideRight, inner.width()));
        y += 20;
        // Text plus 8 pixels on each side, capped at the card's inner width; beyond that the text
        // is elided.
        const double w = qMin(inner.width(), pm.horizontalAdvance(pill) + 16);
        const QRectF pr(inner.center().x() - w / 2, y, w, 20);
        p->setPen(Qt::NoPen);
        p->setBrush(s.surfaceContainerHighest);
        p->drawRoundedRect(pr, 10, 10);
        p->setFont(pillFont);
        p->setPen(s.primary);
        p->drawText(pr.adjusted(8, 0, -8, 0), Qt::AlignCenter,
                    pm.elidedText(pill, Qt::ElideRight, pr.width() - 16));
    } else {
        p->setFont(fontOf(14, QFont::DemiBold));
        p->setPen(s.onSurface);
        p->drawText(QRectF(inner.left(), y, inner.width(), 18), Qt::AlignLeft | Qt::AlignVCenter,
                    QFontMetricsF(p->font()).elidedText(d.name, Qt::ElideRight, inner.width()));
        y += 19;
        p->setFont(fontOf(12, QFont::Light));
        p->setPen(s.onSurfaceVariant);
        p->drawText(QRectF(inner.left(), y, inner.width(), 16), Qt::AlignLeft | Qt::AlignVCenter,
                    QFontMetricsF(p->font()).elidedText(d.displaySubtitle(), Qt::ElideRight, inner.width()));
        y += 21;
        const QString shop = QStringLiteral("Shop →");
        const QFont shopFont = fontOf(13, QFont::Medium);
        const double shopWidth = QFontMetricsF(shopFont).horizontalAdvance(shop);
        // The link on the right is reserved first. With 200 pixels inside and a link of 45, the
        // pill may take at most 200 - 45 - 8 = 147, and never falls below 20.
        const double w = qMin(inner.width() - shopWidth - 8, pm.horizontalAdvance(pill) + 16);
        const QRectF pr(inner.left(), y, qMax(20.0, w), 22);
        p->setPen(Qt::NoPen);
        p->setBrush(s.surfaceContainerHighest);
        p->drawRoundedRect(pr, 11, 11);
        p->setFont(pillFont);
        p->setPen(s.primary);
        p->drawText(pr.adjusted(8, 0, -8, 0), Qt::AlignVCenter | Qt::AlignLeft,
                    pm.elidedText(pill, Qt::ElideRight, pr.width() - 16));
        p->setFont(shopFont);
        p->drawText(QRectF(inner.right() - shopWidth, y, shopWidth, 22), Qt::AlignVCenter | Qt::AlignRight,
                    shop);
    }
    p->restore();
}

DealsGridView::DealsGridView(bool compact, std::optional<int> columns,
                             std::function<void(const DealEntity&)> onOpen, QWidget* parent)
    : QListView(parent),
      _compact(compact),
      _fixedColumns(columns),
      _model(new DealsListModel(this)),
      _delegate(new DealCardDelegate(compact, this)),
      _logos(new DealLogos(viewport(), 480)) {
    setObjectName(QStringLiteral("deals-grid"));
    connect(_logos, &DealLogos::changed, viewport(), qOverload<>(&QWidget::update));
    setViewMode(QListView::IconMode);
    setFlow(QListView::LeftToRight);
    setWrapping(true);
    setResizeMode(QListView::Adjust);
    setMovement(QListView::Static);
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::NoSelection);
    setFrameShape(QFrame::NoFrame);
    setMouseTracking(true);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    viewport()->setAutoFillBackground(false);
    setStyleSheet(QStringLiteral("QListView { background: transparent; }"));
    viewport()->setCursor(Qt::PointingHandCursor);
    _steady.start();
    // Only a source of frames: its values from 0 to 1 are not used. Each step repaints the
    // viewport, and the check after it ends the loop once the last entrance is over, with that
    // final repaint already requested.
    _ticker = new QVariantAnimation(this);
    _ticker->setStartValue(0.0);
    _ticker->setEndValue(1.0);
    _ticker->setDuration(1000);
    _ticker->setLoopCount(-1);
    connect(_ticker, &QVariantAnimation::valueChanged, this, [this] {
        viewport()->update();
        if (now() >= _lastEnd) _ticker->stop();
    });
    _toTop = new QVariantAnimation(this);
    _toTop->setDuration(300);
    _toTop->setEasingCurve(QEasingCurve::OutCubic);
    connect(_toTop, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& v) { verticalScrollBar()->setValue(v.toInt()); });
    setModel(_model);
    setItemDelegate(_delegate);
    connect(this, &QAbstractItemView::clicked, this,
            [this, onOpen = std::move(onOpen)](const QModelIndex& i) {
                if (onOpen && i.row() < _model->deals().size()) onOpen(_model->deals()[i.row()]);
            });
}

DealsGridView::~DealsGridView() {
    _ticker->stop();
    _toTop->stop();
}

// With the same choice, stores already shown keep their start times and stay in place, and only
// new ones enter. Another choice clears the times before the model resets, so every card enters
// afresh.
void DealsGridView::setDeals(QList<DealEntity> deals, const QString& choice) {
    if (choice != _choice) {
        _choice = choice;
        _enterAt.clear();
    }
    _model->setDeals(std::move(deals));
}

// A clock that has been set replaces the elapsed timer. Start times and `_lastEnd` are both in its
// milliseconds, so swapping it midway would mix two time lines.
qint64 DealsGridView::now() const {
    return _clock ? _clock() : _steady.elapsed();
}

// Maps progress to opacity and to the remaining drop. At 0.5 the ease-out cubic has reached 0.875,
// so the drop is 0.06 * 0.125 = 0.0075 of the height. Negative progress means not yet entered:
// invisible and fully lowered.
DealsGridView::Entrance DealsGridView::entranceAt(double progress) {
    if (progress < 0) return {0, 0.06};
    const double t = qBound(0.0, progress, 1.0);
    // The fade follows the standard ease-out curve, the rise an ease-out cubic.
    static const QEasingCurve fade = [] {
        QEasingCurve c(QEasingCurve::BezierSpline);
        c.addCubicBezierSegment(QPointF(0.25, 0.1), QPointF(0.25, 1.0), QPointF(1, 1));
        return c;
    }();
    static const QEasingCurve rise(QEasingCurve::OutCubic);
    return {fade.valueForProgress(t), 0.06 * (1 - rise.valueForProgress(t))};
}

QString DealsGridView::cardKey(int row) const {
    // A store keeps its card while the choice stays; one without an id is known by its place.
    const QString& id = _model->deals()[row].id;
    return id.isEmpty() ? u'#' + QString::number(row) : id;
}

// Reads the state without starting anything, unlike `enter`. Gives -1 for a row that does not
// exist or has not been drawn, and 0 for one still waiting for its turn.
double DealsGridView::entranceProgress(int row) const {
    if (row < 0 || row >= _model->deals().size()) return -1;
    const auto it = _enterAt.constFind(cardKey(row));
    if (it == _enterAt.constEnd()) return -1;
    return qBound(0.0, double(now() - *it) / kEntranceMs, 1.0);
}

// Records the start time on the first call for a card and reports its state on each call. The
// first `kStaggered` rows start one after another, row 3 after 3 * `kStaggerMs`; later rows start
// at once, so a card reached by scrolling does not wait.
DealsGridView::Entrance DealsGridView::enter(int row) {
    if (row < 0 || row >= _model->deals().size()) return {};
    const QString key = cardKey(row);
    auto it = _enterAt.find(key);
    if (it == _enterAt.end()) {
        if (!ui::animates(this)) {
            // With motion off the card is recorded as already finished, so it does not play its
            // entrance if motion is turned on later.
            _enterAt.insert(key, now() - kEntranceMs);
            return {};
        }
        const qint64 start = now() + (row < kStaggered ? qint64(row) * kStaggerMs : 0);
        it = _enterAt.insert(key, start);
        _lastEnd = qMax(_lastEnd, start + kEntranceMs);
        if (_ticker->state() != QAbstractAnimation::Running) _ticker->start();
    }
    const qint64 elapsed = now() - *it;
    // A start still in the future counts as progress 0, which is fully transparent, and `paint`
    // then skips the card.
    return entranceAt(elapsed < 0 ? 0 : double(elapsed) / kEntranceMs);
}

bool DealsGridView::isAnimating() const {
    return _ticker->state() == QAbstractAnimation::Running || _toTop->state() == QAbstractAnimation::Running;
}

void DealsGridView::settle() {
    // Whatever was entering stands in its place; a scroll on its way ends where it was going.
    _ticker->stop();
    const qint64 done = now() - kEntranceMs;
    // Only cards still waiting or moving are set back to a finished start; those that ended
    // earlier keep their time.
    for (auto it = _enterAt.begin(); it != _enterAt.end(); ++it) *it = qMin(*it, done);
    _lastEnd = 0;
    if (_toTop->state() == QAbstractAnimation::Running) {
        _toTop->stop();
        verticalScrollBar()->setValue(0);
    }
}

void DealsGridView::hideEvent(QHideEvent* e) {
    QListView::hideEvent(e);
    // Nothing keeps ticking for a hidden view, and on its return the cards stand complete.
    settle();
}

void DealsGridView::wheelEvent(QWheelEvent* e) {
    // The person's own scrolling wins over the way back to the top.
    _toTop->stop();
    QListView::wheelEvent(e);
}

// Starts again from the present position on every call. At the top it does nothing, and with
// motion off it jumps.
void DealsGridView::animateToTop() {
    QScrollBar* bar = verticalScrollBar();
    _toTop->stop();
    if (bar->value() <= 0) return;
    if (!ui::animates(this)) {
        bar->setValue(0);
        return;
    }
    _toTop->setStartValue(bar->value());
    _toTop->setEndValue(0);
    _toTop->start();
}

int DealsGridView::columnsForWidth(int width) {
    if (width >= 1200) return 4;
    if (width >= 760) return 3;
    return 2;
}

// Width divided by height, so a smaller number gives a taller card. Depends on `_columnCount`,
// which `relayout` therefore sets first.
double DealsGridView::cardRatio() const {
    if (_compact) return 1.05;
    return _columnCount >= 4 ? 1.25 : 1.35;
}

void DealsGridView::resizeEvent(QResizeEvent* e) {
    QListView::resizeEvent(e);
    relayout();
}

// The given width decides only the number of columns; the cells are still cut from the real
// viewport. Zero or less falls back to the view's own width.
void DealsGridView::setAvailableWidth(int width) {
    if (_available == width) return;
    _available = width;
    relayout();
}

// For a width of 801 there are three columns: 800 / 3 gives cells 266 wide, the card is 266 - 14 =
// 252, its height 252 / 1.35 = 186, and with the gap the cell is 266 by 200. A fixed column count
// must be at least 1, as it is the divisor.
void DealsGridView::relayout() {
    const int available = _available > 0 ? _available : width();
    _columnCount = _compact ? 2 : _fixedColumns.value_or(columnsForWidth(available));
    const int usable = viewport()->width() - 1;
    const int cell = qMax(80, usable / _columnCount);
    const int gap = _compact ? 10 : 14;
    const int height = int((cell - gap) / cardRatio()) + gap;
    const QSize size(cell, height);
    // Skips the work when the size is unchanged, since setting the grid size lays out all items
    // again. The delegate gets the size first, so that layout already sees the new hint.
    if (gridSize() != size) {
        _delegate->setCardSize(size);
        setGridSize(size);
    }
}

}  // namespace tovik::deals
