// The mhchem package: \ce and its kin read their arguments as text, convert them and hand the TeX
// back to the expander; \pu does the same for physical quantities.
#include <functional>

#include "kiv_latex/tex/limits.h"
#include "kiv_latex/tex/packages/frame.h"
#include "kiv_latex/tex/packages/mhchem_p.h"
#include "kiv_latex/tex/packages/packages.h"

namespace tovik::latex::pkg {

namespace mhchem {

QString cee(QStringView formula, Conversion& c) {
    QString out;
    qsizetype pieceStart = 0;
    auto piece = [&](qsizetype end) {
        out += cat({u"{", ceToTex(formula.sliced(pieceStart, end - pieceStart), c), u"}"});
    };
    bool math = false;
    qsizetype depth = 0;
    for (qsizetype i = 0; i < formula.size(); ++i) {
        const QChar ch = formula[i];
        const QChar next = i + 1 < formula.size() ? formula[i + 1] : QChar();
        if (ch == u'\\' && !next.isNull() && next != u'\\') {
            ++i;
            continue;
        }
        if (ch == u'$') {
            math = !math;
        } else if (ch == u'{') {
            ++depth;
        } else if (ch == u'}') {
            depth = std::max<qsizetype>(0, depth - 1);
        }
        if (depth > 0 || math) continue;
        if (ch == u'&') {
            piece(i);
            out += u'&';
            pieceStart = i + 1;
        } else if (ch == u'\\' && next == u'\\') {
            piece(i);
            qsizetype end = i + 2;
            if (end < formula.size() && formula[end] == u'[') {
                const qsizetype close = formula.indexOf(u']', end);
                if (close >= 0) end = close + 1;
            }
            out += formula.sliced(i, end - i);
            pieceStart = end;
            i = end - 1;
        }
    }
    piece(formula.size());
    return out;
}

namespace {

// The texts of the top-level brace groups, in order.
std::vector<QStringView> topLevelGroups(QStringView s) {
    std::vector<QStringView> groups;
    qsizetype depth = 0;
    qsizetype start = 0;
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar c = s[i];
        if (c == u'\\') {
            ++i;
        } else if (c == u'{') {
            if (depth++ == 0) start = i + 1;
        } else if (c == u'}' && depth > 0 && --depth == 0) {
            groups.push_back(s.sliced(start, i - start));
        }
    }
    return groups;
}

// A pattern trimmed, a backslash before a non-letter dropped ("\&" matches "&").
QString pattern(QStringView p) {
    p = p.trimmed();
    QString out;
    for (qsizetype i = 0; i < p.size(); ++i) {
        const QChar c = p[i];
        if (c == u'\\' && i + 1 < p.size() && !(p[i + 1].unicode() < 128 && p[i + 1].isLetter())) continue;
        out += c;
    }
    return out;
}

}  // namespace

QString cesplit(QStringView pairs, QStringView formula, Conversion& c) {
    const std::vector<QStringView> groups = topLevelGroups(pairs);
    std::vector<std::pair<QString, QStringView>> table;
    for (size_t i = 0; i + 1 < groups.size(); i += 2)
        if (QString p = pattern(groups[i]); !p.isEmpty()) table.emplace_back(std::move(p), groups[i + 1]);
    QString out;
    qsizetype collected = 0;
    // Comparisons are counted: many long patterns over a long formula would cost their product.
    qint64 steps = 0;
    for (qsizetype i = 0; i < formula.size() && steps <= limits::kMaxChemSplitSteps; ++i) {
        for (const auto& [p, replacement] : table) {
            qsizetype k = 0;
            while (k < p.size() && i + k < formula.size() && formula[i + k] == p[k]) ++k;
            steps += k + 1;
            if (k < p.size()) continue;
            out += cat({u"{", ceToTex(formula.sliced(collected, i - collected), c), u"}"});
            out += replacement;
            i += p.size() - 1;
            collected = i + 1;
            break;
        }
    }
    out += cat({u"{", ceToTex(formula.sliced(collected), c), u"}"});
    return out;
}

}  // namespace mhchem

