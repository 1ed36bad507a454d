#include "core/network/sse/sse.h"

#include "core/network/api_client.h"

#include <QStringDecoder>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tovik::core {
namespace {

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool isUtf8(QByteArrayView b) {
    const auto* p = reinterpret_cast<const unsigned char*>(b.data());
    const qsizetype n = b.size();
    qsizetype i = 0;
    while (i < n) {
        if (i + 8 <= n) {  // eight ASCII bytes at a time
            quint64 w;
            std::memcpy(&w, p + i, 8);
            if ((w & 0x8080808080808080ull) == 0) {
                i += 8;
                continue;
            }
        }
        const unsigned char c = p[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        int len;
        unsigned cp;
        if (c >= 0xC2 && c <= 0xDF)
            len = 2, cp = c & 0x1F;
        else if (c >= 0xE0 && c <= 0xEF)
            len = 3, cp = c & 0x0F;
        else if (c >= 0xF0 && c <= 0xF4)
            len = 4, cp = c & 0x07;
        else
            return false;
        if (i + len > n) return false;
        for (int k = 1; k < len; ++k) {
            if ((p[i + k] & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (p[i + k] & 0x3F);
        }
        if ((len == 3 && (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF))) ||
            (len == 4 && (cp < 0x10000 || cp > 0x10FFFF)))
            return false;
        i += len;
    }
    return true;
}

bool isAscii(QByteArrayView b) {
    for (char c : b)
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    return true;
}

// Text of bytes already known to be UTF-8. QString::fromUtf8 would drop a leading U+FEFF,
// which belongs to the value here.
QString fromCheckedUtf8(QByteArrayView bytes, bool ascii) {
    if (ascii) return QString::fromLatin1(bytes);
    QString s(bytes.size(), Qt::Uninitialized);
    QStringDecoder decoder(QStringDecoder::Utf8,
                           QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    const QChar* end = decoder.appendToBuffer(s.data(), bytes);
    s.truncate(end - s.constData());
    return s;
}

// The next "\n" or "\r" at or after `i` (`n` when none); `high` tells whether a byte of 0x80 or
// more came before it. One pass finds the line and whether it needs UTF-8 decoding.
inline qsizetype nextLineEnd(const char* p, qsizetype i, qsizetype n, bool& high) {
    unsigned h = 0;
#if defined(__SSE2__)
    const __m128i lf = _mm_set1_epi8('\n');
    const __m128i cr = _mm_set1_epi8('\r');
    for (; i + 16 <= n; i += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
        const unsigned ends =
            unsigned(_mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(v, lf), _mm_cmpeq_epi8(v, cr))));
        const unsigned top = unsigned(_mm_movemask_epi8(v));
        if (ends) {
            const unsigned k = unsigned(__builtin_ctz(ends));
            high = (h | (top & ((1u << k) - 1))) != 0;
            return i + k;
        }
        h |= top;
    }
#endif
    for (; i < n; ++i) {
        const unsigned char c = static_cast<unsigned char>(p[i]);
        if (c == '\n' || c == '\r') break;
        h |= c & 0x80;
    }
    high = h != 0;
    return i;
}

std::exception_ptr formatError() {
    return std::make_exception_ptr(SseFormatException("Invalid UTF-8 in the event stream"));
}

}  // namespace

// One line (without its line end). False when it is not UTF-8: it is then skipped whole.
bool SseDecoder::takeLine(QByteArrayView line, bool ascii, std::vector<SseEvent>& out) {
    const qsizetype n = line.size();
    if (n == 0) {
        dispatch(out);
        return true;
    }
    if (!ascii && !isUtf8(line)) return false;
    const char* d = line.data();
    if (d[0] == ':') return true;  // comment
    const void* c = std::memchr(d, ':', n);
    const qsizetype colon = c ? static_cast<const char*>(c) - d : n;
    qsizetype v = c ? colon + 1 : n;
    if (v < n && d[v] == ' ') ++v;
    const QByteArrayView value = line.sliced(v);
    if (colon == 4 && std::memcmp(d, "data", 4) == 0) {
        if (_hasData) _data.append('\n');
        _data.append(value);
        _dataAscii = _dataAscii && ascii;
        _hasData = true;
    } else if (colon == 5 && std::memcmp(d, "event", 5) == 0) {
        if (value != _lastNameBytes || _lastName.isNull()) {
            _lastName = fromCheckedUtf8(value, ascii).trimmed();
            _lastNameBytes = value.toByteArray();
        }
        _event = _lastName;
    } else if (colon == 2 && d[0] == 'i' && d[1] == 'd') {
        _id = fromCheckedUtf8(value, ascii);
    }
    return true;
}

std::exception_ptr SseDecoder::feed(QByteArrayView chunk, std::vector<SseEvent>& out) {
    if (!_bomChecked) {
        // Wait for three bytes before deciding about a byte-order mark split over chunks.
        _partial.append(chunk);
        if (_partial.size() < 3 && !QByteArrayView("\xEF\xBB\xBF").startsWith(_partial)) _bomChecked = true;
        if (_partial.size() < 3 && !_bomChecked) return nullptr;
        _bomChecked = true;
        QByteArray held = std::move(_partial);
        _partial.clear();
        if (held.startsWith("\xEF\xBB\xBF")) held.remove(0, 3);
        return feed(held, out);
    }
    if (chunk.isEmpty()) return nullptr;  // keeps a pending "\r" pending
    bool ok = true;
    const qsizetype n = chunk.size();
    const char* d = chunk.data();
    qsizetype start = 0;
    if (_afterCr && d[0] == '\n') start = 1;  // the second half of a split "\r\n"
    _afterCr = false;
    while (true) {
        bool high = false;
        const qsizetype i = nextLineEnd(d, start, n, high);
        if (i == n) break;
        if (_partial.isEmpty()) {
            ok = takeLine(chunk.sliced(start, i - start), !high, out) && ok;
        } else {
            _partial.append(chunk.sliced(start, i - start));
            ok = takeLine(_partial, isAscii(_partial), out) && ok;
            _partial.clear();
        }
        start = i + 1;
        if (d[i] == '\r') {
            if (i + 1 < n) {
                if (d[i + 1] == '\n') ++start;
            } else {
                _afterCr = true;
            }
        }
    }
    if (start < n) _partial.append(chunk.sliced(start));
    return ok ? nullptr : formatError();
}

std::exception_ptr SseDecoder::finish(std::vector<SseEvent>& out) {
    bool ok = true;
    if (!_bomChecked) {
        _bomChecked = true;
        if (_partial.startsWith("\xEF\xBB\xBF")) _partial.remove(0, 3);
    }
    if (!_partial.isEmpty()) {
        ok = takeLine(_partial, isAscii(_partial), out);
        _partial.clear();
    }
    dispatch(out);
    return ok ? nullptr : formatError();
}

void SseDecoder::addLine(QStringView line, std::vector<SseEvent>& out) {
    const QByteArray bytes = line.toUtf8();
    takeLine(bytes, isAscii(bytes), out);
}

void SseDecoder::dispatch(std::vector<SseEvent>& out) {
    if (_hasData || !_event.isEmpty())
        out.push_back(SseEvent{_event, fromCheckedUtf8(_data, _dataAscii), _id});
    _event.clear();
    if (_data.capacity() > 65536)
        _data = QByteArray();  // a large event gives its memory back
    else
        _data.resize(0);
    _dataAscii = true;
    _hasData = false;
}
Stream<SseEvent> sseEvents(Stream<QByteArray> bytes) {
    auto attach = [bytes](const std::shared_ptr<detail::SubscriptionState<SseEvent>>& down) {
        using detail::Delivery;
        auto decoder = std::make_shared<SseDecoder>();
        auto deliver = [down](std::vector<SseEvent>& events, std::exception_ptr error) {
            for (auto& e : events) down->pushValue(std::move(e), Delivery::Now);
            if (error) down->pushError(error, Delivery::Now);
        };
        auto upSub =
            bytes.subscribe({[decoder, deliver](QByteArray chunk) {
                                 std::vector<SseEvent> events;
                                 std::exception_ptr error = decoder->feed(chunk, events);
                                 deliver(events, error);
                             },
                             [down](std::exception_ptr e) { down->pushError(std::move(e), Delivery::Now); },
                             [decoder, deliver, down] {
                                 std::vector<SseEvent> events;
                                 std::exception_ptr error = decoder->finish(events);
                                 deliver(events, error);
                                 down->pushDone(Delivery::Now);
                             }});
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
