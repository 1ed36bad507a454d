#pragma once
// The environment a test gives the real `tovik` executable: a home of its own (its XDG folders
// under it, the runtime folder private), offscreen, every service address on a closed loopback
// port so that nothing leaves this machine.
#include <QDir>
#include <QFile>
#include <QProcessEnvironment>
#include <QString>

namespace tovik::test {

inline QProcessEnvironment isolatedHostEnvironment(const QString& home) {
    QDir(home).mkpath(QStringLiteral("run"));
    const QString run = QDir(home).filePath(QStringLiteral("run"));
    QFile::setPermissions(run, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("TOVIK_INSTANCE_SOCKET"));
    env.remove(QStringLiteral("TOVIK_APP_LIBRARY"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("HOME"), home);
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), run);
    for (const char* name : {"config", "data", "cache"})
        env.insert(QStringLiteral("XDG_%1_HOME").arg(QString::fromLatin1(name).toUpper()),
                   QDir(home).filePath(QString::fromLatin1(name)));
    for (const char* name : {"TOVIK_API_BASE_URL", "TOVIK_AGENT_BASE_URL", "TOVIK_IDENTITY_URL",
                             "TOVIK_FIREBASE_AUTH_URL", "TOVIK_WEBSITE_URL", "TOVIK_FAVICON_SERVICE",
                             "TOVIK_STOCK_API_URL", "TOVIK_CRYPTO_LOGO_URL", "TOVIK_GEOCODING_URL"})
        env.insert(QString::fromLatin1(name), QStringLiteral("http://127.0.0.1:9/"));
    env.insert(QStringLiteral("TOVIK_PROBE_RESOLVERS"), QStringLiteral("127.0.0.1"));
    env.insert(QStringLiteral("TOVIK_PROBE_PORT"), QStringLiteral("9"));
    env.insert(QStringLiteral("TOVIK_PROBE_HOSTS"), QStringLiteral("localhost"));
    return env;
}

}  // namespace tovik::test