namespace {

constexpr qint64 kUnitsPerToken = 8;

using Convert = std::function<QString(const std::optional<QString>& option, const QStringList& args,
                                      mhchem::Conversion& c)>;

// The text of an argument the input ended in, without a control word still being typed.
QString withoutOpenControlWord(QString s) {
    qsizetype i = s.size();
    while (i > 0 && s[i - 1].unicode() < 128 && s[i - 1].isLetter()) --i;
    if (i > 0 && s[i - 1] == u'\\') s.truncate(i - 1);
    return s;
}

// A command that reads an optional bracket argument (with `options`) and `count` arguments as text,
// converts them and answers the result in braces (with `group`, or when it does not end in one).
// An argument the input ended in leaves the last group open, so the parser sees partial input.
Macro converter(int count, Convert convert, bool group, bool options) {
    return Macro::function([=](MacroExpander& e, const Token& by) -> TokenList {
        std::optional<MacroArgument> option;
        if (options) option = e.readOptionalArgument();
        int end = option ? option->end : by.span.end;
        if (option && option->missing) return out(by, end, {"{"});
        QStringList texts;
        bool missing = false;
        for (int i = 0; i < count && !missing; ++i) {
            const MacroArgument a = e.readArgument();
            end = a.end;
            missing = a.missing;
            texts << (missing ? withoutOpenControlWord(text(a)) : text(a));
        }
        while (texts.size() < count) texts << QString();
        // The converted text is bounded before it is lexed: far more code units than the tokens the
        // parse may still produce cannot fit (a token of our output averages a few units).
        const qint64 room = std::max<qint64>(0, qint64(e.maxTokens) - e.produced);
        mhchem::Conversion c{room * kUnitsPerToken};
        QString result = convert(option ? std::optional(text(*option)) : std::nullopt, texts, c);
        if (c.overflowed) e.produce(room + 1, by);  // ends the parse as any runaway expansion does
        if (!group && result.endsWith(u'}')) {
            if (missing) result.chop(1);
        } else {
            result = mhchem::cat({u"{", result, missing ? u"" : u"}"});
        }
        return out(by, end, {result});
    });
}

QString ceeOf(const std::optional<QString>&, const QStringList& a, mhchem::Conversion& c) {
    return mhchem::cee(a[0], c);
}

}  // namespace

QString ceToTex(const QString& formula) {
    mhchem::Conversion c;
    return mhchem::ceToTex(formula, c);
}

QString puToTex(const QString& quantity) {
    return mhchem::puToTex(quantity);
}

MacroMapPtr mhchemMacros() {
    static const MacroMapPtr map = [] {
        auto m = std::make_shared<MacroMap>();
        const Macro ce = converter(1, ceeOf, false, false);
        m->set("\\ce", ce);
        m->set("\\pu", converter(
                           1,
                           [](const std::optional<QString>&, const QStringList& a, mhchem::Conversion&) {
                               return mhchem::puToTex(a[0]);
                           },
                           true, false));
        m->set("\\cee", ce);
        m->set("\\cf", converter(1, ceeOf, false, true));
        m->set("\\cesplit", converter(
                                2,
                                [](const std::optional<QString>&, const QStringList& a,
                                   mhchem::Conversion& c) { return mhchem::cesplit(a[0], a[1], c); },
                                false, false));
        m->set("\\mhchemoptions", ignore("m"));
        m->set("\\longrightleftharpoons", Macro::parse("\\mathrel{\\xrightleftharpoons{}}"));
        m->set("\\longRightleftharpoons", Macro::parse("\\mathrel{\\xrightequilibrium{}}"));
        m->set("\\longLeftrightharpoons", Macro::parse("\\mathrel{\\xleftequilibrium{}}"));
        m->set("\\longleftrightarrows", Macro::parse("\\mathrel{\\xrightleftarrows{}}"));
        m->set("\\xRightleftharpoons", Macro::parse("\\xrightequilibrium"));
        m->set("\\xLeftrightharpoons", Macro::parse("\\xleftequilibrium"));
        m->set("\\tripledash", Macro::parse(ceToTex(QStringLiteral("\\bond{~}"))));
        return fixedMacros(m);
    }();
    return map;
}

}  // namespace tovik::latex::pkg
