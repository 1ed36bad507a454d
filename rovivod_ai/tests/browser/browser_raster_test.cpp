/*
 * Checks the raster writers for browser screenshots: RGBA to PNG, vertical stitching, PDF,
 * flattening to RGB and the encoding chosen for transport. Synthetic frames from the helpers go
 * through the encoders, and the results are compared byte by byte or decoded by zlib and Qt. Some
 * outputs are also written to a temporary directory and given to command line checkers. Those runs
 * come last in their tests, so a missing tool skips only what the byte checks have not covered
 * yet.
 */
#include "rovivod_ai/src/data/encoders/browser_raster.h"

#include "rovivod_ai/src/domain/browser/browser_errors.h"

#include <QBuffer>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <zlib.h>

using namespace tovik::rovivod_ai;
namespace raster = tovik::rovivod_ai::browser_raster;

namespace {

void pixel(QByteArray& out, int r, int g, int b, int a) {
    // Each cast keeps the low eight bits, so callers may pass values outside 0 to 255: row 300 of
    // a striped frame passes 255 - 300 = -45, stored as 211.
    const char p[4] = {char(r), char(g), char(b), char(a)};
    // The explicit length keeps zero bytes, which would otherwise end the string.
    out.append(p, 4);
}

QByteArray solid(int w, int h, uchar r, uchar g, uchar b, uchar a) {
    QByteArray out;
    for (int i = 0; i < w * h; ++i) pixel(out, r, g, b, a);
    return out;
}

// A frame whose rows are told apart: row y is (y, 255 - y, x, 255).
BrowserViewportShot striped(int w, int h, int seed = 0) {
    QByteArray rgba;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) pixel(rgba, (y + seed) & 0xFF, 255 - y, x & 0xFF, 255);
    BrowserViewportShot shot;
    shot.width = w;
    shot.height = h;
    shot.rgbaBytes = rgba;
    // The PNG comes from the encoder under test, so every striped frame carries raw pixels and a
    // matching PNG.
    shot.pngBytes = raster::encodePngFromRgba(rgba, w, h);
    return shot;
}

// Reads a big-endian number, the byte order of PNG lengths and CRCs. Going through uchar stops
// bytes above 0x7F from being sign-extended before the shift.
quint32 u32At(const QByteArray& b, qsizetype at) {
    const auto* p = reinterpret_cast<const uchar*>(b.constData() + at);
    return (quint32(p[0]) << 24) | (quint32(p[1]) << 16) | (quint32(p[2]) << 8) | quint32(p[3]);
}

QByteArray inflate(const QByteArray& z) {
    // The output must fit in 1 MiB; anything larger makes uncompress fail the expectation. On
    // success size is overwritten with the real length, which the truncate then uses.
    QByteArray out(1 << 20, '\0');
    uLongf size = uLongf(out.size());
    EXPECT_EQ(uncompress(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(z.constData()),
                         uLong(z.size())),
              Z_OK);
    out.truncate(qsizetype(size));
    return out;
}

// Runs a checking tool of the install script on a file; the test is skipped where it is missing.
struct ToolRun {
    bool found = false;
    int code = -1;
    QString output;
};
ToolRun runTool(const QString& tool, const QStringList& args) {
    ToolRun run;
    if (QStandardPaths::findExecutable(tool).isEmpty()) return run;
    run.found = true;
    QProcess p;
    // Merging stderr into stdout puts a tool's complaints into the failure message.
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(tool, args);
    p.waitForFinished(30000);
    run.code = p.exitCode();
    run.output = QString::fromUtf8(p.readAll());
    return run;
}

// The file is flushed and closed when f leaves scope, before a tool opens it. The directory object
// must outlive the tool run, because its destructor deletes the files.
QString writeTemp(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes) {
    QFile f(dir.filePath(name));
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
    return f.fileName();
}

}  // namespace

