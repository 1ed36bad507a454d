/*
 * Reads a few frequent run events directly from their UTF-16 JSON text, without building a
 * document tree. The reader checks the whole text but records only the members of the top object
 * and of objects directly below it; the lookup class then finds them by key and the event is built
 * from copies of their text. No result means the answer is left to the general parser, while
 * invalid JSON gives an ignored event. The records are offsets into the caller's text, which must
 * stay alive until the event is built.
 */
#include "features/razaravev/data/models/razaravev_event_reader.h"

#include "platform/json/json.h"
#include "platform/text/trim.h"

#include <string_view>
#include <type_traits>
#include <vector>

namespace tovik::razaravev {
namespace lean_event {

// Int is a whole number of at most 18 digits. Fractions, exponents and longer whole numbers are
// OtherNumber, whose value is not kept.
enum class Kind : quint8 { Null, False, True, Int, OtherNumber, String, Array, Object };

// A member of the top object, or of an object that is the value of one (the deepest the mapping
// reads). Strings are the places inside their quotes.
struct Member {
    // Ranges are half open: in {"id":7} the key is 2 to 4 and the value 6 to 7. The value range
    // has meaning only for strings and numbers.
    qint32 keyBegin, keyEnd;
    qint32 valueBegin, valueEnd;
    qint32 parent;  // the member whose value holds this one; -1 for the top object
    Kind kind;
    // Set when the range still holds backslash sequences, so it cannot be compared or copied as it
    // stands.
    bool keyEscaped, valueEscaped;
    qint64 integer;  // Kind::Int
};

// Unsure means that the text may be fine but its result cannot be settled here, so it must not be
// treated as invalid.
enum class Outcome { Valid, Invalid, Unsure };

// Differs from -1, which already stands for the top object as a parent.
constexpr qint32 kNotKept = -2;

struct Frame {
    bool object;
    qint32 keep;  // parent index of the members to keep (-1 the top object), or kNotKept
};

bool isHex(char16_t c) {
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

// Valid only after isHex. Setting bit 0x20 folds capitals: 'A' is 0x41, becomes 0x61, and gives
// 10.
int hexValue(char16_t c) {
    return c <= u'9' ? c - u'0' : (c | 0x20) - u'a' + 10;
}

// All helpers share the cursor _i. Each starts on its token and leaves the cursor just past it on
// success; after a failure the whole read ends, so the position no longer matters.
class Reader {
  public:
    explicit Reader(std::vector<Member>& members) : _members(members) {}

    // Reads the whole text; kept members land in `_members`. `object` says whether the top value
    // is an object (a document of another kind is an ignored event, valid or not, so it is not
    // read further).
    Outcome read(QStringView text, bool* object);

    const char16_t* text() const { return _p; }

  private:
    // Only JSON's four white space characters count; others, such as a no-break space, make the
    // text invalid.
    void skipSpace() {
        while (_i < _n) {
            const char16_t c = _p[_i];
            if (c != u' ' && c != u'\n' && c != u'\r' && c != u'\t') return;
            ++_i;
        }
    }
    Outcome string(bool* escaped);
    Outcome number(Kind* kind, qint64* integer);
    // Does not look at what follows the word. "truex" passes here and is refused by the next step,
    // which expects a comma, a bracket or the end.
    bool literal(const char16_t* word, qsizetype length) {
        if (_n - _i < length) return false;
        for (qsizetype k = 0; k < length; ++k)
            if (_p[_i + k] != word[k]) return false;
        _i += length;
        return true;
    }

    // Owned by the caller, so its memory can serve several reads.
    std::vector<Member>& _members;
    const char16_t* _p = nullptr;
    qsizetype _n = 0;
    qsizetype _i = 0;
};

// At the opening quote; leaves `_i` past the closing one.
Outcome Reader::string(bool* escaped) {
    ++_i;
    *escaped = false;
    for (;;) {
        // The plain run first: most of a string is neither a quote, a backslash, a control
        // character nor a surrogate.
        while (_i < _n) {
            const char16_t c = _p[_i];
            if (c == u'"' || c == u'\\' || c < 0x20 || (c >= 0xD800 && c < 0xE000)) break;
            ++_i;
        }
        // The text ended before the closing quote.
        if (_i >= _n) return Outcome::Invalid;
        const char16_t c = _p[_i];
        if (c == u'"') {
            ++_i;
            return Outcome::Valid;
        }
        if (c < 0x20) return Outcome::Invalid;
        if (c != u'\\') {  // a surrogate in the raw text
            // A proper pair is two units of one character and is stepped over together, so its
            // second half is not met alone.
            if (c < 0xDC00 && _i + 1 < _n && _p[_i + 1] >= 0xDC00 && _p[_i + 1] < 0xE000) {
                _i += 2;
                continue;
            }
            return Outcome::Unsure;  // unpaired: how it reaches the parser is the text layer's business
        }
        *escaped = true;
        if (_i + 1 >= _n) return Outcome::Invalid;
        const char16_t e = _p[_i + 1];
        if (e == u'"' || e == u'\\' || e == u'/' || e == u'b' || e == u'f' || e == u'n' || e == u'r' ||
            e == u't') {
            _i += 2;
            continue;
        }
        if (e != u'u') return Outcome::Invalid;
        auto code = [&](qsizetype at, int* out) {
            if (_n - at < 6 || _p[at] != u'\\' || _p[at + 1] != u'u') return false;
            int v = 0;
            for (qsizetype k = at + 2; k < at + 6; ++k) {
                if (!isHex(_p[k])) return false;
                v = v * 16 + hexValue(_p[k]);
            }
            *out = v;
            return true;
        };
        int first = 0;
        if (!code(_i, &first)) return Outcome::Invalid;
        // A low half may only follow a high half, and that case is consumed as a pair below.
        if (first >= 0xDC00 && first <= 0xDFFF) return Outcome::Invalid;
        if (first >= 0xD800 && first <= 0xDBFF) {
            int second = 0;
            if (!code(_i + 6, &second) || second < 0xDC00 || second > 0xDFFF) return Outcome::Invalid;
            _i += 12;
        } else {
            _i += 6;
        }
    }
}

// JSON's number grammar. A number is sure to be finite (what the parser demands) when it has at
// most 200 characters and an exponent of at most two digits.
Outcome Reader::number(Kind* kind, qint64* integer) {
    const qsizetype start = _i;
    const bool negative = _p[_i] == u'-';
    if (negative) ++_i;
    auto digit = [&] { return _i < _n && _p[_i] >= u'0' && _p[_i] <= u'9'; };
    if (!digit()) return Outcome::Invalid;
    // A leading zero stands alone. In "012" the number ends after the 0, and the 1 is then refused
    // as an unexpected character.
    if (_p[_i] == u'0') {
        ++_i;
    } else {
        while (digit()) ++_i;
    }
    // The sign is not a digit: "-42" spans 3 characters and counts 2.
    const qsizetype intDigits = _i - start - (negative ? 1 : 0);
    bool whole = true;
    if (_i < _n && _p[_i] == u'.') {
        ++_i;
        if (!digit()) return Outcome::Invalid;
        while (digit()) ++_i;
        whole = false;
    }
    if (_i < _n && (_p[_i] == u'e' || _p[_i] == u'E')) {
        ++_i;
        if (_i < _n && (_p[_i] == u'+' || _p[_i] == u'-')) ++_i;
        const qsizetype expStart = _i;
        if (!digit()) return Outcome::Invalid;
        while (digit()) ++_i;
        // With 200 characters and an exponent of 99 a value stays below 10^299, within a double's
        // range of about 1.8 * 10^308. Beyond either limit the parser has to decide.
        if (_i - expStart > 2) return Outcome::Unsure;
        whole = false;
    }
    if (_i - start > 200) return Outcome::Unsure;
    // The largest value with 18 digits is 999999999999999999, below the qint64 limit of about 9.2
    // * 10^18, so the sum cannot overflow.
    if (whole && intDigits <= 18) {
        qint64 v = 0;
        for (qsizetype k = start + (negative ? 1 : 0); k < _i; ++k) v = v * 10 + (_p[k] - u'0');
        *kind = Kind::Int;
        *integer = negative ? -v : v;
    } else {
        *kind = Kind::OtherNumber;
    }
    return Outcome::Valid;
}

Outcome Reader::read(QStringView text, bool* object) {
    // Clearing keeps the capacity, so a reused list need not allocate again.
    _members.clear();
    _p = text.utf16();
    _n = text.size();
    _i = 0;
    *object = false;
    if (_n > 0 && _p[0] == 0xFEFF) _i = 1;  // the parser skips one leading byte-order mark
    skipSpace();
    // Whatever follows, a top value that is no object is an ignored event.
    if (_i >= _n || _p[_i] != u'{') return Outcome::Invalid;
    *object = true;

    // Iterative, with the parser's depth cap, so hostile nesting costs no stack.
    Frame frames[json::kMaxDepth];
    int depth = 0;
    qint32 current = -1;  // the kept member whose value comes next, or -1

    // Opens an object or array and decides whether its members are recorded. In
    // {"content":{"title":"x","a":{"b":1}}} content is kept with parent -1, title and a with
    // parent 0, and b is not kept.
    auto open = [&](bool isObject) {
        if (depth == json::kMaxDepth) return false;
        qint32 keep = kNotKept;
        if (depth == 0)
            keep = -1;
        else if (isObject && current >= 0 && depth == 1)
            keep = current;
        // The member was stored as Null when its key was read; a container gets its real kind here
        // and no value range.
        if (current >= 0) _members[size_t(current)].kind = isObject ? Kind::Object : Kind::Array;
        frames[depth++] = Frame{isObject, keep};
        ++_i;
        return true;
    };

    // Value expects a value, Key a quoted name, and AfterValue a comma, a closing bracket or the
    // end of the text.
    enum class At { Value, Key, AfterValue } at = At::Value;
    for (;;) {
        switch (at) {
            case At::Value: {
                skipSpace();
                if (_i >= _n) return Outcome::Invalid;
                const char16_t c = _p[_i];
                if (c == u'{' || c == u'[') {
                    if (!open(c == u'{')) return Outcome::Invalid;
                    // The container's own member is finished. If it stayed current, the first
                    // element of {"a":[1,2]} would overwrite its kind Array with Int.
                    current = -1;
                    skipSpace();
                    // An empty container is closed here and nowhere else, so [] is accepted while
                    // [1,] fails when a value is expected after the comma.
                    if (_i < _n && _p[_i] == (c == u'{' ? u'}' : u']')) {
                        ++_i;
                        --depth;
                        at = At::AfterValue;
                    } else {
                        at = c == u'{' ? At::Key : At::Value;
                    }
                    continue;
                }
                Kind kind = Kind::Null;
                qint64 integer = 0;
                bool escaped = false;
                qsizetype begin = _i, end = 0;
                if (c == u'"') {
                    const Outcome o = string(&escaped);
                    if (o != Outcome::Valid) return o;
                    kind = Kind::String;
                    // For strings the range leaves out both quotes, and the cursor already stands
                    // past the closing one.
                    ++begin;
                    end = _i - 1;
                } else if (c == u't') {
                    if (!literal(u"true", 4)) return Outcome::Invalid;
                    kind = Kind::True;
                } else if (c == u'f') {
                    if (!literal(u"false", 5)) return Outcome::Invalid;
                    kind = Kind::False;
                } else if (c == u'n') {
                    if (!literal(u"null", 4)) return Outcome::Invalid;
                } else if (c == u'-' || (c >= u'0' && c <= u'9')) {
                    const Outcome o = number(&kind, &integer);
                    if (o != Outcome::Valid) return o;
                    end = _i;
                } else {
                    return Outcome::Invalid;
                }
                // Scalars in arrays or deeper objects have no record; they are only checked.
                if (current >= 0) {
                    Member& m = _members[size_t(current)];
                    m.kind = kind;
                    m.valueBegin = qint32(begin);
                    m.valueEnd = qint32(end);
                    m.valueEscaped = escaped;
                    m.integer = integer;
                }
                current = -1;
                at = At::AfterValue;
                continue;
            }
            case At::Key: {
                skipSpace();
                // A comma in an object leads here too, so {"a":1,} is refused because the bracket
                // is not a quote.
                if (_i >= _n || _p[_i] != u'"') return Outcome::Invalid;
                const qsizetype begin = _i + 1;
                bool escaped = false;
                const Outcome o = string(&escaped);
                if (o != Outcome::Valid) return o;
                const qsizetype end = _i - 1;
                skipSpace();
                if (_i >= _n || _p[_i] != u':') return Outcome::Invalid;
                ++_i;
                const Frame& f = frames[depth - 1];
                if (f.keep != kNotKept) {
                    // Taken before the push, so it is the index the new member is about to get.
                    current = qint32(_members.size());
                    _members.push_back(Member{qint32(begin), qint32(end), 0, 0, f.keep, Kind::Null, escaped,
                                              false, 0});
                } else {
                    current = -1;
                }
                at = At::Value;
                continue;
            }
            case At::AfterValue: {
                skipSpace();
                // The top value is complete, and only white space may follow it.
                if (depth == 0) return _i == _n ? Outcome::Valid : Outcome::Invalid;
                if (_i >= _n) return Outcome::Invalid;
                const char16_t c = _p[_i++];
                const Frame& f = frames[depth - 1];
                if (c == u',') {
                    at = f.object ? At::Key : At::Value;
                } else if (c == (f.object ? u'}' : u']')) {
                    --depth;
                } else {
                    return Outcome::Invalid;
                }
                continue;
            }
        }
    }
}

// The text of a string the reader accepted, escapes resolved.
QString unescaped(const char16_t* p, qsizetype begin, qsizetype end, bool escaped) {
    if (!escaped) return QString(reinterpret_cast<const QChar*>(p + begin), end - begin);
    QString out;
    // The raw length is enough: an escape of 2 or 6 units becomes one unit, so the result cannot
    // grow. The surplus is cut off at the end.
    out.resize(end - begin);
    char16_t* o = reinterpret_cast<char16_t*>(out.data());
    qsizetype n = 0;
    for (qsizetype i = begin; i < end;) {
        const char16_t c = p[i];
        if (c != u'\\') {
            o[n++] = c;
            ++i;
            continue;
        }
        // Within range, because the reader accepts no string that ends in a lone backslash.
        const char16_t e = p[i + 1];
        i += 2;
        switch (e) {
            case u'b': o[n++] = u'\b'; break;
            case u'f': o[n++] = u'\f'; break;
            case u'n': o[n++] = u'\n'; break;
            case u'r': o[n++] = u'\r'; break;
            case u't': o[n++] = u'\t'; break;
            case u'u': {
                int v = 0;
                for (int k = 0; k < 4; ++k) v = v * 16 + hexValue(p[i + k]);
                // Halves of an escaped pair are written one after the other and so form the
                // character again without special handling.
                o[n++] = char16_t(v);
                i += 4;
                break;
            }
            default: o[n++] = e; break;  // " \ /
        }
    }
    out.truncate(n);
    return out;
}

bool keyIs(const char16_t* p, const Member& m, std::string_view key) {
    if (m.keyEscaped) return unescaped(p, m.keyBegin, m.keyEnd, true) == QLatin1StringView(key);
    // Lengths can be compared directly, since each character of the wanted key is matched to one
    // UTF-16 unit.
    if (m.keyEnd - m.keyBegin != qint32(key.size())) return false;
    for (size_t k = 0; k < key.size(); ++k)
        if (p[size_t(m.keyBegin) + k] != char16_t(static_cast<unsigned char>(key[k]))) return false;
    return true;
}

// Reads of a valid document's kept members, with the rules of razaravev_json_read: a member named
// twice is its last value; "else" lists skip absent and null members.
class Members {
  public:
    Members(const char16_t* p, const std::vector<Member>& members) : _p(p), _members(members) {}

    // Searches from the back so that the last of several equal names wins. Gives -1 when the
    // parent has no such member.
    qint32 find(qint32 parent, std::string_view key) const {
        for (size_t k = _members.size(); k-- > 0;)
            if (_members[k].parent == parent && keyIs(_p, _members[k], key)) return qint32(k);
        return -1;
    }
    // The order of the keys is the priority. The last value counts before null is tested: with
    // "text" given first as "a" and then as null, the search moves on to the next key.
    qint32 first(qint32 parent, std::initializer_list<std::string_view> keys) const {
        for (std::string_view key : keys)
            if (const qint32 k = find(parent, key); k >= 0 && _members[size_t(k)].kind != Kind::Null) return k;
        return -1;
    }
    const Member& at(qint32 k) const { return _members[size_t(k)]; }

    // textOf; false where its text form is the parser's to give (other numbers, arrays, objects).
    bool text(qint32 k, QString* out) const {
        // An absent member reads as an empty text and is not a failure.
        if (k < 0) {
            *out = QString();
            return true;
        }
        const Member& m = at(k);
        switch (m.kind) {
            case Kind::Null: *out = QString(); return true;
            case Kind::String:
                *out = unescaped(_p, m.valueBegin, m.valueEnd, m.valueEscaped);
                // The parser's texts come through UTF-8, whose reading drops one leading
                // byte-order mark.
                if (out->startsWith(QChar(0xFEFF))) out->remove(0, 1);
                return true;
            case Kind::True: *out = QStringLiteral("true"); return true;
            case Kind::False: *out = QStringLiteral("false"); return true;
            case Kind::Int: *out = QString::number(m.integer); return true;
            default: return false;
        }
    }
    bool text(qint32 parent, std::initializer_list<std::string_view> keys, QString* out) const {
        return text(first(parent, keys), out);
    }
    // The "ts" member as whole seconds; false for a fraction or exponent (rounding is the parser's).
    bool seconds(qint32 parent, qint64* out) const {
        const qint32 k = find(parent, "ts");
        *out = 0;
        if (k < 0) return true;
        // This also covers whole numbers of more than 18 digits. Absent members and values that
        // are not numbers give 0.
        if (at(k).kind == Kind::OtherNumber) return false;
        if (at(k).kind == Kind::Int) *out = at(k).integer;
        return true;
    }

  private:
    const char16_t* _p;
    const std::vector<Member>& _members;
};

enum class Name { StepStarted, StepFinding, StepCompleted, Sources, AnswerDelta, Other };

// Exact, case-sensitive names; other events are left to the general parser.
Name nameOf(const QString& name) {
    if (name == QLatin1StringView("answer_delta")) return Name::AnswerDelta;
    if (name == QLatin1StringView("sources")) return Name::Sources;
    if (name == QLatin1StringView("step_started")) return Name::StepStarted;
    if (name == QLatin1StringView("step_finding")) return Name::StepFinding;
    if (name == QLatin1StringView("step_completed")) return Name::StepCompleted;
    return Name::Other;
}

// Builds one of the three step events. With textFirst the finding comes from "text", else
// "finding", and findingKey is not used; without it only findingKey is read.
template <typename Step>
std::optional<RAzaravevRunEvent> step(const Members& m, std::string_view findingKey, bool textFirst) {
    Step s;
    // One value that cannot be read here gives up the whole event, so no half-filled step is
    // returned.
    if (!m.text(-1, {"id"}, &s.id) || !m.text(-1, {"label"}, &s.label) || !m.seconds(-1, &s.ts))
        return std::nullopt;
    QString finding;
    const bool ok = textFirst ? m.text(-1, {"text", "finding"}, &finding) : m.text(-1, {findingKey}, &finding);
    if (!ok) return std::nullopt;
    // Decided at compile time, because the step types name this field differently and the other
    // branch would not compile.
    if constexpr (std::is_same_v<Step, RAzaravevStepFinding>)
        s.text = std::move(finding);
    else
        s.finding = std::move(finding);
    return RAzaravevRunEvent(std::move(s));
}

std::optional<RAzaravevRunEvent> source(const Members& m) {
    const qint32 content = m.find(-1, "content");
    // The fields are read from "content" when it is an object. When it is absent, null or another
    // kind, -1 makes the same lookups read the top object.
    const qint32 at = content >= 0 && m.at(content).kind == Kind::Object ? content : -1;
    RAzaravevSource s;
    QString title;
    if (!m.text(at, {"title"}, &title) || !m.text(at, {"domain", "site_name"}, &s.domain) ||
        !m.text(at, {"url"}, &s.url) || !m.text(at, {"snippet", "detail"}, &s.snippet) ||
        !m.text(at, {"favicon"}, &s.favicon))
        return std::nullopt;
    s.title = text::trim(title);
    // A blank title gets a fixed label, so the source has something to show.
    if (s.title.isEmpty()) s.title = QStringLiteral("Source");
    return RAzaravevRunEvent(RAzaravevSourceReceived{std::move(s)});
}

}  // namespace lean_event

std::optional<RAzaravevRunEvent> readFrequentRunEvent(const QString& name, QStringView data) {
    using namespace lean_event;
    const Name which = nameOf(name);
    // Tested before reading, so an event not handled here costs no pass over its text.
    if (which == Name::Other) return std::nullopt;
    // Kept between events; given back when a hostile event made it large.
    thread_local std::vector<Member> kept;
    // The destructor runs on each way out, after the event has been built. It swaps with an empty
    // vector because clear() would keep the memory; lists with a capacity up to 4096 are kept for
    // the next event of this thread.
    struct Shrink {
        ~Shrink() {
            if (kept.capacity() > 4096) std::vector<Member>().swap(kept);
        }
    } shrink;
    Reader reader(kept);
    bool object = false;
    const Outcome outcome = reader.read(data, &object);
    // Tested before Invalid: an unsettled text must reach the parser and not end as an ignored
    // event.
    if (outcome == Outcome::Unsure) return std::nullopt;
    if (outcome == Outcome::Invalid || !object) return RAzaravevRunEvent(RAzaravevRunEventIgnored{name});
    const Members m(reader.text(), kept);
    switch (which) {
        case Name::StepStarted: return step<RAzaravevStepStarted>(m, "finding", false);
        // The finding key is empty because textFirst picks the keys itself.
        case Name::StepFinding: return step<RAzaravevStepFinding>(m, {}, true);
        case Name::StepCompleted: return step<RAzaravevStepCompleted>(m, "finding", false);
        case Name::Sources: return source(m);
        case Name::AnswerDelta: {
            // A delta without "text", or with null, becomes an empty piece of answer and not an
            // ignored event.
            RAzaravevAnswerDelta d;
            if (!m.text(-1, {"text"}, &d.text)) return std::nullopt;
            return RAzaravevRunEvent(std::move(d));
        }
        // Returned above before the read; listed so that the switch names each value.
        case Name::Other: break;
    }
    return std::nullopt;
}

}  // namespace tovik::razaravev
