/*
 * Shows a code block as a painted panel with a header over a child view that draws a
 * QTextDocument. setCode picks the grammar and calls _rebuild, which fills the document, runs the
 * incremental scan and ends in _applyColours, where scopes become format ranges on the text
 * blocks. A change of colours alone goes straight to _applyColours and reuses the last scan. The
 * code is held twice: _code keeps its own line ends for scanning and copying, while the document
 * has them normalised, and offsets and selections refer to the document. A std::exception from the
 * highlighter leaves the code plain.
 */
#include "kiv_highlight_ui/code_field.h"

#include "kiv_highlight/src/registry.h"
#include "kiv_highlight/src/styles.h"
#include "platform/widgets/horizontal_scroll.h"

#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtGui/QAbstractTextDocumentLayout>
#include <QtGui/QClipboard>
#include <QtGui/QFontDatabase>
#include <QtGui/QGuiApplication>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtGui/QTextBlock>
#include <QtGui/QTextCursor>
#include <QtGui/QTextDocument>
#include <QtGui/QTextLayout>
#include <QtWidgets/QToolTip>

#include <algorithm>
#include <cmath>

namespace tovik::highlight {

namespace {

// Side of the copy button in pixels, and also the height of the header row between its paddings.
constexpr double kButton = 32;
constexpr char32_t kTerminalIcon = 0xeb8e;
constexpr char32_t kCopyIcon = 0xe14d;
constexpr char32_t kCheckIcon = 0xe5ca;

QString glyph(char32_t c) {
    return QString::fromUcs4(&c, 1);
}

// The static makes the fonts register once per process, on first use. The family name is returned
// even if loading fails; the style hint in _codeFont then steers Qt to another fixed-width font.
QString monoFamily() {
    static const QString family = [] {
        for (const char* weight : {"Regular", "Bold", "Italic", "BoldItalic"}) {
            QFontDatabase::addApplicationFont(
                QStringLiteral(":/kiv_highlight_ui/fonts/JetBrainsMono-%1.ttf").arg(QLatin1String(weight)));
        }
        return QStringLiteral("JetBrains Mono");
    }();
    return family;
}

// The code, painted from a document that never wraps.
class CodeView : public QWidget {
  public:
    // The document is borrowed from CodeField, which frees it as a member before QWidget deletes
    // the child widgets, so nothing here may use _doc during destruction.
    CodeView(QTextDocument* doc, QWidget* parent) : QWidget(parent), _doc(doc) {}
    // toSize rounds to the nearest pixel, so a width of 100.4 would lose its fraction; the extra
    // pixel keeps the edge visible.
    QSize sizeHint() const override { return _doc->size().toSize() + QSize(1, 1); }
    // The range is stored as given and clamped only when painting. An unchanged range returns
    // early and costs no repaint.
    void setSelection(int start, int end) {
        if (start == _selStart && end == _selEnd) return;
        _selStart = start;
        _selEnd = end;
        update();
    }
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        QAbstractTextDocumentLayout::PaintContext ctx;
        ctx.palette = palette();
        // The code may have grown or shrunk under the range since it was set.
        const int last = _doc->characterCount() - 1;
        // characterCount includes the final paragraph separator, so "ab" counts 3 and the last
        // valid position is 2. A range of 5 to 9 left from longer code becomes 2 to 2 and paints
        // nothing, as does a reversed one.
        const int s = std::clamp(_selStart, 0, last), e = std::clamp(_selEnd, 0, last);
        if (s < e) {
            QAbstractTextDocumentLayout::Selection sel;
            sel.cursor = QTextCursor(_doc);
            sel.cursor.setPosition(s);
            // The first setPosition moved the anchor too; KeepAnchor now moves only the position,
            // which selects s to e.
            sel.cursor.setPosition(e, QTextCursor::KeepAnchor);
            sel.format.setBackground(palette().brush(QPalette::Highlight));
            sel.format.setForeground(palette().brush(QPalette::HighlightedText));
            ctx.selections.append(sel);
        }
        _doc->documentLayout()->draw(&p, ctx);
    }

