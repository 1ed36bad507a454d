/*
 * Decides which paths are passed over and how a file name and its bytes turn into what the index
 * keeps. insideSkipped applies skip to the parent segments of a path, while extensionOf yields the
 * dotted, lower-cased form that capturesText compares exactly with its list. The functions share
 * no mutable state, so they can be called in any order.
 */
#include "rovivod_ai/src/domain/index/index_names.h"

#include "rovivod_ai/src/domain/tools/file/desktop_folder_tool.h"

#include <QStringView>
#include <array>

namespace tovik::rovivod_ai {

namespace {

constexpr std::array<QStringView, 7> kSkipped = {u"node_modules", u".git",    u"build",     u"dist",
                                                 u".idea",        u".vscode", u".dart_tool"};
// The thirteen extensions whose text the index keeps.
constexpr std::array<QStringView, 13> kCaptured = {u".txt", u".md",  u".markdown", u".json", u".csv",
                                                   u".js",  u".ts",  u".py",       u".html", u".yaml",
                                                   u".yml", u".xml", u".dart"};

}  // namespace

bool IndexNames::skip(const QString& name) {
    if (name.startsWith(u'.')) return true;
    for (QStringView s : kSkipped)
        if (name == s) return true;
    return false;
}

bool IndexNames::insideSkipped(const QString& path) {
    const QList<QStringView> segments = QStringView(path).split(u'/');
    // Stops one short of the end, so the last segment is left to skip: "a/build/x.txt" is inside,
    // "a/build" is not.
    for (qsizetype i = 0; i + 1 < segments.size(); ++i) {
        const QStringView s = segments[i];
        if (s.isEmpty() || s.endsWith(u':')) continue;
        if (skip(s.toString())) return true;
    }
    return false;
}

QString IndexNames::extensionOf(const QString& name) {
    const qsizetype dot = name.lastIndexOf(u'.');
    // Covers no dot (-1) and a leading dot (0) alike: ".bashrc" has no extension, while "a.tar.gz"
    // gives ".gz".
    if (dot <= 0) return {};
    return name.mid(dot).toLower();
}

bool IndexNames::capturesText(const QString& extension, qint64 size) {
    if (size > kCaptureLimit || extension.isEmpty()) return false;
    for (QStringView s : kCaptured)
        if (extension == s) return true;
    return false;
}

QString IndexNames::decodeCaptured(const QByteArray& bytes) {
    if (auto text = decodeStrictUtf8(bytes)) return *text;
    return QString::fromLatin1(bytes);
}

}  // namespace tovik::rovivod_ai
