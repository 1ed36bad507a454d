// Line-by-line highlighting: the state value a line leaves, what equal states promise, and
// compiled grammars shared between threads.
#include "kiv_highlight/src/engine/scanner.h"
#include "kiv_highlight/src/registry.h"

#include <QtCore/QDir>
#include <QtCore/QFile>

#include <gtest/gtest.h>

#include <thread>

namespace tovik::highlight {
namespace line_state_test {

QString sampleDir() {
    const QString env = qEnvironmentVariable("TOVIK_SOURCE_DIR");
    if (!env.isEmpty()) return env + u"/kiv_highlight/tests/input"_qs;
    return QDir::currentPath() + u"/input"_qs;
}

// The scope path of every code unit, from one scan per line.
QStringList scopesByLines(const Highlighter& h, const GrammarPtr& g, const QString& text) {
    QStringList out;
    LineState state = h.startState(g);
    qsizetype start = 0;
    while (start < text.size()) {
        qsizetype end = text.indexOf(u'\n', start);
        end = end < 0 ? text.size() : end + 1;
        const QString line = text.mid(start, end - start);
        const LineTokens t = h.highlightLine(line, state);
        int from = 0;
        for (std::size_t k = 0; k < t.ends.size(); ++k) {
            for (int i = from; i < t.ends[k]; ++i) out.append(state.scopeTable()->path(t.scopes[k]));
            from = t.ends[k];
        }
        state = t.next;
        start = end;
    }
    return out;
}

QStringList scopesWhole(const Highlighter& h, const GrammarPtr& g, const QString& text) {
    const HighlightResult r = h.highlight(text, g);
    QStringList out;
    int from = 0;
    for (int k = 0; k < r.tokenCount(); ++k) {
        const int end = r.tokenEnds()[std::size_t(k)];
        for (int i = from; i < end; ++i) out.append(r.scopeTable().path(r.tokenScopes()[std::size_t(k)]));
        from = end;
    }
    return out;
}

// Scanning line by line colours every visible character of every built-in grammar's sample as
// one scan of the whole text does. White space may differ: a rule that starts with \s* can
// take the line feed before it in one scan and not in the other.
TEST(LineState, LineByLineMatchesTheWholeScanOnEverySample) {
    const LanguageRegistry& registry = LanguageRegistry::codeField();
    const Highlighter h(registry);
    const QDir input(sampleDir());
    const QStringList files = input.entryList(QDir::Files, QDir::Name);
    ASSERT_EQ(files.size(), 57);
    for (const QString& file : files) {
        const GrammarPtr g = registry.lookup(file.section(u'.', 0, 0));
        ASSERT_TRUE(g);
        QFile in(input.filePath(file));
        ASSERT_TRUE(in.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(in.readAll());
        const QStringList lines = scopesByLines(h, g, text), whole = scopesWhole(h, g, text);
        ASSERT_EQ(lines.size(), text.size()) << file.toStdString();
        ASSERT_EQ(whole.size(), text.size()) << file.toStdString();
        for (qsizetype i = 0; i < text.size(); ++i) {
            if (text[i].isSpace()) continue;
            ASSERT_EQ(lines[i].toStdString(), whole[i].toStdString())
                << file.toStdString() << " at " << i << ": "
                << text.mid(std::max<qsizetype>(0, i - 20), 40).toStdString();
        }
    }
}

TEST(LineState, EqualityMeansTheSameOpenRegions) {
    const Highlighter h(LanguageRegistry::codeField());
    const GrammarPtr c = LanguageRegistry::codeField().lookup(u"c"_qs);
    const LineState start = h.startState(c);
    EXPECT_TRUE(start.isValid());
    EXPECT_FALSE(LineState().isValid());
    EXPECT_EQ(start.depth(), 1);
    // A plain line leaves the state as it was; a comment left open changes it until it closes.
    const LineTokens plain = h.highlightLine(u"int x = 1;\n"_qs, start);
    EXPECT_EQ(plain.next, start);
    const LineTokens open = h.highlightLine(u"int y; /* still\n"_qs, start);
    EXPECT_FALSE(open.next == start);
    EXPECT_EQ(open.next.depth(), 2);
    const LineTokens inside = h.highlightLine(u"open\n"_qs, open.next);
    EXPECT_EQ(inside.next, open.next);
    EXPECT_EQ(inside.scopes.size(), 1u);
    EXPECT_EQ(open.next.scopeTable()->path(inside.scopes[0]), u"comment");
    const LineTokens closed = h.highlightLine(u"done */ int z;\n"_qs, inside.next);
    EXPECT_EQ(closed.next, start);
    // States of another document (another scope table) are never equal to these.
    EXPECT_FALSE(h.startState(c) == start);
    EXPECT_THROW(h.highlightLine(u"x"_qs, LineState()), std::invalid_argument);
}

TEST(LineState, CompiledGrammarsAreSharedBetweenThreads) {
    const LanguageRegistry& registry = LanguageRegistry::codeField();
    const Highlighter h(registry);
    QFile in(sampleDir() + u"/html.html"_qs);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(in.readAll());
    // Grammars never compiled before in this process, so the threads race to compile them.
    const QStringList names{u"php"_qs, u"html"_qs, u"markdown"_qs, u"javascript"_qs};
    std::vector<QString> results(8);
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([&, t] {
            QString all;
            for (int round = 0; round < 3; ++round)
                for (const QString& n : names) all += h.highlight(text, registry.lookup(n)).dump();
            results[std::size_t(t)] = all;
        });
    }
    for (auto& t : threads) t.join();
    for (int t = 1; t < 8; ++t) EXPECT_EQ(results[std::size_t(t)], results[0]);
    QString single;
    for (int round = 0; round < 3; ++round)
        for (const QString& n : names) single += h.highlight(text, registry.lookup(n)).dump();
    EXPECT_EQ(results[0], single);
}

}  // namespace line_state_test
}  // namespace tovik::highlight
