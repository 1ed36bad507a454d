// The photo assistants' side of the stand-in.
//
// Image improvement: the five tools ("app/removebackground", "app/improvequality", "app/blurbg",
// "app/imageaiedit", "app/imageaicreate") keep the picture they were sent and answer a changed
// copy of it (a colour fill, a 2x upscale, a blurred border, a tint; a drawn picture for create).
// Markers in the uploaded file's name or in the instruction pick the reply's shape:
//   [plain]    a plain text without JSON          [log]   a log line, then the JSON object
//   [fail]     status 422 with {"status": "fail", "message": "Quota exceeded"}
//   [huge]     a 20 MB reply                      [bomb]  the result is a PNG that claims 30000 x 30000
//   [notype]   the result is served as text, not a picture
// "app/get_allimages", "app/get_image_url" and "app/del_image_url" keep the creations per user;
// a creation whose instruction holds [keep] is not deleted (status "fail"). Pictures are served
// under "/media/improve/<name>".
#include "testing/backend/backend.h"
#include "testing/backend/services/default_routes.h"

#include <QBuffer>
#include <QDateTime>
#include <QHash>
#include <QImage>
#include <QImageReader>
#include <QMutex>
#include <QPainter>
#include <QPainterPath>

#include <memory>

namespace tovik::backend {
// Named, not anonymous: the unity build puts the service files into one unit.
namespace photo_stand_in {

// This bit-by-bit version of the CRC that PNG uses starts from all ones and inverts the sum at the
// end; both steps are part of the standard, and a decoder that checks chunks rejects the picture
// without them. The four bytes "IEND" alone give 0xAE426082.
quint32 crc32Of(const QByteArray& data) {
    quint32 crc = 0xFFFFFFFFu;
    for (char ch : data) {
        // The cast matters where char is signed: 0x89 would otherwise widen to 0xFFFFFF89 and
        // disturb the upper 24 bits of the sum.
        crc ^= static_cast<quint8>(ch);
        // The subtraction turns the lowest bit into a mask, 0 or 0xFFFFFFFF, so the polynomial is
        // mixed in only when the bit shifted out was 1.
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return crc ^ 0xFFFFFFFFu;
}

// Builds one PNG chunk: big-endian length, four-letter type, data, CRC. The type must be exactly
// four characters, because nothing here pads or cuts it.
QByteArray chunk(const char* type, const QByteArray& data) {
    QByteArray out;
    auto be32 = [&out](quint32 v) {
        for (int s = 24; s >= 0; s -= 8) out.append(static_cast<char>((v >> s) & 0xFF));
    };
    // The length counts the data alone, while the CRC below covers type and data together. The 13
    // data bytes of IHDR give 00 00 00 0D.
    be32(static_cast<quint32>(data.size()));
    const QByteArray body = QByteArray(type) + data;
    out.append(body);
    be32(crc32Of(body));
    return out;
}

// A small PNG whose header claims 30000 x 30000 pixels: decoding it whole would need 3.6 GB.
QByteArray decompressionBomb() {
    QByteArray ihdr;
    auto be32 = [&ihdr](quint32 v) {
        for (int s = 24; s >= 0; s -= 8) ihdr.append(static_cast<char>((v >> s) & 0xFF));
    };
    be32(30000);
    be32(30000);
    // Eight bits per channel, RGBA, then the standard compression and filter methods and no
    // interlacing. With the two sizes before them these five bytes complete the 13 that IHDR must
    // have.
    ihdr.append("\x08\x06\x00\x00\x00", 5);
    // One row takes 30000 * 4 + 1 = 120001 bytes, the extra one being its filter type, so the data
    // holds 16 rows of the 30000 claimed. qCompress puts its own 4-byte length before the zlib
    // stream; mid(4) drops it, since IDAT must begin with the stream itself.
    const QByteArray zlib = qCompress(QByteArray(120001 * 16, '\0'), 9).mid(4);
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", ihdr) + chunk("IDAT", zlib) + chunk("IEND", {});
}

// The row is sent to clients as it stands, while the owner beside it is what the list filters on.
struct Creation {
    Json row;
    QString owner;
};

// The lock guards all the other fields, and the handlers run with it held whenever they touch
// them. One id names up to two pictures: the first call stores "500-in" and "500-out".
struct ImproveStore {
    QMutex lock;
    int next = 500;
    QHash<QString, QByteArray> pictures;  // name -> bytes
    QList<Creation> creations;           // oldest first
};

// A signed-in account wins over what the request claims; the form field counts only when there is
// no session. The field's name is a parameter because the tools send "uid" and the list sends
// "user_id". An empty result means nobody is known.
QString ownerOf(const BackendRequest& r, const AccountDirectory& accounts, const char* field) {
    if (accounts.signedIn)
        if (auto a = accounts.signedIn(r)) return a->uid;
    return fieldOf(r, QString::fromLatin1(field)).value_or(QString());
}

// Callers pass file name and instruction joined together, so a marker works from either place.
// [keep] leaves the reply alone and only marks the stored row.
QString photoMarkerOf(const QString& text) {
    return firstMarker(text, {"[plain]", "[log]", "[fail]", "[huge]", "[bomb]", "[notype]", "[keep]"});
}

// Turns the picture into the tool's result by action code "1" to "4". Code "5" does not come here,
// because runTool draws that picture without an input.
QImage changed(QImage in, const QString& action, const BackendRequest& r) {
    in = in.convertToFormat(QImage::Format_ARGB32);
    // The ARGB32 conversion above is what allows a scan line to be read as QRgb values and lets a
    // pixel be stored as transparent.
    if (action == QLatin1String("1")) {
        // Light pixels become the fill colour: a stand-in for a cut-out background.
        const QColor fill(fieldOf(r, QStringLiteral("color")).value_or(QStringLiteral("#B3D4FF")));
        const bool clear = fieldOf(r, QStringLiteral("type")) == QStringLiteral("transparent");
        // Brightness alone decides: a pixel of grey 171 is replaced and one of 170 stays, wherever
        // it lies in the picture.
        for (int y = 0; y < in.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(in.scanLine(y));
            for (int x = 0; x < in.width(); ++x)
                if (qGray(line[x]) > 170) line[x] = clear ? qRgba(0, 0, 0, 0) : fill.rgb();
        }
        return in;
    }
    if (action == QLatin1String("2")) return in.scaled(in.size() * 2, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    if (action == QLatin1String("3")) {
        // Shrinking to a twelfth and stretching back smears the detail, which serves as the blur.
        // The lower bound of 1 is for small pictures: a width of 8 would divide to 0 and leave
        // nothing to scale up.
        QImage soft = in.scaled(std::max(1, in.width() / 12), std::max(1, in.height() / 12), Qt::IgnoreAspectRatio,
                                Qt::SmoothTransformation)
                          .scaled(in.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        QPainter p(&soft);
        QPainterPath centre;
        // The sharp original is drawn back through an ellipse inset by 20% at the sides and 15% at
        // top and bottom. For 1000 x 800 that is 600 x 560 with its corner at (200, 120).
        centre.addEllipse(QRectF(in.rect()).adjusted(in.width() * 0.2, in.height() * 0.15, -in.width() * 0.2,
                                                     -in.height() * 0.15));
        p.setClipPath(centre);
        p.drawImage(0, 0, in);
        return soft;
    }
    // What is left is the edit tool, "4": a violet veil at 90/255, about 35% opacity, over the
    // whole picture.
    QPainter p(&in);
    p.fillRect(in.rect(), QColor(139, 92, 246, 90));
    return in;
}

// Handles all five tools. Checks and reply markers come first and return before anything is
// stored; after that one id ties together the input, the result, the history row and the reply.
BackendResponse runTool(ImproveStore& store, const AccountDirectory& accounts, const BackendRequest& r,
                        const QString& action) {
    const QString origin = originOf(r);
    // The pointer is null when no file was sent, which is normal for create; both the marker text
    // and the input check allow for it.
    const MultipartPart* file = r.part(QStringLiteral("file"));
    const QString instruction = fieldOf(r, QStringLiteral("instruction")).value_or(QString());
    const QString marker =
        photoMarkerOf((file && file->filename ? *file->filename : QString()) + instruction);
    // The form must repeat the code that belongs to the route: "2" sent to "/app/blurbg", which is
    // registered with "3", gets a 400.
    if (fieldOf(r, QStringLiteral("imageprocessaction")) != action)
        return BackendResponse::json({{"status", "error"}, {"error", "Unknown action"}}, 400);
    // These three markers answer before the lock, so they use up no id and leave no creation in
    // the list.
    if (marker == QLatin1String("[plain]")) return BackendResponse::json(Json("The image service is busy"));
    if (marker == QLatin1String("[fail]"))
        return BackendResponse::json({{"status", "fail"}, {"message", "Quota exceeded"}}, 422);
    if (marker == QLatin1String("[huge]"))
        return BackendResponse::json({{"status", "error"}, {"error", std::string(20 * 1024 * 1024, 'x')}});
    QImage input;
    QByteArray inputBytes;
    if (action != QLatin1String("5")) {
        if (!file || file->truncated) return BackendResponse::json({{"status", "error"}, {"error", "No image"}}, 400);
        QImageReader reader;
        QBuffer buffer;
        buffer.setData(file->data);
        buffer.open(QIODevice::ReadOnly);
        reader.setDevice(&buffer);
        // size() comes from the header, so the limit of 40 million pixels is applied before read()
        // decodes anything. 8000 x 5000 just passes. The product is taken in 64 bits, since 50000
        // x 50000 would overflow an int.
        const QSize size = reader.size();
        if (!size.isValid() || qint64(size.width()) * size.height() > 40LL * 1000 * 1000 || !reader.read(&input))
            return BackendResponse::json({{"status", "error"}, {"error", "The image could not be read"}});
        // The upload is kept byte for byte, so the "-in" address returns what was sent even when
        // the working copy is scaled down on the next line.
        inputBytes = file->data;
        // Only the width is capped, and narrower pictures keep their size. 3200 x 2400 becomes
        // 1600 x 1200, which the upscale tool then doubles to 3200 x 2400 again.
        if (input.width() > 1600) input = input.scaledToWidth(1600, Qt::SmoothTransformation);
    }
    // Held until the return, so the id, both pictures and the creation appear to other requests as
    // one step. The image work below also runs under it, and other requests for this store wait
    // meanwhile.
    QMutexLocker locked(&store.lock);
    const QString id = QString::number(store.next++);
    QString inputUrl;
    if (!inputBytes.isEmpty()) {
        store.pictures.insert(id + QStringLiteral("-in"), inputBytes);
        inputUrl = origin + QStringLiteral("/media/improve/") + id + QStringLiteral("-in");
    }
    // [bomb] and [notype] replace only the stored bytes. The reply still reports success and the
    // creation is still listed, so a client notices when it fetches the result address.
    QByteArray result;
    if (marker == QLatin1String("[bomb]"))
        result = decompressionBomb();
    else if (marker == QLatin1String("[notype]"))
        result = "<html>not a picture</html>";
    else if (action == QLatin1String("5"))
        result = mediaPicture(static_cast<int>(qHash(instruction) % 40), 512);
    else
        result = pngBytes(changed(input, action, r));
    store.pictures.insert(id + QStringLiteral("-out"), result);
    const QString resultUrl = origin + QStringLiteral("/media/improve/") + id + QStringLiteral("-out");
    Creation c;
    c.owner = ownerOf(r, accounts, "uid");
    // The id is a number here, and the lookup and delete routes rely on that when they turn it
    // into text. A created picture has null for "img_path", and an empty instruction gives a null
    // "prompt".
    c.row = {{"id", id.toInt()},
             {"user_id", c.owner.toStdString()},
             {"img_path", inputUrl.isEmpty() ? Json() : Json(inputUrl.toStdString())},
             {"result_img_path", resultUrl.toStdString()},
             {"type", action.toStdString()},
             {"uploaded_at", QDateTime::currentDateTimeUtc().toString(Qt::ISODate).toStdString()},
             {"prompt", instruction.isEmpty() ? Json() : Json(instruction.toStdString())}};
    // The delete route looks only for the presence of this key, not at its value.
    if (marker == QLatin1String("[keep]")) c.row["keep"] = true;
    store.creations.append(c);
    // The tool's code is a number under "Type" here but text under "type" in the history row, so a
    // client meets both forms.
    const Json reply{{"status", "success"},
                     {"image", inputUrl.isEmpty() ? Json() : Json(inputUrl.toStdString())},
                     {"result", resultUrl.toStdString()},
                     {"Type", action.toInt()}};
    // The whole reply becomes a single JSON string, so a client has to find the object inside the
    // text and parse it a second time.
    if (marker == QLatin1String("[log]"))
        return BackendResponse::json(Json("INFO worker=3 finished in 812 ms " + reply.dump()));
    return BackendResponse::json(reply);
}

// Each handler holds its own share of the store, which therefore lives as long as the routes do.
// The accounts are copied into the handlers, so the reference need not outlast this call.
void registerImproveRoutes(Backend& backend, const AccountDirectory& accounts) {
    auto store = std::make_shared<ImproveStore>();
    const std::pair<const char*, const char*> tools[] = {{"/app/removebackground", "1"},
                                                         {"/app/improvequality", "2"},
                                                         {"/app/blurbg", "3"},
                                                         {"/app/imageaiedit", "4"},
                                                         {"/app/imageaicreate", "5"}};
    for (const auto& [path, action] : tools) {
        const QString code = QString::fromLatin1(action);
        backend.route("POST", path,
                      [store, accounts, code](const BackendRequest& r) { return runTool(*store, accounts, r, code); });
    }
    backend.route("POST", "/app/get_allimages", [store, accounts](const BackendRequest& r) {
        const QString owner = ownerOf(r, accounts, "user_id");
        QMutexLocker locked(&store->lock);
        Json data = Json::array();
        // The test for an empty owner is needed because tools called without a uid store creations
        // with an empty owner; a nameless request would otherwise match and list them all.
        for (const Creation& c : store->creations)
            if (!owner.isEmpty() && c.owner == owner) data.push_back(c.row);
        // One undated seed for every user, which the list shows last.
        if (!owner.isEmpty())
            data.push_back({{"id", "seed-1"},
                            {"user_id", owner.toStdString()},
                            {"img_path", (originOf(r) + "/media/img/12.png").toStdString()},
                            {"result_img_path", (originOf(r) + "/media/img/13.png").toStdString()},
                            {"type", "2"},
                            {"uploaded_at", ""}});
        return BackendResponse::json({{"status", "success"}, {"data", data}});
    });
    backend.route("POST", "/app/get_image_url", [store](const BackendRequest& r) {
        const QString id = fieldOf(r, QStringLiteral("imgid")).value_or(QString());
        QMutexLocker locked(&store->lock);
        // Ids are compared as text, so the number 500 matches "500". The seed is not among the
        // creations and has its own answer below.
        for (const Creation& c : store->creations)
            if (QString::number(c.row.value("id", 0)) == id) return BackendResponse::json({{"status", "success"}, {"data", c.row}});
        if (id == QLatin1String("seed-1"))
            return BackendResponse::json({{"status", "success"},
                                          {"data",
                                           {{"id", "seed-1"},
                                            {"img_path", (originOf(r) + "/media/img/12.png").toStdString()},
                                            {"result_img_path", (originOf(r) + "/media/img/13.png").toStdString()},
                                            {"type", "2"}}}});
        return BackendResponse::json({{"status", "error"}, {"message", "Image not found"}}, 404);
    });
    backend.route("POST", "/app/del_image_url", [store](const BackendRequest& r) {
        const QString id = fieldOf(r, QStringLiteral("id")).value_or(QString());
        QMutexLocker locked(&store->lock);
        // Success is the number 1 and refusal the text "fail". Only the history row is removed;
        // the pictures can still be fetched by name. The seed's id is not in this list, so
        // deleting it also ends in "fail".
        for (qsizetype i = 0; i < store->creations.size(); ++i) {
            const Creation& c = store->creations.at(i);
            if (QString::number(c.row.value("id", 0)) != id) continue;
            if (c.row.contains("keep")) return BackendResponse::json({{"status", "fail"}});
            store->creations.removeAt(i);
            return BackendResponse::json({{"status", 1}});
        }
        return BackendResponse::json({{"status", "fail"}});
    });
    backend.route("GET", "/media/improve/:name", [store](const BackendRequest& r) {
        QMutexLocker locked(&store->lock);
        // An unknown name yields an empty array, which is how a missing picture is recognised.
        const QByteArray bytes = store->pictures.value(r.params.value(QStringLiteral("name")));
        if (bytes.isEmpty()) return BackendResponse::notFound(QStringLiteral("No such picture"));
        const bool text = bytes.startsWith("<html>");
        // Real pictures go out under a general type, so a client has to tell the format from the
        // bytes and not from the header.
        return BackendResponse::bytes(bytes, text ? "text/html" : "application/octet-stream");
    });
}


// ---- Room redesign ------------------------------------------------------------------------------
// "app/redesign_v2" checks its fields (the photo part and its media type, the room type of the
// house area, the palette's wire form) and answers a tinted copy of the photo with three products;
// a photo named with [invalid] gets the plain text "Some error occured", [fail] a status "error",
// [false] a status false with a message. "getDesignHistory" lists the uid's designs (two seeded, the
// second without a redesign path), "deleteDesignImages" refuses when one id is a seeded one
// ("seed-keep"), "addImageFeedback" confirms. Pictures: "/media/design/<name>" and the 120
// inspiration pictures under "/assets/img/...".
struct DesignStore {
    // Guards the maps and the counter. seedDesigns takes no lock itself, because its callers
    // already hold this one and a QMutex locked twice by the same thread would deadlock.
    QMutex lock;
    int next = 700;
    QHash<QString, QByteArray> pictures;
    QHash<QString, QList<Json>> designsOf;  // uid -> rows, newest first
    QList<Json> feedback;
};

// A room counts only within its own area, spelled exactly: "kitchen" passes for "interior" but not
// for "garden". An unknown area gives an empty list and so refuses every room.
bool knownRoom(const QString& area, const QString& room) {
    static const QHash<QString, QStringList> rooms{
        {"interior", {"living room", "dining room", "bedroom", "bathroom", "office", "kitchen", "gaming room"}},
        {"exterior", {"house", "villa", "apartment"}},
        {"garden", {"zen garden", "backyard oasis", "patio lounge", "terrace", "greenhouse"}}};
    return rooms.value(area).contains(room);
}

void seedDesigns(DesignStore& store, const QString& uid, const QString& origin) {
    // The presence of the key decides, not the length of the list, so a user who deleted designs
    // down to none does not get the seeds back.
    if (store.designsOf.contains(uid)) return;
    QList<Json> rows;
    rows.append(Json{{"id", "seed-1"},
                     {"image_path", (origin + "/media/design/seed-1-in").toStdString()},
                     {"redesign_image_path", (origin + "/media/design/seed-1").toStdString()},
                     {"source", "studio"}});
    rows.append(Json{{"id", "seed-keep"}, {"image_path", (origin + "/media/design/seed-2").toStdString()}});
    // The picture names are the same for all users, so seeding a second one merely overwrites them
    // with the same pictures.
    store.pictures.insert("seed-1-in", pngBytes(QImage::fromData(mediaPicture(21, 480))));
    store.pictures.insert("seed-1", pngBytes(QImage::fromData(mediaPicture(22, 480))));
    store.pictures.insert("seed-2", pngBytes(QImage::fromData(mediaPicture(23, 480))));
    store.designsOf.insert(uid, rows);
}

// Draws wall, floor, a piece of furniture and a light panel with colours and position taken from
// the path's hash, so one path always looks the same within a run.
QImage roomPicture(const QString& path) {
    const uint h = qHash(path);
    QImage image(640, 480, QImage::Format_RGB32);
    QPainter p(&image);
    const QColor wall = QColor::fromHsv(int(h % 360), 60, 230);
    p.fillRect(image.rect(), wall);
    p.fillRect(QRect(0, 330, 640, 150), wall.darker(150));
    p.setBrush(QColor::fromHsv(int((h / 7) % 360), 140, 180));
    p.setPen(Qt::NoPen);
    p.drawRoundedRect(QRect(140, 250, 360, 110), 24, 24);
    p.setBrush(QColor(255, 255, 255, 160));
    // The offset lies between 0 and 199, which keeps the left edge between 221 and 420 and the
    // 140-wide panel inside the 640 pixels. A hash of 1000 gives offset 0 and wall hue 280.
    p.drawRect(QRect(420 - int(h % 200), 70, 140, 120));
    return image;
}

// The order of the checks decides which answer wins: a missing photo first, then [invalid] or an
// unknown room, then the other markers, then the palette. Nothing is stored until all of them and
// the decoding have passed.
BackendResponse redesign(DesignStore& store, const AccountDirectory& accounts, const BackendRequest& r) {
    const QString origin = originOf(r);
    const MultipartPart* photo = r.part(QStringLiteral("imageVeviraDER"));
    const QString room = fieldOf(r, QStringLiteral("room_type")).value_or(QString());
    const QString area = fieldOf(r, QStringLiteral("house_area")).value_or(QString());
    const QString palette = fieldOf(r, QStringLiteral("color_palette")).value_or(QString());
    if (!photo || !photo->filename || photo->truncated)
        return BackendResponse::json({{"status", "error"}, {"message", "No photo"}}, 400);
    const QString name = *photo->filename;
    if (name.contains(QLatin1String("[invalid]")) || !knownRoom(area, room))
        return BackendResponse::json(Json("Some error occured"));
    if (name.contains(QLatin1String("[fail]")))
        return BackendResponse::json({{"status", "error"}, {"response", "The design service is busy"}});
    if (name.contains(QLatin1String("[false]")))
        return BackendResponse::json({{"status", false}, {"message", "Your daily limit is reached"}});
    // The palette must arrive in lower case without spaces; an empty one passes.
    if (palette.contains(u' ') || palette != palette.toLower())
        return BackendResponse::json({{"status", "error"}, {"message", "Bad palette"}}, 400);
    QImage input = QImage::fromData(photo->data);
    if (input.isNull()) return BackendResponse::json(Json("Some error occured"));
    // Wide photos shrink to 900, so 1800 x 1200 becomes 900 x 600, and smaller ones are not
    // enlarged. RGB32 has no transparency, so the tint covers an opaque picture.
    input = input.scaledToWidth(std::min(900, input.width()), Qt::SmoothTransformation).convertToFormat(QImage::Format_RGB32);
    {
        // The inner block ends the painter before the picture is encoded further down.
        QPainter p(&input);
        p.fillRect(input.rect(), QColor(200, 140, 60, 70));
    }
    // The form's uid is only the fallback; a signed-in account replaces it.
    QString uid = fieldOf(r, QStringLiteral("uid")).value_or(QString());
    if (accounts.signedIn)
        if (auto a = accounts.signedIn(r)) uid = a->uid;
    QMutexLocker locked(&store.lock);
    // Seeding has to come before the prepend below. There, operator[] would create the user's
    // list, and seedDesigns would then take the user for seeded and skip the two samples. A first
    // redesign thus leaves "700", "seed-1", "seed-keep".
    seedDesigns(store, uid, origin);
    const QString id = QString::number(store.next++);
    store.pictures.insert(id, pngBytes(input));
    store.pictures.insert(id + "-in", photo->data);
    const QString url = origin + "/media/design/" + id;
    store.designsOf[uid].prepend(Json{{"id", id.toStdString()},
                                 {"image_path", (url + "-in").toStdString()},
                                 {"redesign_image_path", url.toStdString()}});
    Json products = Json::array();
    const char* names[] = {"Oak Lounge Chair", "Linen Sofa", "Brass Floor Lamp"};
    // The products differ in shape: a price as text with a thousands comma, one as a number, one
    // as words. The second has no "merchant", and the third has a link that is not a web address.
    const Json prices[] = {"1,299.5", 12.5, "Sold out"};
    for (int i = 0; i < 3; ++i) {
        Json p{{"id", i + 1},
               {"product_name", names[i]},
               {"price", prices[i]},
               {"image_small", (origin + "/media/img/" + QString::number(30 + i) + ".png").toStdString()},
               {"redirect_url", i == 2 ? "javascript:alert(1)" : "https://shop.example.test/item/" + std::to_string(i + 1)},
               {"category", "Furniture"}};
        if (i != 1) p["merchant"] = "Example Home";
        products.push_back(p);
    }
    return BackendResponse::json({{"status", "success"},
                                  {"image_id", id.toStdString()},
                                  {"image", url.toStdString()},
                                  {"input_image_url", (url + "-in").toStdString()},
                                  {"product_details", products}});
}

void registerDesignRoutes(Backend& backend, const AccountDirectory& accounts) {
    auto store = std::make_shared<DesignStore>();
    backend.route("POST", "/app/redesign_v2", [store, accounts](const BackendRequest& r) { return redesign(*store, accounts, r); });
    // Finds the user for the routes with a JSON body, again with the session first. The type check
    // is needed because get<std::string>() throws on a number; such a uid counts as empty.
    auto uidOf = [accounts](const BackendRequest& r) {
        if (accounts.signedIn)
            if (auto a = accounts.signedIn(r)) return a->uid;
        return r.json && r.json->contains("uid") && (*r.json)["uid"].is_string()
                   ? QString::fromStdString((*r.json)["uid"].get<std::string>())
                   : QString();
    };
    backend.route("POST", "/getDesignHistory", [store, uidOf](const BackendRequest& r) {
        const QString uid = uidOf(r);
        QMutexLocker locked(&store->lock);
        // Returning here keeps a nameless request from seeding a list under the empty uid.
        if (uid.isEmpty()) return BackendResponse::json({{"status", "success"}, {"data", Json::array()}});
        seedDesigns(*store, uid, originOf(r));
        Json data = Json::array();
        for (const Json& row : store->designsOf.value(uid)) data.push_back(row);
        // The last entry is a plain string, so a client has to step over list items that are not
        // objects.
        data.push_back("not a map");
        return BackendResponse::json({{"status", "success"}, {"data", data}});
    });
    backend.route("POST", "/deleteDesignImages", [store, uidOf](const BackendRequest& r) {
        const QString uid = uidOf(r);
        QStringList ids;
        if (r.json && r.json->contains("image_ids") && (*r.json)["image_ids"].is_array())
            for (const Json& id : (*r.json)["image_ids"])
                if (id.is_string()) ids.append(QString::fromStdString(id.get<std::string>()));
        // One protected id refuses the whole request before any row is touched: "700" together
        // with "seed-keep" deletes neither.
        if (ids.contains(QStringLiteral("seed-keep")))
            return BackendResponse::json({{"status", "error"}, {"message", "Some designs could not be deleted"}});
        QMutexLocker locked(&store->lock);
        QList<Json>& rows = store->designsOf[uid];
        // Ids that match no row are ignored and the answer is still a success. The rows' ids must
        // be text, since value() with a string default throws on another type.
        rows.erase(std::remove_if(rows.begin(), rows.end(),
                                  [&](const Json& row) {
                                      return ids.contains(QString::fromStdString(row.value("id", std::string())));
                                  }),
                   rows.end());
        return BackendResponse::json({{"status", "success"}});
    });
    backend.route("POST", "/addImageFeedback", [store](const BackendRequest& r) {
        QMutexLocker locked(&store->lock);
        // A request without a JSON body is confirmed too, but nothing is kept for it.
        if (r.json) store->feedback.append(*r.json);
        return BackendResponse::json({{"status", "success"}});
    });
    backend.route("GET", "/media/design/:name", [store](const BackendRequest& r) {
        QMutexLocker locked(&store->lock);
        const QByteArray bytes = store->pictures.value(r.params.value(QStringLiteral("name")));
        if (bytes.isEmpty()) return BackendResponse::notFound(QStringLiteral("No such picture"));
        return BackendResponse::bytes(bytes, "application/octet-stream");
    });
    backend.route("GET", "/assets/img/*path", [](const BackendRequest& r) {
        QByteArray out;
        QBuffer buffer(&out);
        buffer.open(QIODevice::WriteOnly);
        // The rest of the address, slashes included, is the text that gets hashed, so each
        // inspiration path is drawn on request and no image files are needed.
        roomPicture(r.params.value(QStringLiteral("path"))).save(&buffer, "JPEG", 80);
        return BackendResponse::bytes(out, "image/jpeg");
    });
}

}  // namespace photo_stand_in

// Both groups copy the accounts into their handlers, so this parameter may end with the call. Each
// group creates its own store, with separate ids, pictures and lock.
void registerPhotoRoutes(Backend& backend, AccountDirectory accounts) {
    photo_stand_in::registerImproveRoutes(backend, accounts);
    photo_stand_in::registerDesignRoutes(backend, accounts);
}

}  // namespace tovik::backend
