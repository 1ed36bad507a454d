#pragma once
// The photo picker as a state holder sees it: a seam that gives a picked path, so that tests pick
// without a dialog; with the picture fetch, the seams of a holder that takes photos.
#include "features/assistant_kit/domain/picture_fetch.h"

#include <QCoroTask>
#include <QString>

#include <functional>
#include <optional>

namespace tovik::assistant_kit {

using PickerError = std::function<void(const QString&)>;
// A picked image path (at most `maxBytes`); problems go to `onError`; none when cancelled.
using PhotoPicker = std::function<QCoro::Task<std::optional<QString>>(PickerError onError, qint64 maxBytes)>;

struct PickedPhoto {
    std::optional<QString> path;  // none when cancelled or failed
    QString failure;              // the picker's exception, as errorTextOf gives it
};
// Runs `picker` (nothing without one) and catches what it throws.
QCoro::Task<PickedPhoto> pickPhoto(PhotoPicker picker, PickerError onError, qint64 maxBytes);

// What a state holder that takes photos is given: its picker (none: picking does nothing) and
// its fetch of pictures (plainGet when absent).
struct PhotoSeams {
    PhotoPicker pickImage;
    PlainFetch fetch;
};

}  // namespace tovik::assistant_kit
