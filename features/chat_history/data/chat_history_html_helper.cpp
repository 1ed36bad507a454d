// The older history as the markup of the server's history menu: a tolerant scraper that knows
// the menu's date headings and chat entries by their classes, tags and texts, and digs the chat id
// out of data attributes, links, click handlers or element ids.
#include "features/chat_history/data/models/chat_item.h"
#include "platform/html/html_document.h"
#include "platform/text/ascii.h"
#include "platform/text/trim.h"

#include <QSet>
#include <QUrl>
#include <QUrlQuery>

#include <algorithm>
#include <vector>

namespace tovik::chat_history {
namespace {

using html::HtmlDocument;
using html::kNoNode;
using html::NodeId;

// The braced escape can carry up to eight hex digits, more than Unicode allows, so values above
// 0x10FFFF become U+FFFD. fromUcs4 writes a surrogate pair where one UTF-16 unit is too small.
void appendCodePoint(QString& out, char32_t cp) {
    if (cp > 0x10FFFF) cp = 0xFFFD;
    out.append(QString::fromUcs4(&cp, 1));
}

// The backslash escapes of a string literal that the server left in its markup.
QString resolveEscapes(const QString& s) {
    qsizetype i = s.indexOf(u'\\');
    // Markup without a backslash is returned as it is, sharing its data.
    if (i < 0) return s;
    QString out;
    out.reserve(s.size());
    out.append(QStringView(s).first(i));
    const qsizetype n = s.size();
    for (; i < n; ++i) {
        const QChar c = s[i];
        // A backslash at the very end has nothing to escape and is kept as text.
        if (c != u'\\' || i + 1 >= n) {
            out.append(c);
            continue;
        }
        // Moves i onto the escape letter. A case that reads further leaves i on the last character
        // it used, since the loop's own ++i steps past it.
        const QChar e = s[++i];
        switch (e.unicode()) {
            case 't':
                out.append(u'\t');
                break;
            case 'r':
                out.append(u'\r');
                break;
            case 'n':
                out.append(u'\n');
                break;
            case 'f':
                out.append(u'\f');
                break;
            case 'b':
                out.append(u'\b');
                break;
            case 'v':
                out.append(u'\v');
                break;
            case 'u': {
                if (i + 1 < n && s[i + 1] == u'{') {
                    qsizetype j = i + 2;
                    char32_t cp = 0;
                    int digits = 0;
                    // Eight hex digits are the most that fit in the 32 bits of cp. With a ninth,
                    // s[j] is a digit and not the brace, and the escape counts as malformed.
                    while (j < n && text::asciiHexValue(s[j]) >= 0 && digits < 8)
                        cp = cp * 16 + char32_t(text::asciiHexValue(s[j++])), ++digits;
                    if (digits > 0 && j < n && s[j] == u'}') {
                        appendCodePoint(out, cp);
                        i = j;
                        break;
                    }
                } else if (i + 4 < n && text::asciiHexValue(s[i + 1]) >= 0 &&
                           text::asciiHexValue(s[i + 2]) >= 0 && text::asciiHexValue(s[i + 3]) >= 0 &&
                           text::asciiHexValue(s[i + 4]) >= 0) {
                    out.append(QChar(
                        char16_t(text::asciiHexValue(s[i + 1]) << 12 | text::asciiHexValue(s[i + 2]) << 8 |
                                 text::asciiHexValue(s[i + 3]) << 4 | text::asciiHexValue(s[i + 4]))));
                    i += 4;
                    break;
                }
                out.append(e);
                break;
            }
            case 'x':
                // Exactly two digits are needed: \x41 gives "A", while \x4 followed by a non-digit
                // gives "x4".
                if (i + 2 < n && text::asciiHexValue(s[i + 1]) >= 0 && text::asciiHexValue(s[i + 2]) >= 0) {
                    out.append(
                        QChar(char16_t(text::asciiHexValue(s[i + 1]) << 4 | text::asciiHexValue(s[i + 2]))));
                    i += 2;
                } else {
                    out.append(e);
                }
                break;
            default:
                out.append(e);  // "\\" included
        }
    }
    return out;
}

// The byte order mark U+FEFF is not white space to Qt, so it is named here; otherwise an entry
// holding just that mark would seem to have a title.
bool isSpace(QChar c) {
    return c.isSpace() || c == QChar(0xFEFF);
}

// White-space runs as one space, trimmed: written in place into one block of the input's size
// (a title per entry of a long menu, appended a character at a time, cost more than the rest of
// reading the entry).
QString collapsed(const QString& s) {
    // The result cannot outgrow the input, because a run of spaces shrinks to one at most. The
    // unwritten tail is cut off by the truncate at the end.
    QString out(s.size(), Qt::Uninitialized);
    QChar* const begin = out.data();
    QChar* at = begin;
    bool pending = false;
    for (const QChar c : s) {
        if (isSpace(c)) {
            pending = true;
            continue;
        }
        // A space is written only once a visible character follows it and something stands before
        // it, which drops the outer spaces: "  a \n b " becomes "a b".
        if (pending && at != begin) *at++ = u' ';
        pending = false;
        *at++ = c;
    }
    out.truncate(at - begin);
    return out;
}

// Whether trimming leaves nothing, asked without making the trimmed copy.
bool isBlank(QStringView s) {
    return std::all_of(s.begin(), s.end(), [](QChar c) { return text::isTrimmable(c.unicode()); });
}

// The text trimmed; the text itself (shared, not copied) when there is nothing to trim.
QString trimmed(const QString& s) {
    // Looking at the two end characters is enough to know whether trimming would change anything.
    if (s.isEmpty() || (!text::isTrimmable(s.front().unicode()) && !text::isTrimmable(s.back().unicode())))
        return s;
    return text::trim(s);
}

bool isAsciiDigits(QStringView s) {
    if (s.isEmpty()) return false;
    for (const QChar c : s)
        if (!text::isAsciiDigit(c)) return false;
    return true;
}

// Empty text is refused, so an element id such as "chat-" does not yield an empty chat id.
bool isWordChars(QStringView s) {
    if (s.isEmpty()) return false;
    for (const QChar c : s)
        if (!text::isAsciiWordChar(c)) return false;
    return true;
}

// Whether `s` in ASCII lower case is `lower`.
bool isAsciiLowerOf(QStringView s, QLatin1StringView lower) {
    // Equal lengths are checked first, since the loop indexes both texts with the same i.
    if (s.size() != lower.size()) return false;
    for (qsizetype i = 0; i < s.size(); ++i) {
        const char16_t u = s[i].unicode();
        if ((u >= 'A' && u <= 'Z' ? char16_t(u + 32) : u) != lower[i].unicode()) return false;
    }
    return true;
}

// Changes only A to Z and so keeps the length: a position in the result is the same position in
// the source. chatIdFromElementId relies on that when it finds a word in the lowered text and cuts
// the id from the original, whose letter case must survive.
QString asciiLower(QStringView s) {
    QString out(s.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < s.size(); ++i) {
        const char16_t u = s[i].unicode();
        out[i] = QChar(u >= 'A' && u <= 'Z' ? char16_t(u + 32) : u);
    }
    return out;
}

// Today, Yesterday, Previous N Days, Older and the month names, in any letter case.
bool isHeadingText(const QString& text) {
    static const QSet<QString> words = {"today",  "yesterday", "older",   "january",  "february",
                                        "march",  "april",     "may",     "june",     "july",
                                        "august", "september", "october", "november", "december"};
    const QString lower = asciiLower(text);
    if (words.contains(lower)) return true;
    // The split expects single spaces, which the caller ensures with collapsed(): "Previous 7
    // Days" gives "previous", "7" and "days".
    const QStringList parts = lower.split(u' ');
    return parts.size() == 3 && parts[0] == u"previous" && isAsciiDigits(parts[1]) && parts[2] == u"days";
}

// The ids already taken, as an open-addressed table of (hash, position in `_ids`): a check reads
// one 8-byte slot and compares an id's text only when the hashes agree, so the checks of a long
// menu stay in the cache (a node-based set spreads its entries over the heap). The table of a
// long menu outgrows the nearest caches, so an entry's slot is fetched ahead, while the rest of
// the entry is read (`prefetch`), instead of stalling at the check.
class IdSet {
  public:
    // Setting the lowest bit keeps a real hash from being 0. Hashes that differ only in that bit
    // become equal, which the text comparison in insert sorts out.
    static quint32 hashOf(const QString& id) { return quint32(qHash(id)) | 1u; }  // 0 marks an empty slot

