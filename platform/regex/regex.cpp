/*
 * Turns an ECMAScript pattern into compiled PCRE2 code and runs it with JavaScript's results for
 * exec, matchAll, replace and split. compile() checks the flags, has the pattern translated,
 * compiles the outcome and maps the groups; the RegexData it returns is shared as const by Regex
 * copies and their matches. A search wraps the string in a Subject and goes through matchAt, which
 * converts PCRE2's offsets to the pattern's own group numbers. Match buffers live in a per-thread
 * MatchScratch, so a search changes at most _lastIndex and _hitLimit in the Regex itself. Callers
 * must test isValid() before matchAt, which uses the code pointer unchecked.
 */
#include "platform/regex/regex.h"

#include "platform/regex/regex_translate_p.h"

// Has to stand before the include, as pcre2.h requires it. Width 16 is QString's own code unit, so
// buffers pass without conversion and PCRE2's offsets are QString indexes.
#define PCRE2_CODE_UNIT_WIDTH 16
#include <pcre2.h>

#include <limits>

namespace tovik {

namespace regex_detail {

// Written by compile() alone and const from then on, which is what lets threads share it. When
// valid is false, error says why, and code may be null.
struct RegexData {
    QString source;
    RegexFlags flags;
    bool valid = false;
    QString error;
    // Stays -1 for bad flags and for patterns that PCRE2 itself rejects.
    qsizetype errorOffset = -1;
    pcre2_code_16* code = nullptr;
    int captureCount = 0;
    std::vector<QString> names;  // per group, index 0 = group 1
    bool hasNamed = false;
    uint32_t pcrePairs = 1;            // PCRE2's groups (ours and the hidden ones) plus the whole match
    std::vector<uint32_t> pcreGroup;   // our group n -> PCRE2 group number; [0] = 0
    std::vector<uint32_t> pcreHidden;  // hidden group k -> PCRE2 group number
    // Entry n - 1 belongs to group n. The value is an index into pcreHidden, or negative when no
    // hidden group encloses the capture.
    std::vector<int> captureParent;    // see Translation
    std::vector<int> hiddenParent;

    // Not copyable, because the destructor frees code and a copy would free it a second time.
    RegexData() = default;
    RegexData(const RegexData&) = delete;
    RegexData& operator=(const RegexData&) = delete;
    ~RegexData() {
        if (code) pcre2_code_free_16(code);
    }
};

}  // namespace regex_detail

using regex_detail::RegexData;

namespace {

// An empty capture is an empty, non-null QString, so that it stays apart from an undefined one.
QString slice(const QString& s, qsizetype start, qsizetype length) {
    QString r = s.mid(start, length);
    if (r.isNull()) r = QStringLiteral("");
    return r;
}

// Per-thread match context and match data: matching allocates nothing once warm, and one compiled
// pattern serves any number of threads.
struct MatchScratch {
    // Creation can fail and give null. matchAt refuses to run without a context; without the
    // larger stack, matching goes on with PCRE2's default one.
    pcre2_match_context_16* context = pcre2_match_context_create_16(nullptr);
    // The JIT's backtracking stack grows up to this; a pattern needing more reruns in the interpreter,
    // which the depth and heap limits bound.
    pcre2_jit_stack_16* jitStack = pcre2_jit_stack_create_16(32 * 1024, 8 * 1024 * 1024, nullptr);
    // The block outlives single matches and is shared by the patterns this thread runs; pairs is
    // its capacity, not the size the current pattern needs.
    pcre2_match_data_16* data = nullptr;
    uint32_t pairs = 0;

