// The update's state holder over a fake machinery, and its dialog and layer: texts and buttons by
// status, forced updates that cannot be put away, progress texts, reuse without a download, and a
// download finished after "Later" that asks before restarting.
#include "core/errors/exceptions.h"
#include "core/theme/app_themes.h"
#include "core/theme/theme_scope.h"
#include "features/app_update/data/desktop_update_service.h"
#include "features/app_update/presentation/desktop_update_cubit.h"
#include "features/app_update/presentation/desktop_update_dialog.h"
#include "features/app_update/tests/signing_material.h"
#include "features/app_update/tests/tls_file_server.h"
#include "testing/helpers/event_loop.h"
#include "testing/helpers/shots.h"
#include "ui_kit/src/theme/app_theme.h"
#include "ui_kit/src/widgets/modal_route.h"
#include "ui_kit/src/widgets/tovik_text.h"

#include <QAbstractButton>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <QCoroTimer>

#include <gtest/gtest.h>

using namespace tovik;
using namespace tovik::app_update;
using S = DesktopUpdateStatus;

namespace {

// A test sets the answers before it acts and reads the counters afterwards. Left as it is, the
// fake has no release and no copy on disk, and a download that is started does not end.
struct FakeService final : IDesktopUpdateService {
    std::optional<DesktopUpdateInfo> release;
    std::optional<QString> existing;
    bool finish = false, failDownload = false, refuseInstall = false;
    int checks = 0, downloads = 0, installs = 0;
    Progress lastProgress;
    QCoro::Task<std::optional<DesktopUpdateInfo>> checkForUpdate() override {
        ++checks;
        co_return release;
    }
    QCoro::Task<std::optional<QString>> getExistingDownloadedUpdate(DesktopUpdateInfo) override {
        co_return existing;
    }
    QCoro::Task<QString> downloadUpdateInBackground(DesktopUpdateInfo, Progress p) override {
        // The download stays open until the test sets `finish`, looked at every 5 ms. The progress
        // callback is kept, so once a download has begun the test itself reports how far it is,
        // with whatever numbers it needs.
        ++downloads;
        lastProgress = p;
        while (!finish) co_await QCoro::sleepFor(std::chrono::milliseconds(5));
        // Reached only after `finish`, so a failing download needs both flags set.
        if (failDownload)
            throw core::Failure(
                "Security check failed: Downloaded artifact SHA-256 does not match expected checksum.");
        co_return QStringLiteral("/cache/update_2.0_5.tar.gz");
    }
    QCoro::Task<void> installAndRestart(QString) override {
        // Counted before the refusal, so a refused install counts as well. A normal return
        // restarts nothing, which leaves the holder's state after it open to be checked.
        ++installs;
        if (refuseInstall) throw core::Failure(cannotUpdateItselfText());
        co_return;
    }
};

// Version 2.0, build 5, as in the file name the fake's download returns.
DesktopUpdateInfo release(bool forced, const char* notes = "\u2022 Faster") {
    DesktopUpdateInfo i;
    i.version = QStringLiteral("2.0");
    i.buildNumber = 5;
    i.isForce = forced;
    i.releaseNotes = QString::fromUtf8(notes);
    return i;
}

// Puts the layer over an empty page, with the holder driven by the fake. A test that needs the
// widgets calls show() first, since routes() and button() look through `root`.
struct UpdateUi : ::testing::Test {
    std::shared_ptr<FakeService> service = std::make_shared<FakeService>();
    std::shared_ptr<DesktopOfflineUpdateCubit> cubit = std::make_shared<DesktopOfflineUpdateCubit>(service);
    std::unique_ptr<ui::AppTheme> root;
    void TearDown() override {
        // The widgets go before the holder is closed, so no dialog is left on screen to follow its
        // last changes.
        root.reset();
        cubit->close();
    }
    void show() {
        root = std::make_unique<ui::AppTheme>(makeDesktopOfflineUpdateListener(new QWidget, cubit));
        root->resize(900, 700);
        root->show();
        test::settle();
    }
    DesktopUpdateDialogTexts texts() { return desktopUpdateDialogTexts(*cubit, "Tovik.com"); }
    // How many dialogs lie over the page: 0 for none, 1 for the update's own, 2 when the question
    // about closing the application lies over it.
    int routes() { return int(ui::ModalRoute::routesOf(root.get()).size()); }
    // A picture of the window when TOVIK_SHOTS_DIR names a folder.
    void shot(const char* name) { EXPECT_TRUE(test::shotIfAsked(root.get(), QString::fromUtf8(name), 120)); }
    // Hidden buttons with the same label are passed over; null when no visible one has it.
    QAbstractButton* button(const QString& label) {
        for (auto* b : root->findChildren<QAbstractButton*>("update-button"))
            if (b->isVisible() && b->text() == label) return b;
        return nullptr;
    }
};

}  // namespace

