// The desktop update as a person meets it in the whole application against the stand-in: a signed
// release on an https server of 127.0.0.1 is offered over the home page after the start, its
// buttons share the dialog's row with a gap between them, at the smallest window and a wide one,
// in both themes; this copy (a build tree) says it cannot update itself when asked, and Cancel
// gives the page back. A start after an update mode that refused the downloaded release says why,
// instead of offering to restart to that same image; a forced release fits the smallest window
// without scrolling. A copy that can update itself downloads a slow release with its progress, is
// refused a release cut short, one of other bytes and one whose signature does not match (each
// saying why, nothing kept), and applies the good one until the application ends. Pictures go to
// $TOVIK_SHOTS_DIR when it is set.
#include "core/routes/app_router.h"
#include "core/theme/theme_cubit.h"
#include "features/app_update/data/desktop_update_service.h"
#include "features/app_update/domain/desktop_update_service.h"
#include "features/app_update/presentation/desktop_update_cubit.h"
#include "features/app_update/tests/signing_material.h"
#include "features/app_update/tests/tls_file_server.h"
#include "features/routes/tests/boot_fixture.h"
#include "testing/helpers/app_walkthrough.h"
#include "testing/helpers/modal_probe.h"
#include "testing/helpers/shots.h"

#include <QAbstractButton>
#include <QApplication>
#include <QTest>
#include <QElapsedTimer>
#include <QProgressBar>
#include <QDir>
#include <QFile>
#include <QScrollBar>
#include <QTemporaryDir>

namespace tovik::app {
namespace {

using app_update::testing::material;
using app_update::testing::TlsFileServer;
using app_update::testing::TlsRoute;

struct UpdateE2e : BootFixture {
    std::unique_ptr<TlsFileServer> releases;
    QTemporaryDir files;
    const QByteArray payload = QByteArray(64 * 1024, 'u');