    MatchScratch() {
        // With a null callback, PCRE2 takes the last argument as the stack itself.
        if (context && jitStack) pcre2_jit_stack_assign_16(context, nullptr, jitStack);
    }
    ~MatchScratch() {
        if (data) pcre2_match_data_free_16(data);
        if (context) pcre2_match_context_free_16(context);
        if (jitStack) pcre2_jit_stack_free_16(jitStack);
    }
    // Returns a block with room for at least the needed pairs and only ever grows it: after a
    // pattern needing 8 pairs, one needing 3 reuses the same block. If creation fails, pairs drops
    // to 0, so the next call tries again.
    pcre2_match_data_16* dataFor(uint32_t needed) {
        if (needed > pairs) {
            if (data) pcre2_match_data_free_16(data);
            data = pcre2_match_data_create_16(needed, nullptr);
            pairs = data ? needed : 0;
        }
        return data;
    }
};

// Built on a thread's first match and destroyed when the thread ends. The next match on the same
// thread overwrites its contents, so results must be copied out before then, as matchAt does.
MatchScratch& scratch() {
    thread_local MatchScratch s;
    return s;
}

// PCRE2 returns a negative count for a code it does not know or a message too long for the buffer;
// the result is then a null string.
QString pcreMessage(int code) {
    PCRE2_UCHAR16 buffer[256];
    const int n = pcre2_get_error_message_16(code, buffer, 256);
    return n > 0 ? QString::fromUtf16(reinterpret_cast<const char16_t*>(buffer), n) : QString();
}

// Reads PCRE2's name table: "g<n>" is our group n, "h<k>" hidden group k.
bool mapGroups(RegexData* d) {
    // Relies on code, captureCount and hiddenParent being set already. A false result means the
    // table does not fit the translation's groups.
    uint32_t captures = 0, count = 0, entrySize = 0;
    PCRE2_SPTR16 table = nullptr;
    pcre2_pattern_info_16(d->code, PCRE2_INFO_CAPTURECOUNT, &captures);
    pcre2_pattern_info_16(d->code, PCRE2_INFO_NAMECOUNT, &count);
    pcre2_pattern_info_16(d->code, PCRE2_INFO_NAMEENTRYSIZE, &entrySize);
    pcre2_pattern_info_16(d->code, PCRE2_INFO_NAMETABLE, &table);
    d->pcrePairs = captures + 1;
    // PCRE2 numbers its groups from 1, so 0 can stand for "not seen yet" until the checks at the
    // end. Entry 0 keeps its 0 for good: it is the whole match.
    d->pcreGroup.assign(size_t(d->captureCount) + 1, 0);
    d->pcreHidden.assign(d->hiddenParent.size(), 0);
    for (uint32_t i = 0; i < count; ++i) {
        const PCRE2_SPTR16 entry = table + size_t(i) * entrySize;
        // In the 16-bit library an entry is the group number in one code unit, then the
        // zero-terminated name. The entry size is counted in code units too.
        const uint32_t number = entry[0];
        const QString name = QString::fromUtf16(reinterpret_cast<const char16_t*>(entry + 1));
        bool ok = false;
        // The number follows a one-letter prefix: "g12" gives index 12.
        const int index = name.mid(1).toInt(&ok);
        if (!ok || index < 0) return false;
        // The two kinds count differently: g from 1, like JavaScript's groups, and h from 0, as an
        // index into pcreHidden.
        if (name.startsWith(u'g') && index >= 1 && index <= d->captureCount)
            d->pcreGroup[size_t(index)] = number;
        else if (name.startsWith(u'h') && size_t(index) < d->pcreHidden.size())
            d->pcreHidden[size_t(index)] = number;
        else
            return false;
    }
    // A 0 left here would make a capture read as the whole match, so the pattern is rejected
    // instead.
    for (size_t n = 1; n < d->pcreGroup.size(); ++n)
        if (d->pcreGroup[n] == 0) return false;
    for (uint32_t h : d->pcreHidden)
        if (h == 0) return false;
    return true;
}

// Gives a non-null result even on failure, with valid false and error set; the accessors of Regex
// rely on that and dereference without a test.
std::shared_ptr<const RegexData> compile(const QString& pattern, const QString& flagText) {
    auto d = std::make_shared<RegexData>();
    d->source = pattern;
    if (!regex_detail::parseFlags(flagText, &d->flags)) {
        d->error = QStringLiteral("Invalid regular expression flags");
        return d;
    }
    const regex_detail::Translation t = regex_detail::translate(pattern, d->flags);
    if (!t.ok) {
        d->error = t.error;
        d->errorOffset = t.errorOffset;
        return d;
    }
    // Non-u patterns run on code units (no UTF mode), u patterns on code points. UCP makes case folding
    // Unicode-wide; the translation never emits \d \w \s \b, so UCP changes nothing else.
    uint32_t options = PCRE2_UCP | PCRE2_MATCH_UNSET_BACKREF;
    // Sticky patterns only ever match at the start offset; anchoring them here keeps them on the JIT,
    // which does not take PCRE2_ANCHORED at match time.
    if (d->flags.sticky) options |= PCRE2_ANCHORED;
    // Skipping PCRE2's own check makes well-formed UTF-16 from the translation a precondition; on
    // ill-formed text its behaviour would be undefined.
    if (d->flags.unicode) options |= PCRE2_UTF | PCRE2_NO_UTF_CHECK;
    // Without u, i is spelled out by the translation (JS case classes differ from Unicode folding).
    if (d->flags.ignoreCase && d->flags.unicode) options |= PCRE2_CASELESS;
    int errorCode = 0;
    // Counts in the translated text, which differs from the pattern the caller wrote, so it is not
    // passed on as errorOffset.
    PCRE2_SIZE errorAt = 0;
    d->code = pcre2_compile_16(reinterpret_cast<PCRE2_SPTR16>(t.pcre.utf16()), PCRE2_SIZE(t.pcre.size()),
                               options, &errorCode, &errorAt, nullptr);
    if (!d->code) {
        switch (errorCode) {
            case PCRE2_ERROR_LOOKBEHIND_NOT_FIXED_LENGTH:
                d->error = QStringLiteral(
                    "Look-behind of variable length is not supported; rewrite it with alternatives of fixed "
                    "length");
                break;
            case PCRE2_ERROR_UNKNOWN_UNICODE_PROPERTY:
                d->error = QStringLiteral("Invalid property name");
                break;
            default:
                d->error = QStringLiteral("Pattern not supported: ") + pcreMessage(errorCode);
                break;
        }
        return d;
    }
    pcre2_jit_compile_16(d->code, PCRE2_JIT_COMPLETE);  // without it, matching uses the interpreter
    d->captureCount = t.captureCount;
    d->names = t.groupNames;
    d->captureParent = t.captureParent;
    d->hiddenParent = t.hiddenParent;
    // mapGroups sizes its tables from captureCount and hiddenParent, so it has to come after the
    // assignments above. On failure the code is kept but valid stays false, and the destructor
    // frees it.
    if (!mapGroups(d.get())) {
        d->error = QStringLiteral("Pattern not supported: group table");
        return d;
    }
    for (const QString& n : d->names) d->hasNamed = d->hasNamed || !n.isEmpty();
    d->valid = true;
    return d;
}

// One shared object for all default-constructed Regex values, so that _data is never null. The
// static is initialised once, even when several threads arrive together.
std::shared_ptr<const RegexData> emptyData() {
    static const std::shared_ptr<const RegexData> d = [] {
        auto data = std::make_shared<RegexData>();
        data->error = QStringLiteral("No pattern");
        return data;
    }();
    return d;
}

bool isLimitError(int rc) {
    // Codes that mean the search was given up, so the answer is unknown rather than "no match".
    // PCRE2_ERROR_JIT_STACKLIMIT is not among them because matchAt reruns that case in the
    // interpreter.
    return rc == PCRE2_ERROR_MATCHLIMIT || rc == PCRE2_ERROR_DEPTHLIMIT || rc == PCRE2_ERROR_HEAPLIMIT ||
           rc == PCRE2_ERROR_NOMEMORY;
}

// $1..$99, $<name>, $&, $`, $', $$ as GetSubstitution reads them.
QString expandTemplate(const RegexMatch& m, const QString& tpl, bool hasNamed) {
    const QString& s = m.input();
    const int groups = m.groupCount();
    QString out;
    out.reserve(tpl.size());
    const qsizetype n = tpl.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = tpl[i];
        // A '$' at the very end of the template has nothing to select and is copied as it is.
        if (c != u'$' || i + 1 >= n) {
            out += c;
            continue;
        }
        const QChar next = tpl[i + 1];
        if (next == u'$') {
            out += u'$';
            ++i;
        } else if (next == u'&') {
            out += m.text();
            ++i;
        } else if (next == u'`') {
            out += s.left(m.index());
            ++i;
        } else if (next == u'\'') {
            out += s.mid(std::min(m.end(), s.size()));
            ++i;
        } else if (next.unicode() >= '0' && next.unicode() <= '9') {
            // Two digits are taken only if such a group exists. With 3 groups, "$12" is group 1
            // followed by a literal "2"; with 12 groups it is group 12. "$03" is group 3, while
            // "$0" selects nothing.
            int index = next.unicode() - '0';
            int digits = 1;
            if (i + 2 < n && tpl[i + 2].unicode() >= '0' && tpl[i + 2].unicode() <= '9') {
                const int two = index * 10 + (tpl[i + 2].unicode() - '0');
                if (two >= 1 && two <= groups) {
                    index = two;
                    digits = 2;
                }
            }
            if (index >= 1 && index <= groups) {
                out += m.captured(index);  // undefined reads as ""
                // Leaves i on the last digit; the loop's own increment then steps past it.
                i += digits;
            } else {
                // Only the '$' is written here. The digits follow as ordinary text in the next
                // rounds, so "$0" comes out unchanged.
                out += u'$';
            }
        } else if (next == u'<' && hasNamed) {
            const qsizetype close = tpl.indexOf(u'>', i + 2);
            // Without a closing '>' the '$' is literal and the rest of the template is read on as
            // usual.
            if (close < 0) {
                out += u'$';
                continue;
            }
            out += m.captured(tpl.mid(i + 2, close - i - 2));
            i = close;
        } else {
            out += u'$';
        }
    }
    return out;
}

}  // namespace

