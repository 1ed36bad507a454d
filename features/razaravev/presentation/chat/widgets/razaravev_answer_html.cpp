/*
 * Turns research answer HTML into a column of widgets: flowing text, tables, images and "full
 * size" links. setHtml() stores the HTML and showNextSlice() shows it bit by bit; Scan finds where
 * top-level blocks end, classify() parses each finished stretch into pieces and make() builds
 * their widgets. Finished pieces are sealed into hidden blocks inside groups and kept, while the
 * still open end is built again on each slice. This relies on _segmentStart, _openText and the
 * scan position all referring to one unchanged start of the HTML, so HTML that doesn't extend the
 * old one resets them together. Taps on links and "full size" labels meet in
 * openRAzaravevAnswerLink(), which picks the image viewer or the system launcher.
 */
#include "features/razaravev/presentation/chat/widgets/razaravev_answer_html.h"

#include "app_shimmer_kit/shimmer_widgets.h"
#include "core/services/external_url.h"
#include "core/theme/theme_tokens.h"
#include "features/answer/public/answer_html_view.h"
#include "features/answer/public/home_log.h"
#include "features/razaravev/presentation/widgets/razaravev_theme.h"
#include "platform/html/html_limits.h"
#include "platform/text/trim.h"
#include "ui_kit/components/images/tovik_images.h"
#include "ui_kit/components/images/tovik_zoom_view.h"
#include "ui_kit/public/theme_of.h"
#include "ui_kit/src/theme/app_theme.h"
#include "ui_kit/src/widgets/box_layouts.h"
#include "ui_kit/src/widgets/material_icons.h"
#include "ui_kit/src/widgets/round_panel.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>
#include <QScrollBar>
#include <QTextLayout>
#include <QToolButton>
#include <QTimer>
#include <QVBoxLayout>

namespace tovik::razaravev {
namespace {

bool isWeb(const QUrl& url) {
    const QString scheme = url.scheme().toLower();
    return (scheme == QLatin1String("http") || scheme == QLatin1String("https")) && !url.host().isEmpty();
}

bool saysFullSize(const QString& text) {
    return text.toLower().contains(QLatin1String("full size"));
}

// The page frees itself on close (WA_DeleteOnClose), so no pointer to it is kept. Without a
// context it has no parent and keeps its default geometry; otherwise it first takes the window's
// geometry, so that full screen starts from where that window is.
void showFullSizeImage(QWidget* context, const QUrl& url) {
    QWidget* host = context ? context->window() : nullptr;
    auto* page = new RAzaravevFullSizeImagePage(url, host);
    if (host) page->setGeometry(host->geometry());
    page->showFullScreen();
}

// The style is looked up at each call through a pointer to member, so callers that paint with it
// follow the theme in force at that moment.
ui::AppTextStyle styleOf(const QWidget* w, ui::AppTextStyle ui::AppTextStyles::*which) {
    return ui::AppTheme::textStylesOrCompact(w).*which;
}

}  // namespace

// Builds a 56 px bar with the back button above a zoom view that takes the rest of the height.
// Loading starts at the very end, when the options with the loading and error builders are already
// in the view.
RAzaravevFullSizeImagePage::RAzaravevFullSizeImagePage(QUrl url, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("razaravev-full-size"));
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(true);
    setStyleSheet(QStringLiteral("#razaravev-full-size { background: black; }"));
    auto* v = ui::vbox(this, 0);
    auto* bar = new QWidget;
    bar->setFixedHeight(56);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(8, 0, 8, 0);
    auto* back = new QToolButton;
    back->setObjectName(QStringLiteral("razaravev-full-size-back"));
    back->setAccessibleName(QStringLiteral("Back"));
    back->setToolTip(QStringLiteral("Back"));
    back->setIcon(QIcon(ui::iconPixmap(ui::TovikIcon::material(ui::MaterialIcons::chevronLeft), 20, Qt::white,
                                       devicePixelRatioF())));
    back->setIconSize(QSize(20, 20));
    back->setFixedSize(40, 40);
    back->setCursor(Qt::PointingHandCursor);
    back->setStyleSheet(QStringLiteral("QToolButton { border: none; background: transparent; }"));
    connect(back, &QToolButton::clicked, this, &QDialog::close);
    row->addWidget(back);
    row->addStretch(1);
    v->addWidget(bar);
    // The scale limits count from the covering fit, so a minimum of 1.0 means the picture can't be
    // made smaller than the area it covers.
    ui::TovikZoomView::Options zo;
    zo.cover = true;
    zo.minScale = kMinScale;
    zo.maxScale = kMaxScale;
    zo.loadingBuilder = [](QWidget* parent) -> QWidget* {
        return new shimmer::AppShimmer(shimmer::AppShimmer::Options{.radius = 0}, parent);
    };
    zo.errorBuilder = [](QWidget* parent, const QString&) -> QWidget* {
        auto* icon = new QLabel(parent);
        icon->setObjectName(QStringLiteral("razaravev-full-size-error"));
        icon->setAlignment(Qt::AlignCenter);
        icon->setPixmap(ui::iconPixmap(ui::TovikIcon::material(ui::MaterialIcons::brokenImageOutlined), 48,
                                       Qt::white, parent->devicePixelRatioF()));
        return icon;
    };
    _zoom = new ui::TovikZoomView(zo);
    _zoom->setObjectName(QStringLiteral("razaravev-full-size-zoom"));
    v->addWidget(_zoom, 1);
    // Decoded for a zoom into a screen-wide picture, within the provider's caps.
    const QScreen* screen = parent ? parent->screen() : nullptr;
    // Twice the screen's width in device pixels: 1920 at ratio 1 asks for 3840, while 2560 would
    // ask for 5120 and is cut to 4000 below. Without a parent there is no screen to ask and 2400
    // is used.
    const int width = screen ? int(screen->geometry().width() * screen->devicePixelRatio() * 2) : 2400;
    _zoom->load(std::move(url), std::min(width, 4000));
}

