/*
 * Reduces text to one plain form so that differently written copies of a word compare equal, and
 * records where each output character came from. foldText takes one code point at a time,
 * decomposes it, drops what invisible() rejects, then turns each remaining part into its
 * look-alike, a space or its case-folded form. foldedForMatching runs the same path and discards
 * the positions.
 */
#include "rovivod_ai/src/domain/browser/services/text_fold.h"

#include <QHash>

namespace tovik::rovivod_ai {

namespace {

// Look-alikes NFKC leaves as they are.
const QHash<char32_t, char16_t>& lookAlikes() {
    // Built once, on first use. Each add call pairs its two strings by position, so both need the
    // same length and order. Target letters are lower case because foldText does not case-fold a
    // table hit.
    static const QHash<char32_t, char16_t> table = [] {
        QHash<char32_t, char16_t> t;
        const auto add = [&](const char32_t* from, const char* to) {
            for (int i = 0; from[i]; ++i) t.insert(from[i], char16_t(to[i]));
        };
        // Cyrillic, small and capital.
        add(U"\u0430\u0435\u043e\u0440\u0441\u0443\u0445\u0456\u0458\u0455\u0501\u04bb\u04cf\u051b\u051d"
            U"\u0261\u0432\u043a"
            U"\u043c\u043d\u0442",
            "aeopcyxijsdhlqwgbkmht");
        // Capitals need entries of their own because the lookup runs before case folding: Cyrillic
        // U+0420 gives 'p' directly.
        add(U"\u0410\u0412\u0415\u041a\u041c\u041d\u041e\u0420\u0421\u0422\u0425\u0423\u0406\u0408\u0405"
            U"\u04ae\u0417",
            "abekmhopctxyijsy3");
        // Greek, small and capital.
        add(U"\u03b1\u03bf\u03bd\u03c1\u03c4\u03b9\u03ba\u03c5\u03c7\u03b5", "aovptikuxe");
        add(U"\u0391\u0392\u0395\u0396\u0397\u0399\u039a\u039c\u039d\u039f\u03a1\u03a4\u03a5\u03a7",
            "abezhikmnoptyx");
        // Latin letters of other alphabets' shapes.
        add(U"\u0131\u0269\u01c0\u2113\u0251\u025b\u0254", "iillaeo");
        // Brackets, slashes and dashes.
        add(U"\u2039\u3008\u27e8\u2329\u02c2\u1438\u276e", "<<<<<<<");
        add(U"\u203a\u3009\u27e9\u232a\u02c3\u1433\u276f", ">>>>>>>");
        add(U"\u2215\u2044\u29f8\u2571", "////");
        add(U"\u2010\u2011\u2012\u2013\u2014\u2015\u2212\u2043\ufe63", "---------");
        return t;
    }();
    return table;
}

// A character rejected here leaves no space behind, so "pa", U+200B, "y" still folds to "pay".
bool invisible(char32_t c) {
    const QChar::Category cat = QChar::category(c);
    if (cat == QChar::Other_Format || cat == QChar::Mark_NonSpacing || cat == QChar::Mark_Enclosing)
        return true;
    // Fillers that draw nothing though they are letters or symbols.
    return c == 0x115F || c == 0x1160 || c == 0x3164 || c == 0xFFA0 || c == 0x034F || c == 0x180E ||
           c == 0x2800;
}

}  // namespace

FoldedText foldText(const QString& text) {
    FoldedText out;
    out.text.reserve(text.size());
    out.origin.reserve(size_t(text.size()));
    bool lastSpace = false;
    for (int i = 0; i < text.size();) {
        const int start = i;
        char32_t c = text.at(i).unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            c = QChar::surrogateToUcs4(text.at(i), text.at(i + 1));
            i += 2;
        } else {
            ++i;
        }
        // Decomposed, so that an accented letter leaves its letter once its mark is dropped.
        const QString one = QString::fromUcs4(&c, 1).normalized(QString::NormalizationForm_KD);
        // One character can yield several parts: U+00BD decomposes to 1, U+2044, 2 and ends as
        // "1/2", all three with the same origin.
        const QList<uint> parts = one.toUcs4();
        for (const uint part : parts) {
            if (invisible(part)) continue;
            QString piece;
            if (const auto it = lookAlikes().constFind(part); it != lookAlikes().constEnd()) {
                piece = QChar(*it);
            } else if (QChar::isSpace(part) || QChar::category(part) == QChar::Other_Control) {
                piece = QStringLiteral(" ");
            } else {
                const char32_t p = part;
                piece = QString::fromUcs4(&p, 1).toCaseFolded();
            }
            if (piece == QLatin1String(" ")) {
                // A run of spaces keeps the origin of its first one: "a", two spaces, "b" gives
                // origins (0,1), (1,2), (3,4). Invisible characters are skipped before this flag
                // is touched, so they do not split a run.
                if (lastSpace) continue;
                lastSpace = true;
            } else {
                lastSpace = false;
            }
            // One origin entry per QChar keeps origin exactly as long as text, even when a piece
            // is a surrogate pair.
            for (const QChar pc : piece) {
                out.text.append(pc);
                out.origin.emplace_back(start, i);
            }
        }
    }
    return out;
}

QString foldedForMatching(const QString& text) {
    return foldText(text).text;
}

}  // namespace tovik::rovivod_ai
