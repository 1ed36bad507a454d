#pragma once
// The library page's shell: ui_kit's state page over the library's state holder.
#include "features/library/presentation/blocs/library_cubit.h"
#include "ui_kit/components/layout/tovik_state_page.h"

namespace tovik::library {

using LibraryPageShell = ui::TovikStatePage<LibraryCubit>;

}  // namespace tovik::library