    void SetUp() override {
        BootFixture::SetUp();
        ASSERT_TRUE(material().ok) << "openssl and minisign are needed";
        releases = std::make_unique<TlsFileServer>(material().cert, material().key);
        ASSERT_NE(releases->listen(), 0);
        releases->routes["/linux/release.json"] = TlsRoute{
            QStringLiteral(R"({"platforms": {"linux": {"version": "99.0.0", "build_number": 9900,
                "url": "update.tar.gz", "sha256": "%1", "length": %2, "release_notes": ["Faster answers"]}}})")
                .arg(app_update::testing::hexSha(payload))
                .arg(payload.size())
                .toUtf8()};
        releases->routes["/linux/update.tar.gz"] = TlsRoute{payload};
        releases->routes["/linux/update.tar.gz.minisig"] =
            TlsRoute{material().sign(payload, app_update::testing::commentFor("99.0.0", 9900, payload))};
        QFile ca(files.filePath("ca.pem"));
        ASSERT_TRUE(ca.open(QIODevice::WriteOnly));
        ca.write(material().cert.toPem());
        ca.close();
        qputenv("TOVIK_UPDATE_MANIFEST_URL", releases->url("/").toUtf8());
        qputenv("TOVIK_UPDATE_CA_FILE", ca.fileName().toUtf8());
        qputenv("TOVIK_UPDATE_PUBLIC_KEY", material().publicKey.split('\n').value(1));
        // The download folder under the cache of this test alone.
        qputenv("XDG_CACHE_HOME", files.filePath("cache").toUtf8());
    }
    void TearDown() override {
        BootFixture::TearDown();
        qunsetenv("TOVIK_UPDATE_MANIFEST_URL");
        qunsetenv("TOVIK_UPDATE_CA_FILE");
        qunsetenv("TOVIK_UPDATE_PUBLIC_KEY");
        qunsetenv("XDG_CACHE_HOME");
        qunsetenv("TOVIK_UPDATE_OUTCOME");
    }
    // The dialog's title on screen, empty while none shows (a text gtest prints when it differs).
    std::string title() {
        auto* t = test::firstShown<ui::TovikText>(window.get(), QStringLiteral("update-title"));
        return t ? t->text().toStdString() : std::string();
    }
    // A refusal with nothing to retry: `text` in the dialog's text named `name`, Cancel alone,
    // the release never fetched; Cancel puts the dialog away.
    void expectRefusal(const char* name, const QString& text, const char* shot) {
        auto* shown = test::firstShown<ui::TovikText>(window.get(), QString::fromLatin1(name));
        ASSERT_NE(shown, nullptr) << name;
        EXPECT_EQ(shown->text(), text);
        ASSERT_EQ(buttons().size(), 1);
        EXPECT_EQ(buttons()[0]->text(), "Cancel");
        EXPECT_FALSE(releases->requested.contains("/linux/update.tar.gz"));
        EXPECT_TRUE(test::shotIfAsked(window.get(), QString::fromLatin1(shot)));
        buttons()[0]->click();
        ASSERT_TRUE(test::spinUntil([&] { return title().empty(); }));
    }
    std::string shownText(const char* name) {
        auto* t = test::firstShown<ui::TovikText>(window.get(), QString::fromLatin1(name));
        return t ? t->text().toStdString() : std::string();
    }
    // The check has asked for the manifest and settled on nothing to offer: no dialog, no download.
    void expectNothingOffered() {
        const auto cubit = locator().get<app_update::DesktopOfflineUpdateCubit>();
        ASSERT_TRUE(test::spinUntil(
            [&] {
                return releases->requested.contains("/linux/release.json") &&
                       cubit->state().status == app_update::DesktopUpdateStatus::initial;
            },
            std::chrono::seconds(15)));
        test::settle();
        EXPECT_EQ(title(), "");
        EXPECT_FALSE(releases->requested.contains("/linux/update.tar.gz.minisig"));
        EXPECT_EQ(core::AppRouter::router()->location(), "/home");
    }
    // Shared with the service, which may outlive a test's body when an assertion ends it early.
    struct Held {
        QStringList started;
        std::string titleAtEnd;
        bool ended = false;
        QElapsedTimer applying;
        qint64 shownFor = 0;
    };
    // A copy that can replace itself: its own installed tree, the update mode's start and the
    // application's end held by the test.
    std::shared_ptr<Held> installedCopy() {
        const QString tree = files.filePath("installed");
        EXPECT_TRUE(QDir().mkpath(tree));
        QFile marker(tree + "/.tovik-install");
        EXPECT_TRUE(marker.open(QIODevice::WriteOnly));
        marker.write("linux 0.1.0 1\n");
        marker.close();
        const auto held = std::make_shared<Held>();
        app_update::DesktopUpdateServiceOptions o;
        o.installDir = tree;
        o.startUpdater = [held](const QString&, const QStringList& arguments) {
            held->started = arguments;
            held->applying.start();
            return true;
        };
        o.endApplication = [this, held] {
            held->ended = true;
            held->titleAtEnd = title();
            held->shownFor = held->applying.elapsed();
        };
        locator().registerSingleton<app_update::IDesktopUpdateService>(
            std::make_shared<app_update::DesktopUpdateService>(o));
        return held;
    }
    // The focus is inside the dialog shown on top.
    bool focusInside() {
        ui::ModalRoute* route = test::topRoute(window.get());
        QWidget* f = QApplication::focusWidget();
        return route && f && (f == route || route->isAncestorOf(f));
    }
    static QAbstractButton* focusedButton() { return qobject_cast<QAbstractButton*>(QApplication::focusWidget()); }
    // Tab four times round the dialog and Shift+Tab four times back, the focus never leaving it;
    // the labels of the buttons reached.
    QStringList tabRound() {
        QStringList reached;
        for (int i = 0; i < 8; ++i) {
            QTest::keyClick(QApplication::focusWidget(), i < 4 ? Qt::Key_Tab : Qt::Key_Backtab,
                            i < 4 ? Qt::NoModifier : Qt::ShiftModifier);
            EXPECT_TRUE(focusInside()) << "Tab left the dialog at " << i;
            if (focusedButton() && !focusedButton()->text().isEmpty()) reached << focusedButton()->text();
        }
        return reached;
    }
    // Tabs on to the button labelled `label` and presses it with the space bar.
    void pressByKeyboard(const QString& label) {
        for (int i = 0; i < 6 && !(focusedButton() && focusedButton()->text() == label); ++i)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        ASSERT_TRUE(focusedButton() && focusedButton()->text() == label) << label.toStdString();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    }
    QList<QAbstractButton*> buttons() {
        QList<QAbstractButton*> out;
        for (auto* b : window->findChildren<QAbstractButton*>(QStringLiteral("update-button")))
            if (b->isVisible()) out << b;
        return out;
    }
};

