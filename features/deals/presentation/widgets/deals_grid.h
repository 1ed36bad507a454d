#pragma once
// The store grid as one list view over a model, painted by a delegate (thousands of stores are
// thousands of rows, not widgets): a card with the logo box (the store's logo, a shimmer while it
// loads, the name when there is none or it fails), the name, the category, the cash-back pill
// and, when wide, "Shop →".
#include "features/deals/domain/deal_entity.h"

#include <QAbstractListModel>
#include <QElapsedTimer>
#include <QHash>
#include <QListView>
#include <QStyledItemDelegate>

#include <functional>

class QVariantAnimation;

namespace tovik::core {
struct ColorScheme;
}

namespace tovik::deals {

// The application theme's colours (views read them when built).

class DealsListModel final : public QAbstractListModel {
  public:
    using QAbstractListModel::QAbstractListModel;
    void setDeals(QList<DealEntity> deals);
    const QList<DealEntity>& deals() const { return _deals; }
    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

  private:
    QList<DealEntity> _deals;
};

class DealLogos;
class DealsGridView;

class DealCardDelegate final : public QStyledItemDelegate {
  public:
    explicit DealCardDelegate(bool compact, DealsGridView* grid);
    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setCardSize(QSize size) { _size = size; }

  private:
    bool _compact;
    DealsGridView* _grid;
    QSize _size{200, 150};
};

// The grid: columns and card ratio by width (compact: 2 columns, gaps 10, ratio 1.05; wide: the
// given count or 4 from 1,200, 3 from 760, else 2, gaps 14, ratio 1.35, 1.25 from 4 columns).
// Each card enters once per choice of category, letter and search: it fades in (240 ms, ease-out)
// while it rises from 6 % of its height below its place (ease-out cubic); the first six start
// 25 ms apart, the others when they first come into view.
class DealsGridView final : public QListView {
    Q_OBJECT
  public:
    static constexpr int kEntranceMs = 240;
    static constexpr int kStaggerMs = 25;
    static constexpr int kStaggered = 6;

    DealsGridView(bool compact, std::optional<int> columns, std::function<void(const DealEntity&)> onOpen,
                  QWidget* parent = nullptr);
    ~DealsGridView() override;
    // `choice` names the category, letter and search the list was made for: another choice
    // makes every card enter again, the same one keeps the cards that were already there.
    void setDeals(QList<DealEntity> deals, const QString& choice = {});
    int columnCount() const { return _columnCount; }
    double cardRatio() const;
    static int columnsForWidth(int width);
    DealsListModel* dealsModel() const { return _model; }
    DealLogos* logos() const { return _logos; }
    // The layout's width, which decides the column count when none is fixed.
    void setAvailableWidth(int width);
    // Back to the top over 300 ms (ease-out cubic), when scrolled down at all.
    void animateToTop();

    // How far the card of `row` has entered, 0 to 1 (time, before easing); -1 before it was shown.
    double entranceProgress(int row) const;
    bool isAnimating() const;
    // The card's look at `progress`: its opacity and how far below its place it stands.
    struct Entrance {
        double opacity = 1;
        double drop = 0;  // a fraction of the card's height
    };
    static Entrance entranceAt(double progress);
    // Paint-time query of the delegate: starts the card's entrance the first time it is painted.
    Entrance enter(int row);
    // Milliseconds of a clock the entrances follow (a steady clock unless a test sets one).
    void setClock(std::function<qint64()> clock) { _clock = std::move(clock); }

  protected:
    void resizeEvent(QResizeEvent* e) override;
    void hideEvent(QHideEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;

  private:
    void relayout();
    void settle();
    qint64 now() const;
    QString cardKey(int row) const;
    bool _compact;
    std::optional<int> _fixedColumns;
    int _columnCount = 2;
    int _available = 0;
    DealsListModel* _model;
    DealCardDelegate* _delegate;
    DealLogos* _logos;
    QString _choice;
    QHash<QString, qint64> _enterAt;  // deal id -> when its entrance starts
    qint64 _lastEnd = 0;
    std::function<qint64()> _clock;
    QElapsedTimer _steady;
    QVariantAnimation* _ticker;  // repaints while an entrance runs
    QVariantAnimation* _toTop;
};

}  // namespace tovik::deals
