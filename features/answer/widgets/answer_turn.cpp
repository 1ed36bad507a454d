/*
 * Renders answer HTML into a rich-text view, and updates that view in place as long as its picture
 * mode, fixed in its options when it was built, still matches.
 */
#include "features/answer/widgets/answer_turn.h"

#include "features/answer/presentation/answer_html.h"
#include "features/answer/widgets/answer_html_view.h"
#include "features/answer/widgets/answer_source_sheet.h"

#include <QPointer>

namespace tovik::answer {

QString answerTurnHtml(const QString& html, const QString& readLabel) {
    return injectReadLabel(answerVisibleHtml(html), readLabel);
}

QWidget* buildAnswerTurn(const AnswerTurnInput& input, QWidget* parent) {
    AnswerHtmlOptions o;
    o.flavor = AnswerHtmlOptions::Flavor::turn;
    o.isPicture = input.isPicture || answerIsPicture(input.html);
    o.onAskSelection = input.onAskSelection;
    // The link callback is set before the view exists, so it reaches the view through this shared
    // pointer, filled in below; QPointer turns null if the view is deleted first.
    auto holder = std::make_shared<QPointer<QWidget>>();
    o.onLink = [holder](const AnswerLinkActivation& link) {
        followAnswerLink(*holder, link, link.text.trimmed());
    };
    auto* view = new AnswerHtmlView(answerTurnHtml(input.html, input.readLabel), o, parent);
    *holder = view;
    return view;
}

bool updateAnswerTurn(QWidget* view, const AnswerTurnInput& input) {
    auto* v = qobject_cast<AnswerHtmlView*>(view);
    if (!v || v->options().isPicture != (input.isPicture || answerIsPicture(input.html))) return false;
    v->setHtml(answerTurnHtml(input.html, input.readLabel));
    return true;
}

}  // namespace tovik::answer