TEST(BrowserRasterTest, OnePixelPngHasTheExactChunksRowsAndCrcs) {
    const QByteArray png = raster::encodePngFromRgba(solid(1, 1, 255, 0, 0, 255), 1, 1);
    ASSERT_TRUE(png.startsWith(QByteArray("\x89PNG\r\n\x1a\n", 8)));
    // Chunks in order: IHDR (13 bytes), one IDAT, IEND; each CRC is zlib's CRC-32 of type and data.
    QList<QByteArray> types;
    // The chunks start right after the eight signature bytes.
    qsizetype at = 8;
    QByteArray idat;
    while (at < png.size()) {
        const quint32 length = u32At(png, at);
        // The length field counts the data alone, so four more bytes take in the type, which the
        // CRC also covers.
        const QByteArray typed = png.mid(at + 4, 4 + length);
        types.append(typed.left(4));
        EXPECT_EQ(u32At(png, at + 8 + length), crc32(0, reinterpret_cast<const Bytef*>(typed.constData()), uInt(typed.size())));
        if (typed.startsWith("IHDR")) {
            // Width 1, height 1, bit depth 8, colour type 6 (RGBA), then zero for compression,
            // filter and interlace.
            EXPECT_EQ(typed.mid(4).toHex(), QByteArray("00000001000000010806000000"));
        }
        if (typed.startsWith("IDAT")) idat = typed.mid(4);
        // Twelve is the length, type and CRC fields, four bytes each.
        at += 12 + length;
    }
    EXPECT_EQ(types, (QList<QByteArray>{"IHDR", "IDAT", "IEND"}));
    // A row starts with its filter byte, here 0 for none, followed by the red pixel ff 00 00 ff.
    EXPECT_EQ(inflate(idat), QByteArray("\x00\xff\x00\x00\xff", 5));
    EXPECT_EQ(png.right(12).toHex(), QByteArray("0000000049454e44ae426082"));
    EXPECT_EQ(raster::pngSize(png), QSize(1, 1));

    // A bigger frame decodes back to its own pixels.
    const auto frame = striped(37, 23);
    QImage back;
    ASSERT_TRUE(back.loadFromData(frame.pngBytes, "PNG"));
    // Column 5 of row 7 gives red 7, green 255 - 7 = 248 and blue 5, so swapped axes or channels
    // would show.
    EXPECT_EQ(back.convertToFormat(QImage::Format_RGBA8888).pixelColor(5, 7), QColor(7, 248, 5, 255));
}

TEST(BrowserRasterTest, WritersRefuseBadInput) {
    struct Case {
        std::function<void()> call;
        std::string message;
    };
    const Case cases[] = {
        {[] { raster::encodePngFromRgba(QByteArray(2 * 3 * 4 - 1, 'x'), 2, 3); }, "RGBA buffer is smaller than 2x3."},
        {[] { raster::encodePngFromRgba(QByteArray(), 0, 3); }, "PNG size must be positive."},
        {[] { raster::stitchRgbaVertical({}); }, "No frames to stitch."},
        {[] {
             BrowserViewportShot noPixels;
             noPixels.width = noPixels.height = 2;
             // The valid frame comes first, so the check has to reach beyond the first entry.
             raster::stitchRgbaVertical({striped(2, 2), noPixels});
         },
         "Frame is missing raw pixels."},
        {[] { raster::encodePdf({}); }, "No frames to write into a PDF."},
        {[] {
             BrowserViewportShot pngOnly;
             pngOnly.width = pngOnly.height = 2;
             pngOnly.pngBytes = "png";
             raster::encodePdf({pngOnly});
         },
         "PDF frame has neither JPEG nor raw pixels."},
    };
    for (const auto& c : cases) {
        try {
            c.call();
            ADD_FAILURE() << "no failure, expected " << c.message;
        } catch (const BrowserStateError& e) {
            EXPECT_EQ(e.what(), c.message);
        }
    }
}

TEST(BrowserRasterTest, StitchingCutsToTheNarrowestFrameAndStacksRows) {
    const auto a = striped(800, 600, 0), b = striped(780, 600, 100);
    const QByteArray out = raster::stitchRgbaVertical({a, b});
    ASSERT_EQ(out.size(), 780 * 1200 * 4);
    EXPECT_EQ(out.left(780 * 4), a.rgbaBytes->left(780 * 4));
    // Row 5 starts at 5 * 780 pixels in the output but at 5 * 800 in the source, which shows that
    // the 20 extra columns are dropped from each row and not carried into the next.
    EXPECT_EQ(out.mid(5 * 780 * 4, 780 * 4), a.rgbaBytes->mid(5 * 800 * 4, 780 * 4));
    // Row 600 is the first row of b; its seed gives it red 100, where a's first row has red 0.
    EXPECT_EQ(out.mid(600 * 780 * 4, 780 * 4), b.rgbaBytes->left(780 * 4));

    // The stitched page passes pngcheck.
    QTemporaryDir dir;
    const QString file = writeTemp(dir, "page.png", raster::encodePngFromRgba(out, 780, 1200));
    const ToolRun check = runTool("pngcheck", {file});
    if (!check.found) GTEST_SKIP() << "pngcheck is not installed";
    EXPECT_EQ(check.code, 0) << check.output.toStdString();
}

