#pragma once
// One piece of answer HTML as rich, selectable text: the page styling stripped, the reading-time
// row under the first heading, reference and advertiser pills, pictures, tables; links open in
// the browser (http and https only), advertiser links open the source sheet.
#include <QString>

#include <functional>

class QWidget;

namespace tovik::answer {

struct AnswerTurnInput {
    QString html;
    QString readLabel;
    bool isPicture = false;
    std::function<void(const QString&)> onAskSelection;
};

QWidget* buildAnswerTurn(const AnswerTurnInput& input, QWidget* parent);
// Shows `input` in a render that buildAnswerTurn made, keeping what the two texts share; false
// when that render cannot show it (a picture answer after a text one, or the other way round).
bool updateAnswerTurn(QWidget* view, const AnswerTurnInput& input);
// The HTML a turn renders: visible HTML with the reading-time row injected.
QString answerTurnHtml(const QString& html, const QString& readLabel);

}  // namespace tovik::answer
