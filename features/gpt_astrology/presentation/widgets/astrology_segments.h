#pragma once
// Two segments on a track whose thumb slides to the active one; each may carry a count badge.
#include "ui_kit/components/forms/tovik_thumb_track.h"

#include <QString>

#include <functional>
#include <optional>

class QHBoxLayout;

namespace tovik::gpt_astrology {

class AstrologySegments : public ui::TovikThumbTrack {
  public:
    AstrologySegments(QWidget* ctx, std::function<void(int)> onSelect, QString name);
    void apply(int index, const QString& first, std::optional<int> firstBadge, const QString& second,
               std::optional<int> secondBadge);

  private:
    struct Key {
        int index;
        QString first;
        std::optional<int> firstBadge;
        QString second;
        std::optional<int> secondBadge;
        bool operator==(const Key&) const = default;
    };
    std::function<void(int)> _onSelect;
    QHBoxLayout* _row;
    std::optional<Key> _shown;
};

}  // namespace tovik::gpt_astrology
