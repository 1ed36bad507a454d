// face_selfie_decode: "--write FILE" makes a 6,000 x 4,000 JPEG (a gradient under seeded noise,
// as a phone selfie compresses); "FILE ROUNDS" decodes it ROUNDS times the way the face assistant
// does, through QImageReader with its allocation limit and a scaled size of one eighth (750 x 500,
// enough for the 280 px card on a 2x screen), after the selfie check, and prints the median
// milliseconds of one decode. The run script compares it with djpeg -scale 1/8 on the same file.
#include "features/gpt_face/presentation/gpt_face_cubit.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QRandomGenerator>
#include <QtGui/QGuiApplication>
#include <QtGui/QImage>
#include <QtGui/QImageReader>

#include <algorithm>
#include <cstdio>
#include <vector>

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() == 3 && args[1] == QLatin1String("--write")) {
        QImage image(6000, 4000, QImage::Format_RGB32);
        QRandomGenerator random(24);
        for (int y = 0; y < image.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < image.width(); ++x) {
                const int n = int(random.bounded(24));
                line[x] = qRgb((x * 255 / 6000 + n) & 0xff, (y * 255 / 4000 + n) & 0xff, (128 + n) & 0xff);
            }
        }
        return image.save(args[2], "JPEG", 90) ? 0 : 1;
    }
    if (args.size() != 3) {
        std::fprintf(stderr, "usage: face_selfie_decode --write FILE | FILE ROUNDS\n");
        return 2;
    }
    const int rounds = args[2].toInt();
    if (tovik::gpt_face::GptFaceCubit::selfieProblem(args[1])) return 1;
    std::vector<double> ms;
    for (int i = 0; i < rounds; ++i) {
        QElapsedTimer t;
        t.start();
        QImageReader reader(args[1]);
        reader.setAllocationLimit(256);
        const QSize size = reader.size();
        reader.setScaledSize(QSize(size.width() / 8, size.height() / 8));
        const QImage image = reader.read();
        ms.push_back(t.nsecsElapsed() / 1e6);
        if (image.isNull()) return 1;
    }
    std::sort(ms.begin(), ms.end());
    std::printf("%.3f\n", ms[ms.size() / 2]);
    return 0;
}
