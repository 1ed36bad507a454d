#pragma once
// A picture box whose height follows the picture's own proportions: for its width B and the
// picture's width over height R (the fallback until the picture is measured) it is B / R high,
// never more than B x maxHeightFactor. The redesign image uses 9/16 and 16/9 (cover, radius 16), a
// product picture 0.75 and 4/3 (contain). Overlays go into `layers()`, over the picture.
#include "features/assistant_kit/presentation/widgets/photo_widgets.h"

#include <QString>
#include <QWidget>

#include <optional>

class QGridLayout;

namespace tovik::gpt_design {

class GptDesignAspectImage final : public QWidget {
  public:
    struct Options {
        std::optional<QString> imageUrl;
        std::optional<QString> imageFile;  // shown instead of the address when set
        double maxHeightFactor = 0.5625;
        double fallbackAspectRatio = 16.0 / 9.0;
        assistant_kit::PictureView::Fit fit = assistant_kit::PictureView::Fit::cover;
        double borderRadius = 0;
        int width = 0;               // the width the box is laid out at
        bool followsPicture = true;  // false: the box keeps the fallback's height (a card of fixed height)
    };
    explicit GptDesignAspectImage(Options options, QWidget* parent = nullptr);

    static double boxHeight(double width, std::optional<double> aspect, double fallbackAspectRatio,
                            double maxHeightFactor);
    QGridLayout* layers() const { return _layers; }

  private:
    Options _o;
    QGridLayout* _layers;
};

}  // namespace tovik::gpt_design
