// The answer's top-level split, resumed where a growing answer shares its beginning with the text
// split last.
#include "features/answer/widgets/answer_html_parts.h"
#include "platform/text/shared_prefix.h"

namespace tovik::answer::html_build {

namespace {

// The answer's top-level blocks as source text: each block element with its content, and each run
// of text and inline elements between them. A growing answer changes only its last chunk, so the
// others are found in the block cache by their text without being parsed again.
// The top-level split of the text asked last: its chunks, and for each chunk but the last where
// it ends and how far the text decided that end (the tag that ended or started a block). A text
// that shares its beginning with it (a streamed answer, a word prefix closing its open tags)
// keeps the chunks whose ends were decided inside the shared part and resumes the scan there:
// at every such end nothing is open.
struct TopLevelSplit {
    QString html;
    QStringList chunks;
    QList<qsizetype> ends, decided;
};

// The end of a text that another shares with it, so that a text with something inserted or
// changed before its end (the reading-time row of a finished answer, under its first heading)
// takes the chunks of that end over from the split before: at every chunk's start nothing is
// open, so a scan that reaches the start of a shared chunk would only cut the same chunks again.
struct SharedEnd {
    const TopLevelSplit* old = nullptr;
    qsizetype from = 0;   // where the shared end starts in the new text
    qsizetype shift = 0;  // the new text's length less the old one's
};

qsizetype sharedSuffixLength(QStringView a, QStringView b) {
    const qsizetype n = std::min(a.size(), b.size());
    qsizetype i = 0;
    while (i < n && a[a.size() - 1 - i] == b[b.size() - 1 - i]) ++i;
    return i;
}

// Takes over the old split's chunks from `at` in the new text, when a shared chunk starts there.
bool takeSharedEnd(const SharedEnd& end, qsizetype at, TopLevelSplit& out) {
    if (!end.old || at < end.from) return false;
    const QList<qsizetype>& ends = end.old->ends;
    const auto it = std::lower_bound(ends.begin(), ends.end(), at - end.shift);
    if (it == ends.end() || *it != at - end.shift) return false;
    // Old chunk k + 1 starts where old chunk k ends.
    for (qsizetype k = qsizetype(it - ends.begin()) + 1; k < end.old->chunks.size(); ++k) {
        out.chunks << end.old->chunks[k];
        if (k < ends.size()) {
            out.ends << ends[k] + end.shift;
            out.decided << end.old->decided[k] + end.shift;
        }
    }
    return true;
}

// Scans html from `from`, where nothing is open, appending to `out`.
void splitTopLevelFrom(const QString& html, qsizetype from, TopLevelSplit& out, const SharedEnd& end = {}) {
    static const QSet<QString> voids{u"area"_qs,   u"base"_qs,  u"br"_qs,    u"col"_qs,  u"embed"_qs,
                                     u"hr"_qs,     u"img"_qs,   u"input"_qs, u"link"_qs, u"meta"_qs,
                                     u"source"_qs, u"track"_qs, u"wbr"_qs};
    QList<QString> stack;
    qsizetype start = from;
    bool inBlock = false;
    const qsizetype n = html.size();
    auto nameOf = [&](qsizetype from, qsizetype to) {
        qsizetype i = from;
        while (i < to && (html[i] == u'/' || html[i].isSpace())) ++i;
        qsizetype j = i;
        while (j < to && !html[j].isSpace() && html[j] != u'/' && html[j] != u'>') ++j;
        return html.mid(i, j - i).toLower();
    };
    bool taken = false;  // the rest came from the split before
    auto cut = [&](qsizetype at, qsizetype decided) {
        if (at > start) {
            out.chunks << html.mid(start, at - start);
            out.ends << at;
            out.decided << decided;
            taken = takeSharedEnd(end, at, out);
        }
        start = at;
        return taken;
    };
    qsizetype i = from;
    while (i < n) {
        if (html[i] != u'<') {
            const qsizetype next = html.indexOf(u'<', i);
            i = next < 0 ? n : next;
            continue;
        }
        const qsizetype close = html.indexOf(u'>', i + 1);
        if (close < 0) break;  // an unfinished tag stays with the last chunk
        const QChar first = i + 1 < n ? html[i + 1] : QChar();
        if (first == u'!' || first == u'?') {
            i = close + 1;
            continue;
        }
        const bool closing = first == u'/';
        const QString name = nameOf(i + 1, close);
        const bool selfClosing = html[close - 1] == u'/';
        if (!closing) {
            const bool block = blockElements().contains(name) || name == u"readtime";
            if (stack.isEmpty() && block) {
                if (cut(i, close + 1)) return;
                inBlock = true;
            }
            if (!selfClosing && !voids.contains(name))
                stack.append(name);
            else if (stack.isEmpty() && inBlock) {
                if (cut(close + 1, close + 1)) return;
                inBlock = false;
            }
        } else {
            for (qsizetype k = stack.size() - 1; k >= 0; --k) {
                if (stack[k] == name) {
                    stack.remove(k, stack.size() - k);
                    break;
                }
            }
            if (stack.isEmpty() && inBlock) {
                if (cut(close + 1, close + 1)) return;
                inBlock = false;
            }
        }
        i = close + 1;
    }
    if (n > start) out.chunks << html.mid(start, n - start);  // the last chunk: no end recorded
}

}  // namespace

QStringList splitTopLevel(const QString& html) {
    thread_local TopLevelSplit last;
    const qsizetype shared = last.html.isEmpty() ? 0 : text::sharedPrefixLength(last.html, html);
    qsizetype keep = 0;  // chunks kept from the last split
    while (keep < last.ends.size() && last.decided[keep] <= shared) ++keep;
    TopLevelSplit next;
    next.html = html;
    next.chunks = last.chunks.first(keep);
    next.ends = last.ends.first(keep);
    next.decided = last.decided.first(keep);
    SharedEnd end;
    if (!last.html.isEmpty() && shared < std::min(last.html.size(), html.size())) {
        end.old = &last;
        end.from = html.size() - sharedSuffixLength(last.html, html);
        end.shift = html.size() - last.html.size();
    }
    splitTopLevelFrom(html, keep > 0 ? next.ends.last() : 0, next, end);
    last = std::move(next);
    return last.chunks;
}

QStringList splitTopLevelApart(const QString& html) {
    TopLevelSplit out;
    splitTopLevelFrom(html, 0, out);
    return out.chunks;
}

}  // namespace tovik::answer::html_build
