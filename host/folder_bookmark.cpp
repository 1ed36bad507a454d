/*
 * Packs a folder's identity into a signed Base64 text and reads it back. identifyFolder() gives
 * the identity that makeFolderBookmark() writes; readFolderBookmark() checks the shape and the
 * keyed check before it takes the path out, and resolveFolderBookmark() then identifies that path
 * again and compares. Nothing is kept between calls, so making and reading need the same key.
 * Failures carry no reason: they are an empty text when making and nullopt elsewhere.
 */
#include "host/folder_bookmark.h"

#include <sys/stat.h>

#include <QByteArray>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageAuthenticationCode>

namespace tovik::host {

namespace {

// Record layout, big-endian:
//   "TVKF" | version (1 byte) | device (8) | inode (8) | path length (2) | path (UTF-8) | check (16)
// The check is the first 16 bytes of HMAC-SHA256 under the install's bookmark key over everything
// before it: an unkeyed checksum would let anyone write a bookmark for any folder.
constexpr char kMagic[4] = {'T', 'V', 'K', 'F'};
constexpr quint8 kVersion = 1;
// 23 bytes: the device starts at 5, the inode at 13, the path length at 21 and the path at 23.
// readFolderBookmark() uses the first three offsets as plain numbers, so a change of layout must
// be made there too.
constexpr int kHeaderSize = 4 + 1 + 8 + 8 + 2;
constexpr int kChecksumSize = 16;
// Must not exceed 65535, the most that the record's two length bytes can hold.
constexpr int kMaxPathBytes = 4096;

void putU64(QByteArray& out, quint64 v) {
    for (int shift = 56; shift >= 0; shift -= 8) out.append(char((v >> shift) & 0xff));
}

quint64 getU64(const QByteArray& in, int at) {
    quint64 v = 0;
    // Without the cast to quint8, a byte of 0x80 or more could be sign-extended and overwrite the
    // bytes already gathered.
    for (int i = 0; i < 8; ++i) v = (v << 8) | quint8(in[at + i]);
    return v;
}

QByteArray checksum(QByteArrayView record, const QByteArray& key) {
    return QMessageAuthenticationCode::hash(record.toByteArray(), key, QCryptographicHash::Sha256)
        .left(kChecksumSize);
}

// Equal texts of equal size, in time that does not depend on where they differ.
bool sameInConstantTime(QByteArrayView a, QByteArrayView b) {
    if (a.size() != b.size()) return false;
    unsigned char diff = 0;
    for (qsizetype i = 0; i < a.size(); ++i) diff |= static_cast<unsigned char>(a[i] ^ b[i]);
    return diff == 0;
}

bool isBase64Char(QChar c) {
    const char16_t u = c.unicode();
    return (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') || u == '+' ||
           u == '/' || u == '=';
}

// Strict standard Base64: alphabet only, padded, and the canonical encoding of what it decodes to.
std::optional<QByteArray> decodeStrictBase64(const QString& text) {
    if (text.isEmpty() || text.size() % 4 != 0) return std::nullopt;
    for (QChar c : text)
        if (!isBase64Char(c)) return std::nullopt;
    const QByteArray ascii = text.toLatin1();
    auto decoded = QByteArray::fromBase64Encoding(ascii, QByteArray::AbortOnBase64DecodingErrors);
    if (decoded.decodingStatus != QByteArray::Base64DecodingStatus::Ok) return std::nullopt;
    // Encoding again catches spare bits that decoding ignores: "QQ==" and "QR==" both stand for
    // "A", but only the first is its canonical form.
    if (decoded.decoded.toBase64() != ascii) return std::nullopt;
    return decoded.decoded;
}

}  // namespace

std::optional<FolderIdentity> identifyFolder(const QString& path) {
    if (path.isEmpty()) return std::nullopt;
    // The result is empty when nothing exists at the path, a dangling link included.
    const QString canonical = QFileInfo(path).canonicalFilePath();
    if (canonical.isEmpty()) return std::nullopt;
    struct stat st {};
    if (::stat(QFile::encodeName(canonical).constData(), &st) != 0 || !S_ISDIR(st.st_mode))
        return std::nullopt;
    return FolderIdentity{canonical, quint64(st.st_dev), quint64(st.st_ino)};
}

QString makeFolderBookmark(const FolderIdentity& folder, const QByteArray& key) {
    const QByteArray path = folder.path.toUtf8();
    // The limit counts UTF-8 bytes, not characters, as the length field does.
    if (key.isEmpty() || path.isEmpty() || path.size() > kMaxPathBytes) return {};
    QByteArray record;
    record.reserve(kHeaderSize + path.size() + kChecksumSize);
    record.append(kMagic, sizeof kMagic);
    record.append(char(kVersion));
    putU64(record, folder.device);
    putU64(record, folder.inode);
    // High byte first: a path of 300 bytes is stored as 1 and 44.
    record.append(char((path.size() >> 8) & 0xff));
    record.append(char(path.size() & 0xff));
    record.append(path);
    // The check is computed over the record as it stands, so it has to be appended last.
    record.append(checksum(record, key));
    return QString::fromLatin1(record.toBase64());
}

std::optional<FolderIdentity> readFolderBookmark(const QString& text, const QByteArray& key) {
    if (key.isEmpty()) return std::nullopt;
    const auto bytes = decodeStrictBase64(text);
    if (!bytes) return std::nullopt;
    const QByteArray& record = *bytes;
    // At least 23 + 16 = 39 bytes, which makes the fixed offsets read below valid.
    if (record.size() < kHeaderSize + kChecksumSize) return std::nullopt;
    if (!record.startsWith(QByteArrayView(kMagic, sizeof kMagic)) || quint8(record[4]) != kVersion)
        return std::nullopt;
    // Length bytes 1 and 44 give 300; the record must then be exactly 23 + 300 + 16 = 339 bytes,
    // with nothing left over.
    const int pathBytes = (quint8(record[21]) << 8) | quint8(record[22]);
    if (pathBytes == 0 || pathBytes > kMaxPathBytes ||
        record.size() != kHeaderSize + pathBytes + kChecksumSize)
        return std::nullopt;
    const int body = kHeaderSize + pathBytes;
    if (!sameInConstantTime(checksum(QByteArrayView(record).first(body), key),
                            QByteArrayView(record).sliced(body)))
        return std::nullopt;

    const QByteArray rawPath = record.mid(kHeaderSize, pathBytes);
    const QString path = QString::fromUtf8(rawPath);
    // Only absolute, clean paths that survive the UTF-8 round trip: a path is never guessed at.
    if (path.toUtf8() != rawPath || !path.startsWith(u'/') || path.contains(QChar(0)) ||
        QDir::cleanPath(path) != path)
        return std::nullopt;
    return FolderIdentity{path, getU64(record, 5), getU64(record, 13)};
}

std::optional<FolderIdentity> resolveFolderBookmark(const QString& text, const QByteArray& key) {
    const auto stored = readFolderBookmark(text, key);
    if (!stored) return std::nullopt;
    const auto now = identifyFolder(stored->path);
    // An inode number is unique only within its device, so both must match. The path may differ:
    // if "/a" was renamed to "/b" and "/a" is now a link to it, the bookmark still resolves, and
    // the result names "/b".
    if (!now || now->device != stored->device || now->inode != stored->inode) return std::nullopt;
    return now;
}

}  // namespace tovik::host