// Returns a reference to the one stored function, so an assignment through it changes what later
// taps call until something else is assigned.
std::function<void(QWidget*, const QUrl&)>& razaravevFullSizeOpener() {
    static std::function<void(QWidget*, const QUrl&)> opener = showFullSizeImage;
    return opener;
}

// Since the path alone counts, "/a.PNG?w=2" is an image address and "/view?f=a.png" is not.
bool razaravevIsImageUrl(const QUrl& url) {
    const QString path = url.path().toLower();
    for (const char* ext : {".png", ".jpg", ".jpeg", ".gif", ".webp", ".bmp"})
        if (path.endsWith(QLatin1String(ext))) return true;
    return false;
}

// The checks run from cheap to specific: blank, malformed and scheme-less addresses end here
// silently. Image addresses and "full size" texts are settled next, and what is left goes to the
// launcher.
void openRAzaravevAnswerLink(QWidget* context, const QString& text, const QString& address) {
    const QString trimmed = text::trim(address);
    if (trimmed.isEmpty()) return;
    // Strict mode makes a malformed address invalid instead of letting QUrl repair it into
    // something the answer did not say.
    const QUrl url(trimmed, QUrl::StrictMode);
    if (!url.isValid() || url.scheme().isEmpty()) return;
    if (saysFullSize(text) || razaravevIsImageUrl(url)) {
        // The viewer loads what it shows: web images only.
        if (isWeb(url)) razaravevFullSizeOpener()(context, url);
        // Returns even when the viewer was not opened: an image address with another scheme is
        // dropped here and doesn't fall through to the launcher.
        return;
    }
    // The log names the address but not what it carries (a query or user part may hold a token).
    if (!core::openExternalUrl(url))
        answer::homeLog(QStringLiteral("Could not open answer link: ") +
                        url.toString(QUrl::RemoveUserInfo | QUrl::RemoveQuery | QUrl::RemoveFragment));
}

