// How browser operations fail: a state error carrying its message (the tools show it after
// "Bad state: "), and an index error naming the argument that was out of range.
#pragma once

#include <QString>

#include <stdexcept>

namespace tovik::rovivod_ai {

class BrowserStateError : public std::logic_error {
  public:
    explicit BrowserStateError(const QString& message) : std::logic_error(message.toStdString()) {}
    QString message() const { return QString::fromStdString(what()); }
};

class BrowserIndexError : public std::out_of_range {
  public:
    BrowserIndexError(const QString& name, int index, int length)
        : std::out_of_range(QStringLiteral("RangeError (%1): Index out of range: index should be less than %2: %3")
                                .arg(name)
                                .arg(length)
                                .arg(index)
                                .toStdString()),
          name(name) {}
    QString name;
};

// The refusal of every operation that finds no usable browser.
inline QString browserNotReadyMessage() {
    return QStringLiteral("In-app browser is not ready. Open a page in the internal browser and retry.");
}

}  // namespace tovik::rovivod_ai
