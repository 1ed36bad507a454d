#pragma once

#include <QList>
#include <QString>
#include <functional>

namespace tovik::core {

// An edit filter: given the text before and after an edit, the text to keep.
using InputFormatter = std::function<QString(const QString& before, const QString& after)>;

// Runs the filters in order.
QString applyFormatters(const QList<InputFormatter>& formatters, const QString& before, const QString& after);

struct AppInputFormatters {
    // Only the digits 0-9, then at most 9 characters; a new list on every call.
    static QList<InputFormatter> digits();
    // Only ASCII letters and the plain space; one shared list.
    static const QList<InputFormatter>& lettersAndSpaces();

    // The building blocks.
    static InputFormatter allowOnly(const QString& characterClass);  // e.g. "[0-9]"
    static InputFormatter lengthLimit(int max);
};

}  // namespace tovik::core
