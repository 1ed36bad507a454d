#pragma once
// Pure functions over answer HTML as it streams in: a word scanner that understands partial
// HTML, the well-formed prefix holding the first N complete words, whether new HTML still begins
// with the text shown before, the plain text, the HTML without page styling, the picture test and
// the reading-time label. None of them throws on any input.
#include "features/answer/public/answer_plain_text.h"

#include <QList>
#include <QString>

namespace tovik::answer {

// Where the word scanner of a growing answer may pick up again: its state after the last whole
// tag it read. Passed back with the next, longer HTML it spares reading the unchanged beginning;
// it is ignored when that HTML no longer begins with the text up to `offset`.
struct AnswerWordScanPoint {
    QString source;
    qsizetype offset = 0;
    bool cutting = false;
    int words = 0;
    bool wordOpen = false;
    QList<QString> stack;
    qsizetype safeLength = 0;
    QList<QString> safeStack;
};

// Complete words of `html`; while `streaming`, a last word not yet followed by a separator or a
// word-ending tag is not counted, nor anything after an unfinished tag or an unclosed pre/table.
int answerCompleteWordCount(const QString& html, bool streaming, AnswerWordScanPoint* resume = nullptr);
// The first `words` complete words as well-formed HTML (open elements closed innermost first);
// the html itself when it has no more; empty for words < 1.
QString answerWordPrefix(const QString& html, int words, AnswerWordScanPoint* resume = nullptr);
// Whether the text of `html` still begins, word-aligned, with `previousText` (a plain text of an
// earlier prefix).
bool answerTextContinues(const QString& html, const QString& previousText);
// Without XML declarations, processing instructions, style blocks, page-styling declarations and
// colour attributes.
QString answerVisibleHtml(const QString& html);
// A picture with little text: an image, no heading, list or table, under 80 characters of text.
bool answerIsPicture(const QString& html);
// "N min read" at 180 words a minute (1..99); empty without words.
QString answerReadLabel(const QString& html);

}  // namespace tovik::answer