QList<RAzaravevTableRow> razaravevTableRows(const html::HtmlDocument& doc, html::NodeId table) {
    // Head rows are put first wherever the thead stands in the markup. The plain "tr" search runs
    // just when neither section gave a row.
    QList<html::NodeId> rows = doc.querySelectorAll(table, u"thead tr");
    rows += doc.querySelectorAll(table, u"tbody tr");
    if (rows.isEmpty()) rows = doc.querySelectorAll(table, u"tr");
    QList<RAzaravevTableRow> out;
    // Built once before the loop, so that the selectors are not parsed again for each row.
    const html::Selector cells(u"th, td"), th(u"th"), td(u"td");
    for (html::NodeId r : rows) {
        RAzaravevTableRow row;
        const html::NodeId parent = doc.parent(r);
        // A row is a header by its place in a thead, or because it has th cells and no td. A body
        // row such as th "Name", td "Ann" therefore stays a normal row with a leading label.
        row.isHeader =
            (doc.isElement(parent) && doc.name(parent) == QLatin1String("thead")) ||
            (doc.querySelector(r, th) != html::kNoNode && doc.querySelector(r, td) == html::kNoNode);
        for (html::NodeId c : doc.querySelectorAll(r, cells))
            row.cells.append(text::trim(doc.textContent(c)));
        if (!row.cells.isEmpty()) out.append(std::move(row));
    }
    return out;
}

// ---- table --------------------------------------------------------------------------------------

namespace {

// Paints the cells of a table itself instead of using a widget for each. It points at the rows
// held by RAzaravevHtmlTable and measures them once, so those rows must not change after
// construction or _heights would no longer fit them.
class TableGrid final : public QWidget {
  public:
    TableGrid(const QList<RAzaravevTableRow>* rows, int columns, QWidget* parent)
        : QWidget(parent), _rows(rows), _columns(columns) {
        // The rows' heights are laid out once: a paint (one for each frame while an answer streams
        // above or below the table) then shapes only the cells it shows, not every cell twice.
        int h = 1;
        for (const auto& r : *_rows) {
            _heights.append(rowHeight(r));
            h += _heights.last();
        }
        // The extra pixel in both directions holds the closing right and bottom border: 3 columns
        // give a width of 601.
        setFixedSize(columns * RAzaravevHtmlTable::kColumnWidth + 1, h);
    }
    // The cell with the most wrapped lines sets the height of its row. With a font size of 14,
    // three lines give ceil(3 * 14 * 1.35) = 57, plus 16 for the padding above and below, so 73.
    // An empty cell still counts as one line.
    int rowHeight(const RAzaravevTableRow& row) const {
        const ui::AppTextStyle t = styleOf(this, &ui::AppTextStyles::text14);
        int lines = 1;
        for (const QString& cell : row.cells) {
            QTextLayout layout(cell, t.font());
            layout.beginLayout();
            int n = 0;
            while (layout.createLine().isValid()) {
                // The width has to be set before the next createLine(), because the next line
                // begins where this one ended. The 16 px taken off are the 8 px padding on both
                // sides that paintEvent() leaves around the text.
                layout.lineAt(n).setLineWidth(RAzaravevHtmlTable::kColumnWidth - 16);
                ++n;
            }
            layout.endLayout();
            lines = std::max(lines, n);
        }
        return int(std::ceil(lines * t.size() * 1.35)) + 16;
    }

