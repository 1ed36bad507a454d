// Inputs the fuzzer found (crashes and slow units) replay here in the normal run.
#include <gtest/gtest.h>
#include <QDir>
#include <QFile>

#include "kiv_latex/tex/parse_latex.h"

using namespace tovik::latex;

TEST(FuzzFindings, ReplayEndsWithAResult) {
    const QString root = qEnvironmentVariable("TOVIK_SOURCE_DIR");
    const QDir dir(root.isEmpty() ? QStringLiteral("tests/data/crashes")
                                  : root + QStringLiteral("/kiv_latex/tex/tests/data/crashes"));
    const QStringList files = dir.entryList(QDir::Files);
    ASSERT_FALSE(files.isEmpty());
    for (const QString& name : files) {
        QFile f(dir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const ParseResult r = parseLatex(QString::fromUtf8(f.readAll()));
        // Both found inputs recurse without end: the limit ends them with its diagnostic.
        EXPECT_TRUE(r.hasErrors()) << name.toStdString();
        EXPECT_LE(r.tokens().size(), 100000u) << name.toStdString();
    }
}
