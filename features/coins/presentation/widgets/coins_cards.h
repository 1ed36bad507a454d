#pragma once
// The building blocks of the coins page: welcome card, metric card, referral card, transaction
// card or row, the tab switch, the ways-to-earn dialog, and a box that turns from a column into a
// row from a width on.
#include "features/coins/presentation/blocs/coins_state.h"

#include <QBoxLayout>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

class QLabel;
class QMouseEvent;
class QScrollArea;
class QVariantAnimation;

namespace tovik::ui {
class TovikInputField;
}

namespace tovik::coins {

class CoinsCubit;

// Lays its children out as a row from `threshold` pixels of its own width, else as a column.
class CoinsDirectionBox : public QWidget {
  public:
    CoinsDirectionBox(int threshold, int spacing, QWidget* parent = nullptr);
    void add(QWidget* child, int stretch = 1, Qt::Alignment alignment = {});
    bool isRow() const { return _layout->direction() == QBoxLayout::LeftToRight; }

  protected:
    void resizeEvent(QResizeEvent* e) override;

  private:
    int _threshold;
    QBoxLayout* _layout;
};

QWidget* coinsWelcomeCard(bool isCompact, const QString& exchangeRateLabel, std::function<void()> onRedeem,
                          QWidget** redeemSlot = nullptr);
QWidget* coinMetricCard(char32_t icon, const QString& coinsText, const QString& usdText, const QString& label,
                        std::optional<QColor> chipColor = {}, std::optional<QColor> chipTextColor = {},
                        QWidget* topTrailing = nullptr, QWidget* bottomTrailing = nullptr);
QWidget* coinsTransactionCard(const CoinTransactionEntity& transaction, bool isExpanded);
QWidget* coinsStatusBadge(CoinTransactionStatus status);
// "+1500 TC ($1.50)".
QString coinsEarningsText(qint64 coins);

// The invite-by-e-mail field and the referral link with its copy button; follows the holder's states.
class CoinsReferralCard : public QWidget {
  public:
    CoinsReferralCard(std::shared_ptr<CoinsCubit> cubit, bool isExpanded, QWidget* parent = nullptr);
    void apply(const CoinsState& state);
    ui::TovikInputField* emailField() const { return _email; }

  private:
    void send();
    void copy();
    std::shared_ptr<CoinsCubit> _cubit;
    ui::TovikInputField* _email = nullptr;
    QWidget* _sendSlot = nullptr;
    QWidget* _copySlot = nullptr;
    QLabel* _link = nullptr;
    std::optional<bool> _sending, _copied;
};

// Two equal segments, "Transactions" and "Referrals & Earn", the chosen one on a raised thumb that
// slides over in 240 ms (ease-out cubic) while the icons' colours cross-fade in 180 ms.
class CoinsTabSelector : public QWidget {
    Q_OBJECT
  public:
    CoinsTabSelector(CoinsTab selected, std::function<void(CoinsTab)> onChanged, QWidget* parent = nullptr);
    QSize sizeHint() const override { return QSize(320, 46); }
    CoinsTab selected() const { return _selected; }
    // Moves the thumb to `tab` (animated when shown); does not call `onChanged`.
    void setSelected(CoinsTab tab);
    // 0 under "Transactions", 1 under "Referrals & Earn", between while it slides.
    double thumbPosition() const { return _thumb; }
    bool isAnimating() const;

  protected:
    void paintEvent(QPaintEvent*) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void hideEvent(QHideEvent* e) override;

  private:
    CoinsTab _selected;
    std::function<void(CoinsTab)> _onChanged;
    double _thumb = 0;  // eased position of the thumb
    double _fade = 1;   // progress of the icons' colour change
    QVariantAnimation* _slide;
    QVariantAnimation* _crossFade;
};

// The compact page's tab switch pinned under the top of the scroll view: it scrolls with the
// content until it reaches the top, then stays there. 62 px high on the page background; while
// content lies under it, a 1 px bottom line in the outline-variant colour at 60 %.
class CoinsPinnedHeader : public QWidget {
    Q_OBJECT
  public:
    static constexpr int kHeight = 62;
    // Stands where `slot` (a fixed 62 px placeholder inside `area`'s content) is, on `area`'s viewport.
    CoinsPinnedHeader(QScrollArea* area, QWidget* slot, CoinsTabSelector* selector);
    CoinsTabSelector* selector() const { return _selector; }
    bool isPinned() const { return _pinned; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent*) override;

  private:
    void place();
    QScrollArea* _area;
    QPointer<QWidget> _slot;
    CoinsTabSelector* _selector;
    bool _pinned = false;
};

void showCoinsInfoDialog(QWidget* context);

}  // namespace tovik::coins
