#pragma once
// Two segments, 44 px high, on a track whose raised thumb slides to the active one over 180 ms; a
// dot follows the result's segment while the selected kind has one.
#include "ui_kit/components/forms/tovik_thumb_track.h"

#include <QString>

#include <functional>
#include <optional>

class QHBoxLayout;

namespace tovik::gpt_doctor {

class DoctorSegments : public ui::TovikThumbTrack {
  public:
    // `dotIndex` is the segment that carries the result's dot.
    DoctorSegments(QWidget* ctx, std::function<void(int)> onSelect, QString name, int dotIndex);
    void apply(int index, bool dot, const QString& first, const QString& second);

  private:
    struct Key {
        int index;
        bool dot;
        QString first, second;
        bool operator==(const Key&) const = default;
    };
    std::function<void(int)> _onSelect;
    int _dotIndex;
    QHBoxLayout* _row;
    std::optional<Key> _shown;
};

}  // namespace tovik::gpt_doctor
