/*
 * Turns the state of one answering turn into its progress line. The check for whether the line
 * shows and the choice of its words are separate, and the wording does not test the turn's status,
 * so a label alone does not mean the line is due. Conditions are tried in order and the first
 * match wins, with the load phase consulted last.
 */
#include "features/answer/presentation/answer_progress.h"

#include "platform/text/trim.h"

namespace tovik::answer {

bool AnswerProgress::shows(const AnswerEntry& t) {
    if (t.status != AnswerEntryStatus::answering) return false;
    // Blank HTML still hides the line here, whereas contentReady() also requires visible text.
    return !(t.textComplete && (!t.followUps.isEmpty() || t.payloadFinished));
}

AnswerProgress AnswerProgress::of(const AnswerEntry& t) {
    const bool hasText = !text::trim(t.html).isEmpty();
    const bool attached = t.prompt.attachment.has_value();
    // Progress starts at 0, so a fresh turn with an attachment counts as uploading until it
    // reaches 1.0 or text arrives.
    const bool uploading = attached && t.uploadProgress < 1.0 && !hasText;
    const bool imageTool = t.prompt.tool == prompt_bar::AnswerPromptTool::createImage ||
                           t.prompt.tool == prompt_bar::AnswerPromptTool::editImage;
    auto counted = [](qsizetype n, const char* one, const char* many) {
        return QStringLiteral("Found %1 %2").arg(n).arg(QString::fromLatin1(n == 1 ? one : many));
    };
    if (t.reconnectAttempt >= 1) return {QStringLiteral("Reconnecting (%1/3)").arg(t.reconnectAttempt)};
    if (uploading) return {imageTool ? QStringLiteral("Uploading image") : QStringLiteral("Uploading file")};
    if (t.prompt.tool == prompt_bar::AnswerPromptTool::createImage && !hasText)
        return {QStringLiteral("Generating image")};
    if (t.prompt.tool == prompt_bar::AnswerPromptTool::editImage && !hasText)
        return {QStringLiteral("Editing image")};
    // Reached only once the upload is at 1.0, since lower values returned above.
    if (attached && !hasText) return {QStringLiteral("Reading file")};
    // Must precede the switch, or a finished text would keep showing its last phase.
    if (t.textComplete && t.followUps.isEmpty()) return {QStringLiteral("Finding related questions...")};
    switch (t.loadPhase) {
        case AnswerLoadPhase::none:
        case AnswerLoadPhase::searchingSources:
            return {QStringLiteral("Searching for relevant sources...")};
        case AnswerLoadPhase::sourcesFound:
            return {counted(t.sources.size(), "source", "sources")};
        case AnswerLoadPhase::findingImages:
            return {QStringLiteral("Finding relevant images...")};
        case AnswerLoadPhase::imagesFound:
            return {counted(t.images.size(), "image", "images")};
        case AnswerLoadPhase::usingGatheredInfo:
            return {QStringLiteral("Using the information gathered")};
        case AnswerLoadPhase::writing:
            return {QStringLiteral("Writing an answer...")};
    }
    return {};
}

}  // namespace tovik::answer
