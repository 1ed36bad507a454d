#include "features/library/presentation/pages/library_page.h"

#include "features/library/presentation/pages/library_layout.h"
#include "ui_kit/adaptive/app_adaptive_layout.h"

namespace tovik::library {
namespace {

LibraryPageShell::Options libraryShell(const std::shared_ptr<LibraryCubit>& cubit,
                                       const LibrarySeams& seams) {
    LibraryPageShell::Options o;
    o.makeView = [cubit, seams](bool compact) -> LibraryPageShell::View* {
        if (compact) return new LibraryCompactLayout(cubit, seams);
        return new LibraryExpandedLayout(cubit, seams);
    };
    o.ownMediumView = true;  // the medium width makes its expanded layout anew, as the wide one does
    o.onState = [intro = seams.maybeShowIntro](LibraryPageShell* page, const LibraryState& s) {
        LibraryPageShell::showMessages(page, page->holder(), s);
        if (!s.isLoading && intro) intro(page);
    };
    return o;
}

}  // namespace

LibraryPage::LibraryPage(std::shared_ptr<LibraryCubit> cubit, LibrarySeams seams, QWidget* parent)
    : LibraryPageShell(cubit, libraryShell(cubit, seams), parent) {
    setObjectName(QStringLiteral("library-page"));
    setAccessibleName(QStringLiteral("Library"));
    // The layouts keep the colours they were made in: a theme change makes them anew from the state.
    if (auto* adaptive = findChild<ui::AppAdaptiveLayout*>(QString(), Qt::FindDirectChildrenOnly))
        adaptive->rebuildOnThemeChange();
}

LibraryLayout* LibraryPage::currentLayout() const {
    auto* adaptive = findChild<ui::AppAdaptiveLayout*>(QString(), Qt::FindDirectChildrenOnly);
    return adaptive ? qobject_cast<LibraryLayout*>(adaptive->currentChild()) : nullptr;
}

}  // namespace tovik::library
