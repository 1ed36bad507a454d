/*
 * Parses selector text in one left-to-right pass, the constructor and readCompound advancing the
 * same position. Compounds collect in the current chain, which a comma or the end of the text
 * closes as one alternative: "ul.nav a, p" gives [ul.nav, a] and [p]. The selector becomes valid
 * only once the whole text has been read.
 */
#include "platform/html/css_selector.h"

namespace tovik::html {
namespace {

// Both halves of a surrogate pair are above 0x80, so characters outside the BMP stay whole within
// a name.
bool isNameChar(QChar c) {
    return c.isLetterOrNumber() || c == u'-' || c == u'_' || c.unicode() >= 0x80;
}

// Reads one compound at `pos`; false when the text there is not one.
bool readCompound(QStringView text, qsizetype& pos, CompoundSelector& out) {
    const qsizetype start = pos;
    auto readName = [&](QString& name) {
        const qsizetype from = pos;
        while (pos < text.size() && isNameChar(text[pos])) ++pos;
        name = text.mid(from, pos - from).toString();
        return !name.isEmpty();
    };
    if (pos < text.size() && text[pos] == u'*') {
        out.tag = QStringLiteral("*");
        ++pos;
    } else if (pos < text.size() && isNameChar(text[pos])) {
        readName(out.tag);
        // Tag names are compared exactly with the tree's lower-case ones; class names keep their
        // case.
        out.tag = out.tag.toLower();
    }
    while (pos < text.size()) {
        const QChar c = text[pos];
        if (c == u'.') {
            ++pos;
            QString name;
            if (!readName(name)) return false;
            out.classes.append(name);
        } else if (c == u'[') {
            ++pos;
            while (pos < text.size() && text[pos].isSpace()) ++pos;
            QString name;
            if (!readName(name)) return false;
            while (pos < text.size() && text[pos].isSpace()) ++pos;
            if (pos >= text.size() || text[pos] != u']') return false;  // only presence tests
            ++pos;
            out.attributes.append(name.toLower());
        } else {
            break;
        }
    }
    // False when nothing was consumed, as at ">", so the constructor's loop cannot stall.
    return pos > start;
}

}  // namespace

Selector::Selector(QStringView text) {
    qsizetype pos = 0;
    ComplexSelector current;
    auto skipSpace = [&] {
        const qsizetype from = pos;
        while (pos < text.size() && text[pos].isSpace()) ++pos;
        return pos > from;
    };
    skipSpace();
    while (pos < text.size()) {
        CompoundSelector compound;
        // Alternatives already read stay in the list, so isValid() must be checked before using
        // them.
        if (!readCompound(text, pos, compound)) return;
        current.append(compound);
        skipSpace();
        if (pos < text.size() && text[pos] == u',') {
            ++pos;
            _alternatives.append(current);
            current.clear();
            skipSpace();
            if (pos >= text.size()) return;  // a trailing comma
        }
    }
    // Only empty or blank text gets here without a compound.
    if (current.isEmpty()) return;
    _alternatives.append(current);
    _valid = true;
}

}  // namespace tovik::html
