/*
 * Builds texts of a wanted size from small patterns, so that one list of named generators serves
 * any size. Nothing is generated until a caller takes an entry from the list and calls its `make`;
 * the growth comes from `repeatTo`, or from a loop of its own where the unit changes at each step.
 */
#pragma once

#include <QtCore/QString>

#include <functional>
#include <vector>

// Generated inputs that once made markdown parsers slow or deep: shared by the pathological
// test (shape of the output) and the md_parse benchmark (time per byte as the size grows).
namespace tovik::markdown::test {

struct PathologicalInput {
    const char* name;
    std::function<QString(int size)> make;  // about `size` code units
};

// Adds whole units, so the result may pass `size` by up to one unit less one. `unit` must not be
// empty, or the loop would not end for a positive size.
inline QString repeatTo(const QString& unit, int size) {
    QString s;
    s.reserve(size + unit.size());
    while (s.size() < size) s += unit;
    return s;
}

inline const std::vector<PathologicalInput>& pathologicalInputs() {
    static const std::vector<PathologicalInput> inputs = {
        {"deep quotes", [](int n) { return repeatTo(u"> "_qs, n) + u"a"_qs; }},
        {"quote markers", [](int n) { return repeatTo(u">"_qs, n) + u"a"_qs; }},
        {"open brackets", [](int n) { return repeatTo(u"["_qs, n); }},
        {"bracket words", [](int n) { return repeatTo(u"[a"_qs, n); }},
        {"nested links",
         [](int n) { return repeatTo(u"["_qs, n / 6) + u"a"_qs + repeatTo(u"](u)"_qs, n * 4 / 6); }},
        {"star runs", [](int n) { return repeatTo(u"*"_qs, n) + u"a"_qs; }},
        {"star words", [](int n) { return repeatTo(u"*a **b "_qs, n); }},
        {"underscore words", [](int n) { return repeatTo(u"_a __b "_qs, n); }},
        {"backtick ladder",
         [](int n) {
             // Run lengths climb from 1 to 200 and start again, so a run meets its equal only a
             // whole round later.
             QString s;
             for (int k = 1; s.size() < n; k = k % 200 + 1) s += QString(k, u'`') + u" x "_qs;
             return s;
         }},
        {"unclosed fence", [](int n) { return u"```\n"_qs + repeatTo(u"code line\n\n"_qs, n); }},
        {"unclosed formulas", [](int n) { return repeatTo(u"\\( a "_qs, n); }},
        {"unclosed display lines", [](int n) { return repeatTo(u"\\[ x\n"_qs, n); }},
        {"nested lists",
         [](int n) {
             // The indent grows by two spaces a line; a size of 200000 gives 446 items, each
             // indented deeper than the last.
             QString s;
             for (int k = 0; s.size() < n; ++k) s += QString(2 * (k % 2000), u' ') + u"- a\n"_qs;
             return s;
         }},
        {"comment lines", [](int n) { return repeatTo(u"<!-- a\n\n"_qs, n) + u"--> x"_qs; }},
        {"strike openers", [](int n) { return repeatTo(u"~~a "_qs, n); }},
        {"dollar signs", [](int n) { return repeatTo(u"$a "_qs, n); }},
        {"list item continuations", [](int n) { return u"- a\n"_qs + repeatTo(u"\n  b\n"_qs, n); }},
    };
    return inputs;
}

}  // namespace tovik::markdown::test