// The fake's release stays empty, so the check finds nothing and the state does not leave its
// first status.
TEST_F(UpdateUi, NothingNewShowsNothing) {
    show();
    test::runSync(cubit->checkForUpdate());
    EXPECT_EQ(cubit->state().status, S::initial);
    EXPECT_EQ(routes(), 0);
}

// Follows a forced release from the prompt through the download to the install. At no step is
// there a "Later" or a close button, and the finished download installs without another question.
TEST_F(UpdateUi, AForcedUpdateCannotBePutAway) {
    service->release = release(true);
    show();
    test::runSync(cubit->checkForUpdate());
    test::settle();
    ASSERT_EQ(routes(), 1);
    EXPECT_EQ(texts().title, "Update Required");
    EXPECT_EQ(texts().message, "An update (v2.0) is required to continue using Tovik.com.");
    EXPECT_EQ(texts().buttons, QStringList{"Update Now"});
    EXPECT_FALSE(texts().closable);
    shot("31-update-required");
    cubit->dismissUpdateReadyPrompt();  // refused for a forced release
    EXPECT_EQ(cubit->state().status, S::updateAvailablePrompt);

    // `finish` is still false, so the download hangs and its dialog can be looked at for as long
    // as needed.
    button("Update Now")->click();
    test::settle();
    EXPECT_EQ(cubit->state().status, S::downloadingInBackground);
    EXPECT_EQ(texts().title, "Updating Tovik.com");
    EXPECT_TRUE(texts().buttons.isEmpty());
    EXPECT_EQ(routes(), 1);
    // Before the first report the total is not known, hence the dots in its place.
    EXPECT_EQ(desktopUpdateProgressText(cubit->state()), "0% (0.00 MB / ...)");
    // No fraction yet: a spinner beside the text; once it is known, a ring in its place.
    EXPECT_NE(root->findChild<QWidget*>("update-spinner"), nullptr);
    EXPECT_EQ(root->findChild<QWidget*>("update-progress-ring"), nullptr);
    // 5242880 bytes are 5 times 1048576 and 10485760 are 10 times, so the text reads 5.00 MB of
    // 10.00 MB; the fraction 0.5 gives the 50%.
    service->lastProgress(0.5, 5242880, 10485760);
    EXPECT_EQ(desktopUpdateProgressText(cubit->state()), "50% (5.00 MB / 10.00 MB)");
    test::settle();
    EXPECT_NE(root->findChild<QWidget*>("update-progress-ring"), nullptr);
    EXPECT_EQ(root->findChild<QWidget*>("update-spinner"), nullptr);
    shot("32-update-forced-downloading");
    test::runSync(cubit->checkForUpdate());  // skipped while downloading
    EXPECT_EQ(service->checks, 1);

    // Escape on a forced dialog asks whether to close the application.
    auto* dialog = root->findChild<QWidget*>("update-dialog");
    // The key goes straight to the dialog, so the test does not depend on which widget has the
    // focus.
    ASSERT_NE(dialog, nullptr);
    QTest::keyClick(dialog, Qt::Key_Escape);
    // The question opens over the update's dialog, which stays: two routes, not one in place of
    // the other.
    ASSERT_TRUE(test::spinUntil([&] { return routes() == 2; }));
    bool asked = false;
    for (auto* t : root->findChildren<ui::TovikText*>())
        if (t->text() == "Close Application") asked = true;
    EXPECT_TRUE(asked);
    shot("33-update-close-application");
    // Answering "Cancel" keeps the application open. The downloading dialog offers no buttons of
    // its own, so this one belongs to the question.
    for (auto* b : root->findChildren<QAbstractButton*>())
        if (b->isVisible() && b->text() == "Cancel") b->click();
    test::settle();

    // Lets the waiting download end. The install follows with no click in between, and as the fake
    // restarts nothing, the status stays at installing for the checks below.
    service->finish = true;
    ASSERT_TRUE(test::spinUntil([&] { return service->installs == 1; }));
    EXPECT_EQ(cubit->state().status, S::installing);
    EXPECT_EQ(texts().title, "Applying Update");
    shot("34-update-installing");
}

