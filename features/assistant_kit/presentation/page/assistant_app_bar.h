#pragma once
// The assistants' app bar: ui_kit's TovikAppBar with the title, the desktop title bar's room, the
// actions, and a 32 px inset (the tall header) when the page is wide.
#include "features/assistant_kit/presentation/page/assistant_navigation.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

class QWidget;

namespace tovik::assistant_kit {

struct AppBarOptions {
    QString title;
    QString objectName;
    QList<QWidget*> actions;  // taken over by the bar
    bool wide = false;
    // Set: the page's own back button in place of the bar's implied one, shown only while the
    // router can go back: ui_kit's back button on a wide page, `narrowBack` made with the leave
    // action on a column.
    std::optional<AssistantNavigation> back = std::nullopt;
    std::function<QWidget*(std::function<void()> leave)> narrowBack = nullptr;
};
QWidget* assistantAppBar(AppBarOptions options);

// The bar's round buttons over the history, 22 px glyphs: "Refresh history", named
// "<prefix>-refresh-history", and "History", named "<prefix>-open-history".
QWidget* refreshHistoryButton(const QString& prefix, std::function<void()> refresh);
QWidget* openHistoryButton(const QString& prefix, std::function<void()> open);

}  // namespace tovik::assistant_kit
