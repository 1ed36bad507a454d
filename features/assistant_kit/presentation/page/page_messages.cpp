/*
 * Shows a non-empty error first and then a non-empty success; an optional that holds an empty
 * string counts as no message, so it opens no snack bar and does not make the result true.
 */
#include "features/assistant_kit/presentation/page/page_messages.h"

#include "ui_kit/components/feedback/tovik_snack_bar.h"

namespace tovik::assistant_kit {

bool showPageMessages(QWidget* page, const std::optional<QString>& error,
                      const std::optional<QString>& success) {
    const bool hasError = error && !error->isEmpty();
    const bool hasSuccess = success && !success->isEmpty();
    if (hasError) ui::TovikSnackBar::showError(page, *error);
    if (hasSuccess) ui::TovikSnackBar::showSuccess(page, *success);
    return hasError || hasSuccess;
}

}  // namespace tovik::assistant_kit
