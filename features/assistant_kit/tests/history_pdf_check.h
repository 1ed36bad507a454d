#pragma once
// qpdf's check of the PDF an assistant's repository downloads for the first entry of its history
// on the stand-in, for the repositories' tests (a test skips where qpdf is not installed).
#include "testing/helpers/event_loop.h"
#include "testing/helpers/saved_files.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace tovik::assistant_kit {

inline QString qpdfPath() {
    return QStandardPaths::findExecutable(QStringLiteral("qpdf"));
}
inline constexpr const char* kNoQpdf = "qpdf is not installed (scripts/install-deps installs it)";

// What is wrong with that PDF: an empty history, no file, or what qpdf --check said; empty when
// qpdf finds it sound.
template <class Repo>
QString firstEntryPdfProblems(Repo& repo) {
    const auto entries = test::runSync(repo.fetchHistory());
    if (entries.isEmpty()) return QStringLiteral("the history is empty");
    const auto pdf = test::runSync(repo.downloadHistory(entries.first().id));
    if (!pdf) return QStringLiteral("no file for the first entry");
    QTemporaryDir dir;
    const QString saved = dir.filePath(QStringLiteral("entry.pdf"));
    if (!test::writeTestFile(saved, *pdf)) return QStringLiteral("the file could not be written");
    QProcess check;
    check.start(qpdfPath(), {QStringLiteral("--check"), saved});
    if (!check.waitForFinished(20000)) return QStringLiteral("qpdf did not finish");
    if (check.exitCode() == 0) return {};
    return QString::fromLocal8Bit(check.readAllStandardOutput() + check.readAllStandardError());
}

}  // namespace tovik::assistant_kit
