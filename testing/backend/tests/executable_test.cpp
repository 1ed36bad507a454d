// The tovik_backend process as ./dev run uses it: a free port written to the port file, the
// default routes, a scenario, and a clean exit on SIGTERM and SIGINT.
#include "testing/backend/tests/test_support.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <csignal>

using namespace tovik::backend::test;
using json = nlohmann::ordered_json;

namespace tovik::build_paths {
// Runs the backend binary as a child process and watches it from outside, through its port file,
// HTTP answers, standard error and exit code. The first test goes through the whole life cycle
// once per signal: start, wait for the port file, fetch, signal, check the exit. Since port 0 is
// requested, the port file is how the test learns where to connect. The second test passes a
// scenario whose route has no response and expects the process to end by itself.
extern const char backendBinary[];
}  // namespace tovik::build_paths

namespace {

QString backendBinary() {
    return QString::fromUtf8(tovik::build_paths::backendBinary);
}

}  // namespace

TEST(BackendExecutable, ServesDefaultsAndScenarioThenExitsOnSignals) {
    ASSERT_TRUE(QFile::exists(backendBinary())) << backendBinary().toStdString();
    QTemporaryDir dir;
    QFile scenario(dir.filePath("s.json"));
    ASSERT_TRUE(scenario.open(QIODevice::WriteOnly));
    scenario.write(R"({"routes": [{"path": "/extra", "response": {"json": {"extra": true}}}]})");
    scenario.close();

    for (const int sig : {SIGTERM, SIGINT}) {
        // The signal number gives each run its own file; with a shared name, the second run would
        // find the first run's port and stop waiting at once.
        const QString portFile = dir.filePath(QStringLiteral("port-%1").arg(sig));
        QProcess process;
        process.start(backendBinary(),
                      {"--port", "0", "--port-file", portFile, "--scenario", scenario.fileName()});
        ASSERT_TRUE(process.waitForStarted(kDeadlineMs));
        // Waits for content, as a file may exist before its number is written. Watching the
        // process state too lets an early exit fail at the checks below instead of using up the
        // deadline.
        ASSERT_TRUE(
            waitUntil([&] { return QFile(portFile).size() > 0 || process.state() != QProcess::Running; }));
        QFile file(portFile);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        // toUShort() gives 0 for empty text, non-numbers and values above 65535, so the check for
        // 0 covers them all.
        const quint16 port = file.readAll().trimmed().toUShort();
        ASSERT_NE(port, 0);

        QNetworkAccessManager nam;
        const QUrl base(QStringLiteral("http://127.0.0.1:%1").arg(port));
        const Fetched health = runTask(fetch(nam, requestFor(base.resolved(QUrl("/health")))));
        EXPECT_EQ(parseJson(health.body), json({{"ok", true}}));
        const Fetched extra = runTask(fetch(nam, requestFor(base.resolved(QUrl("/extra")))));
        EXPECT_EQ(parseJson(extra.body), json({{"extra", true}}));
        // count=2 yields events numbered from 1, then a closing "done" event that isn't part of
        // the count.
        const Fetched demo =
            runTask(fetch(nam, requestFor(base.resolved(QUrl("/demo/events?count=2&intervalMs=0")))));
        EXPECT_EQ(demo.body,
                  "event: message\nid: 1\ndata: {\"n\":1,\"text\":\"event 1\"}\n\n"
                  "event: message\nid: 2\ndata: {\"n\":2,\"text\":\"event 2\"}\n\n"
                  "event: done\ndata: \n\n");

        ::kill(pid_t(process.processId()), sig);
        ASSERT_TRUE(process.waitForFinished(kDeadlineMs));
        // NormalExit shows that the process handled the signal; being killed by its default action
        // would be reported as CrashExit.
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(process.exitCode(), 0);
    }
}

TEST(BackendExecutable, RefusesABadScenario) {
    QTemporaryDir dir;
    QFile scenario(dir.filePath("bad.json"));
    ASSERT_TRUE(scenario.open(QIODevice::WriteOnly));
    scenario.write(R"({"routes": [{"path": "/x"}]})");
    scenario.close();
    QProcess process;
    process.start(backendBinary(), {"--scenario", scenario.fileName()});
    ASSERT_TRUE(process.waitForFinished(kDeadlineMs));
    EXPECT_EQ(process.exitCode(), 2);
    EXPECT_TRUE(process.readAllStandardError().contains("has no response"));
}
