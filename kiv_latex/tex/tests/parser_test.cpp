#include <gtest/gtest.h>

#include "kiv_latex/tex/parse_latex.h"
#include "kiv_latex/tex/parser_p.h"

using namespace tovik::latex;

namespace parser_test {

QString dumpOf(const QString& text, const ParseOptions& o = ParseOptions()) {
    const ParseResult r = parseLatex(text, o);
    return r.tree().dump(r.root());
}

int count(const ParseResult& r, const QString& code) {
    return int(std::count_if(r.diagnostics().begin(), r.diagnostics().end(),
                             [&](const Diagnostic& d) { return d.code == code; }));
}

const QString X = "(sym text=\"x\" atom=\"ord\")";

TEST(Parser, DumpTable) {
    struct Case {
        const char* input;
        QString dump;
    };
    const Case cases[] = {
        {"", "(row)"},
        {"x^2^3", "(row (scripts base:(row braced (scripts base:" + X +
                      " sup:(sym text=\"2\" atom=\"ord\"))) sup:(sym text=\"3\" atom=\"ord\")))"},
        {"x_3^2", "(row (scripts base:" + X +
                      " sub:(sym text=\"3\" atom=\"ord\") sup:(sym text=\"2\" atom=\"ord\")))"},
        {"\\def\\a#1#2{#2#1}\\a xy", "(row (sym text=\"y\" atom=\"ord\") " + X + ")"},
        {"\\frac{a",
         "(row (frac num:(row braced incomplete (sym text=\"a\" atom=\"ord\")) den:(incomplete)))"},
        {"a \\over b",
         "(row (frac num:(row (sym text=\"a\" atom=\"ord\")) den:(row (sym text=\"b\" atom=\"ord\"))))"},
        {"\\count0=0 \\loop \\advance\\count0 by 1 x\\ifnum\\count0<3 \\repeat",
         "(row " + X + " " + X + " " + X + ")"},
        {"\\setcounter{equation}{4}\\begin{align}a\\\\b\\end{align}",
         "(row (array env=\"align\" kind=\"aligned\" (tr (row (sym text=\"a\" atom=\"ord\")) tag:(tag (row "
         "(text "
         "text=\"5\")))) (tr (row (sym text=\"b\" atom=\"ord\")) tag:(tag (row (text text=\"6\"))))))"},
        {"\\begin{pmatrix}a&b\\\\c&d\\end{pmatrix}",
         "(row (array env=\"pmatrix\" kind=\"matrix\" left=\"(\" right=\")\" (tr (row (sym text=\"a\" "
         "atom=\"ord\")) "
         "(row (sym text=\"b\" atom=\"ord\"))) (tr (row (sym text=\"c\" atom=\"ord\")) (row (sym text=\"d\" "
         "atom=\"ord\")))))"},
        {"\\begin{cases}1&x>0\\\\0&\\text{else}\\end{cases}",
         "(row (array env=\"cases\" kind=\"cases\" cols=\"ll\" left=\"{\" (tr (row (sym text=\"1\" "
         "atom=\"ord\")) (row " +
             X +
             " (sym text=\">\" atom=\"rel\") (sym text=\"0\" atom=\"ord\"))) (tr (row (sym text=\"0\" "
             "atom=\"ord\")) "
             "(row (textgroup cmd=\"\\\\text\" (row braced (text text=\"else\")))))))"},
        {"\\begin{align}a\\\\b\\end{align}",
         "(row (array env=\"align\" kind=\"aligned\" (tr numbered (row (sym text=\"a\" atom=\"ord\"))) (tr "
         "numbered "
         "(row (sym text=\"b\" atom=\"ord\")))))"},
        {"\\begin{gather}a\\nonumber\\\\b\\tag{*}\\end{gather}",
         "(row (array env=\"gather\" kind=\"gathered\" cols=\"c\" (tr (row (sym text=\"a\" atom=\"ord\"))) "
         "(tr (row "
         "(sym text=\"b\" atom=\"ord\")) tag:(tag (row (text text=\"*\"))))))"},
        {"\\begin{multline}a\\\\b\\\\c\\end{multline}",
         "(row (array env=\"multline\" kind=\"multline\" (tr (row (sym text=\"a\" atom=\"ord\"))) (tr (row "
         "(sym "
         "text=\"b\" atom=\"ord\"))) (tr numbered (row (sym text=\"c\" atom=\"ord\")))))"},
        {"\\begin{array}{c|p{3cm}}a&b\\\\\\hline\\end{array}",
         "(row (array env=\"array\" kind=\"array\" cols=\"c|p{3cm}\" (tr (row (sym text=\"a\" atom=\"ord\")) "
         "(row "
         "(textgroup (row (text text=\"b\"))))) hline))"},
        {"{\\bf x} y",
         "(row (row braced (font font=\"mathbf\" (row " + X + "))) (sym text=\"y\" atom=\"ord\"))"},
        {"\\newcount\\foo \\foo=5 \\chardef\\x=65 \\x", "(row (sym text=\"A\" atom=\"ord\"))"},
        {"\\ifx\\foo\\baz y\\else n\\fi", "(row (sym text=\"y\" atom=\"ord\"))"},
        // Groups of plain characters are read straight into their row, others (the active
        // character) through the row's loop, alike.
        {"{-}{*}{~}{'}{a}",
         "(row (row braced (sym text=\"\u2212\" atom=\"bin\")) (row braced (sym text=\"\u2217\" "
         "atom=\"bin\")) "
         "(row braced (space kind=\"nonBreaking\" cmd=\"\\\\nobreakspace\")) (row braced (sym text=\"'\" "
         "atom=\"ord\")) (row braced (sym text=\"a\" atom=\"ord\")))"},
        // Several characters; a prime after one makes scripts, through the row's loop.
        {"{n-1}{f'}",
         "(row (row braced (sym text=\"n\" atom=\"ord\") (sym text=\"\u2212\" atom=\"bin\") (sym text=\"1\" "
         "atom=\"ord\")) (row braced (scripts base:(sym text=\"f\" atom=\"ord\") sup:(row (sym "
         "text=\"\u2032\" "
         "atom=\"ord\" cmd=\"'\")))))"},
        {"\\uppercase{ab}\\csname alpha\\endcsname",
         "(row (sym text=\"A\" atom=\"ord\") (sym text=\"B\" atom=\"ord\") (sym text=\"α\" atom=\"ord\" "
         "cmd=\"\\\\alpha\"))"},
    };
    for (const Case& c : cases) EXPECT_EQ(dumpOf(QString::fromUtf8(c.input)), c.dump) << c.input;
}

// The suggestion search computes only the diagonal band of the distance table; on short strings
// over three letters (so that matches, swaps and repeats are common) it agrees with the whole table.
TEST(Parser, EditDistanceWithinBound) {
    auto whole = [](const QString& a, const QString& b) {
        std::vector<std::vector<int>> d(size_t(a.size() + 1), std::vector<int>(size_t(b.size() + 1)));
        for (qsizetype i = 0; i <= a.size(); ++i)
            for (qsizetype j = 0; j <= b.size(); ++j) {
                int& v = d[size_t(i)][size_t(j)];
                if (i == 0 || j == 0) {
                    v = int(i + j);
                    continue;
                }
                v = std::min({d[size_t(i - 1)][size_t(j)] + 1, d[size_t(i)][size_t(j - 1)] + 1,
                              d[size_t(i - 1)][size_t(j - 1)] + (a[i - 1] == b[j - 1] ? 0 : 1)});
                if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
                    v = std::min(v, d[size_t(i - 2)][size_t(j - 2)] + 1);
            }
        return d[size_t(a.size())][size_t(b.size())];
    };
    quint32 seed = 12345;
    auto word = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        QString w;
        for (quint32 n = (seed >> 8) % 9, x = seed >> 12; n > 0; --n, x /= 3) w += QChar(u'a' + x % 3);
        return w;
    };
    for (int k = 0; k < 4000; ++k) {
        const QString a = word(), b = word();
        for (int bound = 0; bound <= 3; ++bound)
            ASSERT_EQ(editDistance(a, b, bound), std::min(whole(a, b), bound + 1))
                << a.toStdString() << " " << b.toStdString() << " " << bound;
    }
    // A candidate longer than the rows kept on the stack.
    const QString longName = QString(100, u'x');
    EXPECT_EQ(editDistance(longName, longName + "yz", 2), 2);
    EXPECT_EQ(editDistance(longName, "y" + longName.mid(1), 2), 1);
}