    // Only a hint to the processor: if the table grows before the insert, the fetch is wasted but
    // the result is the same. An empty table is skipped because its size minus one would wrap
    // round.
    void prefetch(quint32 hash) const {
        if (!_slots.empty()) __builtin_prefetch(&_slots[hash & (_slots.size() - 1)]);
    }

    // False when the id is there already.
    bool insert(const QString& id, quint32 hash) {
        // Keeps the table at most half full, so the probe below always meets an empty slot and
        // ends. The 33rd id gives 33 * 2 = 66, more than 64, and the table grows to 128 first. The
        // first insert creates the table in the same way.
        if ((_ids.size() + 1) * 2 > _slots.size()) grow();
        // The size starts at 64 and only doubles, so it is a power of two and the mask can stand
        // in for a remainder.
        const size_t mask = _slots.size() - 1;
        // On a collision the next slot is tried, wrapping at the end. Nothing is ever removed, so
        // an empty slot proves that the id is new.
        for (size_t i = hash & mask;; i = (i + 1) & mask) {
            Slot& slot = _slots[i];
            if (slot.hash == 0) {
                // The index is taken before the push, when the size of _ids equals the position
                // the new id will get.
                slot = {hash, quint32(_ids.size())};
                _ids.push_back(id);
                return true;
            }
            if (slot.hash == hash && _ids[slot.index] == id) return false;
        }
    }

