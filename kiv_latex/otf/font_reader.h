#pragma once
// Bounds-checked big-endian reads at absolute offsets of a font file, and the one error type of the
// font reader.
#include <QByteArray>
#include <QString>
#include <exception>

namespace tovik::otf {

class FontFormatException : public std::exception {
  public:
    explicit FontFormatException(QString message);
    const QString& message() const { return _message; }
    // "FontFormatException: " followed by the message.
    QString toString() const;
    const char* what() const noexcept override { return _what.constData(); }

  private:
    QString _message;
    QByteArray _what;
};

class FontReader {
  public:
    FontReader() = default;
    // Reads the bytes in place; QByteArray shares them, so nothing is copied.
    explicit FontReader(QByteArray bytes);

    qint64 length() const { return _length; }
    const uchar* data() const { return _data; }

    // Throws unless [offset, offset + size) lies inside the file.
    void check(qint64 offset, qint64 size) const {
        if (offset < 0 || size < 0 || offset > _length - size) failRead(offset, size);
    }

    quint32 u8(qint64 offset) const {
        check(offset, 1);
        return _data[offset];
    }
    quint32 u16(qint64 offset) const {
        check(offset, 2);
        return quint32(_data[offset]) << 8 | _data[offset + 1];
    }
    quint32 u24(qint64 offset) const {
        check(offset, 3);
        return quint32(_data[offset]) << 16 | quint32(_data[offset + 1]) << 8 | _data[offset + 2];
    }
    quint32 u32(qint64 offset) const {
        check(offset, 4);
        return quint32(_data[offset]) << 24 | quint32(_data[offset + 1]) << 16 |
               quint32(_data[offset + 2]) << 8 | _data[offset + 3];
    }
    qint32 i8(qint64 offset) const { return qint8(u8(offset)); }
    qint32 i16(qint64 offset) const { return qint16(u16(offset)); }
    qint32 i32(qint64 offset) const { return qint32(u32(offset)); }
    // u8, u16, u24 or u32 for size 1 to 4.
    quint32 uN(qint64 offset, int size) const;
    // 16.16 fixed.
    double fixed(qint64 offset) const { return i32(offset) / 65536.0; }
    // F2DOT14.
    double f2dot14(qint64 offset) const { return i16(offset) / 16384.0; }
    // The four bytes as a four-character text, one character per byte.
    QString tag(qint64 offset) const;

    // A checked view of a fixed-size big-endian struct at offset (see be_types_p.h).
    template <typename T>
    const T& view(qint64 offset) const {
        check(offset, qint64(sizeof(T)));
        return *reinterpret_cast<const T*>(_data + offset);
    }

  private:
    [[noreturn]] void failRead(qint64 offset, qint64 size) const;

    QByteArray _bytes;
    const uchar* _data = nullptr;
    qint64 _length = 0;
};

}  // namespace tovik::otf