// "Later" puts the dialog away but does not stop the download. What changes is the end: where a
// download still in view may go on to install, this one has to ask first.
TEST_F(UpdateUi, LaterDuringADownloadAsksBeforeRestarting) {
    service->release = release(false);
    show();
    test::runSync(cubit->checkForUpdate());
    EXPECT_EQ(texts().title, "Update Available");
    EXPECT_EQ(texts().buttons, (QStringList{"Later", "Update Now"}));
    EXPECT_TRUE(texts().closable);
    cubit->startDownload();
    test::settle();
    service->lastProgress(0.5, 5242880, 10485760);
    shot("35-update-downloading");
    EXPECT_EQ(texts().buttons, QStringList{"Later"});
    EXPECT_FALSE(texts().closable);  // no close while a download runs
    // The status changes at once, while the dialog may take a moment to leave; that is why the
    // routes are waited for and the status is not.
    button("Later")->click();
    test::settle();
    EXPECT_EQ(cubit->state().status, S::dismissed);
    EXPECT_TRUE(test::spinUntil([&] { return routes() == 0; }));
    // The numbers differ from the earlier report, so finding 10 received bytes proves that this
    // one reached the state after the dialog was put away.
    service->lastProgress(0.25, 10, 40);  // reports still arrive
    EXPECT_EQ(cubit->state().receivedBytes, 10);

    // The download ends while dismissed: the prompt comes back as ready, and the install count of
    // 0 shows that nothing was restarted behind the user's back.
    service->finish = true;
    ASSERT_TRUE(test::spinUntil([&] { return cubit->state().status == S::updateReadyPrompt; }));
    EXPECT_EQ(service->installs, 0);
    test::settle();
    EXPECT_EQ(routes(), 1);
    EXPECT_EQ(texts().title, "Update Ready to Install");
    EXPECT_EQ(texts().buttons, (QStringList{"Later", "Restart to Update"}));
    shot("36-update-ready");
    // The click is the consent that was missing; only now does the install run.
    button("Restart to Update")->click();
    ASSERT_TRUE(test::spinUntil([&] { return service->installs == 1; }));
}

// Two ways past the usual download: a copy already on disk leads straight to the ready prompt, and
// a download that fails leads to the error dialog with a retry.
TEST_F(UpdateUi, AVerifiedCopyOnDiskAndAFailedDownload) {
    service->release = release(false, "  ");
    service->existing = QStringLiteral("/cache/update_2.0_5.tar.gz");
    show();
    test::runSync(cubit->checkForUpdate());
    EXPECT_EQ(cubit->state().status, S::updateReadyPrompt);
    EXPECT_EQ(service->downloads, 0);
    test::settle();
    EXPECT_EQ(root->findChild<QWidget*>("update-notes"), nullptr);  // blank notes are not shown
    // The release is optional, so the same call that a forced one refuses puts this prompt away.
    cubit->dismissUpdateReadyPrompt();
    EXPECT_EQ(cubit->state().status, S::dismissed);

    // With no copy on disk any more, the start has to download. Both flags are set beforehand, so
    // the fake throws without waiting.
    service->existing.reset();
    service->failDownload = service->finish = true;
    cubit->startDownload();
    ASSERT_TRUE(test::spinUntil([&] { return cubit->state().status == S::error; }));
    test::settle();
    EXPECT_EQ(texts().title, "Update Failed");
    EXPECT_EQ(texts().message, "Could not download the update. Please check your connection and try again.");
    // Which failure it was, under the message: here the hash, not the connection.
    EXPECT_EQ(texts().detail,
              "Security check failed: Downloaded artifact SHA-256 does not match expected checksum.");
    EXPECT_EQ(texts().buttons, (QStringList{"Cancel", "Retry"}));
    EXPECT_EQ(routes(), 1);
    shot("37-update-failed");
}

// Switched while the prompt shows, its texts take the new theme's colours.
TEST_F(UpdateUi, ThePromptFollowsAThemeSwitchWhileItShows) {
    // The scope takes the place of `root`, which stays null here. It is a local object, so its
    // widgets are gone before TearDown closes the holder.
    service->release = release(false);
    auto* holder = new QWidget;
    core::ThemeScope scope(core::AppThemes::lightTheme(),
                           new ui::AppTheme(makeDesktopOfflineUpdateListener(holder, cubit)));
    scope.resize(900, 700);
    scope.show();
    test::runSync(cubit->checkForUpdate());
    test::settle();
    // The scope starts light, so dark and then light are two real switches, one in each direction,
    // with the same prompt open throughout.
    for (const auto& theme : {core::AppThemes::darkTheme(), core::AppThemes::lightTheme()}) {
        // Names the theme's surface colour in a failure, to tell the two rounds apart.
        SCOPED_TRACE(theme->scheme.surface.name().toStdString());
        scope.setTheme(theme);
        test::settle();
        for (const char* name : {"update-title", "update-message"}) {
            auto* text = scope.findChild<ui::TovikText*>(name);
            ASSERT_NE(text, nullptr) << name;
            // Checked before the next line reads through it: a text without a colour of its own
            // ends the test here.
            ASSERT_TRUE(text->style().color) << name;
            // rgb() leaves out transparency, so just the red, green and blue parts are compared.
            EXPECT_EQ(text->style().color->rgb(), theme->scheme.onSurface.rgb()) << name;
        }
    }
}

