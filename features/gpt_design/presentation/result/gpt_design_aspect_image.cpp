/*
 * Shows one picture from a file or an address in a box of fixed height. The box starts at the
 * fallback's height, and once the picture has loaded it is set again through the same `boxHeight`
 * from the measured proportions, unless the options keep it fixed.
 */
#include "features/gpt_design/presentation/result/gpt_design_aspect_image.h"

#include <QGridLayout>

#include <algorithm>

namespace tovik::gpt_design {

using assistant_kit::PictureView;

double GptDesignAspectImage::boxHeight(double width, std::optional<double> aspect, double fallbackAspectRatio,
                                       double maxHeightFactor) {
    const double r = aspect.value_or(fallbackAspectRatio);
    // At width 400 and factor 0.5625 the cap is 225: an aspect of 2 gives 200, while 1 gives 400
    // and is cut to 225. A zero or negative aspect counts as a square, which avoids the division.
    const double h = r > 0 ? width / r : width;
    return std::min(h, width * maxHeightFactor);
}

GptDesignAspectImage::GptDesignAspectImage(Options options, QWidget* parent)
    : QWidget(parent), _o(std::move(options)) {
    setFixedHeight(int(boxHeight(_o.width, std::nullopt, _o.fallbackAspectRatio, _o.maxHeightFactor)));
    _layers = new QGridLayout(this);
    _layers->setContentsMargins(0, 0, 0, 0);
    auto* pic = _o.imageFile ? new assistant_kit::PictureView(_o.imageFile, std::nullopt, _o.fit,
                                                              _o.width * 2, _o.borderRadius)
                             : new assistant_kit::PictureView(std::nullopt, _o.imageUrl, _o.fit, _o.width * 2,
                                                              _o.borderRadius);
    if (_o.followsPicture)
        pic->onLoaded([this, pic] {
            // A null picture leaves the fallback's height in place, and the check on the height
            // keeps the ratio below from dividing by zero.
            if (pic->image().isNull() || pic->image().height() == 0) return;
            const double ratio = double(pic->image().width()) / pic->image().height();
            setFixedHeight(int(boxHeight(_o.width, ratio, _o.fallbackAspectRatio, _o.maxHeightFactor)));
        });
    _layers->addWidget(pic, 0, 0);
}

}  // namespace tovik::gpt_design
