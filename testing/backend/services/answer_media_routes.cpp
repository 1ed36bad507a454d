// The media the answer scenarios point at, generated on request: map tiles, favicons, pictures
// and a video link, so that every card of an answer has something to load from the stand-in.
#include "testing/backend/backend.h"
#include "testing/backend/services/default_routes.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QPainter>

#include <algorithm>

namespace tovik::build_paths {
extern const char mediaClipFile[];
}  // namespace tovik::build_paths

namespace tovik::backend {
namespace {

// A street-map-like tile: land colour, a grid of streets every 64 px and a park per tile; the
// pattern follows the tile's coordinates so that neighbours line up.
QByteArray tile(int z, int x, int y) {
    QImage image(256, 256, QImage::Format_RGB32);
    image.fill(QColor(0xF2, 0xEF, 0xE9));
    QPainter p(&image);
    // The mask keeps the seed within 0 to 255, even for negative coordinates, so every offset
    // below stays non-negative. Tile z=1, x=2, y=3 gives 62 + 51 + 7 = 120: the park starts at
    // (40, 30) and the second patch at x = 60.
    const int seed = (x * 31 + y * 17 + z * 7) & 0xFF;
    p.fillRect(QRect(20 + seed % 100, 30 + (seed * 3) % 120, 70, 50), QColor(0xC8, 0xE6, 0xC0));
    p.fillRect(QRect((seed * 5) % 180, 150, 60, 80), QColor(0xAA, 0xD3, 0xDF));
    p.setPen(QPen(Qt::white, 6));
    // The street at 256 is left out because the next tile draws it as its own 0.
    for (int i = 0; i < 256; i += 64) {
        p.drawLine(i, 0, i, 256);
        p.drawLine(0, i, 256, i);
    }
    // Drawn last, and wider than the white street at 128 that it covers.
    p.setPen(QPen(QColor(0xF7, 0xD4, 0x8A), 9));
    p.drawLine(0, 128, 256, 128);
    p.end();
    return pngBytes(image);
}

QByteArray picture(int n, int size) {
    static const QColor colors[] = {QColor(0x5B, 0x8D, 0xEF), QColor(0xE8, 0x8D, 0x67),
                                    QColor(0x6C, 0xC5, 0x9B), QColor(0xB3, 0x88, 0xEB),
                                    QColor(0xF2, 0xC1, 0x4E), QColor(0x4E, 0xB5, 0xC8),
                                    QColor(0xEF, 0x6F, 0x8E), QColor(0x8A, 0x9B, 0xA8)};
    QImage image(size, size * 3 / 4, QImage::Format_RGB32);
    // The number only picks the colour, so 1 and 9 give the same picture; the absolute value keeps
    // the index from going negative.
    const QColor c = colors[std::abs(n) % 8];
    image.fill(c);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(c.lighter(130));
    p.setPen(Qt::NoPen);
    // Both coordinates are fractions of the width. As the height is 0.75 of it, the triangle below
    // stands on the bottom edge: at size 320 its base is at y = 240.
    p.drawEllipse(QPointF(size * 0.7, size * 0.2), size * 0.12, size * 0.12);
    p.setBrush(c.darker(130));
    p.drawPolygon(QPolygonF(
        {QPointF(0, size * 0.75), QPointF(size * 0.35, size * 0.3), QPointF(size * 0.7, size * 0.75)}));
    p.end();
    return pngBytes(image);
}

QByteArray favicon(const QString& domain) {
    QImage image(64, 64, QImage::Format_ARGB32);
    // A new QImage holds undefined pixels, so the corners outside the rounded square need this
    // fill.
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // The unsigned type keeps the remainder within 0 to 359, the hue range that fromHsv takes.
    const uint h = qHash(domain);
    p.setBrush(QColor::fromHsv(int(h % 360), 150, 210));
    p.setPen(Qt::NoPen);
    p.drawRoundedRect(QRectF(4, 4, 56, 56), 14, 14);
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(32, 32), 12, 12);
    p.end();
    return pngBytes(image);
}

// A looping clip in YUV4MPEG2 (uncompressed 4:2:0, which FFmpeg reads without a codec) at 20
// frames a second: a boat crossing a canal, so that a playing video visibly moves. The scene is
// drawn for 320 x 180 and scaled to the clip's size (even sides).
QByteArray clip(int w, int h, int frames) {
    QByteArray out = QStringLiteral("YUV4MPEG2 W%1 H%2 F20:1 Ip A1:1 C420jpeg\n").arg(w).arg(h).toLatin1();
    // A frame is a 6-byte marker, w * h luma bytes and two quarter-size chroma planes: 86406 bytes
    // at 320 x 180.
    out.reserve(out.size() + frames * (6 + w * h * 3 / 2));
    for (int f = 0; f < frames; ++f) {
        QImage image(w, h, QImage::Format_RGB32);
        image.fill(QColor(0x9C, 0xD1, 0xF0));
        QPainter p(&image);
        p.scale(w / 320.0, h / 180.0);
        p.fillRect(QRect(0, 110, 320, 70), QColor(0x2E, 0x6E, 0x9E));
        p.fillRect(QRect(0, 96, 320, 14), QColor(0x8A, 0x6F, 0x55));
        // The boat starts just outside the left edge and would be just outside the right one at f
        // = frames, so the loop has no visible jump. With 40 frames it moves 10 units a frame,
        // from -80 to 310.
        const int x = -80 + f * (320 + 80) / frames;
        p.fillRect(QRect(x, 118, 80, 18), QColor(0xF2, 0xF2, 0xF2));
        p.fillRect(QRect(x + 18, 104, 40, 14), QColor(0xE8, 0x5D, 0x4A));
        p.end();
        out += QByteArrayLiteral("FRAME\n");
        QByteArray y(w * h, 0), u(w * h / 4, 0), v(w * h / 4, 0);
        for (int row = 0; row < h; ++row)
            for (int col = 0; col < w; ++col) {
                const QRgb c = image.pixel(col, row);
                const int r = qRed(c), g = qGreen(c), b = qBlue(c);
                // The weights add up to 256, so the shift brings white back to exactly 255:
                // full-range luma.
                y[row * w + col] = char(std::clamp((77 * r + 150 * g + 29 * b) >> 8, 0, 255));
                // Chroma is taken from the top left pixel of each 2 x 2 block, not averaged. At
                // width 320, row 2 and column 4 land at index 160 + 2 = 162.
                if (row % 2 == 0 && col % 2 == 0) {
                    const int i = (row / 2) * (w / 2) + col / 2;
                    // In both chroma formulas the weights add up to zero, so any grey gives the
                    // neutral 128.
                    u[i] = char(std::clamp(((-43 * r - 85 * g + 128 * b) >> 8) + 128, 0, 255));
                    v[i] = char(std::clamp(((128 * r - 107 * g - 21 * b) >> 8) + 128, 0, 255));
                }
            }
        // The format fixes this plane order; swapping u and v would swap blue and red tints.
        out += y + u + v;
    }
    return out;
}

}  // namespace

