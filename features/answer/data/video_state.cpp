#include "features/answer/public/video_state.h"

#include "core/network/api_client.h"
#include "platform/html/html_document.h"
#include "platform/json/json_getters.h"
#include "platform/regex/regex.h"
#include "platform/text/trim.h"

#include <QUrl>

namespace tovik::answer {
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

}  // namespace

QCoro::Task<Json> requestVideoState(std::shared_ptr<core::IApiClient> client, QString videoId) {
    core::PostOptions o;
    o.bodyType = core::ApiBodyType::multipart;
    o.body = core::FormFields{{QStringLiteral("video_id"), Json(json::toStdString(videoId))},
                              {QStringLiteral("uploadstatus"), Json("1")}};
    // Named before the await (g++ 12).
    QCoro::Task<Json> posting = client->post(QStringLiteral("app/video/get_video_url"), std::move(o));
    co_return co_await posting;
}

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

bool saysFailed(const Json& map) {
    const QString status = json::getText(map, "status").toLower();
    if (status == QStringLiteral("error") || status == QStringLiteral("failed")) return true;
    const Json* s = json::member(map, "success");
    return s && s->is_boolean() && !s->get<bool>();
}

VideoState readVideoState(const Json& reply) {
    const Json normalized = reply.is_object() ? Json() : normalizeReply(reply);
    const Json& map = reply.is_object() ? reply : normalized;
    if (saysFailed(map)) {
        const QString raw = json::findText(map, "message").value_or(json::getText(map, "response"));
        const QString clean = cleanResponseMessage(raw);
        return {VideoState::Kind::failed, {}, clean.isEmpty() ? kVideoFailedMessage : clean};
    }
    const QString url = text::trim(json::getText(map, "videourl"));
    if (json::getText(map, "status").toLower() != QStringLiteral("success") || url.isEmpty()) return {};
    // A server that names a local file, a script or a share gets nothing opened.
    if (!isWebAddress(url)) return {VideoState::Kind::refused, {}, {}};
    return {VideoState::Kind::ready, url, {}};
}

}  // namespace tovik::answer
