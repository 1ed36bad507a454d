#pragma once
// The assistants' app bar: ui_kit's TovikAppBar with the title, the desktop title bar's room, the
// actions, and a 32 px inset (the tall header) when the page is wide.
#include <QList>
#include <QString>

#include <functional>

class QWidget;

namespace tovik::assistant_kit {

struct AppBarOptions {
    QString title;
    QString objectName;
    QList<QWidget*> actions;  // taken over by the bar
    bool wide = false;
};
QWidget* assistantAppBar(AppBarOptions options);

// The bar's round buttons over the history, 22 px glyphs: "Refresh history", named
// "<prefix>-refresh-history", and "History", named "<prefix>-open-history".
QWidget* refreshHistoryButton(const QString& prefix, std::function<void()> refresh);
QWidget* openHistoryButton(const QString& prefix, std::function<void()> open);

}  // namespace tovik::assistant_kit
