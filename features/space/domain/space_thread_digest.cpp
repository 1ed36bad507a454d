/*
 * Reduces a thread's answer to the plain text and the kind that its card shows. `digestThread`
 * runs the steps in a fixed order: `threadMarkup` brings out escaped markup, `threadExcerpt`
 * strips that markup to text, and `threadKind` judges by prompt, markup and the length of the
 * excerpt, so it must come last. The patterns are built once, on first use, and shared by later
 * calls.
 */
#include "features/space/domain/space_thread_digest.h"

#include "platform/html/html_document.h"
#include "platform/regex/regex.h"
#include "platform/text/trim.h"

namespace tovik::space {
namespace {

const Regex& whiteSpace() {
    static const Regex r(QStringLiteral("\\s+"), QStringLiteral("g"));
    return r;
}
const Regex& anyTag() {
    static const Regex r(QStringLiteral("<[^>]*>"), QStringLiteral("g"));
    return r;
}
const Regex& looksLikeMarkup() {
    // Matches "<p", "</p" and "< b", but not "3 < 5".
    static const Regex r(QStringLiteral("<\\s*/?\\s*[a-zA-Z]"));
    return r;
}
const Regex& imageTag() {
    static const Regex r(QStringLiteral("<\\s*img\\b"), QStringLiteral("i"));
    return r;
}
const Regex& structureTag() {
    static const Regex r(QStringLiteral("<\\s*(?:h[1-6]|ul|ol|table)\\b"), QStringLiteral("i"));
    return r;
}

// The ends of blocks and line breaks, where the text of one block stops and the next starts.
const Regex& blockBreak() {
    static const Regex r(QStringLiteral("</"
                                        "\\s*(?:p|div|h[1-6]|li|ul|ol|tr|td|th|table|blockquote|pre|section|"
                                        "article)\\s*>|<\\s*br\\b[^>]*>"),
                         QStringLiteral("gi"));
    return r;
}

QString collapsed(const QString& s) {
    // Trimmed after the replacement, so that a leading or trailing line break, by then a space,
    // goes too.
    return text::trim(whiteSpace().replace(s, QStringLiteral(" ")));
}

QString bounded(const QString& s) {
    return s.size() > kMaxExcerptInput ? s.left(kMaxExcerptInput) : s;
}

}  // namespace

QString threadMarkup(const QString& response) {
    const QString trimmed = text::trim(response);
    // An answer that already holds "<" is returned whole and unparsed; the parse below is only for
    // text whose tags may be written as character entities.
    if (trimmed.isEmpty() || trimmed.contains(u'<')) return trimmed;
    const html::HtmlDocument doc = html::HtmlDocument::parse(bounded(trimmed));
    if (doc.body() == html::kNoNode) return trimmed;
    const QString content = text::trim(doc.textContent(doc.body()));
    // Plain text keeps its undecoded form here; `threadExcerpt` decodes it when it parses.
    return content.contains(u'<') ? content : trimmed;
}

QString threadExcerpt(const QString& markupIn) {
    if (markupIn.isEmpty()) return {};
    QString markup = bounded(markupIn);
    static const QString kSourcesEnd = QStringLiteral("</a></div>");
    // Only the first marker counts, and only with something after it: an answer that ends with the
    // marker is kept whole.
    const qsizetype marker = markup.indexOf(kSourcesEnd);
    if (marker >= 0 && marker + kSourcesEnd.size() < markup.size())
        markup = markup.mid(marker + kSourcesEnd.size());
    // A space at each block's end, so that a heading and the paragraph after it do not run
    // together ("France?Here is").
    markup = blockBreak().replace(markup, QStringLiteral("$& "));
    QString result;
    html::HtmlDocument doc = html::HtmlDocument::parse(markup);
    if (doc.body() != html::kNoNode) {
        // Removed before the text is read, since the contents of a script or style element count
        // as text and would land in the excerpt.
        for (const html::NodeId n :
             doc.querySelectorAll(doc.body(), u"script, style, img, video, source, svg, audio"))
            doc.remove(n);
        result = collapsed(doc.textContent(doc.body()));
    } else {
        // Without a body each tag becomes a space, which keeps the words on either side apart.
        result = collapsed(anyTag().replace(markup, QStringLiteral(" ")));
    }
    // Markup escaped inside real markup comes out of the parse as visible tags; such an answer
    // gets no excerpt.
    if (result.isEmpty() || looksLikeMarkup().test(result, 0)) return {};
    return result;
}

SpaceThreadPromptKind threadKind(const QString& prompt, const QString& markup, const QString& excerpt) {
    const QString p = text::trim(prompt).toLower();
    const QString m = markup.toLower();
    // Video is tested first, so a "create an image" prompt still gives video when the markup holds
    // a video tag.
    if (p.startsWith(u"image to video") || m.contains(u"<video") || m.contains(u"data-video-id="))
        return SpaceThreadPromptKind::video;
    for (const char16_t* start : {u"create an image", u"create image", u"edit an image", u"edit image"})
        if (p.startsWith(QStringView(start))) return SpaceThreadPromptKind::image;
    const QString b = bounded(markup);
    // When the prompt does not tell, a picture with little text around it is an image answer. A
    // heading, list or table, or an excerpt of 500 units or more, makes it text.
    if (imageTag().test(b, 0) && !structureTag().test(b, 0) && excerpt.size() < 500)
        return SpaceThreadPromptKind::image;
    return SpaceThreadPromptKind::text;
}

SpaceThreadDigest digestThread(const QString& prompt, const QString& response) {
    const QString markup = threadMarkup(response);
    SpaceThreadDigest d;
    d.excerpt = threadExcerpt(markup);
    d.kind = threadKind(prompt, markup, d.excerpt);
    return d;
}

}  // namespace tovik::space
