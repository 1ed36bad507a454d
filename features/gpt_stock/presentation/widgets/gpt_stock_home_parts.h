#pragma once
// What the market home's sections share: box helpers, headings, notes, buttons, web pictures, a
// pressable area, and the builders one tab takes from another. Internal to the stock views.
#include "features/gpt_stock/presentation/formatters/gpt_stock_home_rules.h"
#include "features/gpt_stock/presentation/widgets/gpt_stock_home_sections.h"
#include "ui_kit/src/widgets/material_icons.h"

#include <QAbstractButton>
#include <QLayout>
#include <QMargins>
#include <QWidget>

#include <functional>

class QHBoxLayout;
class QScrollArea;
class QVBoxLayout;

namespace tovik::ui {
class TovikAppButton;
}

namespace tovik::gpt_stock::home_parts {

namespace rules = home_rules;

namespace homeGlyph = ui::MaterialIcons;

QColor argbColor(rules::Argb c);
// Drags by mouse, touch and trackpad; a press reaches the tiles at once, so taps stay taps.
void dragScroll(QScrollArea* area);
// A widget with a box layout (handed out through `out`).
QWidget* vbox(int spacing = 0, QMargins margins = {}, QVBoxLayout** out = nullptr);
QWidget* hbox(int spacing = 0, QMargins margins = {}, QHBoxLayout** out = nullptr);
QWidget* inset(QWidget* child, int side);
QWidget* heading(const QString& text, double size = 20);
QWidget* centredNote(const QString& text, const QString& name = {});
ui::TovikAppButton* primaryButton(const QString& label, std::function<void()> onPressed);
// Previous / Next of equal width; an absent action disables its button.
QWidget* pagerButtons(std::function<void()> onPrevious, std::function<void()> onNext, int height,
                      const QString& namePrefix);
// A picture from the network, only for web addresses; anything else shows the fallback icon.
QWidget* webImage(const QString& src, int w, int h, double radius, char32_t fallback, double iconSize);
void addIf(QVBoxLayout* l, QWidget* w);
QWidget* scrollable(QWidget* content);

// A flat pressable area sized by its own layout (a QPushButton ignores a layout's size).
class PressArea : public QAbstractButton {
  public:
    PressArea() {
        setCursor(Qt::PointingHandCursor);
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    }
    QSize sizeHint() const override { return layout() ? layout()->sizeHint() : QSize(); }
    QSize minimumSizeHint() const override { return layout() ? layout()->minimumSize() : QSize(); }

  protected:
    void paintEvent(QPaintEvent*) override {}
};

// The sections the tabs are made of.
QWidget* statsPanel(const StockQuote& q);
QWidget* divider();
QWidget* marketSummary(const QList<NewsItem>& items, const QString& time, bool fullWidth);
QWidget* newsCard(const NewsItem& item, bool large, bool narrow, const GptStockHomeActions& a);
QWidget* trendingNews(const QList<NewsItem>& items, int width, bool sideMargin, const GptStockHomeActions& a);
QWidget* heatmapSection(const QList<HeatmapSector>& sectors, const GptStockHomeActions& a);
QWidget* changePill(const QString& text, double change);
QWidget* assetListCard(const QString& title, const QList<MarketSector>& items,
                       std::function<void(const QString&)> onSelect);
QWidget* popularCrypto(const QList<CryptoQuote>& items);
QWidget* questionBlock(const PredictionQuestion& q);
QWidget* predictionMarketsCard(const QList<PredictionQuestion>& questions, bool showTitle);
// The US Market tab's placeholder at `width`, in a scroll view.
QWidget* usMarketLoading(int width);

}  // namespace tovik::gpt_stock::home_parts
