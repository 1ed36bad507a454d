#pragma once
// The music assistant's vocabulary: its four tools, one poll's answer, a lyrics result and an item
// of the user's music history.
#include <QColor>
#include <QList>
#include <QString>

#include <optional>

namespace tovik::gpt_music {

enum class MusicToolType { musicAi, promptToLyrics, generateSound, extractStems };

inline constexpr MusicToolType kMusicTools[] = {MusicToolType::musicAi, MusicToolType::promptToLyrics,
                                                MusicToolType::generateSound, MusicToolType::extractStems};

struct MusicToolInfo {
    QString title, shortLabel, apiType, description, iconAsset;
    QColor accentColor;
};

const MusicToolInfo& toolInfo(MusicToolType tool);
// Present and not blank once trimmed.
bool notBlank(const std::optional<QString>& s);
// "MusicToolType." and the value's name.
QString toolText(MusicToolType tool);
// The server's type text to a tool: its apiType or its value name, trimmed and upper-cased;
// anything else, and no text, is Music AI.
MusicToolType resolveTool(const std::optional<QString>& type);

struct MusicHistoryItemEntity {
    qint64 id = 0;
    std::optional<QString> taskId, coverUrl, audioUrl, type, title, uploadedAt;
    MusicToolType tool = MusicToolType::musicAi;

    bool hasAudio() const;
    bool operator==(const MusicHistoryItemEntity&) const = default;
};

struct MusicAudioResultEntity {
    std::optional<QString> taskId;
    QString status = QStringLiteral("Processing");
    std::optional<QString> audioUrl, coverImage, coverThumb;

    bool hasAudio() const;
    bool isDone() const { return status.compare(QLatin1String("done"), Qt::CaseInsensitive) == 0; }
    bool operator==(const MusicAudioResultEntity&) const = default;
};

struct MusicLyricsResultEntity {
    QString title;
    QString lyrics;
    std::optional<QString> coverImage, taskId;
    bool operator==(const MusicLyricsResultEntity&) const = default;
};

// A server reply that reports an error: its own text, shown in a dialog with this title.
class MusicRequestException : public std::exception {
  public:
    explicit MusicRequestException(QString message) : _message(std::move(message)) {}
    const QString& message() const { return _message; }
    static QString title() { return QStringLiteral("Couldn't Generate Music"); }
    const char* what() const noexcept override { return "music request refused"; }

  private:
    QString _message;
};

}  // namespace tovik::gpt_music
