#include "features/razaravev/domain/entities/razaravev_live_answer.h"

#include "platform/regex/regex.h"
#include "platform/text/growing_text.h"
#include "platform/text/trim.h"

#include <QMutex>
#include <QSet>

#include <limits>

#include <vector>

namespace tovik::razaravev {

namespace {

// A list that only grows at its end and hands out QLists of its first n items in constant time:
// they share its storage (Qt's own, so they are ordinary lists to their holders) and each sees
// only its own length; appends construct past every handed-out list's end. A list handed out is
// always shared (this one holds the storage too), so a holder that changes it gets a copy first.
// Qt destroys the items of a storage through the handle that lets go of it last, and only as many
// as that handle sees: so this handle, which sees them all, must go last. Handles that still
// have lists out wait in a pool until those are gone.
template <typename T>
class GrowingList {
  public:
    GrowingList() = default;
    GrowingList(const GrowingList&) = delete;
    GrowingList& operator=(const GrowingList&) = delete;
    ~GrowingList() { retire(std::move(_d)); }

    qsizetype size() const { return _d.size; }
    const T& operator[](qsizetype i) const { return _d.ptr[i]; }

    void append(const T& item) {
        if (!_d.d || _d.freeSpaceAtEnd() < 1) {
            const qsizetype capacity = std::max<qsizetype>(16, 2 * _d.size);
            Pointer bigger(QTypedArrayData<T>::allocate(capacity));
            for (qsizetype i = 0; i < _d.size; ++i) new (bigger.ptr + i) T(_d.ptr[i]);
            bigger.size = _d.size;
            retire(std::exchange(_d, std::move(bigger)));
        }
        new (_d.ptr + _d.size) T(item);
        ++_d.size;
    }

    QList<T> first(qsizetype n) const {
        if (n <= 0) return {};
        Pointer shared(_d);  // one more reference, same storage
        shared.size = n;
        return QList<T>(std::move(shared));
    }

  private:
    using Pointer = QArrayDataPointer<T>;

    static void retire(Pointer&& d) {
        static QMutex lock;
        static std::vector<Pointer> waiting;
        const QMutexLocker locked(&lock);
        // Released once no list is out any more: then this handle is the last and sees every item.
        std::erase_if(waiting, [](const Pointer& w) { return !w.isShared(); });
        if (d.d && d.isShared()) waiting.push_back(std::move(d));
    }

