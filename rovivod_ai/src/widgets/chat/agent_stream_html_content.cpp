/*
 * Turns a reply's text into a vertical stack of widgets, one per segment of the layout that
 * layoutReply returns, and keeps that stack current while the text streams in. New text enters
 * through setContent, which either holds it for the next timer tick or hands it straight to apply.
 * There the new layout is compared with the previous one by position, so unchanged segments keep
 * their widgets and the others are updated in place or replaced. The widget has no QLayout: place
 * sets the geometry itself, using the same child heights and gaps as heightForWidth. Measured
 * sizes are cached per child, so code that alters a child has to drop its entries before the stack
 * is measured again.
 */
#include "rovivod_ai/src/widgets/chat/agent_stream_html_content.h"

#include "core/theme/theme_scope.h"
#include "kiv_markdown/widgets/gpt_markdown.h"
#include "kiv_markdown/widgets/spans.h"
#include "platform/paint/color_alpha.h"
#include "rovivod_ai/src/widgets/chat/agent_message_accent.h"
#include "rovivod_ai/src/widgets/chat/segment_previews.h"
#include "rovivod_ai/src/widgets/chat/web_preview/web_preview_makers.h"
#include "rovivod_ai/src/widgets/common/shimmer_loading_text.h"
#include "ui_kit/src/theme/app_theme.h"
#include "ui_kit/src/theme/render_config.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace tovik::rovivod_ai::chat {

namespace {

// An ordered-list item: its number without the dot in a small round badge, the item beside it.
QWidget* orderedListItem(const core::ColorScheme& scheme, const QString& number,
                         const markdown::WidgetBuilder& content, QWidget* parent) {
    // The number is copied because QString::remove edits in place, so "3." ends up as "3" on the
    // badge. The 22 pixel square with an 11 pixel radius makes a circle, and the object name keeps
    // the style sheet to this label alone.
    auto* row = new QWidget(parent);
    auto* l = new QHBoxLayout(row);
    l->setContentsMargins(0, 5, 0, 5);
    l->setSpacing(0);
    auto* badge = new QLabel(QString(number).remove(u'.').trimmed(), row);
    badge->setObjectName(u"orderedBadge"_s);
    badge->setAlignment(Qt::AlignCenter);
    badge->setFixedSize(22, 22);
    QFont f = badge->font();
    f.setPixelSize(12);
    f.setWeight(QFont::Bold);
    badge->setFont(f);
    badge->setStyleSheet(u"#orderedBadge { background: %1; color: %2; border-radius: 11px; }"_s.arg(
        paint::withAlpha(scheme.surfaceContainerHighest, 0.75).name(QColor::HexArgb),
        scheme.onSurfaceVariant.name()));
    auto* badgeBox = new QVBoxLayout;
    badgeBox->setContentsMargins(0, 1, 10, 0);
    badgeBox->addWidget(badge);
    // The stretch under the badge keeps it level with the first line when the item beside it wraps
    // onto several lines.
    badgeBox->addStretch(1);
    l->addLayout(badgeBox);
    l->addWidget(content(row), 1);
    return row;
}

// The colours are worked out from the owner's theme and accent at the time of the call, and the
// builders capture them by value. A new look therefore reaches an existing view only when it is
// given a fresh set of options, as _restyle does.
markdown::GptMarkdownOptions markdownOptions(AgentStreamHtmlContent* owner) {
    markdown::GptMarkdownOptions o;
    const auto theme = core::ThemeScope::refOf(owner);
    o.render = ui::renderConfigFor(*theme);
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
    // Inline code reads as accent-coloured text, without the renderer's chip.
    o.inlineCodeSpanBuilder = [accent](const QString& text, const markdown::TextStyle& codeStyle,
                                       const markdown::InlineCodeStyle&) {
        markdown::TextStyle s = codeStyle;
        s.color = accent;
        s.background.reset();
        return markdown::InlineSpan::plain(text, s);
    };
    o.orderedItemBuilder = [scheme = theme->scheme](const QString& number,
                                                    const markdown::WidgetBuilder& content, QWidget* parent) {
        return orderedListItem(scheme, number, content, parent);
    };
    o.onLinkTapped = [owner](const QString& url, const QString& label) {
        emit owner->linkActivated(url, label);
    };
    return o;
}

}  // namespace

