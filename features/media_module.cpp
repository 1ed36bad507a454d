// The media module: the views over Qt Charts and Qt Multimedia and the PDF reading over Qt Pdf, built as
// libtovik_media.so and opened at the first such view (platform/dynlib/media_module.h), or linked into a
// binary that shows them without the application library (tests). Installing fills the makers through which
// the rest of the application reaches these views.
#include "core/speech/audio_feed.h"
#include "features/answer/answer_registration.h"
#include "features/gpt_imagine/gpt_imagine_registration.h"
#include "features/gpt_music/gpt_music_registration.h"
#include "features/gpt_stock/gpt_stock_registration.h"
#include "features/razaravev/razaravev_registration.h"
#include "rovivod_ai/src/data/documents/pdf_reading.h"

extern "C" __attribute__((visibility("default"))) void tovik_media_module_install() {
    using namespace tovik;
    static bool installed = false;
    if (installed) return;
    installed = true;
    razaravev::installRAzaravevChartCards();
    gpt_stock::installGptStockChartPlot();
    answer::installAnswerVideoCards();
    gpt_imagine::installImagineMediaPlayer();
    gpt_music::installQtAudioPlayer();
    core::installMicrophoneFeed();
    rovivod_ai::installPdfReading();
}
