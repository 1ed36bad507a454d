#include "core/network/sse/sse.h"

#include "core/network/api_client.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tovik::core {
namespace {

// How many of the (up to sixteen) bytes from `i` on are ASCII.
inline int asciiRun(const unsigned char* p, qsizetype i, qsizetype n) {
#if defined(__SSE2__)
    if (i + 16 <= n) {
        const auto high =
            unsigned(_mm_movemask_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i))));
        return high ? __builtin_ctz(high) : 16;
    }
#endif
    int k = 0;
    while (k < 16 && i + k < n && p[i + k] < 0x80) ++k;
    return k;
}

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
// `from`: bytes before it are known to be ASCII.
bool isUtf8(QByteArrayView b, qsizetype from = 0) {
    const auto* p = reinterpret_cast<const unsigned char*>(b.data());
    const qsizetype n = b.size();
    qsizetype i = from;
    while (i < n) {
        const int run = asciiRun(p, i, n);
        i += run;
        if (run == 16 || i == n) continue;
        // A lead byte and its continuation bytes; the second byte's range rules out overlong
        // forms, surrogates and code points above U+10FFFF.
        const unsigned char c = p[i];
        const auto cont = [&](qsizetype at) { return at < n && (p[at] & 0xC0) == 0x80; };
        if (c < 0xC2) return false;  // a stray continuation byte or an overlong lead
        if (c < 0xE0) {
            if (!cont(i + 1)) return false;
            i += 2;
        } else if (c < 0xF0) {
            if (!cont(i + 1) || !cont(i + 2)) return false;
            const unsigned char b1 = p[i + 1];
            if ((c == 0xE0 && b1 < 0xA0) || (c == 0xED && b1 >= 0xA0)) return false;
            i += 3;
        } else {
            if (c > 0xF4 || !cont(i + 1) || !cont(i + 2) || !cont(i + 3)) return false;
            const unsigned char b1 = p[i + 1];
            if ((c == 0xF0 && b1 < 0x90) || (c == 0xF4 && b1 >= 0x90)) return false;
            i += 4;
        }
    }
    return true;
}

bool isAscii(QByteArrayView b) {
    for (char c : b)
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    return true;
}

// Room for `n` UTF-16 units, straight from Qt's allocator: QString::fromLatin1 and
// QString(n, Qt::Uninitialized) cost as much again as the allocation around it. Freed with the
// pointer unless it becomes a string.
inline QString::DataPointer newUnits(qsizetype n) {
    QString::DataPointer units(QTypedArrayData<char16_t>::allocate(n + 1));  // and the final zero
    if (!units.d) qBadAlloc();
    return units;
}

// The string of the first `size` units.
inline QString textOf(QString::DataPointer&& units, qsizetype size) {
    units.size = size;
    units.ptr[size] = u'\0';
    return QString(std::move(units));
}

// Latin-1 (here: ASCII) bytes widened to UTF-16, sixteen at a time; the last, partial group
// overlaps the one before it.
inline void widen(const char* bytes, qsizetype n, char16_t* o) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes);
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    if (n >= 16) {
        const auto sixteen = [&](qsizetype at) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + at));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(o + at), _mm_unpacklo_epi8(v, zero));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(o + at + 8), _mm_unpackhi_epi8(v, zero));
        };
        qsizetype i = 0;
        for (; i + 16 <= n; i += 16) sixteen(i);
        if (i < n) sixteen(n - 16);
        return;
    }
    if (n >= 8) {
        const auto eight = [&](qsizetype at) {
            const __m128i v = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p + at));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(o + at), _mm_unpacklo_epi8(v, zero));
        };
        eight(0);
        eight(n - 8);
        return;
    }
#endif
    for (qsizetype i = 0; i < n; ++i) o[i] = char16_t(p[i]);
}

inline QString fromAscii(QByteArrayView bytes) {
    const qsizetype n = bytes.size();
    if (n == 0) return QString();
    QString::DataPointer units = newUnits(n);
    widen(bytes.data(), n, units.ptr);
    return textOf(std::move(units), n);
}