// The suggestion search looks names up by their texts with units deleted instead of measuring
// every name of a near length; it must choose what measuring every name in list order chooses
// (the nearest, then the shorter, then the first). Names one to three edits from known ones, and
// random ones, are compared with that plain search.
TEST(Parser, SuggestionsMatchAPlainSearch) {
    const QStringList& all = LatexParser::allCommandNames();
    std::vector<QString> ordered(all.begin(), all.end());
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const QString& a, const QString& b) { return a.size() < b.size(); });
    auto plain = [&](const QString& name) -> std::optional<QString> {
        const int bound = name.size() > 4 ? 2 : 1;
        int best = bound + 1;
        const QString* choice = nullptr;
        for (const QString& c : ordered) {
            if (c == name) continue;
            const int d = editDistance(name, c, bound);
            if (d < best || (d == best && choice && c.size() < choice->size())) {
                best = d;
                choice = &c;
            }
        }
        return choice && best <= bound ? std::optional<QString>(*choice) : std::nullopt;
    };
    quint32 seed = 7;
    auto next = [&seed](quint32 n) {
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) % n;
    };
    int offered = 0;
    for (int k = 0; k < 1500; ++k) {
        QString name;
        if (k % 5 == 4) {
            name = QStringLiteral("\\");
            for (quint32 n = 1 + next(14); n > 0; --n) name += QChar(u'a' + next(26));
        } else {
            name = ordered[next(quint32(ordered.size()))];
            for (quint32 edits = 1 + next(3); edits > 0 && name.size() > 2; --edits) {
                const qsizetype at = 1 + next(quint32(name.size() - 1));
                switch (next(4)) {
                    case 0:
                        name[at] = QChar(u'a' + next(26));
                        break;
                    case 1:
                        name.insert(at, QChar(u'a' + next(26)));
                        break;
                    case 2:
                        name.remove(at, 1);
                        break;
                    default:
                        if (at + 1 < name.size()) std::swap(name[at], name[at + 1]);
                }
            }
        }
        const std::optional<QString> expected = plain(name);
        offered += expected.has_value();
        ASSERT_EQ(suggestCommand(name, {}), expected) << name.toStdString();
    }
    EXPECT_GT(offered, 500);  // the table reaches the searches that find something
}

