#include "core/network/sse/sse.h"

#include "core/network/api_client.h"

namespace tovik::core {
namespace {

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool isUtf8(QByteArrayView b) {
    const auto* p = reinterpret_cast<const unsigned char*>(b.data());
    const qsizetype n = b.size();
    qsizetype i = 0;
    while (i < n) {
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

}  // namespace

std::exception_ptr SseDecoder::takeLine(QByteArrayView bytes, std::vector<SseEvent>& out) {
    if (isAscii(bytes)) {
        addLine(QString::fromLatin1(bytes), out);
        return nullptr;
    }
    if (!isUtf8(bytes))
        return std::make_exception_ptr(SseFormatException("Invalid UTF-8 in the event stream"));
    addLine(QString::fromUtf8(bytes), out);
    return nullptr;
}

std::exception_ptr SseDecoder::feed(QByteArrayView chunk, std::vector<SseEvent>& out) {
    std::exception_ptr error;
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
    if (chunk.isEmpty()) return error;  // keeps a pending "\r" pending
    qsizetype start = 0;
    const qsizetype n = chunk.size();
    const char* d = chunk.data();
    if (_afterCr && n > 0 && d[0] == '\n') start = 1;  // the second half of a split "\r\n"
    _afterCr = false;
    for (qsizetype i = start; i < n; ++i) {
        const char c = d[i];
        if (c != '\n' && c != '\r') continue;
        std::exception_ptr e;
        if (_partial.isEmpty()) {
            e = takeLine(chunk.sliced(start, i - start), out);
        } else {
            _partial.append(chunk.sliced(start, i - start));
            e = takeLine(_partial, out);
            _partial.clear();
        }
        if (e && !error) error = e;
        if (c == '\r') {
            if (i + 1 < n) {
                if (d[i + 1] == '\n') ++i;
            } else {
                _afterCr = true;
            }
        }
        start = i + 1;
    }
    if (start < n) _partial.append(chunk.sliced(start));
    return error;
}

std::exception_ptr SseDecoder::finish(std::vector<SseEvent>& out) {
    std::exception_ptr error;
    if (!_bomChecked) {
        _bomChecked = true;
        QByteArray held = std::move(_partial);
        _partial.clear();
        if (held.startsWith("\xEF\xBB\xBF")) held.remove(0, 3);
        _partial = held;
    }
    if (!_partial.isEmpty()) {
        error = takeLine(_partial, out);
        _partial.clear();
    }
    dispatch(out);
    return error;
}

void SseDecoder::addLine(QStringView line, std::vector<SseEvent>& out) {
    if (line.isEmpty()) {
        dispatch(out);
        return;
    }
    if (line.front() == u':') return;  // comment
    const qsizetype colon = line.indexOf(u':');
    const QStringView field = colon < 0 ? line : line.first(colon);
    QStringView value = colon < 0 ? QStringView() : line.sliced(colon + 1);
    if (value.startsWith(u' ')) value = value.sliced(1);
    if (field == u"event") {
        _event = value.trimmed().toString();
    } else if (field == u"data") {
        if (_hasData) _data.append(u'\n');
        _data.append(value);
        _hasData = true;
    } else if (field == u"id") {
        _id = value.toString();
    }
}

void SseDecoder::dispatch(std::vector<SseEvent>& out) {
    if (_hasData || !_event.isEmpty()) out.push_back(SseEvent{_event, _data, _id});
    _event.clear();
    _data.clear();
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