  private:
    QTextDocument* _doc;
    int _selStart = 0, _selEnd = 0;
};

// A field the style leaves unset is left out of the format, so the palette and default font show
// through. colorAt depends on this when it asks for the foreground property.
QTextCharFormat formatOf(const Style& s) {
    QTextCharFormat f;
    if (s.color) f.setForeground(QColor::fromRgba(*s.color));
    if (s.background) f.setBackground(QColor::fromRgba(*s.background));
    if (s.bold) f.setFontWeight(*s.bold ? 700 : 400);
    if (s.italic) f.setFontItalic(*s.italic);
    if (s.underline) f.setFontUnderline(*s.underline);
    return f;
}

}  // namespace

const LanguageRegistry& CodeField::languages() {
    return LanguageRegistry::codeField();
}

CodeField::CodeField(QString language, QString code, CodeFieldStyle style, bool highlight, QWidget* parent)
    : QWidget(parent), _language(std::move(language)), _style(std::move(style)), _highlight(highlight) {
    _doc = std::make_unique<QTextDocument>();
    // Without a margin, document size and hit tests refer to the code alone; the spacing comes
    // from codePadding.
    _doc->setDocumentMargin(0);
    _doc->setUndoRedoEnabled(false);
    _doc->setDefaultFont(_codeFont());
    _codeView = new CodeView(_doc.get(), nullptr);
    auto* scroll = new widgets::HorizontalScroll(_codeView, this);
    scroll->setFrameShape(QFrame::NoFrame);
    // The viewport and scroll area stay unfilled so that the panel drawn by paintEvent shows
    // behind the code.
    scroll->viewport()->setAutoFillBackground(false);
    scroll->setAutoFillBackground(false);
    _scroll = scroll;
    // The context object makes Qt drop the callback once the field is gone.
    _scheduler = [](int ms, QObject* context, std::function<void()> then) {
        QTimer::singleShot(ms, context, std::move(then));
    };
    // Without tracking, move events arrive only while a button is held, and the hover state would
    // not follow the mouse.
    setMouseTracking(true);
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    // Comes last because _rebuild needs the document, the view and the style in place.
    setCode(code, highlight);
}

// Defined here because the header only forward-declares QTextDocument, and unique_ptr needs the
// complete type to delete it.
CodeField::~CodeField() = default;

QFont CodeField::_codeFont() const {
    QFont f(monoFamily());
    f.setStyleHint(QFont::Monospace);
    f.setPixelSize(int(std::lround(_style.fontSize.value_or(14))));
    return f;
}

QString CodeField::label() const {
    return _language.trimmed().isEmpty() ? QStringLiteral("Code") : _language;
}

QString CodeField::copyButtonLabel() const {
    return _copied ? _style.copiedLabel : _style.copyLabel;
}

int CodeField::lastScannedLines() const {
    return _lines ? _lines->lastScanned() : 0;
}

void CodeField::setCode(const QString& code, bool highlight) {
    // The name is trimmed here since the lookup does not do it. An empty key, also used when
    // highlighting is off, means plain text.
    const QString key = highlight ? _language.trimmed().toLower() : QString();
    GrammarPtr grammar = key.isEmpty() ? nullptr : languages().lookup(key);
    // With the same grammar the old _lines stays, and with it the scanned lines that growing code
    // can reuse. After a failure _grammar is null, so the next call tries the language again.
    if (grammar != _grammar || !_lines) {
        _grammar = grammar;
        _lines.reset();
        if (_grammar) {
            try {
                // IncrementalHighlight keeps a reference to the highlighter, so it has to outlive
                // every field.
                static const Highlighter highlighter(languages());
                _lines = std::make_unique<IncrementalHighlight>(highlighter, _grammar);
            } catch (const std::exception&) {
                _grammar = nullptr;  // a grammar that does not compile shows plain code
            }
        }
    }
    _code = code;
    _highlight = highlight;
    _rebuild();
}

void CodeField::setDark(bool dark) {
    CodeFieldStyle style = _style;
    style.dark = dark;
    setStyle(style);
}

