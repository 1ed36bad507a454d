/*
 * Converts browser screenshots between raw RGBA pixels and PNG, WebP and PDF, and joins frames
 * into one tall picture. Raw pixels are taken as rows of width * 4 bytes without padding, and
 * buffers are measured against that before being read. PNG and PDF are assembled byte by byte here
 * on top of zlib, while WebP goes through libwebp and decoding through Qt. Formats written without
 * alpha get their pixels composited over white. Most bad input throws BrowserStateError; the
 * decoding and size functions return none instead.
 */
#include "rovivod_ai/src/data/encoders/browser_raster.h"

#include "rovivod_ai/src/domain/browser/browser_errors.h"

#include <QImage>

#include <webp/encode.h>
#include <zlib.h>

#include <algorithm>
#include <cstring>

namespace tovik::rovivod_ai::browser_raster {

namespace {

// A zlib stream (RFC 1950) at level 6, window 15, memory level 8, default strategy.
QByteArray deflateZlib(const QByteArray& raw) {
    // The output is sized with deflateBound, so a single deflate call with Z_FINISH can take the
    // whole input; any result but Z_STREAM_END is a failure.
    z_stream z{};
    if (deflateInit2(&z, 6, Z_DEFLATED, 15, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        throw BrowserStateError(QStringLiteral("Could not start the compressor."));
    QByteArray out(qsizetype(deflateBound(&z, uLong(raw.size()))), Qt::Uninitialized);
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(raw.constData()));
    z.avail_in = uInt(raw.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = uInt(out.size());
    const int rc = deflate(&z, Z_FINISH);
    const auto written = qsizetype(z.total_out);
    deflateEnd(&z);
    if (rc != Z_STREAM_END) throw BrowserStateError(QStringLiteral("Could not compress the image."));
    out.truncate(written);
    return out;
}

// Most significant byte first, as PNG wants its numbers: 258 becomes 00 00 01 02.
void appendU32(QByteArray& out, quint32 v) {
    const char b[4] = {char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
    out.append(b, 4);
}

// The length counts the data alone, while the checksum covers the type and the data. That is why
// the two are joined first.
void appendChunk(QByteArray& out, const char type[4], const QByteArray& data) {
    appendU32(out, quint32(data.size()));
    QByteArray typed(type, 4);
    typed.append(data);
    out.append(typed);
    appendU32(out, quint32(crc32(0L, reinterpret_cast<const Bytef*>(typed.constData()), uInt(typed.size()))));
}

// Takes the first source that works: raw pixels, then PNG, then JPEG. A raw buffer too short for
// its size is passed over, not reported.
std::optional<QImage> imageFromShot(const BrowserViewportShot& shot) {
    if (shot.rgbaBytes && shot.width > 0 && shot.height > 0 &&
        shot.rgbaBytes->size() >= shot.width * shot.height * 4) {
        // This image only borrows the shot's bytes; copy() gives the result pixels of its own that
        // outlive the shot.
        const QImage view(reinterpret_cast<const uchar*>(shot.rgbaBytes->constData()), int(shot.width),
                          int(shot.height), int(shot.width * 4), QImage::Format_RGBA8888);
        return view.copy();
    }
    if (!shot.pngBytes.isEmpty()) {
        QImage png;
        if (png.loadFromData(shot.pngBytes, "PNG")) return png;
    }
    if (shot.jpegBytes && shot.jpegBytes->size() >= 4 && uchar(shot.jpegBytes->at(0)) == 0xFF &&
        uchar(shot.jpegBytes->at(1)) == 0xD8) {
        QImage jpeg;
        if (jpeg.loadFromData(*shot.jpegBytes, "JPEG")) return jpeg;
    }
    return std::nullopt;
}

// Composited over white into packed RGB rows.
QImage flattenOnWhite(const QImage& image) {
    if (!image.hasAlphaChannel()) return image.convertToFormat(QImage::Format_RGB888);
    const QImage src = image.convertToFormat(QImage::Format_RGBA8888);
    QImage out(src.size(), QImage::Format_RGB888);
    for (int y = 0; y < src.height(); ++y) {
        // Rows are reached through scanLine because QImage pads them to four bytes, which
        // three-byte pixels do not always fill.
        const uchar* s = src.constScanLine(y);
        uchar* d = out.scanLine(y);
        for (int x = 0; x < src.width(); ++x, s += 4, d += 3)
            for (int c = 0; c < 3; ++c) d[c] = uchar((s[c] * s[3] + 255 * (255 - s[3]) + 127) / 255);
    }
    return out;
}

// The filter is the dictionary entry that tells a PDF reader how to unpack the data, so the two
// must be set together.
struct PdfImageStream {
    QByteArray data;
    QByteArray filter;
};

PdfImageStream pdfImageStream(const BrowserViewportShot& frame) {
    // JPEG bytes go into the PDF as they are, with no second encoding; only raw pixels are
    // flattened and deflated.
    if (frame.jpegBytes && !frame.jpegBytes->isEmpty()) return {*frame.jpegBytes, "/Filter /DCTDecode"};
    if (!frame.rgbaBytes) throw BrowserStateError(QStringLiteral("PDF frame has neither JPEG nor raw pixels."));
    if (frame.rgbaBytes->size() < frame.width * frame.height * 4)
        throw BrowserStateError(QStringLiteral("RGBA buffer is smaller than %1x%2.").arg(frame.width).arg(frame.height));
    return {deflateZlib(rgbaToRgb(*frame.rgbaBytes, frame.width * frame.height)), "/Filter /FlateDecode"};
}

}  // namespace

QByteArray encodePngFromRgba(const QByteArray& rgba, qint64 width, qint64 height) {
    if (width < 1 || height < 1) throw BrowserStateError(QStringLiteral("PNG size must be positive."));
    const qint64 row = width * 4;
    if (rgba.size() < row * height)
        throw BrowserStateError(QStringLiteral("RGBA buffer is smaller than %1x%2.").arg(width).arg(height));
    // Each row is preceded by one filter byte, 0 for unfiltered: a 2 x 2 picture takes (8 + 1) * 2
    // = 18 bytes before compression.
    QByteArray raw(qsizetype((row + 1) * height), Qt::Uninitialized);
    char* out = raw.data();
    for (qint64 r = 0; r < height; ++r) {
        *out++ = 0;
        std::memcpy(out, rgba.constData() + r * row, size_t(row));
        out += row;
    }
    QByteArray png("\x89PNG\r\n\x1a\n", 8);
    QByteArray header;
    appendU32(header, quint32(width));
    appendU32(header, quint32(height));
    // The length is given because the bytes include zeros, at which a plain C string would end.
    header.append("\x08\x06\x00\x00\x00", 5);
    appendChunk(png, "IHDR", header);
    appendChunk(png, "IDAT", deflateZlib(raw));
    appendChunk(png, "IEND", QByteArray());
    return png;
}

// The result is as wide as the narrowest frame; wider ones lose their right edge. Frames of 800 x
// 600 and 785 x 400 give 785 x 1000, or 3,140,000 bytes. Callers must work out that size
// themselves, as only the pixels are returned.
QByteArray stitchRgbaVertical(const QList<BrowserViewportShot>& frames) {
    if (frames.isEmpty()) throw BrowserStateError(QStringLiteral("No frames to stitch."));
    qint64 width = frames.first().width, total = 0;
    for (const auto& f : frames) {
        width = std::min(width, f.width);
        total += f.height;
    }
    width = std::max<qint64>(width, 0);
    QByteArray out(qsizetype(width * total * 4), '\0');
    qint64 offset = 0;
    for (const auto& f : frames) {
        if (!f.rgbaBytes) throw BrowserStateError(QStringLiteral("Frame is missing raw pixels."));
        if (f.rgbaBytes->size() < f.width * f.height * 4)
            throw BrowserStateError(QStringLiteral("RGBA buffer is smaller than %1x%2.").arg(f.width).arg(f.height));
        // The source steps by the frame's own width and the target by the common one; mixing them
        // would shear the picture.
        for (qint64 r = 0; r < f.height; ++r)
            std::memcpy(out.data() + (offset + r) * width * 4, f.rgbaBytes->constData() + r * f.width * 4,
                        size_t(width * 4));
        offset += f.height;
    }
    return out;
}

// The caller must make sure that rgba holds pixels * 4 bytes, as pdfImageStream does; it is not
// checked here.
QByteArray rgbaToRgb(const QByteArray& rgba, qint64 pixels) {
    QByteArray out(qsizetype(pixels * 3), Qt::Uninitialized);
    const auto* s = reinterpret_cast<const uchar*>(rgba.constData());
    auto* d = reinterpret_cast<uchar*>(out.data());
    for (qint64 i = 0; i < pixels; ++i, s += 4, d += 3) {
        const unsigned a = s[3];
        // Adding 127 rounds to nearest: black at alpha 128 gives (255 * 127 + 127) / 255 = 127.
        // Alpha 255 leaves the colour unchanged and alpha 0 gives white.
        for (int c = 0; c < 3; ++c) d[c] = uchar((s[c] * a + 255 * (255 - a) + 127) / 255);
    }
    return out;
}

// Objects 1 and 2 are the catalog and the page tree; frame i then takes 3i + 3 for its page, 3i +
// 4 for its drawing commands and 3i + 5 for its image. The second frame is thus 6, 7 and 8. These
// numbers are written as references before the objects exist, so all places that compute them must
// change together.
QByteArray encodePdf(const QList<BrowserViewportShot>& frames) {
    if (frames.isEmpty()) throw BrowserStateError(QStringLiteral("No frames to write into a PDF."));
    const qsizetype n = frames.size();
    QByteArray out("%PDF-1.4\n");
    out.append("%\xFF\xFF\xFF\xFF\n", 6);
    QList<qsizetype> offsets;
    // The cross-reference table lists offsets by position, so objects must be begun in rising
    // order without a gap.
    const auto begin = [&](qsizetype number) {
        offsets.append(out.size());
        out.append(QByteArray::number(number) + " 0 obj\n");
    };
    begin(1);
    out.append("<< /Type /Catalog /Pages 2 0 R >>\nendobj\n");
    begin(2);
    QByteArrayList kids;
    for (qsizetype i = 0; i < n; ++i) kids.append(QByteArray::number(3 * i + 3) + " 0 R");
    out.append("<< /Type /Pages /Count " + QByteArray::number(n) + " /Kids [" + kids.join(' ') + "] >>\nendobj\n");
    for (qsizetype i = 0; i < n; ++i) {
        const auto& f = frames[i];
        const QByteArray w = QByteArray::number(f.width), h = QByteArray::number(f.height);
        const QByteArray im = "/Im" + QByteArray::number(i);
        const PdfImageStream image = pdfImageStream(f);
        // A PDF image fills a unit square; the matrix stretches it to the page, one pixel to one
        // unit.
        const QByteArray content = "q\n" + w + " 0 0 " + h + " 0 0 cm\n" + im + " Do\nQ\n";
        begin(3 * i + 3);
        out.append("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " + w + " " + h + "] /Resources << /XObject << " +
                   im + " " + QByteArray::number(3 * i + 5) + " 0 R >> >> /Contents " +
                   QByteArray::number(3 * i + 4) + " 0 R >>\nendobj\n");
        begin(3 * i + 4);
        out.append("<< /Length " + QByteArray::number(content.size()) + " >>\nstream\n" + content +
                   "endstream\nendobj\n");
        begin(3 * i + 5);
        out.append("<< /Type /XObject /Subtype /Image /Width " + w + " /Height " + h +
                   " /ColorSpace /DeviceRGB /BitsPerComponent 8 " + image.filter + " /Length " +
                   QByteArray::number(image.data.size()) + " >>\nstream\n");
        // The declared length is exactly this data; the line break after it is not part of the
        // stream.
        out.append(image.data);
        out.append("\nendstream\nendobj\n");
    }
    const qsizetype xref = out.size();
    // The count includes the free entry 0: one frame makes five objects and a count of 6.
    out.append("xref\n0 " + QByteArray::number(3 * n + 3) + "\n0000000000 65535 f \n");
    // Every entry must be exactly 20 bytes, since readers compute its position: ten digits and the
    // ten characters after them.
    for (qsizetype offset : offsets) out.append(QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n");
    out.append("trailer\n<< /Size " + QByteArray::number(3 * n + 3) + " /Root 1 0 R >>\nstartxref\n" +
               QByteArray::number(xref) + "\n%%EOF\n");
    return out;
}

// Empty bytes mean there was no usable image or libwebp could not be set up; a failure once the
// pixels are being imported or encoded throws.
QByteArray encodeWebp(const BrowserViewportShot& shot, int quality, int method) {
    const auto image = imageFromShot(shot);
    if (!image || image->isNull()) return QByteArray();
    const QImage rgb = flattenOnWhite(*image);
    WebPConfig config;
    if (!WebPConfigPreset(&config, WEBP_PRESET_DEFAULT, float(quality))) return QByteArray();
    config.method = method;
    WebPPicture picture;
    if (!WebPPictureInit(&picture)) return QByteArray();
    picture.width = rgb.width();
    picture.height = rgb.height();
    picture.use_argb = 0;
    if (!WebPPictureImportRGB(&picture, rgb.constBits(), int(rgb.bytesPerLine()))) {
        WebPPictureFree(&picture);
        throw BrowserStateError(QStringLiteral("WebP encoding failed."));
    }
    WebPMemoryWriter writer;
    WebPMemoryWriterInit(&writer);
    picture.writer = WebPMemoryWrite;
    picture.custom_ptr = &writer;
    const bool ok = WebPEncode(&config, &picture);
    WebPPictureFree(&picture);
    // The bytes are copied out before the writer's memory is released, and the error is raised
    // only after both are freed.
    QByteArray out = ok ? QByteArray(reinterpret_cast<const char*>(writer.mem), qsizetype(writer.size)) : QByteArray();
    WebPMemoryWriterClear(&writer);
    if (!ok) throw BrowserStateError(QStringLiteral("WebP encoding failed."));
    return out;
}

EncodedScreenshot encodeScreenshotForTransport(const BrowserViewportShot& shot) {
    const QByteArray webp = encodeWebp(shot);
    // WebP wins only when strictly smaller than the PNG, or when there is no PNG to compare with.
    if (!webp.isEmpty() && (shot.pngBytes.isEmpty() || webp.size() < shot.pngBytes.size()))
        return {webp, QStringLiteral("image/webp")};
    return {shot.pngBytes, QStringLiteral("image/png")};
}

std::optional<BrowserViewportShot> decodeToFrame(const QByteArray& encoded) {
    QImage image;
    if (encoded.isEmpty() || !image.loadFromData(encoded)) return std::nullopt;
    const QImage rgba = image.convertToFormat(QImage::Format_RGBA8888);
    BrowserViewportShot shot;
    // The input is kept as given, in whatever format Qt recognised.
    shot.pngBytes = encoded;
    shot.width = rgba.width();
    shot.height = rgba.height();
    QByteArray rows;
    // Copied row by row at width * 4 bytes, which gives the unpadded layout the other functions
    // expect.
    rows.reserve(qsizetype(rgba.width()) * rgba.height() * 4);
    for (int y = 0; y < rgba.height(); ++y)
        rows.append(reinterpret_cast<const char*>(rgba.constScanLine(y)), qsizetype(rgba.width()) * 4);
    shot.rgbaBytes = rows;
    return shot;
}

std::optional<QSize> pngSize(const QByteArray& png) {
    // Only the start is looked at: 8 bytes of signature, 4 of length, 4 of type, then width at 16
    // and height at 20, 24 in all. The picture data is not checked.
    if (png.size() < 24 || !png.startsWith("\x89PNG\r\n\x1a\n") || png.mid(12, 4) != "IHDR") return std::nullopt;
    const auto u32 = [&](int at) {
        const auto* b = reinterpret_cast<const uchar*>(png.constData() + at);
        return (quint32(b[0]) << 24) | (quint32(b[1]) << 16) | (quint32(b[2]) << 8) | quint32(b[3]);
    };
    const quint32 w = u32(16), h = u32(20);
    // Sides above 1,048,576 are refused, which also keeps the casts to int within range.
    if (w < 1 || h < 1 || w > 1u << 20 || h > 1u << 20) return std::nullopt;
    return QSize(int(w), int(h));
}

}  // namespace tovik::rovivod_ai::browser_raster
