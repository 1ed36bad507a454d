// A data folder that cannot be written (a full disk, a file where the folder should be): the real
// executable says so and ends with status 1 instead of hanging on an empty window or crashing, and
// the start-up's dialog names the folder and lets the person quit.
#include "features/main_bloc.h"
#include "features/routes/tests/boot_fixture.h"
#include "features/storage_failure_notice.h"
#include "testing/helpers/host_environment.h"
#include "testing/helpers/shots.h"

#include <QAbstractButton>
#include <QFile>
#include <QMessageBox>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace tovik::build_paths {
extern const char hostBinary[];
}  // namespace tovik::build_paths

namespace tovik::app {
namespace {

// The host's application-support folder under XDG_DATA_HOME.
constexpr char kAppFolder[] = "tovik";

TEST(StorageFailureApp, TheExecutableExplainsAnUnwritableDataFolderAndEndsWithStatusOne) {
    struct Case {
        const char* name;
        // Makes the broken data home under `home`; returns the XDG_DATA_HOME to give.
        std::function<QString(const QTemporaryDir& home)> make;
        const char* reason;
    };
    const Case cases[] = {
        {"full disk",
         [](const QTemporaryDir& home) {
             // /dev/full takes no byte: every write of the database ends in ENOSPC.
             QDir().mkpath(home.filePath(QStringLiteral("data/%1/objectbox").arg(kAppFolder)));
             QFile::link("/dev/full",
                         home.filePath(QStringLiteral("data/%1/objectbox/data.sqlite").arg(kAppFolder)));
             return home.filePath("data");
         },
         "database or disk is full"},
        {"a file where the folder goes",
         [](const QTemporaryDir& home) {
             QFile file(home.filePath("data"));
             file.open(QIODevice::WriteOnly);
             return home.filePath("data");
         },
         "cannot create the database folder"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir home;
        ASSERT_TRUE(home.isValid());
        const QString dataHome = c.make(home);
        QProcessEnvironment env = test::isolatedHostEnvironment(home.path());
        env.insert("XDG_DATA_HOME", dataHome);
        env.insert("TOVIK_NO_DESKTOP_SETTINGS", "1");
        QProcess app;
        app.setProcessEnvironment(env);
        app.start(QString::fromUtf8(build_paths::hostBinary), {});
        ASSERT_TRUE(app.waitForStarted(10000));
        if (!app.waitForFinished(30000)) {
            app.kill();
            app.waitForFinished();
            FAIL() << "the application did not end";
        }
        const QString err = QString::fromUtf8(app.readAllStandardError());
        EXPECT_EQ(app.exitStatus(), QProcess::NormalExit) << err.toStdString();
        EXPECT_EQ(app.exitCode(), 1) << err.toStdString();
        for (const QString& expected :
             {QStringLiteral("Tovik cannot start"), QStringLiteral("Your data was not changed"),
              QStringLiteral("Data folder: ") + dataHome + u'/' + kAppFolder, QString::fromLatin1(c.reason)})
            EXPECT_TRUE(err.contains(expected)) << expected.toStdString() << "\n" << err.toStdString();
    }
}

// With a screen, the same failure is a dialog over the start-up's window; its one button quits with
// status 1. The real start-up, its storage pointed at a folder under a regular file.
TEST_F(BootFixture, AStorageFailureAtStartShowsTheDialogWhoseQuitEndsTheRunWithStatusOne) {
    QFile blocker(dir.filePath("blocked"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const QString folder = dir.filePath("blocked/data");
    std::optional<int> ended;
    BootOptions options;
    options.dataFolder = folder;
    options.firebaseInit = []() -> QCoro::Task<void> { co_return; };
    bool shown = false;
    MainOptions main{options, [&](StartTheApp*) { shown = true; }};
    main.boot.storageFailureNotice = StorageFailureNotice{true, [&](int status) { ended = status; }};
    mainBloc({"tovik"}, window.get(), main);
    test::settle();
    QMessageBox* box = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == "storageFailure" && w->isVisible()) box = qobject_cast<QMessageBox*>(w);
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(test::shotIfAsked(box, "storage-failure-dialog"));
    EXPECT_EQ(box->windowTitle(), "Tovik cannot start");
    EXPECT_TRUE(box->text().contains("Data folder: " + folder)) << box->text().toStdString();
    EXPECT_TRUE(box->text().contains("cannot create the database folder")) << box->text().toStdString();
    EXPECT_FALSE(ended);
    EXPECT_FALSE(shown);  // the start-up stopped without its root view
    EXPECT_EQ(core::AppRouter::router(), nullptr);
    const auto buttons = box->buttons();
    ASSERT_EQ(buttons.size(), 1);
    EXPECT_EQ(buttons.front()->text(), "Quit");
    buttons.front()->click();
    test::settle();
    EXPECT_EQ(ended, 1);
}

}  // namespace
}  // namespace tovik::app
