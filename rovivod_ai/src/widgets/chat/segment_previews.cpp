#include "rovivod_ai/src/widgets/chat/segment_previews.h"

#include "core/theme/theme_scope.h"
#include "platform/regex/regex.h"
#include "rovivod_ai/src/widgets/chat/agent_message_accent.h"
#include "rovivod_ai/src/widgets/chat/content/answer_text_converters.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QSvgRenderer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace tovik::rovivod_ai::chat {

namespace {

QString tabStyle(QColor accent, bool on) {
    return u"QPushButton { border: none; border-radius: 10px; padding: 3px 10px; font-size: 12px; %1 }"_s.arg(
        on ? u"background: %1; color: %2;"_s.arg(withOpacity(accent, 0.14).name(QColor::HexArgb),
                                                 accent.name())
           : u"background: transparent; color: palette(mid);"_s);
}

}  // namespace

PreviewCodeTabsCard::PreviewCodeTabsCard(QString title, QString icon, QString code, QWidget* preview,
                                         bool showTabs, QWidget* parent)
    : QWidget(parent), _preview(preview) {
    setObjectName(u"previewCard"_s);
    setProperty("previewIcon", icon);
    setAttribute(Qt::WA_StyledBackground);
    const auto scheme = core::ThemeScope::refOf(this)->scheme;
    setStyleSheet(u"#previewCard { border: 1px solid %1; border-radius: 12px; background: %2; }"_s.arg(
        scheme.outlineVariant.name(), scheme.surfaceContainerLowest.name()));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(12, 10, 12, 12);
    column->setSpacing(8);
    auto* header = new QHBoxLayout;
    _title = new QLabel(title, this);
    QFont f = _title->font();
    f.setBold(true);
    f.setPixelSize(13);
    _title->setFont(f);
    header->addWidget(_title, 1);
    _stack = new QStackedWidget(this);
    _code = new QPlainTextEdit(code, this);
    _code->setReadOnly(true);
    _code->setLineWrapMode(QPlainTextEdit::NoWrap);
    _code->setFont(QFont(u"monospace"_s, 9));
    _code->setMaximumHeight(320);
    if (_preview) _stack->addWidget(_preview);
    _stack->addWidget(_code);
    if (showTabs && _preview) {
        _previewTab = new QPushButton(u"Preview"_s, this);
        _codeTab = new QPushButton(u"Code"_s, this);
        for (QPushButton* b : {_previewTab, _codeTab}) {
            b->setCursor(Qt::PointingHandCursor);
            header->addWidget(b);
        }
        connect(_previewTab, &QPushButton::clicked, this, [this] { showCode(false); });
        connect(_codeTab, &QPushButton::clicked, this, [this] { showCode(true); });
    }
    column->addLayout(header);
    column->addWidget(_stack);
    showCode(!_preview);
}

void PreviewCodeTabsCard::setContent(const QString& title, const QString& code) {
    _title->setText(title);
    if (_code->toPlainText() != code) _code->setPlainText(code);
}

QString PreviewCodeTabsCard::code() const {
    return _code->toPlainText();
}

bool PreviewCodeTabsCard::showsCode() const {
    return _stack->currentWidget() == _code;
}

void PreviewCodeTabsCard::showCode(bool code) {
    _stack->setCurrentWidget(code || !_preview ? static_cast<QWidget*>(_code) : _preview);
    // The stack takes the height of the page it shows, not of the tallest.
    for (int i = 0; i < _stack->count(); ++i) {
        QWidget* page = _stack->widget(i);
        page->setSizePolicy(QSizePolicy::Preferred,
                            page == _stack->currentWidget() ? QSizePolicy::Preferred : QSizePolicy::Ignored);
    }
    const QColor accent = AgentMessageAccent::colorOf(this);
    if (_previewTab) _previewTab->setStyleSheet(tabStyle(accent, !showsCode()));
    if (_codeTab) _codeTab->setStyleSheet(tabStyle(accent, showsCode()));
    _stack->updateGeometry();
}

HtmlTablePreviewBody::HtmlTablePreviewBody(const QString& tableHtml, QWidget* parent) : QWidget(parent) {
    setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
    setTableHtml(tableHtml);
}

