#include "features/gpt_doctor/presentation/pages/gpt_doctor_page.h"

#include "features/gpt_doctor/presentation/pages/gpt_doctor_compact_layout.h"
#include "features/gpt_doctor/presentation/pages/gpt_doctor_expanded_layout.h"
#include "ui_kit/components/app_bar/tovik_app_bar.h"

namespace tovik::gpt_doctor {

QWidget* doctorAppBar(const QString& name, QList<QWidget*> actions, bool wide) {
    ui::TovikAppBar::Options bar;
    bar.title = QStringLiteral("Vidave ZIR");
    bar.macOsTitleBar = true;
    bar.actions = std::move(actions);
    if (wide) bar.horizontalInset = 32;
    auto* b = new ui::TovikAppBar(bar);
    b->setObjectName(name);
    return b;
}

QWidget* makeGptDoctorPage(std::shared_ptr<GptDoctorCubit> cubit) {
    using Page = GptDoctorPageShell;
    using StateView = Page::View;
    Page::Options o;
    o.makeView = [cubit](bool compact) -> StateView* {
        return compact ? static_cast<StateView*>(new GptDoctorCompactLayout(cubit))
                       : new GptDoctorExpandedLayout(cubit);
    };
    auto* page = new Page(cubit, std::move(o));
    page->setObjectName(QStringLiteral("doctor-page"));
    cubit->fetchHistory();
    return page;
}

}  // namespace tovik::gpt_doctor
