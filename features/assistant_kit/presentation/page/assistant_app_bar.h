#pragma once
// The assistants' app bar: ui_kit's TovikAppBar with the title, the desktop title bar's room, the
// actions, and a 32 px inset (the tall header) when the page is wide.
#include <QList>
#include <QString>

class QWidget;

namespace tovik::assistant_kit {

struct AppBarOptions {
    QString title;
    QString objectName;
    QList<QWidget*> actions;  // taken over by the bar
    bool wide = false;
};
QWidget* assistantAppBar(AppBarOptions options);

}  // namespace tovik::assistant_kit
