#pragma once
// Local photos as bytes: reading one that is about to be sent.
#include <QByteArray>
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

}  // namespace tovik::assistant_kit
