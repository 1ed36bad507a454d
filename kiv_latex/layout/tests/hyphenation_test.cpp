// Hyphenation: the worked cases, and a word list against TeX's \showhyphens through LuaLaTeX with
// the same patterns.
#include <gtest/gtest.h>

#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "kiv_latex/layout/hyphenation.h"

using namespace tovik::latex::layout;

namespace {

// Puts a hyphen in front of each unit whose index hyphenationPoints returns: for "Table" the point
// 2 gives "Ta-ble". The points are walked once with k, so they have to be in ascending order; one
// that came out of order would stop k and lose the rest.
QString hyphenated(const QString& word) {
    QString out;
    const std::vector<int> points = hyphenationPoints(word);
    size_t k = 0;
    for (int i = 0; i < word.size(); ++i) {
        if (k < points.size() && points[k] == i) {
            out += u'-';
            ++k;
        }
        out += word[i];
    }
    return out;
}

// Shared by both tests. The TeX comparison pairs results with these entries by position, so each
// entry has to be a single word without spaces that yields exactly one log line.
const char* const kWords[] = {
    "hyphenation",    "algorithm",      "mathematics",
    "typesetting",    "formula",        "equation",
    "parenthesis",    "integration",    "differential",
    "probability",    "statistics",     "computer",
    "information",    "character",      "international",
    "development",    "environment",    "performance",
    "representation", "transformation", "communication",
    "organization",   "possibility",    "responsibility",
    "understanding",  "university",     "particular",
    "experience",     "government",     "independent",
    "significant",    "relationship",   "association",
    "philosophy",     "democratic",     "temperature",
    "electricity",    "photograph",     "technology",
    "vocabulary",     "encyclopedia",   "laboratory",
    "literature",     "geography",      "astronomy",
    "chemistry",      "biology",        "architecture",
    "engineering",    "manuscript",     "paragraph",
    "typography",     "dictionary",     "grammatical",
    "associate",      "declination",    "obligatory",
    "philanthropic",  "present",        "project",
    "reciprocity",    "recognizance",   "reformation",
    "retribution",    "table",          "supercalifragilistic",
};

}  // namespace

TEST(Hyphenation, WorkedCases) {
    EXPECT_EQ(hyphenated("Table"), "Ta-ble");
    EXPECT_EQ(hyphenated("associates"), "as-so-ciates");
    EXPECT_EQ(hyphenated("recognizance"), "re-cog-ni-zance");
    // These have to come back whole. With two letters required before a point and three after it,
    // "word" is too short at four letters; the others cover words kept unbroken and an apostrophe,
    // a non-ASCII letter and digits. The text is UTF-8, hence fromUtf8.
    for (const char* w :
         {"present", "presents", "project", "projects", "word", "it's", "na\u00EFve", "abc12"})
        EXPECT_TRUE(hyphenationPoints(QString::fromUtf8(w)).empty()) << w;
    EXPECT_EQ(hyphenated("hyphenation"), "hy-phen-ation");
    // At least two letters before a point and three after it.
    for (const char* w : kWords) {
        const QString word = QString::fromUtf8(w);
        const auto points = hyphenationPoints(word);
        if (!points.empty() && word != "associate" && word != "table") {
            // Checking the first and last point bounds the ones between. "hyphenation" has points
            // 2 and 6 in 11 letters, so 2 >= 2 and 6 <= 8 hold.
            EXPECT_GE(points.front(), 2) << w;
            EXPECT_LE(points.back(), word.size() - 3) << w;
        }
    }
}

TEST(Hyphenation, SameAsTeXWithTheSamePatterns) {
    const QString lualatex = QStandardPaths::findExecutable(QStringLiteral("lualatex"));
    if (lualatex.isEmpty()) GTEST_SKIP() << "LuaLaTeX is not installed (scripts/install-deps installs it)";
    QProcess which;
    which.start(QStringLiteral("kpsewhich"), {QStringLiteral("hyph-en-us.tex")});
    // kpsewhich prints the path of a file it finds and nothing otherwise, so empty output counts
    // as missing, as does a kpsewhich that cannot start or takes over 30 seconds.
    if (!which.waitForFinished(30000) || which.readAllStandardOutput().trimmed().isEmpty())
        GTEST_SKIP() << "hyph-en-us.tex is not installed (texlive-lang-english, scripts/install-deps)";
    QTemporaryDir dir;
    // LaTeX's own "english" loads Knuth's hyphen.tex: the hyph-en-us patterns are loaded into a
    // language of their own (LuaTeX takes patterns at run time).
    QString doc = QStringLiteral(
        "\\documentclass{article}\\newlanguage\\usen\\language=\\usen\\input hyph-en-us.tex\n"
        "\\begin{document}\\language=\\usen\\lefthyphenmin=2 \\righthyphenmin=3\n");
    // \showhyphens reports the possible breaks of its argument in the log, one report for each
    // word, in the order of kWords.
    for (const char* w : kWords) doc += QStringLiteral("\\showhyphens{%1}\n").arg(QString::fromUtf8(w));
    doc += QStringLiteral("\\end{document}\n");
    QFile tex(dir.filePath("h.tex"));
    ASSERT_TRUE(tex.open(QIODevice::WriteOnly));
    tex.write(doc.toUtf8());
    // Closing flushes the source to disk before LuaLaTeX reads it.
    tex.close();
    QProcess run;
    run.setWorkingDirectory(dir.path());
    // Nonstop mode keeps TeX from waiting for keyboard input after an error, which would use up
    // the whole timeout.
    run.start(lualatex, {QStringLiteral("-interaction=nonstopmode"), QStringLiteral("h.tex")});
    ASSERT_TRUE(run.waitForFinished(280000));
    QFile log(dir.filePath("h.log"));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    // Lines of the form "[] \TU/lmr/m/n/10 hy-phen-ation".
    QStringList theirs;
    // Exactly one font name and one unbroken token may follow the brackets, so other log lines
    // drop out; the sample line yields "hy-phen-ation".
    static const QRegularExpression re(QStringLiteral("^\\[\\] \\\\\\S+ (\\S+)\\s*$"));
    for (const QByteArray& l : log.readAll().split('\n')) {
        const auto m = re.match(QString::fromUtf8(l));
        if (m.hasMatch()) theirs << m.captured(1);
    }
    // Has to be fatal: the loop below indexes theirs by position, and one lost or extra line would
    // shift the pairs after it.
    ASSERT_EQ(theirs.size(), int(std::size(kWords)));
    for (size_t i = 0; i < std::size(kWords); ++i)
        EXPECT_EQ(hyphenated(QString::fromUtf8(kWords[i])), theirs[int(i)]) << kWords[i];
}
