#pragma once

#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <functional>

namespace tovik::rovivod_ai {

// The walk behind the folder searches: files below `folder`, read and matched on a pool sized to the
// cores (each folder listed and its files read by a task of its own; under a file cap, in batches as
// one walk lists them), each matching line as "relative:line: text", in listing order and line order.
struct ContentSearch {
    std::function<bool(const QString& path)> wants;  // which files are read, by name
    std::function<bool(QStringView line)> matches;   // called from several threads at once
    // Optional quick tests that may only answer false for a file in which no line matches: on the raw
    // bytes (before the UTF-8 check) and on the whole text.
    std::function<bool(QByteArrayView bytes)> maybeInBytes;
    std::function<bool(const QString& text)> maybeInText;
    qsizetype maxLines = 20;
    qsizetype maxFiles = -1;   // files searched; -1 for no limit
    bool skipNulText = false;  // a text holding U+0000 is passed over
    // The grant folders every listing and read stays inside (index_disk::anchoredRoot).
    QStringList grants;
};
struct ContentHits {
    QStringList lines;
    bool failed = false;  // the walk ended on a file-system error
};
ContentHits searchContent(const QString& folder, const ContentSearch& search);

// The line test of the phrase searches: the lower-cased line holds the lower-cased phrase, with the
// quick tests that skip files without it.
void setPhrase(ContentSearch& search, const QString& phrase);
// The line test of a pattern (not multi-line), with a quick test of the raw bytes for the literal
// runs every match holds, and a quick whole-text test when that is exact.
void setPattern(ContentSearch& search, const QString& pattern);
// Runs of two or more characters that every match of an ECMAScript pattern (no flags) holds, read
// conservatively: none when the top level has an alternative; groups, classes, escapes other than
// of punctuation, and optional or repeated atoms end a run.
QList<QByteArray> requiredLiterals(const QString& pattern);

}  // namespace tovik::rovivod_ai