TEST_F(UpdateE2e, ANewerReleaseIsOfferedAndABuildTreeSaysItCannotUpdateItself) {
    bootShown(QSize(800, 600));
    ASSERT_TRUE(test::spinUntil([&] { return title() == "Update Available"; }, std::chrono::seconds(15)))
        << "no update prompt over the home page";
    EXPECT_EQ(core::AppRouter::router()->location(), "/home");
    const auto theme = locator().get<core::ThemeCubit>();
    for (const QSize size : {QSize(800, 600), QSize(1280, 800)}) {
        window->resize(size);
        for (const core::AppThemeType type : {core::AppThemeType::light, core::AppThemeType::dark}) {
            test::runSync(theme->setTheme(type));
            test::settle();
            const QList<QAbstractButton*> row = buttons();
            ASSERT_EQ(row.size(), 2);
            EXPECT_EQ(row[0]->text(), "Later");
            EXPECT_EQ(row[1]->text(), "Update Now");
            // Side by side, equally wide and apart: touching outlines read as one control.
            const QRect later(row[0]->mapTo(window.get(), QPoint()), row[0]->size());
            const QRect now(row[1]->mapTo(window.get(), QPoint()), row[1]->size());
            EXPECT_EQ(later.top(), now.top());
            EXPECT_GE(now.left() - later.right() - 1, 8) << size.width();
            EXPECT_LE(std::abs(later.width() - now.width()), 1) << size.width();
            EXPECT_TRUE(window->rect().contains(later.united(now))) << size.width();
            EXPECT_TRUE(test::shotIfAsked(window.get(), QStringLiteral("update-offered-%1-%2")
                                                            .arg(size.width())
                                                            .arg(type == core::AppThemeType::dark ? "dark" : "light")));
        }
    }
    test::runSync(theme->setTheme(core::AppThemeType::light));
    window->resize(800, 600);
    test::settle();

    buttons()[1]->click();
    ASSERT_TRUE(test::spinUntil([&] { return title() == "Update Failed"; }));
    ASSERT_NO_FATAL_FAILURE(
        expectRefusal("update-message", app_update::cannotUpdateItselfText(), "update-refused-800"));
    EXPECT_EQ(core::AppRouter::router()->location(), "/home");
}

// By keyboard, at both sizes: the offer opens with the focus inside it, Tab and Shift+Tab go round
// its buttons and never leave it, a button pressed with the space bar moves on to what follows,
// and Escape puts the dialog away from there, the focus back on the page under it.
TEST_F(UpdateE2e, TheOfferIsWalkedByKeyboardAndEscapePutsItAway) {
    bootShown(QSize(1280, 800));
    window->activateWindow();
    ASSERT_TRUE(test::spinUntil([&] { return title() == "Update Available"; }, std::chrono::seconds(15)));
    test::settle();
    for (const QSize size : {QSize(1280, 800), QSize(800, 600)}) {
        SCOPED_TRACE(size.width());
        window->resize(size);
        test::settle();
        EXPECT_TRUE(focusInside());
        const QStringList reached = tabRound();
        EXPECT_TRUE(reached.contains("Later") && reached.contains("Update Now")) << reached.join(", ").toStdString();
    }
    // "Update Now": this copy cannot update itself, and the refusal that follows keeps the focus,
    // so Escape still reaches the dialog.
    ASSERT_NO_FATAL_FAILURE(pressByKeyboard(QStringLiteral("Update Now")));
    ASSERT_TRUE(test::spinUntil([&] { return title() == "Update Failed"; }));
    test::settle();
    EXPECT_TRUE(focusInside());
    EXPECT_TRUE(test::shotIfAsked(window.get(), QStringLiteral("update-failed-by-keyboard-800")));
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : window.get(), Qt::Key_Escape);
    ASSERT_TRUE(test::spinUntil([&] { return title().empty(); })) << "Escape left the dialog up";
    test::settle();
    EXPECT_EQ(test::topRoute(window.get()), nullptr);
    EXPECT_EQ(core::AppRouter::router()->location(), "/home");
    QWidget* after = QApplication::focusWidget();
    EXPECT_TRUE(after && window->isAncestorOf(after));
}