TEST(Parser, Diagnostics) {
    EXPECT_EQ(count(parseLatex("x^2^3"), "doubleSuperscript"), 1);
    // Undefined names and their suggestions; a name is never offered as the correction of itself
    // (\item is known, but only inside a list), and with no other candidate the message stops short.
    const std::pair<const char*, const char*> undefined[] = {
        {"\\fracc{a}", "Undefined control sequence: \\fracc (did you mean \\frac?)"},
        {"\\text{\\glueexpr}", "Undefined control sequence: \\glueexpr"},
        // Two font switches as near and as long: the first by name, whatever the process's hash seed.
        {"\\sfl x", "Undefined control sequence: \\sfl (did you mean \\sf?)"},
    };
    for (const auto& [input, message] : undefined) {
        const ParseResult u = parseLatex(input);
        ASSERT_FALSE(u.diagnostics().empty()) << input;
        EXPECT_EQ(u.diagnostics()[0].message, message) << input;
    }
    const ParseResult item = parseLatex("\\item x");
    ASSERT_FALSE(item.diagnostics().empty());
    EXPECT_EQ(item.diagnostics()[0].code, "undefinedControlSequence");
    EXPECT_FALSE(item.diagnostics()[0].message.contains("did you mean \\item?"));
    EXPECT_EQ(suggestCommand("\\farc", {}), std::optional<QString>("\\frac"));
    EXPECT_EQ(suggestCommand("\\alpga", {}), std::optional<QString>("\\alpha"));
    EXPECT_EQ(suggestCommand("\\zxqjvkw", {"\\zxqjvkw"}), std::nullopt);
    EXPECT_EQ(suggestCommand("\\zxqjvkw", {"\\zxqjvkw", "\\zxqjvkwy"}), std::optional<QString>("\\zxqjvkwy"));
    // The formula's own names are met after the static ones: one as near and shorter replaces the
    // choice, one as near and as long or longer does not.
    const std::pair<QStringList, const char*> own[] = {
        {{"\\alpg"}, "\\alpg"}, {{"\\alpgb"}, "\\alpha"}, {{"\\alpgb", "\\alpga1"}, "\\alpha"}};
    for (const auto& [extra, expected] : own)
        EXPECT_EQ(suggestCommand("\\alpga", extra), std::optional<QString>(expected))
            << extra.join(' ').toStdString();

    const ParseResult braces = parseLatex(QString(129, u'{') + "x");
    EXPECT_EQ(count(braces, "maxNesting"), 1);
    EXPECT_EQ(count(parseLatex(QString(128, u'{') + "x"), "maxNesting"), 0);

    EXPECT_TRUE(parseLatex("\\frac{a").diagnostics().empty());
    ParseOptions strict;
    strict.allowPartial = false;
    const ParseResult cut = parseLatex("\\frac{a", strict);
    EXPECT_EQ(count(cut, "unexpectedEnd"), 2);

    const ParseResult amp = parseLatex("a & b");
    ASSERT_EQ(amp.diagnostics().size(), 1u);
    EXPECT_EQ(amp.diagnostics()[0].code, "implicitAlignment");
    EXPECT_EQ(count(parseLatex("\\begin{pmatrix}a\\end{bmatrix}"), "mismatchedEnvironment"), 1);
    EXPECT_EQ(count(parseLatex("\\begin{foo}a&b\\end{foo}"), "unknownEnvironment"), 1);
    EXPECT_EQ(dumpOf("\\begin{matr"), "(row (incomplete partial=\"\\\\begin{matr\"))");
    EXPECT_EQ(dumpOf("\\fra"), "(row (incomplete partial=\"\\\\fra\"))");
}

