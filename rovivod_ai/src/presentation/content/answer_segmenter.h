// Cuts the whole text of one agent reply into ordered segments of one kind each (prose, drawing,
// table, diagram, HTML snippet, image, chart or map block) and decides what each shows. The
// segments are derived again from the whole text on every rebuild; what a segment shows depends
// on its content alone, so a rebuild may reuse the views of the segments it saw last time.
#pragma once

#include <QHash>
#include <QList>
#include <QString>

#include <utility>

namespace tovik::rovivod_ai::chat {

enum class SegmentType { textOrCode, svg, table, mermaid, htmlSnippet, image, richBlock };

struct HtmlSegment {
    SegmentType type = SegmentType::textOrCode;
    QString content;  // the exact slice of the normalised text, markup included
    bool operator==(const HtmlSegment&) const = default;
};

// Rewrites code blocks that wrap visual content (SVG, tables, diagrams) into the content itself.
QString normalizeReplyText(const QString& text);

struct VisibleReplyText {
    QString visible;
    bool tablePending = false;  // an opened table (or the code fence before it) is held back
};
// While streaming: the text before an unclosed table (or before the last fence ahead of it).
VisibleReplyText splitPendingTable(const QString& normalized);

// Segmentation of already normalised, visible text.
QList<HtmlSegment> segmentReplyText(const QString& visible);

QString extractMermaidSource(const QString& text);
bool isMermaidCode(const QString& text);
// "Flowchart", "Gantt Chart", ... or "Diagram", from the first meaningful line of the source.
QString diagramTitle(const QString& source);
// The body of a `<pre><code>` block or a fenced block, or the whole text unescaped.
QString extractFencedOrCodeInner(const QString& text);
// A chart block that is a map (by its wording or by JSON of places or coordinates).
bool isMapLikeBlock(const QString& wholeBlock, const QString& inner);

// What one segment shows. Icons are Material icon names.
struct SegmentView {
    enum class Kind {
        nothing,
        markdown,  // text: converted markdown
        svg,       // preview: the drawing
        table,     // preview: the unescaped table markup; a card without tabs
        diagram,   // preview: diagram source
        html,      // preview: an HTML page body run in a web view
        image,     // preview: the whole `<img>` tag
        map,       // preview: the place data
    };
    Kind kind = Kind::nothing;
    QString title;
    QString icon;
    QString code;     // the "Code" tab
    QString preview;  // input of the preview (or the markdown for `markdown`)
    bool showTabs = true;
    bool operator==(const SegmentView&) const = default;
};
SegmentView viewForSegment(const HtmlSegment& segment);

struct ReplyLayout {
    QList<SegmentView> views;  // only views that show something
    bool tablePending = false;
    bool isEmpty() const { return views.isEmpty() && !tablePending; }
};
// The views of the segments of the last build, by segment: a growing reply's earlier segments
// are not converted again. Holds only what the last build used.
class SegmentViewCache {
  public:
    SegmentView viewFor(const HtmlSegment& segment);
    // Forgets the views the build since the last call did not ask for.
    void endBuild();
    qsizetype size() const { return _views.size(); }
    long long conversions() const { return _conversions; }
    // A segment's kind and content (shared with the segment, not copied).
    using Key = std::pair<int, QString>;

  private:
    QHash<Key, SegmentView> _views;
    QHash<Key, SegmentView> _used;
    long long _conversions = 0;
};

// The whole build: normalise, hold back a pending table while streaming, segment, decide views.
ReplyLayout layoutReply(const QString& text, bool isStreaming);
ReplyLayout layoutReply(const QString& text, bool isStreaming, SegmentViewCache& cache);

}  // namespace tovik::rovivod_ai::chat
