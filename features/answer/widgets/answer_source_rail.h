#pragma once
// The source rail under an answer: a Sources / Images tab bar over one row of previews (as many
// as fit, and a "+N more" tile), opening the sources page; its shimmering placeholder; and the tab
// bar itself, which the sources page shows too.
#include "features/answer/widgets/answer_media_items.h"
#include "features/answer/widgets/source_tag.h"

#include <QWidget>

#include <functional>

class QAbstractButton;

namespace tovik::answer {

// The Sources / Images pill: one tab per kind that has items (Sources alone when neither has), the
// shown tabs sharing the width. A tap reports its tab, also the one already selected.
class AnswerMediaTabBar : public QWidget {
    Q_OBJECT
  public:
    using Changed = std::function<void(AnswerMediaTab)>;
    AnswerMediaTabBar(int sources, int images, AnswerMediaTab selected, Changed onChanged,
                      QWidget* parent = nullptr);
    void setCounts(int sources, int images);
    void setSelected(AnswerMediaTab tab);
    // The tabs shown, in order, and which of them is selected (null when none is shown).
    QList<QAbstractButton*> tabs() const;
    QAbstractButton* selectedTab() const;
    QSize sizeHint() const override { return {600, 44}; }

  protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;

  private:
    void refresh();
    int _sources = 0, _images = 0;
    AnswerMediaTab _selected;
    Changed _onChanged;
    QAbstractButton* _sourcesTab;
    QAbstractButton* _imagesTab;
};

class AnswerSourceRail : public QWidget {
    Q_OBJECT
  public:
    using OpenAll = std::function<void(AnswerMediaTab)>;
    AnswerSourceRail(QList<SourceTag> sources, QList<HomeImage> images, QString heroPrefix, OpenAll openAll,
                     QWidget* parent = nullptr);
    void setInputs(QList<SourceTag> sources, QList<HomeImage> images);
    AnswerMediaTab tab() const;
    void selectTab(AnswerMediaTab tab);
    // What the row shows at the current width.
    int visibleCount() const { return _visible; }
    int hiddenCount() const { return _hidden; }
    bool isFitted() const { return _fitted; }
    QList<QWidget*> rowItems() const { return _items; }
    void openAll();

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;
    void showEvent(QShowEvent*) override;

  private:
    void rebuildRow();
    QRect cardRect() const;
    AnswerMediaTabBar* _tabs;
    QList<SourceTag> _sources;
    QList<HomeImage> _images;
    QString _heroPrefix;
    OpenAll _openAll;
    AnswerMediaTab _tab = AnswerMediaTab::sources;
    bool _hadSources = false;
    QList<QWidget*> _items;
    QWidget* _strip = nullptr;
    int _visible = 0, _hidden = 0;
    bool _fitted = false;
    int _builtWidth = -1;
};

// The placeholder of the rail while a turn waits for its sources.
class AnswerSourceShimmer : public QWidget {
    Q_OBJECT
  public:
    explicit AnswerSourceShimmer(QWidget* parent = nullptr);
    QSize sizeHint() const override { return {600, 12 + 44 + 12 + 62 + 14 + 8}; }

  protected:
    void resizeEvent(QResizeEvent*) override;
    void paintEvent(QPaintEvent*) override;

  private:
    QList<QWidget*> _bars;
};

}  // namespace tovik::answer
