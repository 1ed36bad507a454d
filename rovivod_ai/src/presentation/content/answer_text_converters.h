// Text functions that bridge the agent's mixed HTML and markdown replies to the markdown renderer
// and to the clipboard. Each is a fixed sequence of pattern replacements over the whole string, so
// they work on fragments and on text that is still growing; none parses HTML into a tree.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace tovik::rovivod_ai::chat {

// "&nbsp;", "&amp;", "&lt;", "&gt;", "&quot;", "&#39;", "&apos;" in that order ("&amp;lt;" ends as "<").
QString unescapeHtmlEntities(const QString& text);
// Removes every `<...>` tag.
QString stripTags(const QString& text);

// Mixed HTML and markdown to markdown; markdown passes through untouched.
QString htmlToMarkdown(const QString& html);
// Rows of cell texts from `<tr>`/`<th>`/`<td>`, padded to the widest row; rows without cells dropped.
QList<QStringList> parseHtmlTableRows(const QString& html);
// A markdown pipe table whose first row is the header, or the empty text when there are no rows.
QString htmlTableToMarkdown(const QString& html);

// Unicode super- and subscript letters, or an inline formula `\(^{...}\)` / `\(_{...}\)` when a
// character has no such letter (the renderer keeps dollar math off).
QString formatSuperscript(const QString& text);
QString formatSubscript(const QString& text);

// Markdown to the plain text a reader sees.
QString markdownToPlainText(const QString& markdown);

}  // namespace tovik::rovivod_ai::chat