// ---- RegexMatch ----

bool RegexMatch::hasCaptured(int group) const {
    // _offsets holds a start and an end per group, group n at 2n and 2n + 1, with -1 for
    // undefined. (a)|(b) on "b" gives 0, 1, -1, -1, 0, 1: the whole match, group 1 undefined,
    // group 2.
    return group >= 0 && group <= groupCount() && _offsets[2 * group] >= 0;
}
qsizetype RegexMatch::capturedStart(int group) const {
    return hasCaptured(group) ? _offsets[2 * group] : -1;
}
qsizetype RegexMatch::capturedLength(int group) const {
    return hasCaptured(group) ? _offsets[2 * group + 1] - _offsets[2 * group] : -1;
}
qsizetype RegexMatch::capturedEnd(int group) const {
    return hasCaptured(group) ? _offsets[2 * group + 1] : -1;
}
QString RegexMatch::captured(int group) const {
    // Undefined is a null string and an empty capture is not, so isNull() tells them apart.
    if (!hasCaptured(group)) return QString();
    return slice(_subject, _offsets[2 * group], _offsets[2 * group + 1] - _offsets[2 * group]);
}
int RegexMatch::groupIndex(const QString& name) const {
    // Unnamed groups are stored with an empty name, so an empty argument would otherwise find the
    // first of them.
    if (!_data || name.isEmpty()) return -1;
    for (size_t i = 0; i < _data->names.size(); ++i)
        if (_data->names[i] == name) return int(i) + 1;
    return -1;
}
QStringList RegexMatch::groupNames() const {
    QStringList names;
    if (_data)
        for (const QString& n : _data->names)
            if (!n.isEmpty()) names << n;
    return names;
}

