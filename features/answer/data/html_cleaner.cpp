/*
 * Turns loosely escaped backend text into usable HTML by running small string passes in a fixed
 * order, chosen by the kind of text. Fixes meant for prose go through fixTextOnly, which splits
 * the HTML into tags and text so that markup and code stay as they are. The streamed answer takes
 * another road: one character at a time through three chained stages whose held backslashes live
 * in the object, so its pieces may be cut anywhere, even inside an escape.
 */
#include "features/answer/data/html_cleaner.h"

#include "features/answer/answer_log.h"
#include "platform/json/json.h"
#include "platform/regex/regex.h"
#include "platform/text/trim.h"

#include <functional>
#include <optional>

namespace tovik::answer {
namespace {

const QString kBackslash = QStringLiteral("\\");

// A lone quote character counts as quoted, since it both starts and ends the text.
bool quoted(const QString& t, QChar q) {
    return !t.isEmpty() && t.startsWith(q) && t.endsWith(q);
}

// The text of a JSON string literal, or the reason it is none.
std::optional<QString> decodeJsonString(const QString& text, QString* error) {
    const std::optional<Json> v = json::parse(text, error);
    if (!v) return std::nullopt;
    if (!v->is_string()) {
        if (error) *error = QStringLiteral("the JSON value is not a string");
        return std::nullopt;
    }
    return json::toQString(v->get_ref<const std::string&>());
}

// The next character alone decides: the less-than sign in a < b or <3, or one at the very end,
// stays text.
bool isTagStart(const QString& s, qsizetype i) {
    if (i + 1 >= s.size()) return false;
    const QChar c = s[i + 1];
    return (c.isLetter() && c.unicode() < 0x80) || c == u'/' || c == u'!' || c == u'?';
}

// Runs `fix` on the stretches of text that are outside tags and outside pre, code, a, script,
// style and textarea elements; tags (so attributes and links) and those elements' content are
// copied unchanged.
QString fixTextOnly(const QString& s, const std::function<QString(const QString&)>& fix) {
    static const QStringList kept = {"pre", "code", "a", "script", "style", "textarea"};
    QString out;
    out.reserve(s.size() + s.size() / 16);
    int depth = 0;
    qsizetype textStart = 0;
    auto flushText = [&](qsizetype end) {
        if (end <= textStart) return;
        const QString piece = s.mid(textStart, end - textStart);
        out += depth == 0 ? fix(piece) : piece;
    };
    qsizetype i = 0;
    while (i < s.size()) {
        if (s[i] != u'<' || !isTagStart(s, i)) {
            ++i;
            continue;
        }
        // The text must go out before the tag changes `depth`: with a.B in front of a code element
        // holding c.D, a.B is still judged at depth 0 and c.D at depth 1.
        flushText(i);
        qsizetype end;
        if (s.mid(i, 4) == QLatin1String("<!--")) {
            const qsizetype close = s.indexOf(QLatin1String("-->"), i + 4);
            end = close < 0 ? s.size() : close + 3;
        } else {
            // To the '>' that closes the tag, skipping quoted attribute values.
            end = i + 1;
            // Null means outside a quoted value. Inside one, as in title="a > b", the closing
            // bracket is passed over.
            QChar quote;
            while (end < s.size()) {
                const QChar c = s[end];
                if (!quote.isNull()) {
                    if (c == quote) quote = QChar();
                } else if (c == u'>') {
                    break;
                } else if ((c == u'"' || c == u'\'') && end > 0 && s[end - 1] == u'=') {
                    quote = c;
                }
                ++end;
            }
            // Steps over the closing bracket, or stays at the size when the tag never closes.
            end = std::min(end + 1, s.size());
            // The tag's name decides whether the text that follows is kept as it is.
            qsizetype n = i + 1;
            const bool closing = n < s.size() && s[n] == u'/';
            if (closing) ++n;
            qsizetype nameEnd = n;
            while (nameEnd < end && s[nameEnd].isLetterOrNumber()) ++nameEnd;
            const QString name = s.mid(n, nameEnd - n).toLower();
            const bool selfClosing = end >= 2 && s[end - 2] == u'/';
            if (kept.contains(name) && !selfClosing) {
                // A closing tag without an opening one must not take the depth below 0, or the
                // next kept element would count as 0 and have its text changed.
                if (closing)
                    depth = std::max(0, depth - 1);
                else
                    ++depth;
            }
        }
        out += QStringView(s).mid(i, end - i);
        i = end;
        textStart = end;
    }
    flushText(s.size());
    return out;
}

// Step 1 of a message chunk.
QString unwrapMessageChunk(const QString& chunk) {
    QString t = chunk;
    t.replace(QLatin1String("\\\""), QLatin1String("\""));
    // Order matters: a doubled backslash before n is halved to \n here and becomes a line break in
    // the next replacement.
    t.replace(QLatin1String("\\\\"), kBackslash);
    t.replace(QLatin1String("\\n"), QLatin1String("\n"));
    t.replace(QLatin1String("\\r"), QLatin1String("\r"));
    t.replace(QLatin1String("\\t"), QLatin1String("\t"));
    static const Regex fenceJson(QStringLiteral("^```json"), QStringLiteral("i"));
    static const Regex fenceOpen(QStringLiteral("^```"));
    static const Regex fenceClose(QStringLiteral("```$"));
    // Goes before the plain fence, which would take only the backticks and leave the word json
    // behind.
    t = fenceJson.replace(t, QString());
    t = fenceOpen.replace(t, QString());
    t = fenceClose.replace(t, QString());
    t = text::trim(t);
    if (quoted(t, u'"')) {
        // Cutting both ends needs two characters, so a lone quote sends the chunk back as it came.
        if (t.size() < 2) {
            qCDebug(answerDebugLog).noquote()
                << "Decoding stream chunk failed: " + QStringLiteral("RangeError: the text is one quote");
            return chunk;
        }
        t = t.mid(1, t.size() - 2);
    }
    return t;
}

// Step 3.
QString unescapeAnswerText(const QString& text) {
    QString t = text;
    // Longer patterns run before the shorter ones they contain: with \n replaced first, a doubled
    // backslash before n would leave one backslash in front of the line break.
    t.replace(QLatin1String("n\\\\n"), QLatin1String("\n"));
    t.replace(QLatin1String("\\\\n"), QLatin1String("\n"));
    t.replace(QLatin1String("\\n"), QLatin1String("\n"));
    t.replace(QLatin1String("\\\\t"), QLatin1String("\t"));
    t.replace(QLatin1String("\\t"), QLatin1String("\t"));
    // Must precede fixTextOnly, whose scan knows a quoted value only by a plain quote right after
    // the equals sign.
    t.replace(QLatin1String("\\\""), QLatin1String("\""));
    static const Regex strayBackslash(QStringLiteral(R"(\\(?!n|t|"))"), QStringLiteral("g"));
    // A value may not begin with a quote, so quoted ones are left alone; style=color: red; becomes
    // style="color: red".
    static const Regex unquotedStyle(QStringLiteral(R"(style=([^\s"<>;]+(?:\s[^\s"<>;]+)*);?)"),
                                     QStringLiteral("g"));
    static const Regex pointBeforeCapital(QStringLiteral(R"(\.(?=[A-Z]))"), QStringLiteral("g"));
    // The text fixes touch text only: attributes, links and code keep every byte.
    t = fixTextOnly(t, [](const QString& piece) { return strayBackslash.replace(piece, QString()); });
    // Runs on the whole text, since its targets sit inside the tags that fixTextOnly passes over.
    t = unquotedStyle.replace(t, QStringLiteral("style=\"$1\""));
    t = fixTextOnly(
        t, [](const QString& piece) { return pointBeforeCapital.replace(piece, QStringLiteral(". ")); });
    return t;
}

// Step 4.
QString repairStyleAttributes(const QString& text) {
    static const Regex manyQuotes(QStringLiteral(R"re(style\s*=\s*"""+(.*?)"""+)re"), QStringLiteral("g"));
    static const Regex joinedStyle(QStringLiteral(R"re(<pstyle\s*=\s*"([^"]+)"\s*>)re"), QStringLiteral("g"));
    static const Regex bareStyle(QStringLiteral(R"(style=([^\s"<>]+))"), QStringLiteral("g"));
    // Runs of three or more quotes shrink first, because the joined pattern accepts just one on
    // each side: pstyle="""x""" becomes pstyle="x" and then p style="x".
    QString t = manyQuotes.replace(text, QStringLiteral("style=\"$1\""));
    t = joinedStyle.replace(t, QStringLiteral("<p style=\"$1\">"));
    t = bareStyle.replace(t, QStringLiteral("style=\"$1\""));
    return t;
}

// Steps 2, 3 and 4 of answer HTML.
QString cleanAnswerHtml(const QString& text) {
    QString t = text;
    if (quoted(t, u'"')) {
        QString error;
        const std::optional<QString> decoded = decodeJsonString(t, &error);
        if (!decoded) {
            homeLog(QStringLiteral("HtmlCleaner: Error cleaning HTML content: ") + error);
            return unescapeAnswerText(text);
        }
        t = *decoded;
    }
    return repairStyleAttributes(unescapeAnswerText(t));
}

// Steps 1, 2 and 3 of an event payload.
QString cleanEventPayload(const QString& payload) {
    // Matches at the very ends only, before the trim: "hi" loses its quotes here, while the same
    // text between blanks keeps them and reaches the JSON decoding below.
    static const Regex outerQuotes(QStringLiteral(R"(^"+|"+$)"), QStringLiteral("g"));
    // The lookahead wants a less-than sign next, after white space at most, so a word such as news
    // keeps its first letter.
    static const Regex leadingBreak(QStringLiteral(R"(^(n|\n)(?=\s*<))"));
    QString text = outerQuotes.replace(payload, QString());
    text = leadingBreak.replace(text, QString());
    const QString t = text::trim(text);
    // Only the first and last characters are compared. Returning here keeps the escapes that JSON
    // strings need: unescaping \" would end a string too early.
    if ((t.startsWith(u'[') && t.endsWith(u']')) || (t.startsWith(u'{') && t.endsWith(u'}'))) return t;
    if (quoted(t, u'"') || quoted(t, u'\'')) {
        QString error;
        if (const std::optional<QString> decoded = decodeJsonString(t, &error)) return *decoded;
        homeLog(QStringLiteral("HtmlCleaner: Error cleaning HTML response: ") + error);
        return unescapeAnswerText(text);
    }
    return unescapeAnswerText(t);
}

// Step 6.
QString omitInlineImageData(const QString& text) {
    if (!text.contains(QLatin1String("data:image"))) return text;
    // White space belongs to the data, so base64 wrapped over lines is taken whole; the run ends
    // at the first character outside the set, such as a closing quote.
    static const Regex embeddedImage(QStringLiteral(R"(data:image/[a-zA-Z0-9.+-]+;base64,[A-Za-z0-9+/=\s]+)"),
                                     QStringLiteral("gi"));
    return embeddedImage.replace(text, QStringLiteral("data:image/omitted"));
}

}  // namespace

QString HtmlCleaner::clean(const QString& text, Text kind) {
    switch (kind) {
        case Text::streamedAnswer: {
            StreamedHtmlCleaner cleaner;  // step 5
            cleaner.feed(text);
            return cleaner.current();
        }
        case Text::messageChunk:
            return unwrapMessageChunk(text);
        case Text::answerHtml:
            return cleanAnswerHtml(text);
        case Text::eventPayload:
            return cleanEventPayload(text);
        case Text::outgoingAnswer:
            return omitInlineImageData(text);
    }
    return text;
}

// --- Step 5, StreamedHtmlCleaner: three chained replacements, each a one-character look-ahead.

namespace {

// Stage 0 drops "\n", stage 1 turns \" into ", stage 2 turns \/ into /.
void runStage(int i, QChar c, bool* pending, QString& out) {
    // Each stage works on what the one before lets out, so an escape formed by a removal counts
    // too: of two backslashes, n and a quote, stage 0 drops the second backslash with the n, and
    // stage 1 joins the first with the quote, leaving only the quote.
    static const QChar targets[3] = {u'n', u'"', u'/'};
    while (true) {
        if (i == 3) {
            out += c;
            return;
        }
        if (pending[i]) {
            pending[i] = false;
            if (c == targets[i]) {
                if (i == 0) return;
                c = targets[i];
                ++i;
                continue;
            }
            // The held backslash was no escape here; it moves on ahead of `c` to keep their order,
            // and a later stage may still pair it.
            runStage(i + 1, u'\\', pending, out);
        }
        if (c == u'\\') {
            pending[i] = true;
            return;
        }
        ++i;
    }
}

}  // namespace

void StreamedHtmlCleaner::feed(QStringView piece) {
    for (QChar c : piece) runStage(0, c, _pending, _out);
}

QString StreamedHtmlCleaner::current() const {
    // A copy, so asking midway changes nothing: after feeding a and a backslash the result shows
    // both, and once n follows, only the a is left.
    bool pending[3] = {_pending[0], _pending[1], _pending[2]};
    QString tail;
    // Stage 0 goes first because its backslash is the newest; pushing it on drives the older ones
    // out ahead of it.
    for (int i = 0; i < 3; ++i) {
        if (!pending[i]) continue;
        pending[i] = false;
        runStage(i + 1, u'\\', pending, tail);
    }
    return tail.isEmpty() ? _out : _out + tail;
}

}  // namespace tovik::answer
