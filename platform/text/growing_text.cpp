#include "platform/text/growing_text.h"

#include <algorithm>
#include <cstring>

namespace tovik::text {

void GrowingText::append(QStringView piece) {
    if (piece.isEmpty()) return;
    auto& d = _buffer.data_ptr();
    const qsizetype need = d.size + piece.size();
    // Room for the terminating zero as well; freeSpaceAtEnd() excludes it already.
    if (!d.d || d.freeSpaceAtEnd() < piece.size()) {
        QString bigger;
        bigger.reserve(std::max<qsizetype>(need, 2 * std::max<qsizetype>(d.size, 32)));
        bigger.append(_buffer);
        _buffer = std::move(bigger);
    }
    auto& w = _buffer.data_ptr();
    // Written past the end of every snapshot: no holder of this storage can see these units.
    std::memcpy(w.data() + w.size, piece.utf16(), size_t(piece.size()) * sizeof(char16_t));
    w.size = need;
    w.data()[need] = u'\0';
}

QString GrowingText::snapshot() const {
    if (_buffer.isEmpty()) return QString();
    QString::DataPointer shared = _buffer.data_ptr();  // one more reference, same storage and length
    return QString(std::move(shared));
}

}  // namespace tovik::text
