/*
 * Reduces a reply, or a selection from it, to the text a reader sees. visiblePlainText normalizes
 * the reply, splits it into segments, converts each by its type and joins the non-empty results
 * with a blank line. clipboardText uses it only for selections that look like markup.
 */
#include "rovivod_ai/src/presentation/content/reply_copy_texts.h"

#include "platform/regex/regex.h"
#include "platform/text/trim.h"
#include "rovivod_ai/src/presentation/content/answer_segmenter.h"
#include "rovivod_ai/src/presentation/content/answer_text_converters.h"
#include "rovivod_ai/src/presentation/content/pattern_cache.h"

using namespace Qt::StringLiterals;

namespace tovik::rovivod_ai::chat {

namespace {

QString tablePlainText(const QString& content) {
    // Entities are decoded first so that a table written with escaped tags still yields rows.
    // Without rows the content is converted like ordinary prose.
    const QList<QStringList> rows = parseHtmlTableRows(unescapeHtmlEntities(content));
    if (rows.isEmpty()) return markdownToPlainText(htmlToMarkdown(content));
    QStringList lines;
    for (const QStringList& row : rows) {
        QStringList cells;
        for (const QString& c : row) cells << text::trim(c);
        lines << cells.join(u'\t');
    }
    return text::trim(lines.join(u'\n'));
}

QString visibleTextForSegment(const HtmlSegment& segment) {
    switch (segment.type) {
        case SegmentType::textOrCode:
            return markdownToPlainText(htmlToMarkdown(segment.content));
        case SegmentType::htmlSnippet:
            return markdownToPlainText(htmlToMarkdown(extractFencedOrCodeInner(segment.content)));
        case SegmentType::table:
            return tablePlainText(segment.content);
        case SegmentType::image:
            if (auto m = cachedPattern(uR"(alt\s*=\s*["']([^"']*)["'])"_s, u"i"_s).exec(segment.content, 0))
                return text::trim(m->captured(1));
            return QString();
        case SegmentType::svg:
        case SegmentType::mermaid:
        case SegmentType::richBlock:
            return QString();
    }
    return QString();
}

}  // namespace

QString visiblePlainText(const QString& text) {
    QStringList parts;
    for (const HtmlSegment& segment : segmentReplyText(normalizeReplyText(text))) {
        const QString t = visibleTextForSegment(segment);
        if (!t.isEmpty()) parts << t;
    }
    const QString joined = text::trim(parts.join(u"\n\n"_s));
    // When no segment yields text, for instance in a reply that is only a diagram, the whole text
    // is converted without segmenting.
    if (!joined.isEmpty()) return joined;
    return markdownToPlainText(htmlToMarkdown(text));
}

QString clipboardText(const QString& selection) {
    // Looks for "<" followed by a letter, "/" and a letter, or "!", with spaces allowed. "1 < 2"
    // is returned exactly as selected, while "a < b" goes through the conversion.
    if (!cachedPattern(uR"(<\s*/?\s*[a-zA-Z!])"_s, QString()).test(selection, 0)) return selection;
    const QString plain = visiblePlainText(selection);
    return plain.isEmpty() ? selection : plain;
}

}  // namespace tovik::rovivod_ai::chat
