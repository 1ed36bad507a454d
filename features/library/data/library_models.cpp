/*
 * Turns the library service's JSON replies into creation records and back, and holds the built-in
 * templates and the naming rules for picture files. A reply first goes through
 * normalizeLibraryReply, which yields an object in every case, so readCreations and readDeleted
 * can look up keys without checking the reply's kind. readCreations then passes the objects of the
 * "images" array to LibraryCreationModel::fromJson. No state is kept apart from two constant lists
 * built on first use.
 */
#include "features/library/data/library_models.h"

#include "platform/json/json.h"
#include "platform/text/trim.h"

#include <stdexcept>

namespace tovik::library {
namespace {

// A missing key and a JSON null both read as "no value", while an empty text stays a present,
// empty QString. Any other kind throws with the key's name, so "chat_id": 7 is an error and not
// "7".
std::optional<QString> optionalText(const Json& j, const char* key) {
    const auto it = j.find(key);
    if (it == j.end() || it->is_null()) return std::nullopt;
    if (!it->is_string()) throw std::invalid_argument(std::string("\"") + key + "\" is not a text");
    return QString::fromStdString(it->get<std::string>());
}

// Never throws on an odd value: boolean true and the text "1" are true, while the number 1, the
// text "true" and null are false.
bool flag(const Json& j, const char* key) {
    const auto it = j.find(key);
    if (it == j.end()) return false;
    return (it->is_boolean() && it->get<bool>()) || (it->is_string() && it->get<std::string>() == "1");
}

// Writes null instead of leaving the key out; optionalText reads both back as "no value".
Json orNull(const std::optional<QString>& v) {
    return v ? Json(v->toStdString()) : Json(nullptr);
}

}  // namespace

// Built once, on the first call, and shared by reference, so a caller that changes entries must
// copy the list first. The templateId is also a file name: with a picture base set,
// LibraryRepoImpl::getTemplates asks for "<base>food.jpg".
const QList<LibraryTemplateEntity>& builtInTemplates() {
    static const QList<LibraryTemplateEntity> templates = {
        {"cinematic", "Cinematic", "portraits",
         "https://images.unsplash.com/photo-1531746020798-e6953c6e8e04?auto=format&fit=crop&w=600&q=80",
         "Cinematic portrait of a person with dramatic rim lighting, moody atmosphere, 35mm film photograph, high "
         "detail, photorealistic 8k"},
        {"space_scifi", "Space & sci-fi", "cosmic adventure",
         "https://images.unsplash.com/photo-1446776811953-b23d57bd21aa?auto=format&fit=crop&w=600&q=80",
         "Astronaut floating above a radiant planet with glowing nebula and distant galaxies in deep space, "
         "hyper-realistic sci-fi concept art, Unreal Engine 5 render"},
        {"food", "Food", "photography",
         "https://images.unsplash.com/photo-1504674900247-0877df9cc836?auto=format&fit=crop&w=600&q=80",
         "Michelin star gourmet plated culinary dish with fresh ingredients, artistic sauce drizzle, shallow depth "
         "of field, commercial food photography"},
        {"cyberpunk", "Cyberpunk", "neon future",
         "https://images.unsplash.com/photo-1519608487953-e999c86e7455?auto=format&fit=crop&w=600&q=80",
         "Futuristic cyberpunk city at night with glowing holographic neon signs, flying vehicles, reflections in "
         "rain puddles, high octane render"},
        {"nature", "Nature", "landscape",
         "https://images.unsplash.com/photo-1506905925346-21bda4d32df4?auto=format&fit=crop&w=600&q=80",
         "Breathtaking misty mountain range reflecting on a calm glacial lake during golden hour sunrise, national "
         "geographic landscape photography, ultra detailed"},
        {"supercar", "Supercar", "automotive",
         "https://images.unsplash.com/photo-1503376780353-7e6692767b70?auto=format&fit=crop&w=600&q=80",
         "Sleek modern electric hypercar in metallic electric blue parked on wet asphalt with neon city lights "
         "reflecting, dynamic angle, studio lighting"},
        {"architecture", "Architecture", "minimalist interior",
         "https://images.unsplash.com/photo-1600210492486-724fe5c67fb0?auto=format&fit=crop&w=600&q=80",
         "Modern minimalist luxury living room with floor-to-ceiling glass windows overlooking the ocean, warm "
         "sunlight casting soft shadows, architectural digest"},
    };
    return templates;
}

QString shareFileNameFor(const QString& creationId, const QString& extension, qint64 nowMilliseconds) {
    QString safe;
    // The ranges are spelled out to admit ASCII only; QChar's own letter test would let accented
    // letters through. The id "../a b#7" leaves "ab7", so with "png" the name is "tovik_ab7.png".
    for (const QChar c : creationId)
        if ((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'_' || c == u'-')
            safe += c;
    if (safe.isEmpty()) safe = QString::number(nowMilliseconds);
    return QStringLiteral("tovik_") + safe + QLatin1Char('.') + extension;
}

// The id is read leniently and the text fields strictly. A missing or null id leaves creationId
// empty, but one text field of the wrong kind rejects the whole record.
LibraryCreationModel LibraryCreationModel::fromJson(const Json& j) {
    LibraryCreationModel m;
    if (const auto it = j.find("id"); it != j.end() && !it->is_null()) {
        // The integer test must come before is_number, which is true for integers too. As a
        // double, 12345678 would become "1.23457e+07", because QString::number keeps six
        // significant digits by default.
        if (it->is_string())
            m.creationId = QString::fromStdString(it->get<std::string>());
        else if (it->is_number_integer())
            m.creationId = QString::number(it->get<qint64>());
        else if (it->is_number())
            m.creationId = QString::number(it->get<double>());
        else
            m.creationId = QString::fromStdString(it->dump());
    }
    m.ownerId = optionalText(j, "user_id");
    m.conversationId = optionalText(j, "chat_id");
    m.requestPrompt = optionalText(j, "prompt");
    m.imageUrl = optionalText(j, "s3_url");
    m.isFavourite = flag(j, "is_fav");
    m.isDeleted = flag(j, "is_deleted");
    m.uploadTime = optionalText(j, "uploaded_at");
    return m;
}

// Uses the keys and forms that fromJson reads, so the fields survive a round trip. The id is
// written as a text even if it arrived as a number, and the flags as "1" or "0", which flag()
// understands.
Json LibraryCreationModel::toJson() const {
    Json j = Json::object();
    j["id"] = creationId.toStdString();
    j["user_id"] = orNull(ownerId);
    j["chat_id"] = orNull(conversationId);
    j["prompt"] = orNull(requestPrompt);
    j["s3_url"] = orNull(imageUrl);
    j["is_fav"] = isFavourite ? "1" : "0";
    j["is_deleted"] = isDeleted ? "1" : "0";
    j["uploaded_at"] = orNull(uploadTime);
    return j;
}

// Also accepts an object that arrives as a text with something in front of it: 'note
// {"status":"success"}' is parsed from the brace. Arrays, numbers and texts that do not parse give
// an empty object, so callers see missing keys instead of an error.
Json normalizeLibraryReply(const Json& reply) {
    if (reply.is_object()) return reply;
    if (reply.is_string()) {
        const QString t = text::trim(QString::fromStdString(reply.get<std::string>()));
        const qsizetype brace = t.indexOf(u'{');
        if (brace >= 0)
            if (const std::optional<Json> parsed = json::parse(t.mid(brace)); parsed && parsed->is_object())
                return *parsed;
    }
    return Json::object();
}

QList<LibraryCreationModel> readCreations(const Json& reply) {
    QList<LibraryCreationModel> out;
    const Json normal = normalizeLibraryReply(reply);
    const auto it = normal.find("images");
    // No "images" array means an empty list, not a failure. An exception from fromJson leaves the
    // loop, so a bad record yields no partial list.
    if (it == normal.end() || !it->is_array()) return out;
    for (const Json& item : *it)
        if (item.is_object()) out.append(LibraryCreationModel::fromJson(item));
    return out;
}

bool readDeleted(const Json& reply) {
    const Json normal = normalizeLibraryReply(reply);
    const auto it = normal.find("status");
    // Needs the exact text "success"; "Success" or a boolean true counts as not deleted.
    return it != normal.end() && it->is_string() && it->get<std::string>() == "success";
}

QString imageExtensionOf(const QString& url) {
    // The query is cut first, or "a.png?f=b.gif" would read as "gif". With it gone, "a.PNG?w=6"
    // gives "png".
    const QString path = url.section(u'?', 0, 0);
    const QString last = path.section(u'.', -1).toLower();
    static const QStringList known{"jpg", "jpeg", "png", "webp", "gif"};
    // The dot test matters because section() returns the whole text when there is no separator, so
    // a bare "png" would pass for an extension.
    return path.contains(u'.') && known.contains(last) ? last : QStringLiteral("jpg");
}

// Compares in lower case, the form imageExtensionOf returns. "jpg", "jpeg" and anything unknown
// share the JPEG type, in line with the "jpg" fallback there.
QString imageMimeTypeOf(const QString& extension) {
    if (extension == QLatin1String("png")) return QStringLiteral("image/png");
    if (extension == QLatin1String("webp")) return QStringLiteral("image/webp");
    if (extension == QLatin1String("gif")) return QStringLiteral("image/gif");
    return QStringLiteral("image/jpeg");
}

}  // namespace tovik::library