void CodeField::setStyle(const CodeFieldStyle& style) {
    // Must be compared before _style is overwritten. The colours and the dark flag are not part of
    // sameLayout, so changing them only recolours.
    const bool relayout = !_style.sameLayout(style);
    _style = style;
    if (relayout) {
        _rebuild();
        return;
    }
    _applyColours();
    update();
}

void CodeField::_rebuild() {
    // The text goes in at once; colours are per-block format ranges, as a syntax highlighter
    // sets them, which costs far less than inserting every token on its own.
    QString text = _code;
    // Only the document gets the shortened line ends; the scan below reads _code. A \r\n pair
    // still gives one line in both, so blocks and scanned lines pair up, and _applyColours cuts
    // off the extra \r.
    text.replace(u"\r\n"_qs, u"\n"_qs);
    _doc->setDefaultFont(_codeFont());
    _doc->setPlainText(text);
    if (_lines) {
        try {
            _lines->setText(_code);
        } catch (const std::exception&) {
            _lines.reset();  // anything the highlighter raises leaves the code plain
            _grammar = nullptr;
        }
    }
    _applyColours();
    // A width of -1 lets the document take its natural width, which the resize on the next line
    // reads through sizeHint.
    _doc->setTextWidth(-1);
    _codeView->resize(_codeView->sizeHint());
    updateGeometry();
    // updateGeometry informs a parent's layout; this event also reaches a parent that arranges its
    // children itself. It is posted, so it is handled later from the event loop, and Qt then
    // deletes it.
    if (parentWidget()) QCoreApplication::postEvent(parentWidget(), new QEvent(QEvent::LayoutRequest));
    update();
}

void CodeField::_applyColours() {
    // The scopes of the last scan in the theme's colours: a new look changes formats only.
    QPalette pal = _codeView->palette();
    // Code without a scope gets no format range and takes its colour from this palette role.
    pal.setColor(QPalette::Text, _style.dark
                                     ? QColor::fromRgba(darkCodeTheme().base.color.value_or(0xFFD6DAE0))
                                     : QColor::fromRgba(lightCodeTheme().base.color.value_or(0xFF2B2F36)));
    _codeView->setPalette(pal);
    if (_lines) {
        try {
            static CodeStyles light(lightCodeTheme()), dark(darkCodeTheme());
            CodeStyles& styles = _style.dark ? dark : light;
            const auto& table = _lines->scopeTable();
            QTextBlock block = _doc->begin();
            // Pairs scanned lines with text blocks by order. Text ending in a line feed has one
            // more block than lines, an empty one that needs no colour.
            for (const IncrementalHighlight::Line& line : _lines->lines()) {
                if (!block.isValid()) break;
                QList<QTextLayout::FormatRange> ranges;
                int from = 0;
                // The block length counts its separator, while token ends may cover \r and \n. For
                // "ab\r\n" a token can end at 4, but the block length is 3, so ranges stop at 2.
                const int visible = int(block.length()) - 1;
                for (std::size_t k = 0; k < line.tokens.ends.size(); ++k) {
                    const int end = std::min<int>(line.tokens.ends[k], visible);
                    // Scope 0 is plain text and gets no range.
                    if (end > from && line.tokens.scopes[k]) {
                        ranges.append({from, end - from, formatOf(styles.of(table, line.tokens.scopes[k]))});
                    }
                    // Moves on for plain tokens too, since a token stores only its end and starts
                    // where the one before it stopped.
                    from = std::max<int>(from, line.tokens.ends[k]);
                }
                block.layout()->setFormats(ranges);
                block = block.next();
            }
            // Formats set directly on a block's layout do not reach the document, so it has to be
            // told to lay the text out again; bold text may change widths.
            _doc->markContentsDirty(0, _doc->characterCount());
        } catch (const std::exception&) {
            // An error may come after some blocks were coloured, so all of them are cleared.
            for (QTextBlock b = _doc->begin(); b.isValid(); b = b.next()) b.layout()->clearFormats();
        }
    }
    _codeView->update();
}

