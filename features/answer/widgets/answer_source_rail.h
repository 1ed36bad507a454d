#pragma once
// The source rail under an answer: a Sources / Images tab bar over one row of previews (as many
// as fit, and a "+N more" tile), opening the sources page; and its shimmering placeholder.
#include "features/answer/widgets/answer_media_items.h"
#include "features/answer/widgets/source_tag.h"

#include <QWidget>

#include <functional>

namespace tovik::answer {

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
    void mouseReleaseEvent(QMouseEvent*) override;
    void showEvent(QShowEvent*) override;

  private:
    void rebuildRow();
    QRect cardRect() const;
    QRect tabRect(int index) const;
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
