#pragma once
// The answer screen's HTML renderer as other features that show answer HTML (research answers)
// see it: a widget made by `makeResearchAnswerHtml`, read back through `AnswerHtmlPane`.
#include <QString>
#include <QWidget>

#include <functional>

namespace tovik::answer {

class AnswerHtmlPane : public QWidget {
    Q_OBJECT
  public:
    using QWidget::QWidget;
    virtual QString plainText() const = 0;
    // The first link whose text contains `text`, activated; for tests and keyboard use.
    virtual bool activateLinkWithText(const QString& text) = 0;
};

// A view of `html` laid out as a research answer; `onLink(text, href)` hears every link but "#"
// anchors.
AnswerHtmlPane* makeResearchAnswerHtml(const QString& html,
                                       std::function<void(const QString& text, const QString& href)> onLink,
                                       QWidget* parent);

}  // namespace tovik::answer