std::vector<std::pair<int, int>> CodeField::lineRanges(int line) const {
    std::vector<std::pair<int, int>> out;
    const QTextBlock block = _doc->findBlockByNumber(line);
    if (!block.isValid()) return out;
    for (const QTextLayout::FormatRange& r : block.layout()->formats()) out.emplace_back(r.start, r.length);
    return out;
}

// Ranges are relative to their block and exclude their end. A position outside them, or in one
// without a foreground, has the palette's text colour.
QColor CodeField::colorAt(int position) const {
    const QTextBlock block = _doc->findBlock(position);
    const int rel = position - block.position();
    for (const QTextLayout::FormatRange& r : block.layout()->formats()) {
        if (rel >= r.start && rel < r.start + r.length && r.format.hasProperty(QTextFormat::ForegroundBrush))
            return r.format.foreground().color();
    }
    return _codeView->palette().color(QPalette::Text);
}

// Zero when both label and button are hidden. With the default padding it is 8 + 32 + 2 = 42, and
// the code starts 10 lower.
double CodeField::_headerHeight() const {
    if (!_style.showLanguageLabel && !_style.showCopyButton) return 0;
    return _style.headerPadding.top() + kButton + _style.headerPadding.bottom();
}

QRect CodeField::copyButtonRect() const {
    // The empty rectangle contains no point, so hover, click and tooltip need no check of their
    // own for a hidden button.
    if (!_style.showCopyButton) return {};
    return QRectF(width() - _style.headerPadding.right() - kButton, _style.headerPadding.top(), kButton,
                  kButton)
        .toRect();
}

// The width plays no part because the code never wraps.
int CodeField::heightForWidth(int) const {
    const QMarginsF& cp = _style.codePadding;
    return int(std::ceil(_headerHeight() + cp.top() + _doc->size().height() + cp.bottom()));
}

QSize CodeField::sizeHint() const {
    const QMarginsF& cp = _style.codePadding;
    const int w = int(cp.left() + cp.right() + _doc->size().width());
    return {w, heightForWidth(w)};
}

void CodeField::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    const QMarginsF& cp = _style.codePadding;
    // The height includes the same extra pixel as CodeView::sizeHint, and a field narrower than
    // its padding gets width 0, not a negative one.
    _scroll->setGeometry(int(cp.left()), int(_headerHeight() + cp.top()),
                         std::max(0, int(width() - cp.left() - cp.right())),
                         int(std::ceil(_doc->size().height())) + 1);
}

void CodeField::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset centres a border of width 1 on whole pixels and keeps it inside the
    // widget.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath panel;
    panel.addRoundedRect(box, _style.radius, _style.radius);
    p.fillPath(panel, _style.background);
    if (_style.border.isValid()) {
        p.setPen(QPen(_style.border, _style.borderWidth));
        p.drawPath(panel);
    }
    if (_headerHeight() <= 0) return;
    QFont icons(_style.iconFamily);
    const QMarginsF& hp = _style.headerPadding;
    if (_style.showLanguageLabel) {
        QFont labelFont = font();
        labelFont.setPixelSize(int(std::lround(_style.labelSize)));
        labelFont.setWeight(QFont::DemiBold);
        labelFont.setLetterSpacing(QFont::AbsoluteSpacing, 0.35);
        const QFontMetricsF m(labelFont);
        // The chip holds 9 padding, a 13 icon, a 5 gap, the text and 9 padding. At width 300 with
        // default paddings and the button shown, 300 - 18 - 40 = 242 is free, which leaves 206 for
        // the text; a longer label is elided.
        const double free = width() - hp.left() - hp.right() - (_style.showCopyButton ? kButton + 8 : 0);
        const double textWidth = std::min(m.horizontalAdvance(label()), std::max(0.0, free - 18 - 13 - 5));
        const QRectF chip(hp.left(), hp.top() + (kButton - (m.height() + 10)) / 2, 9 + 13 + 5 + textWidth + 9,
                          m.height() + 10);
        QPainterPath chipPath;
        chipPath.addRoundedRect(chip, 7, 7);
        p.fillPath(chipPath, _style.chipColor);
        icons.setPixelSize(13);
        p.setFont(icons);
        p.setPen(_style.iconColor);
        p.drawText(QRectF(chip.left() + 9, chip.top(), 13, chip.height()), Qt::AlignCenter,
                   glyph(kTerminalIcon));
        p.setFont(labelFont);
        p.setPen(_style.labelColor);
        p.drawText(QRectF(chip.left() + 27, chip.top(), textWidth, chip.height()),
                   Qt::AlignVCenter | Qt::AlignLeft, m.elidedText(label(), Qt::ElideRight, textWidth));
    }
    if (_style.showCopyButton) {
        const QRectF b = copyButtonRect();
        p.setPen(Qt::NoPen);
        p.setBrush(_style.chipColor);
        p.drawEllipse(b);
        if (_hoverButton) {
            QColor tint = _style.hoverTint;
            tint.setAlphaF(0.08f);
            p.setBrush(tint);
            p.drawEllipse(b);
        }
        icons.setPixelSize(17);
        p.setFont(icons);
        p.setPen(_style.iconColor);
        p.drawText(b, Qt::AlignCenter, glyph(_copied ? kCheckIcon : kCopyIcon));
    }
}