  private:
    struct Slot {
        quint32 hash = 0;
        quint32 index = 0;
    };
    // Slots are placed again from their stored hashes without touching the id texts. No comparison
    // is needed, as the ids in the table already differ from each other.
    void grow() {
        std::vector<Slot> old(std::max<size_t>(64, _slots.size() * 2));
        // After the swap `old` holds the former slots and _slots the larger, empty table.
        old.swap(_slots);
        const size_t mask = _slots.size() - 1;
        for (const Slot& s : old) {
            if (s.hash == 0) continue;
            size_t i = s.hash & mask;
            while (_slots[i].hash != 0) i = (i + 1) & mask;
            _slots[i] = s;
        }
    }
    std::vector<Slot> _slots;
    std::vector<QString> _ids;
};

// Reads one document into labelled groups. The walk changes `label` at each heading, and each chat
// added after that goes under it, so elements must be visited in document order. It keeps a
// reference to the document, which must outlive it. One Walker serves one parse, because label,
// seen ids and result are never reset.
struct Walker {
    const HtmlDocument& doc;

    bool hasChildElements(NodeId n) const {
        for (NodeId c : doc.children(n))
            if (doc.isElement(c)) return true;
        return false;
    }

    // Entries and links are ruled out before any text is looked at; otherwise a chat titled
    // "Today" or "May" would be taken for a heading and lost.
    bool isSectionHeader(NodeId n) const {
        if (doc.hasClass(n, QStringLiteral("dropdown-item"))) return false;
        const QString& tag = doc.name(n);
        if (tag == u"a" || tag == u"button") return false;
        if (doc.hasClass(n, QStringLiteral("dropdown-header"))) return true;
        if (tag == u"h6" || tag == u"h5" || tag == u"h4" || tag == u"h3") return !isBlank(doc.textContent(n));
        // An element without a heading tag or class must have no child elements to count by its
        // words. A list item wrapping a link that reads "May" is thus no heading, and the walk
        // goes down to the link.
        return !hasChildElements(n) && isHeadingText(collapsed(doc.textContent(n)));
    }

    // A query parameter wins over the path, and the keys are tried in the order listed. On the
    // path, the segment just before the last must be chat, c or history: "/app/chat/ab12" gives
    // "ab12", while "/chat/ab12/settings" gives nothing.
    static std::optional<QString> chatIdFromHref(const QString* href) {
        if (!href || href->isEmpty()) return std::nullopt;
        const QString h = trimmed(*href);
        if (h.startsWith(QStringLiteral("javascript:")) || h == u"#") return std::nullopt;
        const QUrl url(h, QUrl::StrictMode);
        if (!url.isValid()) return std::nullopt;
        if (url.hasQuery()) {
            static const QString keys[] = {QStringLiteral("chatid"), QStringLiteral("chatId"),
                                           QStringLiteral("chat_id"), QStringLiteral("id"),
                                           QStringLiteral("cid")};
            const QUrlQuery query(url);
            for (const QString& key : keys) {
                const QString v = query.queryItemValue(key, QUrl::FullyDecoded);
                if (!v.isEmpty()) return v;
            }
        }
        // The last two non-empty segments of the path, read from its end in place.
        const QString path = url.path(QUrl::FullyDecoded);
        QStringView rest(path);
        // Each call takes one segment off the end of `rest`. "/history/42/" first loses its
        // trailing slash and gives "42", leaving "/history"; the next call gives "history".
        // Without a slash lastIndexOf returns -1, so the segment starts at 0 and max keeps the new
        // length from being negative.
        const auto lastSegment = [&rest] {
            while (rest.endsWith(u'/')) rest.chop(1);
            const qsizetype slash = rest.lastIndexOf(u'/');
            const QStringView segment = rest.sliced(slash + 1);
            rest.truncate(std::max<qsizetype>(slash, 0));
            return segment;
        };
        // The order of these two calls matters: the first takes the last segment, the second its
        // parent. Both are views into `path`, so the result is copied out before returning.
        const QStringView last = lastSegment();
        const QStringView parent = lastSegment();
        if (last.isEmpty() || parent.isEmpty()) return std::nullopt;
        if (isAsciiLowerOf(parent, QLatin1StringView("chat")) ||
            isAsciiLowerOf(parent, QLatin1StringView("c")) ||
            isAsciiLowerOf(parent, QLatin1StringView("history")))
            return last.toString();
        return std::nullopt;
    }

