/*
 * Turns a finished set of wizard choices into the form the look request posts, and turns the API's
 * JSON replies into entities. A look reply is read strictly: a checked member of the wrong kind
 * throws FaceReplyError out of readLookReply, so one bad member in one product costs the whole
 * look. A missing or null member is no error and takes a default.
 */
#include "features/gpt_face/data/face_wire.h"

#include "features/assistant_kit/data/form_posts.h"
#include "features/assistant_kit/data/reply_lists.h"

#include "platform/json/json_getters.h"

namespace tovik::gpt_face {
namespace {

// A text or null member; another kind is an unreadable reply.
std::optional<QString> textOrNull(const Json& object, const char* key) {
    const Json* v = json::member(object, key);
    if (!v || v->is_null()) return std::nullopt;
    if (!v->is_string()) throw FaceReplyError(std::string("unreadable reply: ") + key + " is not a text");
    return json::asString(*v);
}

void integerOrNull(const Json& object, const char* key) {
    const Json* v = json::member(object, key);
    if (v && !v->is_null() && !v->is_number_integer() && !v->is_number_unsigned())
        throw FaceReplyError(std::string("unreadable reply: ") + key + " is not a whole number");
}

// A text counts as success unless it is "error" in any letter case, so "success" gives true and
// "ERROR" false. Missing, null and numbers, even 1, count as failure.
bool readStatus(const Json& reply) {
    const Json* v = json::member(reply, "status");
    if (!v) return false;
    if (v->is_boolean()) return v->get<bool>();
    if (v->is_string()) return json::asString(*v).compare(QLatin1String("error"), Qt::CaseInsensitive) != 0;
    return false;
}

// A missing or null price reads as 0, while a text that is no number reads as no price: " 12.50 "
// gives 12.5, "$12" gives none.
std::optional<double> readPrice(const Json& product) {
    const Json* v = json::member(product, "price");
    const QString text = v && !v->is_null() ? json::asText(*v).trimmed() : QStringLiteral("0");
    bool ok = false;
    const double d = text.toDouble(&ok);
    if (!ok) return std::nullopt;
    return d;
}

FaceProductEntity readProduct(const Json& p) {
    integerOrNull(p, "id");
    FaceProductEntity out;
    out.price = readPrice(p);
    const std::optional<QString> title = textOrNull(p, "title_string");
    const std::optional<QString> name = textOrNull(p, "product_name");
    // An empty title_string still wins; product_name is used only when title_string is missing or
    // null.
    out.title = title ? *title : name.value_or(QString());
    out.description = textOrNull(p, "description_string").value_or(QString());
    out.redirectUrl = textOrNull(p, "redirect_url");
    out.imageSmall = textOrNull(p, "image_small");
    out.imageZoom = textOrNull(p, "image_zoom");
    // The values of merchant and brand are dropped. The calls matter because they throw on another
    // kind, so without them replies refused now would be accepted.
    textOrNull(p, "merchant");
    textOrNull(p, "brand");
    out.linkText = textOrNull(p, "link_string");
    return out;
}

}  // namespace

core::FormFields faceLookForm(const QString& uid, const QString& imagePath, const FaceLookInput& in,
                              const QString& sub) {
    const auto text = assistant_kit::formText;
    // The concerns share one field, as in "Redness,Acne & Blemishes", so a concern's value must
    // not hold a comma itself.
    return {
        {QStringLiteral("uid"), text(uid)},
        {QStringLiteral("image"), core::FormValue(core::LocalFile{imagePath})},
        {QStringLiteral("skin-tone"), text(in.skinTone)},
        {QStringLiteral("eyes-color"), text(in.eyeColor)},
        {QStringLiteral("hair-color"), text(in.hairColor)},
        {QStringLiteral("makeup"), text(in.makeup)},
        {QStringLiteral("eyeshadows-tone"), text(in.eyeshadowTone)},
        {QStringLiteral("eyeliner-tone"), text(in.eyelinerTone)},
        {QStringLiteral("lips-tone"), text(in.lipTone)},
        {QStringLiteral("blush-tone"), text(in.blushTone)},
        {QStringLiteral("question00"), text(in.skinConcerns.join(QLatin1Char(',')))},
        {QStringLiteral("sub"), text(sub)},
    };
}

// The result for a reply that is no object keeps status false, so the cubit treats it as a refused
// look and shows its text.
FaceRedesignResultEntity readLookReply(const Json& reply) {
    FaceRedesignResultEntity out;
    if (!reply.is_object()) {
        out.response = QStringLiteral("Unexpected response from server.");
        return out;
    }
    out.status = readStatus(reply);
    out.image = textOrNull(reply, "image");
    out.response = textOrNull(reply, "response");
    // Without a product_details array the look simply has no products. Entries that are not
    // objects are skipped, but an object with a bad member still throws.
    if (const Json* list = json::member(reply, "product_details"); list && list->is_array())
        for (const Json& p : *list)
            if (p.is_object()) out.products << readProduct(p);
    return out;
}

QList<FaceHistoryItemEntity> readHistoryReply(const Json& reply) {
    return assistant_kit::readObjects(json::member(reply, "images"), [](const Json& e) {
        FaceHistoryItemEntity item;
        item.imagePath = json::getText(e, "image_path");
        item.redesignImagePath = json::findText(e, "redesign_image_path");
        item.uploadedAt = json::findText(e, "uploaded_at");
        return item;
    });
}

}  // namespace tovik::gpt_face
