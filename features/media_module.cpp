// The media module: the views over Qt Charts, built as libtovik_media.so and opened at the first
// such view (platform/dynlib/media_module.h), or linked into a binary that shows them without the
// application library (tests). Installing fills the makers through which the rest of the
// application reaches these views.
#include "features/gpt_stock/gpt_stock_registration.h"
#include "features/razaravev/razaravev_registration.h"

extern "C" __attribute__((visibility("default"))) void tovik_media_module_install() {
    using namespace tovik;
    static bool installed = false;
    if (installed) return;
    installed = true;
    razaravev::installRAzaravevChartCards();
    gpt_stock::installGptStockChartPlot();
}