// The release was downloaded and verified, and the update mode refused it (here: the file system
// cannot swap the trees): the next start tells that, with the reason, rather than "Update Ready to
// Install", whose restart would hand the mode the same image and come back to the same place.
TEST_F(UpdateE2e, AStartAfterARefusedInstallSaysWhyInsteadOfOfferingTheSameImage) {
    const QString folder = files.filePath("cache/tovik/tovik_desktop_updates");
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    const QString image = folder + "/update_99.0.0_9900.tar.gz";
    for (const auto& [path, bytes] :
         {std::pair{image, payload},
          std::pair{image + ".minisig",
                    material().sign(payload, app_update::testing::commentFor("99.0.0", 9900, payload))}}) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_EQ(f.write(bytes), bytes.size());
    }
    const QString why = "The trees could not be exchanged: this file system cannot swap them in one step.";
    qputenv("TOVIK_UPDATE_OUTCOME", why.toUtf8());
    bootShown(QSize(800, 600));
    ASSERT_TRUE(test::spinUntil([&] { return !title().empty(); }, std::chrono::seconds(15)));
    test::settle();
    EXPECT_EQ(title(), "Update Failed");
    // Nothing was fetched again: the image on disk was the one refused.
    ASSERT_NO_FATAL_FAILURE(expectRefusal("update-detail", why, "update-refused-last-time-800"));
}

// A forced release in the smallest window: the dialog has the room for all it holds, so nothing in
// it scrolls and "Update Now" keeps the dialog's inset below it (a scroll bar shown while the
// dialog was still coming up had narrowed the column, wrapped the message onto a second line and
// cut the button's bottom edge off, with a bar that stayed).
TEST_F(UpdateE2e, AForcedReleaseFitsTheSmallestWindowWithoutScrolling) {
    releases->routes["/linux/release.json"].body.replace("\"length\"", "\"force\": true, \"length\"");
    bootShown(QSize(800, 600));
    ASSERT_TRUE(test::spinUntil([&] { return title() == "Update Required"; }, std::chrono::seconds(15)));
    test::settle();
    QWidget* dialog = test::firstShown(window.get(), QStringLiteral("update-dialog"));
    ASSERT_NE(dialog, nullptr);
    for (auto* bar : dialog->findChildren<QScrollBar*>())
        EXPECT_FALSE(bar->isVisible()) << "the update dialog scrolls";
    ASSERT_EQ(buttons().size(), 1);
    QAbstractButton* now = buttons()[0];
    EXPECT_EQ(now->text(), "Update Now");
    const int below = dialog->height() - (now->mapTo(dialog, QPoint()).y() + now->height());
    EXPECT_GE(below, 16) << "Update Now sits on the dialog's bottom edge";
    EXPECT_TRUE(test::shotIfAsked(window.get(), QStringLiteral("update-forced-800")));
}

// No newer release (this build's own, by its build number), or no manifest at all: the home page
// as it is, with nothing over it.
TEST_F(UpdateE2e, NoNewerReleaseOffersNothing) {
    releases->routes["/linux/release.json"].body.replace("\"99.0.0\", \"build_number\": 9900",
                                                         "\"0.0.1\", \"build_number\": 1");
    bootShown(QSize(800, 600));
    ASSERT_NO_FATAL_FAILURE(expectNothingOffered());
}

TEST_F(UpdateE2e, AMissingManifestOffersNothing) {
    releases->routes.remove("/linux/release.json");
    bootShown(QSize(800, 600));
    ASSERT_NO_FATAL_FAILURE(expectNothingOffered());
}