// ---- Regex ----

// The subject as PCRE2 reads it. In u mode PCRE2 needs valid UTF-16, so lone surrogates are handed to it
// as the noncharacter U+FFFF (the translation writes surrogates in the pattern the same way); both are
// one code unit, so every offset stays that of the caller's string.
struct Regex::Subject {
    // Only a reference, so the caller's string must outlive the Subject. execAt hands this text to
    // the match, so captures show the original surrogates and not their U+FFFF replacements.
    const QString& text;
    QString fixed;
    const char16_t* data = nullptr;
    qsizetype size = 0;

    Subject(const QString& s, bool unicode) : text(s) {
        data = reinterpret_cast<const char16_t*>(s.utf16());
        size = s.size();
        // Without UTF mode PCRE2 takes any code unit, lone surrogates included.
        if (!unicode) return;
        for (qsizetype i = 0; i < size; ++i) {
            const QChar c = s[i];
            if (!c.isSurrogate()) continue;
            // A proper pair is stepped over whole; otherwise its low half would be looked at next
            // and taken for a lone one.
            if (c.isHighSurrogate() && i + 1 < size && s[i + 1].isLowSurrogate()) {
                ++i;
                continue;
            }
            // The copy is made at the first lone surrogate only, so well-formed text costs just
            // the scan. s is not empty here, so fixed is non-null afterwards and marks that the
            // copy exists.
            if (fixed.isNull()) fixed = s;
            fixed[i] = QChar(0xFFFF);
        }
        // Taken after the loop, because writing to fixed can detach it and move its buffer.
        if (!fixed.isNull()) data = reinterpret_cast<const char16_t*>(fixed.utf16());
    }
};

