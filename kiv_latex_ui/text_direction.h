#pragma once
// The direction a text run takes from its first strong character.
#include <QtCore/qnamespace.h>
#include <QString>

namespace tovik::latex_ui {

// Left to right when no character decides (digits, punctuation and spaces decide nothing).
Qt::LayoutDirection firstStrongDirection(QStringView text);

}  // namespace tovik::latex_ui