    static bool isQuote(QChar c) { return c == u'\'' || c == u'"'; }

    // Quoted text is preferred to a number: openChat('ab12', 3) gives "ab12". Only when no quoted
    // text is found does the second pass look for a number.
    static std::optional<QString> chatIdFromJsCall(const QString* onclick) {
        if (!onclick || onclick->isEmpty()) return std::nullopt;
        const QString& s = *onclick;
        for (qsizetype i = 0; i < s.size(); ++i) {
            if (!isQuote(s[i])) continue;
            qsizetype j = i + 1;
            while (j < s.size() && !isQuote(s[j])) ++j;
            if (j < s.size() && j > i + 1) return s.mid(i + 1, j - i - 1);
            if (j >= s.size()) break;  // no closing quote anywhere after this one
        }
        // The digits must fill the parentheses: openChat(42) gives "42", while openChat(42, 1)
        // gives nothing.
        for (qsizetype i = 0; i < s.size(); ++i) {
            if (s[i] != u'(') continue;
            qsizetype j = i + 1;
            while (j < s.size() && s[j] >= u'0' && s[j] <= u'9') ++j;
            if (j > i + 1 && j < s.size() && s[j] == u')') return s.mid(i + 1, j - i - 1);
        }
        return std::nullopt;
    }

    // An id made only of digits is the chat id itself. Otherwise what follows "chat" or "history"
    // counts, if it is all word characters: "chat-ab12" gives "ab12" and "history7" gives "7".
    static std::optional<QString> chatIdFromElementId(const QString* element) {
        if (!element || element->isEmpty()) return std::nullopt;
        const QString& id = *element;
        if (isAsciiDigits(id)) return id;
        const QString lower = asciiLower(id);
        for (qsizetype p = 0; p < id.size(); ++p) {
            for (QStringView word : {u"chat", u"history"}) {
                if (!QStringView(lower).mid(p).startsWith(word)) continue;
                const qsizetype q = p + word.size();
                // The form with a separator is tried first, so that the separator stays out of the
                // chat id.
                if (q < id.size() && (id[q] == u'_' || id[q] == u'-') &&
                    isWordChars(QStringView(id).mid(q + 1)))
                    return id.mid(q + 1);
                if (isWordChars(QStringView(id).mid(q))) return id.mid(q);
            }
        }
        return std::nullopt;
    }

    // Looks at the element, then at its ancestors, because the id may sit on a wrapper around the
    // link. On each level data attributes come before href, onclick and id, so the nearest element
    // with any usable source wins.
    std::optional<QString> extractChatId(NodeId n) const {
        static constexpr QStringView kDataKeys[] = {u"data-chatid", u"data-chat-id", u"data-id",
                                                    u"data-chat",   u"chatid",       u"chat-id"};
        for (NodeId at = n; at != kNoNode;) {
            for (const QStringView key : kDataKeys) {
                if (const QString* v = doc.findAttribute(at, key)) {
                    const QString t = text::trim(*v);
                    // An empty value or "0" means no id; the search goes on with this element's
                    // href, not with the other data keys.
                    if (!t.isEmpty() && *v != u"0") return t;
                    break;  // only the first present one counts
                }
            }
            if (auto id = chatIdFromHref(doc.findAttribute(at, u"href"))) return id;
            if (auto id = chatIdFromJsCall(doc.findAttribute(at, u"onclick"))) return id;
            if (auto id = chatIdFromElementId(doc.findAttribute(at, u"id"))) return id;
            const NodeId parent = doc.parent(at);
            if (!doc.isElement(parent)) break;
            const QString& tag = doc.name(parent);
            // The climb stops below the list, since an id on the list or the page would otherwise
            // be given to each entry without one of its own.
            if (tag == u"ul" || tag == u"body" || tag == u"html") break;
            at = parent;
        }
        return std::nullopt;
    }

    // For an element the walk has already found not to be a heading.
    bool isChatElement(NodeId n) const {
        // A dropdown item counts even without an id: the walk then drops it and does not search
        // inside it. A plain link or button without an id is no chat, and its children are
        // visited.
        if (doc.hasClass(n, QStringLiteral("dropdown-item"))) return true;
        const QString& tag = doc.name(n);
        return (tag == u"a" || tag == u"button") && extractChatId(n).has_value();
    }

