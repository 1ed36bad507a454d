// ZIP entries whose decoder takes the memory the entry's own data asks for: LZMA and XZ.
#include "rovivod_ai/src/domain/tools/file/archive_codec.h"
#include "rovivod_ai/src/data/documents/xlsx_spreadsheet_reader.h"

#include <gtest/gtest.h>
#include <lzma.h>

#include <QFile>
#include <QtEndian>

using namespace tovik::rovivod_ai;

namespace {

using archive_codec::Format;
using archive_codec::Status;

// Found by the archive fuzzer (its crash seed): 316 bytes, no central directory, an LZMA entry
// first that asks for a 2,296,931,328-byte dictionary.
QByteArray hugeDictionaryZip() {
    QFile file(qEnvironmentVariable("TOVIK_SOURCE_DIR") +
               QStringLiteral("/rovivod_ai/tests/data/crashes/zip-lzma-dictionary-of-2gb.zip"));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QByteArray le16(quint16 v) {
    QByteArray out(2, '\0');
    qToLittleEndian(v, out.data());
    return out;
}
QByteArray le32(quint32 v) {
    QByteArray out(4, '\0');
    qToLittleEndian(v, out.data());
    return out;
}

// A ZIP of one entry, its data already packed by `method`, with a central directory.
QByteArray zipOf(const QByteArray& name, quint16 method, const QByteArray& packed,
                 const QByteArray& content) {
    const quint32 crc =
        lzma_crc32(reinterpret_cast<const uint8_t*>(content.constData()), size_t(content.size()), 0);
    const QByteArray common = le16(63) + le16(0) + le16(method) + le16(0) + le16(0x21) + le32(crc) +
                              le32(quint32(packed.size())) + le32(quint32(content.size())) +
                              le16(quint16(name.size()));
    const QByteArray local = "PK\x03\x04" + common + le16(0) + name + packed;
    const QByteArray central = "PK\x01\x02" + le16(63) + common + le16(0) + le16(0) + le16(0) + le16(0) +
                               le32(0100644u << 16) + le32(0) + name;
    return local + central + "PK\x05\x06" + le16(0) + le16(0) + le16(1) + le16(1) +
           le32(quint32(central.size())) + le32(quint32(local.size())) + le16(0);
}

QByteArray encode(lzma_stream& stream, const QByteArray& content) {
    QByteArray out;
    stream.next_in = reinterpret_cast<const uint8_t*>(content.constData());
    stream.avail_in = size_t(content.size());
    uint8_t buffer[1 << 16];
    lzma_ret status = LZMA_OK;
    while (status == LZMA_OK) {
        stream.next_out = buffer;
        stream.avail_out = sizeof buffer;
        status = lzma_code(&stream, LZMA_FINISH);
        out.append(reinterpret_cast<const char*>(buffer), qsizetype(sizeof buffer - stream.avail_out));
    }
    lzma_end(&stream);
    EXPECT_EQ(status, LZMA_STREAM_END);
    return out;
}

// ZIP's LZMA data of `content` that names `dictionary` as its dictionary's size. It is packed
// with a small one: a stream decodes the same with any dictionary at least that large.
QByteArray zipLzma(const QByteArray& content, quint32 dictionary) {
    lzma_options_lzma options;
    lzma_lzma_preset(&options, 1);
    lzma_stream stream = LZMA_STREAM_INIT;
    EXPECT_EQ(lzma_alone_encoder(&stream, &options), LZMA_OK);
    const QByteArray alone = encode(stream, content);  // properties, size, stream
    QByteArray data = QByteArray("\x09\x14\x05\x00", 4) + alone.left(5) + alone.mid(13);
    qToLittleEndian(dictionary, data.data() + 5);
    return data;
}

// An XZ stream of `content` in 64 KiB blocks, each with its sizes in its header; block i then
// names dictionaries[i] (when given and not 0) as its dictionary.
QByteArray xzBlocks(const QByteArray& content, const QList<quint32>& dictionaries) {
    lzma_mt mt{};
    mt.threads = 1;
    mt.block_size = 64 << 10;
    mt.preset = 1;
    mt.check = LZMA_CHECK_CRC32;
    lzma_stream stream = LZMA_STREAM_INIT;
    EXPECT_EQ(lzma_stream_encoder_mt(&stream, &mt), LZMA_OK);
    QByteArray xz = encode(stream, content);
    auto* bytes = reinterpret_cast<uint8_t*>(xz.data());
    qsizetype at = LZMA_STREAM_HEADER_SIZE;
    for (qsizetype i = 0; bytes[at] != 0; ++i) {  // a zero byte starts the index
        lzma_filter filters[LZMA_FILTERS_MAX + 1];
        lzma_block block{};
        block.check = LZMA_CHECK_CRC32;
        block.filters = filters;
        block.header_size = lzma_block_header_size_decode(bytes[at]);
        EXPECT_EQ(lzma_block_header_decode(&block, nullptr, bytes + at), LZMA_OK);
        if (i < dictionaries.size() && dictionaries[i]) {
            static_cast<lzma_options_lzma*>(filters[0].options)->dict_size = dictionaries[i];
            EXPECT_EQ(lzma_block_header_encode(&block, bytes + at), LZMA_OK);
        }
        at += qsizetype(lzma_block_total_size(&block));
        for (int f = 0; filters[f].id != LZMA_VLI_UNKNOWN; ++f) free(filters[f].options);
    }
    return xz;
}

// Text that packs, in several 64 KiB blocks.
QByteArray someText() {
    QByteArray out;
    for (int i = 0; out.size() < 200'000; ++i)
        out += "line " + QByteArray::number(i * 7919 % 10007) + " of the notes\n";
    return out;
}

TEST(ArchiveCodecTest, TheFuzzersHugeDictionaryIsTooLargeBeforeAnyEntryIsRead) {
    const QByteArray zip = hugeDictionaryZip();
    ASSERT_EQ(zip.size(), 316);
    EXPECT_EQ(archive_codec::read(zip, Format::zip, {50, 1 << 20}).status, Status::tooLarge);
    EXPECT_EQ(archive_codec::read(zip, Format::zip, {}).status, Status::tooLarge);
    EXPECT_FALSE(archive_codec::zipDecodersFit(zip, 64LL << 20, 64LL << 20));
}

TEST(ArchiveCodecTest, AnLzmaEntrysDictionaryIsBoundByWhatItsLimitCanNeed) {
    const QByteArray content = someText();
    const struct {
        quint32 dictionary;
        qint64 maxBytes;
        Status status;
    } cases[] = {
        {1u << 20, 52'428'800, Status::ok},
        // xz -9 and 7-Zip's Ultra write this much for a file of any size.
        {64u << 20, 52'428'800, Status::ok},
        {(64u << 20) + 1, 52'428'800, Status::tooLarge},
        {2'296'931'328u, 52'428'800, Status::tooLarge},
        // A larger limit lets a larger dictionary through.
        {96u << 20, 128LL << 20, Status::ok},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dictionary);
        const QByteArray zip = zipOf("notes.txt", 14, zipLzma(content, c.dictionary), content);
        const auto read = archive_codec::read(zip, Format::zip, {500, c.maxBytes});
        ASSERT_EQ(read.status, c.status);
        if (c.status == Status::ok) {
            ASSERT_EQ(read.entries.size(), 1);
            EXPECT_EQ(read.entries[0].bytes, content);
        }
        EXPECT_EQ(archive_codec::zipEntry(zip, "notes.txt", c.maxBytes).has_value(), c.status == Status::ok);
    }
}

TEST(ArchiveCodecTest, EveryXzBlocksDictionaryIsBoundNotOnlyTheFirsts) {
    const QByteArray content = someText();
    const struct {
        QList<quint32> dictionaries;
        Status status;
    } cases[] = {
        {{}, Status::ok},
        {{0, 64u << 20}, Status::ok},
        {{2u << 30}, Status::tooLarge},
        // The last block, which only decoding the blocks before it reaches.
        {{0, 0, 0, 2u << 30}, Status::tooLarge},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dictionaries.size());
        const QByteArray zip = zipOf("notes.txt", 95, xzBlocks(content, c.dictionaries), content);
        const auto read = archive_codec::read(zip, Format::zip, {500, 52'428'800});
        ASSERT_EQ(read.status, c.status);
        if (c.status == Status::ok) {
            ASSERT_EQ(read.entries.size(), 1);
            EXPECT_EQ(read.entries[0].bytes, content);
        }
    }
    // An XZ entry that unpacks past the limit is too large before libarchive reads it.
    const QByteArray zeros(3 << 20, '\0');
    const QByteArray big = zipOf("zeros.bin", 95, xzBlocks(zeros, {}), zeros);
    EXPECT_EQ(archive_codec::read(big, Format::zip, {500, 1 << 20}).status, Status::tooLarge);
    EXPECT_EQ(archive_codec::read(big, Format::zip, {500, 4 << 20}).status, Status::ok);
}

TEST(ArchiveCodecTest, AWorkbookOfAHugeDictionaryIsTooLarge) {
    const QByteArray xml = "<workbook/>";
    try {
        XlsxSpreadsheetReader().read(zipOf("xl/workbook.xml", 14, zipLzma(xml, 2u << 30), xml));
        ADD_FAILURE() << "read a workbook whose decoder asks for 2 GiB";
    } catch (const DocumentError& e) {
        EXPECT_STREQ(e.what(), "xlsx workbook too large when unpacked");
    }
}

}  // namespace