// A copy that can replace itself (its own installed tree; the update mode's start is held by the
// test): the download shows its fraction as it comes in pieces, and every way the release can be
// wrong is refused with its reason and nothing kept, until Retry fetches the good one, which is
// applied with "Applying Update" on screen until the application ends.
TEST_F(UpdateE2e, ADownloadShowsItsProgressRefusesABadReleaseAndAppliesTheGoodOne) {
    QByteArray release;
    // 16 pieces of 64 KiB; the good one comes a piece every 200 ms, a window a busy machine's
    // test cannot miss.
    for (int i = 0; i < 16; ++i) release += QByteArray(64 * 1024, char('a' + i));
    const QString comment = app_update::testing::commentFor("99.0.0", 9900, release);
    const QByteArray goodSignature = material().sign(release, comment);
    auto& manifest = releases->routes["/linux/release.json"].body;
    manifest.replace(app_update::testing::hexSha(payload).toUtf8(), app_update::testing::hexSha(release).toUtf8());
    manifest.replace(QByteArray::number(payload.size()), QByteArray::number(release.size()));
    auto& artifact = releases->routes["/linux/update.tar.gz"];
    auto& signature = releases->routes["/linux/update.tar.gz.minisig"];
    // The first try is cut off halfway (the server announces the whole release).
    artifact = TlsRoute{release.left(release.size() / 2), 200, release.size()};
    signature = TlsRoute{goodSignature};

    const auto held = installedCopy();
    const QString tree = files.filePath("installed");
    const QStringList& started = held->started;
    const QString folder = files.filePath("cache/tovik/tovik_desktop_updates");
    const auto kept = [&] { return QDir(folder).entryList(QDir::Files); };

    bootShown(QSize(800, 600));
    ASSERT_TRUE(test::spinUntil([&] { return title() == "Update Available"; }, std::chrono::seconds(15)));
    ASSERT_EQ(buttons().size(), 2);
    buttons()[1]->click();

    const struct {
        const char* what;
        const char* reason;
        std::function<void()> next;  // what the server sends at the next try
    } refusals[] = {
        {"cut off", "The update ended before its length.",
         [&] { artifact = TlsRoute{QByteArray(release).replace(0, 1, "z")}; }},
        {"other bytes", "Security check failed: Downloaded artifact SHA-256 does not match expected checksum.",
         [&] {
             artifact = TlsRoute{release};
             signature = TlsRoute{material().sign(QByteArray(release).replace(0, 1, "z"), comment)};
         }},
        {"a signature of other bytes", "The update's signature does not match.",
         [&] {
             // The good release at last, slowly: its progress can be watched.
             artifact = TlsRoute{release, 200, -1, 200};
             signature = TlsRoute{goodSignature};
         }},
    };
    for (const auto& r : refusals) {
        ASSERT_TRUE(test::spinUntil([&] {
            return title() == "Update Failed" && shownText("update-detail") == r.reason;
        })) << r.what << ": " << title() << ", " << shownText("update-detail");
        EXPECT_EQ(shownText("update-message"),
                  "Could not download the update. Please check your connection and try again.");
        EXPECT_TRUE(kept().isEmpty()) << r.what << ": " << kept().join(' ').toStdString();
        EXPECT_TRUE(started.isEmpty()) << r.what;
        const QList<QAbstractButton*> row = buttons();
        ASSERT_EQ(row.size(), 2) << r.what;
        EXPECT_EQ(row[0]->text(), "Cancel");
        EXPECT_EQ(row[1]->text(), "Retry");
        r.next();
        row[1]->click();
    }

    // The fraction as it comes: the bar and the ring beside the text follow it.
    ASSERT_TRUE(test::spinUntil([&] { return title() == "Downloading Update"; }));
    QWidget* ring = nullptr;
    ASSERT_TRUE(test::spinUntil([&] {
        ring = test::firstShown(window.get(), QStringLiteral("update-progress-ring"));
        return ring && shownText("update-progress-text").rfind("0%", 0) != 0;
    })) << "no circular indicator while the download runs";
    const std::string progress = shownText("update-progress-text");
    EXPECT_NE(progress.find(" MB / 1.00 MB)"), std::string::npos) << progress;
    auto* bar = test::firstShown<QProgressBar>(window.get(), QStringLiteral("update-progress"));
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->maximum(), 1000);
    EXPECT_GT(bar->value(), 0);
    EXPECT_TRUE(test::shotIfAsked(window.get(), QStringLiteral("update-downloading-800")));

    // Verified, it is applied at once: the update mode starts and the dialog says so, with a
    // spinner, until the application ends.
    ASSERT_TRUE(test::spinUntil([&] { return title() == "Applying Update"; }, std::chrono::seconds(10)));
    EXPECT_NE(test::firstShown(window.get(), QStringLiteral("update-spinner")), nullptr)
        << "no spinner while the update is applied";
    EXPECT_EQ(shownText("update-progress-text"), "Installing update...");
    bar = test::firstShown<QProgressBar>(window.get(), QStringLiteral("update-progress"));
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->maximum(), 0) << "the install's bar runs without a fraction";
    EXPECT_TRUE(buttons().isEmpty());
    ASSERT_TRUE(test::spinUntil([&] { return !started.isEmpty(); }));
    EXPECT_EQ(started.value(0), "--update-mode");
    EXPECT_EQ(started.value(1), folder + "/update_99.0.0_9900.tar.gz");
    EXPECT_EQ(started.value(3), tree);
    EXPECT_TRUE(test::shotIfAsked(window.get(), QStringLiteral("update-applying-800")));
    window->resize(1280, 800);
    test::settle();
    EXPECT_TRUE(test::shotIfAsked(window.get(), QStringLiteral("update-applying-1280")));
    ASSERT_TRUE(test::spinUntil([&] { return held->ended; }, std::chrono::seconds(10)));
    EXPECT_EQ(held->titleAtEnd, "Applying Update");
    // Long enough after the update mode started to be read, not a flash before the window goes.
    EXPECT_GE(held->shownFor, 1000);
}

