#pragma once

#include <QtCore/QString>
#include <QtCore/QStringView>

#include <optional>
#include <vector>

// Bare and angle-bracket links inside plain text runs: the hand-written left-to-right scan that
// every plain run of an answer goes through, and the parse and validation its candidates share
// with the regex component form. The renderer turns the pieces into spans.
namespace tovik::markdown {

struct Autolink {
    QString url;       // destination handed to the link span
    QString text;      // label, the candidate as written
    QString trailing;  // cut from the end of a bare candidate, shown after the link as text
};

std::optional<Autolink> parseBareAutolink(QStringView candidate);
std::optional<Autolink> parseAngleAutolink(QStringView candidate);
bool isValidAutolinkDomain(QStringView text);

// Cheap first test: a ":", "<", "@" or a "www." somewhere.
bool mayHoldLink(QStringView text);

// One stretch of a text run: plain text, or a link (its label is text[start, end)).
struct AutolinkPiece {
    int start = 0;
    int end = 0;
    std::optional<Autolink> link;
};

// The run cut into plain and link pieces, in order, covering the whole text; one plain piece
// when nothing links; empty for an empty text.
std::vector<AutolinkPiece> autolinkPieces(QStringView text);

}  // namespace tovik::markdown
