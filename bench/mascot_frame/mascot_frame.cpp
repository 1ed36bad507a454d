// mascot_frame: every state sampled and painted at the design dialog's preview size of 96 at 2x
// for 600 frames of a 60 Hz display, each into a cleared image as the view does; the busiest
// state (orbit: six rings, two eyes and the body) blended in from swirl so both states' arcs
// are drawn during the first frames. Reports median and 99th percentile frame times.
// Goal: median under 1 ms.
#include "bench/common/sample_figures.h"
#include "reactive_revev/src/core/revev_controller.h"
#include "reactive_revev/src/ui/mascot_painter.h"
#include "reactive_revev/src/ui/revev_avatar.h"

#include <QtCore/QElapsedTimer>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtWidgets/QApplication>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace tovik::reactive_revev;

namespace {

constexpr double kSide = 96;
constexpr int kFrames = 600;
constexpr int kWarmup = 30;

using tovik::bench::Figures;

Figures measure(RevevState from, RevevState state) {
    double now = 0;
    RevevController controller(std::nullopt, RevevPredefinedColor::purple, RevevShape::clover, from,
                               [&] { return now; });
    controller.lookAt(0, 0, -10);
    controller.engine().sample(0);  // builds the one-time tables outside the measured frames
    QImage image(int(kSide * 2), int(kSide * 2), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(2);
    std::vector<double> ms;
    ms.reserve(kFrames);
    for (int frame = 0; frame < kFrames + kWarmup; ++frame) {
        now = frame / 60.0;  // a 60 Hz display
        if (frame == kWarmup) controller.setState(state);
        QElapsedTimer timer;
        timer.start();
        const BotFrame f = controller.engine().sample(now);
        image.fill(Qt::transparent);
        QPainter p(&image);
        MascotPainter(f, toQColor(controller.resolvedColor())).paint(p, QSizeF(kSide, kSide));
        p.end();
        const double elapsed = timer.nsecsElapsed() / 1e6;
        if (frame >= kWarmup) ms.push_back(elapsed);
    }
    return tovik::bench::figuresOf(std::move(ms));
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    for (int i = 0; i < kRevevStateCount; ++i) {
        const auto s = static_cast<RevevState>(i);
        const Figures f = measure(RevevState::idle, s);
        std::printf("%-9s median %.3f ms  p99 %.3f ms\n", qPrintable(stateName(s)), f.median, f.p99);
    }
    const Figures f = measure(RevevState::swirl, RevevState::orbit);
    std::printf("busiest (orbit from swirl) at 2x, %d frames: median %.3f ms (goal < 1), p99 %.3f ms\n",
                kFrames, f.median, f.p99);
    return f.median < 1.0 ? 0 : 1;
}
