#pragma once
// Local photos: reading one that is about to be sent, and decoding one at the width it is shown.
#include <QByteArray>
#include <QImage>
#include <QString>

namespace tovik::assistant_kit {

struct PhotoRead {
    QByteArray bytes;
    QString error;  // empty when read
};
// A regular file (links followed) of at most `limit` bytes, read whole; FIFOs and devices are
// refused without being opened.
PhotoRead readPhotoFile(const QString& path, qint64 limit);
// True for a regular file after following links.
bool isRegularFile(const QString& path);
// A local photo decoded for showing at most `width` pixels wide (never wider than it is), turned
// as its orientation says, within 256 MiB of decoded pixels; HEIC included. Null when unreadable.
QImage readPhotoAtWidth(const QString& path, int width);

}  // namespace tovik::assistant_kit
