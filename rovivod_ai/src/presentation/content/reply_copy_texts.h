// What goes to the clipboard when a reply is copied whole or in part: the text a reader sees
// (prose without markup, tables as tab-separated lines, image alternative texts), nothing of
// drawings, diagrams, charts or maps.
#pragma once

#include <QString>

namespace tovik::rovivod_ai::chat {

QString visiblePlainText(const QString& text);
QString clipboardText(const QString& selection);

}  // namespace tovik::rovivod_ai::chat
