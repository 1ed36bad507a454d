/*
 * Sends a spoken question to the backend and turns the HTML answer into text fit for speech.
 * AskVoice rejects a blank prompt before any request and hands the trimmed one to replyTo. That
 * method posts the form, maps client exceptions to failures, checks the shape of the body and
 * passes the reply through plainSpeech. A caller gets either a non-empty text or an exception.
 */
#include "features/voice_mode/data/voice_reply_repository_impl.h"

#include "core/errors/exceptions.h"
#include "core/network/api_client.h"
#include "platform/json/json.h"
#include "platform/json/json_getters.h"
#include "platform/text/trim.h"

namespace tovik::voice_mode {

QCoro::Task<QString> AskVoice::ask(QString prompt) {
    const QString trimmed = text::trim(prompt);
    if (trimmed.isEmpty()) throw core::ServerFailure(QStringLiteral("Say something first."));
    QCoro::Task<QString> asking = _repo->replyTo(trimmed);
    co_return co_await asking;
}

QString VoiceReplyRepositoryImpl::plainSpeech(const QString& html) {
    // Tags become spaces.
    QString noTags;
    noTags.reserve(html.size());
    for (qsizetype i = 0; i < html.size(); ++i) {
        if (html[i] == u'<') {
            // A "<" counts as a tag only when a later ">" has something before it, so "a < b" and
            // "<>" stay as text.
            const qsizetype close = html.indexOf(u'>', i + 1);
            if (close > i + 1) {
                noTags.append(u' ');
                i = close;
                continue;
            }
        }
        noTags.append(html[i]);
    }
    // The six entities in one pass, so that "&amp;lt;" reads as "&lt;" and not as "<".
    static const std::pair<QStringView, QChar> kEntities[] = {{u"&nbsp;", u' '}, {u"&amp;", u'&'},
                                                              {u"&lt;", u'<'},   {u"&gt;", u'>'},
                                                              {u"&quot;", u'"'}, {u"&#39;", u'\''}};
    // Decoding comes after the tag pass, so "&lt;b&gt;" ends as the text "<b>" and is not dropped
    // as a tag.
    QString decoded;
    decoded.reserve(noTags.size());
    for (qsizetype i = 0; i < noTags.size(); ++i) {
        bool replaced = false;
        if (noTags[i] == u'&')
            for (const auto& [entity, ch] : kEntities)
                if (QStringView(noTags).mid(i).startsWith(entity)) {
                    decoded.append(ch);
                    // The loop adds the last step itself: "&amp;" has 5 characters, so i moves by
                    // 4 here and by 1 there.
                    i += entity.size() - 1;
                    replaced = true;
                    break;
                }
        if (!replaced) decoded.append(noTags[i]);
    }
    QString collapsed;
    bool space = false;
    for (const QChar c : decoded) {
        // QChar::isSpace does not cover U+FEFF, the zero width no-break space, so it is tested
        // apart.
        if (c.isSpace() || c == QChar(0xFEFF)) {
            space = true;
            continue;
        }
        // The space is written only before the next visible character, so " a  b " becomes "a b"
        // with nothing at either end.
        if (space && !collapsed.isEmpty()) collapsed.append(u' ');
        space = false;
        collapsed.append(c);
    }
    if (collapsed.size() <= 900) return collapsed;
    // The search starts at index 900 itself, so a period there gives 901 characters. A last period
    // at index 40 would leave only 41, so up to index 80 it is ignored and the text is cut hard at
    // 900.
    const qsizetype period = collapsed.lastIndexOf(u'.', 900);
    return period > 80 ? collapsed.left(period + 1) : collapsed.left(900);
}

QCoro::Task<QString> VoiceReplyRepositoryImpl::replyTo(QString prompt) {
    const QString fallback = QStringLiteral("Could not get a voice answer.");
    Json body;
    std::exception_ptr error;
    try {
        core::PostOptions o;
        o.body = core::FormFields{{QStringLiteral("prompt"), Json(prompt.toStdString())}};
        o.bodyType = core::ApiBodyType::multipart;
        QCoro::Task<Json> posting = _client->post(QStringLiteral("app/get-prompt-response"), std::move(o));
        body = co_await posting;
    } catch (const core::CacheException&) {
        error = std::make_exception_ptr(core::CacheFailure(QStringLiteral("No cached response found")));
    } catch (const core::ApiException&) {
        try {
            // The call is expected to throw the matching failure, which the inner catch keeps.
            // Should it return, error stays empty and the null body leads to the fallback text.
            core::rethrowAsFailure(std::current_exception());
        } catch (...) {
            error = std::current_exception();
        }
    } catch (...) {
        error = std::current_exception();
    }
    if (error) std::rethrow_exception(error);
    if (body.is_null()) throw core::ServerFailure(fallback);
    if (!body.is_object()) throw core::ServerFailure(fallback);
    const Json* success = json::member(body, "success");
    const Json* status = json::member(body, "status");
    // Either sign is enough, but the types are strict: a "success" of 1 or "true" does not count.
    const bool ok = (success && success->is_boolean() && success->get<bool>()) ||
                    (status && status->is_string() && status->get_ref<const std::string&>() == "success");
    if (ok) {
        const Json* reply = json::member(body, "reply");
        if (reply && reply->is_string()) {
            const QString plain = plainSpeech(json::toQString(reply->get_ref<const std::string&>()));
            // A reply such as "<p></p>" is empty once reduced, so it goes on to the message or the
            // fallback like a missing one.
            if (!plain.isEmpty()) co_return plain;
        }
    }
    const Json* message = json::member(body, "message");
    if (message && message->is_string()) {
        const QString m = text::trim(json::toQString(message->get_ref<const std::string&>()));
        if (!m.isEmpty()) throw core::ServerFailure(m);
    }
    throw core::ServerFailure(fallback);
}

}  // namespace tovik::voice_mode
