#pragma once
// The studio's right panel while its player tab is chosen: the big artwork (the track's cover, or
// a tinted panel with its title) and the line about the player dock below it.
#include <QColor>
#include <QScrollArea>

#include <optional>

class QVBoxLayout;

namespace tovik::gpt_music {

struct GptMusicState;

class MusicStudioPanel : public QScrollArea {
  public:
    MusicStudioPanel();
    void apply(const GptMusicState& s);

  private:
    struct Key {
        QColor accent;
        bool active;
        std::optional<QString> title, cover;
        bool operator==(const Key&) const = default;
    };
    QVBoxLayout* _layout;
    std::optional<Key> _shown;
};

}  // namespace tovik::gpt_music
