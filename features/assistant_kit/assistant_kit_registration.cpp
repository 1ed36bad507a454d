/*
 * Forwards the application's start-up call to the installer of the HEIF image format.
 */
#include "features/assistant_kit/assistant_kit_registration.h"

#include "features/assistant_kit/presentation/photo/heif_images.h"

namespace tovik::assistant_kit {

void registerAssistantKit() {
    installHeifImageFormat();
}

}  // namespace tovik::assistant_kit
