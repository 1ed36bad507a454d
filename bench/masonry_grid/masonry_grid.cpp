// masonry_grid: 10,000 creation tiles (200 and 260 high in turn, as the image-to-video grid makes
// them) appended to a four-column masonry grid 1,100 px wide in batches of 500, the way a long
// history arrives page by page. Reports the time of each batch and the ratio of the last tenth to
// the first. Goal: flat (the last tenth at most 1.5x the first).
#include "ui_kit/components/layout/tovik_masonry_grid.h"

#include <QtCore/QElapsedTimer>
#include <QtWidgets/QApplication>

#include <cstdio>
#include <vector>

using namespace tovik::ui;

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    constexpr int kTiles = 10000, kBatch = 500;
    TovikMasonryGrid grid(4, 14);
    grid.resize(1100, 800);
    grid.show();
    std::vector<double> ms;
    for (int start = 0; start < kTiles; start += kBatch) {
        QElapsedTimer timer;
        timer.start();
        for (int i = start; i < start + kBatch; ++i) grid.addTile(new QWidget, i % 2 ? 260 : 200);
        (void)grid.heightForWidth(1100);
        QApplication::processEvents();
        ms.push_back(timer.nsecsElapsed() / 1e6);
    }
    for (size_t i = 0; i < ms.size(); ++i) std::printf("batch %2zu: %.2f ms\n", i, ms[i]);
    const size_t tenth = ms.size() / 10;
    double first = 0, last = 0;
    for (size_t i = 0; i < tenth; ++i) first += ms[i], last += ms[ms.size() - 1 - i];
    const bool met = last <= 1.5 * first;
    std::printf("last tenth / first tenth: %.2fx (goal: at most 1.5x: %s), grid height %d px\n", last / first,
                met ? "met" : "NOT met", grid.heightForWidth(1100));
    return met ? 0 : 1;
}
