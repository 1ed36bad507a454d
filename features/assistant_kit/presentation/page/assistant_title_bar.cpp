/*
 * Lays out a plain title row: a back button when the navigation allows one, the title, then the
 * actions.
 */
#include "features/assistant_kit/presentation/page/assistant_title_bar.h"

#include "features/assistant_kit/presentation/widgets/photo_widgets.h"
#include "ui_kit/public/tovik_round_buttons.h"

#include <QHBoxLayout>

namespace tovik::assistant_kit {

QWidget* assistantTitleBar(TitleBarOptions o) {
    constexpr char32_t kBack = 0xe5e0;
    auto* bar = new QWidget;
    if (!o.objectName.isEmpty()) bar->setObjectName(o.objectName);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(o.margins);
    // Asked only while the bar is built, so the button does not come or go later.
    if (o.navigation.canGoBack())
        row->addWidget(roundButton(kBack, QStringLiteral("Back"), [nav = o.navigation] { nav.goBack(); }));
    // The stretch pushes the actions to the far end.
    row->addWidget(plainLabel(o.title, 1.35, QFont::DemiBold), 1);
    for (QWidget* a : o.actions) row->addWidget(a);
    return bar;
}

}  // namespace tovik::assistant_kit