Regex::Regex() : _data(emptyData()) {}
Regex::Regex(const QString& pattern, const QString& flags) : _data(compile(pattern, flags)) {}
// Written by hand because the atomic _hitLimit cannot be copied. A new member must be added here
// and in the assignment below. The compiled data is shared, not compiled again.
Regex::Regex(const Regex& other)
    : _data(other._data),
      _limits(other._limits),
      _lastIndex(other._lastIndex),
      _hitLimit(other.lastExecHitLimit()) {}
Regex& Regex::operator=(const Regex& other) {
    _data = other._data;
    _limits = other._limits;
    _lastIndex = other._lastIndex;
    _hitLimit.store(other.lastExecHitLimit(), std::memory_order_relaxed);
    return *this;
}
Regex::~Regex() = default;

bool Regex::isValid() const {
    return _data->valid;
}
QString Regex::errorString() const {
    return _data->error;
}
qsizetype Regex::errorOffset() const {
    return _data->errorOffset;
}
QString Regex::source() const {
    return _data->source;
}
QString Regex::flags() const {
    return regex_detail::flagsText(_data->flags);
}
bool Regex::global() const {
    return _data->flags.global;
}
bool Regex::ignoreCase() const {
    return _data->flags.ignoreCase;
}
bool Regex::multiline() const {
    return _data->flags.multiline;
}
bool Regex::dotAll() const {
    return _data->flags.dotAll;
}
bool Regex::unicode() const {
    return _data->flags.unicode;
}
bool Regex::sticky() const {
    return _data->flags.sticky;
}
bool Regex::hasIndices() const {
    return _data->flags.hasIndices;
}
int Regex::captureCount() const {
    return _data->captureCount;
}
QStringList Regex::groupNames() const {
    QStringList names;
    for (const QString& n : _data->names)
        if (!n.isEmpty()) names << n;
    return names;
}

