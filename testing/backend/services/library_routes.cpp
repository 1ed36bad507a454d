// The image library's side of the stand-in: GET "library" lists a user's pictures (five seeded
// ones, then one for every picture the answer engine was asked to make through "/app/search"
// with "is_image" 1, newest last), GET "delete_image" removes one. Scripted: user "text-reply"
// gets its list as a log line followed by the JSON text, user "typed" a record whose "user_id"
// is a number; deleting "keep" answers {"status": "Success"}. Template pictures come from
// "library/templates/<id>.jpg".
#include "testing/backend/backend.h"
#include "testing/backend/services/default_routes.h"

#include <QMutex>
#include <QSet>

#include <memory>

namespace tovik::backend {
namespace {

struct LibraryStore {
    QMutex lock;
    QSet<QString> deleted;
};

const char* const kSeedPrompts[] = {"A lighthouse on a cliff at dawn", "A red fox in fresh snow",
                                    "A bowl of ramen, studio light", "Neon alley in the rain", ""};

}  // namespace

void registerLibraryRoutes(Backend& backend) {
    auto store = std::make_shared<LibraryStore>();
    Backend* server = &backend;
    backend.route("GET", "/library", [store, server](const BackendRequest& r) {
        const QString user = r.query(QStringLiteral("user_id")).value_or(QString());
        const QString origin = originOf(r);
        Json images = Json::array();
        const auto add = [&](const QString& id, const QString& prompt, int picture) {
            {
                QMutexLocker locked(&store->lock);
                if (store->deleted.contains(id)) return;
            }
            images.push_back({{"id", id.toStdString()},
                              {"user_id", user.toStdString()},
                              {"chat_id", nullptr},
                              {"prompt", prompt.isEmpty() ? Json(nullptr) : Json(prompt.toStdString())},
                              {"s3_url", (origin + "/media/img/" + QString::number(picture) + ".png").toStdString()},
                              {"is_fav", "0"},
                              {"is_deleted", "0"},
                              {"uploaded_at", "2026-12-01 09:00:00"}});
        };
        for (int i = 0; i < 5; ++i) add(QStringLiteral("seed-%1").arg(i + 1), QString::fromUtf8(kSeedPrompts[i]), 60 + i);
        int n = 0;
        for (const BackendRequest& asked : server->requestsTo(QStringLiteral("/app/search"), "POST")) {
            if (fieldOf(asked, QStringLiteral("is_image")) != QStringLiteral("1")) continue;
            ++n;
            add(QStringLiteral("gen-%1").arg(n), fieldOf(asked, QStringLiteral("prompt")).value_or(QString()), 80 + n);
        }
        if (user == QStringLiteral("typed")) images.push_back({{"id", 9}, {"user_id", 7}});
        Json reply = {{"status", "success"}, {"images", images}};
        if (user == QStringLiteral("text-reply"))
            return BackendResponse::json(Json("library ready " + reply.dump()));
        return BackendResponse::json(reply);
    });
    backend.route("GET", "/library/templates/:name", [](const BackendRequest& r) {
        const QString name = r.params.value(QStringLiteral("name"));
        return BackendResponse::bytes(mediaPicture(int(qHash(name) % 90), 600), "image/png");
    });
    backend.route("GET", "/delete_image", [store](const BackendRequest& r) {
        const QString id = r.query(QStringLiteral("image_id")).value_or(QString());
        if (id == QStringLiteral("keep")) return BackendResponse::json({{"status", "Success"}});
        QMutexLocker locked(&store->lock);
        store->deleted.insert(id);
        return BackendResponse::json({{"status", "success"}});
    });
}

}  // namespace tovik::backend