void HtmlTablePreviewBody::setTableHtml(const QString& tableHtml) {
    _rows = parseHtmlTableRows(tableHtml);
    const QFontMetrics fm(font());
    QFont bold = font();
    bold.setBold(true);
    const QFontMetrics bm(bold);
    _columnWidths.clear();
    _rowHeight = fm.height() + 14;
    for (qsizetype r = 0; r < _rows.size(); ++r) {
        for (qsizetype c = 0; c < _rows[r].size(); ++c) {
            if (_columnWidths.size() <= c) _columnWidths << 0;
            const int w = (r == 0 ? bm : fm).horizontalAdvance(_rows[r][c]) + 24;
            _columnWidths[c] = std::min(360, std::max(_columnWidths[c], std::max(60, w)));
        }
    }
    updateGeometry();
    update();
}

QSize HtmlTablePreviewBody::sizeHint() const {
    int w = 1;
    for (int c : _columnWidths) w += c;
    return {w, int(_rows.size()) * _rowHeight + 1};
}

void HtmlTablePreviewBody::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const auto scheme = core::ThemeScope::refOf(this)->scheme;
    const QFontMetrics fm(font());
    QFont bold = font();
    bold.setBold(true);
    int y = 0;
    for (qsizetype r = 0; r < _rows.size(); ++r) {
        if (r == 0)
            p.fillRect(QRect(0, 0, sizeHint().width(), _rowHeight), withOpacity(scheme.onSurface, 0.05));
        int x = 0;
        p.setFont(r == 0 ? bold : font());
        for (qsizetype c = 0; c < _rows[r].size(); ++c) {
            const QRect cell(x, y, _columnWidths[c], _rowHeight);
            p.setPen(scheme.outlineVariant);
            p.drawRect(cell);
            p.setPen(scheme.onSurface);
            p.drawText(cell.adjusted(12, 0, -12, 0), Qt::AlignLeft | Qt::AlignVCenter,
                       fm.elidedText(_rows[r][c], Qt::ElideRight, cell.width() - 24));
            x += _columnWidths[c];
        }
        y += _rowHeight;
    }
}

SvgPreviewBody::SvgPreviewBody(const QString& svg, QWidget* parent)
    : QWidget(parent), _renderer(new QSvgRenderer(this)) {
    setSvg(svg);
}

void SvgPreviewBody::setSvg(const QString& svg) {
    if (svg == _svg) return;
    _svg = svg;
    _renderer->load(svg.toUtf8());
    updateGeometry();
    update();
}

bool SvgPreviewBody::isValidDrawing() const {
    return _renderer->isValid();
}

int SvgPreviewBody::heightForWidth(int width) const {
    const QSizeF s = _renderer->isValid() ? QSizeF(_renderer->defaultSize()) : QSizeF(4, 1);
    if (s.width() <= 0) return 120;
    return std::clamp(int(std::min<double>(width, s.width()) * s.height() / s.width()), 24, 360);
}

QSize SvgPreviewBody::sizeHint() const {
    return {300, heightForWidth(300)};
}

void SvgPreviewBody::paintEvent(QPaintEvent*) {
    QPainter p(this);
    if (!_renderer->isValid()) {
        p.setPen(core::ThemeScope::refOf(this)->scheme.onSurfaceVariant);
        p.drawText(rect(), Qt::AlignCenter, u"This drawing could not be shown."_s);
        return;
    }
    const QSizeF s = _renderer->defaultSize();
    QSizeF target = s.scaled(QSizeF(size()), Qt::KeepAspectRatio);
    if (target.width() > s.width() && s.width() > 0) target = s;
    _renderer->render(&p, QRectF(QPointF((width() - target.width()) / 2, 0), target));
}

HtmlImageBlock::HtmlImageBlock(const QString& tag, QWidget* parent)
    : QWidget(parent), _label(new QLabel(this)) {
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(_label);
    _label->setWordWrap(true);
    setTag(tag);
}

void HtmlImageBlock::setTag(const QString& tag) {
    // Images of replies are not fetched by the renderer; the block names the picture.
    QString alt;
    if (auto m = Regex(uR"(alt\s*=\s*["']([^"']*)["'])"_s, u"i"_s).exec(tag, 0))
        alt = m->captured(1).trimmed();
    _label->setText(u"\U0001F5BC "_s + (alt.isEmpty() ? u"Image"_s : alt));
}

}  // namespace tovik::rovivod_ai::chat