  protected:
    void paintEvent(QPaintEvent* e) override {
        QPainter p(this);
        const QRect shown = e->rect();
        const auto& scheme = ui::schemeOf(this);
        const ui::AppTextStyle t = styleOf(this, &ui::AppTextStyles::text14);
        const QColor header = razaravevFillOver(scheme.surface, Qt::white);
        int y = 0;
        // Stops at the first row that starts below the exposed area. Rows above it are skipped by
        // their stored height, so y stays right without shaping their text.
        for (qsizetype i = 0; i < _rows->size() && y <= shown.bottom(); ++i) {
            const RAzaravevTableRow& row = (*_rows)[i];
            const int h = _heights[i];
            if (y + h < shown.top()) {  // the cell's bottom border is drawn at y + h
                y += h;
                continue;
            }
            QFont f = t.font();
            f.setWeight(row.isHeader ? QFont::DemiBold : QFont::Normal);
            p.setFont(f);
            for (int c = 0; c < _columns; ++c) {
                const QRect cell(c * RAzaravevHtmlTable::kColumnWidth, y, RAzaravevHtmlTable::kColumnWidth,
                                 h);
                p.fillRect(cell, row.isHeader ? header : scheme.surfaceContainerLow);
                p.setPen(scheme.outlineVariant);
                // drawRect() draws its right and bottom lines one pixel outside the rectangle,
                // which is where the next cell's left and top lines go, so neighbours share a
                // single border.
                p.drawRect(cell);
                // A row may have fewer cells than the widest one; the missing places still get
                // their fill and border, so the grid stays complete.
                if (c < row.cells.size()) {
                    p.setPen(scheme.onSurface);
                    p.drawText(cell.adjusted(8, 8, -8, -8), Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop,
                               row.cells[c]);
                }
            }
            y += h;
        }
    }

  private:
    const QList<RAzaravevTableRow>* _rows;
    int _columns;
    QList<int> _heights;
};

}  // namespace

