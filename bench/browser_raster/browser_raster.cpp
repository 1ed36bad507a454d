// The browser's raster writers against peers on the same page-like frames, in one run:
// - PNG of one 1280 x 720 frame (raw RGBA in, file out) against QImage::save of the same frame;
// - PNG of a 12-frame page (stitched, then written) against QPainter stacking the frames into one
//   QImage and QImage::save;
// - WebP (q 75, m 6) of the frame against the cwebp command on the frame's PNG;
// - PDF of the 12 frames (raw pixels, deflated) against img2pdf on the frames' PNG files.
// The peers that are commands are timed as their process runs (start included), ours in process
// with the file written. Prints the medians and ratios; exits 1 when a goal is missed: PNG within
// 1.5x, WebP within 1.2x, PDF within 2x of the peer.
//
// browser_raster [--repeat N]
#include "rovivod_ai/src/data/encoders/browser_raster.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

using namespace tovik::rovivod_ai;

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 720;
constexpr int kFrames = 12;

// A page-like viewport: a bar, headings and text lines, cards, and a photo-like block.
QImage pageFrame(int index) {
    QImage img(kWidth, kHeight, QImage::Format_RGBA8888);
    img.fill(Qt::white);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(0, 0, kWidth, 56, QColor(32, 33, 36));
    p.setPen(Qt::white);
    QFont font = p.font();
    font.setPixelSize(18);
    p.setFont(font);
    p.drawText(24, 36, QStringLiteral("Quarterly reports — section %1").arg(index + 1));
    p.setPen(QColor(60, 64, 67));
    font.setPixelSize(14);
    p.setFont(font);
    for (int line = 0; line < 28; ++line)
        p.drawText(40, 96 + line * 22,
                   QStringLiteral("Line %1 of the report: revenue, costs and the figures of month %2, compared.")
                       .arg(index * 28 + line)
                       .arg(line % 12 + 1));
    for (int card = 0; card < 3; ++card) {
        const QRect r(820, 90 + card * 200, 420, 180);
        p.setBrush(QColor::fromHsv((index * 40 + card * 90) % 360, 60, 245));
        p.setPen(QColor(218, 220, 224));
        p.drawRoundedRect(r, 12, 12);
    }
    QRandomGenerator rng(quint32(index + 1));
    QLinearGradient g(0, 0, 360, 200);
    g.setColorAt(0, QColor(30, 120, 200));
    g.setColorAt(1, QColor(240, 160, 60));
    p.fillRect(40, 720 - 220, 360, 200, g);
    p.end();
    // Photo-like noise over the block, as camera pictures bring.
    for (int y = 500; y < 700; ++y) {
        auto* row = reinterpret_cast<uchar*>(img.scanLine(y));
        for (int x = 40; x < 400; ++x)
            for (int c = 0; c < 3; ++c)
                row[x * 4 + c] = uchar(std::clamp(int(row[x * 4 + c]) + int(rng.bounded(25)) - 12, 0, 255));
    }
    return img;
}

QByteArray rgbaOf(const QImage& img) {
    QByteArray out;
    out.resize(qsizetype(img.width()) * img.height() * 4);
    for (int y = 0; y < img.height(); ++y)
        std::memcpy(out.data() + qsizetype(y) * img.width() * 4, img.constScanLine(y), size_t(img.width()) * 4);
    return out;
}

void writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size()) {
        std::fprintf(stderr, "browser_raster: cannot write %s\n", qPrintable(path));
        std::exit(2);
    }
}

double medianMs(int repeat, const std::function<void()>& body) {
    std::vector<double> times;
    body();  // warm-up
    for (int i = 0; i < repeat; ++i) {
        QElapsedTimer t;
        t.start();
        body();
        times.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

void runCommand(const QString& program, const QStringList& args) {
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, args);
    if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        std::fprintf(stderr, "browser_raster: %s failed: %s\n", qPrintable(program), p.readAll().constData());
        std::exit(2);
    }
}

