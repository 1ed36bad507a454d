// The image-to-video assistant's side of the stand-in. A job is made by POST "/app/search" with
// "is_image_to_video" 1; markers in the prompt pick the reply's shape and the job's fate:
//   [text-json]   the reply is a JSON text: a word, then the JSON object with the id
//   [html-id]     the id only inside HTML, as data-video-id='N'
//   [refuse]      error-coloured HTML ("could not be processed"), no job
//   [server-error] status 500 with a JSON message, no job
//   [fail-job]    the job fails on its first poll
//   [never]       the job never finishes
//   [broken-clip] the finished job's clip is cut inside its index and cannot be played
// Otherwise the video is ready on the second poll. Every other "/app/search" and video poll goes
// to the answer engine's routes.
#include "testing/backend/backend.h"
#include "testing/backend/services/default_routes.h"

#include <QHash>
#include <QMutex>

#include <memory>

namespace tovik::backend {
namespace {

struct Job {
    Json creation;  // the history row
    QString script;
    int polls = 0;
};

struct CreationStore {
    QMutex lock;
    int nextId = 100;
    QHash<QString, QList<QString>> jobsOfUser;  // user id -> job ids, oldest first
    QHash<QString, Job> jobs;                   // job id -> job
    QHash<QString, QByteArray> sources;         // creation id -> uploaded picture
};

QString scriptOf(const QString& prompt) {
    for (const char* marker : {"[text-json]", "[html-id]", "[refuse]", "[server-error]", "[fail-job]", "[never]", "[broken-clip]"})
        if (prompt.contains(QLatin1String(marker))) return QString::fromLatin1(marker);
    return {};
}

BackendResponse submit(CreationStore& store, const BackendRequest& r) {
    const QString prompt = fieldOf(r, QStringLiteral("prompt")).value_or(QString());
    const QString script = scriptOf(prompt);
    if (script == QStringLiteral("[server-error]"))
        return BackendResponse::json({{"message", "The video service is busy. Try again in a minute."}}, 500);
    if (script == QStringLiteral("[refuse]"))
        return BackendResponse::json(
            {{"response", "<div style=\"background:#f8d7da;color:#721c24\"><script>track()</script>"
                          "Your image could not be processed.</div>"}});
    const QString user = fieldOf(r, QStringLiteral("user_id")).value_or(fieldOf(r, QStringLiteral("uid")).value_or(QString()));
    QMutexLocker locked(&store.lock);
    const QString id = QString::number(store.nextId++);
    const QString jobId = QStringLiteral("9") + id;
    if (const MultipartPart* file = r.part(QStringLiteral("file")); file && !file->truncated)
        store.sources.insert(id, file->data);
    Job job;
    job.script = script;
    job.creation = {{"id", QString(id).toStdString()},
                    {"user_id", QString(user).toStdString()},
                    {"chat_id", QString("video-chat-" + id).toStdString()},
                    {"prompt", QString(prompt).toStdString()},
                    {"s3_url", QString(originOf(r) + "/media/creation/" + id + ".png").toStdString()},
                    {"is_fav", "0"},
                    {"is_deleted", "0"},
                    {"uploaded_at", "2026-12-17 10:00:00"},
                    {"isvideo", "1"},
                    {"image_type", "video"},
                    {"vedimgurl", ""},
                    {"videoid", QString(jobId).toStdString()},
                    {"v_upload_status", "0"}};
    store.jobs.insert(jobId, job);
    store.jobsOfUser[user].append(jobId);
    if (script == QStringLiteral("[text-json]"))
        // A JSON text: core's client refuses a 200 body that is not JSON at all.
        return BackendResponse::json(Json(QStringLiteral("Accepted {\"video_id\": %1}").arg(jobId).toStdString()));
    if (script == QStringLiteral("[html-id]"))
        return BackendResponse::json(
            {{"response", QString(QStringLiteral("<div class=\"video\" data-video-id='%1'>Rendering your video</div>").arg(jobId)).toStdString()}});
    return BackendResponse::json({{"status", "success"}, {"video_id", QString(jobId).toStdString()}});
}

BackendResponse poll(CreationStore& store, const BackendRequest& r, const QString& jobId) {
    QMutexLocker locked(&store.lock);
    Job& job = store.jobs[jobId];
    ++job.polls;
    if (job.script == QStringLiteral("[fail-job]"))
        return BackendResponse::json({{"status", "failed"}, {"message", "<p>The motion could not be rendered.</p>"}});
    if (job.script == QStringLiteral("[never]") || job.polls < 2)
        return BackendResponse::json({{"status", "processing"}});
    const QString clip = job.script == QStringLiteral("[broken-clip]") ? QStringLiteral("/media/clip-truncated.mp4")
                                                                       : QStringLiteral("/media/clip.mp4");
    const std::string url = QString(originOf(r) + clip).toStdString();
    job.creation["vedimgurl"] = url;
    job.creation["v_upload_status"] = "1";
    return BackendResponse::json({{"status", "success"}, {"videourl", url}});
}

// The outfit-styling look: markers in "firstNameInput" pick the reply's shape.
//   [nested] the look under "data" with a root-relative path and a numeric status
//   [json-text] the reply is a JSON text holding the JSON text of the look
//   [data-uri] the look as a data URI; [src-html] inside an img element
//   [numeric-sku] a product whose sku is a number; [fail] status error with a message
BackendResponse styleLook(const BackendRequest& r) {
    const QString name = fieldOf(r, QStringLiteral("firstNameInput")).value_or(QString());
    const QString origin = originOf(r);
    Json products = Json::array();
    const char* titles[] = {"Linen Overshirt", "Tapered Chinos", "Suede Loafers"};
    const char* prices[] = {"49.99", "59.90", "120.00"};
    for (int i = 0; i < 3; ++i) {
        products.push_back({{"id", i + 1},
                            {"title_string", titles[i]},
                            {"price", prices[i]},
                            {"description_string", "A piece picked for the look"},
                            {"redirect_url", "https://shop.example.test/item/" + std::to_string(i + 1)},
                            {"merchant", "Example Shop"},
                            {"brand", "Tovik Test"},
                            {"category_display", "Clothing"},
                            {"sku", "SKU-" + std::to_string(i + 1)}});
        // The last piece comes without a picture, as some shops list them.
        if (i < 2)
            products.back()["image_small"] = (origin + "/media/img/" + QString::number(20 + i) + ".png").toStdString();
    }
    if (name.contains(QLatin1String("[fail]")))
        return BackendResponse::json({{"status", "error"}, {"response", "We could not style this photo."}});
    if (name.contains(QLatin1String("[numeric-sku]"))) products[0]["sku"] = 12345;
    const std::string look = (origin + "/media/img/31.png").toStdString();
    if (name.contains(QLatin1String("[nested]")))
        return BackendResponse::json(
            {{"status", 1}, {"data", {{"redesign_image_path", "/media/img/32.png"}, {"product_details", products}}}});
    if (name.contains(QLatin1String("[data-uri]"))) {
        const QByteArray png = mediaPicture(33, 64).toBase64();
        return BackendResponse::json({{"status", "success"},
                                      {"image", "data:image/png;base64," + png.toStdString()},
                                      {"product_details", products}});
    }
    if (name.contains(QLatin1String("[src-html]")))
        return BackendResponse::json(
            {{"status", true}, {"image", "<img SRC='" + look + "'>"}, {"product_details", products}});
    const Json flat{{"status", "success"}, {"image", look}, {"response", "Here is your look"}, {"product_details", products}};
    if (name.contains(QLatin1String("[json-text]"))) return BackendResponse::json(Json(Json(flat.dump()).dump()));
    return BackendResponse::json(flat);
}

}  // namespace

void registerCreationRoutes(Backend& backend) {
    backend.route("POST", "/app/redesignStyle", styleLook);
    backend.route("POST", "/getStyleImages", [](const BackendRequest& r) {
        const QString origin = originOf(r);
        const QString uid = fieldOf(r, QStringLiteral("uid")).value_or(QString());
        Json images = Json::array();
        if (!uid.isEmpty())
            for (int i = 0; i < 3; ++i)
                images.push_back({{"id", i + 1},
                                  {"user_id", uid.toStdString()},
                                  {"image_path", (origin + "/media/img/" + QString::number(40 + i) + ".png").toStdString()},
                                  {"uploaded_at", "2026-12-01 09:00:00"}});
        images.push_back(7);  // not a map: skipped
        return BackendResponse::json({{"status", "success"}, {"images", images}});
    });
    auto store = std::make_shared<CreationStore>();
    backend.route("POST", "/app/search", [store](const BackendRequest& r) {
        if (fieldOf(r, QStringLiteral("is_image_to_video")) != QStringLiteral("1")) return answerUploadReply(r);
        return submit(*store, r);
    });
    backend.route("POST", "/app/video/get_video_url", [store](const BackendRequest& r) {
        const QString jobId = fieldOf(r, QStringLiteral("video_id")).value_or(QString());
        {
            QMutexLocker locked(&store->lock);
            if (!store->jobs.contains(jobId)) return answerVideoPollReply(r);
        }
        return poll(*store, r, jobId);
    });
    backend.route("POST", "/app/get_allvideo", [store](const BackendRequest& r) {
        const QString user = fieldOf(r, QStringLiteral("user_id")).value_or(QString());
        QMutexLocker locked(&store->lock);
        Json data = Json::array();
        for (const QString& jobId : store->jobsOfUser.value(user)) data.push_back(store->jobs.value(jobId).creation);
        return BackendResponse::json({{"status", "success"}, {"data", data}});
    });
    backend.route("GET", "/media/creation/:name", [store](const BackendRequest& r) {
        QString id = r.params.value(QStringLiteral("name"));
        id.remove(QStringLiteral(".png"));
        QMutexLocker locked(&store->lock);
        const QByteArray uploaded = store->sources.value(id);
        if (!uploaded.isEmpty()) return BackendResponse::bytes(uploaded, "application/octet-stream");
        return BackendResponse::bytes(mediaPicture(id.toInt(), 480), "image/png");
    });
    backend.route("GET", "/VuvazurAZA/video-posters/Images/:name", [](const BackendRequest& r) {
        QString n = r.params.value(QStringLiteral("name"));
        n.remove(QStringLiteral("video-")).remove(QStringLiteral(".jpg"));
        return BackendResponse::bytes(mediaPicture(n.toInt() + 3, 340), "image/png");
    });
    backend.route("GET", "/VuvazurAZA/videos/:name",
                  [](const BackendRequest& r) { return rangedBytes(r, mediaClipMp4(), "video/mp4"); });
}

}  // namespace tovik::backend
