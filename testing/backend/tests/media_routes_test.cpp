// The generated video's clip: an H.264 MP4 made at build time with its index first, served in
// byte ranges as players ask for it, and the copy cut inside the index.
#include "testing/backend/services/default_routes.h"
#include "testing/backend/tests/test_support.h"

using namespace tovik::backend;
using namespace tovik::backend::test;

namespace {

// The top-level boxes of an MP4 file, in order.
QList<QByteArray> boxesOf(const QByteArray& file) {
    QList<QByteArray> out;
    qsizetype at = 0;
    // A box header takes eight bytes, a size and a type of four each, so a shorter rest can't be
    // read as one.
    while (at + 8 <= file.size()) {
        // The size is big-endian: bytes 00 00 00 20 give 32. The uchar casts keep bytes from 0x80
        // up from being sign-extended into the higher bits.
        const quint32 size = quint32(uchar(file[at])) << 24 | quint32(uchar(file[at + 1])) << 16 |
                             quint32(uchar(file[at + 2])) << 8 | quint32(uchar(file[at + 3]));
        out.append(file.mid(at + 4, 4));
        // The size includes the header, so a smaller value can't lead to a next box, and 0 would
        // loop forever. The special MP4 sizes 0 (up to the end of the file) and 1 (a 64-bit size
        // follows) also end the list here, with the box's type already added.
        if (size < 8) break;
        at += size;
    }
    return out;
}

class MediaRoutes : public ::testing::Test {
  protected:
    void SetUp() override {
        registerAnswerMediaRoutes(backend);
        ASSERT_NE(backend.listen(), 0);
    }
    Fetched get(const QString& path, const QByteArray& range = {}) {
        QNetworkRequest request = requestFor(backend.url(path));
        // An empty range sends no Range header at all, which the first case of the range test
        // relies on.
        if (!range.isEmpty()) request.setRawHeader("Range", range);
        return runTask(fetch(nam, request));
    }

    Backend backend;
    QNetworkAccessManager nam;
};

}  // namespace

TEST_F(MediaRoutes, TheClipIsAFaststartMp4AndItsTruncatedCopyEndsInsideTheIndex) {
    const QByteArray& clip = mediaClipMp4();
    ASSERT_GT(clip.size(), 10000);
    const QList<QByteArray> boxes = boxesOf(clip);
    ASSERT_GE(boxes.size(), 3);
    EXPECT_EQ(boxes[0], "ftyp");
    EXPECT_LT(boxes.indexOf("moov"), boxes.indexOf("mdat")) << "the index comes first";
    EXPECT_TRUE(clip.contains("avc1")) << "H.264";

    const QByteArray& cut = mediaClipMp4Truncated();
    EXPECT_TRUE(clip.startsWith(cut));
    // The type comes after the four-byte size, so the box starts four bytes before its name.
    const qsizetype moov = clip.indexOf("moov") - 4;
    // The copy keeps the whole moov header and at least one byte of its content, and stops before
    // the mdat box begins.
    EXPECT_GT(cut.size(), moov + 8);
    EXPECT_LT(cut.size(), clip.indexOf("mdat") - 4);
}

TEST_F(MediaRoutes, RangesOfTheClip) {
    const QByteArray& clip = mediaClipMp4();
    const QByteArray size = QByteArray::number(clip.size());
    const QByteArray lastByte = QByteArray::number(clip.size() - 1);
    struct Case {
        QByteArray range;
        int status;
        QByteArray body, contentRange;
    };
    // Both ends of a range are inclusive, so 0-99 is 100 bytes, while -10 asks for the last ten.
    // Offsets end at size - 1, so a range starting at size has nothing to send and gets 416, with
    // "*" in place of the offsets.
    const Case cases[] = {
        {{}, 200, clip, {}},
        {"bytes=0-99", 206, clip.left(100), "bytes 0-99/" + size},
        {"bytes=100-", 206, clip.mid(100), "bytes 100-" + lastByte + '/' + size},
        {"bytes=-10", 206, clip.right(10), "bytes " + QByteArray::number(clip.size() - 10) + '-' + lastByte + '/' + size},
        // A last byte past the end stops at the end.
        {"bytes=10-99999999", 206, clip.mid(10), "bytes 10-" + lastByte + '/' + size},
        {"bytes=" + size + "-", 416, {}, "bytes */" + size},
        {"bytes=9-3", 416, {}, "bytes */" + size},
        // Not a range this server knows: the whole file.
        {"items=0-5", 200, clip, {}},
        {"bytes=x-5", 200, clip, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.range.toStdString());
        const Fetched got = get(QStringLiteral("/media/clip.mp4"), c.range);
        EXPECT_EQ(got.status, c.status);
        EXPECT_EQ(got.body, c.body);
        EXPECT_EQ(got.contentRange, c.contentRange);
        if (c.status != 416) { EXPECT_EQ(got.contentType, "video/mp4"); }
    }
    const Fetched cut = get(QStringLiteral("/media/clip-truncated.mp4"), "bytes=0-");
    // The range covers the whole file, yet the status is 206 because a valid range was asked for.
    EXPECT_EQ(cut.status, 206);
    EXPECT_EQ(cut.body, mediaClipMp4Truncated());
}

// An invoice is a whole PDF: every offset of its cross-reference table starts its object.
TEST(InvoiceRoutes, AnInvoiceIsAWholePdf) {
    Backend backend;
    registerDefaultRoutes(backend);
    ASSERT_NE(backend.listen(), 0);
    QNetworkAccessManager nam;
    const Fetched got = runTask(fetch(nam, requestFor(backend.url(QStringLiteral("/app/invoices/0.pdf")))));
    const QByteArray pdf = got.body;
    ASSERT_TRUE(pdf.startsWith("%PDF-1.4\n"));
    ASSERT_TRUE(pdf.endsWith("%%EOF\n"));
    EXPECT_TRUE(pdf.contains("(Invoice 0) Tj"));
    // "startxref\n" is ten characters long, so start is the first digit of the table's offset.
    const qsizetype start = pdf.lastIndexOf("startxref\n") + 10;
    const qsizetype xref = pdf.mid(start, pdf.indexOf('\n', start) - start).toLongLong();
    ASSERT_EQ(pdf.mid(xref, 4), "xref");
    const QList<QByteArray> lines = pdf.mid(xref).split('\n');
    for (int i = 1; i <= 5; ++i) {
        // lines[0] is "xref", lines[1] the section header and lines[2] the entry of object 0, so
        // object 1 is in lines[3]. An entry begins with its offset, zero-padded to ten digits and
        // counted from the start of the file.
        const qsizetype at = lines[2 + i].left(10).toLongLong();
        EXPECT_TRUE(pdf.mid(at).startsWith(QByteArray::number(i) + " 0 obj")) << i;
    }
}
