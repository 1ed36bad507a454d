// The derivative package's total order of a mixed derivative: the orders of the variables summed,
// like terms merged and sorted as the sort-* keys say.
#include <QHash>
#include <QPair>
#include <algorithm>

#include "kiv_latex/tex/packages/derivative_p.h"
#include "kiv_latex/tex/packages/frame.h"
#include "kiv_latex/tex/packages/packages.h"

namespace tovik::latex::pkg {

namespace {

// Wrapping arithmetic: huge orders give some number, never undefined behaviour.
qint64 wrapAdd(qint64 a, qint64 b) {
    return qint64(quint64(a) + quint64(b));
}
qint64 wrapMul(qint64 a, qint64 b) {
    return qint64(quint64(a) * quint64(b));
}
// Unsigned negation avoids overflow, but the smallest qint64 has no positive counterpart and comes
// back unchanged, still negative.
qint64 absOf(qint64 v) {
    return v < 0 ? qint64(0 - quint64(v)) : v;
}
// Gives a remainder that is not negative, whatever the signs: for -6 and 4 the % operator yields
// -2, and adding 4 makes it 2. Zero and -1 are answered up front, since dividing by zero is
// undefined and the smallest qint64 % -1 overflows.
qint64 modPos(qint64 a, qint64 b) {
    if (b == 0 || (b == -1)) return 0;
    qint64 r = a % b;
    if (r < 0) r = wrapAdd(r, absOf(b));
    return r;
}
// Euclid's algorithm on the non-negative remainders of modPos; 4 and 2 give 2, and two zeros give
// 0.
qint64 gcdOf(qint64 a, qint64 b) {
    for (int guard = 0; b != 0 && guard < 200; ++guard) {
        const qint64 r = modPos(a, b);
        a = b;
        b = r;
    }
    return absOf(a);
}

// Splits a leading coefficient from the rest: "2n" gives {2, "n"}, "-n" gives {-1, "n"} and "n"
// gives {1, "n"}. A run of digits and minus signs that is no qint64 counts as 1, and its text is
// dropped.
std::pair<qint64, QString> extract(const QString& s) {
    qsizetype i = 0;
    while (i < s.size() && (s[i].isDigit() || s[i] == u'-') && s[i].unicode() < 128) ++i;
    const QString prefix = s.left(i);
    qint64 c = 1;
    if (prefix == "-")
        c = -1;
    else if (!prefix.isEmpty()) {
        bool ok = false;
        c = prefix.toLongLong(&ok);
        if (!ok) c = 1;
    }
    return {c, s.mid(i)};
}

// A brace group counts once, at its opening brace, so "n/{2k}" has three items.
int itemCount(const QString& s) {
    int depth = 0, n = 0;
    for (const Token& t : lexed(s)) {
        if (t.isSpace()) continue;
        if (t.isChar(u'}')) {
            --depth;
            continue;
        }
        if (depth == 0) ++n;
        if (t.isChar(u'{')) ++depth;
    }
    return n;
}

}  // namespace

QString mixedOrder(const QStringList& orders, const SortSettings& st) {
    QString joined = orders.join(u',');
    joined.remove(u' ');
    // The "--" pair must go first: "a--b" becomes "a,b" here, whereas the next step alone would
    // make it "a,-,-b" and add a stray -1. Afterwards "k-1" reads as the two terms k and -1.
    joined.replace("--", ",");
    joined.replace("-", ",-");
    joined.replace("+", ",");
    struct Term {
        QString symbol, denSymbol;
        qint64 num = 0, den = 1;
        QString text;
        int items = 0;  // top-level items of the text, counted once for the sort
    };
    std::vector<Term> terms;
    // Terms by symbol pair, so that many distinct orders merge in linear time.
    QHash<QPair<QString, QString>, size_t> termAt;
    for (const QString& piece : joined.split(u',', Qt::SkipEmptyParts)) {
        Term t;
        qint64 e = 1;
        const qsizetype slash = piece.indexOf(u'/');
        if (slash < 0) {
            std::tie(t.num, t.symbol) = extract(piece);
        } else {
            std::tie(t.num, t.symbol) = extract(piece.left(slash));
            QString after = piece.mid(slash + 1);
            if (after.startsWith(u'(') && after.endsWith(u')') && after.size() >= 2)
                after = after.mid(1, after.size() - 2);
            // "n/(2k)" arrives here as "2k" and gives e = 2 with denSymbol "k". Equal symbols
            // above and below cancel, so "3n/n" joins the plain numbers.
            std::tie(e, t.denSymbol) = extract(after);
            if (t.symbol == t.denSymbol) t.symbol = t.denSymbol = QString();
        }
        t.den = e;
        const auto key = qMakePair(t.symbol, t.denSymbol);
        if (const auto at = termAt.constFind(key); at != termAt.cend()) {
            Term& same = terms[*at];
            // Adds the fractions by cross-multiplying: 1/2 plus 1/3 gives 3*1 + 1*2 = 5 over 6.
            // The numerator comes first because it needs the old denominator.
            same.num = wrapAdd(wrapMul(e, same.num), wrapMul(t.num, same.den));
            same.den = wrapMul(e, same.den);
        } else {
            termAt.insert(key, terms.size());
            terms.push_back(t);
        }
    }
    std::vector<Term> named;
    std::optional<Term> number;
    for (Term t : terms) {
        if (t.num == 0) continue;
        if (t.num == t.den) {
            t.num = t.den = 1;
        } else {
            if (t.den < 0) {
                t.num = wrapMul(t.num, -1);
                t.den = wrapMul(t.den, -1);
            }
            // The sign already sits in the numerator, so -6/4 has remainder 2 and gcd 2 and
            // becomes -3/2. A zero denominator is kept out of the division; 3/0 becomes 1/0.
            const qint64 g = t.den != 0 ? gcdOf(t.den, modPos(t.num, t.den)) : absOf(t.num);
            if (g > 1) {
                t.num /= g;
                t.den /= g;
            }
        }
        const bool d1 = t.den == 1;
        const QString d = QString::number(t.den);
        if (t.symbol.isEmpty() && t.denSymbol.isEmpty()) {
            if (st.sortNumerical == "symbolic") {
                t.text = d1 ? QString() : "/" + d;
                named.push_back(t);
            } else {
                t.text = QString::number(t.num) + (d1 ? QString() : "/" + d);
                number = t;
            }
            continue;
        }
        if (t.denSymbol.isEmpty())
            t.text = d1 ? t.symbol : t.symbol + "/" + d;
        else if (!t.symbol.isEmpty())
            t.text = d1 ? t.symbol + "/" + t.denSymbol : t.symbol + "/(" + d + t.denSymbol + ")";
        else
            t.text = d1 ? "/" + t.denSymbol : "/(" + d + t.denSymbol + ")";
        named.push_back(t);
    }
    auto cmp3 = [](qint64 a, qint64 b) { return a < b ? -1 : a > b ? 1 : 0; };
    // The first rule that tells two terms apart decides. Unless reversed, positive terms, more
    // items, larger magnitudes and larger numbers come first, and texts ascend. An unknown rule
    // name compares equal and is passed over.
    auto compare = [&](const Term& a, const Term& b) {
        for (const QString& rule : st.sortMethod) {
            int r = 0;
            if (rule == "sign")
                r = (a.num < 0) == (b.num < 0) ? 0 : b.num < 0 ? 1 : -1;
            else if (rule == "symbol")
                r = cmp3(a.items, b.items);
            else if (rule == "abs")
                r = cmp3(absOf(a.num), absOf(b.num));
            else if (rule == "number")
                r = cmp3(a.num, b.num);
            else if (rule == "lexical")
                r = b.text < a.text ? -1 : b.text > a.text ? 1 : 0;
            if (r != 0) return st.sortReverse.contains(rule) ? r : -r;
        }
        return 0;
    };
    // Every rule is a total preorder and compare(a, b) == -compare(b, a), so a stable sort by
    // "compares below" keeps equal terms in their order, as moving each term left would.
    if (st.switchSort) {
        if (st.sortMethod.contains("symbol"))
            for (Term& t : named) t.items = itemCount(t.text);
        std::stable_sort(named.begin(), named.end(),
                         [&](const Term& a, const Term& b) { return compare(a, b) < 0; });
    }
    QStringList written;
    for (const Term& t : named) {
        // An empty text or one starting with a slash needs its coefficient even when that is 1, as
        // in "1/k". Elsewhere 1 is left out and -1 becomes a bare minus.
        const QString c = QString::number(t.num);
        if (t.text.startsWith(u'/'))
            written << c + t.text;
        else if (t.text.isEmpty())
            written << c;
        else
            written << (t.num == 1 ? t.text : t.num == -1 ? "-" + t.text : c + t.text);
    }
    QString result = written.join(u'+');
    // With "auto" the number goes last unless the sum starts with a minus: k and 3 give "k+3", but
    // -k and 3 give "3-k".
    if (number) {
        if (written.isEmpty())
            result = number->text;
        else if (st.sortNumerical == "first")
            result = number->text + "+" + result;
        else if (st.sortNumerical == "last" || !result.startsWith(u'-'))
            result = result + "+" + number->text;
        else
            result = number->text + result;
    }
    result.replace("+-", "-");
    // Orders that cancel, such as "k" and "-k", leave no term at all.
    return result.isEmpty() ? QStringLiteral("0") : result;
}

QString mixedOrderText(const QStringList& orders) {
    return mixedOrder(orders, SortSettings{});
}

}  // namespace tovik::latex::pkg
