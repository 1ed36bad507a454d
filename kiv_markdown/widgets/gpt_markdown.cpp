#include "kiv_markdown/widgets/gpt_markdown.h"

#include "kiv_markdown/widgets/streaming_view.h"
#include "platform/text/trim.h"

namespace tovik::markdown {

namespace {

QStringView trimmedView(QStringView s) {
    qsizetype from = 0, to = s.size();
    while (from < to && tovik::text::isTrimmable(s[from].unicode())) ++from;
    while (to > from && tovik::text::isTrimmable(s[to - 1].unicode())) --to;
    return s.sliced(from, to - from);
}

}  // namespace

NormalizedMarkdown normalizeMarkdownSource(const QString& text) {
    QString t = text;
    if (t.contains(u'\r')) {
        t.replace(u"\r\n"_qs, u"\n"_qs);
        t.replace(u'\r', u'\n');
    }
    // Most streamed texts need no trimming: the text is then shared, not copied once a step.
    const qsizetype n = t.size();
    if (n == 0 || (!tovik::text::trim(QStringView(t).first(1)).isEmpty() &&
                   !tovik::text::trim(QStringView(t).last(1)).isEmpty()))
        return {t, false};
    return {tovik::text::trim(t), false};
}

GptMarkdownConfig GptMarkdown::_configOf(const GptMarkdownOptions& o) {
    GptMarkdownConfig c;
    c.render = o.render;
    c.style = o.style;
    // The text scale goes into the sizes here, once: nested content takes its sizes from these.
    if (const double k = c.render.textScale; k > 0 && k != 1) {
        c.style.fontSize = c.style.fontSize.value_or(14) * k;
        for (RenderTextRole& h : c.render.headings) h.size *= k;
        c.render.bodyMediumSize *= k;
    }
    if (!c.style.family && !c.render.fontFamily.isEmpty()) c.style.family = c.render.fontFamily;
    if (!c.style.color) c.style.color = c.render.onSurface;
    c.onLinkTapped = o.onLinkTapped;
    c.inlineCodeSpanBuilder = o.inlineCodeSpanBuilder;
    c.orderedItemBuilder = o.orderedItemBuilder;
    c.onMarkerChanged = o.onMarkerChanged;
    c.styleSheet = o.styleSheet;
    c.blocksRenderDirectly = false;
    c.scope = MarkdownScope::content;
    return c;
}

GptMarkdown::GptMarkdown(const QString& text, GptMarkdownOptions options, QWidget* parent)
    : QWidget(parent), _config(_configOf(options)) {
    const NormalizedMarkdown n = normalizeMarkdownSource(text);
    _view = new IncrementalMdView(_config, {false, n.dollarMath, 300}, this);
    _view->setText(n.text);
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void GptMarkdown::setText(const QString& text) {
    // A streamed answer grows: the view is handed what it appended, which alone is looked at for
    // carriage returns (those at the ends are trimmed away as line breaks would be). The text is
    // then not copied, trimmed or searched whole on every step.
    const QStringView t = trimmedView(text);
    const qsizetype n = _view->text().size();
    if (_view->extendsText(t) && !t.sliced(n).contains(u'\r'))
        _view->appendText(t.sliced(n));
    else
        _view->setText(normalizeMarkdownSource(text).text);
    updateGeometry();
}

void GptMarkdown::setOptions(GptMarkdownOptions options) {
    _config = _configOf(options);
    _view->setConfig(_config);
    updateGeometry();
}

int GptMarkdown::heightForWidth(int width) const {
    return _view->heightForWidth(width);
}

QSize GptMarkdown::sizeHint() const {
    return _view->sizeHint();
}

void GptMarkdown::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    _view->setGeometry(0, 0, width(), _view->heightForWidth(width()));
}

bool GptMarkdown::event(QEvent* event) {
    if (event->type() == QEvent::LayoutRequest) {
        updateGeometry();
        _view->setGeometry(0, 0, width(), _view->heightForWidth(width()));
    }
    return QWidget::event(event);
}

}  // namespace tovik::markdown
