#include "kiv_markdown/widgets/streaming_view.h"

#include "kiv_markdown/plusparse/block_parser.h"
#include "kiv_markdown/widgets/element_builders.h"
#include "kiv_markdown/widgets/markdown_paragraph.h"
#include "kiv_markdown/widgets/renderer.h"

#include <QtGui/QAccessible>

#include <cstring>
#include <limits>

namespace tovik::markdown {

IncrementalMdView::IncrementalMdView(GptMarkdownConfig config, Options options, QWidget* parent)
    : MdColumn(config.blockGap(), parent), _config(std::move(config)), _options(options) {
    setGroupSize(32);
    _hold.streaming = _options.streaming;
    _hold.dollarMath = _options.dollarMath;
    _arrivalTimer.setSingleShot(true);
    _arrivalTimer.setInterval(250);
    connect(&_arrivalTimer, &QTimer::timeout, this, [this] {
        _arriving = false;
        // Once the text stops growing, a provisionally closed formula is withdrawn: the answer
        // then looks as it will when it is opened again later.
        if (!_options.streaming && _hold.grown) {
            _hold.grown = false;
            _prepared = false;
        }
        _build();
    });
    _holdTimer.setSingleShot(true);
    _holdTimer.setInterval(1500);
    connect(&_holdTimer, &QTimer::timeout, this, [this] {
        _hold.holdReleased = true;
        _prepared = false;
        _build();
    });
    _ticker.setInterval(16);
    connect(&_ticker, &QTimer::timeout, this, &IncrementalMdView::_tick);
}

IncrementalMdView::~IncrementalMdView() {
    for (QWidget* w : _retired) delete w;
    // A long answer's documents and spans go later with its blocks (see MdColumn's destructor).
    if (_segmentSpans.size() < 64) return;
    std::vector<std::shared_ptr<const void>> parts;
    parts.reserve(_segmentSpans.size() + _spanCache.size() + std::size_t(_documents.size()));
    for (auto& spans : _segmentSpans) parts.push_back(std::move(spans));
    for (auto& [key, spans] : _spanCache) parts.push_back(std::move(spans));
    for (auto& document : _documents) parts.push_back(std::move(document));
    releaseLater(this, std::move(parts));
}

void IncrementalMdView::_retire(QWidget* w) {
    // Hidden at once and deleted from the event loop (the widget may be the one whose handler got
    // here), in one batch rather than a deferred delete each: deferred deletes wait for a loop to
    // return, and until then every layout and paint pass walks the dead children. Kept in the
    // column meanwhile: taking it out walks the window's whole focus chain.
    w->hide();
    _retired.push_back(w);
    if (_retired.size() == 1) {
        QMetaObject::invokeMethod(
            this,
            [this] {
                std::vector<QWidget*> dead = std::move(_retired);
                _retired.clear();
                for (QWidget* d : dead) delete d;
            },
            Qt::QueuedConnection);
    }
}

void IncrementalMdView::setConfig(GptMarkdownConfig config) {
    const bool same = config.isSame(_config);
    _config = std::move(config);
    if (!same) {
        // A new look restyles code fields and chips in place: the rebuild takes them again.
        WidgetReuse reuse(this);
        _dropCaches();
        _build();
        std::erase_if(_retired, [&](QWidget* w) { return reuse.took(w); });
    }
}

bool IncrementalMdView::extendsText(QStringView next) const {
    // Every step of a streamed answer compares its whole length, so as raw code units: memcmp
    // reads them about twice as fast as QStringView's equality, which tells the same.
    const qsizetype had = _text.size();
    if (next.size() < had) return false;
    return had == 0 || next.data() == _text.constData() ||
           std::memcmp(next.data(), _text.constData(), std::size_t(had) * sizeof(QChar)) == 0;
}

void IncrementalMdView::setText(const QString& next) {
    // A growth is told by its start alone (the same text is a growth by nothing).
    if (extendsText(next)) {
        _grow(QStringView(next).sliced(_text.size()));
        return;
    }
    _noDefinitionsUpTo = 0;
    _prepared = false;
    _holdTimer.stop();
    _hold.holdReleased = false;
    if (_options.streaming && !_firstBuild) {
        const QString& old = _text;
        qsizetype p = 0;
        while (p < old.size() && p < next.size() && old[p] == next[p]) ++p;
        const bool mathRewrite = p < old.size() && p < next.size() && old[p] == u'$' && next[p] == u'\\';
        if (p == 0 || (old.size() - p > 168 && !mathRewrite)) {
            _engine.reset();
            _hold.shownEnd = 0;
            _hold.grown = false;
        }
    }
    _text = next;
    _cutIsCurrent = false;
    _grewFromCut = false;
    _build();
}

void IncrementalMdView::appendText(QStringView more) {
    _grow(more);
}

void IncrementalMdView::_grow(QStringView more) {
    if (more.isEmpty()) {
        if (!_firstBuild) return;
    } else {
        if (!_firstBuild) _noteArrival();
        _prepared = false;
        _holdTimer.stop();
        _hold.holdReleased = false;
        _grewFromCut = _cutIsCurrent;
        _cutIsCurrent = false;
        _text.append(more);
    }
    _build();
}

void IncrementalMdView::_noteArrival() {
    _arriving = true;
    _hold.grown = true;
    _arrivalTimer.start();
}

void IncrementalMdView::_dropCaches() {
    _prepared = false;
    _spanCache.clear();
    _countCache.clear();
    _plainTextCache.clear();
    for (auto& [key, w] : _paragraphCache) _retire(w);
    _paragraphCache.clear();
    _retireEvicted();
    _changedFrom = 0;
}

void IncrementalMdView::_evict(const std::function<bool(const Key&)>& drop, int from) {
    // Keys sort by position first: the entries before `from` are not looked at.
    const Key first{from, QString()};
    for (auto it = _spanCache.lower_bound(first); it != _spanCache.end();)
        it = drop(it->first) ? _spanCache.erase(it) : std::next(it);
    for (auto it = _plainTextCache.lower_bound(first); it != _plainTextCache.end();)
        it = drop(it->first) ? _plainTextCache.erase(it) : std::next(it);
    for (auto it = _countCache.lower_bound(first); it != _countCache.end();)
        it = drop(it->first) ? _countCache.erase(it) : std::next(it);
    for (auto it = _paragraphCache.lower_bound(first); it != _paragraphCache.end();) {
        if (drop(it->first)) {
            if (QWidget*& held = _evicted[it->first.first]) _retire(held);
            _evicted[it->first.first] = it->second;
            it = _paragraphCache.erase(it);
        } else {
            ++it;
        }
    }
}

void IncrementalMdView::_updateDefinitions(const MarkdownDefinitions& next) {
    if (next == _definitions) return;
    const QStringList changed = next.changedKeys(_definitions);
    _definitions = next;
    QSet<QString> affected;
    for (auto it = _definitionUses.cbegin(); it != _definitionUses.cend(); ++it) {
        for (const QString& key : changed) {
            if (it.value()->contains(key)) {
                affected.insert(it.key());
                break;
            }
        }
    }
    if (affected.isEmpty()) return;
    for (const QString& s : affected) {
        _documents.remove(s);
        _definitionUses.remove(s);
    }
    _evict([&](const Key& k) { return affected.contains(k.second); });
    _changedFrom = 0;
}

std::shared_ptr<const SpanList> IncrementalMdView::_spansFor(const QString& segment, int index) {
    const Key key{index, segment};
    if (auto it = _spanCache.find(key); it != _spanCache.end()) return it->second;
    auto doc = _documents.value(segment);
    if (!doc) {
        auto uses = std::make_shared<QSet<QString>>();
        _definitionUses.insert(segment, uses);
        doc = std::make_shared<const MdDocument>(parseDocument(segment, _definitions.recording(uses)));
        _documents.insert(segment, doc);
        ++_parses;
    }
    ++_renders;
    auto spans = std::make_shared<const SpanList>(
        PlusparseRenderer::renderDocument(*doc, _config.copyWith(std::nullopt, std::nullopt, true)));
    _spanCache.emplace(key, spans);
    return spans;
}

void IncrementalMdView::_prepare() {
    if (_prepared) return;
    // A growth of the text last cut need not be looked for again in the whole text.
    const bool grew = _grewFromCut;
    _grewFromCut = false;
    const QStringList& cut = _segmentCache.update(_text, grew);
    _cutIsCurrent = true;
    const VisibleTail visible = visibleTail(_text, cut, _hold);
    // A growth changes the tail: the work below starts at the first segment that differs. The
    // segments the cut kept and this view showed as they were are the same; the list is changed
    // in place from there (copying a long answer's list each step costs more than the step).
    const int shownCount = visible.keep + (visible.last ? 1 : 0);
    auto shownAt = [&](int i) -> const QString& { return i < visible.keep ? cut[i] : *visible.last; };
    int same = int(std::min<qsizetype>(
        {_segmentCache.unchanged(), qsizetype(_keptFromCut), qsizetype(visible.keep), _segments.size()}));
    const int common = int(std::min<qsizetype>(_segments.size(), shownCount));
    while (same < common && _segments[same] == shownAt(same)) ++same;
    const QStringList old = _segments.mid(same);
    _segments.resize(same);
    for (int i = same; i < shownCount; ++i) _segments.append(shownAt(i));
    _keptFromCut = visible.keep;
    _changedFrom = std::min(_changedFrom, same);
    if (visible.armHold && !_holdTimer.isActive()) _holdTimer.start();
    // Documents are kept while some segment has their text.
    for (int i = same; i < _segments.size(); ++i) ++_segmentUses[_segments[i]];
    for (const QString& gone : old) {
        auto it = _segmentUses.find(gone);
        if (it == _segmentUses.end() || --it.value() > 0) continue;
        _segmentUses.erase(it);
        _documents.remove(gone);
        _definitionUses.remove(gone);
    }
    _evict([&](const Key& k) { return k.first >= _segments.size() || _segments[k.first] != k.second; }, same);
    // A text without "]:" holds no definitions; a growth of one is looked at only from where it
    // grew (one character back, for a "]:" across the join).
    const bool none = _noDefinitionsUpTo > 0 && _noDefinitionsUpTo <= _text.size()
                          ? !MarkdownDefinitions::mayHold(QStringView(_text).sliced(_noDefinitionsUpTo - 1))
                          : !MarkdownDefinitions::mayHold(_text);
    _updateDefinitions(none ? MarkdownDefinitions() : MarkdownDefinitions::collect(_text));
    _noDefinitionsUpTo = none ? _text.size() : 0;
    const int from = std::min<int>(_changedFrom, int(_segmentSpans.size()));
    _segmentSpans.resize(std::size_t(from));
    _segmentStarts.resize(std::size_t(from));
    _segmentCounts.resize(std::size_t(from));
    int start = from ? _segmentStarts.back() + _segmentCounts.back() : 0;
    for (int i = from; i < _segments.size(); ++i) {
        std::shared_ptr<const SpanList> spans = _spansFor(_segments[i], i);
        const Key key{i, _segments[i]};
        int count;
        if (auto it = _countCache.find(key); it != _countCache.end()) {
            count = it->second;
        } else {
            count = countRevealCharacters(*spans);
            _countCache.emplace(key, count);
        }
        _segmentSpans.push_back(std::move(spans));
        _segmentStarts.push_back(start);
        _segmentCounts.push_back(count);
        start += count;
    }
    _totalChars = start;
    _prepared = true;
}

int IncrementalMdView::_visibleCount(int chars) const {
    return int(std::lower_bound(_segmentStarts.begin(), _segmentStarts.end(), chars) -
               _segmentStarts.begin());
}

void IncrementalMdView::_retireEvicted() {
    for (auto& [index, w] : _evicted) _retire(w);
    _evicted.clear();
}

QWidget* IncrementalMdView::_paragraph(const SpanList& spans, QWidget* reuse, bool keepWidgets,
                                       QWidget* grownFrom) {
    // A segment that is one block widget goes into the column as that widget.
    auto unwrap = [](const InlineSpan* s) -> const InlineSpan* {
        if (s->kind == SpanKind::revealable) {
            if (s->children.size() != 1) return nullptr;
            s = &s->children.front();
        }
        if (s->kind == SpanKind::text && s->text.isEmpty()) {
            if (s->children.size() != 1) return nullptr;
            s = &s->children.front();
        }
        return s->kind == SpanKind::block ? s : nullptr;
    };
    if (spans.size() == 1) {
        if (const InlineSpan* b = unwrap(&spans.front())) {
            GrowingReuse grown(reuse ? reuse : grownFrom);  // a growing code block keeps its field
            return b->build(nullptr);
        }
    }
    if (spans.size() >= 2) {
        std::vector<const InlineSpan*> blocks;
        bool ok = true;
        for (const InlineSpan& s : spans) {
            if (const InlineSpan* b = unwrap(&s)) {
                blocks.push_back(b);
            } else if (!(s.kind == SpanKind::text && plainText({s}).trimmed().isEmpty())) {
                ok = false;
                break;
            }
        }
        if (ok && blocks.size() >= 2) {
            auto* last = qobject_cast<MdColumn*>(reuse);
            if (last && keepWidgets && last->property("segmentBlocks").toBool() &&
                !last->children().empty()) {
                // The same segment cut further: the blocks before the last one shown were fully
                // revealed then and are the same now; the rest is built.
                const std::size_t keep = std::min(last->children().size() - 1, blocks.size());
                std::vector<QWidget*> kids(last->children().begin(),
                                           last->children().begin() + std::ptrdiff_t(keep));
                const std::vector<QWidget*> dropped(last->children().begin() + std::ptrdiff_t(keep),
                                                    last->children().end());
                for (std::size_t k = keep; k < blocks.size(); ++k) kids.push_back(blocks[k]->build(nullptr));
                last->setChildren(kids);
                for (QWidget* w : dropped) _retire(w);
                return last;
            }
            auto* column = new MdColumn(0);
            column->setProperty("segmentBlocks", true);
            for (const InlineSpan* b : blocks) column->addChild(b->build(nullptr));
            return column;
        }
    }
    auto* p = qobject_cast<MarkdownParagraph*>(reuse);
    auto* grown = qobject_cast<MarkdownParagraph*>(grownFrom);
    if (!p && grown && grown->selectedRange().first == grown->selectedRange().second) {
        // A paragraph that grew takes its new content in place: a new one would be made, styled
        // and shown again on every update of a streamed reply, its earlier neighbours left alone.
        // One holding part of a selection is made again, so that the selection goes with it.
        p = grown;
        keepWidgets = false;
    }
    if (p) {
        p->setRoot(InlineSpan::group(spans, _config.style), keepWidgets);
        return p;
    }
    return _config.getRich(InlineSpan::group(spans, _config.style))(nullptr);
}

std::pair<QWidget*, bool> IncrementalMdView::_takePartial(int index) {
    // Last frame's paragraph (or column of blocks) of this segment; its embedded widgets stand for
    // the same spans only while the segment's text is the one they were made for.
    for (auto it = _oldPartial.begin(); it != _oldPartial.end(); ++it) {
        if (it->index != index) continue;
        const bool paragraph = qobject_cast<MarkdownParagraph*>(it->widget) != nullptr;
        if (!paragraph && !it->widget->property("segmentBlocks").toBool()) return {nullptr, false};
        const std::pair<QWidget*, bool> out{it->widget, it->text == _segments[index]};
        _oldPartial.erase(it);
        return out;
    }
    return {nullptr, false};
}

QWidget* IncrementalMdView::_buildSegment(int i) {
    const int s = _segmentStarts[std::size_t(i)], n = _segmentCounts[std::size_t(i)];
    const int visible = _options.streaming ? int(_engine.revealed()) : _totalChars;
    // A paragraph being revealed is one widget from frame to frame, its content cut further.
    // Named, not bound: clang 14 (the fuzz build's) cannot capture structured bindings in a lambda.
    const std::pair<QWidget*, bool> partial = _takePartial(i);
    QWidget* const last = partial.first;
    const bool sameText = partial.second;
    const auto evicted = last ? _evicted.end() : _evicted.find(i);
    QWidget* grownFrom = evicted != _evicted.end() ? evicted->second : nullptr;
    auto place = [&](const SpanList& spans) {
        QWidget* w = _paragraph(spans, last, sameText, grownFrom);
        if (w == last) {
            ++_inPlaceUpdates;
        } else if (w && w == grownFrom) {
            ++_inPlaceUpdates;
            _evicted.erase(evicted);
        } else {
            ++_widgetBuilds;
            if (last) _retire(last);
        }
        return w;
    };
    if (visible < s + n) {
        QWidget* w = place(applyReveal(visible - s, *_segmentSpans[std::size_t(i)]));
        _partial.push_back({i, _segments[i], w, _segmentSpans[std::size_t(i)], visible});
        return w;
    }
    const Key key{i, _segments[i]};
    if (auto it = _paragraphCache.find(key); it != _paragraphCache.end()) {
        if (last) _retire(last);
        return it->second;
    }
    QWidget* w = place(*_segmentSpans[std::size_t(i)]);
    _paragraphCache.emplace(key, w);
    return w;
}

void IncrementalMdView::_build() {
    ++_buildPasses;
    _prepare();
    if (_firstBuild || !_options.streaming) {
        _firstBuild = false;
        _engine.snapToEnd(_totalChars);
    }
    _oldPartial = std::move(_partial);
    _partial.clear();
    std::size_t grewAt = std::numeric_limits<std::size_t>::max();
    const int visible = _options.streaming ? int(_engine.revealed()) : _totalChars;
    const int shown = _visibleCount(visible);
    // The leading children whose segments neither changed nor are partly revealed stay as they are.
    // Found by halving, not by walking them: the children's segments ascend, and so do the ends of
    // those segments' characters.
    const auto built = _builtSegments.begin();
    const auto unchanged = std::lower_bound(built, _builtSegments.end(), std::min(_changedFrom, shown));
    const auto whole = [&](int i) {
        return _segmentStarts[std::size_t(i)] + _segmentCounts[std::size_t(i)] <= visible;
    };
    std::size_t keep = std::size_t(std::partition_point(built, unchanged, whole) - built);
    // The block being revealed stays as it is while its segment, its spans and the characters
    // revealed are those it was built with: text arriving past the reveal changes none of them,
    // and would otherwise build it again on every step.
    if (keep < _builtSegments.size() && keep < children().size()) {
        const auto same = std::find_if(_oldPartial.begin(), _oldPartial.end(), [&](const Partial& p) {
            return p.widget == children()[keep] && p.index == _builtSegments[keep] &&
                   p.index < std::min(_changedFrom, shown) && p.visible == visible &&
                   p.spans == _segmentSpans[std::size_t(p.index)] && p.text == _segments[p.index];
        });
        if (same != _oldPartial.end()) {
            _partial.push_back(std::move(*same));
            _oldPartial.erase(same);
            ++keep;
        }
    }
    for (const Partial& p : _oldPartial) {
        // The child of a partly revealed segment is built again (usually the last).
        const auto at = std::lower_bound(_builtSegments.begin(), _builtSegments.end(), p.index);
        std::size_t k = std::size_t(at - _builtSegments.begin());
        if (k >= children().size() || children()[k] != p.widget)
            k = std::size_t(std::find(children().begin(), children().end(), p.widget) - children().begin());
        keep = std::min(keep, k);
    }
    _changedFrom = std::numeric_limits<int>::max();
    std::vector<QWidget*> tail;
    _builtSegments.resize(keep);
    for (int i = keep ? _builtSegments.back() + 1 : 0; i < shown; ++i) {
        if (_segmentSpans[std::size_t(i)]->empty()) continue;
        const long long before = _inPlaceUpdates;
        tail.push_back(_buildSegment(i));
        _builtSegments.push_back(i);
        if (_inPlaceUpdates != before) grewAt = std::min(grewAt, keep + tail.size() - 1);
    }
    setChildrenFrom(keep, tail);
    const std::size_t childCount = keep + tail.size();
    for (const Partial& p : _oldPartial) _retire(p.widget);
    _oldPartial.clear();
    _retireEvicted();
    // A paragraph that grew in place keeps its slot: the column places it again from there.
    if (grewAt < childCount) placeFrom(grewAt);
    if (_options.streaming && (int(_engine.revealed()) < _totalChars || _engine.isFading())) {
        if (!_ticker.isActive()) {
            _clock.start();
            _lastElapsed = 0;
            _ticker.start();
        }
    } else {
        _ticker.stop();
    }
    // While text arrives the view reads as one label, and only to assistive technology.
    setAccessibleName(_arriving && QAccessible::isActive() ? semanticsLabel() : QString());
}

void IncrementalMdView::_tick() {
    const qint64 now = _clock.nsecsElapsed() / 1000;
    const double dt = double(now - _lastElapsed) / 1e6;
    _lastElapsed = now;
    if (dt <= 0) return;
    const bool still = _engine.tick(_totalChars, dt);
    if (!still) _ticker.stop();
    _build();
}

QString IncrementalMdView::semanticsLabel() const {
    QString label;
    for (int i = 0; i < int(_segmentSpans.size()); ++i) {
        const Key key{i, _segments[i]};
        auto it = _plainTextCache.find(key);
        if (it == _plainTextCache.end())
            it = _plainTextCache.emplace(key, plainText(*_segmentSpans[std::size_t(i)], false)).first;
        const QString& t = it->second;
        if (t.trimmed().isEmpty()) continue;
        if (!label.isEmpty()) label += u'\n';
        label += t;
    }
    return label;
}

}  // namespace tovik::markdown
