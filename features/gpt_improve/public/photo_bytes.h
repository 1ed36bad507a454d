#pragma once
// Photos as bytes: what kind of picture bytes hold, reading a photo that is about to be sent, and
// fetching a picture with a plain GET (no login headers).
#include <QByteArray>
#include <QImage>
#include <QCoroTask>
#include <QString>

#include <optional>

namespace tovik::gpt_improve {

struct PictureKind {
    QString suffix;        // "png", "jpg", "webp", "heic"; "" when unknown
    QByteArray mediaType;  // "application/octet-stream" when unknown
};
// By the bytes' signature, never by a file name.
PictureKind pictureKindOf(const QByteArray& bytes);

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

struct PlainDownload {
    int status = 0;
    QByteArray bytes;
    QString error;  // a failure of the transfer itself
};
// GET of an http or https address without login headers, at most `limit` bytes.
QCoro::Task<PlainDownload> plainGet(QString url, qint64 limit);

}  // namespace tovik::gpt_improve
