#pragma once

#include <QtCore/QString>

namespace tovik::build_paths {
extern const char otfTestDir[];
}  // namespace tovik::build_paths

// A file of this tests folder (data files, the fontTools scripts).
inline QString otfTestPath(const QString& relative) {
    return QString::fromUtf8(tovik::build_paths::otfTestDir) + u'/' + relative;
}
