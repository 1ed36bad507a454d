#pragma once
// The image library page at "/library": templates, the user's creations and the prompt bar that
// creates or edits a picture, in the compact or the desktop layout by width, the state's messages
// as snack bars and the one-time introduction once the first load is done.
#include "features/library/presentation/blocs/library_cubit.h"
#include "features/library/presentation/pages/library_page_shell.h"
#include "features/library/presentation/pages/library_seams.h"

#include <QWidget>

namespace tovik::library {

class LibraryLayout;

class LibraryPage : public LibraryPageShell {
    Q_OBJECT
  public:
    LibraryPage(std::shared_ptr<LibraryCubit> cubit, LibrarySeams seams = {}, QWidget* parent = nullptr);
    LibraryLayout* currentLayout() const;
    LibraryCubit& cubit() const { return holder(); }
};

}  // namespace tovik::library
