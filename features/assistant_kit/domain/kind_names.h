#pragma once
// Reading an assistant's kind (an analysis, a tool) from the type text a server stores with a
// saved entry: servers write the wire value, older entries the kind's own name.
#include "platform/text/trim.h"

#include <QString>

#include <optional>

namespace tovik::assistant_kit {

// The kind whose wire value (upper case, as the servers write it) or own name the text is, once
// trimmed and upper-cased; `fallback` for no text and for anything else.
template <class Kind, class Kinds, class WireOf, class NameOf>
Kind kindNamed(const std::optional<QString>& text, const Kinds& kinds, WireOf wireOf, NameOf nameOf,
               Kind fallback) {
    if (!text) return fallback;
    const QString wanted = text::trim(*text).toUpper();
    for (Kind k : kinds)
        if (wireOf(k) == wanted || QString(nameOf(k)).toUpper() == wanted) return k;
    return fallback;
}

}  // namespace tovik::assistant_kit