// The copy on disk skips the download, so the refusal can come only from the install. The dialog
// then shows the failure's own text as its message, not the general one about the connection.
TEST_F(UpdateUi, ACopyThatCannotUpdateItselfSaysSo) {
    service->release = release(false);
    service->existing = QStringLiteral("/cache/update_2.0_5.tar.gz");
    service->refuseInstall = true;
    show();
    test::runSync(cubit->checkForUpdate());
    test::settle();
    button("Restart to Update")->click();
    ASSERT_TRUE(test::spinUntil([&] { return cubit->state().status == S::error; }));
    EXPECT_EQ(texts().title, "Update Failed");
    EXPECT_EQ(texts().message, cannotUpdateItselfText());
    shot("38-update-cannot-update-itself");
}

// What an update mode that refused its release left is told on the next start, with which failure
// it was, and offers nothing to retry.
TEST_F(UpdateUi, TheLastRefusedUpdateIsToldOnTheNextStart) {
    // The check finds nothing and leaves the screen empty, so the dialog that follows comes from
    // the report alone.
    show();
    test::runSync(cubit->checkForUpdate());
    // The reason passed in turns up unchanged as the detail, while the message above it is a
    // general one with the application's name.
    cubit->reportEarlierInstall("The update holds a link out of its tree.");
    test::settle();
    EXPECT_EQ(texts().title, "Update Failed");
    EXPECT_EQ(texts().message, "The update could not be installed. Tovik.com started again as it was.");
    EXPECT_EQ(texts().detail, "The update holds a link out of its tree.");
    EXPECT_EQ(texts().buttons, QStringList{"Cancel"});
    EXPECT_EQ(routes(), 1);
    // The texts alone do not prove that the detail is on screen, so the widget is looked up too.
    auto* detail = root->findChild<QWidget*>("update-detail");
    ASSERT_NE(detail, nullptr);
    EXPECT_TRUE(detail->isVisible());
    shot("39-update-refused-last-time");
}

