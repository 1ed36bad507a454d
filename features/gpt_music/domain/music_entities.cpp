/*
 * Holds the fixed facts about the music tools and turns tools into names and back. toolInfo()
 * gives a tool's labels, server name and look, valueName() gives its name in code, and
 * resolveTool() matches a history item's type against both kinds of name. The two hasAudio() tests
 * share notBlank(), so an address of spaces alone counts as no audio.
 */
#include "features/gpt_music/domain/music_entities.h"

#include "features/assistant_kit/domain/kind_names.h"
#include "platform/text/trim.h"

namespace tovik::gpt_music {
namespace {

const char* valueName(MusicToolType t) {
    switch (t) {
        case MusicToolType::musicAi: return "musicAi";
        case MusicToolType::promptToLyrics: return "promptToLyrics";
        case MusicToolType::generateSound: return "generateSound";
        case MusicToolType::extractStems: return "extractStems";
    }
    // Reached only by a value outside the enum, such as one cast from a number.
    return "musicAi";
}

}  // namespace

const MusicToolInfo& toolInfo(MusicToolType tool) {
    // The rows must stand in the order of the enum, since the tool's number is the index:
    // generateSound is 2 and picks the third row. A new tool needs its row at the matching place,
    // or the lookup reads past the end. The table is built once, on the first call, so the
    // returned references stay valid.
    static const MusicToolInfo kInfo[] = {
        {QStringLiteral("Music AI"), QStringLiteral("Music AI"), QStringLiteral("MUSIC_AI"),
         QStringLiteral("Generate full musical tracks with custom genre styles, lyrics, and vocals."),
         QStringLiteral("assets/svgs/music_ai.svg"), QColor(0xFF8B5CF6)},
        {QStringLiteral("Prompt to Lyrics"), QStringLiteral("Lyrics"), QStringLiteral("LYRICS_GENERATOR"),
         QStringLiteral("Compose structured song lyrics from any theme, topic, or story concept."),
         QStringLiteral("assets/svgs/prompt_lyrics.svg"), QColor(0xFFEC4899)},
        {QStringLiteral("Generate Sound"), QStringLiteral("Sound FX"), QStringLiteral("SOUND_GENERATOR"),
         QStringLiteral("Generate immersive sound effects and audio clips with custom duration (5-30s)."),
         QStringLiteral("assets/svgs/sound.svg"), QColor(0xFF06B6D4)},
        {QStringLiteral("Extract Stems"), QStringLiteral("Extract Stems"), QStringLiteral("EXTRACTION"),
         QStringLiteral("Isolate vocals, drums, bass, guitar, and instrumentals from any audio URL."),
         QStringLiteral("assets/svgs/music_stem.svg"), QColor(0xFFF59E0B)},
    };
    return kInfo[int(tool)];
}

bool notBlank(const std::optional<QString>& s) {
    return s && !text::trim(*s).isEmpty();
}

QString toolText(MusicToolType tool) {
    return QStringLiteral("MusicToolType.") + QLatin1String(valueName(tool));
}

MusicToolType resolveTool(const std::optional<QString>& type) {
    // "lyrics_generator" matches an apiType whatever its case and gives promptToLyrics; an unknown
    // "voice" falls back to musicAi.
    const auto wire = [](MusicToolType t) { return toolInfo(t).apiType; };
    return assistant_kit::kindNamed(type, kMusicTools, wire, valueName, MusicToolType::musicAi);
}

bool MusicHistoryItemEntity::hasAudio() const {
    return notBlank(audioUrl);
}

bool MusicAudioResultEntity::hasAudio() const {
    return notBlank(audioUrl);
}

}  // namespace tovik::gpt_music
