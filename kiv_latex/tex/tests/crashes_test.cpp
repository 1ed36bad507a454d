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
        const QByteArray bytes = f.readAll();
        const QString text = QString::fromUtf8(bytes);
        const ParseResult r = parseLatex(text);
        // The found inputs loop or recurse without end: a limit ends them with its diagnostic.
        EXPECT_TRUE(r.hasErrors()) << name.toStdString();
        EXPECT_LE(r.tokens().size(), 100000u) << name.toStdString();
        // Again with the options the parser's fuzz target derives from the first two bytes.
        ParseOptions o;
        o.allowPartial = bytes.size() > 0 && (bytes[0] & 1);
        o.strict = bytes.size() > 1 && (bytes[1] & 1) ? Strict::error : Strict::warn;
        const ParseResult again = parseLatex(text, o);
        (void)again.tree().dump(again.root());
        EXPECT_FALSE(again.idOf(again.root()).isEmpty()) << name.toStdString();
    }
}
