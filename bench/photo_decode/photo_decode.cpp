// photo_decode: "--write DIR COUNT" makes COUNT photos of 6,000 x 4,000 (JPEG, quality 90: sky and
// ground gradients, a few shapes and sensor-like noise, each seeded differently); "DIR" decodes
// every JPEG in DIR the way the photo pages do (readPhotoAtWidth: size first, the decoder shrinking
// while it decodes) at each width of the pages: 24 (the blurred backdrop), 64 and 160 (thumbnails),
// 288 (a 144 px tile at 2x) and 1600 (the canvas), prints one line per photo with its milliseconds
// per width, then "total <ms>" for all decodes.
#include "features/assistant_kit/presentation/photo/photo_decoding.h"

#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QRandomGenerator>
#include <QtGui/QGuiApplication>
#include <QtGui/QImage>
#include <QtGui/QLinearGradient>
#include <QtGui/QPainter>

#include <cstdio>

namespace {

constexpr int kWidths[] = {24, 64, 160, 288, 1600};

bool writePhoto(const QString& path, int seed) {
    QImage image(6000, 4000, QImage::Format_RGB32);
    QRandomGenerator random{quint32(seed)};
    {
        QPainter p(&image);
        QLinearGradient sky(0, 0, 0, 2400);
        sky.setColorAt(0, QColor::fromHsv(200 + seed % 30, 120, 230));
        sky.setColorAt(1, QColor::fromHsv(190, 40, 250));
        p.fillRect(0, 0, 6000, 2400, sky);
        QLinearGradient ground(0, 2400, 0, 4000);
        ground.setColorAt(0, QColor::fromHsv(90 + seed % 40, 140, 150));
        ground.setColorAt(1, QColor::fromHsv(60, 160, 70));
        p.fillRect(0, 2400, 6000, 1600, ground);
        p.setRenderHint(QPainter::Antialiasing);
        for (int i = 0; i < 12; ++i) {
            p.setBrush(QColor::fromHsv(int(random.bounded(360)), 160, 200));
            p.setPen(Qt::NoPen);
            p.drawEllipse(QPointF(random.bounded(6000), random.bounded(4000)), 100 + random.bounded(500),
                          100 + random.bounded(400));
        }
    }
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const int n = int(random.bounded(9)) - 4;
            const QRgb c = line[x];
            line[x] = qRgb(qBound(0, qRed(c) + n, 255), qBound(0, qGreen(c) + n, 255),
                           qBound(0, qBlue(c) + n, 255));
        }
    }
    return image.save(path, "JPEG", 90);
}

}  // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() == 4 && args[1] == QLatin1String("--write")) {
        QDir().mkpath(args[2]);
        for (int i = 0; i < args[3].toInt(); ++i)
            if (!writePhoto(
                    QDir(args[2]).filePath(QStringLiteral("photo_%1.jpg").arg(i + 1, 2, 10, QChar(u'0'))),
                    i + 1))
                return 1;
        return 0;
    }
    if (args.size() != 2) {
        std::fprintf(stderr, "usage: photo_decode --write DIR COUNT | DIR\n");
        return 2;
    }
    const QDir dir(args[1]);
    const QStringList photos = dir.entryList({QStringLiteral("*.jpg")}, QDir::Files, QDir::Name);
    if (photos.isEmpty()) return 1;
    double total = 0;
    for (const QString& name : photos) {
        QString line = name;
        for (const int width : kWidths) {
            QElapsedTimer t;
            t.start();
            const QImage image = tovik::assistant_kit::readPhotoAtWidth(dir.filePath(name), width);
            const double ms = double(t.nsecsElapsed()) / 1e6;
            if (image.isNull() || image.width() != width) {
                std::fprintf(stderr, "%s at %d: got %d px\n", qPrintable(name), width, image.width());
                return 1;
            }
            total += ms;
            line += QStringLiteral(" %1:%2").arg(width).arg(ms, 0, 'f', 1);
        }
        std::printf("%s\n", qPrintable(line));
    }
    std::printf("total %.3f\n", total);
    return 0;
}
