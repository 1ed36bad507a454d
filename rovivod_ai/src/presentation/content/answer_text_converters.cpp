/*
 * Turns mixed HTML and markdown into markdown for display, and markdown into plain text, by
 * running pattern replacements over the whole string in a fixed order. Each pass works on the
 * output of the one before, so moving a pass changes which tags or marks the later ones still
 * find. On the way to markdown, tables and code blocks go first, then inline and block tags, and
 * entities are decoded last. Tables pass through a grid of cell texts before they become pipe
 * rows. The only state kept here is the two script tables, built on first use and constant
 * afterwards.
 */
#include "rovivod_ai/src/presentation/content/answer_text_converters.h"

#include "platform/regex/regex.h"
#include "platform/text/trim.h"
#include "rovivod_ai/src/presentation/content/pattern_cache.h"

#include <QHash>

using namespace Qt::StringLiterals;

namespace tovik::rovivod_ai::chat {

namespace {

QString replaceAll(const QString& text, const QString& pattern, const QString& flags,
                   const std::function<QString(const RegexMatch&)>& replacer) {
    return cachedPattern(pattern, flags).replace(text, replacer);
}

QString replaceAll(const QString& text, const QString& pattern, const QString& flags,
                   const QString& replacement) {
    // Replacement texts here never carry "$" sequences of their own.
    return cachedPattern(pattern, flags).replace(text, [&](const RegexMatch&) { return replacement; });
}

// Works all or nothing: the first character without a table entry drops what was built so far and
// returns the whole trimmed text as a formula, so a script never mixes both forms. With the
// superscript table "10" becomes the two raised digits, while "2N" becomes \(^{2N}\) because the
// table has no capitals. The open argument carries the mark and the opening brace; the closing
// brace is added here. Blank input gives the empty text, not an empty formula.
QString mapScript(const QString& text, const QHash<QChar, QString>& table, const QString& open) {
    const QString trimmed = text::trim(text);
    if (trimmed.isEmpty()) return QString();
    QString out;
    for (QChar c : trimmed) {
        auto it = table.constFind(c);
        if (it == table.constEnd()) return u"\\("_s + open + trimmed + u"}\\)"_s;
        out += *it;
    }
    return out;
}

// The digits array must hold ten characters, where index i is the form of digit i, and signs must
// hold five in the order plus, minus, equals, opening and closing parenthesis. Nothing checks the
// lengths, so a shorter literal would be read past its end.
QHash<QChar, QString> scriptTable(const char16_t* digits, const char16_t* signs,
                                  std::initializer_list<std::pair<char16_t, char16_t>> letters) {
    QHash<QChar, QString> t;
    for (int i = 0; i < 10; ++i) t.insert(QChar(u'0' + i), QString(QChar(digits[i])));
    // signs: + - = ( ) ; the minus sign U+2212 maps like the hyphen.
    t.insert(u'+', QString(QChar(signs[0])));
    t.insert(u'-', QString(QChar(signs[1])));
    t.insert(QChar(0x2212), QString(QChar(signs[1])));
    t.insert(u'=', QString(QChar(signs[2])));
    t.insert(u'(', QString(QChar(signs[3])));
    t.insert(u')', QString(QChar(signs[4])));
    // A space maps to itself, so that "n + 1" still converts letter by letter and does not fall
    // back to a formula.
    t.insert(u' ', u" "_s);
    for (auto [from, to] : letters) t.insert(QChar(from), QString(QChar(to)));
    return t;
}

// There is no entry for "q" and none for capitals, so a superscript that contains one becomes a
// formula.
const QHash<QChar, QString>& superscriptTable() {
    static const QHash<QChar, QString> table = scriptTable(
        u"\u2070\u00B9\u00B2\u00B3\u2074\u2075\u2076\u2077\u2078\u2079", u"\u207A\u207B\u207C\u207D\u207E",
        {{u'a', 0x1D43}, {u'b', 0x1D47}, {u'c', 0x1D9C}, {u'd', 0x1D48}, {u'e', 0x1D49},
         {u'f', 0x1DA0}, {u'g', 0x1D4D}, {u'h', 0x02B0}, {u'i', 0x2071}, {u'j', 0x02B2},
         {u'k', 0x1D4F}, {u'l', 0x02E1}, {u'm', 0x1D50}, {u'n', 0x207F}, {u'o', 0x1D52},
         {u'p', 0x1D56}, {u'r', 0x02B3}, {u's', 0x02E2}, {u't', 0x1D57}, {u'u', 0x1D58},
         {u'v', 0x1D5B}, {u'w', 0x02B7}, {u'x', 0x02E3}, {u'y', 0x02B8}, {u'z', 0x1DBB}});
    return table;
}

// Covers fewer letters than the superscript table: b, c, d, f, g, q, w, y and z are absent, so
// "max" converts but "xy" becomes \(_{xy}\).
const QHash<QChar, QString>& subscriptTable() {
    static const QHash<QChar, QString> table = scriptTable(
        u"\u2080\u2081\u2082\u2083\u2084\u2085\u2086\u2087\u2088\u2089", u"\u208A\u208B\u208C\u208D\u208E",
        {{u'a', 0x2090},
         {u'e', 0x2091},
         {u'h', 0x2095},
         {u'i', 0x1D62},
         {u'j', 0x2C7C},
         {u'k', 0x2096},
         {u'l', 0x2097},
         {u'm', 0x2098},
         {u'n', 0x2099},
         {u'o', 0x2092},
         {u'p', 0x209A},
         {u'r', 0x1D63},
         {u's', 0x209B},
         {u't', 0x209C},
         {u'u', 0x1D64},
         {u'v', 0x1D65},
         {u'x', 0x2093}});
    return table;
}

// Inner tags are stripped before entities are decoded; the other way round, an escaped "&lt;"
// could start something that looks like a tag and be removed with it.
QString formatScripts(const QString& text) {
    QString s = replaceAll(text, uR"(<sup\b[^>]*>([\s\S]*?)<\/sup>)"_s, u"gi"_s, [](const RegexMatch& m) {
        return formatSuperscript(unescapeHtmlEntities(stripTags(m.captured(1))));
    });
    return replaceAll(s, uR"(<sub\b[^>]*>([\s\S]*?)<\/sub>)"_s, u"gi"_s, [](const RegexMatch& m) {
        return formatSubscript(unescapeHtmlEntities(stripTags(m.captured(1))));
    });
}

}  // namespace

QString unescapeHtmlEntities(const QString& text) {
    // Each replace below copies the whole text; a streamed reply is unescaped on every update.
    if (!text.contains(u'&')) return text;
    QString s = text;
    s.replace(u"&nbsp;"_s, u" "_s);
    s.replace(u"&amp;"_s, u"&"_s);
    s.replace(u"&lt;"_s, u"<"_s);
    s.replace(u"&gt;"_s, u">"_s);
    s.replace(u"&quot;"_s, u"\""_s);
    s.replace(u"&#39;"_s, u"'"_s);
    s.replace(u"&apos;"_s, u"'"_s);
    return s;
}

// The pattern needs at least one character and a closing ">", so "<>" and a "<" with no ">" after
// it stay in the text. A tag may span several lines.
QString stripTags(const QString& text) {
    return replaceAll(text, u"<[^>]+>"_s, u"g"_s, QString());
}

QString formatSuperscript(const QString& text) {
    return mapScript(text, superscriptTable(), u"^{"_s);
}

QString formatSubscript(const QString& text) {
    return mapScript(text, subscriptTable(), u"_{"_s);
}

// Works in two passes over the rows: the first collects the cells and the widest count, the second
// pads, since the final width is known only after the last row. With rows of two and three cells,
// the first gains one empty cell.
QList<QStringList> parseHtmlTableRows(const QString& html) {
    QList<QStringList> rows;
    const Regex& cellPattern = cachedPattern(uR"(<(?:th|td)\b[^>]*>([\s\S]*?)<\/(?:th|td)>)"_s, u"gi"_s);
    const Regex& space = cachedPattern(uR"(\s+)"_s, u"g"_s);
    qsizetype columns = 0;
    for (const RegexMatch& row : cachedPattern(uR"(<tr\b[^>]*>([\s\S]*?)<\/tr>)"_s, u"gi"_s).matchAll(html)) {
        QStringList cells;
        for (const RegexMatch& cell : cellPattern.matchAll(row.captured(1))) {
            // Scripts must be converted while their tags are still there, and entities decoded
            // only after the tags are stripped, so that a cell holding "&lt;b&gt;" shows "<b>" as
            // text.
            QString t = unescapeHtmlEntities(stripTags(formatScripts(cell.captured(1))));
            // Runs after decoding, so spaces that came from "&nbsp;" are folded too. Folding line
            // breaks also keeps each cell on the single line that a pipe row needs.
            cells << text::trim(space.replace(t, [](const RegexMatch&) { return u" "_s; }));
        }
        if (cells.isEmpty()) continue;
        columns = std::max(columns, cells.size());
        rows << cells;
    }
    for (QStringList& r : rows) {
        while (r.size() < columns) r << QString();
    }
    return rows;
}

QString htmlTableToMarkdown(const QString& html) {
    const QList<QStringList> rows = parseHtmlTableRows(html);
    if (rows.isEmpty()) return QString();
    QString out;
    for (qsizetype i = 0; i < rows.size(); ++i) {
        out += u"| "_s + rows[i].join(u" | "_s) + u" |\n"_s;
        // Markdown needs the separator line directly under the header. The padding has made the
        // first row as wide as the others, so its cell count fits the whole table: rows "A, B" and
        // "1" give "| A | B |", "| --- | --- |" and "| 1 |  |".
        if (i == 0) {
            QStringList sep;
            for (qsizetype c = 0; c < rows[0].size(); ++c) sep << u"---"_s;
            out += u"| "_s + sep.join(u" | "_s) + u" |\n"_s;
        }
    }
    return text::trim(out);
}

namespace {

// The passes that turn tags into markdown.
QString tagsToMarkdown(const QString& html) {
    // A tag still being streamed never shows. Only a "<" that can start a tag counts: a bare
    // comparison such as "a < b" or "x<5" with no ">" after it is text, and dropping everything
    // from it on lost the rest of the reply (code blocks included).
    QString s = cachedPattern(u"<(?:[A-Za-z/!?][^>]*)?$"_s, QString()).replace(html, [](const RegexMatch&) {
        // The part after "<" is optional in the pattern, so a lone "<" as the very last character
        // is dropped as well.
        return QString();
    });
    // Comes before the inline passes because the cell parser needs the row, cell and script tags
    // intact. The blank lines on both sides keep the table from merging with a neighbouring
    // paragraph.
    s = replaceAll(s, uR"(<table[\s\S]*?<\/table>)"_s, u"gi"_s,
                   [](const RegexMatch& m) { return u"\n\n"_s + htmlTableToMarkdown(m.text()) + u"\n\n"_s; });
    // Must run before the plain code pass below, which would otherwise take the inner code tag and
    // leave single backticks around a whole block. A block of class "language-cpp" with the body
    // "a &lt; b" becomes a "```cpp" fence around "a < b".
    s = replaceAll(
        s,
        uR"(<pre[^>]*>\s*<code(?:[^>]*class="[^"]*language-([a-zA-Z0-9_-]+)[^"]*"[^>]*)?>([\s\S]*?)<\/code>\s*<\/pre>)"_s,
        u"gi"_s, [](const RegexMatch& m) {
            const QString body = text::trim(unescapeHtmlEntities(m.captured(2)));
            const QString lower = body.toLower();
            // Tables written with real tags are already gone at this point; this catches one whose
            // tags were escaped inside the code block and appear only after decoding.
            if (lower.startsWith(u"<table"_s) && lower.endsWith(u"</table>"_s))
                return u"\n\n"_s + htmlTableToMarkdown(body) + u"\n\n"_s;
            return u"\n```"_s + m.captured(1) + u"\n"_s + body + u"\n```\n"_s;
        });
    s = replaceAll(s, uR"(<code[^>]*>([\s\S]*?)<\/code>)"_s, u"gi"_s,
                   [](const RegexMatch& m) { return u"`"_s + unescapeHtmlEntities(m.captured(1)) + u"`"_s; });
    // The level is part of both the opening and the closing pattern, so a heading matches only its
    // own end tag. For n = 2, "<h2>Plan</h2>" becomes "## Plan" on a line of its own. Bold or
    // italic tags inside are stripped, since their passes come later.
    for (int n = 1; n <= 6; ++n) {
        const QString level = QString::number(n);
        s = replaceAll(s, u"<h"_s + level + uR"([^>]*>([\s\S]*?)<\/h)"_s + level + u">"_s, u"gi"_s,
                       [n](const RegexMatch& m) {
                           return u"\n"_s + QString(n, u'#') + u" "_s + text::trim(stripTags(m.captured(1))) +
                                  u"\n"_s;
                       });
    }
    // The word boundary keeps "b" from matching "<br>" or "<blockquote>", and "i" in the next pass
    // from matching "<img>". The body is kept with its tags, so nested marks add up:
    // "<b><i>x</i></b>" ends as "***x***".
    s = replaceAll(s, uR"(<(?:strong|b)\b[^>]*>([\s\S]*?)<\/(?:strong|b)>)"_s, u"gi"_s,
                   [](const RegexMatch& m) { return u"**"_s + m.captured(1) + u"**"_s; });
    s = replaceAll(s, uR"(<(?:em|i)\b[^>]*>([\s\S]*?)<\/(?:em|i)>)"_s, u"gi"_s,
                   [](const RegexMatch& m) { return u"*"_s + m.captured(1) + u"*"_s; });
    s = formatScripts(s);
    s = replaceAll(s, uR"(<a\b[^>]*href=["\x27]([^"\x27]+)["\x27][^>]*>([\s\S]*?)<\/a>)"_s, u"gi"_s,
                   [](const RegexMatch& m) {
                       QString label = text::trim(stripTags(m.captured(2)));
                       // A link without text would show nothing, so its address serves as the
                       // label.
                       if (label.isEmpty()) label = m.captured(1);
                       return u"["_s + label + u"]("_s + m.captured(1) + u")"_s;
                   });
    // Items are rewritten before the list tags around them are removed. Both list kinds give "- ",
    // so an ordered list loses its numbers.
    s = replaceAll(s, uR"(<li[^>]*>([\s\S]*?)<\/li>)"_s, u"gi"_s,
                   [](const RegexMatch& m) { return u"\n- "_s + text::trim(m.captured(1)); });
    s = replaceAll(s, uR"(<\/?(?:ul|ol)\b[^>]*>)"_s, u"gi"_s, u"\n"_s);
    s = replaceAll(s, uR"(<blockquote[^>]*>([\s\S]*?)<\/blockquote>)"_s, u"gi"_s, [](const RegexMatch& m) {
        return u"\n> "_s + text::trim(stripTags(m.captured(1))) + u"\n"_s;
    });
    s = replaceAll(s, uR"(<br\s*\/?>)"_s, u"gi"_s, u"\n"_s);
    s = replaceAll(s, uR"(<\/?(?:p|div|section|article|header|footer|main|figure|figcaption)\b[^>]*>)"_s,
                   u"gi"_s, u"\n\n"_s);
    s = replaceAll(s, uR"(<hr\s*\/?>)"_s, u"gi"_s, u"\n---\n"_s);
    // Paired script tags were converted above; this removes those left without a partner, along
    // with purely decorative tags whose text stays.
    s = replaceAll(s, uR"(<\/?(?:span|mark|ref|sup|sub)\b[^>]*>)"_s, u"gi"_s, QString());
    return s;
}

}  // namespace

