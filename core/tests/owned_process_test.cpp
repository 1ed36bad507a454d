// Children tied to the application end with it: when it quits, and when it dies without cleaning
// up. The parent tests re-run this binary as the application whose child is watched; they adopt
// its orphans (a subreaper), so that a child left behind shows up under the test.
#include "core/process/owned_process.h"
#include "testing/helpers/adopted_processes.h"

#include <QCoreApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QTextStream>
#include <QTimer>

#include <gtest/gtest.h>

namespace tovik::core {
namespace {

const char* const kChildVar = "TOVIK_TIED_CHILD";

// Runs this binary as the application (`how`: "quit" or "killed"); the pid of its tied child.
qint64 runApplication(QProcess& app, const QString& how) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(kChildVar, how);
    app.setProcessEnvironment(env);
    app.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=TiedChildApplication.*"});
    if (!app.waitForStarted(10000)) return -1;
    QByteArray out;
    const auto line = [&out] {
        const qsizetype at = out.indexOf("tied-child ");
        return at >= 0 && out.indexOf('\n', at) > at ? out.mid(at + 11).split('\n').front() : QByteArray();
    };
    while (line().isEmpty() && app.waitForReadyRead(10000)) out += app.readAllStandardOutput();
    return line().isEmpty() ? -1 : line().toLongLong();
}

TEST(TiedChildren, EndWhenTheApplicationQuitsAndWhenItIsKilled) {
    if (qEnvironmentVariableIsSet(kChildVar)) GTEST_SKIP();
    if (QStandardPaths::findExecutable("sleep").isEmpty()) GTEST_SKIP() << "needs sleep (coreutils)";
    ASSERT_TRUE(test::adoptOrphans());
    for (const QString how : {"quit", "killed"}) {
        SCOPED_TRACE(how.toStdString());
        QProcess app;
        const qint64 child = runApplication(app, how);
        ASSERT_GT(child, 0) << app.readAllStandardError().toStdString();
        if (how == "killed") app.kill();
        ASSERT_TRUE(app.waitForFinished(10000));
        EXPECT_EQ(test::waitForNoAdoptedProcesses().join(", ").toStdString(), "");
    }
}

TEST(TiedChildApplication, StartsAChildAndEnds) {
    const QString how = qEnvironmentVariable(kChildVar);
    if (how.isEmpty()) GTEST_SKIP() << "runs as the application of TiedChildren.*";
    auto* child = new QProcess(QCoreApplication::instance());
    tieToApplication(child);
    child->start(QStringLiteral("sleep"), {QStringLiteral("600")});
    ASSERT_TRUE(child->waitForStarted());
    EXPECT_EQ(runningTiedChildren(), QList<qint64>{child->processId()});
    QTextStream(stdout) << "tied-child " << child->processId() << Qt::endl;
    if (how == QLatin1String("killed")) {
        QThread::sleep(600);  // until the parent test kills us
        return;
    }
    QTimer::singleShot(0, QCoreApplication::instance(), &QCoreApplication::quit);
    QCoreApplication::exec();
    EXPECT_EQ(runningTiedChildren(), QList<qint64>());
}

}  // namespace
}  // namespace tovik::core