namespace {
constexpr int kGap = 10;

// Wrapping widgets answer for the given width; the rest have one height, taken from their size
// hint.
int heightOf(const QWidget* w, int width) {
    return w->hasHeightForWidth() ? w->heightForWidth(width) : w->sizeHint().height();
}
}  // namespace

// Measures a child once per width and remembers the result. At most five widths are held per
// child: a sixth clears the earlier ones first, so dragging a window edge does not grow the cache
// without end.
int AgentStreamHtmlContent::childHeight(QWidget* child, int width) const {
    QHash<int, int>& byWidth = _childHeights[child];
    if (auto it = byWidth.constFind(width); it != byWidth.constEnd()) return *it;
    if (byWidth.size() > 4) byWidth.clear();
    return byWidth[width] = heightOf(child, width);
}

// With no layout installed, QWidget takes hasHeightForWidth from the size policy, so this flag is
// what makes a parent layout ask for heightForWidth. The single-shot timer with interval 0 fires
// on the next pass of the event loop, which lets several chunks arriving together be laid out
// once.
AgentStreamHtmlContent::AgentStreamHtmlContent(QWidget* parent)
    : QWidget(parent), _flushTimer(new QTimer(this)) {
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    _flushTimer->setSingleShot(true);
    _flushTimer->setInterval(0);
    connect(_flushTimer, &QTimer::timeout, this, [this] { flush(); });
}

// Applies the waiting text now instead of at the timer tick, and does nothing when none waits. It
// is const so that const getters can bring the widgets up to date before they answer. The pending
// text is taken out before apply runs, so a nested call finds nothing to do.
void AgentStreamHtmlContent::flush() const {
    if (!_pendingText) return;
    auto* self = const_cast<AgentStreamHtmlContent*>(this);
    self->_flushTimer->stop();
    const QString text = *std::exchange(self->_pendingText, std::nullopt);
    self->apply(text, true);
}

// The loading line comes last, below the finished views, and counts only while the current layout
// has a pending table. Measuring and placing both go through this list, so they agree on what
// takes up room.
QList<QWidget*> AgentStreamHtmlContent::shown() const {
    QList<QWidget*> out = _views;
    if (_pending && _layout.tablePending) out << _pending;
    return out;
}

// Gaps go between items only: heights 20, 30 and 40 give 20 + 10 + 30 + 10 + 40 = 110. Just the
// last width asked for is cached, and -1 in _cachedWidth marks the result as stale.
int AgentStreamHtmlContent::heightForWidth(int width) const {
    if (width == _cachedWidth) return _cachedHeight;
    int h = 0;
    const QList<QWidget*> items = shown();
    for (qsizetype i = 0; i < items.size(); ++i) h += childHeight(items[i], width) + (i ? kGap : 0);
    _cachedWidth = width;
    _cachedHeight = h;
    return h;
}

// The preferred width is that of the widest child, capped at the maximum width. The height is
// worked out for the width the widget already has, or for the preferred width before it has one.
QSize AgentStreamHtmlContent::sizeHint() const {
    int natural = 0;
    for (QWidget* child : shown()) {
        auto it = _childWidths.constFind(child);
        if (it == _childWidths.constEnd()) it = _childWidths.insert(child, child->sizeHint().width());
        natural = std::max(natural, *it);
    }
    natural = std::min(natural, maximumWidth());
    return {natural, heightForWidth(width() > 0 ? width() : natural)};
}

// Stacks the items from the top at full width; with heights 20, 30 and 40 their tops are 0, 30 and
// 70. A child created after its parent became visible stays hidden until shown, so each one is
// shown here, after it has its geometry.
void AgentStreamHtmlContent::place() {
    int y = 0;
    for (QWidget* w : shown()) {
        const int h = childHeight(w, width());
        w->setGeometry(0, y, width(), h);
        if (w->isHidden()) w->show();
        y += h + kGap;
    }
}

void AgentStreamHtmlContent::changed() {
    _cachedWidth = -1;
    updateGeometry();
    place();
}

// The cast relies on _kinds[i] naming the class build created for _views[i]. Views whose render
// config already matches are skipped, so an unrelated style event does not rebuild them.
void AgentStreamHtmlContent::_restyle() {
    // The markdown views keep the look of the theme they were built under; a theme change (or a
    // move under another scope) hands them the new look, and they build again in it.
    const markdown::RenderConfig look = ui::renderConfigFor(core::ThemeScope::of(this));
    for (qsizetype i = 0; i < _views.size(); ++i) {
        if (_kinds[i] != SegmentView::Kind::markdown) continue;
        auto* md = static_cast<markdown::GptMarkdown*>(_views[i]);
        if (md->config().render != look) md->setOptions(markdownOptions(this));
    }
}