void CodeField::mouseMoveEvent(QMouseEvent* event) {
    const bool over = copyButtonRect().contains(event->position().toPoint());
    // Cursor and repaint change only when the mouse crosses the button's edge, not on every move.
    if (over != _hoverButton) {
        _hoverButton = over;
        setCursor(over ? Qt::PointingHandCursor : Qt::ArrowCursor);
        update();
    }
    QWidget::mouseMoveEvent(event);
}

// A mouse that leaves the widget straight from the button sends no further move event, so the
// hover is cleared here.
void CodeField::leaveEvent(QEvent* event) {
    if (_hoverButton) {
        _hoverButton = false;
        update();
    }
    QWidget::leaveEvent(event);
}

void CodeField::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && copyButtonRect().contains(event->position().toPoint())) {
        copyCode();
        // Returning without the base handler keeps the press accepted, so it does not go on to the
        // parent widget.
        return;
    }
    QWidget::mousePressEvent(event);
}

bool CodeField::event(QEvent* event) {
    // Handled by hand because only the button has a tooltip, and its text depends on whether the
    // code was just copied.
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        if (copyButtonRect().contains(help->pos())) {
            QToolTip::showText(help->globalPos(), copyButtonLabel(), this);
        } else {
            QToolTip::hideText();
        }
        return true;
    }
    return QWidget::event(event);
}

QString CodeField::codeText() const {
    return _doc->toPlainText();
}

int CodeField::codeOffsetAt(const QPointF& point) const {
    // Mapping through the view's own position takes the sideways scroll into account. Points above
    // the code give 0, points below it the last position, and the clamp turns a missed hit of -1
    // into 0.
    const QPointF local = point - QPointF(_codeView->mapTo(this, QPoint(0, 0)));
    const int last = _doc->characterCount() - 1;
    if (local.y() < 0) return 0;
    if (local.y() >= _doc->size().height()) return last;
    return std::clamp(_doc->documentLayout()->hitTest(local, Qt::FuzzyHit), 0, last);
}

void CodeField::setSelectedRange(int start, int end) {
    // The constructor only ever stores a CodeView here; the member is a plain QWidget because that
    // class is local to this file.
    static_cast<CodeView*>(_codeView)->setSelection(start, end);
}

void CodeField::copyCode() {
    // Calls made while the copied label shows do nothing, so no second timer can cut that time
    // short.
    if (_copying || _copied) return;
    _copying = true;
    // The code exactly as held, with its own line ends.
    if (QClipboard* clipboard = QGuiApplication::clipboard()) clipboard->setText(_code);
    _copying = false;
    _copied = true;
    setAccessibleName(copyButtonLabel());
    update();
    // The scheduler can be replaced by one that ignores the context, so the callback checks for
    // itself that the field still exists.
    QPointer<CodeField> self(this);
    _scheduler(2000, this, [self] {
        if (!self) return;
        self->_copied = false;
        self->setAccessibleName(self->copyButtonLabel());
        self->update();
    });
}

}  // namespace tovik::highlight
