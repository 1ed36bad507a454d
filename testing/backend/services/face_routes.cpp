// The face assistant's side of the stand-in. "app/zeriZUR" keeps the selfie it was sent and
// answers a tinted copy of it as the look with three products; a selfie that does not decode is
// refused with a status "error". "getZeriZURImages" lists the uid's photos: two seeded ones (one
// from today, one from last year) and every selfie sent since. Pictures are served under
// "/media/face/<name>.jpg". Both calls fail as the service does for two uids: "signed-out" (401,
// "Unauthorized") and "face-down" (500, "Face service unavailable").
#include "testing/backend/backend.h"
#include "testing/backend/services/default_routes.h"

#include <QBuffer>
#include <QDateTime>
#include <QHash>
#include <QImage>
#include <QMutex>
#include <QPainter>

#include <memory>

namespace tovik::backend {
namespace {

// The scripted failures of both face calls, by the uid they name; none for any other.
std::optional<BackendResponse> faceFailure(const BackendRequest& r) {
    const QString uid = fieldOf(r, QStringLiteral("uid")).value_or(QString());
    if (uid == QLatin1String("signed-out")) return BackendResponse::json({{"message", "Unauthorized"}}, 401);
    if (uid == QLatin1String("face-down"))
        return BackendResponse::json({{"message", "Face service unavailable"}}, 500);
    return std::nullopt;
}

struct FaceStore {
    QMutex lock;
    int next = 1;
    QHash<QString, QByteArray> pictures;   // name -> JPEG
    QHash<QString, QList<Json>> photosOf;  // uid -> photos, newest last
    QSet<QString> seeded;
};

QByteArray jpeg(const QImage& image) {
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 85);
    return out;
}

QImage portrait(int n) {
    QImage image = QImage::fromData(mediaPicture(n, 320));
    return image.convertToFormat(QImage::Format_RGB32);
}

void seed(FaceStore& store, const QString& uid, const QString& origin) {
    if (store.seeded.contains(uid)) return;
    store.seeded.insert(uid);
    const QDateTime now = QDateTime::currentDateTimeUtc();
    for (int i = 0; i < 2; ++i) {
        const QString name = QStringLiteral("seed-%1-%2").arg(i).arg(store.next++);
        store.pictures.insert(name, jpeg(portrait(i + 3)));
        const QDateTime at = i == 0 ? now.addYears(-1) : now;  // oldest first, as sent photos follow
        store.photosOf[uid] << Json{{"id", store.next},
                                    {"image_path", (origin + "/media/face/" + name + ".jpg").toStdString()},
                                    {"redesign_image_path", ""},
                                    {"uploaded_at", at.toString(Qt::ISODate).toStdString()}};
    }
}

Json products(const QString& origin) {
    const auto product = [&](int n, const char* title, const char* description, Json price, const char* link) {
        return Json{{"id", n},
                    {"price", price},
                    {"title_string", title},
                    {"description_string", description},
                    {"redirect_url", "https://shop.tovik.test/products/" + std::to_string(n)},
                    {"image_small", (origin + "/media/face/product-" + QString::number(n) + ".jpg").toStdString()},
                    {"image_zoom", nullptr},
                    {"product_name", "ignored"},
                    {"merchant", "Tovik Beauty"},
                    {"brand", "Lumen"},
                    {"link_string", link}};
    };
    return Json::array({product(1, "Velvet Matte Lipstick", "Long-wear berry shade", "12.5", "Free shipping"),
                        product(2, "Silk Glow Blush", "", 9, ""),
                        product(3, "Precision Kohl Liner", "Smudge-proof black", nullptr, "")});
}

}  // namespace

void registerFaceRoutes(Backend& backend) {
    auto store = std::make_shared<FaceStore>();
    for (int n = 1; n <= 3; ++n) store->pictures.insert(QStringLiteral("product-%1").arg(n), jpeg(portrait(n + 10)));
    backend.route("POST", "/app/zeriZUR", [store](const BackendRequest& r) {
        if (auto failed = faceFailure(r)) return *failed;
        const MultipartPart* part = r.part(QStringLiteral("image"));
        QImage selfie;
        if (part && !part->truncated) selfie = QImage::fromData(part->data);
        if (selfie.isNull())
            return BackendResponse::json(
                {{"status", "error"}, {"response", "We could not find a face in this photo. Please try another selfie."}});
        selfie = selfie.scaled(480, 480, Qt::KeepAspectRatio).convertToFormat(QImage::Format_RGB32);
        QImage look = selfie;
        {
            QPainter p(&look);
            p.fillRect(look.rect(), QColor(1, 131, 255, 70));  // the look: the selfie under a blue veil
        }
        const QString origin = originOf(r);
        const QString uid = fieldOf(r, QStringLiteral("uid")).value_or(QString());
        QMutexLocker locked(&store->lock);
        seed(*store, uid, origin);
        const int n = store->next++;
        store->pictures.insert(QStringLiteral("selfie-%1").arg(n), jpeg(selfie));
        store->pictures.insert(QStringLiteral("look-%1").arg(n), jpeg(look));
        const std::string src = (origin + QStringLiteral("/media/face/selfie-%1.jpg").arg(n)).toStdString();
        const std::string dst = (origin + QStringLiteral("/media/face/look-%1.jpg").arg(n)).toStdString();
        store->photosOf[uid] << Json{{"id", n},
                                     {"image_path", src},
                                     {"redesign_image_path", dst},
                                     {"uploaded_at", QDateTime::currentDateTimeUtc().toString(Qt::ISODate).toStdString()}};
        return BackendResponse::json(
            {{"status", true}, {"image", dst}, {"response", "Look ready"}, {"product_details", products(origin)}});
    });
    backend.route("POST", "/getZeriZURImages", [store](const BackendRequest& r) {
        if (auto failed = faceFailure(r)) return *failed;
        const QString uid = fieldOf(r, QStringLiteral("uid")).value_or(QString());
        QMutexLocker locked(&store->lock);
        seed(*store, uid, originOf(r));
        Json images = Json::array();
        const QList<Json>& photos = store->photosOf[uid];
        for (auto it = photos.rbegin(); it != photos.rend(); ++it) images.push_back(*it);
        return BackendResponse::json({{"status", "success"}, {"images", images}});
    });
    backend.route("GET", "/media/face/:name", [store](const BackendRequest& r) {
        QString name = r.params.value(QStringLiteral("name"));
        name.chop(4);  // ".jpg"
        QMutexLocker locked(&store->lock);
        if (!store->pictures.contains(name)) return BackendResponse::json({{"message", "Not found"}}, 404);
        return BackendResponse::bytes(store->pictures.value(name), "image/jpeg");
    });
}

}  // namespace tovik::backend
