// Text that an agent or a page wrote, made safe to put before the user on a card: characters that
// render as nothing or reorder what follows become visible escapes, arguments keep their
// boundaries, and letters that only look like ASCII ones are named.
#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

namespace tovik::rovivod_ai::visible {

// Control characters, bidirectional controls, zero-width and other invisible characters, and
// unpaired surrogates as escapes ("\n", "\t", "\u202E", "\u{E0041}"). With `keepLineBreaks`, a line
// feed stays a line feed (the card's own layout); every other character stays as it is.
QString escaped(QStringView text, bool keepLineBreaks = false);
// Whether `escaped` would change the text.
bool needsEscapes(QStringView text, bool keepLineBreaks = false);

// The card text for what the next paste will be: "What you paste next will be:" and the text as
// `escaped` shows it (line feeds kept), cut at 4,000 characters for the card with the count of the
// rest; a blank text clears the clipboard.
QString pasteCardDetail(const QString& text);

// One argument between double quotes, with " and \ escaped and invisible characters as above, so
// that where an argument begins and ends can always be seen; a run of eight or more spaces shows
// as "\{40 spaces}" (a literal backslash shows as "\\", so this reads as nothing else).
QString quotedArgument(QStringView argument);
// A program and its arguments as they will run: the program bare unless it needs quotes, then
// every argument quoted.
QString commandLine(const QString& program, const QStringList& arguments);

// The non-ASCII letters of `text` that stand in a word beside ASCII letters (a Cyrillic "о" in
// "Downlоads"), each once with its code point: "\"о\" U+043E". Empty when there is none.
QStringList lookAlikes(QStringView text);
// The one line a card shows for such letters, or an empty text.
QString lookAlikeNotice(QStringView text);

}  // namespace tovik::rovivod_ai::visible
