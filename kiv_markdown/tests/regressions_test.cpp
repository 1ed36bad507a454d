// The examples of data/regressions.md, and every fuzzer crash input kept in data/crashes/.
#include "kiv_markdown/plusparse/block_parser.h"
#include "kiv_markdown/plusparse/stream_splitter.h"
#include "kiv_markdown/tests/data_path.h"

#include <gtest/gtest.h>
#include <QtCore/QDir>
#include <QtCore/QFile>

namespace tovik::markdown::test {
namespace {

struct Regression {
    std::string title;
    QString input;
    std::string expected;
};

// A file that cannot be opened gives an empty list, which the test below turns into a failure.
std::vector<Regression> regressions() {
    QFile f(dataPath(u"regressions.md"_qs));
    if (!f.open(QIODevice::ReadOnly)) return {};
    const QStringList lines = QString::fromUtf8(f.readAll()).split(u'\n');
    std::vector<Regression> out;
    // Holds the language word of the open fence and, when empty, means that no fence is open. Each
    // fence in the file therefore needs a word after its backticks.
    QString fence;
    QStringList body;
    for (const QString& line : lines) {
        if (fence.isEmpty()) {
            if (line.startsWith(u"## ")) out.push_back({line.mid(3).toStdString(), {}, {}});
            if (line.startsWith(u"```") && !out.empty()) {
                fence = line.mid(3);
                body.clear();
            }
            continue;
        }
        // Only a bare line of three backticks closes, so an example may contain "```py" but not
        // "```" alone. Headings inside a body are kept as text.
        if (line == u"```") {
            // `join` puts no newline after the last line, so an input ends in one only if its body
            // ends with an empty line.
            if (fence == u"markdown") out.back().input = body.join(u'\n');
            if (fence == u"dump") out.back().expected = body.join(u'\n').toStdString();
            fence.clear();
            continue;
        }
        body.append(line);
    }
    return out;
}

TEST(Regressions, EachExampleGivesItsDump) {
    const auto all = regressions();
    ASSERT_FALSE(all.empty());
    for (const Regression& r : all) {
        EXPECT_EQ(parseDocument(r.input, MarkdownDefinitions::collect(r.input)).dump().toStdString(),
                  r.expected)
            << r.title;
    }
}

TEST(Regressions, FuzzerCrashInputsParse) {
    // The verdict is that parsing and splitting return at all; an empty folder passes.
    const QDir dir(dataPath(u"crashes"_qs));
    for (const QString& name : dir.entryList(QDir::Files)) {
        QFile f(dir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(f.readAll());
        (void)parseDocument(text, MarkdownDefinitions::collect(text)).dump();
        (void)splitStreamSegments(text);
    }
}

}  // namespace
}  // namespace tovik::markdown::test
