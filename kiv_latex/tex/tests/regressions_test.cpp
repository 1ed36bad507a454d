/*
 * Replays recorded expansions from a Markdown file, checking that expandLatex turns each entry's
 * input into the token text stored beside it, apart from blanks at the ends of the result.
 */
#include <gtest/gtest.h>
#include <QFile>
#include <QRegularExpression>

#include "kiv_latex/tex/parse_latex.h"

using namespace tovik::latex;

namespace {

struct Regression {
    QString heading, input, output;
};

std::vector<Regression> readRegressions() {
    // CTest runs the tests in the package folder; TOVIK_SOURCE_DIR serves a run from elsewhere.
    const QString root = qEnvironmentVariable("TOVIK_SOURCE_DIR");
    QFile f(root.isEmpty() ? QStringLiteral("tests/data/regressions.md")
                           : root + QStringLiteral("/kiv_latex/tex/tests/data/regressions.md"));
    if (!f.open(QIODevice::ReadOnly)) return {};
    const QString text = QString::fromUtf8(f.readAll());
    std::vector<Regression> out;
    // An entry is a "## " heading, a tex block and an out block with exactly one blank line
    // between them; text in another shape is skipped without notice.
    static const QRegularExpression entry(
        "^## (.+?)\\n\\n```tex\\n(.*?)\\n```\\n\\n```out\\n(.*?)\\n```",
        QRegularExpression::MultilineOption | QRegularExpression::DotMatchesEverythingOption);
    for (auto it = entry.globalMatch(text); it.hasNext();) {
        const auto m = it.next();
        out.push_back({m.captured(1), m.captured(2), m.captured(3)});
    }
    return out;
}

}  // namespace

TEST(Regressions, EachEntryExpandsAsRecorded) {
    const auto entries = readRegressions();
    // An unreadable file yields an empty list, which would otherwise pass without comparing
    // anything.
    ASSERT_GE(entries.size(), 5u);
    for (const Regression& r : entries) {
        const ParseResult result = expandLatex(r.input);
        EXPECT_EQ(tokensText(result.tokens()).trimmed(), r.output) << r.heading.toStdString();
    }
}
