#pragma once

#include <QtCore/QFile>
#include <QtCore/QString>

namespace tovik::markdown::test {

// A file under tests/data: tests run with the tests folder as working directory.
inline QString dataPath(const QString& name) {
    const QString env = qEnvironmentVariable("TOVIK_SOURCE_DIR");
    const QString viaEnv = env + u"/kiv_markdown/tests/data/"_qs + name;
    if (!env.isEmpty() && QFile::exists(viaEnv)) return viaEnv;
    return u"data/"_qs + name;
}

}  // namespace tovik::markdown::test