QString htmlToMarkdown(const QString& html) {
    // Each tag pass reads the whole text: a reply without a "<" (most streamed markdown, converted
    // again on every update) has none to convert.
    QString s = html.contains(u'<') ? tagsToMarkdown(html) : html;
    // Decoding after the tag passes keeps escaped markup as text: "&lt;b&gt;" ends as "<b>" and is
    // not turned into bold.
    s = unescapeHtmlEntities(s);
    s = replaceAll(s, uR"(\n{3,})"_s, u"g"_s, u"\n\n"_s);
    return text::trim(s);
}

// Goes from the outermost marks inwards: fences lose their markers first, then images and links,
// then line prefixes and emphasis, and tables and leftover tags come last.
QString markdownToPlainText(const QString& markdown) {
    QString s = replaceAll(markdown, uR"(```[^\n]*\n?([\s\S]*?)```)"_s, u"g"_s,
                           [](const RegexMatch& m) { return u"\n"_s + m.captured(1) + u"\n"_s; });
    const auto group1 = [](const RegexMatch& m) { return m.captured(1); };
    // Images go before links because the link pattern also matches the part after "!", which would
    // leave a stray "!" in front of the text.
    s = replaceAll(s, uR"(!\[([^\]]*)\]\([^)]*\))"_s, u"g"_s, group1);
    s = replaceAll(s, uR"(\[([^\]]*)\]\([^)]*\))"_s, u"g"_s, group1);
    s = replaceAll(s, uR"(^#{1,6}[ \t]+)"_s, u"gm"_s, QString());
    s = replaceAll(s, uR"(\*\*([^*]+)\*\*)"_s, u"g"_s, group1);
    s = replaceAll(s, uR"(__([^_]+)__)"_s, u"g"_s, group1);
    s = replaceAll(s, uR"((?<!\*)\*([^*\n]+)\*(?!\*))"_s, u"g"_s, group1);
    s = replaceAll(s, uR"(`([^`]+)`)"_s, u"g"_s, group1);
    s = replaceAll(s, uR"(^[ \t]*>[ \t]?)"_s, u"gm"_s, QString());
    s = replaceAll(s, uR"(^[ \t]*[-*+][ \t]+)"_s, u"gm"_s, QString());
    // Drops table separator lines before the row pass below, which would otherwise turn them into
    // dashes joined by tabs. Horizontal rules of three or more dashes match as well.
    s = replaceAll(s, uR"(^[ \t]*\|?[\s|:-]*-{3,}[\s|:-]*$)"_s, u"gm"_s, QString());
    // A row becomes its non-empty cells joined by tabs, so "| A | B |" gives A, a tab and B.
    s = replaceAll(s, uR"(^[ \t]*\|(.+)\|[ \t]*$)"_s, u"gm"_s, [](const RegexMatch& m) {
        QStringList cells;
        for (const QString& c : m.captured(1).split(u'|')) {
            const QString t = text::trim(c);
            if (!t.isEmpty()) cells << t;
        }
        return cells.join(u'\t');
    });
    s = replaceAll(s, uR"(^[ \t]*---[ \t]*$)"_s, u"gm"_s, QString());
    s = unescapeHtmlEntities(stripTags(s));
    // Removing blanks at line ends first lets the next pass see lines that held only spaces as
    // plain consecutive newlines.
    s = replaceAll(s, uR"([ \t]+\n)"_s, u"g"_s, u"\n"_s);
    s = replaceAll(s, uR"(\n{3,})"_s, u"g"_s, u"\n\n"_s);
    return text::trim(s);
}

}  // namespace tovik::rovivod_ai::chat
