/*
 * Turns one server event at a time into the answer events the caller applies, keeping the growing
 * text, the latest keywords and the completed HTML between calls. Message chunks go into a raw
 * buffer and a streamed cleaner; the cleaner supplies the text shown meanwhile, and complete()
 * later cleans the whole buffer and links the keywords into it. Completion can come from
 * "message_complete", "end" or finish(), and the stored HTML makes it happen once. A limit or a
 * refusal sets the stopped flag, after which add() and finish() yield nothing. Calls must not
 * overlap, because they suspend while sharing this state.
 */
#include "features/answer/data/answer_stream_assembler.h"

#include "features/answer/answer_log.h"
#include "features/answer/data/answer_keyword_linker.h"
#include "platform/json/json.h"
#include "platform/text/trim.h"

#include <QCoroFuture>
#include <QtConcurrent/QtConcurrentRun>

namespace tovik::answer {

// Stands in when a "not_safe" event yields no refusal text of its own. The site domain goes right
// before " Sign Up", so "example.com" ends the sentence with "using example.com Sign Up".
QString AnswerStreamAssembler::refusalFallback() const {
    return QStringLiteral(
               "Please verify you are 18 years of age or older by creating a FREE account to continue "
               "using ") +
           _siteDomain + QStringLiteral(" Sign Up");
}

// A chunk that parses as a JSON string is decoded and kept as it is, so "a\nb" in quotes gives two
// lines. Anything else, including other valid JSON such as 42, goes through the cleaner from the
// untrimmed data, which lets the cleaner see the spaces between chunks.
QString AnswerStreamAssembler::messageChunk(const QString& data) {
    const std::optional<Json> v = json::parse(text::trim(data));
    if (v && v->is_string()) return json::toQString(v->get_ref<const std::string&>());
    return HtmlCleaner::clean(data, HtmlCleaner::Text::messageChunk);
}

QCoro::Task<QList<AnswerStreamEvent>> AnswerStreamAssembler::add(core::SseEvent event) {
    const QString name = text::trim(event.event);
    const QString& data = event.data;
    qCDebug(answerDebugLog).noquote()
        << "answer event: " + (name.isEmpty() ? QStringLiteral("(unnamed)") : name);
    QList<AnswerStreamEvent> out;
    if (_stopped) co_return out;

    // The limit can arrive as the event's name or, in an unnamed event, as its data, with or
    // without quotes. This test therefore has to come before the check below that drops unnamed
    // events.
    QString limit = name.isEmpty() ? data : name;
    limit.remove(u'"');
    if (text::trim(limit) == QLatin1String("IPLimitExceeded")) {
        _stopped = true;
        out.append(AnswerLimitReached{true});
        co_return out;
    }
    // Handled before the empty-data check, so the marker counts even when it carries no data.
    if (name == QLatin1String("dataDone")) {
        out.append(AnswerPayloadFinished{});
        co_return out;
    }
    if (name.isEmpty() || data.isEmpty()) co_return out;

    if (name == QLatin1String("not_safe")) {
        _stopped = true;
        QString refusal = AnswerPayloadParser::refusal(data);
        if (refusal.isEmpty()) refusal = refusalFallback();
        out.append(AnswerBlocked{refusal});
    } else if (name == QLatin1String("message")) {
        const QString chunk = messageChunk(data);
        _buffer += chunk;
        // Both copies get the same chunk: the streamed cleaner gives the text to show now, while
        // the buffer keeps the input for the full cleaning at completion.
        _streamed.feed(chunk);
        out.append(AnswerTextUpdated{_streamed.current()});
    } else if (name == QLatin1String("message_complete")) {
        QList<AnswerStreamEvent> done = co_await complete();
        out.append(done);
    } else if (name == QLatin1String("keywords")) {
        // Keywords that come before completion are only stored, and complete() links them. When
        // they come later, the finished HTML is linked again and sent as a second completed text
        // that replaces the first. Each event replaces the earlier keyword list, even with an
        // empty one.
        _keywords = AnswerPayloadParser::keywords(data);
        if (_completedHtml && !_keywords.isEmpty()) {
            // The task is named first: g++ 12 may destroy a co_await expression's temporaries twice.
            QCoro::Task<QString> linking = AnswerKeywordLinker::link(*_completedHtml, _keywords);
            QString linked = co_await linking;
            _completedHtml = linked;
            out.append(AnswerTextCompleted{linked});
        }
    } else if (name == QLatin1String("sourceLinks") || name == QLatin1String("sourceLinksAll")) {
        const bool all = name == QLatin1String("sourceLinksAll");
        QList<AnswerSource> sources = AnswerPayloadParser::sources(HtmlCleaner::clean(
            HtmlCleaner::clean(data, HtmlCleaner::Text::eventPayload), HtmlCleaner::Text::answerHtml));
        // An empty "sourceLinksAll" is still reported, whereas an empty "sourceLinks" is dropped.
        if (!sources.isEmpty() || all) out.append(AnswerSourcesReceived{std::move(sources), all});
    } else if (name == QLatin1String("images")) {
        QList<AnswerImage> images =
            AnswerPayloadParser::images(HtmlCleaner::clean(data, HtmlCleaner::Text::eventPayload));
        if (!images.isEmpty()) out.append(AnswerImagesReceived{std::move(images)});
    } else if (name == QLatin1String("shoppingBannerHtml")) {
        const QString html = HtmlCleaner::clean(data, HtmlCleaner::Text::eventPayload);
        if (!text::trim(html).isEmpty())
            out.append(AnswerProductsReceived{AnswerPayloadParser::products(html), html});
    } else if (name == QLatin1String("followUpQuestions")) {
        QList<QString> questions = AnswerPayloadParser::followUps(data);
        if (!questions.isEmpty()) out.append(AnswerFollowUpsReceived{std::move(questions)});
    } else if (name == QLatin1String("ChatHistoryId") || name == QLatin1String("deepResearchTitle") ||
               name == QLatin1String("deepResearchDescription")) {
        QString value = HtmlCleaner::clean(data, HtmlCleaner::Text::eventPayload);
        // Quotes are removed before trimming, so an id sent as "42" in quotes becomes 42, and a
        // quoted or bare null is recognised as no id below.
        value.remove(u'"');
        value = text::trim(value);
        if (name == QLatin1String("ChatHistoryId")) {
            if (!value.isEmpty() && value != QLatin1String("null")) out.append(AnswerChatIdReceived{value});
        } else if (!value.isEmpty()) {
            if (name == QLatin1String("deepResearchTitle"))
                out.append(AnswerDeepResearchTitleReceived{value});
            else
                out.append(AnswerDeepResearchDescriptionReceived{value});
        }
    } else if (name == QLatin1String("mapData")) {
        const std::optional<Json> v = json::parse(data);
        if (v && v->is_array()) out.append(AnswerMapDataReceived{QList<Json>(v->begin(), v->end())});
    } else if (name == QLatin1String("end")) {
        // If "message_complete" already completed the text, this adds nothing and only the final
        // event goes out. Otherwise the completed text precedes it.
        QList<AnswerStreamEvent> done = co_await complete();
        out.append(done);
        out.append(AnswerCompleted{});
    }
    co_return out;
}

QCoro::Task<QList<AnswerStreamEvent>> AnswerStreamAssembler::finish() {
    QList<AnswerStreamEvent> done = co_await complete();
    co_return done;
}

QCoro::Task<QList<AnswerStreamEvent>> AnswerStreamAssembler::complete() {
    QList<AnswerStreamEvent> out;
    // Guards the single completion: a stopped answer gets no final text, a completed one is not
    // cleaned again, and a stream without text gives no completion event.
    if (_stopped || _completedHtml || _buffer.isEmpty()) co_return out;
    // The whole answer is cleaned off the UI thread: a long one took tens of milliseconds there, in
    // the frame that ends its stream. A copy goes in and the result comes out; the events are
    // read one after another, so nothing else reaches this assembler meanwhile.
    // Named first: g++ 12 may destroy temporaries of a co_await expression twice.
    QFuture<QString> cleaning = QtConcurrent::run(
        [buffer = _buffer] { return HtmlCleaner::clean(buffer, HtmlCleaner::Text::answerHtml); });
    QString cleaned = co_await cleaning;
    _completedHtml = cleaned;
    QCoro::Task<QString> linking = AnswerKeywordLinker::link(*_completedHtml, _keywords);
    QString linked = co_await linking;
    _completedHtml = linked;
    out.append(AnswerTextCompleted{linked});
    co_return out;
}

}  // namespace tovik::answer
