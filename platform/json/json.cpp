/*
 * Converts between text and Json, turning a failed parse into an empty optional plus a message.
 * The QString overload goes through the QByteArray one to the string_view one, which checks for
 * NUL bytes and nesting depth before the library reads anything. The parser members at the end
 * serve const char* ranges by copying them into a string and delegating.
 */
#include "platform/json/json.h"

namespace tovik::json {

namespace {

// Nesting depth of [ and { outside strings; stops counting once past the limit.
bool withinDepth(std::string_view text, size_t* offset) {
    int depth = 0;
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            // The escaped character is skipped, so in "a\"[" the inner quote does not end the
            // string and the bracket is not counted.
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            // Exactly kMaxDepth levels pass; the offset is that of the bracket opening one more.
            if (++depth > kMaxDepth) {
                *offset = i;
                return false;
            }
        } else if (c == ']' || c == '}') {
            // Bracket kinds and balance are not checked here: "[}" passes and is left for the
            // reader to reject.
            --depth;
        }
    }
    return true;
}

}  // namespace

// `error` may be null, and is written only on failure.
std::optional<Json> parse(std::string_view text, QString* error) {
    // The JSON reader takes a NUL byte for the end of the input, which would accept anything after
    // one ("{}\0junk"); a raw NUL is never valid JSON text.
    if (const size_t nul = text.find('\0'); nul != std::string_view::npos) {
        if (error) *error = QStringLiteral("NUL byte at byte %1").arg(nul);
        return std::nullopt;
    }
    size_t offset = 0;
    if (!withinDepth(text, &offset)) {
        if (error) *error = QStringLiteral("nesting deeper than %1 at byte %2").arg(kMaxDepth).arg(offset);
        return std::nullopt;
    }
    try {
        return Json::parse(text.begin(), text.end());
    } catch (const std::exception& e) {
        if (error) *error = QString::fromUtf8(e.what());
        return std::nullopt;
    }
}

std::optional<Json> parse(const QByteArray& text, QString* error) {
    // The explicit size lets an embedded NUL reach the check instead of cutting the text short.
    return parse(std::string_view(text.constData(), size_t(text.size())), error);
}

std::optional<Json> parse(const QString& text, QString* error) {
    // Byte positions in messages count UTF-8 bytes, not QString units.
    return parse(text.toUtf8(), error);
}

std::string dump(const Json& value, int indent) {
    // With `replace`, invalid UTF-8 in a string becomes U+FFFD instead of making dump throw.
    return value.dump(indent, ' ', false, Json::error_handler_t::replace);
}

QByteArray dumpUtf8(const Json& value, int indent) {
    const std::string s = dump(value, indent);
    return QByteArray(s.data(), qsizetype(s.size()));
}

std::string toStdString(const QString& text) {
    const QByteArray utf8 = text.toUtf8();
    return std::string(utf8.constData(), size_t(utf8.size()));
}

QString toQString(std::string_view utf8) {
    return QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
}

Json stringArray(const QStringList& texts) {
    // Starting from array() makes an empty list give [] rather than null.
    Json out = Json::array();
    for (const QString& text : texts) out.push_back(toStdString(text));
    return out;
}

}  // namespace tovik::json

// The parser that nlohmann_json.h declares: the whole range read once, then parsed as a string.
namespace nlohmann::detail {

parser<nlohmann::json, iterator_input_adapter<const char*>>::parser(
    iterator_input_adapter<const char*>&& adapter, parser_callback_t<nlohmann::json> callback,
    bool allowExceptions, bool skipComments)
    : _callback(std::move(callback)), _allowExceptions(allowExceptions), _skipComments(skipComments) {
    for (auto c = adapter.get_character(); c != std::char_traits<char>::eof(); c = adapter.get_character())
        _text.push_back(std::char_traits<char>::to_char_type(c));
}

// The callback is moved out, so a second call would not have it.
void parser<nlohmann::json, iterator_input_adapter<const char*>>::parse(bool strict, nlohmann::json& result) {
    parser<nlohmann::json, iterator_input_adapter<std::string::const_iterator>>(
        input_adapter(_text), std::move(_callback), _allowExceptions, _skipComments)
        .parse(strict, result);
}

}  // namespace nlohmann::detail
