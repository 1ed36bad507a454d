/*
 * Turns loosely shaped replies, where fields may be missing or the facts sit inside markup, into
 * entities. Generation replies are judged from both their fields and their text, rejected ones
 * yield just a message, and creation lists skip entries that are not objects.
 */
#include "features/gpt_imagine/data/imagine_reply_readers.h"

#include "core/network/api_client.h"
#include "features/assistant_kit/data/reply_fields.h"
#include "features/gpt_imagine/data/models/imagine_creation_model.h"
#include "platform/json/json_getters.h"
#include "platform/regex/regex.h"

namespace tovik::gpt_imagine {
namespace {

using assistant_kit::firstText;

// Accepts either quote style and captures digits only, so data-video-id="42" gives 42. The static
// is built once, on the first call.
const Regex& videoIdAttribute() {
    static const Regex r(QStringLiteral(R"(data-video-id=["'](\d+)["'])"));
    return r;
}

}  // namespace

ImagineGenerationResultEntity readGenerationReply(const Json& map) {
    const QString raw = firstText(map, {"response", "message"}).value_or(QString());
    const QString clean = cleanResponseMessage(raw);
    const QString rawLower = raw.toLower(), cleanLower = clean.toLower();

    QString jobId = firstText(map, {"video_id", "videoid"}).value_or(QString());
    // The markup is searched only when the id fields gave nothing, so an explicit field wins.
    if (jobId.isEmpty())
        if (auto m = videoIdAttribute().exec(raw, 0)) jobId = m->captured(1);

    const QString refused = QStringLiteral("could not be processed");
    const bool failed = answer::saysFailed(map) || rawLower.contains(refused) || cleanLower.contains(refused) ||
                        rawLower.contains(QStringLiteral("#721c24")) || rawLower.contains(QStringLiteral("#f8d7da"));
    const bool carriesVideo = !jobId.isEmpty() || rawLower.contains(QStringLiteral("<video"));

    ImagineGenerationResultEntity r;
    // Failure outranks a video: id 42 beside "could not be processed" gives no success and no
    // videoJobId. A bare <video tag without an id succeeds with videoJobId unset.
    r.succeeded = carriesVideo && !failed;
    if (r.succeeded && !jobId.isEmpty()) r.videoJobId = jobId;
    if (!clean.isEmpty()) r.message = clean;
    return r;
}

ImagineGenerationResultEntity readRejectedGeneration(const Json& body, const QString& exceptionMessage) {
    const QString raw = firstText(core::jsonMap(body), {"response", "message"}).value_or(exceptionMessage);
    const QString clean = cleanResponseMessage(raw);
    ImagineGenerationResultEntity r;
    // The fallback is tested after cleaning, so text that cleans away to nothing still leaves a
    // message.
    r.message = clean.isEmpty() ? kGenerationFailed : clean;
    return r;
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