// The real machinery behind the dialog: a copy that is not an installed tree hears of the release
// like any other (no failure at start), and says it cannot update itself when "Update Now" is
// pressed, before anything is downloaded; once installed, the signed release from an https server
// on 127.0.0.1 is offered and "Update Now" downloads it with progress.
TEST(UpdateOnScreen, ABuildTreeSaysSoWhenAskedBeforeDownloadingAndAnInstalledCopyDownloads) {
    using namespace tovik::app_update::testing;
    ASSERT_TRUE(material().ok) << "openssl and minisign are needed";
    // 2 MiB, long enough to arrive in many pieces. The first term repeats every 256 bytes, as 256
    // * 7 is a multiple of 256; the shift by 9 changes the pattern every 512. Byte 0 is 0 and byte
    // 512 is 1, so neighbouring blocks differ and a piece out of place changes the hash.
    QByteArray payload(2 << 20, '\0');
    for (qsizetype i = 0; i < payload.size(); ++i) payload[i] = char((i * 7) ^ (i >> 9));
    TlsFileServer server(material().cert, material().key);
    // Has to come before url(), which reads the port the system picked; 0 means that listening
    // failed. Routes can still be added afterwards, as they are looked up per request.
    ASSERT_NE(server.listen(), 0);
    // The archive's address is relative and resolves beside the manifest, to /linux/update.tar.gz.
    // Hash and length are taken from the payload itself.
    server.routes["/linux/release.json"] = TlsRoute{
        QStringLiteral(
            R"({"platforms": {"linux": {"version": "2.1.0", "build_number": 40, "url": "update.tar.gz", "sha256": "%1",
            "length": %2, "release_notes": ["Faster answers"]}}})")
            .arg(hexSha(payload))
            .arg(payload.size())
            .toUtf8()};
    // -1 announces the true length. At 64 KiB a piece, 2 MiB make 32 pieces 2 ms apart, so
    // progress has time to be reported in steps.
    server.routes["/linux/update.tar.gz"] = TlsRoute{payload, 200, -1, 2};
    // The signed comment names the same version, build, hash and length as the manifest.
    server.routes["/linux/update.tar.gz.minisig"] =
        TlsRoute{material().sign(payload, commentFor("2.1.0", 40, payload))};

    QTemporaryDir tmp;
    DesktopUpdateServiceOptions o;
    o.manifestUrl = server.url("/");
    o.publicKey = material().publicKey;
    o.downloadDir = tmp.path() + "/updates";
    // Version 1.0.0, build 10 is older than the 2.1.0, build 40 on offer, so the check has
    // something to report.
    o.runningVersion = QStringLiteral("1.0.0");
    o.runningBuild = QStringLiteral("10");
    // The server's certificate is signed by itself, so it has to be given as its own authority for
    // the connection to be accepted.
    o.caCertificates = {material().cert};
    o.installDir = tmp.path();  // no install marker: a build tree
    // Reports the updater as started without starting anything, so the test process lives on to
    // check the result.
    o.startUpdater = [](const QString&, const QStringList&) { return true; };
    auto cubit = std::make_shared<DesktopOfflineUpdateCubit>(std::make_shared<DesktopUpdateService>(o));
    auto root = std::make_unique<ui::AppTheme>(makeDesktopOfflineUpdateListener(new QWidget, cubit));
    root->resize(900, 700);
    root->show();
    // Looks the button up anew on each call, since the dialog's buttons change with the status.
    const auto shownButton = [&](const char* text) -> QAbstractButton* {
        for (auto* b : root->findChildren<QAbstractButton*>("update-button"))
            if (b->isVisible() && b->text() == text) return b;
        return nullptr;
    };
    test::runSync(cubit->checkForUpdate());
    test::settle();
    EXPECT_EQ(desktopUpdateDialogTexts(*cubit, "Tovik.com").title, "Update Available");
    ASSERT_NE(shownButton("Update Now"), nullptr);
    shownButton("Update Now")->click();
    test::settle();
    EXPECT_EQ(desktopUpdateDialogTexts(*cubit, "Tovik.com").title, "Update Failed");
    EXPECT_EQ(desktopUpdateDialogTexts(*cubit, "Tovik.com").message, cannotUpdateItselfText());
    EXPECT_EQ(desktopUpdateDialogTexts(*cubit, "Tovik.com").buttons, QStringList{"Cancel"});
    EXPECT_EQ(shownButton("Retry"), nullptr);
    // The manifest was fetched, but the archive was not even asked for: the refusal came before
    // the download, not after it. The absent .complete file says the same from the disk's side.
    EXPECT_FALSE(server.requested.contains("/linux/update.tar.gz"));
    EXPECT_FALSE(QFileInfo::exists(tmp.path() + "/updates/update_2.1.0_40.tar.gz.complete"));
    // Puts the failure away, so that the second check starts without a dialog.
    cubit->dismissOptionalPrompt();

    // An empty file is enough to make the folder count as installed. The service was built before
    // it existed, so the marker is looked for when needed and not once at the start.
    QFile marker(tmp.path() + "/.tovik-install");
    ASSERT_TRUE(marker.open(QIODevice::WriteOnly));
    marker.close();
    test::runSync(cubit->checkForUpdate());
    test::settle();
    EXPECT_EQ(desktopUpdateDialogTexts(*cubit, "Tovik.com").title, "Update Available");
    QAbstractButton* now = nullptr;
    for (auto* b : root->findChildren<QAbstractButton*>("update-button"))
        if (b->isVisible() && b->text() == "Update Now") now = b;
    ASSERT_NE(now, nullptr);
    QList<qint64> seen;
    // Listening starts before the click, so that no early report is missed. Other statuses are
    // left out, as the count is about the download alone.
    auto sub = cubit->stream().listen([&](const DesktopOfflineUpdateState& s) {
        if (s.status == S::downloadingInBackground) seen << s.receivedBytes;
    });
    now->click();
    // Here a real download over TLS has to finish, hence the longer limit of 20 seconds.
    ASSERT_TRUE(
        test::spinUntil([&] { return cubit->state().status == S::installing; }, std::chrono::seconds(20)));
    // The listener writes to the local list, so it is cut off before the list is judged.
    sub.cancel();
    // More than two reports show that progress came in steps and not just at the end; the last one
    // has to be the full 2097152 bytes.
    EXPECT_GT(seen.size(), 2);
    EXPECT_EQ(seen.last(), payload.size());
    EXPECT_TRUE(QFile::exists(tmp.path() + "/updates/update_2.1.0_40.tar.gz.complete"));
    // The same order as in the fixture's TearDown: widgets first, then the holder.
    root.reset();
    cubit->close();
}
