#include "features/razaravev/domain/entities/razaravev_live_answer.h"

#include "platform/regex/regex.h"
#include "platform/text/growing_text.h"
#include "platform/text/trim.h"

#include <QSet>

#include <limits>

#include <vector>

namespace tovik::razaravev {

// Sources in arrival order, shared by every later value: a value sees the first `count`.
struct SourceLog {
    std::vector<RAzaravevSource> items;
    QHash<QString, size_t> firstByUrl;  // url -> index of its first source
    // The list last handed out and how many sources it holds: a flush without new sources
    // shares it instead of building it again.
    QList<RAzaravevSource> list;
    size_t listCount = 0;
};

// The visible HTML and the plain text of the answer so far, kept per growing text and extended by
// each flush from where the last one stopped: a flush reads only what arrived since, so its cost
// does not grow with the answer. What is kept ends where later text can not change it (outside a
// comment, past the last complete tag); the rest is read whole each time and is short.
struct RenderCache {
    qsizetype rawDone = 0;                   // raw HTML read into `visible`
    qsizetype openComment = -1;              // raw index of an unclosed "<!--" at rawDone
    text::GrowingText visible;               // visible HTML of raw[0, rawDone)
    qsizetype visibleDone = 0;               // visible HTML read into `plain`
    text::GrowingText plain;                 // plain text of visible[0, visibleDone), ends trimmed
    QString plainTail;                       // trailing white space held back from `plain`
    bool exact = true;                       // false: the pieces can not follow; read whole
};

struct RAzaravevLiveAnswer::Data {
    QList<RAzaravevAnswerStep> steps;
    std::shared_ptr<SourceLog> sources = std::make_shared<SourceLog>();
    size_t sourceCount = 0;
    QList<RAzaravevConnector> connectors;
    QList<RAzaravevArtefact> artefacts;
    QList<RAzaravevGraph> graphs;
    std::shared_ptr<text::GrowingText> growing = std::make_shared<text::GrowingText>();
    std::shared_ptr<RenderCache> render = std::make_shared<RenderCache>();
    QString html;  // a snapshot of `growing`
    QString chatId;
    bool done = false;
    QHash<QString, qint64> stepStartedAt;
};

namespace {

using Data = RAzaravevLiveAnswer::Data;

const Regex& completeComments() {
    static const Regex r(QStringLiteral("<!--[\\s\\S]*?-->"), QStringLiteral("g"));
    return r;
}
const Regex& tags() {
    static const Regex r(QStringLiteral("<[^>]*>"), QStringLiteral("g"));
    return r;
}
const Regex& spaces() {
    static const Regex r(QStringLiteral("\\s+"), QStringLiteral("g"));
    return r;
}

qsizetype findStep(const QList<RAzaravevAnswerStep>& steps, const QString& id) {
    for (qsizetype i = 0; i < steps.size(); ++i)
        if (steps[i].id == id) return i;
    return -1;
}

void putStep(QList<RAzaravevAnswerStep>& steps, qsizetype at, RAzaravevAnswerStep step) {
    if (at >= 0)
        steps[at] = std::move(step);
    else
        steps.append(std::move(step));
}

// Step upsert from a started (`completed` false) or completed event.
void upsertStep(Data& d, const QString& id, const QString& label, const QString& finding, qint64 ts,
                bool completed) {
    const qsizetype at = findStep(d.steps, id);
    const RAzaravevAnswerStep* found = at >= 0 ? &d.steps[at] : nullptr;
    std::optional<qint64> start;
    if (completed) {
        if (auto it = d.stepStartedAt.find(id); it != d.stepStartedAt.end()) start = *it;
    } else {
        start = ts;
    }
    RAzaravevAnswerStep step;
    step.id = id;
    if (start) {
        // Saturating: timestamps come from outside.
        qint64 diff = 0;
        if (!__builtin_sub_overflow(ts, *start, &diff) && !__builtin_mul_overflow(diff, qint64(1000), &diff))
            step.durationMs = std::max<qint64>(0, diff);
        else
            step.durationMs = ts > *start ? std::numeric_limits<qint64>::max() : 0;
    }
    step.label = !label.isEmpty() ? label : found ? found->label : QString();
    step.meta = !finding.isEmpty() ? finding : found ? found->meta : QString();
    step.isDone = completed;
    putStep(d.steps, at, std::move(step));
    if (!completed) d.stepStartedAt.insert(id, ts);
}

void applyFinding(Data& d, const RAzaravevStepFinding& e) {
    const qsizetype at = findStep(d.steps, e.id);
    const RAzaravevAnswerStep* found = at >= 0 ? &d.steps[at] : nullptr;
    RAzaravevAnswerStep step;
    step.id = e.id;
    step.label = !e.label.isEmpty() ? e.label : found ? found->label : QString();
    step.meta = !e.text.isEmpty() ? e.text : found ? found->meta : QString();
    step.durationMs = found ? found->durationMs : 0;
    step.isDone = found && found->isDone;
    putStep(d.steps, at, std::move(step));
}

QString artefactKey(const RAzaravevArtefact& a) {
    if (!a.id.isEmpty()) return a.id;
    if (!a.downloadUrl.isEmpty()) return a.downloadUrl;
    return artefactKindName(a.kind) + u':' + a.title;
}

QList<RAzaravevArtefact> mergeArtefacts(const QList<RAzaravevArtefact>& present,
                                        const QList<RAzaravevArtefact>& more) {
    QList<RAzaravevArtefact> out;
    QSet<QString> seen;
    for (const auto* list : {&present, &more})
        for (const RAzaravevArtefact& a : *list) {
            const QString k = artefactKey(a);
            if (seen.contains(k)) continue;
            seen.insert(k);
            out.append(a);
        }
    return out;
}

QList<RAzaravevGraph> mergeGraphs(const QList<RAzaravevGraph>& present, const QList<RAzaravevGraph>& more) {
    return withoutRepeatedGraphs(present + more);
}

void appendSource(Data& d, const RAzaravevSource& s) {
    if (d.sources->items.size() != d.sourceCount) {
        // An older value is being folded on: it gets a log of its own.
        auto own = std::make_shared<SourceLog>();
        own->items.assign(d.sources->items.begin(), d.sources->items.begin() + qsizetype(d.sourceCount));
        for (size_t i = 0; i < own->items.size(); ++i)
            if (!own->items[i].url.isEmpty() && !own->firstByUrl.contains(own->items[i].url))
                own->firstByUrl.insert(own->items[i].url, i);
        d.sources = std::move(own);
    }
    if (!s.url.isEmpty() && !d.sources->firstByUrl.contains(s.url))
        d.sources->firstByUrl.insert(s.url, d.sourceCount);
    d.sources->items.push_back(s);
    ++d.sourceCount;
}

void appendHtml(Data& d, const QString& text) {
    if (d.growing->size() != d.html.size()) {
        auto own = std::make_shared<text::GrowingText>();
        own->append(d.html);
        d.growing = std::move(own);
        d.render = std::make_shared<RenderCache>();
    }
    d.growing->append(text);
    d.html = d.growing->snapshot();
}

}  // namespace

RAzaravevLiveAnswer::RAzaravevLiveAnswer() : _d(std::make_shared<const Data>()) {}

RAzaravevLiveAnswer RAzaravevLiveAnswer::apply(const RAzaravevRunEvent& event) const {
    if (_d->done || std::holds_alternative<RAzaravevRunEventIgnored>(event)) return *this;
    if (const auto* e = std::get_if<RAzaravevSourceReceived>(&event)) {
        if (!e->source.url.isEmpty()) {
            auto it = _d->sources->firstByUrl.constFind(e->source.url);
            if (it != _d->sources->firstByUrl.constEnd() && *it < _d->sourceCount) return *this;
        }
    }
    auto next = std::make_shared<Data>(*_d);
    Data& d = *next;
    std::visit(
        [&](const auto& e) {
            using E = std::decay_t<decltype(e)>;
            if constexpr (std::is_same_v<E, RAzaravevStepStarted>) {
                upsertStep(d, e.id, e.label, e.finding, e.ts, false);
            } else if constexpr (std::is_same_v<E, RAzaravevStepCompleted>) {
                upsertStep(d, e.id, e.label, e.finding, e.ts, true);
            } else if constexpr (std::is_same_v<E, RAzaravevStepFinding>) {
                applyFinding(d, e);
            } else if constexpr (std::is_same_v<E, RAzaravevSourceReceived>) {
                appendSource(d, e.source);
            } else if constexpr (std::is_same_v<E, RAzaravevConnectorsReceived>) {
                d.connectors = e.connectors;
            } else if constexpr (std::is_same_v<E, RAzaravevAnswerDelta>) {
                appendHtml(d, e.text);
            } else if constexpr (std::is_same_v<E, RAzaravevGraphsReceived>) {
                d.graphs = mergeGraphs(d.graphs, e.graphs);
            } else if constexpr (std::is_same_v<E, RAzaravevArtefactsReceived>) {
                d.artefacts = mergeArtefacts(d.artefacts, e.artefacts);
                d.graphs = mergeGraphs(d.graphs, graphsOf(e.artefacts));
            } else if constexpr (std::is_same_v<E, RAzaravevRunDone>) {
                if (!e.chatId.isEmpty()) d.chatId = e.chatId;
                if (!e.artefacts.isEmpty()) d.artefacts = mergeArtefacts(d.artefacts, e.artefacts);
                d.graphs = mergeGraphs(d.graphs, e.graphs + graphsOf(e.artefacts));
                for (RAzaravevAnswerStep& s : d.steps) s.isDone = true;
                d.done = true;
            }
        },
        event);
    return RAzaravevLiveAnswer(std::move(next));
}

const QList<RAzaravevAnswerStep>& RAzaravevLiveAnswer::steps() const {
    return _d->steps;
}
QList<RAzaravevSource> RAzaravevLiveAnswer::sources() const {
    SourceLog& log = *_d->sources;
    if (log.listCount == _d->sourceCount && qsizetype(log.listCount) == log.list.size()) return log.list;
    QList<RAzaravevSource> out;
    out.reserve(qsizetype(_d->sourceCount));
    for (size_t i = 0; i < _d->sourceCount; ++i) out.append(log.items[i]);
    log.list = out;
    log.listCount = _d->sourceCount;
    return out;
}
qsizetype RAzaravevLiveAnswer::sourceCount() const {
    return qsizetype(_d->sourceCount);
}
const QList<RAzaravevConnector>& RAzaravevLiveAnswer::connectors() const {
    return _d->connectors;
}
const QList<RAzaravevArtefact>& RAzaravevLiveAnswer::artefacts() const {
    return _d->artefacts;
}
const QList<RAzaravevGraph>& RAzaravevLiveAnswer::graphs() const {
    return _d->graphs;
}
QString RAzaravevLiveAnswer::html() const {
    return _d->html;
}
const QString& RAzaravevLiveAnswer::chatId() const {
    return _d->chatId;
}
bool RAzaravevLiveAnswer::done() const {
    return _d->done;
}
const QHash<QString, qint64>& RAzaravevLiveAnswer::stepStartedAt() const {
    return _d->stepStartedAt;
}

bool RAzaravevLiveAnswer::operator==(const RAzaravevLiveAnswer& o) const {
    if (_d == o._d) return true;
    return _d->steps == o._d->steps && sources() == o.sources() && _d->connectors == o._d->connectors &&
           _d->artefacts == o._d->artefacts && _d->graphs == o._d->graphs && _d->html == o._d->html &&
           _d->chatId == o._d->chatId && _d->done == o._d->done && _d->stepStartedAt == o._d->stepStartedAt;
}

namespace {

QString cat(const QString& a, QStringView b) {
    QString out;
    out.reserve(a.size() + b.size());
    out.append(a);
    out.append(b);
    return out;
}

QString collapsedText(const QString& html) {
    return spaces().replace(tags().replace(html, QStringLiteral(" ")), QStringLiteral(" "));
}

// Two collapsed texts as one: a run of white space across the join is one space.
QString joined(const QString& a, const QString& b) {
    if (a.endsWith(u' ') && b.startsWith(u' ')) return cat(a, QStringView(b).sliced(1));
    return cat(a, b);
}

qsizetype trailingTrimmable(QStringView s) {
    qsizetype n = s.size();
    while (n > 0 && text::isTrimmable(s[n - 1].unicode())) --n;
    return s.size() - n;
}

// A "<!--" made by the join of two visible pieces (a comment removed between "<!" and "--"):
// the whole-text rule sees it, the pieces would not.
bool joinMakesComment(const text::GrowingText& visible, QStringView piece) {
    if (visible.isEmpty() || piece.isEmpty()) return false;
    const QString before = visible.snapshot();
    const QString around = cat(before.right(3), piece.left(3));
    const qsizetype at = around.indexOf(QLatin1String("<!--"));
    return at >= 0 && at < std::min<qsizetype>(3, before.size()) && at + 4 > std::min<qsizetype>(3, before.size());
}

void appendVisible(RenderCache& c, QStringView piece) {
    if (joinMakesComment(c.visible, piece)) c.exact = false;
    c.visible.append(piece);
}

// Reads raw[rawDone, size) into the visible HTML as far as it is final; false when the cache
// can not serve `raw` (an older, shorter value, or a text the pieces can not follow).
bool advanceVisible(RenderCache& c, const QString& raw) {
    if (!c.exact || raw.size() < c.rawDone) return false;
    qsizetype pos = c.rawDone;
    c.openComment = -1;
    while (true) {
        const qsizetype open = raw.indexOf(QLatin1String("<!--"), pos);
        if (open < 0) {
            // A trailing "<", "<!" or "<!-" may still become a comment: not final yet.
            qsizetype end = raw.size();
            for (const QLatin1String partial : {QLatin1String("<!-"), QLatin1String("<!"), QLatin1String("<")}) {
                if (end - pos >= partial.size() && QStringView(raw).sliced(pos).endsWith(partial)) {
                    end -= partial.size();
                    break;
                }
            }
            appendVisible(c, QStringView(raw).sliced(pos, end - pos));
            c.rawDone = end;
            break;
        }
        appendVisible(c, QStringView(raw).sliced(pos, open - pos));
        const qsizetype close = raw.indexOf(QLatin1String("-->"), open + 4);
        if (close < 0) {
            c.rawDone = open;
            c.openComment = open;
            break;
        }
        pos = close + 3;
    }
    return c.exact;
}

// The visible HTML of `raw` from the cache: the final part, then what follows it. While the answer
// streams, a trailing "<", "<!" or "<!-" is a mark still arriving and is left out.
QString visibleFrom(const RenderCache& c, const QString& raw, bool streaming) {
    const QString done = c.visible.snapshot();
    if (c.openComment >= 0) {
        // Cut at the last "<!--", as the whole-text rule does; every "<!--" from here is open.
        const qsizetype last = raw.lastIndexOf(QLatin1String("<!--"));
        return last > c.openComment ? cat(done, QStringView(raw).sliced(c.openComment, last - c.openComment)) : done;
    }
    return c.rawDone < raw.size() && !streaming ? cat(done, QStringView(raw).sliced(c.rawDone)) : done;
}

void advancePlain(RenderCache& c) {
    const QString visible = c.visible.snapshot();
    // Final up to the first "<" that no ">" follows: a tag may still be arriving there.
    qsizetype end = visible.size();
    const qsizetype lastClose = visible.lastIndexOf(u'>');
    const qsizetype unmatched = visible.indexOf(u'<', std::max(c.visibleDone, lastClose + 1));
    if (unmatched >= 0) end = unmatched;
    if (end <= c.visibleDone) return;
    QString piece = collapsedText(visible.sliced(c.visibleDone, end - c.visibleDone));
    c.visibleDone = end;
    if (c.plain.isEmpty()) piece = text::trimLeft(piece);
    const QString whole = joined(c.plainTail, piece);
    const qsizetype tail = trailingTrimmable(whole);
    if (tail < whole.size()) {
        c.plain.append(QStringView(whole).first(whole.size() - tail));
        c.plainTail = whole.right(tail);
    } else {
        c.plainTail = c.plain.isEmpty() ? QString() : whole;
    }
}

// The same texts read whole, for a value the cache can not serve.
QString wholeVisible(const QString& html, bool streaming) {
    if (streaming) {
        for (const QLatin1String partial : {QLatin1String("<!-"), QLatin1String("<!"), QLatin1String("<")})
            if (html.endsWith(partial)) return razaravevVisibleHtml(html.first(html.size() - partial.size()));
    }
    return razaravevVisibleHtml(html);
}

QString wholePlain(const QString& html, bool streaming) {
    QString visible = wholeVisible(html, streaming);
    if (streaming) {
        const qsizetype open = visible.indexOf(u'<', visible.lastIndexOf(u'>') + 1);
        if (open >= 0) visible.truncate(open);
    }
    return razaravevPlainText(visible);
}

}  // namespace

QString RAzaravevLiveAnswer::visibleHtml() const {
    RenderCache& c = *_d->render;
    if (!advanceVisible(c, _d->html)) return wholeVisible(_d->html, !_d->done);
    return visibleFrom(c, _d->html, !_d->done);
}

QString RAzaravevLiveAnswer::plainText() const {
    RenderCache& c = *_d->render;
    if (!advanceVisible(c, _d->html)) return wholePlain(_d->html, !_d->done);
    advancePlain(c);
    const QString visible = visibleFrom(c, _d->html, !_d->done);
    const QString done = c.plain.snapshot();
    QStringView restHtml = QStringView(visible).sliced(c.visibleDone);
    if (!_d->done) {
        // A tag whose ">" has not arrived yet is not text: left out while the answer streams.
        const qsizetype lastClose = restHtml.lastIndexOf(u'>');
        const qsizetype open = restHtml.indexOf(u'<', lastClose + 1);
        if (open >= 0) restHtml = restHtml.first(open);
    }
    if (restHtml.isEmpty()) return done;
    QString rest = collapsedText(restHtml.toString());
    if (done.isEmpty()) rest = text::trimLeft(rest);
    const QString whole = joined(c.plainTail, rest);
    const qsizetype tail = trailingTrimmable(whole);
    if (tail == whole.size()) return done;
    return cat(done, QStringView(whole).first(whole.size() - tail));
}

QString razaravevVisibleHtml(const QString& html) {
    QString out = html.contains(QLatin1String("<!--")) ? completeComments().replace(html, QString()) : html;
    const qsizetype open = out.lastIndexOf(QLatin1String("<!--"));
    if (open >= 0) out.truncate(open);
    return out;
}

QString razaravevPlainText(const QString& html) {
    return text::trim(spaces().replace(tags().replace(html, QStringLiteral(" ")), QStringLiteral(" ")));
}

}  // namespace tovik::razaravev