    // `idHash`: the id's hash for `add`, its slot in `seen` fetched meanwhile.
    std::optional<ChatItem> chatItemOf(NodeId n, quint32& idHash) const {
        const auto id = extractChatId(n);
        if (!id) return std::nullopt;
        idHash = IdSet::hashOf(*id);
        seen.prefetch(idHash);
        const QString title = collapsed(doc.textContent(n));
        // An entry without visible text is left out, as the list would have nothing to show for
        // it.
        if (title.isEmpty()) return std::nullopt;
        ChatItem c;
        c.id = *id;
        c.name = title;
        // The entry offers one text, which serves as both name and first message.
        c.firstMessage = title;
        const QString* created = doc.findAttribute(n, u"data-created-at");
        if (!created) created = doc.findAttribute(n, u"data-date");
        if (created) c.createdAt = *created;
        bool ok = false;
        const QString* updatedText = doc.findAttribute(n, u"data-updated");
        const qint64 updated = updatedText ? updatedText->toLongLong(&ok) : 0;
        // A missing or unreadable number gives 0: without the attribute `ok` keeps its false from
        // above.
        c.lastUpdated = ok ? updated : 0;
        return c;
    }

    // Result state.
    QString label = QStringLiteral("Older");
    IdSet seen;
    LabelledChats result;

    // `idHash` must be IdSet::hashOf of the item's id, or duplicates go unnoticed. The first entry
    // with an id wins, even when a later one stands under another heading.
    void add(ChatItem&& c, quint32 idHash) {
        if (c.id.isEmpty() || !seen.insert(c.id, idHash)) return;
        const QString& title = isBlank(c.firstMessage) ? c.name : c.firstMessage;
        if (isBlank(title)) return;
        // A heading that occurs twice fills one group, found by its label. Groups stand in the
        // order of their first chat, and a heading without chats makes no group.
        for (auto& [l, items] : result)
            if (l == label) {
                items.append(std::move(c));
                return;
            }
        result.append({label, {std::move(c)}});
    }

    // Uses its own stack instead of recursion, so deeply nested markup cannot exhaust the call
    // stack.
    void walk(NodeId start) {
        std::vector<NodeId> stack{start};
        while (!stack.empty()) {
            const NodeId n = stack.back();
            stack.pop_back();
            if (isSectionHeader(n)) {
                const QString heading = collapsed(doc.textContent(n));
                // An empty header keeps the previous label, so the chats below it stay with the
                // group before.
                if (!heading.isEmpty()) label = heading;
                continue;
            }
            if (isChatElement(n)) {
                quint32 idHash = 0;
                if (auto item = chatItemOf(n, idHash)) add(std::move(*item), idHash);
                continue;
            }
            const auto& kids = doc.children(n);
            // Children are pushed last to first, so the first child is popped first and the visit
            // follows the document's order.
            for (auto it = kids.rbegin(); it != kids.rend(); ++it)
                if (doc.isElement(*it)) stack.push_back(*it);
        }
    }
};

}  // namespace

// Escapes are resolved before parsing, because markup with class=\"dropdown-item\" would otherwise
// give class names that include the backslash and quotes. Input without any chat gives an empty
// result.
LabelledChats parseOlderHistoryHtml(const QString& text) {
    const HtmlDocument doc = HtmlDocument::parse(resolveEscapes(text));
    Walker w{doc};
    NodeId start = doc.body();
    if (start == kNoNode) {
        // Without a body the walk starts at an element directly under the root; where there are
        // several, the last one is taken.
        for (NodeId c : doc.children(doc.root()))
            if (doc.isElement(c)) start = c;
    }
    if (start != kNoNode) w.walk(start);
    // A second, looser search, made only when the walk found no chat. It also accepts elements
    // such as a div with data-chatid, which isChatElement refuses. What it finds goes under the
    // one label the walk left behind.
    if (w.result.isEmpty()) {
        static const html::Selector fallback(
            u"a.dropdown-item, button.dropdown-item, [data-chatid], [data-chat-id], [data-id]");
        for (NodeId n : doc.querySelectorAll(doc.root(), fallback)) {
            // The selector matches on data attributes alone, so a heading that carries one has to
            // be skipped here.
            if (w.isSectionHeader(n)) continue;
            quint32 idHash = 0;
            if (auto item = w.chatItemOf(n, idHash)) w.add(std::move(*item), idHash);
        }
    }
    return w.result;
}

}  // namespace tovik::chat_history
