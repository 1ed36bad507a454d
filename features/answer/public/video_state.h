#pragma once
// The reply of the video-state endpoint ("app/video/get_video_url"), read once for every feature
// that polls it: the answer's video card and the image-to-video assistant. Each caller keeps its
// own cadence and decides what a state means for it; the reading itself is shared, and lenient: an
// unreadable reply is a job still rendering, never an error.
#include "platform/json/json_fwd.h"

#include <QCoroTask>
#include <QString>

#include <memory>

namespace tovik::core {
class IApiClient;
}

namespace tovik::answer {

// One poll: an authenticated multipart POST of "video_id" and "uploadstatus" "1". The reply comes
// as the client gives it; failures of the client are passed on.
QCoro::Task<Json> requestVideoState(std::shared_ptr<core::IApiClient> client, QString videoId);

struct VideoState {
    enum class Kind {
        rendering,  // still processing, no status, or success without an address
        ready,      // success with an http or https address
        refused,    // success with an address of another kind (file:, javascript:, ...): never fetched
        failed,     // "error" or "failed" in any letter case, or "success" the boolean false
    };
    Kind kind = Kind::rendering;
    QString videoUrl;  // ready: the trimmed address
    QString message;   // failed: the server's cleaned text, else kVideoFailedMessage
    bool operator==(const VideoState&) const = default;
};

// Any reply as the API client gives it: a map, a text holding one, or something else.
VideoState readVideoState(const Json& reply);

// "status" is "error" or "failed" in any letter case, or "success" is the boolean false (of a
// normalised reply).
bool saysFailed(const Json& normalized);

// The lenient shape of these endpoints' replies: a map as it is; a text decoded from its first "{"
// when that gives an object, else {"response": trimmed text} (or {} when blank); anything else {}.
Json normalizeReply(const Json& reply);

// The visible text of a reply: processing instructions dropped, HTML reduced to its body's text
// without scripts, styles and videos, remaining tags blanked, white space folded.
QString cleanResponseMessage(const QString& text);

// http or https with a host: the only addresses fetched without the user's click.
bool isWebAddress(const QString& address);

inline const QString kVideoFailedMessage = QStringLiteral("Video generation failed. Please try again.");

}  // namespace tovik::answer
