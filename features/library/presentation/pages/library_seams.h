#pragma once
// What the library page takes from the application: the history to reload, the prompt bar, the
// introduction and the server's switches.
#include "features/prompt_bar/public/home_prompt_bar.h"

#include <QWidget>

#include <functional>
#include <memory>

namespace tovik::core {
class GeneralCubit;
}

namespace tovik::library {

struct LibrarySeams {
    std::function<void()> reloadHistory;  // the application's conversation history
    std::function<QWidget*(prompt_bar::HomePromptBar::Settings)> makePromptBar;
    // Shows the one-time introduction over the page unless it was shown before (none: never).
    std::function<void(QWidget* page)> maybeShowIntro;
    // The server's switches; its "create_image" shows the templates and the empty states' action
    // (none: on).
    std::shared_ptr<core::GeneralCubit> general;
};

}  // namespace tovik::library
