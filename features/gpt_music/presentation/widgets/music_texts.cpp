/*
 * Pure functions that turn durations and job flags into the texts on screen.
 */
#include "features/gpt_music/presentation/widgets/music_texts.h"

#include "features/gpt_music/domain/music_entities.h"

#include <algorithm>

namespace tovik::gpt_music {

// Part seconds are dropped and negative durations count as 0. Hours are not shown: 3725 s is 62
// min 5 s and gives "02:05".
QString musicTimeText(std::chrono::milliseconds d) {
    const long long seconds =
        std::max<long long>(0, std::chrono::duration_cast<std::chrono::seconds>(d).count());
    return QStringLiteral("%1:%2")
        .arg((seconds / 60) % 60, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

QString musicSubmitLabel(int toolIndex, bool submitting, bool polling, int seconds) {
    const auto tool = MusicToolType(toolIndex);
    if (tool == MusicToolType::promptToLyrics)
        return submitting ? QStringLiteral("Writing Lyrics...") : QStringLiteral("Generate Song Lyrics");
    // A tool's button before it is sent and while its job is polled, by MusicToolType's order
    // (the lyrics have theirs above).
    struct Texts {
        const char* idle;
        const char* polling;
    };
    // The row number is the tool's number, so the empty row keeps the later tools in place. The
    // index is not checked: a new tool needs a row here.
    static constexpr Texts kTexts[] = {
        {"Generate Music Track", "Generating Track ("},
        {"", ""},
        {"Generate Sound Effect", "Synthesizing Sound ("},
        {"Extract Audio Stem", "Extracting Stem ("},
    };
    const Texts& t = kTexts[int(tool)];
    if (!submitting && !polling) return QString::fromUtf8(t.idle);
    if (!polling) return QStringLiteral("Submitting Job...");
    // Tool 2, polling at 40 s, gives "Synthesizing Sound (40s)...". Polling wins when submitting
    // is set too.
    return QString::fromUtf8(t.polling) + QString::number(seconds) + QStringLiteral("s)...");
}

}  // namespace tovik::gpt_music
