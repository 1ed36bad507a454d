#pragma once
// The title row of the photo assistants' pages: a round back button when the page can go back,
// the title, then the page's own round actions.
#include "features/assistant_kit/presentation/page/assistant_navigation.h"

#include <QList>
#include <QMargins>
#include <QWidget>

namespace tovik::assistant_kit {

struct TitleBarOptions {
    QString title;
    QString objectName;
    AssistantNavigation navigation;
    QList<QWidget*> actions;
    QMargins margins{20, 10, 20, 10};
};
QWidget* assistantTitleBar(TitleBarOptions options);

}  // namespace tovik::assistant_kit
