#pragma once
// What kind of picture bytes hold, by their signature, and the checks a photo passes before an
// assistant takes it: a regular file, of an accepted kind by its name, within a size.
#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

namespace tovik::assistant_kit {

struct PictureKind {
    QString suffix;        // "png", "jpg", "webp", "heic"; "" when unknown
    QByteArray mediaType;  // "application/octet-stream" when unknown
};
// By the bytes' signature, never by a file name.
PictureKind pictureKindOf(const QByteArray& bytes);

enum class PhotoProblem { notAFile, wrongKind, tooLarge };
// The first check a photo at `path` fails: a regular file after following links (a FIFO or a
// device would block or never end when read), one of `suffixes` by its name's last dot (any when
// empty; compared in lower case), at most `maxBytes`. None when it passes.
std::optional<PhotoProblem> checkPhotoFile(const QString& path, qint64 maxBytes,
                                           const QStringList& suffixes = {});

}  // namespace tovik::assistant_kit