bool AgentStreamHtmlContent::event(QEvent* event) {
    if (ui::AppTheme::changesStyles(event)) _restyle();
    if (event->type() == QEvent::LayoutRequest) {
        // Not caused by new text (an image that arrived, a card that switched its tab, a markdown
        // view that withdrew a provisionally closed formula once text stopped arriving): a view
        // whose height at the placed width changed is measured again at every width; the others
        // keep theirs (a long reply measured again at a second width took tens of milliseconds).
        if (!_contentChanged) {
            // An entry survives only if the child was measured at the current width and still has
            // that height. With 120 stored for width 400 and 150 measured now, the child's heights
            // for all widths go, since the others are just as doubtful.
            for (auto it = _childHeights.begin(); it != _childHeights.end();) {
                const auto at = it->constFind(width());
                const bool same = at != it->constEnd() && heightOf(it.key(), width()) == *at;
                it = same ? std::next(it) : _childHeights.erase(it);
            }
            // A view as wide as the column already stays so (the card cannot hug it any closer):
            // measuring a long reply's natural width again took tens of milliseconds.
            _childWidths.removeIf([&](const auto& it) { return it.value() < maximumWidth(); });
        }
        // The flag excuses one layout request after apply, which has already dropped the entries
        // of the views it touched. Later requests go through the check above again.
        _contentChanged = false;
        changed();
    }
    return QWidget::event(event);
}

// The size caches are keyed by width, so a resize needs no invalidation, only a new placement.
void AgentStreamHtmlContent::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    place();
}

// Flushes first so that the answer reflects the latest text passed in. isHidden looks at the
// line's own flag, so the result does not depend on whether the parents are on screen.
bool AgentStreamHtmlContent::showsPendingTable() const {
    flush();
    return _pending && !_pending->isHidden();
}

// The widget nesting made here is what update relies on later: a table's body sits inside the
// scroll widget given to the card, while the other cards hold their preview directly.
QWidget* AgentStreamHtmlContent::build(const SegmentView& view) {
    switch (view.kind) {
        case SegmentView::Kind::markdown:
            return new markdown::GptMarkdown(view.preview, markdownOptions(this), this);
        case SegmentView::Kind::table: {
            auto* body = new HtmlTablePreviewBody(view.preview);
            auto* scroll = new HtmlTableHorizontalScroll(body);
            return new PreviewCodeTabsCard(view.title, view.icon, view.code, scroll, false, this);
        }
        case SegmentView::Kind::svg:
            return new PreviewCodeTabsCard(view.title, view.icon, view.code, new SvgPreviewBody(view.preview),
                                           true, this);
        case SegmentView::Kind::image:
            return new HtmlImageBlock(view.preview, this);
        case SegmentView::Kind::map:
            return new PreviewCodeTabsCard(view.title, view.icon, view.code,
                                           makeWebPreview(WebPreviewKind::map, view.preview), true, this);
        case SegmentView::Kind::diagram:
            return new PreviewCodeTabsCard(view.title, view.icon, view.code,
                                           makeWebPreview(WebPreviewKind::diagram, view.preview), true, this);
        case SegmentView::Kind::html:
            return new PreviewCodeTabsCard(view.title, view.icon, view.code,
                                           makeWebPreview(WebPreviewKind::html, view.preview), true, this);
        case SegmentView::Kind::nothing:
            break;
    }
    // A segment with nothing to show still gets an empty widget, so that _views and the layout's
    // views keep matching by index.
    return new QWidget(this);
}

