/*
 * Folds a picker's outcomes into one value: a path, nothing when cancelled, or a failure text.
 * When the await throws, the assignment never happens, so path stays empty beside the failure.
 */
#include "features/assistant_kit/presentation/state/photo_intake.h"

#include "features/assistant_kit/presentation/state/assistant_messages.h"

namespace tovik::assistant_kit {

QCoro::Task<PickedPhoto> pickPhoto(PhotoPicker picker, PickerError onError, qint64 maxBytes) {
    PickedPhoto out;
    if (!picker) co_return out;
    try {
        QCoro::Task<std::optional<QString>> picking = picker(std::move(onError), maxBytes);
        out.path = co_await picking;
    } catch (...) {
        out.failure = errorTextOf(std::current_exception());
    }
    co_return out;
}

}  // namespace tovik::assistant_kit
