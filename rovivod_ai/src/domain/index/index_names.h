#pragma once

#include <QByteArray>
#include <QString>

namespace tovik::rovivod_ai {

// The names indexing and the walking tools pass over, and the rules for extensions and captured text.
class IndexNames {
  public:
    IndexNames() = delete;

    // Hidden names and the usual build, dependency and editor folders (exact, case-sensitive).
    static bool skip(const QString& name);
    // Any segment but the last is skipped; empty segments and drive letters are passed over.
    static bool insideSkipped(const QString& path);

    // ".pdf" for "a.PDF": from the last dot, lower-cased, when the dot is not the first character.
    static QString extensionOf(const QString& name);
    // The file's text is kept in the index: a text extension and at most 1 MiB.
    static bool capturesText(const QString& extension, qint64 size);
    static constexpr qint64 kCaptureLimit = 1'048'576;
    // Strict UTF-8 (a leading byte-order mark dropped), else Latin-1, one character per byte.
    static QString decodeCaptured(const QByteArray& bytes);
};

}  // namespace tovik::rovivod_ai
