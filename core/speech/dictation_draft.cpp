/*
 * Builds the text to show from the base text, the committed words and the current partial, which a
 * new result can extend, add to or replace.
 */
#include "core/speech/dictation_draft.h"

#include "platform/text/trim.h"

namespace tovik::core {

QString DictationDraft::apply(const QString& words, bool isFinal) {
    const QString w = text::trim(words);
    if (w.isEmpty()) return render();
    if (extends(join(_committed, _partial), w)) {
        // The recogniser repeated everything heard so far and added to it.
        _committed = isFinal ? w : QString();
        _partial = isFinal ? QString() : w;
    } else if (isFinal) {
        _committed = join(_committed, w);
        _partial.clear();
    } else {
        // Only the last partial gives way: with "one" committed and "to" partial, "two" gives "one
        // two".
        _partial = w;
    }
    return render();
}

bool DictationDraft::extends(const QString& previous, const QString& next) {
    if (previous.isEmpty() || next.size() < previous.size()) return false;
    if (next == previous) return true;
    // "go home" extends "go", but "good" does not. Equal texts returned above, so `next` is longer
    // here and the index is valid.
    return next.startsWith(previous) && next.at(previous.size()) == QLatin1Char(' ');
}

QString DictationDraft::join(const QString& left, const QString& right) {
    const QString r = text::trim(right);
    if (r.isEmpty()) return left;
    if (left.isEmpty()) return r;
    if (left.endsWith(QLatin1Char(' ')) || left.endsWith(QLatin1Char('\n'))) return left + r;
    return left + QLatin1Char(' ') + r;
}

}  // namespace tovik::core
