/*
 * Turns the text of a reply into the list of views to draw. layoutReply() first normalises the
 * text so that drawings, tables and diagrams written as code become live elements, then, while
 * streaming, cuts off a table that is not closed yet, splits the rest into segments and makes a
 * view of each, dropping the empty ones. The steps depend on that order, since the segment pattern
 * looks for the forms the normalisation leaves. The overload with a cache reuses the views of the
 * previous build, so that unchanged segments are not converted again on each update.
 */
#include "rovivod_ai/src/presentation/content/answer_segmenter.h"

#include "platform/json/json.h"
#include "platform/regex/regex.h"
#include "platform/text/trim.h"
#include "rovivod_ai/src/presentation/content/answer_text_converters.h"
#include "rovivod_ai/src/presentation/content/pattern_cache.h"

using namespace Qt::StringLiterals;

namespace tovik::rovivod_ai::chat {

namespace {

using text::trim;

// The seven groups, in the order in which they are tried at one position.
constexpr SegmentType kGroupTypes[] = {SegmentType::svg,   SegmentType::svg,     SegmentType::htmlSnippet,
                                       SegmentType::table, SegmentType::mermaid, SegmentType::richBlock,
                                       SegmentType::image};

// Each kind is wrapped in one capturing group, and the group's number picks its entry in
// `kGroupTypes`. Groups inside a kind must therefore stay non-capturing, or the numbers shift.
// Where two kinds match at the same position the earlier one wins: a div with the class "mermaid
// chart" is a diagram, not a rich block.
const Regex& blockSegmentPattern() {
    static const Regex pattern = [] {
        const QStringList groups = {
            uR"(<pre[^>]*>\s*<code[^>]*class="[^"]*language-svg[^"]*"[^>]*>[\s\S]*?<\/code>\s*<\/pre>|```svg\b[\s\S]*?```)"_s,
            uR"(<svg[\s\S]*?<\/svg>)"_s,
            uR"(<pre[^>]*>\s*<code[^>]*class="[^"]*language-html[^"]*"[^>]*>[\s\S]*?<\/code>\s*<\/pre>|```html\b[\s\S]*?```)"_s,
            uR"(<table[\s\S]*?<\/table>)"_s,
            uR"(<pre[^>]*>\s*<code[^>]*class="[^"]*(?:language-)?mermaid[^"]*"[^>]*>[\s\S]*?<\/code>\s*<\/pre>|```mermaid\b[\s\S]*?```|<(?:pre|div|section|figure)[^>]*class="[^"]*mermaid[^"]*"[^>]*>[\s\S]*?<\/(?:pre|div|section|figure)>)"_s,
            uR"(<pre[^>]*>\s*<code[^>]*class="[^"]*language-(?:chart|map)[^"]*"[^>]*>[\s\S]*?<\/code>\s*<\/pre>|```(?:chart|map)\b[\s\S]*?```|<(?:div|section|figure)[^>]*class="[^"]*(?:chart|map)[^"]*"[^>]*>[\s\S]*?<\/(?:div|section|figure)>)"_s,
            uR"(<img\b[^>]*>)"_s,
        };
        QStringList wrapped;
        for (const QString& g : groups) wrapped << u"("_s + g + u")"_s;
        return Regex(wrapped.join(u'|'), u"gi"_s);
    }();
    return pattern;
}

// Front matter between "---" lines and "%%" comments may stand before the keyword. The closing
// word boundary accepts "graph TD" but not "graphs".
const Regex& mermaidKeywordPattern() {
    static const Regex pattern(
        uR"(^(?:---\s*\n[\s\S]*?\n---\s*\n)?(?:\s*%%[^\n]*\n)*\s*(?:flowchart|graph|sequenceDiagram|classDiagram|stateDiagram(?:-v2)?|erDiagram|journey|gantt|pie|quadrantChart|requirementDiagram|gitGraph|C4Context|C4Container|C4Component|C4Dynamic|C4Deployment|mindmap|timeline|zenuml|sankey(?:-beta)?|xychart(?:-beta)?|block-beta|packet-beta|kanban|architecture-beta|radar-beta|treemap-beta)\b)"_s,
        u"i"_s);
    return pattern;
}

// The patterns go through the cache because the same ones run again on every update of a streamed
// reply.
QString replaceEach(const QString& text, const QString& pattern, const QString& flags,
                    const std::function<QString(const RegexMatch&)>& replacer) {
    return cachedPattern(pattern, flags).replace(text, replacer);
}

std::optional<RegexMatch> firstMatch(const QString& text, const QString& pattern, const QString& flags) {
    return cachedPattern(pattern, flags).exec(text, 0);
}

QString diagramElement(const QString& body) {
    return u"<pre class=\"mermaid\">"_s + extractMermaidSource(body) + u"</pre>"_s;
}

// Passes 2 and 4: markup written as code becomes the live element.
QString unwrapCodedElement(const QString& text, const QString& tag) {
    // The brackets may be escaped or plain, as code blocks come with either.
    const QString pattern = uR"(<pre[^>]*>\s*<code[^>]*>\s*(?:&lt;|<))"_s + tag +
                            uR"(\b([\s\S]*?)(?:&lt;|<)\/)"_s + tag + uR"((?:&gt;|>)\s*<\/code>\s*<\/pre>)"_s;
    return replaceEach(text, pattern, u"gi"_s, [&](const RegexMatch& m) {
        // Unescaped before the search, so that one plain pattern finds the element and leaves the
        // surrounding pre and code tags behind.
        const QString unescaped = unescapeHtmlEntities(m.text());
        if (auto inner = firstMatch(unescaped, u"<"_s + tag + uR"([\s\S]*?<\/)"_s + tag + u">"_s, u"i"_s))
            return inner->text();
        return unescaped;
    });
}

// Gives an empty text when no closed drawing is found; svgView() then returns a default view and
// viewForSegment() can fall back to something else.
QString firstSvg(const QString& text) {
    if (auto m = firstMatch(unescapeHtmlEntities(text), uR"(<svg[\s\S]*?<\/svg>)"_s, u"i"_s))
        return trim(m->text());
    return QString();
}

SegmentView tableView(const QString& markup) {
    SegmentView v;
    v.kind = SegmentView::Kind::table;
    v.title = u"Table"_s;
    v.icon = u"table_chart"_s;
    v.preview = trim(unescapeHtmlEntities(markup));
    v.code = v.preview;
    v.showTabs = false;
    return v;
}

SegmentView svgView(const QString& drawing) {
    if (drawing.isEmpty()) return {};
    SegmentView v;
    v.kind = SegmentView::Kind::svg;
    v.title = u"SVG Graphic"_s;
    v.icon = u"pentagon"_s;
    v.code = drawing;
    v.preview = drawing;
    return v;
}

SegmentView diagramView(const QString& source) {
    if (source.isEmpty()) return {};
    SegmentView v;
    v.kind = SegmentView::Kind::diagram;
    v.title = diagramTitle(source);
    v.icon = u"account_tree"_s;
    v.code = source;
    v.preview = source;
    return v;
}

SegmentView htmlView(const QString& inner, const QString& title, const QString& icon) {
    SegmentView v;
    v.kind = SegmentView::Kind::html;
    v.title = title;
    v.icon = icon;
    v.code = inner;
    v.preview = inner;
    return v;
}

// "place_id" counts only in a list element and "places" only in a single object; coordinates, or
// latitude and longitude together, count in both.
bool isPlaceObject(const Json& o, bool listElement) {
    if (!o.is_object()) return false;
    if (o.contains("coordinates") || (o.contains("latitude") && o.contains("longitude"))) return true;
    return listElement ? o.contains("place_id") : o.contains("places");
}

SegmentView richBlockView(const QString& block) {
    const QString inner = extractFencedOrCodeInner(block);
    // The content decides before any label: a block marked as a chart that holds a mermaid source
    // is drawn as a diagram.
    if (isMermaidCode(inner)) return diagramView(extractMermaidSource(inner));
    const QString lower = block.toLower();
    QString label = u"Preview"_s;
    QString icon = u"schema"_s;
    if (lower.contains(u"mermaid"_s)) {
        label = u"Diagram"_s;
        icon = u"account_tree"_s;
    } else if (lower.contains(u"chart"_s)) {
        label = u"Chart"_s;
        icon = u"bar_chart"_s;
    } else if (lower.contains(u"map"_s)) {
        label = u"Map"_s;
        icon = u"map"_s;
    }
    // The content is asked even when the label says otherwise: a chart block holding a JSON object
    // with "coordinates" becomes a map.
    if (label == u"Map"_s || isMapLikeBlock(block, inner)) {
        SegmentView v;
        v.kind = SegmentView::Kind::map;
        v.title = u"Map"_s;
        v.icon = u"map"_s;
        v.preview = inner;
        v.code = inner;
        // The code tab gets the JSON indented by two spaces, the preview the text as it came; text
        // that does not parse stays the same in both.
        if (auto json = json::parse(inner)) v.code = QString::fromStdString(json->dump(2));
        return v;
    }
    return htmlView(inner, label, icon);
}

// The markup passes of the normalisation: code-wrapped drawings, tables and diagrams unwrapped.
QString normalizeMarkup(const QString& text) {
    // A drawing given as code and directly followed by its live form keeps only the live one. This
    // has to come before the svg unwrapping below, which would turn the coded copy into a second
    // drawing.
    QString s = replaceEach(
        text,
        uR"((?:<pre[^>]*>\s*<code[^>]*class="[^"]*language-svg[^"]*"[^>]*>[\s\S]*?<\/code>\s*<\/pre>|```svg\b[\s\S]*?```)\s*(<svg[\s\S]*?<\/svg>))"_s,
        u"gi"_s, [](const RegexMatch& m) { return m.captured(1); });
    s = unwrapCodedElement(s, u"table"_s);
    // The fence around a complete table is removed whatever its language.
    s = replaceEach(s, uR"(```(?:[a-zA-Z0-9_-]*)\s*\n\s*(<table[\s\S]*?<\/table>)\s*\n?```)"_s, u"gi"_s,
                    [](const RegexMatch& m) { return m.captured(1); });
    s = unwrapCodedElement(s, u"svg"_s);
    // Blocks already classed as mermaid are left out because the segment pattern knows them. Other
    // code blocks change only when their content starts like a diagram, and otherwise stay exactly
    // as they were.
    s = replaceEach(s,
                    uR"(<pre[^>]*>\s*<code(?![^>]*class="[^"]*mermaid)[^>]*>([\s\S]*?)<\/code>\s*<\/pre>)"_s,
                    u"gi"_s, [](const RegexMatch& m) {
                        const QString body = trim(unescapeHtmlEntities(m.captured(1)));
                        return isMermaidCode(body) ? diagramElement(body) : m.text();
                    });
    return s;
}

}  // namespace

QString normalizeReplyText(const QString& text) {
    // The passes before the last look for markup (each over the whole text, on every update of a
    // streamed reply); prose without a "<" has none.
    QString s = text.contains(u'<') ? normalizeMarkup(text) : text;
    // Runs on prose without markup too, as a fence needs no "<". An unlabelled fence with "graph
    // TD" becomes a mermaid element, while one labelled "python" keeps its text whatever it holds.
    // A fence without its closing marks does not match yet.
    return replaceEach(s, uR"(```([a-zA-Z0-9_-]*)[ \t]*\n([\s\S]*?)```)"_s, u"g"_s, [](const RegexMatch& m) {
        const QString language = trim(m.captured(1)).toLower();
        const QString body = trim(m.captured(2));
        if (language == u"mermaid"_s || (language.isEmpty() && isMermaidCode(body)))
            return diagramElement(body);
        return m.text();
    });
}

// Follows the nesting of table tags: `start` is the outermost table still open. For
// "ab<table><tr>" it is 2 with depth 1, so "ab" stays visible and the table is reported as
// pending.
VisibleReplyText splitPendingTable(const QString& normalized) {
    if (!normalized.contains(u'<')) return {normalized, false};
    int depth = 0;
    qsizetype start = -1;
    for (const RegexMatch& m : cachedPattern(uR"(<\/?table\b)"_s, u"gi"_s).matchAll(normalized)) {
        if (m.text().at(1) != u'/') {
            if (depth == 0) start = m.index();
            ++depth;
        } else {
            // A closing tag still waiting for its ">" closes nothing yet: the segmentation would not
            // see the table, and its raw rows would flash up as prose for one update.
            if (normalized.indexOf(u'>', m.end()) < 0) continue;
            // Held at 0, as a stray closing tag would otherwise make the next opening tag look
            // closed.
            depth = std::max(0, depth - 1);
            if (depth == 0) start = -1;
        }
    }
    if (depth == 0 || start < 0) return {normalized, false};
    const qsizetype fence = normalized.lastIndexOf(u"```"_s, start);
    const qsizetype cut = fence >= 0 ? fence : start;
    return {normalized.left(cut), true};
}

// Segments come in text order. Stretches between blocks that are only white space give none, so
// the segments joined together need not equal the input.
QList<HtmlSegment> segmentReplyText(const QString& visible) {
    QList<HtmlSegment> out;
    if (trim(visible).isEmpty()) return out;
    const auto addText = [&](qsizetype from, qsizetype to) {
        const QString slice = visible.mid(from, to - from);
        if (!trim(slice).isEmpty()) out.append({SegmentType::textOrCode, slice});
    };
    qsizetype last = 0;
    for (const RegexMatch& m : blockSegmentPattern().matchAll(visible)) {
        if (m.length() == 0) continue;
        addText(last, m.index());
        SegmentType type = SegmentType::textOrCode;
        // The alternatives exclude one another, so the first captured group is the only one.
        for (int g = 1; g <= 7; ++g) {
            if (m.hasCaptured(g)) {
                type = kGroupTypes[g - 1];
                break;
            }
        }
        out.append({type, m.text()});
        last = m.end();
    }
    addText(last, visible.size());
    return out;
}

QString extractMermaidSource(const QString& text) {
    QString s = trim(text);
    if (s.isEmpty()) return s;
    // Line-breaking tags turn into newlines before the unescaping further down, so at this step an
    // escaped "&lt;br&gt;" is still text and stays in the source.
    s = replaceEach(s, uR"(<br\s*\/?>|<\/p\s*>)"_s, u"gi"_s, [](const RegexMatch&) { return u"\n"_s; });
    s = replaceEach(s, uR"(<p\b[^>]*>)"_s, u"gi"_s, [](const RegexMatch&) { return QString(); });
    // The pre and code pair is tried first: the general pattern after it would also match such a
    // block, but would take off only the outer tag and leave the code tag in the source.
    if (auto m = firstMatch(s, uR"(^<pre[^>]*>\s*<code[^>]*>([\s\S]*?)<\/code>\s*<\/pre>$)"_s, u"i"_s)) {
        s = trim(m->captured(1));
    } else if (
        auto m2 = firstMatch(
            s,
            uR"(^<(?:pre|div|section|figure|code)\b[^>]*>([\s\S]*?)<\/(?:pre|div|section|figure|code)>$)"_s,
            u"i"_s)) {
        s = trim(m2->captured(1));
    }
    s = trim(unescapeHtmlEntities(s));
    if (auto m =
            firstMatch(s, uR"(^```(?:mermaid|chart|map|[a-zA-Z0-9_-]*)?[ \t]*\n?([\s\S]*?)```$)"_s, u"i"_s))
        return trim(m->captured(1));
    // Reached when the text is not one whole fence; an opening or closing fence standing alone is
    // then removed separately.
    s = replaceEach(s, uR"(^```(?:mermaid|chart|map)?[ \t]*\n?)"_s, u"i"_s,
                    [](const RegexMatch&) { return QString(); });
    s = replaceEach(s, uR"(```\s*$)"_s, QString(), [](const RegexMatch&) { return QString(); });
    return trim(s);
}

// The wrapping is taken off first, so bare source, a fence and an HTML element are judged alike.
bool isMermaidCode(const QString& text) {
    const QString source = extractMermaidSource(text);
    return !source.isEmpty() && mermaidKeywordPattern().test(source, 0);
}

// Titles go by the start of the lower-cased line: "stateDiagram-v2" matches "statediagram" and
// gives "State Diagram". A keyword without an entry, such as "kanban", gives "Diagram".
QString diagramTitle(const QString& source) {
    QString first;
    for (const QString& line : source.split(u'\n')) {
        const QString t = trim(line);
        if (!t.isEmpty() && !t.startsWith(u"%%"_s) && !t.startsWith(u"---"_s)) {
            first = t.toLower();
            break;
        }
    }
    static const std::pair<const char16_t*, const char16_t*> titles[] = {
        {u"flowchart", u"Flowchart"},
        {u"graph", u"Flowchart"},
        {u"gantt", u"Gantt Chart"},
        {u"sequencediagram", u"Sequence Diagram"},
        {u"classdiagram", u"Class Diagram"},
        {u"statediagram", u"State Diagram"},
        {u"erdiagram", u"ER Diagram"},
        {u"pie", u"Pie Chart"},
        {u"mindmap", u"Mindmap"},
        {u"timeline", u"Timeline"},
        {u"gitgraph", u"Git Graph"},
        {u"journey", u"User Journey"},
    };
    for (auto [prefix, title] : titles) {
        if (first.startsWith(QStringView(prefix))) return QString::fromUtf16(title);
    }
    return u"Diagram"_s;
}

// Text from a markdown fence is returned without unescaping, unlike the content of HTML code, so
// an entity written in a fence stays as typed.
QString extractFencedOrCodeInner(const QString& text) {
    const QString s = trim(text);
    if (auto m = firstMatch(s, uR"(^<pre[^>]*>\s*<code[^>]*>([\s\S]*?)<\/code>\s*<\/pre>$)"_s, u"i"_s))
        return trim(unescapeHtmlEntities(m->captured(1)));
    if (auto m = firstMatch(s, uR"(^```[a-zA-Z0-9_-]*[ \t]*\n?([\s\S]*?)```$)"_s, u"i"_s))
        return trim(m->captured(1));
    return unescapeHtmlEntities(s);
}

// The word anywhere in the block, its tag included, is enough. Otherwise the content must be JSON,
// and of a list only the first element is looked at.
bool isMapLikeBlock(const QString& wholeBlock, const QString& inner) {
    if (wholeBlock.toLower().contains(u"map"_s)) return true;
    const QString t = trim(inner);
    // Spares prose and plain values the parsing.
    if (!t.startsWith(u'{') && !t.startsWith(u'[')) return false;
    const auto json = json::parse(t);
    if (!json) return false;
    if (json->is_object()) return isPlaceObject(*json, false);
    if (json->is_array() && !json->empty()) return isPlaceObject(json->front(), true);
    return false;
}

SegmentView viewForSegment(const HtmlSegment& segment) {
    switch (segment.type) {
        case SegmentType::textOrCode: {
            const QString md = htmlToMarkdown(segment.content);
            // Markup that converts to nothing gives a default view, which keeps an empty paragraph
            // out of the layout.
            if (trim(md).isEmpty()) return {};
            SegmentView v;
            v.kind = SegmentView::Kind::markdown;
            v.preview = md;
            return v;
        }
        case SegmentType::svg:
            return svgView(firstSvg(segment.content));
        case SegmentType::table:
            return tableView(segment.content);
        case SegmentType::mermaid:
            return diagramView(extractMermaidSource(segment.content));
        case SegmentType::htmlSnippet: {
            const QString inner = extractFencedOrCodeInner(segment.content);
            const QString lower = inner.toLower();
            // A fragment is shown as what it holds, a table before a drawing; a whole page with an
            // html tag stays an HTML preview even when it contains either.
            if (lower.contains(u"<table"_s) && !lower.contains(u"<html"_s)) return tableView(inner);
            if (lower.contains(u"<svg"_s) && !lower.contains(u"<html"_s)) {
                const QString drawing = firstSvg(inner);
                // An svg tag without a closed drawing falls through to the HTML preview.
                if (!drawing.isEmpty()) return svgView(drawing);
            }
            return htmlView(inner, u"HTML Preview"_s, u"html"_s);
        }
        case SegmentType::image: {
            SegmentView v;
            v.kind = SegmentView::Kind::image;
            v.preview = segment.content;
            return v;
        }
        case SegmentType::richBlock:
            return richBlockView(segment.content);
    }
    return {};
}

namespace {

// The type is part of the key because the same content gives different views under different
// types.
SegmentViewCache::Key segmentKey(const HtmlSegment& segment) {
    return {int(segment.type), segment.content};
}

template <typename ViewOf>
ReplyLayout buildReplyLayout(const QString& text, bool isStreaming, ViewOf viewOf) {
    const QString normalized = normalizeReplyText(text);
    // Once the reply is finished, nothing is held back: a table that was never closed is shown as
    // it came.
    const VisibleReplyText visible =
        isStreaming ? splitPendingTable(normalized) : VisibleReplyText{normalized, false};
    ReplyLayout layout;
    layout.tablePending = visible.tablePending;
    for (const HtmlSegment& segment : segmentReplyText(visible.visible)) {
        SegmentView view = viewOf(segment);
        if (view.kind != SegmentView::Kind::nothing) layout.views.append(std::move(view));
    }
    return layout;
}

}  // namespace

SegmentView SegmentViewCache::viewFor(const HtmlSegment& segment) {
    const Key key = segmentKey(segment);
    // Looks among the views of this build first, then of the previous one, and converts only when
    // both lack it. A segment that occurs twice in a reply is thus converted once.
    if (auto it = _used.constFind(key); it != _used.constEnd()) return *it;
    auto it = _views.constFind(key);
    if (it == _views.constEnd()) {
        ++_conversions;
        it = _views.insert(key, viewForSegment(segment));
    }
    return *_used.insert(key, *it);
}

// Keeps just the views the finished build asked for, so the cache does not grow with every
// intermediate text of a stream, and leaves `_used` empty for the next build.
void SegmentViewCache::endBuild() {
    _views = std::exchange(_used, {});
}

ReplyLayout layoutReply(const QString& text, bool isStreaming) {
    return buildReplyLayout(text, isStreaming, viewForSegment);
}

ReplyLayout layoutReply(const QString& text, bool isStreaming, SegmentViewCache& cache) {
    ReplyLayout layout =
        buildReplyLayout(text, isStreaming, [&](const HtmlSegment& s) { return cache.viewFor(s); });
    // Must follow the build: called earlier, it would drop views the remaining segments could
    // still reuse.
    cache.endBuild();
    return layout;
}

}  // namespace tovik::rovivod_ai::chat
