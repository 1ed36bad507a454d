#pragma once
// The photo picker as a state holder sees it: a seam that gives a picked path, so that tests pick
// without a dialog.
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

}  // namespace tovik::assistant_kit
