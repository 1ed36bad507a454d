#pragma once

#include "kiv_markdown/plusparse/document.h"
#include "kiv_markdown/widgets/gpt_markdown_config.h"

// A parsed document rendered as one flat list of inline spans: running text as text spans,
// every other block a widget in a placeholder span the streaming view can lift out, and the
// blocks whose text is revealed during streaming wrapped in revealable spans.
namespace tovik::markdown {

struct PlusparseRenderer {
    static SpanList renderDocument(const MdDocument& document, const GptMarkdownConfig& config);
};

// The link span of a label and a destination. The callback is only ever handed http, https and
// mailto destinations; everything else is drawn as a link that does nothing. The label's spans
// come from buildLabelSpans when given; else the label is read for markup by the component set
// (parseLabel) or shown as it is.
InlineSpan buildLinkSpan(const GptMarkdownConfig& config, const QString& label, const QString& url,
                         std::function<SpanList(const GptMarkdownConfig&)> buildLabelSpans = {},
                         bool parseLabel = true);
bool isOpenableLink(const QString& url);

// Plain text with bare links recognised.
SpanList autolinkSpans(const QString& text, const GptMarkdownConfig& config);

}  // namespace tovik::markdown
