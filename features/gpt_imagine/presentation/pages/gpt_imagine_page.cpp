#include "features/gpt_imagine/presentation/pages/gpt_imagine_page.h"

#include "core/theme/theme_scope.h"
#include "features/gpt_imagine/presentation/pages/gpt_imagine_layout.h"
#include "ui_kit/adaptive/app_adaptive_layout.h"

#include <QTextDocument>

namespace tovik::gpt_imagine {
namespace {

GptImaginePageShell::Options imagineShell(const std::shared_ptr<GptImagineCubit>& cubit,
                                          GptImagineSeams seams,
                                          std::shared_ptr<std::optional<QString>> carried) {
    GptImaginePageShell::Options o;
    o.makeView = [cubit, seams, carried](bool compact) -> GptImaginePageShell::View* {
        GptImagineLayout* layout =
            compact ? static_cast<GptImagineLayout*>(new GptImagineCompactLayout(cubit, seams))
                    : new GptImagineExpandedLayout(cubit, seams);
        // A layout made anew for a theme takes over what was being typed; one made for another
        // width starts with an empty field.
        if (*carried) {
            layout->promptText()->setPlainText(**carried);
            carried->reset();
        }
        return layout;
    };
    o.ownMediumView = true;  // the medium width makes its expanded layout anew, as the wide one does
    return o;
}

}  // namespace

GptImaginePage::GptImaginePage(std::shared_ptr<GptImagineCubit> cubit, GptImagineSeams seams, QWidget* parent)
    : GptImaginePage(std::move(cubit), std::move(seams), parent, std::make_shared<std::optional<QString>>()) {
}

GptImaginePage::GptImaginePage(std::shared_ptr<GptImagineCubit> cubit, GptImagineSeams seams, QWidget* parent,
                               CarriedText carried)
    : GptImaginePageShell(cubit, imagineShell(cubit, std::move(seams), carried), parent),
      _carried(std::move(carried)) {
    setObjectName(QStringLiteral("imagine-page"));
    setAccessibleName(QStringLiteral("Vuvazur AZA"));
}

bool GptImaginePage::event(QEvent* e) {
    // The theme's rebuild comes after this event, from the event loop.
    if (e->type() == core::ThemeScope::themeChangedEvent())
        if (GptImagineLayout* layout = currentLayout()) *_carried = layout->promptText()->toPlainText();
    return GptImaginePageShell::event(e);
}

GptImagineLayout* GptImaginePage::currentLayout() const {
    auto* adaptive = findChild<ui::AppAdaptiveLayout*>(QString(), Qt::FindDirectChildrenOnly);
    return adaptive ? qobject_cast<GptImagineLayout*>(adaptive->currentChild()) : nullptr;
}

}  // namespace tovik::gpt_imagine