// UTF-16 of UTF-8 bytes that are not all ASCII, written at `o` (room for as many units as there
// are bytes: never fewer are needed); the end of what it wrote. With `Check` it also validates
// them (strict, as isUtf8) and gives null at the first fault, otherwise they are known to be UTF-8.
template <bool Check>
char16_t* decodeUtf8(QByteArrayView bytes, char16_t* o) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const qsizetype n = bytes.size();
    qsizetype i = 0;
    const auto cont = [&](qsizetype at) { return at < n && (p[at] & 0xC0) == 0x80; };
    while (i < n) {
#if defined(__SSE2__)
        // Widen sixteen bytes and keep their leading ASCII run; writing past the run is safe as
        // `o` trails `i` and the rest is written over next.
        if (i + 16 <= n) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
            const __m128i zero = _mm_setzero_si128();
            _mm_storeu_si128(reinterpret_cast<__m128i*>(o), _mm_unpacklo_epi8(v, zero));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(o + 8), _mm_unpackhi_epi8(v, zero));
            const unsigned high = unsigned(_mm_movemask_epi8(v));
            const int run = high ? __builtin_ctz(high) : 16;
            i += run;
            o += run;
            if (run == 16) continue;
        }
#endif
        if (p[i] < 0x80) {
            *o++ = char16_t(p[i++]);
            continue;
        }
        // Non-ASCII characters tend to come in words: decode them while they last.
        do {
            const unsigned c = p[i];
            if (c < 0xE0) {
                if (Check && (c < 0xC2 || !cont(i + 1))) return nullptr;
                *o++ = char16_t(((c & 0x1F) << 6) | (p[i + 1] & 0x3F));
                i += 2;
            } else if (c < 0xF0) {
                if constexpr (Check) {
                    if (!cont(i + 1) || !cont(i + 2)) return nullptr;
                    const unsigned char b1 = p[i + 1];
                    if ((c == 0xE0 && b1 < 0xA0) || (c == 0xED && b1 >= 0xA0)) return nullptr;
                }
                *o++ = char16_t(((c & 0x0F) << 12) | ((p[i + 1] & 0x3F) << 6) | (p[i + 2] & 0x3F));
                i += 3;
            } else {
                if constexpr (Check) {
                    if (c > 0xF4 || !cont(i + 1) || !cont(i + 2) || !cont(i + 3)) return nullptr;
                    const unsigned char b1 = p[i + 1];
                    if ((c == 0xF0 && b1 < 0x90) || (c == 0xF4 && b1 >= 0x90)) return nullptr;
                }
                const unsigned cp = ((c & 0x07) << 18) | ((p[i + 1] & 0x3F) << 12) |
                                    ((p[i + 2] & 0x3F) << 6) | (p[i + 3] & 0x3F);
                *o++ = char16_t(0xD800 + ((cp - 0x10000) >> 10));
                *o++ = char16_t(0xDC00 + ((cp - 0x10000) & 0x3FF));
                i += 4;
            }
        } while (i < n && p[i] >= 0x80);
    }
    return o;
}

// The text of UTF-8 bytes that are not all ASCII into `s`; with `Check`, false for bytes that are
// not UTF-8.
template <bool Check>
bool toUtf16(QByteArrayView bytes, QString& s) {
    QString::DataPointer units = newUnits(bytes.size());
    char16_t* const end = decodeUtf8<Check>(bytes, units.ptr);
    if (Check && !end) return false;
    s = textOf(std::move(units), end - units.ptr);
    return true;
}

// Text of bytes already known to be UTF-8 (so no check is repeated here). Not QString::fromUtf8,
// which would drop a leading U+FEFF that belongs to the value.
QString fromCheckedUtf8(QByteArrayView bytes, bool ascii) {
    if (ascii) return fromAscii(bytes);
    QString s;
    toUtf16<false>(bytes, s);
    return s;
}