TEST(BrowserRasterTest, PdfObjectsOffsetsAndImagesAreWhereTheTableSays) {
    BrowserViewportShot withJpeg = striped(40, 30);
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    QImage(40, 30, QImage::Format_RGB888).save(&buffer, "JPEG");
    withJpeg.jpegBytes = jpeg;
    const QByteArray one = raster::encodePdf({striped(20, 10)});
    const QByteArray two = raster::encodePdf({striped(20, 10), withJpeg});

    // Every entry of the cross-reference table points at its object's header line.
    for (const auto& [pdf, objects] : {std::pair{one, 5}, std::pair{two, 8}}) {
        // The leading newline keeps the search from matching the end of "startxref"; adding 1
        // steps over it to the keyword itself.
        const qsizetype xref = pdf.lastIndexOf("\nxref\n") + 1;
        EXPECT_TRUE(pdf.contains("trailer\n<< /Size " + QByteArray::number(objects + 1) + " /Root 1 0 R >>"));
        EXPECT_TRUE(pdf.endsWith("startxref\n" + QByteArray::number(xref) + "\n%%EOF\n"));
        // Entries are 20 bytes long, and the first is the free entry for object 0, so table points
        // at object 1. Object 3 is then read at table + 40.
        const qsizetype table = pdf.indexOf("0000000000 65535 f \n", xref) + 20;
        for (int i = 1; i <= objects; ++i) {
            const qint64 offset = pdf.mid(table + (i - 1) * 20, 10).toLongLong();
            EXPECT_TRUE(pdf.mid(offset).startsWith(QByteArray::number(i) + " 0 obj\n")) << i;
        }
    }
    EXPECT_TRUE(one.contains("/Type /Pages /Count 1 /Kids [3 0 R]"));
    EXPECT_TRUE(two.contains("/Type /Pages /Count 2 /Kids [3 0 R 6 0 R]"));
    EXPECT_TRUE(two.contains("/XObject << /Im0 5 0 R >>"));
    EXPECT_TRUE(two.contains("/XObject << /Im1 8 0 R >>"));
    // The JPEG goes in as it is, even beside raw pixels.
    EXPECT_EQ(two.count("/Filter /DCTDecode"), 1);
    // One page of each kind: the first frame has only raw pixels to deflate, the second uses its
    // JPEG.
    EXPECT_EQ(two.count("/Filter /FlateDecode"), 1);
    EXPECT_TRUE(two.contains(jpeg));

    QTemporaryDir dir;
    const QString file = writeTemp(dir, "two.pdf", two);
    const ToolRun qpdf = runTool("qpdf", {"--check", file});
    const ToolRun info = runTool("pdfinfo", {file});
    if (!qpdf.found || !info.found) GTEST_SKIP() << "qpdf or pdfinfo is not installed";
    EXPECT_EQ(qpdf.code, 0) << qpdf.output.toStdString();
    // Collapsing whitespace removes the padding that pdfinfo puts after the label.
    EXPECT_TRUE(info.output.simplified().contains("Pages: 2")) << info.output.toStdString();
}

TEST(BrowserRasterTest, TransparencyIsFlattenedOnWhite) {
    const QByteArray rgb = raster::rgbaToRgb(QByteArray("\x00\x00\x00\x80" "\x10\x20\x30\xff" "\x10\x20\x30\x00", 12), 3);
    // Black at alpha 128 leaves 255 - 128 = 127 of white, hex 7f. Opaque pixels keep their colour,
    // and alpha 0 gives white whatever the colour bytes say.
    EXPECT_EQ(rgb.toHex(), QByteArray("7f7f7f" "102030" "ffffff"));
}

TEST(BrowserRasterTest, TransportPicksTheShorterEncoding) {
    // A photo-like frame: the lossy WebP is far shorter than the PNG.
    BrowserViewportShot noisy;
    noisy.width = 320;
    noisy.height = 200;
    QByteArray rgba;
    // A fixed seed makes the same noise on every run, so the size comparison is repeatable.
    quint32 seed = 7;
    for (int i = 0; i < 320 * 200; ++i) {
        seed = seed * 1664525u + 1013904223u;
        pixel(rgba, int(seed >> 24), int((seed >> 16) & 0xFF), i / 320, 255);
    }
    noisy.rgbaBytes = rgba;
    noisy.pngBytes = raster::encodePngFromRgba(rgba, 320, 200);
    const auto webp = raster::encodeScreenshotForTransport(noisy);
    EXPECT_EQ(webp.mimeType, "image/webp");
    // The four bytes between the two tags hold the RIFF size.
    EXPECT_TRUE(webp.bytes.startsWith("RIFF") && webp.bytes.mid(8, 4) == "WEBP");
    EXPECT_LT(webp.bytes.size(), noisy.pngBytes.size());

    // A one-pixel checkerboard deflates to less than lossy WebP makes of it; bytes that decode as
    // nothing go out unchanged.
    BrowserViewportShot tiny;
    QByteArray board;
    // Adding the row number flips the parity on each row: pixel 0 is black and pixel 256, just
    // below it, is red. Without it the even width would give vertical stripes.
    for (int i = 0; i < 256 * 256; ++i) pixel(board, ((i + i / 256) & 1) * 255, 0, 0, 255);
    tiny.pngBytes = raster::encodePngFromRgba(board, 256, 256);
    BrowserViewportShot garbage;
    garbage.pngBytes = "not an image";
    for (const auto& shot : {tiny, garbage}) {
        const auto sent = raster::encodeScreenshotForTransport(shot);
        EXPECT_EQ(sent.mimeType, "image/png");
        EXPECT_EQ(sent.bytes, shot.pngBytes);
    }

    QTemporaryDir dir;
    const QString file = writeTemp(dir, "shot.webp", webp.bytes);
    const ToolRun info = runTool("webpinfo", {file});
    if (!info.found) GTEST_SKIP() << "webpinfo is not installed";
    EXPECT_EQ(info.code, 0) << info.output.toStdString();
}