TEST(Parser, HostileInputEndsAtItsLimit) {
    // Switches that read the rest of the row nest: the run ends at the nesting limit.
    QString bf;
    for (int i = 0; i < 50000; ++i) bf += "\\bf ";
    EXPECT_EQ(count(parseLatex(bf + "x"), "maxNesting"), 1);
    // Nested column repetition counts its tokens against the token budget.
    const ParseResult cols = parseLatex("\\begin{array}{*{100}{*{100}{*{100}{*{100}{c}}}}}x\\end{array}");
    EXPECT_TRUE(cols.hasErrors());
    // Cyclic \numberwithin resets end: a resets b, b resets a again, and the chain stops.
    const ParseResult cyc = parseLatex(
        "\\newcounter{a}\\newcounter{b}\\numberwithin{a}{b}\\numberwithin{b}{a}\\stepcounter{a}\\arabic{a}"
        "\\arabic{b}");
    EXPECT_EQ(cyc.tree().dump(cyc.root()),
              "(row (sym text=\"0\" atom=\"ord\") (sym text=\"0\" atom=\"ord\"))");
    // Twenty counters that each reset all the others: the work stays small.
    QString many;
    for (int i = 0; i < 20; ++i) many += QStringLiteral("\\newcounter{c%1}").arg(i);
    for (int i = 0; i < 20; ++i)
        for (int j = 0; j < 20; ++j)
            if (i != j) many += QStringLiteral("\\numberwithin{c%1}{c%2}").arg(j).arg(i);
    EXPECT_FALSE(parseLatex(many + "\\stepcounter{c0}\\arabic{c1}").hasErrors());
    // Arrays nested in a spacer column: each level's preamble text holds the dump of the level
    // inside, quoted again, so the text must stay bounded however deep the nesting goes.
    QString nested = QStringLiteral("x");
    for (int i = 0; i < 40; ++i) nested = "\\begin{array}{@{" + nested + "}c}\\end{array}";
    const ParseResult deep = parseLatex(nested);
    EXPECT_LT(deep.tree().dump(deep.root()).size(), 40 * 4 * limits::kMaxColumnsText);
    // A macro that copies its growing argument into itself: a few bytes once made the atom bound's
    // hundred thousand nodes; the expansion of a short formula now ends at its token floor.
    const ParseResult grow = parseLatex("\\def\\x#1.{#1\\x#1aa.}\\x a.");
    EXPECT_EQ(count(grow, "maxTokens"), 1);
    EXPECT_EQ(count(grow, "maxNodes"), 0);
    EXPECT_LT(grow.tree().size(), limits::kTokenFloor);
    EXPECT_EQ(count(parseLatex(QString(limits::kMaxNodes + 1, u'x')), "maxNodes"), 1);
    EXPECT_EQ(count(parseLatex(QString(limits::kMaxNodes, u'x')), "maxNodes"), 0);
}

TEST(Parser, RowTagIdsCountTwice) {
    const ParseResult r = parseLatex("\\begin{align*}a\\tag{1}\\end{align*}");
    const Node& root = r.tree().node(r.root());
    const NodeId array = root.childSlots[0].second;
    const NodeId tagNode = r.tree().node(array).childSlots.back().second;
    EXPECT_TRUE(r.idOf(tagNode).endsWith("#2")) << r.idOf(tagNode).toStdString();
    EXPECT_EQ(r.idOf(r.root()), "row@0:0");
}

TEST(Parser, IdOfANodeOutsideTheTreeThrows) {
    const ParseResult r = parseLatex("a+b");
    // Beyond the vector, and a valid index the walk from the root never reaches.
    NodeTree tree = r.tree();
    const NodeId stray = tree.addSym("z", AtomType::ord, SourceSpan{0, 1});
    const ParseResult withStray(r.source(), std::move(tree), r.root(), {}, {});
    for (const NodeId outside : {NodeId(r.tree().size() + 5), kNoNode, stray}) {
        try {
            (void)withStray.idOf(outside);
            ADD_FAILURE() << "no throw for " << outside;
        } catch (const std::invalid_argument& e) {
            EXPECT_STREQ(e.what(), "node is not part of this tree");
        }
        EXPECT_FALSE(withStray.findId(outside).has_value());
    }
    EXPECT_EQ(withStray.idOf(withStray.root()), "row@0:0");
}

}  // namespace parser_test