struct Goal {
    const char* name;
    double ours;
    double peer;
    double within;
    qint64 ourBytes;
    qint64 peerBytes;
};

}  // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    int repeat = 9;
    if (const int at = int(args.indexOf(QStringLiteral("--repeat"))); at >= 0 && at + 1 < args.size())
        repeat = std::max(1, args[at + 1].toInt());

    QTemporaryDir dir;
    const QDir out(dir.path());
    std::vector<QImage> images;
    QList<BrowserViewportShot> frames;
    QStringList rgbPngs;
    for (int i = 0; i < kFrames; ++i) {
        images.push_back(pageFrame(i));
        BrowserViewportShot shot;
        shot.width = kWidth;
        shot.height = kHeight;
        shot.rgbaBytes = rgbaOf(images.back());
        frames.append(shot);
        // img2pdf takes no alpha channel: the peer's inputs are the same pixels as RGB PNGs.
        const QString png = out.filePath(QStringLiteral("frame-%1.png").arg(i, 2, 10, QLatin1Char('0')));
        images.back().convertToFormat(QImage::Format_RGB888).save(png, "PNG");
        rgbPngs << png;
    }
    const QImage& frame = images.front();
    const BrowserViewportShot& shot = frames.front();

    std::vector<Goal> goals;
    auto size = [&](const QString& name) { return QFileInfo(out.filePath(name)).size(); };

    const double pngOurs = medianMs(repeat, [&] {
        writeFile(out.filePath("ours-frame.png"), browser_raster::encodePngFromRgba(*shot.rgbaBytes, kWidth, kHeight));
    });
    const double pngPeer = medianMs(repeat, [&] { frame.save(out.filePath("peer-frame.png"), "PNG"); });
    goals.push_back({"png frame 1280x720", pngOurs, pngPeer, 1.5, size("ours-frame.png"), size("peer-frame.png")});

    const double pageOurs = medianMs(repeat, [&] {
        const QByteArray stitched = browser_raster::stitchRgbaVertical(frames);
        writeFile(out.filePath("ours-page.png"),
                  browser_raster::encodePngFromRgba(stitched, kWidth, qint64(kHeight) * kFrames));
    });
    const double pagePeer = medianMs(repeat, [&] {
        QImage page(kWidth, kHeight * kFrames, QImage::Format_RGBA8888);
        QPainter p(&page);
        p.setCompositionMode(QPainter::CompositionMode_Source);
        for (int i = 0; i < kFrames; ++i) p.drawImage(0, i * kHeight, images[size_t(i)]);
        p.end();
        page.save(out.filePath("peer-page.png"), "PNG");
    });
    goals.push_back({"png page 12 frames", pageOurs, pagePeer, 1.5, size("ours-page.png"), size("peer-page.png")});

    const double webpOurs =
        medianMs(repeat, [&] { writeFile(out.filePath("ours-frame.webp"), browser_raster::encodeWebp(shot, 75, 6)); });
    const double webpPeer = medianMs(repeat, [&] {
        runCommand(QStringLiteral("cwebp"), {"-quiet", "-q", "75", "-m", "6", rgbPngs.front(), "-o",
                                             out.filePath("peer-frame.webp")});
    });
    goals.push_back({"webp frame q75 m6", webpOurs, webpPeer, 1.2, size("ours-frame.webp"), size("peer-frame.webp")});

    const double pdfOurs =
        medianMs(repeat, [&] { writeFile(out.filePath("ours-page.pdf"), browser_raster::encodePdf(frames)); });
    const double pdfPeer = medianMs(repeat, [&] {
        QStringList a = rgbPngs;
        a << "-o" << out.filePath("peer-page.pdf");
        runCommand(QStringLiteral("img2pdf"), a);
    });
    goals.push_back({"pdf 12 frames", pdfOurs, pdfPeer, 2.0, size("ours-page.pdf"), size("peer-page.pdf")});

    bool missed = false;
    for (const Goal& g : goals) {
        const double ratio = g.ours / g.peer;
        const bool ok = ratio <= g.within;
        missed = missed || !ok;
        std::printf("%-20s ours %8.2f ms (%8lld B)  peer %8.2f ms (%8lld B)  ratio %.2f (goal <= %.1f) %s\n", g.name,
                    g.ours, static_cast<long long>(g.ourBytes), g.peer, static_cast<long long>(g.peerBytes), ratio,
                    g.within, ok ? "ok" : "MISSED");
    }
    return missed ? 1 : 0;
}