// Event names for the life of the process, in storage that is never freed. Text over such storage
// has no reference count, so an event takes and drops its name without an atomic operation. A
// stream uses a handful of names; the pool is bounded, and a name that finds no room in it stays
// an ordinary string.
QString pooledName(QString name) {
    static std::mutex lock;
    static char16_t units[16384];
    static qsizetype used = 0;
    struct Entry {
        qsizetype at, size;
    };
    static Entry entries[512];
    static qsizetype count = 0;
    if (name.isEmpty()) return name;
    const std::lock_guard<std::mutex> hold(lock);
    const auto text = [](const Entry& e) {
        return QString::fromRawData(reinterpret_cast<const QChar*>(units + e.at), e.size);
    };
    for (qsizetype i = 0; i < count; ++i)
        if (QStringView(units + entries[i].at, entries[i].size) == name) return text(entries[i]);
    if (count == qsizetype(std::size(entries)) || name.size() > qsizetype(std::size(units)) - used)
        return name;
    std::copy_n(name.utf16(), name.size(), units + used);
    entries[count] = {used, name.size()};
    used += name.size();
    return text(entries[count++]);
}

// Sixty-four bytes of a chunk, one bit per byte: which end a line ("\n", "\r") and which are
// 0x80 or more. A block serves every line that ends in it, so most bytes are looked at once.
struct Block {
    quint64 ends = 0;
    quint64 high = 0;
};

inline Block scanBlock(const char* p) {
    Block b;
#if defined(__SSE2__)
    const __m128i lf = _mm_set1_epi8('\n');
    const __m128i cr = _mm_set1_epi8('\r');
    for (int k = 0; k < 4; ++k) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * k));
        const __m128i ends = _mm_or_si128(_mm_cmpeq_epi8(v, lf), _mm_cmpeq_epi8(v, cr));
        b.ends |= quint64(unsigned(_mm_movemask_epi8(ends))) << (16 * k);
        b.high |= quint64(unsigned(_mm_movemask_epi8(v))) << (16 * k);
    }
#else
    for (int k = 0; k < 64; ++k) {
        const auto c = static_cast<unsigned char>(p[k]);
        b.ends |= quint64(c == '\n' || c == '\r') << k;
        b.high |= quint64(c >> 7) << k;
    }
#endif
    return b;
}

// The block at `at` of a chunk of `n` bytes; past the chunk's end it reads as bytes that are
// neither line ends nor high.
inline Block blockAt(const char* d, qsizetype at, qsizetype n) {
    if (n - at >= 64) return scanBlock(d + at);
    char tail[64] = {};
    std::memcpy(tail, d + at, n - at);
    return scanBlock(tail);
}

// The bits at and above `k` (0 <= k < 64).
inline quint64 bitsFrom(qsizetype k) {
    return ~quint64(0) << k;
}

// The first line end at or after `from`, or `n`.
inline qsizetype lineEnd(const char* d, qsizetype from, qsizetype n) {
    for (qsizetype at = from; at < n; at += 64)
        if (const quint64 ends = blockAt(d, at, n).ends) return at + __builtin_ctzll(ends);
    return n;
}

std::exception_ptr formatError() {
    return std::make_exception_ptr(SseFormatException("Invalid UTF-8 in the event stream"));
}

// Whether the text is the ASCII bytes.
inline bool sameText(const QString& text, QByteArrayView bytes) {
    if (text.size() != bytes.size()) return false;
    const char16_t* t = reinterpret_cast<const char16_t*>(text.constData());
    for (qsizetype i = 0; i < bytes.size(); ++i)
        if (t[i] != char16_t(static_cast<unsigned char>(bytes[i]))) return false;
    return true;
}

// The first bytes of a line as one number, to match a field name in one comparison.
template <typename T>
inline T head(const char* d) {
    T v;
    std::memcpy(&v, d, sizeof v);
    return v;
}

// Whether the `n` bytes (1 to 16) are the same: two overlapping loads each, where a loop's end
// or a call to memcmp costs more for names of changing lengths.
inline bool sameShort(const char* a, const char* b, qsizetype n) {
    if (n >= 8)
        return ((head<quint64>(a) ^ head<quint64>(b)) |
                (head<quint64>(a + n - 8) ^ head<quint64>(b + n - 8))) == 0;
    if (n >= 4)
        return ((head<quint32>(a) ^ head<quint32>(b)) |
                (head<quint32>(a + n - 4) ^ head<quint32>(b + n - 4))) == 0;
    return a[0] == b[0] && a[n / 2] == b[n / 2] && a[n - 1] == b[n - 1];
}

