/*
 * Gives the tests real signatures to check. The first call of material() builds one shared
 * Material, whose constructor runs the tools in its own temporary folder and reads the certificate
 * and keys back; `ok` has to be checked before the rest is used. After that, sign() runs minisign
 * once per payload with a secret key still lying in that folder, and commentFor() builds the
 * comment to sign from the same payload, so its hash and length match the signed bytes.
 */
#pragma once
// Keys, a certificate and signed payloads for the update tests, made once per run with openssl and
// minisign in a temporary folder.
#include <QCryptographicHash>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QSslCertificate>
#include <QSslKey>
#include <QTemporaryDir>

namespace tovik::app_update::testing {

// True only for a normal exit with code 0 within 30 seconds; a program that is absent, crashes or
// takes longer gives false. Closing the write channel ends the input, so a tool reading it does
// not wait for more.
inline bool run(const QString& program, const QStringList& args, const QString& dir, const QByteArray& input = {}) {
    QProcess p;
    p.setWorkingDirectory(dir);
    p.start(program, args);
    if (!input.isEmpty()) p.write(input);
    p.closeWriteChannel();
    return p.waitForFinished(30000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// A file that cannot be opened reads as empty, the same as an empty file.
inline QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Keys, a certificate and signed payloads, made once with openssl and minisign.
struct Material {
    QTemporaryDir dir;
    QSslCertificate cert;
    QSslKey key;
    QByteArray publicKey, otherPublicKey;
    bool ok = false;

    Material() {
        const QString d = dir.path();
        ok = run("openssl", {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", "key.pem", "-out", "cert.pem",
                             "-days", "1", "-subj", "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1"},
                 d) &&
             run("minisign", {"-G", "-W", "-p", "k.pub", "-s", "k.sec"}, d) &&
             run("minisign", {"-G", "-W", "-p", "o.pub", "-s", "o.sec"}, d);
        if (!ok) return;
        cert = QSslCertificate(readAll(d + "/cert.pem"));
        key = QSslKey(readAll(d + "/key.pem"), QSsl::Rsa);
        publicKey = readAll(d + "/k.pub");
        otherPublicKey = readAll(d + "/o.pub");
    }
    // The payload signed with `secret` under a comment naming the given release.
    QByteArray sign(const QByteArray& payload, const QString& comment, const char* secret = "k.sec") {
        // A random name per call keeps payloads signed in the same folder apart.
        const QString name = QString::number(QRandomGenerator::global()->generate());
        QFile f(dir.path() + "/" + name);
        f.open(QIODevice::WriteOnly);
        f.write(payload);
        f.close();
        if (!run("minisign", {"-S", "-s", secret, "-m", name, "-t", comment, "-x", name + ".minisig"}, dir.path()))
            return {};
        return readAll(dir.path() + "/" + name + ".minisig");
    }
};

inline Material& material() {
    static Material m;
    return m;
}

inline QString hexSha(const QByteArray& b) {
    return QString::fromLatin1(QCryptographicHash::hash(b, QCryptographicHash::Sha256).toHex());
}

// For version 2.1.0, build 40 and a payload of 2 MiB: "platform=linux version=2.1.0 build=40
// sha256=<64 hex digits> length=2097152".
inline QString commentFor(const QString& version, int build, const QByteArray& payload) {
    return QStringLiteral("platform=linux version=%1 build=%2 sha256=%3 length=%4")
        .arg(version)
        .arg(build)
        .arg(hexSha(payload))
        .arg(payload.size());
}

}  // namespace tovik::app_update::testing
