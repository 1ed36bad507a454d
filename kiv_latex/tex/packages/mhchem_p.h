#pragma once

#include <QString>
#include <QStringView>
#include <initializer_list>
#include <limits>

// The converters behind the mhchem commands: chemical formulas and physical quantities, text in,
// TeX text out. They never fail: what they do not recognise is copied for the parser to judge.
namespace tovik::latex::pkg::mhchem {

// The bounds of one command's conversion: the output its outermost level may still write before
// the expansion counts as past the token budget, and whether it stopped there.
struct Conversion {
    qint64 room = std::numeric_limits<qint64>::max();
    bool overflowed = false;
};

// The parts joined, in one allocation.
inline QString cat(std::initializer_list<QStringView> parts) {
    qsizetype n = 0;
    for (QStringView p : parts) n += p.size();
    QString s;
    s.reserve(n);
    for (QStringView p : parts) s += p;
    return s;
}

// A formula or equation such as "2H2 + O2 -> 2H2O".
QString ceToTex(QStringView formula, Conversion& c);
// A formula split at its alignment marks ("&", "\\" with an optional "[...]"), each piece in braces.
QString cee(QStringView formula, Conversion& c);
// A formula cut at the patterns of the pairs' text ("{pattern}{replacement}..."), each pattern
// replaced and each piece between them converted in braces.
QString cesplit(QStringView pairs, QStringView formula, Conversion& c);
// A physical quantity such as "1.2e3 kJ" or "kJ//mol".
QString puToTex(QStringView quantity);

}  // namespace tovik::latex::pkg::mhchem