inline bool sameBytes(const char* a, const char* b, qsizetype n) {
    return n <= 16 ? sameShort(a, b, n) : std::memcmp(a, b, n) == 0;
}

// Whether a line of `n` bytes holds the field: its name, then the line's end or a colon.
inline bool isDataField(const char* d, qsizetype n) {
    return n >= 4 && head<quint32>(d) == head<quint32>("data") && (n == 4 || d[4] == ':');
}
inline bool isEventField(const char* d, qsizetype n) {
    return n >= 5 && head<quint32>(d) == head<quint32>("even") && d[4] == 't' && (n == 5 || d[5] == ':');
}
inline bool isIdField(const char* d, qsizetype n) {
    return n >= 2 && head<quint16>(d) == head<quint16>("id") && (n == 2 || d[2] == ':');
}

// The value of a field whose name is `len` bytes long: after the colon and one space.
inline QByteArrayView fieldValue(QByteArrayView line, qsizetype len) {
    qsizetype v = len + 1;
    if (v >= line.size()) return {};
    if (line[v] == ' ') ++v;
    return line.sliced(v);
}

// Text longer than this has an allocation of its own, not a part of the call's shared block.
constexpr qsizetype kSharedMax = 256;
// The size of a shared block, in UTF-16 units (at most: a small chunk needs less).
constexpr qsizetype kSharedUnits = 2048;

// Names longer than this are rare and not kept for reuse.
constexpr qsizetype kReusedNameMax = 64;
// How many places after its own a name may take in the decoder's table of names.
constexpr unsigned kNameProbes = 4;

// The place of a name of `n` bytes (1 to kReusedNameMax) in the decoder's table: names that
// differ mostly differ in their length, their ends or their middle.
inline unsigned nameHash(const char* d, qsizetype n) {
    const auto at = [d](qsizetype i) { return unsigned(static_cast<unsigned char>(d[i])); };
    return unsigned(n) * 11 + at(n - 1) + at(n / 2) * 3 + at(0) * 7;
}

}  // namespace

// One line (without its line end). A line that is not UTF-8 is skipped whole, with an error in
// its place. Only "data", "event" and "id" matter, so the field name is matched in place; the
// first colon of any of them is right after the name. Inlined into the line loop: a call per
// line was a tenth of the decoding time.
[[gnu::always_inline]] inline void SseDecoder::takeLine(QByteArrayView line, bool ascii, qsizetype firstHigh,
                                                        SseOutput& out) {
    const qsizetype n = line.size();
    if (n == 0) {
        dispatch(out);
        return;
    }
    if (n > kMaxLineBytes) [[unlikely]] {
        fail(out, "An event-stream line is longer than 1 MiB");
        return;
    }
    const char* d = line.data();
    if (d[0] == 'd' && isDataField(d, n)) {
        const QByteArrayView value = fieldValue(line, 4);
        if (!_hasData) {
            // An event's first data line is checked as it becomes text (or is held), not twice.
            _dataView = value;
            _dataInView = true;
            _dataAscii = ascii;
            _hasData = true;
            return;
        }
        if (!ascii && !isUtf8(line, firstHigh)) {
            out.errors.push_back({out.events.size(), formatError()});
            return;
        }
        holdData(out);  // may drop that first line as not UTF-8
        if (qsizetype(_data.size()) + 1 + value.size() > kMaxEventBytes) [[unlikely]] {
            fail(out, "An event-stream event is larger than 8 MiB");
            return;
        }
        if (_hasData) _data.push_back('\n');
        _data.append(value.data(), value.size());
        _dataAscii = _dataAscii && ascii;
        _hasData = true;
        return;
    }
    if (!ascii && !isUtf8(line, firstHigh)) {
        out.errors.push_back({out.events.size(), formatError()});
        return;
    }
    if (d[0] == 'e') {
        if (isEventField(d, n)) setEvent(fieldValue(line, 5), ascii);
    } else if (d[0] == 'i') {
        if (isIdField(d, n)) setId(fieldValue(line, 2), ascii);
    }
    // Anything else is a comment (":") or a field that does not matter.
}

