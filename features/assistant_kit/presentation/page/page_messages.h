#pragma once
// A state's error and success, each shown in a snack bar over the page.
#include <QString>

#include <optional>

class QWidget;

namespace tovik::assistant_kit {

// True when it showed one, and the holder should then drop them so the next state does not show
// them again.
bool showPageMessages(QWidget* page, const std::optional<QString>& error,
                      const std::optional<QString>& success);

}  // namespace tovik::assistant_kit
