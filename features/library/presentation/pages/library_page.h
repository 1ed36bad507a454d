#pragma once
// The image library page at "/library": templates, the user's creations and the prompt bar that
// creates or edits a picture, in the compact or the desktop layout by width.
#include "features/library/presentation/blocs/library_cubit.h"
#include "features/library/presentation/pages/library_seams.h"
#include "platform/async/stream_subscription.h"

#include <QWidget>

namespace tovik::ui {
class AppAdaptiveLayout;
}  // namespace tovik::ui

namespace tovik::library {

class LibraryLayout;

class LibraryPage : public QWidget {
    Q_OBJECT
  public:
    LibraryPage(std::shared_ptr<LibraryCubit> cubit, LibrarySeams seams = {}, QWidget* parent = nullptr);
    ~LibraryPage() override;
    LibraryLayout* currentLayout() const;
    LibraryCubit& cubit() const { return *_cubit; }

  private:
    std::shared_ptr<LibraryCubit> _cubit;
    ui::AppAdaptiveLayout* _adaptive = nullptr;
    StreamSubscription _messages;
};

}  // namespace tovik::library
