#include "features/gpt_imagine/presentation/pages/gpt_imagine_page.h"

#include "features/gpt_imagine/presentation/pages/gpt_imagine_layout.h"
#include "ui_kit/adaptive/app_adaptive_layout.h"

namespace tovik::gpt_imagine {
namespace {

GptImaginePageShell::Options imagineShell(const std::shared_ptr<GptImagineCubit>& cubit,
                                          GptImagineSeams seams) {
    GptImaginePageShell::Options o;
    o.makeView = [cubit, seams](bool compact) -> GptImaginePageShell::View* {
        if (compact) return new GptImagineCompactLayout(cubit, seams);
        return new GptImagineExpandedLayout(cubit, seams);
    };
    o.ownMediumView = true;  // the medium width makes its expanded layout anew, as the wide one does
    return o;
}

}  // namespace

GptImaginePage::GptImaginePage(std::shared_ptr<GptImagineCubit> cubit, GptImagineSeams seams, QWidget* parent)
    : GptImaginePageShell(cubit, imagineShell(cubit, std::move(seams)), parent) {
    setObjectName(QStringLiteral("imagine-page"));
    setAccessibleName(QStringLiteral("Vuvazur AZA"));
}

GptImagineLayout* GptImaginePage::currentLayout() const {
    auto* adaptive = findChild<ui::AppAdaptiveLayout*>(QString(), Qt::FindDirectChildrenOnly);
    return adaptive ? qobject_cast<GptImagineLayout*>(adaptive->currentChild()) : nullptr;
}

}  // namespace tovik::gpt_imagine
