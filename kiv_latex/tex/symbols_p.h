/*
 * Declares the rows of constant symbol, text and accent tables, each array paired with a count.
 * The arrays are declared without a bound, so sizeof cannot size them here and loops must stop at
 * the matching count.
 */
#pragma once

#include <QtGlobal>

namespace tovik::latex::symboldata {

struct SymbolRow {
    const char* name;
    const char* text;  // UTF-8
    quint8 atom;
    bool variant;
};
struct TextRow {
    const char* name;
    const char* text;
};
struct AccentRow {
    const char* name;
    const char* accent;
    bool stretchy, under, text, math;
};

extern const SymbolRow kBaseSymbols[];
extern const int kBaseSymbolsCount;
extern const SymbolRow kUnicodeMathSymbols[];
extern const int kUnicodeMathSymbolsCount;
extern const SymbolRow kPackageSymbols[];
extern const int kPackageSymbolsCount;
extern const TextRow kTextSymbols[];
extern const int kTextSymbolsCount;
extern const AccentRow kAccents[];
extern const int kAccentsCount;

}  // namespace tovik::latex::symboldata
