#pragma once
// Folds the answer's server-sent events, one at a time, into answer stream events: accumulates
// the text of "message" events, completes it once, links keywords into it and translates every
// other named event through the payload parser and the HTML cleaner. One assembler per request.
//
// Growing the text costs time linear in its length: each chunk is cleaned once as it arrives
// (the streamed cleaning is local), never the whole buffer again.
#include "core/network/sse/sse.h"
#include "features/answer/data/answer_payload_parser.h"
#include "features/answer/data/html_cleaner.h"
#include "features/answer/domain/answer_stream_event.h"

#include <QCoroTask>

namespace tovik::answer {

class AnswerStreamAssembler {
  public:
    // `siteDomain` completes the fallback refusal text.
    explicit AnswerStreamAssembler(QString siteDomain = QString()) : _siteDomain(std::move(siteDomain)) {}

    // The events of one server event, in the order they must be applied. Waits for keyword
    // linking when the event completes or re-links the text.
    QCoro::Task<QList<AnswerStreamEvent>> add(core::SseEvent event);
    // End of a stream that was not stopped: the completion, when the text never completed.
    QCoro::Task<QList<AnswerStreamEvent>> finish();
    bool stopped() const { return _stopped; }

    QString refusalFallback() const;

  private:
    QCoro::Task<QList<AnswerStreamEvent>> complete();
    static QString messageChunk(const QString& data);

    QString _siteDomain;
    QString _buffer;
    StreamedHtmlCleaner _streamed;
    QList<KeywordPair> _keywords;
    std::optional<QString> _completedHtml;
    bool _stopped = false;
};

}  // namespace tovik::answer
