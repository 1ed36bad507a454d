#include "features/assistant_kit/assistant_kit_registration.h"

#include "features/assistant_kit/data/heif_images.h"

namespace tovik::assistant_kit {

void registerAssistantKit() {
    installHeifImageFormat();
}

}  // namespace tovik::assistant_kit