// The download and the ready prompt by keyboard, in a copy that can replace itself: "Update Now"
// pressed with the space bar moves on to the download with the focus still inside, Escape puts the
// download's dialog away while it goes on, and once the release is verified the ready prompt asks
// before the restart, with Tab on its two buttons and Escape putting it away.
TEST_F(UpdateE2e, TheDownloadAndTheReadyPromptAreWalkedByKeyboard) {
    QByteArray release;
    for (int i = 0; i < 8; ++i) release += QByteArray(64 * 1024, char('a' + i));
    auto& manifest = releases->routes["/linux/release.json"].body;
    manifest.replace(app_update::testing::hexSha(payload).toUtf8(), app_update::testing::hexSha(release).toUtf8());
    manifest.replace(QByteArray::number(payload.size()), QByteArray::number(release.size()));
    releases->routes["/linux/update.tar.gz"] = TlsRoute{release, 200, -1, 200};  // a piece every 200 ms
    releases->routes["/linux/update.tar.gz.minisig"] =
        TlsRoute{material().sign(release, app_update::testing::commentFor("99.0.0", 9900, release))};
    const auto held = installedCopy();
    bootShown(QSize(800, 600));
    window->activateWindow();
    ASSERT_TRUE(test::spinUntil([&] { return title() == "Update Available"; }, std::chrono::seconds(15)));
    test::settle();
    ASSERT_NO_FATAL_FAILURE(pressByKeyboard(QStringLiteral("Update Now")));
    ASSERT_TRUE(test::spinUntil([&] { return title() == "Downloading Update"; }));
    test::settle();
    EXPECT_TRUE(focusInside());
    EXPECT_TRUE(tabRound().contains("Later"));
    EXPECT_TRUE(test::shotIfAsked(window.get(), QStringLiteral("update-downloading-by-keyboard-800")));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    ASSERT_TRUE(test::spinUntil([&] { return title().empty(); })) << "Escape left the download's dialog up";
    EXPECT_TRUE(held->started.isEmpty());

    ASSERT_TRUE(test::spinUntil([&] { return title() == "Update Ready to Install"; }, std::chrono::seconds(15)));
    window->resize(1280, 800);
    test::settle();
    EXPECT_TRUE(focusInside());
    const QStringList reached = tabRound();
    EXPECT_TRUE(reached.contains("Later") && reached.contains("Restart to Update")) << reached.join(", ").toStdString();
    // Both labels whole: "Restart to Update" and its icon had ended in "Restart to Upd...".
    for (QAbstractButton* b : buttons())
        EXPECT_LE(b->sizeHint().width(), b->width()) << b->text().toStdString() << " is cut";
    EXPECT_TRUE(test::shotIfAsked(window.get(), QStringLiteral("update-ready-by-keyboard-1280")));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    ASSERT_TRUE(test::spinUntil([&] { return title().empty(); })) << "Escape left the ready prompt up";
    test::settle();
    EXPECT_TRUE(held->started.isEmpty()) << "put away, it restarted all the same";
    QWidget* after = QApplication::focusWidget();
    EXPECT_TRUE(after && window->isAncestorOf(after));
}

}  // namespace
}  // namespace tovik::app