    Pointer _d;
};

}  // namespace

// Sources in arrival order, shared by every later value: a value sees the first `count`.
struct SourceLog {
    GrowingList<RAzaravevSource> items;
    QHash<QString, size_t> firstByUrl;  // url -> index of its first source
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
    // Read by a finished answer: nothing was held back for marks still arriving, so an answer
    // still streaming can not be served any more.
    bool final = false;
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
    // When each step of `steps` (same index) last started, if it did: copied whole on a change
    // like the steps, but as plain numbers.
    struct Start {
        qint64 ts = 0;
        bool started = false;
        bool operator==(const Start&) const = default;
    };
    QList<Start> starts;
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

// Ids are unique in the list; the step an event names is mostly the latest, so look from the end.
qsizetype findStep(const QList<RAzaravevAnswerStep>& steps, const QString& id) {
    for (qsizetype i = steps.size(); i-- > 0;)
        if (steps[i].id == id) return i;
    return -1;
}

// Returns the step's index.
qsizetype putStep(Data& d, qsizetype at, RAzaravevAnswerStep step) {
    if (at >= 0) {
        d.steps[at] = std::move(step);
        return at;
    }
    d.steps.append(std::move(step));
    d.starts.append(Data::Start{});
    return d.steps.size() - 1;
}

// Step upsert from a started (`completed` false) or completed event.
void upsertStep(Data& d, const QString& id, const QString& label, const QString& finding, qint64 ts,
                bool completed) {
    const qsizetype at = findStep(d.steps, id);
    const RAzaravevAnswerStep* found = at >= 0 ? &d.steps[at] : nullptr;
    std::optional<qint64> start;
    if (completed) {
        if (at >= 0 && d.starts[at].started) start = d.starts[at].ts;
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
    const qsizetype put = putStep(d, at, std::move(step));
    if (!completed) d.starts[put] = Data::Start{ts, true};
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
    putStep(d, at, std::move(step));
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
    if (size_t(d.sources->items.size()) != d.sourceCount) {
        // An older value is being folded on: it gets a log of its own.
        auto own = std::make_shared<SourceLog>();
        for (size_t i = 0; i < d.sourceCount; ++i) {
            const RAzaravevSource& item = d.sources->items[qsizetype(i)];
            own->items.append(item);
            if (!item.url.isEmpty() && !own->firstByUrl.contains(item.url)) own->firstByUrl.insert(item.url, i);
        }
        d.sources = std::move(own);
    }
    if (!s.url.isEmpty() && !d.sources->firstByUrl.contains(s.url))
        d.sources->firstByUrl.insert(s.url, d.sourceCount);
    d.sources->items.append(s);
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
    return _d->sources->items.first(qsizetype(_d->sourceCount));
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
QHash<QString, qint64> RAzaravevLiveAnswer::stepStartedAt() const {
    QHash<QString, qint64> out;
    for (qsizetype i = 0; i < _d->steps.size(); ++i)
        if (_d->starts[i].started) out.insert(_d->steps[i].id, _d->starts[i].ts);
    return out;
}

bool RAzaravevLiveAnswer::operator==(const RAzaravevLiveAnswer& o) const {
    if (_d == o._d) return true;
    return _d->steps == o._d->steps && sources() == o.sources() && _d->connectors == o._d->connectors &&
           _d->artefacts == o._d->artefacts && _d->graphs == o._d->graphs && _d->html == o._d->html &&
           _d->chatId == o._d->chatId && _d->done == o._d->done && _d->starts == o._d->starts;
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

// Reads raw[rawDone, size) into the visible HTML as far as it is final (all of it once the answer
// is done); false when the cache can not serve `raw` (an older, shorter value, a text the pieces
// can not follow, or a streaming answer after a finished one was read).
bool advanceVisible(RenderCache& c, const QString& raw, bool done) {
    if (!c.exact || raw.size() < c.rawDone || (c.final && !done)) return false;
    c.final = done;
    qsizetype pos = c.rawDone;
    c.openComment = -1;
    while (true) {
        const qsizetype open = raw.indexOf(QLatin1String("<!--"), pos);
        if (open < 0) {
            // A trailing "<", "<!" or "<!-" may still become a comment: not final yet.
            qsizetype end = raw.size();
            for (const QLatin1String partial : {QLatin1String("<!-"), QLatin1String("<!"), QLatin1String("<")}) {
                if (done) break;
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

void advancePlain(RenderCache& c, bool done) {
    const QString visible = c.visible.snapshot();
    // Final up to the first "<" that no ">" follows: a tag may still be arriving there (while the
    // answer streams; the end of a finished one is read whole, so it is not copied once more).
    qsizetype end = visible.size();
    const qsizetype lastClose = visible.lastIndexOf(u'>');
    const qsizetype unmatched = visible.indexOf(u'<', std::max(c.visibleDone, lastClose + 1));
    if (unmatched >= 0 && !done) end = unmatched;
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
    if (!advanceVisible(c, _d->html, _d->done)) return wholeVisible(_d->html, !_d->done);
    return visibleFrom(c, _d->html, !_d->done);
}

QString RAzaravevLiveAnswer::plainText() const {
    RenderCache& c = *_d->render;
    if (!advanceVisible(c, _d->html, _d->done)) return wholePlain(_d->html, !_d->done);
    advancePlain(c, _d->done);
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