// 1 match, 0 none, -1 a limit was hit.
int Regex::matchAt(const Subject& s, qsizetype start, bool anchored, std::vector<qsizetype>* offsets) const {
    // Needs a valid pattern and a start within 0..size. *offsets is written only when the result
    // is 1.
    const RegexData& d = *_data;
    MatchScratch& sc = scratch();
    pcre2_match_data_16* md = sc.dataFor(d.pcrePairs);
    // Running out of memory is reported like a limit, since nothing was learned about the subject.
    if (!md || !sc.context) return -1;
    // Set again for each match: the context belongs to the thread and still holds the limits of
    // whichever Regex ran last.
    pcre2_set_match_limit_16(sc.context, _limits.matchLimit);
    pcre2_set_depth_limit_16(sc.context, _limits.depthLimit);
    pcre2_set_heap_limit_16(sc.context, _limits.heapLimitKiB);
    // A sticky pattern was anchored when compiled and needs no option here. Other patterns get it
    // from split, at the price of running in the interpreter.
    uint32_t options = anchored && !d.flags.sticky ? PCRE2_ANCHORED : 0;
    if (d.flags.unicode) options |= PCRE2_NO_UTF_CHECK;  // Subject made it valid
    int rc = pcre2_match_16(d.code, reinterpret_cast<PCRE2_SPTR16>(s.data), PCRE2_SIZE(s.size),
                            PCRE2_SIZE(start), options, md, sc.context);
    if (rc == PCRE2_ERROR_JIT_STACKLIMIT)
        rc = pcre2_match_16(d.code, reinterpret_cast<PCRE2_SPTR16>(s.data), PCRE2_SIZE(s.size),
                            PCRE2_SIZE(start), options | PCRE2_NO_JIT, md, sc.context);
    // PCRE2_ERROR_NOMATCH and the remaining errors all end as 0.
    if (rc < 0) return isLimitError(rc) ? -1 : 0;
    const PCRE2_SIZE* ov = pcre2_get_ovector_pointer_16(md);
    // rc is one more than the highest group that was set: with rc 2, groups 0 and 1 can hold
    // values and higher ones are unset. An rc of 0 would mean too few pairs, and then every pair
    // counts.
    const uint32_t set = rc == 0 ? d.pcrePairs : std::min<uint32_t>(uint32_t(rc), d.pcrePairs);
    auto span = [&](uint32_t group, qsizetype* start, qsizetype* end) {
        if (group >= set || ov[2 * group] == PCRE2_UNSET) return false;
        *start = qsizetype(ov[2 * group]);
        *end = qsizetype(ov[2 * group + 1]);
        return true;
    };
    // Hidden groups hold the last iteration of each repeated group; a capture (or an inner hidden
    // group) outside that iteration is left over from an earlier one and reads as undefined.
    // Outer hidden groups have higher numbers, so one pass from the top settles every parent first.
    struct Iteration {
        bool ok = false;
        qsizetype start = -1, end = -1;
    };
    std::vector<Iteration> last(d.pcreHidden.size());
    auto inside = [&](int parent, qsizetype start, qsizetype end) {
        if (parent < 0) return true;
        const Iteration& p = last[size_t(parent)];
        return p.ok && start >= p.start && end <= p.end;
    };
    // Counts down from size - 1 to 0 without letting the unsigned k wrap, and does nothing for an
    // empty list. A hidden group whose parent is not ok fails too, so leftovers are dropped at
    // each depth of nesting.
    for (size_t k = last.size(); k-- > 0;) {
        Iteration& it = last[k];
        it.ok = span(d.pcreHidden[k], &it.start, &it.end) && inside(d.hiddenParent[k], it.start, it.end);
    }
    // Everything starts as undefined; the groups passed over below simply stay so.
    offsets->assign(size_t(d.captureCount + 1) * 2, -1);
    for (int n = 0; n <= d.captureCount; ++n) {
        qsizetype start = 0, end = 0;
        if (!span(d.pcreGroup[size_t(n)], &start, &end)) continue;
        // For (?:(a)|b)* on "ab", PCRE2 still holds 0..1 for group 1, but the last iteration is
        // 1..2. Since 0 < 1 the capture lies outside it and stays undefined, as in JavaScript. The
        // whole match, n == 0, has no parent entry.
        if (n > 0 && !inside(d.captureParent[size_t(n - 1)], start, end)) continue;
        (*offsets)[2 * size_t(n)] = start;
        (*offsets)[2 * size_t(n) + 1] = end;
    }
    return 1;
}

