#include "features/gpt_music/presentation/widgets/music_texts.h"

#include "features/gpt_music/domain/music_entities.h"

#include <algorithm>

namespace tovik::gpt_music {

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
    const QString n = QString::number(seconds);
    if (!submitting && !polling) {
        switch (tool) {
            case MusicToolType::musicAi:
                return QStringLiteral("Generate Music Track");
            case MusicToolType::generateSound:
                return QStringLiteral("Generate Sound Effect");
            case MusicToolType::extractStems:
                return QStringLiteral("Extract Audio Stem");
            case MusicToolType::promptToLyrics:
                break;
        }
    }
    if (!polling) return QStringLiteral("Submitting Job...");
    switch (tool) {
        case MusicToolType::generateSound:
            return QStringLiteral("Synthesizing Sound (") + n + QStringLiteral("s)...");
        case MusicToolType::extractStems:
            return QStringLiteral("Extracting Stem (") + n + QStringLiteral("s)...");
        default:
            return QStringLiteral("Generating Track (") + n + QStringLiteral("s)...");
    }
}

}  // namespace tovik::gpt_music
