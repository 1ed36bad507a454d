/*
 * Builds new turns and answers questions about a turn or the whole page from the stored fields.
 * Nothing is cached, so each result follows the fields as they stand at the call.
 */
#include "features/answer/presentation/answer_state.h"

#include "platform/text/trim.h"

#include <algorithm>

namespace tovik::answer {

QString toString(AnswerSignal s) {
    return s == AnswerSignal::historyChanged ? QStringLiteral("AnswerSignal.historyChanged")
                                             : QStringLiteral("AnswerSignal.none");
}

bool AnswerEntry::isMediaPrompt(const prompt_bar::AnswerPrompt& p) {
    return p.attachment || p.tool == prompt_bar::AnswerPromptTool::createImage ||
           p.tool == prompt_bar::AnswerPromptTool::editImage;
}

AnswerEntry AnswerEntry::fresh(int id, const prompt_bar::AnswerPrompt& prompt) {
    AnswerEntry e;
    e.id = id;
    e.prompt = prompt;
    // The other fields keep their defaults, including the answering status, so the turn counts in
    // isAnswering() as soon as it is in the list.
    e.loadPhase = isMediaPrompt(prompt) ? AnswerLoadPhase::none : AnswerLoadPhase::searchingSources;
    return e;
}

bool AnswerEntry::contentReady() const {
    return textComplete && !text::trim(html).isEmpty() && (!followUps.isEmpty() || payloadFinished);
}

bool AnswerEntry::isCanvas() const {
    // A title that is present but empty does not count.
    return prompt.tool == prompt_bar::AnswerPromptTool::canvas || (canvasTitle && !canvasTitle->isEmpty());
}

bool AnswerEntry::isDeepResearch() const {
    return prompt.tool == prompt_bar::AnswerPromptTool::deepResearch ||
           (deepResearchTitle && !deepResearchTitle->isEmpty());
}

bool AnswerState::isAnswering() const {
    return std::any_of(turns.begin(), turns.end(),
                       [](const AnswerEntry& e) { return e.status == AnswerEntryStatus::answering; });
}

bool AnswerState::showPromptStop() const {
    return std::any_of(turns.begin(), turns.end(), [](const AnswerEntry& e) {
        // A turn may still be answering with its content ready: this then turns false while
        // isAnswering() stays true.
        return e.status == AnswerEntryStatus::answering && !e.contentReady();
    });
}

QString AnswerState::activeTitle() const {
    if (turns.isEmpty()) return QString();
    // With 3 turns, index 5 gives the last and -1 the first; the empty check must come first, as
    // std::clamp needs an upper bound not below 0.
    return turns[std::clamp(activeIndex, 0, int(turns.size()) - 1)].prompt.query;
}

}  // namespace tovik::answer
