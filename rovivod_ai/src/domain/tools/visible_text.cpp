#include "rovivod_ai/src/domain/tools/visible_text.h"

namespace tovik::rovivod_ai::visible {
namespace {

bool isInvisible(char32_t c) {
    if (c < 0x20 || (c >= 0x7F && c <= 0x9F)) return true;
    switch (c) {
        case 0x00AD:  // soft hyphen
        case 0x034F:  // combining grapheme joiner
        case 0x061C:  // Arabic letter mark
        case 0x115F:
        case 0x1160:  // Hangul fillers
        case 0x17B4:
        case 0x17B5:
        case 0x180E:  // Mongolian vowel separator
        case 0x2028:
        case 0x2029:
        case 0x3164:
        case 0xFEFF:
        case 0xFFA0:
            return true;
        default:
            break;
    }
    if (c >= 0x200B && c <= 0x200F) return true;    // zero-width and the directional marks
    if (c >= 0x202A && c <= 0x202E) return true;    // embeddings and overrides
    if (c >= 0x2060 && c <= 0x206F) return true;    // word joiner, isolates, invisible operators
    if (c >= 0xFE00 && c <= 0xFE0F) return true;    // variation selectors
    if (c >= 0xFFF0 && c <= 0xFFFB) return true;    // interlinear annotations and specials
    if (c >= 0xE0000 && c <= 0xE0FFF) return true;  // tags and supplementary variation selectors
    return false;
}

QString hex(char32_t c, int width) {
    return QString::number(uint(c), 16).toUpper().rightJustified(width, u'0');
}

QString escapeOf(char32_t c) {
    switch (c) {
        case u'\n':
            return QStringLiteral("\\n");
        case u'\r':
            return QStringLiteral("\\r");
        case u'\t':
            return QStringLiteral("\\t");
        default:
            break;
    }
    if (c > 0xFFFF) return QStringLiteral("\\u{") + hex(c, 4) + u'}';
    return QStringLiteral("\\u") + hex(c, 4);
}

// Walks the text by code point; an unpaired surrogate counts as a code point of its own.
template <typename F>
void forEachCodePoint(QStringView text, F f) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            f(QChar::surrogateToUcs4(c, text[i + 1]), text.mid(i, 2), false);
            ++i;
        } else {
            f(char32_t(c.unicode()), text.mid(i, 1), c.isSurrogate());
        }
    }
}

bool isAsciiLetter(char32_t c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

bool isWordBreak(char32_t c) {
    return c == u'/' || c == u'\\' || c == u' ' || c == u'.' || c == u'-' || c == u'_' || c == u'\n';
}

}  // namespace

QString escaped(QStringView text, bool keepLineBreaks) {
    QString out;
    out.reserve(text.size());
    forEachCodePoint(text, [&](char32_t c, QStringView units, bool lone) {
        if (lone || (isInvisible(c) && !(keepLineBreaks && c == u'\n')))
            out += escapeOf(c);
        else
            out += units;
    });
    return out;
}

bool needsEscapes(QStringView text, bool keepLineBreaks) {
    bool any = false;
    forEachCodePoint(text, [&](char32_t c, QStringView, bool lone) {
        if (lone || (isInvisible(c) && !(keepLineBreaks && c == u'\n'))) any = true;
    });
    return any;
}

QString quotedArgument(QStringView argument) {
    // A run of spaces long enough to push the rest out of sight (or to vanish at a line wrap)
    // shows as its count.
    constexpr int kSpaceRun = 8;
    QString out = QStringLiteral("\"");
    int spaces = 0;
    const auto flushSpaces = [&] {
        if (spaces >= kSpaceRun)
            out += QStringLiteral("\\{%1 spaces}").arg(spaces);
        else
            out += QString(spaces, u' ');
        spaces = 0;
    };
    forEachCodePoint(argument, [&](char32_t c, QStringView units, bool lone) {
        if (c == u' ') {
            ++spaces;
            return;
        }
        flushSpaces();
        if (c == u'"' || c == u'\\') {
            out += u'\\';
            out += units;
        } else if (lone || isInvisible(c)) {
            out += escapeOf(c);
        } else {
            out += units;
        }
    });
    flushSpaces();
    return out + u'"';
}

QString commandLine(const QString& program, const QStringList& arguments) {
    const bool plain = !program.isEmpty() && !needsEscapes(program) && !program.contains(u' ') &&
                       !program.contains(u'"') && !program.contains(u'\\');
    QString out = plain ? program : quotedArgument(program);
    for (const QString& argument : arguments) out += u' ' + quotedArgument(argument);
    return out;
}

QStringList lookAlikes(QStringView text) {
    QStringList out;
    QList<std::pair<char32_t, QString>> word;
    bool ascii = false;
    const auto flush = [&] {
        if (ascii)
            for (const auto& [c, units] : word) {
                const QString item = u'"' + units + QStringLiteral("\" U+") + hex(c, 4);
                if (!out.contains(item)) out.append(item);
            }
        word.clear();
        ascii = false;
    };
    forEachCodePoint(text, [&](char32_t c, QStringView units, bool) {
        const QChar::Category category = QChar::category(c);
        // A format character (a zero-width joiner, a soft hyphen, a direction override) makes a name
        // differ from the one it shows, wherever it stands: named as its escape.
        if (category == QChar::Other_Format) {
            const QString item = u'"' + escaped(units) + QStringLiteral("\" U+") + hex(c, 4);
            if (!out.contains(item)) out.append(item);
            return;
        }
        if (isWordBreak(c)) {
            flush();
            return;
        }
        if (isAsciiLetter(c)) ascii = true;
        const bool letterLike = category <= QChar::Letter_Other && category >= QChar::Letter_Uppercase;
        const bool mark = category == QChar::Mark_NonSpacing || category == QChar::Mark_SpacingCombining ||
                          category == QChar::Mark_Enclosing;
        if (c > 0x7F && (letterLike || mark || QChar::isDigit(c))) word.append({c, units.toString()});
    });
    flush();
    return out;
}

QString lookAlikeNotice(QStringView text) {
    const QStringList found = lookAlikes(text);
    if (found.isEmpty()) return QString();
    return QStringLiteral("Look-alike letters: ") + found.join(QStringLiteral(", ")) +
           QStringLiteral(". This is not the same name as one written in plain letters.");
}

QString pasteCardDetail(const QString& text) {
    if (text.isEmpty()) return QStringLiteral("Your clipboard will be cleared.");
    // The card caps its height; what is pasted next is all of it.
    return QStringLiteral("What you paste next will be:\n") + escaped(QStringView(text).left(4000), true) +
           (text.size() > 4000 ? QStringLiteral("\n[") + QString::number(text.size() - 4000) +
                                     QStringLiteral(" more characters]")
                               : QString());
}

}  // namespace tovik::rovivod_ai::visible
