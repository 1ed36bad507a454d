#include "platform/text/growing_text.h"

#include <algorithm>
#include <cstring>

namespace tovik::text {

namespace {

// Writes `piece` past the end of `s` without detaching it: the room there is seen by no holder of
// the storage. The caller has made sure the room is there.
void writeAtEnd(QString& s, QStringView piece) {
    auto& w = s.data_ptr();
    std::memcpy(w.data() + w.size, piece.utf16(), size_t(piece.size()) * sizeof(char16_t));
    w.size += piece.size();
    w.data()[w.size] = u'\0';
}

}  // namespace

void GrowingText::append(QStringView piece) {
    if (piece.isEmpty()) return;
    auto& d = _buffer.data_ptr();
    const qsizetype need = d.size + piece.size();
    // Room for the terminating zero as well; freeSpaceAtEnd() excludes it already.
    if (!d.d || d.freeSpaceAtEnd() < piece.size()) {
        if (_next.capacity() < need) {
            // Not begun (a small text, or a piece larger than the room left): moved at once.
            QString bigger;
            bigger.reserve(std::max<qsizetype>(need, 2 * std::max<qsizetype>(_buffer.capacity(), 32)));
            bigger.append(QStringView(_next));
            _next = std::move(bigger);
        }
        _next.append(QStringView(_buffer).sliced(_next.size()));
        _buffer = std::move(_next);
        _next = QString();
    }
    writeAtEnd(_buffer, piece);
    // From half full the text moves into a buffer twice as large a little per append, two units
    // for each unit appended, so that it has moved (but for the last pieces) when this one fills:
    // no single append copies the whole text or touches all the fresh pages of the larger buffer,
    // and as a filled buffer's successor starts half full, every append of a long text pays the
    // same share.
    const qsizetype capacity = _buffer.capacity();
    if (capacity < kSpreadFrom || 2 * _buffer.size() < capacity) return;
    if (_next.isNull()) _next.reserve(2 * capacity);
    const qsizetype copy = std::min(_buffer.size() - _next.size(), 2 * piece.size());
    _next.append(QStringView(_buffer).sliced(_next.size(), copy));
}

QString GrowingText::snapshot() const {
    if (_buffer.isEmpty()) return QString();
    QString::DataPointer shared = _buffer.data_ptr();  // one more reference, same storage and length
    return QString(std::move(shared));
}

}  // namespace tovik::text
