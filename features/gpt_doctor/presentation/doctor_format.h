#pragma once
// The doctor views' texts: the result cleaned of its markup, record dates and file sizes.
#include <QDateTime>
#include <QString>

namespace tovik::gpt_doctor {

// Line-break tags become a line break, paragraph ends an empty line, every other tag goes, the
// five common entities are decoded ("&amp;" first), and the ends are trimmed. One linear pass per
// step: an unclosed "<" stays as text.
QString cleanContent(const QString& text);
// "MMM d, yyyy • h:mm a" in local time; "Recent" for a blank text; an unreadable text unchanged.
QString formatRecordDate(const QString& text);
// "1023 B", "1.0 KB", "1.00 MB".
QString formatFileSize(qint64 bytes);

}  // namespace tovik::gpt_doctor
