#pragma once
// The state of one answer page: its turns, the conversation's ids and the one-shot signal.
#include "features/answer/domain/answer_types.h"

namespace tovik::answer {

enum class AnswerSignal { none, historyChanged };
QString toString(AnswerSignal s);  // "AnswerSignal.historyChanged"

struct AnswerEntry {
    int id = 0;
    prompt_bar::AnswerPrompt prompt;
    AnswerEntryStatus status = AnswerEntryStatus::answering;
    double uploadProgress = 0;
    QString html;
    bool textComplete = false;
    QList<AnswerSource> sources;
    QList<AnswerImage> images;
    QList<AnswerProduct> products;
    QList<QString> followUps;
    QString message;
    int reconnectAttempt = 0;
    AnswerLoadPhase loadPhase = AnswerLoadPhase::searchingSources;
    int likeStatus = 2;
    std::optional<QString> deepResearchTitle;
    std::optional<QString> deepResearchDescription;
    std::optional<QString> canvasTitle;
    std::optional<QString> canvasDescription;
    std::optional<QList<MapData>> mapList;
    VideoRef video;
    std::optional<QString> shoppingBannerHtml;
    bool payloadFinished = false;

    // A new turn as a submit, retry or reconnect starts it.
    static AnswerEntry fresh(int id, const prompt_bar::AnswerPrompt& prompt);
    // A turn with an attachment or of an image tool: no search phases.
    static bool isMediaPrompt(const prompt_bar::AnswerPrompt& prompt);

    bool contentReady() const;
    bool isCanvas() const;
    bool isDeepResearch() const;
    bool operator==(const AnswerEntry&) const = default;
};

struct AnswerState {
    QList<AnswerEntry> turns;
    int activeIndex = 0;
    QString chatId;
    std::optional<QString> spaceId;
    bool isLoadingThread = false;
    AnswerSignal signal = AnswerSignal::none;
    int signalId = 0;

    bool isAnswering() const;
    bool showPromptStop() const;
    QString activeTitle() const;
    bool isSpaceChat() const { return spaceId && !spaceId->isEmpty(); }
    bool operator==(const AnswerState&) const = default;
};

}  // namespace tovik::answer
