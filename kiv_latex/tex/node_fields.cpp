/*
 * Turns the printed names of atom classes and styles into enum values and gathers the array
 * class's props into one struct. Names must match exactly, case included; an unknown class falls
 * back to ord, an unknown style to none.
 */
#include "kiv_latex/tex/node_fields.h"

namespace tovik::latex {

AtomType atomFromName(QStringView name) {
    // (The parser's nodes hold the class itself; a name comes from nodes made elsewhere.) Names
    // differ in their first two letters.
    if (name.size() < 2) return AtomType::ord;
    // The first letter leaves at most three names to compare; a miss breaks out to the ord below.
    switch (name[0].unicode()) {
        case u'o':
            if (name == u"ord") return AtomType::ord;
            if (name == u"op") return AtomType::op;
            if (name == u"open") return AtomType::open;
            break;
        case u'b':
            if (name == u"bin") return AtomType::bin;
            break;
        case u'r':
            if (name == u"rel") return AtomType::rel;
            break;
        case u'c':
            if (name == u"close") return AtomType::close;
            break;
        case u'p':
            if (name == u"punct") return AtomType::punct;
            break;
        case u'i':
            if (name == u"inner") return AtomType::inner;
            break;
        default:
            break;
    }
    return AtomType::ord;
}

std::optional<MathStyle> mathStyleFromName(QStringView name) {
    if (name == u"display") return MathStyle::display;
    if (name == u"text") return MathStyle::text;
    if (name == u"script") return MathStyle::script;
    if (name == u"scriptScript") return MathStyle::scriptScript;
    return std::nullopt;
}

namespace fields {

Array array(const Node& n) {
    using namespace detail;
    const QString* st = get<QString>(n, 5);
    const double* stretch = get<double>(n, 6);
    // Listed in the member order of Array, which takes them by position. The stretch is read with
    // get, not real, so that a missing one stays none instead of becoming 0.
    return {text(n, 0),
            text(n, 1),
            text(n, 2),
            optText(n, 3),
            optText(n, 4),
            st ? mathStyleFromName(*st) : std::nullopt,
            stretch ? std::optional<double>(*stretch) : std::nullopt,
            flag(n, 7),
            optText(n, 8),
            optText(n, 9),
            dim(n, 10),
            dim(n, 11)};
}

}  // namespace fields
}  // namespace tovik::latex