// Draws and encodes anew on each call, unlike the clips below, which are kept.
QByteArray mediaPicture(int n, int size) {
    return picture(n, size);
}

QByteArray pngBytes(const QImage& image) {
    QByteArray bytes;
    // The buffer writes into bytes through this pointer, so bytes is declared first and outlives
    // it.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Built on the first call and kept until exit, so the reference stays valid; 40 frames last two
// seconds.
const QByteArray& mediaClip() {
    static const QByteArray bytes = clip(320, 180, 40);
    return bytes;
}

const QByteArray& mediaClipSmall() {
    static const QByteArray bytes = clip(32, 18, 10);
    return bytes;
}

// The file is read once. If it can't be opened, the empty result is kept too, and later calls
// don't try again.
const QByteArray& mediaClipMp4() {
    static const QByteArray bytes = [] {
        QFile f(QString::fromUtf8(build_paths::mediaClipFile));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    return bytes;
}

// Cut halfway into the "moov" box, the index that comes first in a faststart file: the header
// is readable, the tracks are not.
const QByteArray& mediaClipMp4Truncated() {
    static const QByteArray bytes = [] {
        const QByteArray& whole = mediaClipMp4();
        qsizetype at = 0;
        // Each box opens with a 4-byte big-endian size and a 4-byte type, hence the 8 bytes needed
        // to go on.
        while (at + 8 <= whole.size()) {
            // The uchar casts stop bytes from 0x80 up being sign-extended where char is signed.
            const quint32 size = quint32(uchar(whole[at])) << 24 | quint32(uchar(whole[at + 1])) << 16 |
                                 quint32(uchar(whole[at + 2])) << 8 | quint32(uchar(whole[at + 3]));
            // The size counts from the start of the box: a "moov" at 32 with size 1000 keeps 532
            // bytes.
            if (whole.mid(at + 4, 4) == "moov") return whole.left(at + size / 2);
            // A size below 8 can't cover its own header, and 0 would keep the loop in place
            // forever.
            if (size < 8) break;
            at += size;
        }
        return whole.left(whole.size() / 2);
    }();
    return bytes;
}

BackendResponse rangedBytes(const BackendRequest& request, const QByteArray& body, QByteArray contentType) {
    // One range, "bytes=first-[last]" or "bytes=-suffix"; anything else gets the whole body.
    const QByteArray range = request.header("Range").trimmed();
    const qsizetype dash = range.indexOf('-');
    bool firstOk = true, lastOk = true;
    // For "bytes=-500" the dash is at 6, so this side is empty and the other is "500".
    const QByteArray a = range.startsWith("bytes=") && dash > 0 ? range.mid(6, dash - 6) : QByteArray();
    const QByteArray b = dash > 0 ? range.mid(dash + 1) : QByteArray();
    // -1 marks a side that was left out. A list such as "0-1,5-6" fails to parse in the second
    // number and so gets the whole body.
    const qint64 from = a.isEmpty() ? -1 : a.toLongLong(&firstOk);
    const qint64 to = b.isEmpty() ? -1 : b.toLongLong(&lastOk);
    if (!range.startsWith("bytes=") || dash < 0 || !firstOk || !lastOk || (from < 0 && to < 0)) {
        BackendResponse whole = BackendResponse::bytes(body, contentType);
        whole.withHeader("Accept-Ranges", "bytes");
        return whole;
    }
    const qint64 size = body.size();
    qint64 first = from, last = size - 1;
    // A suffix counts back from the end: -200 of 1000 bytes is 800 to 999, and one longer than the
    // body starts at 0. An end past the body is cut to the last byte.
    if (from < 0)
        first = std::max<qint64>(0, size - to);
    else if (to >= 0)
        last = std::min(last, to);
    // Reached by a start past the end, a reversed range such as "5-2", the suffix "-0", or an
    // empty body.
    if (first >= size || first > last) {
        BackendResponse none = BackendResponse::empty(416);
        none.withHeader("Content-Range", "bytes */" + QByteArray::number(size));
        return none;
    }
    // Both ends are inclusive, hence the + 1: "0-99" is 100 bytes.
    BackendResponse part = BackendResponse::bytes(body.mid(first, last - first + 1), contentType, 206);
    part.withHeader("Accept-Ranges", "bytes");
    part.withHeader("Content-Range", "bytes " + QByteArray::number(first) + '-' + QByteArray::number(last) + '/' +
                                         QByteArray::number(size));
    return part;
}

BackendResponse answerVideoPollReply(const BackendRequest& r) {
    // One count for all callers, whatever video they ask about. It runs on after a success, so
    // calls 4 and 5 wait again and call 6 gets the link.
    static int polls = 0;
    if (++polls % 3 != 0) return BackendResponse::json({{"status", "processing"}});
    return BackendResponse::json({{"status", "success"}, {"videourl", (originOf(r) + "/media/clip.y4m").toStdString()}});
}

void registerAnswerMediaRoutes(Backend& backend) {
    backend.route("GET", "/tiles/:z/:x/:y", [](const BackendRequest& r) {
        QString ys = r.params.value(QStringLiteral("y"));
        // The extension has to go first, as toInt gives 0 for "5.png".
        ys.remove(QStringLiteral(".png"));
        return BackendResponse::bytes(tile(r.params.value(QStringLiteral("z")).toInt(),
                                           r.params.value(QStringLiteral("x")).toInt(), ys.toInt()),
                                      "image/png");
    });
    backend.route("GET", "/favicons", [](const BackendRequest& r) {
        return BackendResponse::bytes(favicon(r.query(QStringLiteral("domain")).value_or(QString())),
                                      "image/png");
    });
    backend.route("GET", "/media/img/:name", [](const BackendRequest& r) {
        QString name = r.params.value(QStringLiteral("name"));
        name.remove(QStringLiteral(".png"));
        return BackendResponse::bytes(picture(name.toInt(), 320), "image/png");
    });
    // The generated video is still being made for two polls, then has a link.
    backend.route("POST", "/app/video/get_video_url", answerVideoPollReply);
    backend.route("GET", "/media/clip.y4m", [](const BackendRequest&) {
        return BackendResponse::bytes(mediaClip(), "video/x-yuv4mpeg");
    });
    backend.route("GET", "/media/clip-small.y4m", [](const BackendRequest&) {
        return BackendResponse::bytes(mediaClipSmall(), "video/x-yuv4mpeg");
    });
    // The MP4 clips honour ranges, so a player can seek in them; the two generated clips above are
    // sent whole.
    backend.route("GET", "/media/clip.mp4",
                  [](const BackendRequest& r) { return rangedBytes(r, mediaClipMp4(), "video/mp4"); });
    backend.route("GET", "/media/clip-truncated.mp4",
                  [](const BackendRequest& r) { return rangedBytes(r, mediaClipMp4Truncated(), "video/mp4"); });
}

}  // namespace tovik::backend