// Passes new content to an existing widget, keeping the widget itself and whatever state it holds.
// The casts are unchecked: the caller must first make sure that the widget was built for the same
// kind as the view.
bool AgentStreamHtmlContent::update(QWidget* widget, const SegmentView& view) {
    switch (view.kind) {
        case SegmentView::Kind::markdown:
            static_cast<markdown::GptMarkdown*>(widget)->setText(view.preview);
            return true;
        case SegmentView::Kind::table: {
            auto* card = static_cast<PreviewCodeTabsCard*>(widget);
            card->setContent(view.title, view.code);
            // The card's preview is the scroll widget here, so the body has to be looked up among
            // its children.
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
        case SegmentView::Kind::diagram: {
            auto* card = static_cast<PreviewCodeTabsCard*>(widget);
            card->setContent(view.title, view.code);
            setWebPreviewText(card->preview(), view.preview);
            return true;
        }
        case SegmentView::Kind::html: {
            auto* card = static_cast<PreviewCodeTabsCard*>(widget);
            card->setContent(view.title, view.code);
            setWebPreviewText(card->preview(), view.preview);
            return true;
        }
        case SegmentView::Kind::map: {
            auto* card = static_cast<PreviewCodeTabsCard*>(widget);
            card->setContent(view.title, view.code);
            setWebPreviewText(card->preview(), view.preview);
            return true;
        }
        case SegmentView::Kind::nothing:
            break;
    }
    return false;
}

// Text is held back only if a stream is running, something is already displayed and the new text
// extends the latest text received, waiting or applied. After "Hello", "Hello wor" waits for the
// tick, while "Help" or the final non-streaming call is applied at once. The artifacts are stored
// in every case.
void AgentStreamHtmlContent::setContent(const QString& text, bool isStreaming,
                                        const QList<AgentArtifact>& artifacts) {
    _artifacts = artifacts;
    const QString& shown = _pendingText ? *_pendingText : _text;
    if (isStreaming && _streaming && !_views.isEmpty() && text.size() > shown.size() &&
        text.startsWith(shown)) {
        _pendingText = text;
        // An active timer is not restarted, so a steady flow of chunks cannot keep putting off the
        // update.
        if (!_flushTimer->isActive()) _flushTimer->start();
        return;
    }
    // Not a growth: what waits is overtaken by this text.
    _pendingText.reset();
    _flushTimer->stop();
    apply(text, isStreaming);
}

// Brings the widgets in line with the text, position by position. If [markdown, table] becomes
// [markdown, table, markdown] and only the table's content changed, the first widget is left
// alone, the second is updated and a third is built.
void AgentStreamHtmlContent::apply(const QString& text, bool isStreaming) {
    if (text == _text && isStreaming == _streaming && !_views.isEmpty()) return;
    _text = text;
    _streaming = isStreaming;
    const ReplyLayout previous = std::exchange(_layout, layoutReply(text, isStreaming, _segmentViews));
    _contentChanged = true;
    for (qsizetype i = 0; i < _layout.views.size(); ++i) {
        const SegmentView& view = _layout.views[i];
        if (i < _views.size() && _kinds[i] == view.kind) {
            if (i < previous.views.size() && previous.views[i] == view) continue;  // unchanged
            update(_views[i], view);
            _childHeights.remove(_views[i]);
            // Growing text never narrows a view, so one already as wide as the column stays so.
            const bool grew = i < previous.views.size() && view.preview.startsWith(previous.views[i].preview);
            // With a maximum width of 600, a grown view stored at 600 keeps its entry, while one
            // stored at 420 is measured again. Text that was rewritten rather than extended may
            // have become narrower, so its entry always goes.
            if (!grew || _childWidths.value(_views[i], 0) < maximumWidth()) _childWidths.remove(_views[i]);
            continue;
        }
        QWidget* w = build(view);
        if (i < _views.size()) {
            // The caches are keyed by pointer, so entries must go with the widget: a later one
            // allocated at the same address would otherwise inherit its sizes. deleteLater waits
            // for the event loop, hence the hide to take it off screen now.
            _childHeights.remove(_views[i]);
            _childWidths.remove(_views[i]);
            _views[i]->hide();
            _views[i]->deleteLater();
            _views[i] = w;
            _kinds[i] = view.kind;
        } else {
            _views << w;
            _kinds << view.kind;
        }
    }
    // A shorter layout leaves surplus widgets at the end; views, kinds and cached sizes are
    // trimmed together to stay in step.
    while (_views.size() > _layout.views.size()) {
        QWidget* w = _views.takeLast();
        _kinds.removeLast();
        _childHeights.remove(w);
        _childWidths.remove(w);
        w->hide();
        w->deleteLater();
    }
    // The loading line is created the first time a table is pending, then hidden and shown again
    // as needed.
    if (_layout.tablePending && !_pending)
        _pending = new ShimmerLoadingText(u"Getting HTML..."_s, 1800, this);
    if (_pending) _pending->setVisible(_layout.tablePending);
    // An empty reply hides the whole widget rather than leaving a blank area.
    setVisible(!_layout.isEmpty());
    _cachedWidth = -1;
    updateGeometry();
    place();
}

}  // namespace tovik::rovivod_ai::chat
