// orb_frame: the thinking orb's busiest mode (the one with the most dots at the home screen's
// size of 164) painted at 2x for 600 frames, each into a cleared image as the widget does.
// Reports the median and the 99th percentile frame time, and the same for every mode beside it.
// Goal: median under 2 ms.
#include "bench/common/sample_figures.h"
#include "ui_kit/components/thinking_orb/orb_core.h"
#include "ui_kit/components/thinking_orb/orb_cube.h"
#include "ui_kit/components/thinking_orb/orb_modes.h"
#include "ui_kit/components/thinking_orb/thinking_orb.h"

#include <QtCore/QElapsedTimer>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtWidgets/QApplication>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace tovik::ui;
using namespace tovik::ui::orb;

namespace {

constexpr double kSide = 164;
constexpr int kFrames = 600;

size_t dotCount(OrbState state) {
    const Resolved& r = resolvePreset(state, OrbSizeKey::large);
    const double t = 1.0;
    switch (r.mode) {
        case ModeKey::globe:
            return globeDots(kSide, t, r.params).size();
        case ModeKey::wave:
            return waveDots(kSide, t, r.params).size();
        case ModeKey::rubik:
            return rubikDots(kSide, t, r.params).size();
        case ModeKey::orbits:
            return orbitsDots(kSide, t, r.params).size();
        case ModeKey::ribbon:
            return ribbonDots(kSide, t, r.params).size();
        case ModeKey::morph:
            return morphDots(kSide, t, r.params).size();
    }
    return 0;
}

using tovik::bench::Figures;

Figures measure(OrbState state) {
    OrbPainter painter;
    painter.preset = &resolvePreset(state, OrbSizeKey::large);
    painter.speed = 0.25;
    QImage image(int(kSide * 2), int(kSide * 2), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(2);
    QBrush brush(Qt::SolidPattern);
    std::vector<double> ms;
    ms.reserve(kFrames);
    for (int frame = 0; frame < kFrames + 30; ++frame) {
        painter.time = frame / 60.0;  // a 60 Hz display
        QElapsedTimer timer;
        timer.start();
        image.fill(Qt::transparent);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        painter.paint(p, QSizeF(kSide, kSide), brush);
        p.end();
        const double elapsed = timer.nsecsElapsed() / 1e6;
        if (frame >= 30) ms.push_back(elapsed);  // the first frames warm the caches
    }
    return tovik::bench::figuresOf(std::move(ms));
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const OrbState all[] = {OrbState::working,   OrbState::searching, OrbState::solving,
                            OrbState::listening, OrbState::composing, OrbState::shaping};
    OrbState busiest = all[0];
    for (OrbState s : all)
        if (dotCount(s) > dotCount(busiest)) busiest = s;
    for (OrbState s : all) {
        const Figures f = measure(s);
        std::printf("%-10s %-7s %4zu dots  median %.3f ms  p99 %.3f ms\n", qPrintable(name(s)),
                    qPrintable(name(modeOf(s))), dotCount(s), f.median, f.p99);
    }
    const Figures f = measure(busiest);
    std::printf("busiest (%s, %zu dots) at 2x, %d frames: median %.3f ms (goal < 2), p99 %.3f ms\n",
                qPrintable(name(modeOf(busiest))), dotCount(busiest), kFrames, f.median, f.p99);
    return f.median < 2.0 ? 0 : 1;
}
