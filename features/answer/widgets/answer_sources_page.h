#pragma once
// The sources page of a turn: its sources as large cards and its images as a grid of cards, under
// a Sources / Images tab bar; titled by what it holds.
#include "features/answer/widgets/answer_media_items.h"
#include "features/answer/widgets/source_tag.h"

#include <QWidget>

class QScrollArea;

namespace tovik::answer {

class AnswerMediaTabBar;

// What the sources page is opened with (the extra of "/answer-sources").
struct AnswerSourcesArgs {
    QList<SourceTag> sources;
    QList<HomeImage> images;
    AnswerMediaTab initialTab = AnswerMediaTab::sources;
    QString heroPrefix;
};

class AnswerSourcesPage : public QWidget {
    Q_OBJECT
  public:
    AnswerSourcesPage(QList<SourceTag> sources, QList<HomeImage> images, AnswerMediaTab initialTab,
                      QString heroPrefix, std::function<void()> onBack, QWidget* parent = nullptr);
    static QString pageTitle(int sources, int images);
    AnswerMediaTab tab() const { return _tab; }
    void selectTab(AnswerMediaTab tab);
    static int imageColumns(double width) { return width >= 560 ? 3 : 2; }
    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return false; }  // the page's height is its host's
    // A chosen card: its link to the browser and a note saying so.
    void openEntry(const QString& link);

  protected:
    bool event(QEvent* e) override;
    void paintEvent(QPaintEvent*) override;
    void showEvent(QShowEvent*) override;
    void resizeEvent(QResizeEvent*) override;

  private:
    void rebuild();
    void centreList();
    int _builtColumns = 0;  // the image grid's column count as built
    QList<SourceTag> _sources;
    QList<HomeImage> _images;
    QString _heroPrefix;
    bool _arrived = false;
    AnswerMediaTab _tab;
    AnswerMediaTabBar* _tabs;
    QScrollArea* _scroll;
};

// Opens the sources page of a turn: pushed as "/answer-sources" (the back action returns to the
// answer), or over the window when no router runs.
void openAnswerSources(QWidget* context, const QList<AnswerSource>& sources, const QList<AnswerImage>& images,
                       AnswerMediaTab tab, const QString& heroPrefix);

}  // namespace tovik::answer
