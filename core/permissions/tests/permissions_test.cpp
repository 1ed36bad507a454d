/*
 * Exercises permission requests and file picking against fakes, so no platform prompt opens. The
 * permission tests put a service in the locator or build one directly, feed it scripted plugin
 * answers and replace the confirmation dialog with a lambda. The picker tests swap the
 * process-wide picker for one whose answers are plain fields, then read the messages gathered by
 * the error callback. Locator and picker outlive a single test, so whichever test sets them also
 * resets them.
 */
#include "core/permissions/app_permissions.h"
#include "core/permissions/app_pickers.h"
#include "platform/locator/service_locator.h"
#include "testing/helpers/event_loop.h"

#include <gtest/gtest.h>
#include <QTemporaryDir>

using namespace tovik;
using namespace tovik::core;

namespace {

using Answer = PlatformPermissionPlugin::Answer;

struct FakePlugin : PlatformPermissionPlugin {
    // The silent look and the prompt answer separately. With these defaults a request is denied at
    // first and granted only once it prompts.
    Answer silent = Answer::denied, prompted = Answer::granted;
    int prompts = 0;
    QCoro::Task<Answer> status(AppPermissionKind) override { co_return Answer(silent); }
    QCoro::Task<Answer> request(AppPermissionKind) override {
        // Only request() counts, so a silent status() look leaves the number unchanged.
        ++prompts;
        co_return Answer(prompted);
    }
};

TEST(Permissions, DesktopGrantsEveryKindWithoutADialog) {
    locator().reset();
    locator().registerSingleton<AppPermissionService>(std::make_shared<PermissionHandlerService>());
    int dialogs = 0;
    AppPermissions::setConfirmationDialog([&](QWidget*, QString, QString, QString) -> QCoro::Task<bool> {
        ++dialogs;
        // Answers yes so that an unexpected dialog cannot hang the test; the count below reveals
        // it.
        co_return true;
    });
    QWidget view;
    for (auto kind : {AppPermissionKind::camera, AppPermissionKind::microphone, AppPermissionKind::photos,
                      AppPermissionKind::documents, AppPermissionKind::storage})
        EXPECT_TRUE(test::runSync(AppPermissions::ensure(&view, kind))) << toString(kind).toStdString();
    EXPECT_EQ(dialogs, 0);
    EXPECT_EQ(toString(AppPermissionStatus::permanentlyDenied), "AppPermissionStatus.permanentlyDenied");
    locator().reset();
}

TEST(Permissions, RequestPromptsOnlyAfterADeniedSilentLook) {
    auto plugin = std::make_shared<FakePlugin>();
    PermissionHandlerService service({}, plugin);
    EXPECT_EQ(test::runSync(service.request(AppPermissionKind::microphone)), AppPermissionStatus::granted);
    EXPECT_EQ(plugin->prompts, 1);
    // The prompt would still answer granted, so a permanentlyDenied result and an unchanged count
    // of 1 show that the silent answer ended the request.
    plugin->silent = Answer::permanentlyDenied;
    EXPECT_EQ(test::runSync(service.request(AppPermissionKind::microphone)),
              AppPermissionStatus::permanentlyDenied);
    EXPECT_EQ(plugin->prompts, 1);
    // A provisional answer maps to granted; no separate status reaches the caller.
    plugin->silent = Answer::provisional;
    EXPECT_EQ(test::runSync(service.check(AppPermissionKind::camera)), AppPermissionStatus::granted);
    // With a plugin given, checking documents is a programming error and throws, while ensure() in
    // the desktop test accepts the same kind.
    EXPECT_THROW(test::runSync(service.check(AppPermissionKind::documents)), std::logic_error);
}

TEST(Permissions, ABlockedPermissionOffersTheSettings) {
    auto plugin = std::make_shared<FakePlugin>();
    // Restricted must lead to the settings offer, just as a permanent denial would.
    plugin->silent = Answer::restricted;
    locator().reset();
    locator().registerSingleton<AppPermissionService>(
        std::make_shared<PermissionHandlerService>(nullptr, plugin));
    QString shownMessage, shownConfirm;
    bool settings = false;
    AppPermissions::setConfirmationDialog(
        [&](QWidget*, QString title, QString message, QString confirm) -> QCoro::Task<bool> {
            EXPECT_EQ(title, "Permission required");
            shownMessage = message;
            shownConfirm = confirm;
            co_return true;
        });
    AppPermissions::setOpenSettings([&] { settings = true; });
    QWidget view;
    // False although the dialog is accepted: opening the settings does not itself grant anything.
    EXPECT_FALSE(test::runSync(AppPermissions::ensure(&view, AppPermissionKind::microphone)));
    EXPECT_EQ(shownMessage, "Microphone permission is off. Enable it in Settings to use voice.");
    EXPECT_EQ(shownConfirm, "Go to Settings");
    EXPECT_TRUE(settings);
    // Both callbacks hold references to locals of this test, so they must be removed before it
    // returns.
    AppPermissions::setConfirmationDialog({});
    AppPermissions::setOpenSettings({});
    locator().reset();
}

// A field left unset plays the user cancelling. The error affects pickImage alone.
struct FakePickers : PlatformPickers {
    std::optional<QString> image;
    std::optional<QStringList> files;
    std::optional<QString> dir;
    std::optional<PlatformPickerError> error;
    QCoro::Task<std::optional<QString>> pickImage(int) override {
        // Thrown inside the coroutine, so it surfaces where the task is awaited.
        if (error) throw *error;
        co_return std::optional<QString>(image);
    }
    QCoro::Task<std::optional<QStringList>> pickFiles(QStringList) override {
        co_return std::optional<QStringList>(files);
    }
    QCoro::Task<std::optional<QString>> pickDirectory() override { co_return std::optional<QString>(dir); }
};

struct PickerFixture : ::testing::Test {
    QTemporaryDir dir;
    // The test keeps a pointer to the very object that setPlatform receives, so fields changed
    // halfway through a test affect the next pick.
    std::shared_ptr<FakePickers> pickers = std::make_shared<FakePickers>();
    QStringList errors;
    PickerError onError = [this](const QString& m) { errors << m; };
    void SetUp() override {
        AppImagePicker::setPlatform(pickers);
        locator().reset();
        locator().registerSingleton<AppPermissionService>(std::make_shared<PermissionHandlerService>());
    }
    void TearDown() override {
        // An empty pointer removes the fake, which would otherwise stay in place for later tests.
        AppImagePicker::setPlatform({});
        locator().reset();
    }
    // Makes a file of exactly this many bytes. WriteOnly truncates, so the loop over cases can
    // reuse the name "f" without an earlier, larger size showing through. The file is flushed and
    // closed when f goes out of scope on return.
    QString fileOf(qint64 bytes, const QString& name = "f") {
        QFile f(dir.filePath(name));
        f.open(QIODevice::WriteOnly);
        f.write(QByteArray(bytes, 'x'));
        return f.fileName();
    }
};

TEST_F(PickerFixture, ImageSizeLimits) {
    struct Case {
        qint64 size;
        std::optional<qint64> min, max;
        QString error;  // empty: the file passes
    };
    // The limits are binary units: 204800 is 200 * 1024, reported as 200KB, and 5242880 is 5 *
    // 1024 * 1024, reported as 5MB. The last two rows pin the upper edge: one byte over fails, the
    // exact size passes.
    const Case cases[] = {
        {300000, 204800, {}, ""},
        {100000, 204800, {}, "Image is too small. Minimum required size is 200KB."},
        {5242881, {}, 5242880, "Selected image must be 5MB or less."},
        {5242880, {}, 5242880, ""},
    };
    for (const auto& c : cases) {
        errors.clear();
        pickers->image = fileOf(c.size);
        // Options takes the maximum before the minimum, the reverse of the Case columns.
        const auto picked =
            test::runSync(AppImagePicker::pickRaw(onError, ImageSource::gallery, {85, c.max, c.min, {}}));
        EXPECT_EQ(picked.has_value(), c.error.isEmpty()) << c.size;
        // value(0) gives an empty string for an empty list, so passing cases match their empty
        // error.
        EXPECT_EQ(errors.value(0), c.error);
    }
}

TEST_F(PickerFixture, CameraAndRefusedAccess) {
    QWidget view;
    EXPECT_EQ(test::runSync(AppImagePicker::pickFromCamera(&view, 85, onError)), std::nullopt);
    EXPECT_EQ(errors.value(0), "Camera is not supported on desktop devices.");
    errors.clear();
    pickers->error = PlatformPickerError("photo_access_denied", "");
    EXPECT_EQ(test::runSync(AppImagePicker::pickFromGallery(&view, onError)), std::nullopt);
    // Comparing the whole list also proves that the refusal is reported once.
    EXPECT_EQ(errors, QStringList{"Photo permission is off. Enable it in Settings to choose images."});
    errors.clear();
    pickers->error = PlatformPickerError("io", "");
    test::runSync(AppImagePicker::pickRaw(onError, ImageSource::gallery, {}));
    // The failure carried no message, so its code appears in the text instead.
    EXPECT_EQ(errors.value(0), "Failed to pick image: io");
}

TEST_F(PickerFixture, PdfAndFolders) {
    // One byte over 2 * 1024 * 1024. The second file has exactly that size and passes, so the
    // limit is inclusive.
    pickers->files = QStringList{fileOf(2097153, "a.pdf")};
    EXPECT_EQ(test::runSync(AppFilePicker::pickPdf(2097152, onError)), std::nullopt);
    EXPECT_EQ(errors.value(0), "File size must be less than 2MB.");
    pickers->files = QStringList{fileOf(2097152, "b.pdf")};
    EXPECT_EQ(test::runSync(AppFilePicker::pickPdf(2097152, onError)), dir.filePath("b.pdf"));
    // Two picked files give no result: pickPdf answers with a single path or none.
    pickers->files = QStringList{"x.pdf", "y.pdf"};
    EXPECT_EQ(test::runSync(AppFilePicker::pickPdf(2097152, onError)), std::nullopt);
    EXPECT_EQ(test::runSync(AppFilePicker::pickDirectory()), std::nullopt);
    pickers->dir = dir.path();
    EXPECT_EQ(test::runSync(AppFilePicker::pickDirectory()), dir.path());
}

}  // namespace
