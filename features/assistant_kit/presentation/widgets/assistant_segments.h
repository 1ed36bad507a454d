#pragma once
// Two segments, 44 px high, on a track whose raised thumb slides to the active one; a new switch
// shows its segment at once. Each segment may carry a count badge or a dot.
#include "ui_kit/components/forms/tovik_thumb_track.h"

#include <QString>

#include <functional>
#include <optional>

class QHBoxLayout;

namespace tovik::assistant_kit {

struct SegmentMark {
    std::optional<int> badge;  // a count in a primary pill ("<name>-badge")
    bool dot = false;          // an 8 px primary dot
    QString dotObjectName;
    bool operator==(const SegmentMark&) const = default;
};

class AssistantSegments : public ui::TovikThumbTrack {
  public:
    struct Options {
        QString objectName;  // the segments are "<name>-0" and "<name>-1"
        double trackAlpha = 0.8;
        double textSize = 13;
        int maxLines = 1;
    };
    AssistantSegments(QWidget* ctx, std::function<void(int)> onSelect, Options options);
    // Rebuilds only when something shown changed.
    void apply(int index, const QString& first, const SegmentMark& firstMark, const QString& second,
               const SegmentMark& secondMark);

  private:
    struct Key {
        int index;
        QString first;
        SegmentMark firstMark;
        QString second;
        SegmentMark secondMark;
        bool operator==(const Key&) const = default;
    };
    std::function<void(int)> _onSelect;
    Options _o;
    QHBoxLayout* _row;
    std::optional<Key> _shown;
};

}  // namespace tovik::assistant_kit