// A name found at its own place in the table costs a comparison and a copy that touches no
// reference count (pooled text).
[[gnu::always_inline]] inline void SseDecoder::setEvent(QByteArrayView value, bool ascii) {
    const qsizetype n = value.size();
    if (n > 0 && n <= kReusedNameMax) {
        const Name& name = _names[nameHash(value.data(), n) % _names.size()];
        if (name.bytes.size() == n && sameBytes(name.bytes.constData(), value.data(), n)) {
            _event = QString(name.text);  // a copy and a move, both inline
            return;
        }
    }
    setNewEvent(value, ascii);
}

// A name away from its own place, a new one, or one not kept. Names are never taken out of the
// table, only written over in their own place when the places after it are taken: so the first
// free place ends the search.
void SseDecoder::setNewEvent(QByteArrayView value, bool ascii) {
    const qsizetype n = value.size();
    if (n == 0 || n > kReusedNameMax) {
        _event = fromCheckedUtf8(value, ascii).trimmed();
        return;
    }
    const unsigned home = nameHash(value.data(), n);
    Name* slot = &_names[home % _names.size()];
    for (unsigned k = 0; k < kNameProbes; ++k) {
        Name& name = _names[(home + k) % _names.size()];
        if (name.bytes.isEmpty()) {
            slot = &name;
            break;
        }
        if (name.bytes.size() == n && sameBytes(name.bytes.constData(), value.data(), n)) {
            _event = QString(name.text);
            return;
        }
    }
    slot->bytes = value.toByteArray();
    slot->text = pooledName(fromCheckedUtf8(value, ascii).trimmed());
    _event = QString(slot->text);
}

// An id that comes again costs no new text.
void SseDecoder::setId(QByteArrayView value, bool ascii) {
    if (ascii && _id && sameText(*_id, value)) return;
    _id = makeText(value, ascii);
}

// The first data line was not checked yet: a line that is not UTF-8 goes, with an error in its
// place (no event was dispatched since it came).
void SseDecoder::copyDataView(SseOutput& out) {
    _dataInView = false;
    if (!_dataAscii && !isUtf8(_dataView)) {
        out.errors.push_back({out.events.size(), formatError()});
        _hasData = false;
        _dataAscii = true;
        return;
    }
    _data.assign(_dataView.data(), _dataView.size());
}

void SseDecoder::fail(SseOutput& out, const char* what) {
    if (_failed) return;
    _failed = true;
    out.errors.push_back({out.events.size(), std::make_exception_ptr(SseLimitException(what))});
    _partial.clear();
    _partial.squeeze();
    std::string().swap(_data);
    _dataInView = false;
    _hasData = false;
    _event.clear();
}

struct SseDecoder::SharedRelease {
    SseDecoder& decoder;
    ~SharedRelease() { decoder.releaseShared(); }
};

// Text of bytes known to be UTF-8.
QString SseDecoder::makeText(QByteArrayView bytes, bool ascii) {
    const qsizetype n = bytes.size();
    if (n == 0) return QString();
    if (n > kSharedMax) return fromCheckedUtf8(bytes, ascii);
    char16_t* const at = sharedRoom(n);
    if (ascii) {
        widen(bytes.data(), n, at);
        return sharedText(n);
    }
    return sharedText(decodeUtf8<false>(bytes, at) - at);
}

// Room for up to `units` units (at most kSharedMax) and a final zero in the shared block.
char16_t* SseDecoder::sharedRoom(qsizetype units) {
    if (_sharedEnd - _sharedNext > units) return _sharedNext;
    releaseShared();
    const qsizetype size = std::max(units + 1, std::min(kSharedUnits, _sharedHint));
    auto [header, data] = QTypedArrayData<char16_t>::allocate(size);
    if (!header) qBadAlloc();
    _shared = header;
    _sharedNext = data;
    _sharedEnd = data + size;
    return data;
}

// The string of the first `units` units at the block's room, which it takes.
QString SseDecoder::sharedText(qsizetype units) {
    char16_t* const at = _sharedNext;
    at[units] = u'\0';
    _sharedNext = at + units + 1;
    _sharedHint -= units + 1;
    _shared->ref();
    return QString(QString::DataPointer(_shared, at, units));
}

