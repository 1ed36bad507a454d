#pragma once
// Shopping answers: the "Related Products & Tools" banner, the results panel in rows of 2 to 4
// columns, the collage read from the banner HTML, and the preference chips.
#include "features/answer/widgets/answer_media_items.h"

#include <QWidget>

namespace tovik::answer {

struct ShoppingCardItem {
    QString link, imageUrl, title, price, detail;
    // The ".product-card" blocks of banner HTML, else its ".ai-ads-block" links.
    static QList<ShoppingCardItem> parse(const QString& html);
    bool operator==(const ShoppingCardItem&) const = default;
};

// The address a card opens: the banner prefers the buy link, the results the product page.
QString bannerLinkOf(const HomeShoppingItem& item);
QString resultLinkOf(const HomeShoppingItem& item);
QList<QString> shoppingPreferenceValues(const QString& query);
bool shoppingHasPreferences(const QString& query);

class AnswerShoppingBanner : public QWidget {
    Q_OBJECT
  public:
    explicit AnswerShoppingBanner(QList<HomeShoppingItem> items, QWidget* parent = nullptr);
    static double cardWidth(double available);
};

class AnswerShoppingResults : public QWidget {
    Q_OBJECT
  public:
    explicit AnswerShoppingResults(QList<HomeShoppingItem> items, QWidget* parent = nullptr);
    static int columns(double width);
    QString headline() const;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

  protected:
    void resizeEvent(QResizeEvent*) override;
    void paintEvent(QPaintEvent*) override;

  private:
    QList<HomeShoppingItem> _items;
    QList<QWidget*> _cards;
};

class AnswerShoppingCollage : public QWidget {
    Q_OBJECT
  public:
    explicit AnswerShoppingCollage(const QString& bannerHtml, QWidget* parent = nullptr);
    const QList<ShoppingCardItem>& cards() const { return _cards; }

  private:
    QList<ShoppingCardItem> _cards;
};

class AnswerShoppingPromptChips : public QWidget {
    Q_OBJECT
  public:
    explicit AnswerShoppingPromptChips(QList<QString> values, QWidget* parent = nullptr);
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

  protected:
    void paintEvent(QPaintEvent*) override;

  private:
    QList<QRectF> layoutFor(int width) const;
    QList<QString> _values;
};

}  // namespace tovik::answer
