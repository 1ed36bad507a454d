#include "core/security/keychain.h"
#include "core/storage/object_box_string_store.h"
#include "core/storage/secure_string_store.h"
#include "core/tests/core_test_support.h"
#include "testing/helpers/adopted_processes.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>

using namespace tovik::core;
using tovik::core::testsupport::run;

// The keychain against a real Secret Service: gnome-keyring-daemon on a private session bus
// (dbus-run-session), with the home and XDG folders in a temporary folder. The parent tests
// re-run this binary as the child that does the work; the variable below tells the child what
// to do and where its folders are.
namespace {

const char* const kChildVar = "TOVIK_SECRET_SERVICE_CHILD";
const QString kSecret = QStringLiteral("s3cret-t0ken-\u00e9\u6570-4711");

struct Sandbox {
    QTemporaryDir root;

    Sandbox() {
        for (const char* sub : {"home", "data", "config", "cache", "runtime"}) QDir(root.path()).mkpath(sub);
        QFile::setPermissions(root.filePath("runtime"),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }

    QProcessEnvironment environment(const QString& childStep) const {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("HOME", root.filePath("home"));
        env.insert("XDG_DATA_HOME", root.filePath("data"));
        env.insert("XDG_CONFIG_HOME", root.filePath("config"));
        env.insert("XDG_CACHE_HOME", root.filePath("cache"));
        env.insert("XDG_RUNTIME_DIR", root.filePath("runtime"));
        // No desktop: the keychain goes to the Secret Service, not to a desktop's wallet.
        for (const char* name : {"XDG_CURRENT_DESKTOP", "DESKTOP_SESSION", "KDE_FULL_SESSION",
                                 "KDE_SESSION_VERSION", "DBUS_SESSION_BUS_ADDRESS", "GNOME_KEYRING_CONTROL"})
            env.remove(name);
        env.insert(kChildVar, childStep);
        return env;
    }

    // Files under the sandbox that hold the secret as UTF-8 or UTF-16 text.
    QStringList filesWithSecretInClear() const {
        const QByteArray utf8 = kSecret.toUtf8();
        const QByteArray utf16(reinterpret_cast<const char*>(kSecret.utf16()), kSecret.size() * 2);
        QStringList found;
        QDirIterator it(root.path(), QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile f(it.next());
            if (!f.open(QIODevice::ReadOnly)) continue;
            const QByteArray bytes = f.readAll();
            if (bytes.contains(utf8) || bytes.contains(utf16)) found << f.fileName();
        }
        return found;
    }
};

struct ChildRun {
    bool finished = false;
    int exitCode = -1;
    QString output;
};

// Runs `program args` and waits for it with a generous bound (the bound only catches a hang).
ChildRun runChild(const QString& program, const QStringList& args, const QProcessEnvironment& env) {
    QProcess child;
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(program, args);
    ChildRun r;
    r.finished = child.waitForStarted(30000) && child.waitForFinished(120000);
    if (!r.finished) {
        child.kill();
        child.waitForFinished();
    }
    r.exitCode = child.exitCode();
    r.output = QString::fromLocal8Bit(child.readAll());
    return r;
}

bool childPassed(const ChildRun& r) {
    return r.finished && r.exitCode == 0 && r.output.contains("[  PASSED  ] 1 test");
}

std::shared_ptr<ObjectBoxStringStore> fallbackStore() {
    auto db = ObjectDatabase::open(qEnvironmentVariable("XDG_DATA_HOME") + "/tovik-test");
    return std::make_shared<ObjectBoxStringStore>(db, kScopeSecureFallback);
}

}  // namespace

TEST(SecretService, WritesReadsAndRemovesThroughTheRealKeychain) {
    if (qEnvironmentVariableIsSet(kChildVar)) GTEST_SKIP();
    const QString session = QStandardPaths::findExecutable("dbus-run-session");
    const QString daemon = QStandardPaths::findExecutable("gnome-keyring-daemon");
    if (session.isEmpty() || daemon.isEmpty())
        GTEST_SKIP() << "needs dbus-run-session and gnome-keyring-daemon (packages dbus, gnome-keyring)";
    Sandbox box;
    ASSERT_TRUE(tovik::test::adoptOrphans());
    // The keyring daemon unlocks (creating) the login keyring of the empty home with a password
    // from its input, then the child runs on the same private bus; the bus and the daemon end
    // with the child.
    const ChildRun r = runChild(session,
                                {"--", "sh", "-c",
                                 "printf %s pw | \"$1\" --unlock --components=secrets >/dev/null || exit 3; "
                                 "exec \"$0\" --gtest_filter=SecretServiceChild.WriteReadRemove",
                                 QCoreApplication::applicationFilePath(), daemon},
                                box.environment("keychain"));
    EXPECT_TRUE(childPassed(r)) << r.output.toStdString();
    EXPECT_EQ(box.filesWithSecretInClear(), QStringList());
    EXPECT_EQ(tovik::test::waitForNoAdoptedProcesses().join(", ").toStdString(), "");
}

TEST(SecretService, WithoutASessionBusAWriteFailsAndNothingIsWrittenInClear) {
    if (qEnvironmentVariableIsSet(kChildVar)) GTEST_SKIP();
    Sandbox box;
    QProcessEnvironment env = box.environment("no-bus");
    env.insert("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + box.root.filePath("runtime/no-bus-here"));
    const ChildRun r = runChild(QCoreApplication::applicationFilePath(),
                                {"--gtest_filter=SecretServiceChild.WriteFails"}, env);
    EXPECT_TRUE(r.finished) << "the keychain did not answer: " << r.output.toStdString();
    EXPECT_TRUE(childPassed(r)) << r.output.toStdString();
    EXPECT_EQ(box.filesWithSecretInClear(), QStringList());
}

// A Secret Service that never answers (a locked keyring waiting on a prompt looks the same): every
// operation fails within its time-out, with an error that says so.
TEST(SecretService, AKeychainThatNeverAnswersFailsWithinItsTimeOut) {
    if (qEnvironmentVariableIsSet(kChildVar)) GTEST_SKIP();
    const QString session = QStandardPaths::findExecutable("dbus-run-session");
    const QString hole = QStandardPaths::findExecutable("dbus-test-tool");
    if (session.isEmpty() || hole.isEmpty())
        GTEST_SKIP() << "needs dbus-run-session and dbus-test-tool (packages dbus, dbus-tests)";
    Sandbox box;
    ASSERT_TRUE(tovik::test::adoptOrphans());
    // The service that never answers is ended with the child: nothing else would end it.
    const ChildRun r = runChild(session,
                                {"--", "sh", "-c",
                                 "\"$1\" black-hole --name=org.freedesktop.secrets --no-read & hole=$!; "
                                 "sleep 0.5; \"$0\" --gtest_filter=SecretServiceChild.NoAnswer; rc=$?; "
                                 "kill $hole; wait $hole; exit $rc",
                                 QCoreApplication::applicationFilePath(), hole},
                                box.environment("no-answer"));
    EXPECT_TRUE(childPassed(r)) << r.output.toStdString();
    EXPECT_EQ(tovik::test::waitForNoAdoptedProcesses().join(", ").toStdString(), "");
}

TEST(SecretServiceChild, NoAnswer) {
    if (qEnvironmentVariable(kChildVar) != "no-answer")
        GTEST_SKIP() << "runs as the child of SecretService.AKeychainThatNeverAnswersFailsWithinItsTimeOut";
    std::shared_ptr<IKeychain> keychain = makeSystemKeychain("Tovik test", std::chrono::milliseconds(500));
    for (const KeychainResult& r : {run(keychain->write("auth_token", kSecret)),
                                    run(keychain->read("auth_token")), run(keychain->remove("auth_token"))}) {
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.error, "The keychain did not answer within 500 ms");
    }
    SecureStringStore store(keychain, fallbackStore());
    EXPECT_FALSE(run(store.tryWrite("auth_token", kSecret)));
    EXPECT_EQ(run(store.read("auth_token")), std::nullopt);
}

TEST(SecretServiceChild, WriteReadRemove) {
    if (qEnvironmentVariable(kChildVar) != "keychain")
        GTEST_SKIP() << "runs as the child of SecretService.WritesReadsAndRemovesThroughTheRealKeychain";
    std::shared_ptr<IKeychain> keychain = makeSystemKeychain("Tovik test");

    KeychainResult w = run(keychain->write("auth_token", kSecret));
    ASSERT_TRUE(w.ok) << w.error.toStdString();
    KeychainResult r = run(keychain->read("auth_token"));
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_TRUE(r.found);
    EXPECT_EQ(r.value, kSecret);
    EXPECT_TRUE(run(keychain->remove("auth_token")).ok);
    r = run(keychain->read("auth_token"));
    EXPECT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_FALSE(r.found);
    EXPECT_TRUE(run(keychain->remove("auth_token")).ok);  // removing a missing item is no failure

    auto fallback = fallbackStore();
    SecureStringStore store(keychain, fallback);
    EXPECT_TRUE(run(store.tryWrite("user_data", kSecret)));
    EXPECT_EQ(run(store.read("user_data")), kSecret);
    run(store.remove("user_data"));
    EXPECT_EQ(run(store.read("user_data")), std::nullopt);
    EXPECT_EQ(run(fallback->keys()), QStringList());
}

TEST(SecretServiceChild, WriteFails) {
    if (qEnvironmentVariable(kChildVar) != "no-bus")
        GTEST_SKIP()
            << "runs as the child of SecretService.WithoutASessionBusAWriteFailsAndNothingIsWrittenInClear";
    std::shared_ptr<IKeychain> keychain = makeSystemKeychain("Tovik test");
    const KeychainResult w = run(keychain->write("auth_token", kSecret));
    EXPECT_FALSE(w.ok);
    EXPECT_FALSE(w.error.isEmpty());

    auto fallback = fallbackStore();
    SecureStringStore store(keychain, fallback);
    EXPECT_FALSE(run(store.tryWrite("auth_token", kSecret)));
    EXPECT_EQ(run(store.read("auth_token")), std::nullopt);
    EXPECT_EQ(run(fallback->keys()), QStringList());
}