void SseDecoder::releaseShared() {
    if (_shared && !_shared->deref()) QTypedArrayData<char16_t>::deallocate(_shared);
    _shared = nullptr;
    _sharedNext = _sharedEnd = nullptr;
}

void SseDecoder::takeHeldLine(SseOutput& out) {
    takeLine(_partial, isAscii(_partial), 0, out);
    holdData(out);
    _partial.clear();
}

void SseDecoder::feed(QByteArrayView chunk, SseOutput& out) {
    if (_failed) return;
    if (!_bomChecked) {
        // Wait for three bytes before deciding about a byte-order mark split over chunks.
        _partial.append(chunk);
        if (_partial.size() < 3 && !QByteArrayView("\xEF\xBB\xBF").startsWith(_partial)) _bomChecked = true;
        if (_partial.size() < 3 && !_bomChecked) return;
        _bomChecked = true;
        QByteArray held = std::move(_partial);
        _partial.clear();
        if (held.startsWith("\xEF\xBB\xBF")) held.remove(0, 3);
        feed(held, out);
        return;
    }
    if (chunk.isEmpty()) return;  // keeps a pending "\r" pending
    // What this call can make text of: no text has more units than its bytes, and each string's
    // final zero stands for its field's name.
    _sharedHint = chunk.size() + _partial.size() + qsizetype(_data.size()) + 1;
    const SharedRelease release{*this};
    const qsizetype n = chunk.size();
    const char* d = chunk.data();
    qsizetype start = 0;                      // of the current line
    if (_afterCr && d[0] == '\n') start = 1;  // the second half of a split "\r\n"
    _afterCr = false;
    if (!_partial.isEmpty()) {
        // The line held from the chunk before ends first; the loop below then never holds one.
        const qsizetype end = lineEnd(d, start, n);
        if (_partial.size() + (end - start) > kMaxLineBytes) {
            fail(out, "An event-stream line is longer than 1 MiB");
            return;
        }
        _partial.append(chunk.sliced(start, end - start));
        if (end == n) return;
        takeHeldLine(out);
        start = pastLineEnd(d, end, n);
    }
    qsizetype base = start;      // of the block; the current line starts before base + 64
    quint64 from = ~quint64(0);  // the bits of the block from the current line's start on
    Block block = blockAt(d, base, n);
    quint64 lineHigh = 0;  // high bytes of the current line in the blocks before this one
    while (start < n && !_failed) {
        const quint64 ends = block.ends & from;
        if (ends == 0) {
            lineHigh |= block.high & from;
            base += 64;
            if (base >= n) break;
            block = blockAt(d, base, n);
            from = ~quint64(0);
            continue;
        }
        const qsizetype k = __builtin_ctzll(ends);
        const qsizetype end = base + k;
        const quint64 high = block.high & from & ~bitsFrom(k);
        const bool ascii = (lineHigh | high) == 0;
        // Where validation may start: the line's first high byte when it lies in this block.
        const qsizetype firstHigh = ascii || lineHigh != 0 ? 0 : base + __builtin_ctzll(high) - start;
        lineHigh = 0;
        takeLine(chunk.sliced(start, end - start), ascii, firstHigh, out);
        start = pastLineEnd(d, end, n);
        if (start - base < 64) {
            from = bitsFrom(start - base);
        } else {
            base = start;
            block = blockAt(d, base, n);
            from = ~quint64(0);
        }
    }
    if (_failed) return;
    if (start < n) {
        if (n - start > kMaxLineBytes) {
            fail(out, "An event-stream line is longer than 1 MiB");
            return;
        }
        _partial.append(chunk.sliced(start));
    }
    holdData(out);
}

// Where the next line starts after the line end at `end`; a "\r" that ends the chunk may be the
// first half of a "\r\n".
inline qsizetype SseDecoder::pastLineEnd(const char* d, qsizetype end, qsizetype n) {
    const qsizetype next = end + 1;
    if (d[end] != '\r') return next;
    if (next == n) {
        _afterCr = true;
        return next;
    }
    return d[next] == '\n' ? next + 1 : next;
}

