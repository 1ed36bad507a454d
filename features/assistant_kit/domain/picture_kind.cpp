/*
 * Recognises pictures by their leading bytes and vets a photo's path by name, file type and size
 * without opening the file.
 */
#include "features/assistant_kit/domain/picture_kind.h"

#include <QFile>

#include <sys/stat.h>

namespace tovik::assistant_kit {

PictureKind pictureKindOf(const QByteArray& b) {
    if (b.startsWith("\x89PNG\r\n\x1a\n")) return {QStringLiteral("png"), "image/png"};
    if (b.startsWith("\xFF\xD8\xFF")) return {QStringLiteral("jpg"), "image/jpeg"};
    // RIFF also holds other formats, so the form type at bytes 8 to 11 decides; bytes 4 to 7 are a
    // length and are skipped.
    if (b.size() >= 12 && b.startsWith("RIFF") && b.mid(8, 4) == "WEBP")
        return {QStringLiteral("webp"), "image/webp"};
    if (b.size() >= 12 && b.mid(4, 4) == "ftyp") {
        // MP4 files carry "ftyp" as well, so only the listed major brands count as HEIC.
        const QByteArray brand = b.mid(8, 4);
        if (brand == "heic" || brand == "heix" || brand == "mif1" || brand == "msf1" || brand == "heim" ||
            brand == "heis")
            return {QStringLiteral("heic"), "image/heic"};
    }
    return {QString(), "application/octet-stream"};
}

std::optional<PhotoProblem> checkPhotoFile(const QString& path, qint64 maxBytes,
                                           const QStringList& suffixes) {
    if (!suffixes.isEmpty()) {
        const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
        // The suffixes must be given in lower case, as only the name is lowered: "A.JPG" matches
        // "jpg". A path without a dot is compared whole.
        if (!suffixes.contains((dot < 0 ? path : path.mid(dot + 1)).toLower()))
            return PhotoProblem::wrongKind;
    }
    struct stat st {};
    // stat follows links, and its failure, as for a missing file, reads as notAFile.
    if (::stat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return PhotoProblem::notAFile;
    if (st.st_size > maxBytes) return PhotoProblem::tooLarge;
    return std::nullopt;
}

}  // namespace tovik::assistant_kit
