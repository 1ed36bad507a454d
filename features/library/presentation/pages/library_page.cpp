#include "features/library/presentation/pages/library_page.h"

#include "features/library/presentation/pages/library_layout.h"
#include "ui_kit/adaptive/app_adaptive_layout.h"
#include "ui_kit/components/feedback/tovik_snack_bar.h"

#include <QVBoxLayout>

namespace tovik::library {

LibraryPage::LibraryPage(std::shared_ptr<LibraryCubit> cubit, LibrarySeams seams, QWidget* parent)
    : QWidget(parent), _cubit(std::move(cubit)) {
    setObjectName(QStringLiteral("library-page"));
    setAccessibleName(QStringLiteral("Library"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    auto cubitRef = _cubit;
    auto compact = [cubitRef, seams]() -> QWidget* { return new LibraryCompactLayout(cubitRef, seams); };
    auto wide = [cubitRef, seams]() -> QWidget* { return new LibraryExpandedLayout(cubitRef, seams); };
    _adaptive = new ui::AppAdaptiveLayout(compact, wide, wide, this);
    column->addWidget(_adaptive);
    auto intro = seams.maybeShowIntro;
    _messages = _cubit->stream().listen([this, intro](const LibraryState& s) {
        if (s.errorMessage && !s.errorMessage->isEmpty()) {
            ui::TovikSnackBar::showError(this, *s.errorMessage);
            _cubit->clearMessages();
        }
        if (s.successMessage && !s.successMessage->isEmpty()) {
            ui::TovikSnackBar::showSuccess(this, *s.successMessage);
            _cubit->clearMessages();
        }
        if (!s.isLoading && intro) intro(this);
    });
}

LibraryPage::~LibraryPage() {
    _messages.cancel();
    (void)_cubit->close();
}

LibraryLayout* LibraryPage::currentLayout() const {
    return qobject_cast<LibraryLayout*>(_adaptive->currentChild());
}

}  // namespace tovik::library