void SseDecoder::finish(SseOutput& out) {
    if (_failed) return;
    if (!_bomChecked) {
        _bomChecked = true;
        if (_partial.startsWith("\xEF\xBB\xBF")) _partial.remove(0, 3);
    }
    _sharedHint = _partial.size() + qsizetype(_data.size()) + 1;
    const SharedRelease release{*this};
    if (!_partial.isEmpty()) takeHeldLine(out);
    dispatch(out);
}

void SseDecoder::addLine(QStringView line, SseOutput& out) {
    if (_failed) return;
    const QByteArray bytes = line.toUtf8();
    _sharedHint = bytes.size() + qsizetype(_data.size()) + 1;
    const SharedRelease release{*this};
    takeLine(bytes, isAscii(bytes), 0, out);
    holdData(out);
}

void SseDecoder::dispatch(SseOutput& out) {
    QString data;
    if (_dataInView) {
        _dataInView = false;
        const qsizetype n = _dataView.size();
        bool valid = true;
        if (_dataAscii) {
            data = makeText(_dataView, true);
        } else if (n > kSharedMax) {
            valid = toUtf16<true>(_dataView, data);
        } else {
            char16_t* const at = sharedRoom(n);
            char16_t* const end = decodeUtf8<true>(_dataView, at);
            valid = end != nullptr;
            if (valid) data = sharedText(end - at);
        }
        if (!valid) {
            out.errors.push_back({out.events.size(), formatError()});
            _hasData = false;
        }
    } else if (_hasData) {
        data = makeText(_data, _dataAscii);
        if (_data.capacity() > 65536)
            std::string().swap(_data);  // a large event gives its memory back
        else
            _data.clear();
    }
    // Built in place: no event is moved.
    if (_hasData || !_event.isEmpty()) {
#if defined(__cpp_aggregate_paren_init)
        out.events.emplace_back(std::move(_event), std::move(data), _id);
#else  // clang before 16 cannot build an aggregate from parentheses
        out.events.push_back(SseEvent{std::move(_event), std::move(data), _id});
#endif
    }
    _event.clear();
    _dataAscii = true;
    _hasData = false;
}

Stream<SseEvent> sseEvents(Stream<QByteArray> bytes) {
    auto attach = [bytes](const std::shared_ptr<detail::SubscriptionState<SseEvent>>& down) {
        using detail::Delivery;
        auto decoder = std::make_shared<SseDecoder>();
        // Events and errors in the order of the lines that gave them.
        auto deliver = [down](SseOutput& out) {
            std::size_t next = 0;
            for (auto& error : out.errors) {
                for (; next < error.before; ++next)
                    down->pushValue(std::move(out.events[next]), Delivery::Now);
                down->pushError(std::move(error.error), Delivery::Now);
            }
            for (; next < out.events.size(); ++next)
                down->pushValue(std::move(out.events[next]), Delivery::Now);
        };
        // A decoder past its caps ends the stream: the bytes stop and the listener is done.
        auto upLink = std::make_shared<std::weak_ptr<detail::SubscriptionState<QByteArray>>>();
        auto upSub =
            bytes.subscribe({[decoder, deliver, down, upLink](QByteArray chunk) {
                                 if (decoder->failed()) return;
                                 SseOutput out;
                                 decoder->feed(chunk, out);
                                 deliver(out);
                                 if (!decoder->failed()) return;
                                 if (const auto up = upLink->lock()) up->cancel();
                                 down->pushDone(Delivery::Now);
                             },
                             [down](std::exception_ptr e) { down->pushError(std::move(e), Delivery::Now); },
                             [decoder, deliver, down] {
                                 if (decoder->failed()) return;
                                 SseOutput out;
                                 decoder->finish(out);
                                 deliver(out);
                                 down->pushDone(Delivery::Now);
                             }});
        *upLink = upSub;
        down->setLink(
            {[upSub] { upSub->cancel(); }, [upSub] { upSub->pause(); }, [upSub] { upSub->resume(); }});
    };
    return Stream<SseEvent>(
        std::make_shared<detail::FunctionSource<SseEvent>>(bytes.isBroadcast(), std::move(attach)));
}

Stream<SseEvent> sseEvents(const ApiByteStream& stream) {
    return sseEvents(stream.stream);
}

}  // namespace tovik::core
