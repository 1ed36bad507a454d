// Generates a tree of 50,000 files (500 folders of 100: text notes, PDFs and binaries), indexes it,
// then times, each as the median of 7 warm runs taken in turns with its peer's:
//   - name search: every "*.pdf" file from the index (its refresh of the tree included) against
//     `fdfind -e pdf` over the same tree;
//   - content search: a phrase found in no file, so every text file is read, against `rg -F -i`;
//     and a regular expression against `rg -e`.
// Prints each time, the ratio to its peer and whether the goals hold (exit 1 when one does not).
// Run: bench/file_search/run BUILD (FILE_SEARCH_FILES sets the number of files).
#include "platform/regex/regex.h"
#include "rovivod_ai/src/data/index/json_directory_file_index.h"
#include "rovivod_ai/src/domain/tools/file/content_search_tools.h"
#include "rovivod_ai/src/domain/tools/file/folder_tool_support.h"
#include "testing/helpers/event_loop.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <vector>

using namespace tovik;
using namespace tovik::rovivod_ai;

namespace {

// The medians of 7 warm runs of ours and of the peer, taken in turns so that both meet the same
// load of the machine.
std::pair<double, double> medianMs(const std::function<qint64()>& ours, qint64* ourCount,
                                   const std::function<qint64()>& peer, qint64* peerCount) {
    ours();  // warm
    peer();
    std::vector<double> ourTimes, peerTimes;
    const auto timed = [](const std::function<qint64()>& run, qint64* count, std::vector<double>& times) {
        QElapsedTimer t;
        t.start();
        *count = run();
        times.push_back(double(t.nsecsElapsed()) / 1e6);
    };
    for (int i = 0; i < 7; ++i) {
        timed(ours, ourCount, ourTimes);
        timed(peer, peerCount, peerTimes);
    }
    const auto median = [](std::vector<double>& times) {
        std::sort(times.begin(), times.end());
        return times[times.size() / 2];
    };
    return {median(ourTimes), median(peerTimes)};
}

qint64 lineCount(const QByteArray& out) {
    return out.isEmpty() ? 0 : out.count('\n');
}

// Prints one row and whether it holds: the same number of hits as the peer, and ours at most
// `goal` times the peer's time.
bool report(const char* what, double ours, qint64 ourCount, const char* peer, double theirs,
            qint64 theirCount, double goal) {
    const double ratio = ours / theirs;
    const bool same = ourCount == theirCount;
    const bool ok = same && ratio <= goal;
    std::printf(
        "%-28s ours %8.1f ms (%lld hits)   %-10s %8.1f ms (%lld hits)   ratio %.2f (goal <= %.1f)%s\n", what,
        ours, static_cast<long long>(ourCount), peer, theirs, static_cast<long long>(theirCount), ratio, goal,
        !same ? "  DIFFERENT HITS"
        : ok  ? ""
              : "  OVER");
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int files = argc > 1 ? std::max(100, atoi(argv[1])) : 50000;
    // file_search FILES --content: only the content rows (for profiling them).
    const bool contentOnly = argc > 2 && std::strcmp(argv[2], "--content") == 0;
    // file_search FILES --profile TREE [RUNS]: only our phrase search over an existing tree, twenty
    // times unless told, with nothing else in the profile.
    if (argc > 3 && std::strcmp(argv[2], "--profile") == 0) {
        ContentSearch phrase;
        phrase.maxLines = std::numeric_limits<qsizetype>::max();
        phrase.wants = [](const QString& path) { return path.endsWith(u".txt"); };
        setPhrase(phrase, QStringLiteral("zebra crossing"));
        qint64 found = 0;
        const int runs = argc > 4 ? atoi(argv[4]) : 20;
        for (int i = 0; i < runs; ++i)
            found += searchContent(QString::fromLocal8Bit(argv[3]), phrase).lines.size();
        return found == 0 ? 0 : 1;
    }
    QTemporaryDir dir;
    const QString root = dir.path() + "/tree";
    const int perFolder = 100;
    for (int f = 0; f < files; ++f) {
        const QString folder = QString("%1/p%2/s%3").arg(root).arg(f / (perFolder * 10)).arg(f / perFolder);
        if (f % perFolder == 0) QDir().mkpath(folder);
        const int kind = f % 4;
        const QString name = QString("%1/file%2.%3")
                                 .arg(folder)
                                 .arg(f)
                                 .arg(kind == 0   ? "pdf"
                                      : kind == 3 ? "bin"
                                                  : "txt");
        QFile out(name);
        out.open(QIODevice::WriteOnly);
        if (kind == 0 || kind == 3) {
            out.write(QByteArray(512 + f % 1000, char('A' + f % 26)));
        } else {
            QByteArray text;
            for (int line = 0; line < 40; ++line)
                text += "Meeting notes line " + QByteArray::number(line) + " of file " +
                        QByteArray::number(f) + ": budget, schedule and the next review.\n";
            out.write(text);
        }
    }
    std::printf("tree: %d files under %s\n", files, qPrintable(root));

    qint64 ours = 0, theirs = 0;
    bool ok = true;
    if (!contentOnly) {
        JsonDirectoryFileIndex index(nullptr, dir.path() + "/file_index.json");
        QElapsedTimer indexing;
        indexing.start();
        test::runSync(index.indexGrantedFolder(root), std::chrono::minutes(10));
        std::printf("first indexing: %.1f ms\n", double(indexing.nsecsElapsed()) / 1e6);

        const auto [indexMs, fdMs] = medianMs(
            [&] {
                const auto tree = test::runSync(index.recursiveTree(root), std::chrono::minutes(2));
                qint64 n = 0;
                for (const auto& e : tree->files)
                    if (e.extension == u".pdf") ++n;
                return n;
            },
            &ours,
            [&] {
                return lineCount(runProgram("fdfind",
                                            {"--no-ignore", "--hidden", "-t", "f", "-e", "pdf", ".", root},
                                            600000)
                                     .out);
            },
            &theirs);
        ok = report("name *.pdf (index)", indexMs, ours, "fd", fdMs, theirs, 1.0);
        const QString glob = QStringLiteral("file1*7.txt");
        const auto [globMs, fdGlobMs] = medianMs(
            [&] {
                const auto tree = test::runSync(index.recursiveTree(root), std::chrono::minutes(2));
                qint64 n = 0;
                for (const auto& e : tree->files)
                    if (matchesLoweredQuery(e.name, glob)) ++n;
                return n;
            },
            &ours,
            [&] {
                return lineCount(runProgram("fdfind",
                                            {"--no-ignore", "--hidden", "-t", "f", "-g", "file1*7.txt", root},
                                            600000)
                                     .out);
            },
            &theirs);
        ok = report("name glob (index)", globMs, ours, "fd", fdGlobMs, theirs, 1.0) && ok;
    }

    ContentSearch phrase;
    phrase.maxLines = std::numeric_limits<qsizetype>::max();
    phrase.wants = [](const QString& path) { return path.endsWith(u".txt"); };
    setPhrase(phrase, QStringLiteral("zebra crossing"));
    const auto [phraseMs, rgPhraseMs] = medianMs(
        [&] { return qint64(searchContent(root, phrase).lines.size()); }, &ours,
        [&] {
            return lineCount(
                runProgram("rg",
                           {"--no-ignore", "--hidden", "-F", "-i", "-g", "*.txt", "zebra crossing", root},
                           600000)
                    .out);
        },
        &theirs);
    ok = report("content phrase, no match", phraseMs, ours, "ripgrep", rgPhraseMs, theirs, 1.0) && ok;

    ContentSearch pattern;
    pattern.maxLines = phrase.maxLines;
    pattern.wants = phrase.wants;
    setPattern(pattern, QStringLiteral("file 4\\d*9: budget"));
    const auto [regexMs, rgRegexMs] = medianMs(
        [&] { return qint64(searchContent(root, pattern).lines.size()); }, &ours,
        [&] {
            return lineCount(
                runProgram("rg",
                           {"--no-ignore", "--hidden", "-g", "*.txt", "-e", "file 4[0-9]*9: budget", root},
                           600000)
                    .out);
        },
        &theirs);
    ok = report("content regex", regexMs, ours, "ripgrep", rgRegexMs, theirs, 1.0) && ok;
    std::printf("%s\n", ok ? "goals met" : "goals NOT met");
    return ok ? 0 : 1;
}
