#pragma once
// The photo picker of the route tables: the system's image dialog over the gallery.
#include "features/assistant_kit/presentation/state/photo_intake.h"

namespace tovik::assistant_kit {

// `imageQuality` as the picker's options take it (its default when none).
PhotoPicker galleryPhotoPicker(std::optional<int> imageQuality = std::nullopt);
// The same dialog where the number it is called with is the least size a photo must have (a
// selfie, a full figure) rather than the most.
PhotoPicker galleryPhotoPickerAtLeast();

}  // namespace tovik::assistant_kit
