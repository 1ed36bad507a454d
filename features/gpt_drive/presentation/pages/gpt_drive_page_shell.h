#pragma once
// The drive page's shell: the assistant page over the drive's state holder.
#include "features/assistant_kit/presentation/page/assistant_page.h"
#include "features/gpt_drive/presentation/blocs/gpt_drive_cubit.h"

namespace tovik::gpt_drive {

using GptDrivePageShell = assistant_kit::AssistantPage<GptDriveCubit>;

}  // namespace tovik::gpt_drive
