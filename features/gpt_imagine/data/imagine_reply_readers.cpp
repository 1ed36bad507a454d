#include "features/gpt_imagine/data/imagine_reply_readers.h"

#include "core/network/api_client.h"
#include "features/gpt_imagine/data/models/imagine_creation_model.h"
#include "platform/html/html_document.h"
#include "platform/json/json_getters.h"
#include "platform/regex/regex.h"
#include "platform/text/trim.h"

#include <QUrl>

namespace tovik::gpt_imagine {
namespace {

const Regex& xmlDeclaration() {
    static const Regex r(QStringLiteral(R"(<\?xml[^>]*\??>)"), QStringLiteral("gi"));
    return r;
}
const Regex& processingInstruction() {
    static const Regex r(QStringLiteral(R"(<\?[^>]*\?>)"), QStringLiteral("g"));
    return r;
}
const Regex& anyTag() {
    static const Regex r(QStringLiteral(R"(<[^>]*>)"), QStringLiteral("g"));
    return r;
}
const Regex& whiteRun() {
    static const Regex r(QStringLiteral(R"(\s+)"), QStringLiteral("g"));
    return r;
}
const Regex& videoIdAttribute() {
    static const Regex r(QStringLiteral(R"(data-video-id=["'](\d+)["'])"));
    return r;
}

// The string form of the first of `keys` that is present and not null.
std::optional<QString> firstText(const Json& map, std::initializer_list<std::string_view> keys) {
    for (std::string_view k : keys)
        if (auto t = json::findText(map, k)) return t;
    return std::nullopt;
}

bool successIsFalse(const Json& map) {
    const Json* s = json::member(map, "success");
    return s && s->is_boolean() && !s->get<bool>();
}

}  // namespace

bool isWebAddress(const QString& address) {
    const QUrl url(text::trim(address), QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == QStringLiteral("http") || scheme == QStringLiteral("https")) &&
           !url.host().isEmpty();
}

Json normalizeReply(const Json& reply) {
    if (reply.is_object()) return reply;
    if (!reply.is_string()) return Json::object();
    const QString trimmed = text::trim(json::toQString(reply.get_ref<const std::string&>()));
    if (trimmed.isEmpty()) return Json::object();
    const qsizetype brace = trimmed.indexOf(QLatin1Char('{'));
    if (brace >= 0) {
        std::optional<Json> decoded = json::parse(QStringView(trimmed).mid(brace).toString());
        if (decoded && decoded->is_object()) return std::move(*decoded);
    }
    Json out = Json::object();
    out["response"] = json::toStdString(trimmed);
    return out;
}

QString cleanResponseMessage(const QString& input) {
    QString t = text::trim(input);
    if (t.isEmpty()) return {};
    t = xmlDeclaration().replace(t, QString());
    t = text::trim(processingInstruction().replace(t, QString()));
    if (t.contains(QLatin1Char('<'))) {
        html::HtmlDocument doc = html::HtmlDocument::parse(t);
        for (html::NodeId n : doc.querySelectorAll(doc.root(), u"script, style, video")) doc.remove(n);
        if (const html::NodeId body = doc.body(); body != html::kNoNode) t = doc.textContent(body);
    }
    t = anyTag().replace(t, QStringLiteral(" "));
    return text::trim(whiteRun().replace(t, QStringLiteral(" ")));
}

ImagineGenerationResultEntity readGenerationReply(const Json& map) {
    const QString raw = firstText(map, {"response", "message"}).value_or(QString());
    const QString clean = cleanResponseMessage(raw);
    const QString rawLower = raw.toLower(), cleanLower = clean.toLower();

    QString jobId = firstText(map, {"video_id", "videoid"}).value_or(QString());
    if (jobId.isEmpty())
        if (auto m = videoIdAttribute().exec(raw, 0)) jobId = m->captured(1);
    const QString status = json::getText(map, "status").toLower();

    const QString refused = QStringLiteral("could not be processed");
    const bool failed = status == QStringLiteral("error") || status == QStringLiteral("failed") ||
                        successIsFalse(map) || rawLower.contains(refused) || cleanLower.contains(refused) ||
                        rawLower.contains(QStringLiteral("#721c24")) || rawLower.contains(QStringLiteral("#f8d7da"));
    const bool carriesVideo = !jobId.isEmpty() || rawLower.contains(QStringLiteral("<video"));

    ImagineGenerationResultEntity r;
    r.succeeded = carriesVideo && !failed;
    if (r.succeeded && !jobId.isEmpty()) r.videoJobId = jobId;
    if (!clean.isEmpty()) r.message = clean;
    return r;
}

ImagineGenerationResultEntity readRejectedGeneration(const Json& body, const QString& exceptionMessage) {
    const QString raw = firstText(core::jsonMap(body), {"response", "message"}).value_or(exceptionMessage);
    const QString clean = cleanResponseMessage(raw);
    ImagineGenerationResultEntity r;
    r.message = clean.isEmpty() ? kGenerationFailed : clean;
    return r;
}

ImagineVideoState readVideoState(const Json& map) {
    const QString status = json::getText(map, "status").toLower();
    if (status == QStringLiteral("error") || status == QStringLiteral("failed") || successIsFalse(map)) {
        const QString clean = cleanResponseMessage(firstText(map, {"message", "response"}).value_or(QString()));
        return {ImagineVideoState::Kind::failed, {}, clean.isEmpty() ? kVideoFailed : clean};
    }
    const QString url = text::trim(json::getText(map, "videourl"));
    if (status == QStringLiteral("success") && !url.isEmpty() && isWebAddress(url))
        return {ImagineVideoState::Kind::ready, url, {}};
    return {};
}

QList<ImagineCreationEntity> readCreations(const Json& map) {
    QList<ImagineCreationEntity> out;
    const Json* data = json::member(map, "data");
    if (!data || !data->is_array()) return out;
    for (const Json& e : *data)
        if (e.is_object()) out.append(creationFromJson(e));
    return out;
}

}  // namespace tovik::gpt_imagine
