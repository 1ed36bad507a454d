#include "rovivod_ai/src/widgets/chat/agent_stream_html_content.h"

#include "core/theme/theme_scope.h"
#include "kiv_markdown/widgets/gpt_markdown.h"
#include "rovivod_ai/src/widgets/chat/agent_message_accent.h"
#include "rovivod_ai/src/widgets/chat/segment_previews.h"
#include "rovivod_ai/src/widgets/common/shimmer_loading_text.h"
#include "ui_kit/src/widgets/horizontal_scroll.h"

#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace tovik::rovivod_ai::chat {

namespace {

markdown::GptMarkdownOptions markdownOptions(QWidget* owner) {
    markdown::GptMarkdownOptions o;
    const auto theme = core::ThemeScope::refOf(owner);
    o.style.color = theme->scheme.onSurface;
    o.style.fontSize = 14;
    const QColor accent = AgentMessageAccent::colorOf(owner);
    const QColor link = AgentMessageAccent::suggestionColors(accent, theme->scheme).second;
    markdown::LinkStyle linkStyle;
    linkStyle.color = link;
    linkStyle.hoverColor = link;
    o.styleSheet.link = linkStyle;
    markdown::CodeBlockStyle code;
    code.fontSize = 12.5;
    o.styleSheet.codeBlock = code;
    return o;
}

}  // namespace

AgentStreamHtmlContent::AgentStreamHtmlContent(QWidget* parent)
    : QWidget(parent), _column(new QVBoxLayout(this)) {
    _column->setContentsMargins(0, 0, 0, 0);
    _column->setSpacing(10);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
}

bool AgentStreamHtmlContent::showsPendingTable() const {
    return _pending && !_pending->isHidden();
}

QWidget* AgentStreamHtmlContent::build(const SegmentView& view) {
    switch (view.kind) {
        case SegmentView::Kind::markdown: {
            auto* md = new markdown::GptMarkdown(view.preview, markdownOptions(this), this);
            auto opts = markdownOptions(this);
            opts.onLinkTapped = [this](const QString& url, const QString& label) {
                emit linkActivated(url, label);
            };
            md->setOptions(opts);
            return md;
        }
        case SegmentView::Kind::table: {
            auto* body = new HtmlTablePreviewBody(view.preview);
            auto* scroll = new ui::HorizontalScroll(body);
            return new PreviewCodeTabsCard(view.title, view.icon, view.code, scroll, false, this);
        }
        case SegmentView::Kind::svg:
            return new PreviewCodeTabsCard(view.title, view.icon, view.code, new SvgPreviewBody(view.preview),
                                           true, this);
        case SegmentView::Kind::image:
            return new HtmlImageBlock(view.preview, this);
        case SegmentView::Kind::diagram:
        case SegmentView::Kind::html:
        case SegmentView::Kind::map:
            // Web-view previews are not part of this build: the card shows the block's code.
            return new PreviewCodeTabsCard(view.title, view.icon, view.code, nullptr, false, this);
        case SegmentView::Kind::nothing:
            break;
    }
    return new QWidget(this);
}

bool AgentStreamHtmlContent::update(QWidget* widget, const SegmentView& view) {
    switch (view.kind) {
        case SegmentView::Kind::markdown:
            static_cast<markdown::GptMarkdown*>(widget)->setText(view.preview);
            return true;
        case SegmentView::Kind::table: {
            auto* card = static_cast<PreviewCodeTabsCard*>(widget);
            card->setContent(view.title, view.code);
            if (auto* body = card->preview()->findChild<HtmlTablePreviewBody*>())
                body->setTableHtml(view.preview);
            return true;
        }
        case SegmentView::Kind::svg: {
            auto* card = static_cast<PreviewCodeTabsCard*>(widget);
            card->setContent(view.title, view.code);
            static_cast<SvgPreviewBody*>(card->preview())->setSvg(view.preview);
            return true;
        }
        case SegmentView::Kind::image:
            static_cast<HtmlImageBlock*>(widget)->setTag(view.preview);
            return true;
        case SegmentView::Kind::diagram:
        case SegmentView::Kind::html:
        case SegmentView::Kind::map:
            static_cast<PreviewCodeTabsCard*>(widget)->setContent(view.title, view.code);
            return true;
        case SegmentView::Kind::nothing:
            break;
    }
    return false;
}

void AgentStreamHtmlContent::setContent(const QString& text, bool isStreaming,
                                        const QList<AgentArtifact>& artifacts) {
    _artifacts = artifacts;
    if (text == _text && isStreaming == _streaming && !_views.isEmpty()) return;
    _text = text;
    _streaming = isStreaming;
    _layout = layoutReply(text, isStreaming);
    for (qsizetype i = 0; i < _layout.views.size(); ++i) {
        const SegmentView& view = _layout.views[i];
        if (i < _views.size() && _kinds[i] == view.kind) {
            update(_views[i], view);
            continue;
        }
        QWidget* w = build(view);
        if (i < _views.size()) {
            _column->replaceWidget(_views[i], w);
            _views[i]->deleteLater();
            _views[i] = w;
            _kinds[i] = view.kind;
        } else {
            _column->insertWidget(int(i), w);
            _views << w;
            _kinds << view.kind;
        }
    }
    while (_views.size() > _layout.views.size()) {
        QWidget* w = _views.takeLast();
        _kinds.removeLast();
        _column->removeWidget(w);
        w->deleteLater();
    }
    if (_layout.tablePending && !_pending) {
        _pending = new ShimmerLoadingText(u"Getting HTML..."_s, 1800, this);
        _column->addWidget(_pending);
    }
    if (_pending) _pending->setVisible(_layout.tablePending);
    setVisible(!_layout.isEmpty());
}

}  // namespace tovik::rovivod_ai::chat
