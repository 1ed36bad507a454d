#pragma once
// The HTML-to-document half of the answer renderer (AnswerHtmlView is the other): answer HTML cut
// into its top-level blocks, the flowing text of each (paragraphs, headings, lists, quotes, inline
// formatting, links and the answer's inline pills "ref", "mark" and advertiser links) built by
// code into a QTextDocument, and the blocks that the view shows as widgets (tables, pictures, the
// reading-time row) described for it. Text blocks are cached by their markup and style, so a
// growing answer builds only its changed last block. Only an allowlist of elements and attributes
// is read; scripts, styles, frames and forms are dropped with their content; nothing is fetched
// but the thumbnails of inline pills, through the answer's image store.
#include <QColor>
#include <QFont>
#include <QList>
#include <QString>
#include <QTextDocument>
#include <QTextFormat>

#include <chrono>
#include <cmath>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace tovik::answer {

// The resolved style sheet of one turn (or report).
struct AnswerHtmlStyle {
    QFont base;
    double baseSize = 16;
    double lineHeight = 1.65;
    QColor text, variant, primary, outline, codeBackground;
    QFont h1, h2;
    double h1Size = 20, h2Size = 18;
    QString key;
};

struct RenderedLink {
    enum class Kind { link, advertiser, ref };
    Kind kind = Kind::link;
    QString href;
    QList<std::pair<QString, QString>> attributes;
    QString text;
};

// One built text block: its document and the links its text refers to.
struct RenderedText {
    QTextDocument doc;
    std::vector<RenderedLink> links;

    // The document's height at `width` (laid out there when not known). The heights are kept for
    // the two widths asked last: a built document does not change, each view of a streamed answer
    // asks again for every earlier block, and a layout asks at a second width now and then (a
    // scroll bar coming or going), which laid every block of a long answer out again twice.
    int heightAt(int width) {
        if (width == _heights[0].first) return _heights[0].second;
        if (width == _heights[1].first) return _heights[1].second;
        laidOutAt(width);
        _heights[1] = _heights[0];
        _heights[0] = {width, int(std::ceil(doc.size().height()))};
        return _heights[0].second;
    }
    // The document with its lines broken at `width`, for drawing and hit tests. A height asked at
    // another width (a layout trying a width, another view of the same block) leaves the lines
    // broken there, so whatever draws or hits them first lays them out at its own width.
    QTextDocument& laidOutAt(int width) {
        // A built document has no page size (it is not laid out while built): its text width of 0
        // is no layout at width 0.
        if (doc.textWidth() != width || doc.pageSize().isNull()) doc.setTextWidth(width);
        return doc;
    }

  private:
    std::pair<int, int> _heights[2] = {{-1, 0}, {-1, 0}};  // width and height, the latest first
};

// A character's link: its index in RenderedText::links.
inline constexpr int kRenderedLinkProperty = QTextFormat::UserProperty + 10;
// A block's depth of block quotes, drawn as bars beside it.
inline constexpr int kRenderedQuoteProperty = QTextFormat::UserProperty + 11;

// One piece of answer HTML in reading order: a text block, or a block the view shows as a widget.
struct AnswerHtmlPiece {
    enum class Kind { text, table, readTime, picture };
    Kind kind = Kind::text;
    std::shared_ptr<RenderedText> text;   // text
    QList<QList<QString>> tableRows;      // table: the cell texts (see parseAnswerTable)
    bool tableHeader = false;             // table: it has "th" cells
    QString label;                        // readTime
    QString src;                          // picture
    std::optional<double> width, height;  // picture: its width and height attributes in pixels
};

// The pieces of `html`; with `picture`, every image is a picture piece of its own.
std::vector<AnswerHtmlPiece> buildAnswerHtml(const QString& html, const AnswerHtmlStyle& style, bool picture);
// The same pieces grouped by the top-level chunk they come from, in order. A chunk's group is
// shared with every other build that meets the same chunk, so a build of a longer text copies
// none of the earlier pieces.
using AnswerHtmlBlock = std::shared_ptr<const std::vector<AnswerHtmlPiece>>;
using AnswerHtmlBlocks = std::shared_ptr<const std::vector<AnswerHtmlBlock>>;
AnswerHtmlBlocks buildAnswerHtmlBlocks(const QString& html, const AnswerHtmlStyle& style, bool picture);
// Builds the chunks of `html` that neither the last build nor the cache holds, into the cache, and
// lays their text out at `width`, until `budget` has passed (after a few chunks at least); true
// when every chunk is then at hand, so that buildAnswerHtmlBlocks builds nothing.
bool prepareAnswerHtmlBlocks(const QString& html, const AnswerHtmlStyle& style, bool picture, int width,
                             std::chrono::nanoseconds budget);
// What copying the answer puts on the clipboard: the text a reader sees with its structure (blocks
// apart by a blank line, each paragraph, list item and heading on its own line, list items marked,
// table rows as tab-separated lines); no reading-time row, no pictures.
QString answerCopyText(const std::vector<AnswerHtmlPiece>& pieces);
QString answerCopyText(const QString& html);
// The shared cache of built text blocks (at most 512, the least recently used go first).
int cachedAnswerHtmlBlocks();
void clearAnswerHtmlBlocks();

// Reading order helpers of the renderer, exposed for tests: `_injectReadLabel` and `_imagePx`.
QString injectReadLabel(const QString& html, const QString& label);
std::optional<double> answerImagePx(const QString& value);

}  // namespace tovik::answer