// The widest row sets the column count: rows of 2 and 3 cells make 3 columns. The grid gets the
// address of the member _rows, as the parameter has been moved from by then.
RAzaravevHtmlTable::RAzaravevHtmlTable(QList<RAzaravevTableRow> rows, QWidget* parent)
    : QScrollArea(parent), _rows(std::move(rows)) {
    for (const auto& r : _rows) _columns = std::max(_columns, int(r.cells.size()));
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The grid keeps its own fixed size; a resizable widget would be stretched to the viewport's
    // width.
    setWidgetResizable(false);
    auto* grid = new TableGrid(&_rows, _columns, this);
    setWidget(grid);
    // The full grid height plus room for the horizontal bar, so the bar covers no row and vertical
    // scrolling isn't needed. The last 12 px are the gap to the next piece.
    setFixedHeight(grid->height() + horizontalScrollBar()->sizeHint().height() + 12);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

// The bar's range is set when the area is laid out, so the answer has meaning after the table got
// its width.
bool RAzaravevHtmlTable::scrollsSideways() const {
    return horizontalScrollBar()->maximum() > 0;
}

QSize RAzaravevHtmlTable::sizeHint() const {
    return {std::min(gridWidth(), 600), height()};
}

// ---- image --------------------------------------------------------------------------------------

RAzaravevAnswerImage::RAzaravevAnswerImage(QString src, QWidget* parent)
    : QWidget(parent), _src(std::move(src)) {
    QSizePolicy p(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // Without this flag a layout would not ask heightForWidth() and would keep the height of the
    // size hint at other widths.
    p.setHeightForWidth(true);
    setSizePolicy(p);
    // _image then stays null and the size methods return zero, so an image without an address
    // takes no room in the column.
    if (_src.isEmpty()) return;  // nothing, not even a gap
    ui::TovikNetworkImage::Options o;
    o.src = _src;
    o.fit = ui::BoxFit::cover;
    o.radius = core::tokens::radius::md;
    o.errorIcon = ui::MaterialIcons::brokenImageOutlined;
    _image = new ui::TovikNetworkImage(o, this);
}

// The height is 60% of the width up to the cap: 500 px wide gives 300, while 600 would give 360
// and is held at 320. A negative width counts as 0.
QRect RAzaravevAnswerImage::imageBox(int width) const {
    if (_src.isEmpty()) return {};
    const int w = std::max(0, width);
    const int h = std::min(kMaxHeight, int(w * 0.6));
    return QRect(0, 0, w, h);
}

int RAzaravevAnswerImage::heightForWidth(int width) const {
    // The 8 px are the gap under the image, left free by resizeEvent(): a width of 280 gives 168 +
    // 8 = 176.
    return _src.isEmpty() ? 0 : imageBox(width).height() + 8;
}

QSize RAzaravevAnswerImage::sizeHint() const {
    return _src.isEmpty() ? QSize(0, 0) : QSize(280, heightForWidth(280));
}

void RAzaravevAnswerImage::resizeEvent(QResizeEvent*) {
    if (_image) _image->setGeometry(imageBox(width()));
}

// ---- full-size link -----------------------------------------------------------------------------

RAzaravevFullSizeLink::RAzaravevFullSizeLink(QString label, QString href, QWidget* parent)
    : QWidget(parent), _label(std::move(label)), _href(std::move(href)) {
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(_label);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    installEventFilter(new ui::TapFilter(this, [this] { activate(); }));
}

// The label goes along as the link's text. As classify() makes this widget just for labels that
// say "full size", the viewer is chosen even when the address has no image extension.
void RAzaravevFullSizeLink::activate() {
    openRAzaravevAnswerLink(this, _label, _href);
}

QSize RAzaravevFullSizeLink::sizeHint() const {
    // Leaves 8 px under the line of text as the gap to the next piece; paintEvent() takes the same
    // 8 px off before centring, so the two must change together.
    return {200, int(std::ceil(styleOf(this, &ui::AppTextStyles::text16).lineHeight())) + 8};
}

void RAzaravevFullSizeLink::paintEvent(QPaintEvent*) {
    QPainter p(this);
    QFont f = styleOf(this, &ui::AppTextStyles::text16).font();
    f.setUnderline(true);
    p.setFont(f);
    p.setPen(ui::schemeOf(this).primary);
    p.drawText(QRect(0, 0, width(), height() - 8), Qt::AlignCenter, _label);
}

// ---- the answer ---------------------------------------------------------------------------------

RAzaravevAnswerHtml::RAzaravevAnswerHtml(QWidget* parent) : QWidget(parent), _layout(new QVBoxLayout(this)) {
    // No margins or spacing here: tables, images and full-size links bring their own gap below
    // them.
    _layout->setContentsMargins(0, 0, 0, 0);
    _layout->setSpacing(0);
}

int RAzaravevAnswerHtml::answerWidth() const {
    return width() > 0 && width() < QWIDGETSIZE_MAX ? width() : 280;
}

namespace {

// These elements have no closing tag. Counted as opened, a single "<br>" would keep the depth
// above 0 and no later block would be seen to end.
bool isVoidElement(QStringView name) {
    static const QStringList names = {"area",  "base", "br",   "col",    "embed", "hr", "img",
                                      "input", "link", "meta", "source", "track", "wbr"};
    for (const QString& n : names)
        if (name.compare(n, Qt::CaseInsensitive) == 0) return true;
    return false;
}

// The content of these elements is not markup, so a "<" inside a script must not be read as a tag
// and change the depth.
bool isRawTextElement(QStringView name) {
    for (const char* n : {"script", "style", "textarea", "title"})
        if (name.compare(QLatin1String(n), Qt::CaseInsensitive) == 0) return true;
    return false;
}

// The end of the tag opened at `at` (past its ">", quotes respected), -1 when it has not arrived.
qsizetype tagEnd(const QString& html, qsizetype at) {
    // Holds the quote character while inside an attribute value, so the ">" in title="a > b"
    // doesn't end the tag. The other kind of quote inside the value is passed over too.
    QChar quote;
    for (qsizetype i = at + 1; i < html.size(); ++i) {
        const QChar c = html[i];
        if (!quote.isNull()) {
            if (c == quote) quote = QChar();
        } else if (c == u'"' || c == u'\'') {
            quote = c;
        } else if (c == u'>') {
            return i + 1;
        }
    }
    return -1;
}

}  // namespace

void RAzaravevAnswerHtml::Scan::advance(const QString& html, const std::function<void(qsizetype)>& boundary) {
    // The scan can be resumed: pos and depth stay between calls, so the next HTML must begin with
    // the same text as the last. For "<p>a</p><p>b" it reports a boundary at 8 and ends with pos
    // 12 and depth 1, waiting for the closing tag.
    while (pos < html.size()) {
        const qsizetype lt = html.indexOf(u'<', pos);
        if (lt < 0) {
            pos = html.size();
            return;
        }
        // A comment is skipped whole, since tags written inside it don't count. While its end is
        // missing, pos stays at its start and the next call looks at it again.
        if (QStringView(html).sliced(lt).startsWith(QLatin1String("<!--"))) {
            const qsizetype close = html.indexOf(QLatin1String("-->"), lt + 4);
            if (close < 0) {
                pos = lt;
                return;
            }
            pos = close + 3;
            continue;
        }
        const qsizetype end = tagEnd(html, lt);
        if (end < 0) {
            pos = lt;  // the tag is still arriving
            return;
        }
        // The text between "<" and ">": for "<br>" at 0 the end is 4 and the length 2, giving
        // "br".
        const QStringView tag = QStringView(html).sliced(lt + 1, end - lt - 2);
        pos = end;
        if (tag.startsWith(u'/')) {
            // A stray closing tag can't push the depth below 0, where a later opening tag would
            // wrongly bring it back to 0. At depth 0 it still ends a segment.
            depth = std::max(0, depth - 1);
            if (depth == 0) boundary(pos);
            continue;
        }
        if (tag.isEmpty() || !tag.front().isLetter()) continue;  // "<!DOCTYPE", "< 3": text
        qsizetype n = 0;
        while (n < tag.size() && (tag[n].isLetterOrNumber() || tag[n] == u'-')) ++n;
        const QStringView name = tag.first(n);
        // Nothing is left open after such a tag, so the depth stays as it is. At the top level it
        // is a finished block of its own, as with "<hr>".
        if (isVoidElement(name) || tag.endsWith(u'/')) {
            if (depth == 0) boundary(pos);
            continue;
        }
        if (isRawTextElement(name)) {
            const qsizetype close =
                html.indexOf(QStringLiteral("</") + name.toString(), pos, Qt::CaseInsensitive);
            const qsizetype closeEnd = close < 0 ? -1 : tagEnd(html, close);
            if (closeEnd < 0) {
                // pos had already moved past the opening tag. It goes back to that tag, so that
                // the next call sees the whole element again and doesn't read its content as
                // markup.
                pos = lt;
                return;
            }
            pos = closeEnd;
            if (depth == 0) boundary(pos);
            continue;
        }
        ++depth;
    }
}

// Walks the top-level nodes and gathers ordinary ones into one run of text, so neighbouring
// paragraphs share a widget. A table, an image or a full-size link first flushes that run, which
// keeps the pieces in document order.
QList<RAzaravevAnswerHtml::Piece> RAzaravevAnswerHtml::classify(const QString& html) {
    QList<Piece> out;
    if (text::trim(html).isEmpty()) return out;
    // Bounded first: markup past the depth and size caps reaches the parser as text.
    const html::HtmlDocument doc = html::HtmlDocument::parseFragment(html::boundedHtml(html));
    QString text;
    const auto flush = [&] {
        // Blank runs, such as line breaks between two tables, make no piece.
        if (!text::trim(text).isEmpty()) out.append(Piece{Piece::Kind::text, text, {}, {}, {}});
        text.clear();
    };
    for (html::NodeId n : doc.children(doc.root())) {
        if (!doc.isElement(n)) {
            text += doc.outerHtml(n);
            continue;
        }
        const bool noText = text::trim(doc.textContent(n)).isEmpty();
        // The node itself is checked as well as what it holds, so a bare "<img>" and one wrapped
        // in a paragraph are treated alike. The link below is found the same way.
        const QList<html::NodeId> images =
            doc.name(n) == QLatin1String("img") ? QList<html::NodeId>{n} : doc.querySelectorAll(n, u"img");
        const html::NodeId link = doc.name(n) == QLatin1String("a") ? n : doc.querySelector(n, u"a");
        if (doc.name(n) == QLatin1String("table")) {
            QList<RAzaravevTableRow> rows = razaravevTableRows(doc, n);
            if (!rows.isEmpty()) {
                // Flushed after the rows are known: a table without rows makes no piece and
                // doesn't split the text around it.
                flush();
                out.append(Piece{Piece::Kind::table, {}, std::move(rows), {}, {}});
            }
        } else if (!images.isEmpty() && noText) {
            // Reached when the node holds images and no text; each image becomes its own piece. An
            // image in a paragraph with words stays inside the text.
            flush();
            for (html::NodeId img : images)
                out.append(Piece{Piece::Kind::image, {}, {}, doc.attr(img, QStringLiteral("src")), {}});
        } else if (link != html::kNoNode && saysFullSize(doc.textContent(link)) &&
                   text::trim(doc.textContent(link)) == text::trim(doc.textContent(n))) {
            // The link has to be the node's whole text. A paragraph with just "View full size"
            // becomes a link piece, while "See the full size here" with a link in its middle stays
            // flowing text.
            flush();
            out.append(Piece{Piece::Kind::fullSize,
                             {},
                             {},
                             text::trim(doc.textContent(link)),
                             doc.attr(link, QStringLiteral("href"))});
        } else {
            text += doc.outerHtml(n);
        }
    }
    flush();
    return out;
}

// The widgets start as children of this one; addSealed() moves finished ones into a block, and
// those of the open end stay here.
QWidget* RAzaravevAnswerHtml::make(const Piece& piece) {
    switch (piece.kind) {
        case Piece::Kind::table:
            return new RAzaravevHtmlTable(piece.rows, this);
        case Piece::Kind::image:
            return new RAzaravevAnswerImage(piece.a, this);
        case Piece::Kind::fullSize:
            return new RAzaravevFullSizeLink(piece.a, piece.b, this);
        case Piece::Kind::text:
            break;
    }
    return answer::makeResearchAnswerHtml(
        piece.text,
        [this](const QString& text, const QString& href) { openRAzaravevAnswerLink(this, text, href); },
        this);
}

// Called before another kind of piece is added, so that the text gathered ahead of it keeps its
// place. Blank text is dropped without a widget.
void RAzaravevAnswerHtml::sealOpenText() {
    if (text::trim(_openText).isEmpty()) {
        _openText.clear();
        return;
    }
    addSealed(make(Piece{Piece::Kind::text, _openText, {}, {}, {}}));
    _openText.clear();
}

void RAzaravevAnswerHtml::addSealed(QWidget* piece) {
    // Finished pieces go into blocks and blocks into groups: a relayout as the answer grows then
    // meets the groups (whose sizes stay) and the blocks of the newest group, not every piece of
    // a long answer. A block takes pieces only in the turn that made it, while it is hidden, and
    // is shown once at the end of the turn: showing a piece inside a shown block would lay out
    // every shown ancestor there and then, for each piece.
    const auto column = [](QWidget* w) { ui::vbox(w, 0); };
    // _toShow is emptied at the end of a turn, so a block missing from it is already shown and
    // closed to new pieces, even when it holds fewer than 16. A shown group can still take new
    // hidden blocks until it has 16.
    if (!_block || _blockCount >= kPiecesPerBlock || !_toShow.contains(_block)) {
        if (!_group || _groupCount >= kBlocksPerGroup) {
            _group = new QWidget(this);
            column(_group);
            // Groups stay in front of the pieces of the open end, which are the last
            // _dynamic.size() items of the layout.
            _layout->insertWidget(_layout->count() - int(_dynamic.size()), _group);
            _blocks.append(_group);
            _groupCount = 0;
            _toShow.append(_group);
        }
        _block = new QWidget(_group);
        column(_block);
        _group->layout()->addWidget(_block);
        ++_groupCount;
        _blockCount = 0;
        _toShow.append(_block);
    }
    piece->setParent(_block);
    _block->layout()->addWidget(piece);
    // setParent() leaves the piece hidden. Showing it inside the hidden block just marks it, and
    // it appears together with the block.
    piece->show();
    ++_blockCount;
    _sealed.append(piece);
}

void RAzaravevAnswerHtml::setHtml(const QString& html) {
    if (html == _html) return;
    // A longer answer keeps the pieces of its finished top-level blocks; anything else starts over.
    const bool extends = !_html.isEmpty() && html.size() > _html.size() && html.startsWith(_html);
    // The widgets, the scan and the offsets are reset together: an old offset used on new HTML
    // would cut it at the wrong place.
    if (!extends) {
        for (QWidget* w : _dynamic) {
            _layout->removeWidget(w);
            w->deleteLater();
        }
        _dynamic.clear();
        // _blocks holds the groups, and deleting a group takes its blocks and their pieces along.
        for (QWidget* w : _blocks) w->deleteLater();
        _blocks.clear();
        _group = _block = nullptr;
        _blockCount = _groupCount = 0;
        _sealed.clear();
        while (QLayoutItem* item = _layout->takeAt(0)) delete item;
        _scan = Scan{};
        _segmentStart = 0;
        _openText.clear();
        _shownEnd = 0;
    }
    _html = html;
    showNextSlice();
}

void RAzaravevAnswerHtml::showNextSlice() {
    // At most a slice of new HTML per turn of the event loop: a stream that outran the page (a
    // fast server, a long flush) or a long answer reopened would otherwise be laid out in one go,
    // and a click on Stop waited behind it for seconds.
    const qsizetype end = std::min(_html.size(), _shownEnd + kCharsPerSlice);
    const QString shown = end == _html.size() ? _html : _html.first(end);
    // The open end may read differently with more text, for instance when a table gains rows, so
    // its widgets are dropped and built again from the HTML.
    for (QWidget* w : _dynamic) {
        _layout->removeWidget(w);
        w->deleteLater();
    }
    _dynamic.clear();
    _scan.advance(shown, [this, &shown](qsizetype at) {
        // From the last boundary to this one. Loose text between two blocks has no boundary of its
        // own and comes along with the block after it.
        const QString segment = shown.mid(_segmentStart, at - _segmentStart);
        _segmentStart = at;
        for (const Piece& p : classify(segment)) {
            if (p.kind == Piece::Kind::text) {
                _openText += p.text;
            } else {
                sealOpenText();
                addSealed(make(p));
            }
        }
        // Bounds the finished text that is rendered anew with each slice. It is checked at a
        // boundary, so a sealed text can be longer than 8,000 characters but isn't cut inside a
        // block.
        if (_openText.size() >= kSealedTextChars) sealOpenText();
    });
    // The list is emptied before the first show(), which also closes these blocks for later turns.
    for (QWidget* block : std::exchange(_toShow, {})) block->show();
    // What is still open: the text not yet sealed and the block that is still arriving.
    for (const Piece& p : classify(_openText + shown.mid(_segmentStart))) {
        QWidget* w = make(p);
        _layout->addWidget(w);
        _dynamic.append(w);
    }
    // The sealed pieces come first, matching their order on screen.
    _pieces = _sealed + _dynamic;
    _shownEnd = end;
    // One queued turn is enough, also when setHtml() is called again before it runs: it goes on
    // from whatever HTML and _shownEnd are current then.
    if (_shownEnd < _html.size() && !_sliceQueued) {
        _sliceQueued = true;
        QTimer::singleShot(0, this, [this] {
            _sliceQueued = false;
            // Checked again because a setHtml() call in between may have shown the rest already.
            if (_shownEnd < _html.size()) showNextSlice();
        });
    }
}

}  // namespace tovik::razaravev
