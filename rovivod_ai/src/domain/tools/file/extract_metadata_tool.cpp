/*
 * Pulls embedded metadata out of a file as ordered key and value texts, picking the parser by file
 * extension. execute() places the path, then a thread pool job reads the file whole and hands the
 * bytes to jpeg(), png(), office() or the PDF reader. The parsers work on untrusted lengths and
 * offsets, so they test each range against the buffer before reading it and return what they have
 * gathered when something does not fit. An unreadable file is a failure, whereas a readable one
 * without metadata is a success with an empty map.
 */
#include "rovivod_ai/src/domain/tools/file/file_reading_tools.h"

#include "platform/async/pool_task.h"
#include "platform/json/json.h"
#include "rovivod_ai/src/domain/index/index_disk.h"
#include "rovivod_ai/src/domain/tools/file/archive_codec.h"
#include "rovivod_ai/src/domain/tools/file/folder_tool_support.h"

#include <sys/stat.h>

#include <QCoroFuture>
#include <QFile>
#include <QThreadPool>

namespace tovik::rovivod_ai {

namespace {

// 256 MiB, the most that is read into memory for one file.
constexpr qint64 kExtractMetadataReadLimit = 256 * 1'048'576;

// A repeated key gets the new value but keeps its first place in the list, so keys stay unique and
// ordered.
void set(MetadataMap& map, const QString& key, const QString& value) {
    for (auto& [k, v] : map)
        if (k == key) {
            v = value;
            return;
        }
    map.append({key, value});
}

// Bounds-checked reads of a byte block in one byte order.
struct Block {
    // A view only: the bytes it points into must outlive the block.
    QByteArrayView bytes;
    bool little = false;
    bool fits(quint64 offset, quint64 size) const {
        // Subtracting after the first test avoids the overflow that offset + size could have. With
        // 100 bytes, offset 96 and size 8 compare 8 with 4 and fail.
        return offset <= quint64(bytes.size()) && size <= quint64(bytes.size()) - offset;
    }
    // Does no range check, so callers use fits() first. Bytes 01 02 give 513 in little order and
    // 258 in big order. The cast to quint8 keeps a signed char from spreading its sign bit.
    quint32 u16(quint64 o) const {
        const auto b = [&](quint64 i) { return quint32(quint8(bytes[qsizetype(o + i)])); };
        return little ? b(0) | b(1) << 8 : b(0) << 8 | b(1);
    }
    quint32 u32(quint64 o) const {
        const auto b = [&](quint64 i) { return quint32(quint8(bytes[qsizetype(o + i)])); };
        return little ? b(0) | b(1) << 8 | b(2) << 16 | b(3) << 24
                      : b(0) << 24 | b(1) << 16 | b(2) << 8 | b(3);
    }
};

// Drops NUL bytes, including the terminator of EXIF strings, and puts the replacement character in
// place of bytes above 127.
QString ascii(QByteArrayView bytes) {
    QString out;
    for (char c : bytes) {
        const auto u = quint8(c);
        if (u == 0) continue;
        out += u > 127 ? QChar(0xFFFD) : QChar(u);
    }
    return out.trimmed();
}

// The caller must have checked that all 12 bytes of the entry fit: tag at 0, type at 2, count at
// 4, value or offset at 8. Types other than text (2) and unsigned rationals (5) give none.
std::optional<QString> exifValue(const Block& block, quint64 entry) {
    const quint32 type = block.u16(entry + 2);
    const quint32 count = block.u32(entry + 4);
    if (type == 2) {
        // Up to four bytes of text sit in the entry itself; longer text is found at the offset
        // stored there.
        const quint64 at = count <= 4 ? entry + 8 : block.u32(entry + 8);
        if (!block.fits(at, count)) return std::nullopt;
        return ascii(block.bytes.sliced(qsizetype(at), qsizetype(count)));
    }
    if (type == 5 && count >= 1) {
        const quint64 offset = block.u32(entry + 8);
        QStringList pieces;
        // Each rational takes 8 bytes, so three at offset 100 are read at 100, 108 and 116 and may
        // give "40/1 26/1 46/1". The fits() test also bounds a huge count, keeping the rationals
        // that were present.
        for (quint64 i = 0; i < count && block.fits(offset + 8 * i, 8); ++i) {
            const quint32 num = block.u32(offset + 8 * i), den = block.u32(offset + 8 * i + 4);
            pieces.append(den == 0 ? QString::number(num)
                                   : QString::number(num) + u'/' + QString::number(den));
        }
        if (pieces.isEmpty()) return std::nullopt;
        return pieces.join(u' ');
    }
    return std::nullopt;
}

}  // namespace

MetadataMap ExtractFileMetadataTool::jpeg(const QByteArray& file) {
    MetadataMap map;
    if (file.size() < 4 || quint8(file[0]) != 0xFF || quint8(file[1]) != 0xD8) return map;
    const Block whole{file, false};
    quint64 pos = 2;
    std::optional<QByteArrayView> exif;
    while (pos + 4 < quint64(file.size()) && quint8(file[qsizetype(pos)]) == 0xFF) {
        const quint8 marker = quint8(file[qsizetype(pos + 1)]);
        const quint32 size = whole.u16(pos + 2);
        if (size < 2) break;
        // The stored size counts its own two bytes but not the two marker bytes: a segment at 2
        // with size 16 ends at 20. A size below 2 is malformed and stops the scan.
        const quint64 end = pos + 2 + size;
        if (end > quint64(file.size())) break;
        // Size 8 is the two length bytes plus the six-byte signature, so the slice stays within
        // the segment. The data proper starts at pos + 10.
        if (marker == 0xE1 && size >= 8 &&
            QByteArrayView(file).sliced(qsizetype(pos + 4), 6) == QByteArrayView("Exif\0\0", 6)) {
            exif = QByteArrayView(file).sliced(qsizetype(pos + 10), qsizetype(end - pos - 10));
            break;
        }
        // Compressed image data follows the start of scan, so segments can no longer be stepped
        // through by length.
        if (marker == 0xDA) break;
        pos = end;
    }
    if (!exif || exif->size() < 8) return map;
    // Offsets inside the EXIF data count from its byte order mark, not from the start of the file,
    // hence a block of its own.
    Block block{*exif, false};
    if (exif->startsWith("II"))
        block.little = true;
    else if (!exif->startsWith("MM"))
        return map;
    const quint64 ifd = block.u32(4);
    if (!block.fits(ifd, 2)) return map;
    const quint32 entries = block.u16(ifd);
    std::optional<quint64> gps;
    bool complete = true;
    for (quint32 i = 0; i < entries; ++i) {
        const quint64 entry = ifd + 2 + 12 * quint64(i);
        if (!block.fits(entry, 12)) {
            // A cut-off table keeps the tags read so far, but the GPS table is then not followed.
            complete = false;
            break;
        }
        const quint32 tag = block.u16(entry);
        if (tag == 34853) {
            gps = block.u32(entry + 8);
            continue;
        }
        const char* key = tag == 271 ? "make" : tag == 272 ? "model" : tag == 306 ? "dateTime" : nullptr;
        if (!key) continue;
        if (auto value = exifValue(block, entry)) set(map, QString::fromLatin1(key), *value);
    }
    if (!complete || !gps || *gps == 0 || !block.fits(*gps, 2)) return map;
    const quint32 count = block.u16(*gps);
    // Direction and coordinate are separate entries, so they are collected first and joined after
    // the loop, whatever their order. A cut-off GPS table returns before that and adds no
    // coordinates.
    std::optional<QString> latRef, lat, lonRef, lon;
    for (quint32 i = 0; i < count; ++i) {
        const quint64 entry = *gps + 2 + 12 * quint64(i);
        if (!block.fits(entry, 12)) return map;
        const quint32 tag = block.u16(entry);
        auto value = exifValue(block, entry);
        if (tag == 1) latRef = value;
        if (tag == 2) lat = value;
        if (tag == 3) lonRef = value;
        if (tag == 4) lon = value;
    }
    // "N" and "40/1 26/1 46/1" become "N 40/1 26/1 46/1"; without a direction, trimming removes
    // the leading space.
    if (lat) set(map, QStringLiteral("gpsLatitude"), (latRef.value_or(QString()) + u' ' + *lat).trimmed());
    if (lon) set(map, QStringLiteral("gpsLongitude"), (lonRef.value_or(QString()) + u' ' + *lon).trimmed());
    return map;
}

MetadataMap ExtractFileMetadataTool::png(const QByteArray& file) {
    MetadataMap map;
    if (file.size() < 8) return map;
    const Block block{file, false};
    quint64 pos = 8;
    // Twelve bytes is the smallest chunk: length, type and checksum of four each. The length
    // counts only the data, so a chunk of length 10 has its data at pos + 8 and its successor at
    // pos + 22.
    while (block.fits(pos, 12)) {
        const quint64 length = block.u32(pos);
        const QString type = ascii(QByteArrayView(file).sliced(qsizetype(pos + 4), 4));
        if (!block.fits(pos, 12 + length)) break;
        if (type == u"tEXt") {
            const QByteArrayView data = QByteArrayView(file).sliced(qsizetype(pos + 8), qsizetype(length));
            const qsizetype zero = data.indexOf('\0');
            // The NUL parts keyword from text. Data without one, or with an empty keyword, is
            // skipped.
            if (zero > 0)
                set(map, QString::fromLatin1(data.first(zero)), QString::fromLatin1(data.sliced(zero + 1)));
        }
        if (type == u"IEND") break;
        pos += 12 + length;
    }
    return map;
}

MetadataMap ExtractFileMetadataTool::office(const QByteArray& file) {
    MetadataMap map;
    const auto core = archive_codec::zipEntry(file, QStringLiteral("docProps/core.xml"), 16 * 1'048'576);
    if (!core) return map;
    const QString xml = QString::fromUtf8(*core);
    for (const auto& [tag, key] :
         {std::pair{"dc:title", "title"}, {"dc:creator", "creator"}, {"dcterms:created", "created"}}) {
        const QString name = QString::fromLatin1(tag);
        // The search leaves out the closing bracket because the tag may carry attributes, so its
        // end is looked up separately. In "<dc:title>Plan</dc:title>" close is 9 and end is 14,
        // which yields the 4 characters from index 10.
        const qsizetype open = xml.indexOf(u'<' + name);
        if (open < 0) continue;
        const qsizetype close = xml.indexOf(u'>', open);
        if (close < 0) continue;
        const qsizetype end = xml.indexOf(QStringLiteral("</") + name + u'>', close);
        if (end < 0) continue;
        const QString value = xml.mid(close + 1, end - close - 1).trimmed();
        if (!value.isEmpty()) set(map, QString::fromLatin1(key), value);
    }
    return map;
}

ExtractFileMetadataTool::ExtractFileMetadataTool(GrantFolderProvider grants,
                                                 std::shared_ptr<const PdfTextReader> pdf)
    : RegularFileTool(std::move(grants)), _pdf(std::move(pdf)) {}

QCoro::Task<AgentToolResult> ExtractFileMetadataTool::execute(ToolArguments arguments) {
    const PlacedRegularFile t = placeRegularFile(*this, arguments);
    if (t.refusal) co_return AgentToolResult::failure(*t.refusal);
    if (!t.path) co_return AgentToolResult::failure(QStringLiteral("Cannot read that file."));
    const QString path = *t.path;
    // Copying the shared pointer lets the job keep the reader alive by itself, without capturing
    // the tool.
    auto pdf = _pdf;
    const QStringList grants = grantFolders();
    // None means the file could not be read; an empty map means it was read but held nothing
    // usable, or has an extension without a parser.
    auto work = onPool(*QThreadPool::globalInstance(), [path, pdf, grants]() -> std::optional<MetadataMap> {
        int error = 0;
        const auto bytes = readHeldFile(path, grants, kExtractMetadataReadLimit, &error);
        if (!bytes) return std::nullopt;
        const QString ext = extensionOf(path);
        if (ext == u"jpg" || ext == u"jpeg") return jpeg(*bytes);
        if (ext == u"png") return png(*bytes);
        if (ext == u"docx" || ext == u"xlsx") return office(*bytes);
        if (ext == u"pdf" && pdf) {
            try {
                // Asks for the text of zero pages, since only the page count is used. A damaged or
                // locked document ends up as an empty map, not as a failure.
                return MetadataMap{
                    {QStringLiteral("pages"), QString::number(pdf->read(*bytes, 0).pageCount)}};
            } catch (const DocumentError&) {
                return MetadataMap{};
            }
        }
        return MetadataMap{};
    });
    const auto map = co_await work;
    if (!map) co_return AgentToolResult::failure(QStringLiteral("Cannot read that file."));
    QStringList lines;
    Json metadata = Json::object();
    for (const auto& [k, v] : *map) {
        lines.append(k + QStringLiteral(": ") + v);
        metadata[json::toStdString(k)] = json::toStdString(v);
    }
    Json data = Json::object();
    data["path"] = json::toStdString(path);
    data["metadata"] = std::move(metadata);
    co_return AgentToolResult::ok(
        lines.isEmpty() ? QStringLiteral("No embedded metadata was found.") : lines.join(u'\n'),
        std::move(data));
}

}  // namespace tovik::rovivod_ai