std::optional<RegexMatch> Regex::execAt(const Subject& s, qsizetype start, bool anchored) const {
    RegexMatch m;
    const int rc = matchAt(s, start, anchored, &m._offsets);
    // Only ever sets the flag. The public methods clear it once at their start, so a limit hit in
    // one of many attempts is still visible when the call returns.
    if (rc < 0) _hitLimit.store(true, std::memory_order_relaxed);
    if (rc != 1) return std::nullopt;
    // Shares ownership, so group names still work after the Regex is destroyed or reassigned.
    m._data = _data;
    m._subject = s.text;
    return m;
}

// One code point forward with u, else one code unit: from the start of a surrogate pair, to index
// + 2 with u and index + 1 without. In u mode, stopping inside a pair would hand PCRE2 a start
// that is not a character boundary.
qsizetype Regex::advance(const QString& s, qsizetype index) const {
    if (_data->flags.unicode && index + 1 < s.size() && s[index].isHighSurrogate() &&
        s[index + 1].isLowSurrogate())
        return index + 2;
    return index + 1;
}

std::optional<RegexMatch> Regex::exec(const QString& subject, qsizetype startIndex) const {
    _hitLimit.store(false, std::memory_order_relaxed);
    // A start equal to the size is allowed, because an empty match can still succeed there.
    if (!isValid() || startIndex > subject.size()) return std::nullopt;
    qsizetype start = std::max<qsizetype>(startIndex, 0);
    // In u mode a start inside a surrogate pair begins at the pair, as V8 does.
    if (unicode() && start > 0 && start < subject.size() && subject[start].isLowSurrogate() &&
        subject[start - 1].isHighSurrogate())
        --start;
    const Subject s(subject, unicode());
    return execAt(s, start, sticky());
}

bool Regex::test(const QString& subject, qsizetype startIndex) const {
    return exec(subject, startIndex).has_value();
}

std::optional<RegexMatch> Regex::exec(const QString& subject) {
    // Without g or y the search starts at 0 and _lastIndex is neither read nor changed.
    if (!global() && !sticky()) return exec(subject, 0);
    const qsizetype start = std::max<qsizetype>(_lastIndex, 0);
    if (start > subject.size()) {
        // This path never reaches the const exec, so it has to clear the flag itself.
        _hitLimit.store(false, std::memory_order_relaxed);
        _lastIndex = 0;
        return std::nullopt;
    }
    std::optional<RegexMatch> m = exec(subject, start);
    // After an empty match _lastIndex stays where the match was: a* with g on "b" matches at 0
    // each time, so a loop over this method must move on by itself. A failure, a limit included,
    // resets it to 0.
    _lastIndex = m ? m->end() : 0;
    return m;
}

// Moves _lastIndex just as exec does for g and y patterns, so repeated calls can give different
// answers.
bool Regex::test(const QString& subject) {
    return exec(subject).has_value();
}

std::vector<RegexMatch> Regex::collect(const Subject& s, bool all) const {
    std::vector<RegexMatch> out;
    qsizetype pos = 0;
    // The end position is tried as well, since a pattern may match the empty string there.
    while (pos <= s.size) {
        std::optional<RegexMatch> m = execAt(s, pos, sticky());
        if (!m) break;  // also on a limit: the rest would only burn the budget again
        out.push_back(std::move(*m));
        if (!all) break;
        const RegexMatch& last = out.back();
        // An empty match has to be stepped past or the loop would not end. a* on "ba" gives "" at
        // 0, "a" at 1..2 and "" at 2; then pos becomes 3 and the loop stops.
        pos = last.length() == 0 ? advance(s.text, last.end()) : last.end();
    }
    return out;
}

std::vector<RegexMatch> Regex::matchAll(const QString& subject) const {
    _hitLimit.store(false, std::memory_order_relaxed);
    if (!isValid()) return {};
    const Subject s(subject, unicode());
    // Collects all matches whether or not the g flag is set, and leaves _lastIndex alone.
    return collect(s, true);
}

