/*
 * Reduces a JSON value of any kind to one picture text, or none. Objects and arrays are searched
 * recursively until a plain value is found, which normalizeText then cleans.
 */
#include "features/gpt_style/data/style_image_value.h"

#include "platform/json/json_getters.h"
#include "platform/regex/regex.h"
#include "platform/text/trim.h"

namespace tovik::gpt_style {
namespace {

const Regex& srcAttribute() {
    static const Regex r(QStringLiteral(R"(src\s*=\s*["']([^"']+)["'])"), QStringLiteral("i"));
    return r;
}

// The order matters: the address is taken out of the tag, then unquoted, then its "\/" become "/",
// and only then can a leading "//" be seen. So src="\/\/h\/a.jpg" ends as "//h/a.jpg" with
// "https:" put before it.
std::optional<QString> normalizeText(QString t) {
    t = text::trim(t);
    const QString lower = t.toLower();
    if (t.isEmpty() || lower == QStringLiteral("null") || lower == QStringLiteral("false") ||
        lower == QStringLiteral("undefined"))
        return std::nullopt;
    if (auto m = srcAttribute().exec(t, 0)) t = text::trim(m->captured(1));
    if (t.size() >= 2 &&
        ((t.startsWith(u'"') && t.endsWith(u'"')) || (t.startsWith(u'\'') && t.endsWith(u'\''))))
        t = text::trim(QStringView(t).mid(1, t.size() - 2));
    t.replace(QStringLiteral("\\/"), QStringLiteral("/"));
    if (t.startsWith(QStringLiteral("//"))) return QStringLiteral("https:") + t;
    if (t.isEmpty()) return std::nullopt;
    return t;
}

}  // namespace

std::optional<QString> normalizeStyleImageValue(const Json& value) {
    if (value.is_null()) return std::nullopt;
    if (value.is_object()) {
        // The first key that exists decides, even when its value turns out to be unusable; later
        // keys are not tried then.
        for (const char* key : {"url", "src", "image", "path", "image_url"})
            if (const Json* v = json::member(value, key)) return normalizeStyleImageValue(*v);
        return std::nullopt;
    }
    if (value.is_array()) {
        // Unlike the keys of an object, unusable elements are skipped: [null, "a.jpg"] gives
        // "a.jpg".
        for (const Json& e : value)
            if (auto n = normalizeStyleImageValue(e)) return n;
        return std::nullopt;
    }
    return normalizeText(json::asText(value));
}

}  // namespace tovik::gpt_style
