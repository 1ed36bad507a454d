/*
 * Holds the out-of-line parts of the bounds-checked reader: tag() and the fixed-width reads behind
 * uN() check their range first, and a failed check ends in failRead(), which throws with the size,
 * the offset and the font length.
 */
#include "kiv_latex/otf/font_reader.h"

namespace tovik::otf {

// toString() reads _message here, so _message has to stay declared before _what in the class.
FontFormatException::FontFormatException(QString message)
    : _message(std::move(message)), _what(toString().toUtf8()) {}

QString FontFormatException::toString() const {
    return QStringLiteral("FontFormatException: ") + _message;
}

FontReader::FontReader(QByteArray bytes)
    : _bytes(std::move(bytes)),
      _data(reinterpret_cast<const uchar*>(_bytes.constData())),
      _length(_bytes.size()) {}

quint32 FontReader::uN(qint64 offset, int size) const {
    switch (size) {
        case 1:
            return u8(offset);
        case 2:
            return u16(offset);
        case 3:
            return u24(offset);
        case 4:
            return u32(offset);
    }
    throw FontFormatException(QStringLiteral("Invalid offset size %1").arg(size));
}

QString FontReader::tag(qint64 offset) const {
    check(offset, 4);
    QString text(4, Qt::Uninitialized);
    // One byte becomes one code unit, so bytes above 0x7F still give exactly four characters.
    for (int i = 0; i < 4; ++i) text[i] = QChar(char16_t(_data[offset + i]));
    return text;
}

void FontReader::failRead(qint64 offset, qint64 size) const {
    throw FontFormatException(QStringLiteral("Read of %1 bytes at %2 is outside the font (%3 bytes)")
                                  .arg(size)
                                  .arg(offset)
                                  .arg(_length));
}

}  // namespace tovik::otf
