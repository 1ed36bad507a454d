#pragma once
// The small CSS selector subset the services' HTML needs: tag, .class, tag.class (any number of
// classes), attribute presence ([href]), the descendant combinator and comma lists. Anything else
// makes the selector invalid, and an invalid selector matches nothing.
#include <QList>
#include <QString>
#include <QStringView>

namespace tovik::html {

struct CompoundSelector {
    QString tag;  // empty or "*": any element
    QList<QString> classes;
    QList<QString> attributes;  // present attributes, lower case
};

// One compound per step, outermost first, joined by descendant combinators.
using ComplexSelector = QList<CompoundSelector>;

class Selector {
  public:
    Selector() = default;
    explicit Selector(QStringView text);
    bool isValid() const { return _valid; }
    const QList<ComplexSelector>& alternatives() const { return _alternatives; }

  private:
    QList<ComplexSelector> _alternatives;
    bool _valid = false;
};

}  // namespace tovik::html