template <typename Expand>
QString Regex::replaceWith(const QString& subject, Expand expand) const {
    _hitLimit.store(false, std::memory_order_relaxed);
    if (!isValid()) return subject;
    const Subject s(subject, unicode());
    // Matches are complete before expand first runs. A replacer may therefore run other searches
    // on this thread, although they reuse the scratch buffers.
    const std::vector<RegexMatch> matches = collect(s, global());
    if (matches.empty()) return subject;
    QString out;
    out.reserve(subject.size());
    qsizetype next = 0;
    for (const RegexMatch& m : matches) {
        // sliced needs a length of at least 0, so a match that begins before the text already
        // copied is passed over.
        if (m.index() < next) continue;
        out += QStringView(subject).sliced(next, m.index() - next);
        out += expand(m);
        next = m.end();
    }
    out += QStringView(subject).sliced(next);
    return out;
}

QString Regex::replace(const QString& subject, const QString& replacement) const {
    const bool named = _data->hasNamed;
    return replaceWith(subject, [&](const RegexMatch& m) { return expandTemplate(m, replacement, named); });
}

QString Regex::replace(const QString& subject,
                       const std::function<QString(const RegexMatch&)>& replacer) const {
    // An empty std::function removes the matched text.
    return replaceWith(subject, [&](const RegexMatch& m) { return replacer ? replacer(m) : QString(); });
}

QStringList Regex::split(const QString& subject, qsizetype limit) const {
    _hitLimit.store(false, std::memory_order_relaxed);
    QStringList out;
    // Tested before validity, so a limit of 0 gives an empty list even for an invalid pattern. A
    // negative limit means no limit.
    if (limit == 0) return out;
    const qsizetype lim = limit < 0 ? std::numeric_limits<qsizetype>::max() : limit;
    if (!isValid()) return {subject};
    const Subject s(subject, unicode());
    const qsizetype size = subject.size();
    std::vector<qsizetype> offsets;
    // The loop below would not run for an empty subject. A pattern that matches it gives no pieces
    // at all; any other gives one empty piece.
    if (size == 0) {
        const int rc = matchAt(s, 0, true, &offsets);
        if (rc < 0) _hitLimit.store(true, std::memory_order_relaxed);
        if (rc == 1) return out;
        return {subject};
    }
    // Every position is tried as a sticky match, as @@split does.
    qsizetype p = 0;
    // p is where the current piece begins and q the position being tried; q never falls behind p.
    qsizetype q = 0;
    while (q < size) {
        const int rc = matchAt(s, q, true, &offsets);
        // The pieces found so far are kept, and the text from p on becomes one last piece.
        if (rc < 0) {
            _hitLimit.store(true, std::memory_order_relaxed);
            break;
        }
        if (rc == 0) {
            q = advance(subject, q);
            continue;
        }
        const qsizetype e = std::min(offsets[1], size);
        // An empty match at the start of a piece would cut nothing off. For an empty pattern on
        // "ab", q = 0 is skipped, q = 1 yields "a", q = 1 is then skipped because p is 1 too, and
        // the tail is "b".
        if (e == p) {
            q = advance(subject, q);
            continue;
        }
        out << slice(subject, p, q - p);
        if (out.size() == lim) return out;
        p = e;
        // Captures go between the pieces and count towards the limit: "a1b" split by (\d) gives
        // "a", "1", "b". An undefined capture becomes a null string.
        for (int g = 1; g <= captureCount(); ++g) {
            out << (offsets[2 * g] < 0 ? QString()
                                       : slice(subject, offsets[2 * g], offsets[2 * g + 1] - offsets[2 * g]));
            if (out.size() == lim) return out;
        }
        q = p;
    }
    // The tail is added even when empty: "a," split by a comma gives "a" and "".
    out << slice(subject, p, size - p);
    return out;
}

}  // namespace tovik
