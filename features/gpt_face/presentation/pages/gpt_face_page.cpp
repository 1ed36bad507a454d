#include "features/gpt_face/presentation/pages/gpt_face_page.h"

#include "features/gpt_face/presentation/gpt_face_cubit.h"
#include "features/gpt_face/presentation/pages/gpt_face_compact_layout.h"
#include "features/gpt_face/presentation/pages/gpt_face_expanded_layout.h"
#include "ui_kit/adaptive/app_adaptive_layout.h"
#include "ui_kit/components/feedback/tovik_snack_bar.h"
#include "ui_kit/src/widgets/box_layouts.h"

#include <QBoxLayout>

namespace tovik::gpt_face {

GptFacePage::GptFacePage(std::shared_ptr<GptFaceCubit> cubit) : _c(std::move(cubit)) {
    setObjectName(QStringLiteral("face-page"));
    auto* l = ui::vbox(this);
    auto c = _c;
    QPointer<GptFacePage> self(this);
    auto build = [self, c](bool expanded) -> QWidget* {
        GptFaceLayout* v = expanded ? static_cast<GptFaceLayout*>(new GptFaceExpandedLayout(c))
                                    : new GptFaceCompactLayout(c);
        if (self) self->_view = v;
        return v;
    };
    l->addWidget(new ui::AppAdaptiveLayout([build] { return build(false); }, nullptr,
                                           [build] { return build(true); }));
    _sub = _c->stream().listen([self](GptFaceState s) {
        if (!self) return;
        if (self->_view) self->_view->apply(s);
        bool shown = false;
        if (s.errorMessage && !s.errorMessage->isEmpty()) {
            ui::TovikSnackBar::showError(self, *s.errorMessage);
            shown = true;
        }
        if (s.successMessage && !s.successMessage->isEmpty()) {
            ui::TovikSnackBar::showSuccess(self, *s.successMessage);
            shown = true;
        }
        if (shown) self->_c->clearMessages();
    });
}

GptFacePage::~GptFacePage() {
    _sub.cancel();
    _c->close();
}

QWidget* makeGptFacePage(std::shared_ptr<GptFaceCubit> cubit) {
    return new GptFacePage(std::move(cubit));
}

}  // namespace tovik::gpt_face
