/*
 * Builds input filters as functions of the text before and after an edit, and runs a list of them
 * in order, each working on the previous one's result.
 */
#include "core/validators/app_input_formatters.h"

#include "platform/regex/regex.h"

namespace tovik::core {

QString applyFormatters(const QList<InputFormatter>& formatters, const QString& before,
                        const QString& after) {
    QString text = after;
    // Every formatter gets the same before, the field's text prior to the edit.
    for (const InputFormatter& f : formatters) text = f(before, text);
    return text;
}

InputFormatter AppInputFormatters::allowOnly(const QString& characterClass) {
    const Regex allowed(characterClass);
    return [allowed](const QString&, const QString& after) {
        QString kept;
        kept.reserve(after.size());
        for (QChar c : after)
            if (allowed.test(QString(c), 0)) kept.append(c);
        return kept;
    };
}

InputFormatter AppInputFormatters::lengthLimit(int max) {
    return [max](const QString& before, const QString& after) {
        if (after.size() <= max) return after;
        // With a limit of 3, typing 9 into the middle of "123" leaves "123", where cutting "1293"
        // would lose the 3. Pasting "345" after "12" is cut to "123" only if the text reads so
        // from the left: the first 3 characters are kept.
        if (before.size() == max) return before;  // a full field refuses more
        return after.left(max);
    };
}

QList<InputFormatter> AppInputFormatters::digits() {
    // Filtering comes first so that dropped characters do not use up the nine places.
    return {allowOnly(QStringLiteral("[0-9]")), lengthLimit(9)};
}

const QList<InputFormatter>& AppInputFormatters::lettersAndSpaces() {
    static const QList<InputFormatter> list{allowOnly(QStringLiteral("[a-zA-Z ]"))};
    return list;
}

}  // namespace tovik::core
