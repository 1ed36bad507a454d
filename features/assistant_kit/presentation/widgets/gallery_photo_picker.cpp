/*
 * Makes two coroutine pickers over the same gallery dialog whose number means opposite things, a
 * ceiling on the photo's size or a floor under it. Both have the same type, so the compiler does
 * not catch a swap.
 */
#include "features/assistant_kit/presentation/widgets/gallery_photo_picker.h"

#include "core/permissions/app_pickers.h"

namespace tovik::assistant_kit {

PhotoPicker galleryPhotoPicker(std::optional<int> imageQuality) {
    return [imageQuality](PickerError onError, qint64 maxBytes) -> QCoro::Task<std::optional<QString>> {
        core::AppImagePicker::Options o;
        // The closure holds imageQuality, not the coroutine's frame, so it is read before the
        // first suspension.
        if (imageQuality) o.imageQuality = *imageQuality;
        o.maxSizeBytes = maxBytes;
        QCoro::Task<std::optional<QString>> picking =
            core::AppImagePicker::pickRaw(std::move(onError), core::ImageSource::gallery, o);
        co_return co_await picking;
    };
}

PhotoPicker galleryPhotoPickerAtLeast() {
    return [](PickerError onError, qint64 minBytes) -> QCoro::Task<std::optional<QString>> {
        core::AppImagePicker::Options o;
        o.minSizeBytes = minBytes;
        QCoro::Task<std::optional<QString>> picking =
            core::AppImagePicker::pickRaw(std::move(onError), core::ImageSource::gallery, o);
        co_return co_await picking;
    };
}

}  // namespace tovik::assistant_kit
