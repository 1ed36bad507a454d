// A text that only grows at its end and hands out QString snapshots of itself in constant time.
//
// A streamed reply is read as "the whole text so far" after every small delta. With a plain
// QString every snapshot shares the buffer, so the next append has to copy the whole text first
// (quadratic in the reply's length). Here the snapshots share the buffer but see only their own
// length; appends write past every snapshot's end, into room no snapshot can see, and a full
// buffer is replaced by one twice as large (the snapshots keep the old one). A long text is
// copied into its next buffer a little per append, so that no append pays for the whole text.
// Snapshots other than the newest are not zero-terminated past their length (QString never
// promises that for shared storage); read them through their size, as Qt does.
#pragma once

#include <QString>
#include <QStringView>

namespace tovik::text {

class GrowingText {
  public:
    void append(QStringView piece);
    void clear() {
        _buffer = QString();
        _next = QString();
    }
    qsizetype size() const { return _buffer.size(); }
    bool isEmpty() const { return _buffer.isEmpty(); }

    // The text so far; it shares this text's storage and never changes.
    QString snapshot() const;

  private:
    // Below this many units a full buffer is moved at once (it costs little).
    static constexpr qsizetype kSpreadFrom = 64 * 1024;
    QString _buffer;
    QString _next;  // the larger buffer being filled from `_buffer`; never handed out
};

}  // namespace tovik::text
