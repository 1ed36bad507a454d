/*
 * Reads server replies whose shape varies into entities. For a styling reply the body is first
 * decoded to a map, the part holding the result is picked out of any wrapper, and the status,
 * message, picture and products are then read from that part. History takes a shorter path: the
 * body must already be an object, and its picture paths are kept as written. Odd fields fall back
 * to defaults or absence rather than failing the whole reply.
 */
#include "features/gpt_style/data/style_reply_readers.h"

#include "features/assistant_kit/data/reply_lists.h"
#include "features/gpt_style/data/style_image_value.h"
#include "platform/json/json_getters.h"
#include "platform/text/trim.h"

#include <cmath>

namespace tovik::gpt_style {
namespace {

// A JSON text may hold a JSON text; a few rounds are plenty.
constexpr int kMaxDecodeRounds = 4;

// Each round strips one layer of text, so a map encoded twice as a string is found in round 2. The
// limit ends the recursion after four decodings, and an array or number at any layer gives none.
std::optional<Json> coerceMap(const Json& value, int round = 0) {
    if (value.is_object()) return value;
    if (!value.is_string() || round >= kMaxDecodeRounds) return std::nullopt;
    const QString t = text::trim(json::toQString(value.get_ref<const std::string&>()));
    if (t.isEmpty()) return std::nullopt;
    const std::optional<Json> decoded = json::parse(t);
    if (!decoded) return std::nullopt;
    return coerceMap(*decoded, round + 1);
}

bool present(const Json& map, std::string_view key) {
    const Json* v = json::member(map, key);
    return v && !v->is_null();
}

// Finds the map that holds the result. A non-null image or product_details at the top means there
// is no wrapper; otherwise the first of data, result and payload that is an object is taken, and
// failing that the map itself.
Json payloadOf(const Json& map) {
    if (present(map, "image") || present(map, "product_details")) return map;
    for (const char* key : {"data", "result", "payload"}) {
        const Json* nested = json::member(map, key);
        if (!nested || !nested->is_object()) continue;
        Json out = *nested;
        // A wrapper may keep the status outside: {"status": true, "data": {...}} would read as
        // failed without this copy. A non-null inner status wins.
        if (!present(*nested, "status") && json::member(map, "status")) out["status"] = map["status"];
        const Json* inner = json::member(*nested, "response");
        // An inner response counts only as text. Any other kind gives way to the outer one, or is
        // erased, so that later steps don't take it for a message or picture.
        if (!(inner && inner->is_string())) {
            if (const Json* outer = json::member(map, "response"))
                out["response"] = *outer;
            else
                out.erase("response");
        }
        return out;
    }
    return map;
}

// A missing or null status means failure, and a number means success unless it is 0. Text means
// success unless it is one of the four words below in any letter case, so "Failed" is false and
// "ok" is true.
bool statusOf(const Json& payload) {
    const Json* s = json::member(payload, "status");
    if (!s) return false;
    if (s->is_boolean()) return s->get<bool>();
    if (s->is_number()) return s->get<double>() != 0;
    if (s->is_string()) {
        const QString t = json::toQString(s->get_ref<const std::string&>()).toLower();
        return t != QStringLiteral("error") && t != QStringLiteral("false") && t != QStringLiteral("fail") &&
               t != QStringLiteral("failed");
    }
    return false;
}

// Full addresses and data URIs pass unchanged. "/img/a.jpg" is joined to the base after the base's
// trailing slashes are cut, so exactly one slash stands between them. Other text is returned as it
// is.
std::optional<QString> absoluteImage(const std::optional<QString>& t, const QString& apiBase) {
    if (!t || t->isEmpty()) return std::nullopt;
    if (t->startsWith(QStringLiteral("http://")) || t->startsWith(QStringLiteral("https://")) ||
        t->startsWith(QStringLiteral("data:image")))
        return t;
    if (t->startsWith(u'/')) {
        QString base = apiBase;
        while (base.endsWith(u'/')) base.chop(1);
        return base + *t;
    }
    return t;
}

// Tells a picture from a sentence by its beginning or by an img tag.
bool looksLikeImage(const QString& t) {
    const QString l = t.toLower();
    return l.startsWith(QStringLiteral("http://")) || l.startsWith(QStringLiteral("https://")) ||
           l.startsWith(QStringLiteral("//")) || l.startsWith(QStringLiteral("data:image")) ||
           l.startsWith(u'/') || l.contains(QStringLiteral("<img"));
}

// Named picture fields come first, in this order, and one that is null or unusable lets the next
// be tried.
std::optional<QString> resolveImage(const Json& payload, const QString& apiBase) {
    for (const char* key :
         {"image", "redesign_image_path", "redesign_image", "generated_image", "output_image", "image_url"}) {
        const Json* v = json::member(payload, key);
        if (!v) continue;
        if (auto image = absoluteImage(normalizeStyleImageValue(*v), apiBase)) return image;
    }
    // The response field may carry either a picture or the message shown to the user, so it is
    // taken as a picture only when it looks like one; "Try again" gives none.
    if (const Json* r = json::member(payload, "response")) {
        const std::optional<QString> n = normalizeStyleImageValue(*r);
        if (n && looksLikeImage(*n)) return absoluteImage(n, apiBase);
    }
    return std::nullopt;
}

// A text field, absent when missing, null or of another kind.
std::optional<QString> optionalText(const Json& map, std::string_view key) {
    const Json* v = json::member(map, key);
    if (!v || !v->is_string()) return std::nullopt;
    return json::toQString(v->get_ref<const std::string&>());
}

// Keys are tried in the order given, so the preferred name must come first.
QString firstTextOf(const Json& map, std::initializer_list<std::string_view> keys) {
    for (std::string_view k : keys)
        if (auto t = json::findText(map, k)) return *t;
    return {};
}

}  // namespace

StyleProductEntity productFromJson(const Json& map) {
    StyleProductEntity p;
    p.id = json::findText(map, "id").value_or(QString());
    p.title = firstTextOf(map, {"title_string", "product_name"});
    p.priceText = json::findText(map, "price").value_or(QString());
    bool ok = false;
    const double price = text::trim(p.priceText).toDouble(&ok);
    p.price = ok && std::isfinite(price) ? price : 0;
    p.description = json::findText(map, "description_string").value_or(QString());
    p.imageUrl = firstTextOf(map, {"image_small", "image"});
    p.imageZoomUrl = json::findText(map, "image_zoom").value_or(QString());
    // A field of the wrong kind (a numeric sku) is read as absent; the rest of the look stays.
    p.redirectUrl = optionalText(map, "redirect_url");
    p.merchant = optionalText(map, "merchant");
    p.brand = optionalText(map, "brand");
    p.category = optionalText(map, "category_display");
    // The display name is preferred; the plain category is used only when that one is absent or
    // not text.
    if (!p.category) p.category = optionalText(map, "category");
    p.sku = optionalText(map, "sku");
    return p;
}

// None means just that no map was found. A map with no known fields still gives a result, with
// success false and no products.
std::optional<StyleRedesignResultEntity> tryParseRedesign(const Json& body, const QString& apiBase) {
    const std::optional<Json> map = coerceMap(body);
    if (!map) return std::nullopt;
    const Json payload = payloadOf(*map);
    StyleRedesignResultEntity r;
    r.success = statusOf(payload);
    r.message = optionalText(payload, "response");
    r.image = resolveImage(payload, apiBase);
    // Entries that are not objects are skipped, so one bad entry doesn't cost the other products.
    if (const Json* list = json::member(payload, "product_details"); list && list->is_array())
        for (const Json& e : *list)
            if (e.is_object()) r.products.append(productFromJson(e));
    return r;
}

QList<StyleHistoryItemEntity> readHistory(const Json& body) {
    if (!body.is_object()) return {};
    // A wrong kind reads as no history.
    return assistant_kit::readObjects(json::member(body, "images"), [](const Json& e) {
        // The first three fields become empty text when not found, while the last three stay
        // absent, so callers can tell those apart from empty ones.
        StyleHistoryItemEntity h;
        h.id = json::findText(e, "id").value_or(QString());
        h.userId = json::findText(e, "user_id").value_or(QString());
        h.imagePath = json::findText(e, "image_path").value_or(QString());
        h.redesignImagePath = json::findText(e, "redesign_image_path");
        h.source = json::findText(e, "source");
        h.uploadedAt = json::findText(e, "uploaded_at");
        return h;
    });
}

}  // namespace tovik::gpt_style
