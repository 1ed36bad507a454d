// The face assistant as a person uses it, in the whole application against the stand-in: a
// selfie from the (faked) picker, the eight steps answered by tapping their cards, the look with
// its products, the save through the real save dialog, and a new start with the earlier photos
// listed. Pictures of each stage go to $TOVIK_SHOTS_DIR (else <build>/screenshots/face).
#include "core/permissions/app_pickers.h"
#include "core/services/platform_share.h"
#include "features/gpt_face/presentation/pages/gpt_face_page.h"
#include "features/gpt_face/presentation/widgets/face_look.h"
#include "features/gpt_face/presentation/widgets/gpt_face_stepper_header.h"
#include "features/gpt_face/tests/face_fakes.h"
#include "features/routes/tests/boot_fixture.h"
#include "testing/helpers/app_walkthrough.h"
#include "testing/helpers/page_probe.h"
#include "ui_kit/components/feedback/tovik_snack_bar.h"
#include "ui_kit/components/images/tovik_images.h"
#include "ui_kit/components/picker/tovik_image_picker_card.h"
#include "ui_kit/src/widgets/tovik_text.h"

#include <QAbstractButton>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QVariantAnimation>

namespace tovik::app {
namespace {

using namespace std::chrono_literals;

class OnePicker final : public core::PlatformPickers {
  public:
    QString path;
    QCoro::Task<std::optional<QString>> pickImage(int) override {
        std::optional<QString> copy = path;
        co_return copy;
    }
    QCoro::Task<std::optional<QStringList>> pickFiles(QStringList) override { co_return std::nullopt; }
    QCoro::Task<std::optional<QString>> pickDirectory() override { co_return std::nullopt; }
};

struct FaceE2e : PersonFixture {
    QTemporaryDir files;
    std::shared_ptr<OnePicker> picker = std::make_shared<OnePicker>();

    void TearDown() override {
        core::AppImagePicker::setPlatform(nullptr);
        PersonFixture::TearDown();
    }
    void tap(QWidget* w) {
        test::pressAndRelease(w, QPointF(10, 10));
        test::settle();
    }
    // The card of an option by its label.
    void choose(const QString& label) {
        test::settle();
        QWidget* found = nullptr;
        for (QWidget* w : window->findChildren<QWidget*>(QStringLiteral("face-option")))
            if (w->isVisible() && w->accessibleName() == label) found = w;
        ASSERT_NE(found, nullptr) << label.toStdString();
        tap(found);
    }
    // Where the page's snack bars show.
    QWidget* page() { return test::firstShown<QWidget>(window.get(), QStringLiteral("face-expanded")); }
    QString title() {
        auto* t = shown<ui::TovikText>(QStringLiteral("face-step-title"));
        return t ? t->text() : QString();
    }
    // A noisy JPEG selfie behind the picker, the application booted and signed in at 1100 x 900,
    // and the face page opened.
    void openWithSelfie() {
        picker->path = files.filePath(QStringLiteral("selfie.jpg"));
        ASSERT_TRUE(gpt_face::fakes::writeFile(picker->path, gpt_face::fakes::noiseJpeg(320, 3)));
        core::AppImagePicker::setPlatform(picker);
        BootOptions options;
        options.firebaseLimit = 100ms;
        boot(options);
        window->setMinimumSize(0, 0);
        window->resize(1100, 900);
        window->show();
        signIn();
        core::AppRouter::router()->push(QStringLiteral("/face-gpt"));
    }
};

TEST_F(FaceE2e, ASelfieThroughTheStepsToALookWithProducts) {
    const test::Shots shot{.folder = QStringLiteral("face"), .runOut = {QStringLiteral("face-step-fade")}};
    ASSERT_NO_FATAL_FAILURE(openWithSelfie());
    ASSERT_GE(QFileInfo(picker->path).size(), 100 * 1024);
    ASSERT_TRUE(test::spinUntil([&] { return shown<QWidget>("face-expanded") != nullptr; }));
    ASSERT_TRUE(test::spinUntil([&] { return shown<QWidget>("face-history-tile") != nullptr; }));
    EXPECT_TRUE(showsText(QStringLiteral("Upload your selfie")));
    EXPECT_TRUE(showsText(QStringLiteral("12% Completed")));
    shot(window.get(), "01-selfie-empty");

    // A selfie of 99 KiB is refused by the picker with its own text.
    const QString small = files.filePath(QStringLiteral("small.jpg"));
    ASSERT_TRUE(gpt_face::fakes::writeFile(small, gpt_face::fakes::noiseJpeg(320, 4).left(99 * 1024)));
    picker->path = small;
    press(QStringLiteral("face-main"));
    ASSERT_TRUE(test::spinUntil(
        [&] { return showsText(QStringLiteral("Image is too small. Minimum required size is 100KB.")); }));
    picker->path = files.filePath(QStringLiteral("selfie.jpg"));
    press(QStringLiteral("face-main"));  // "Select a photo to proceed" opens the picker
    ASSERT_TRUE(test::spinUntil([&] {
        return shown<QWidget>(QStringLiteral("face-selfie-card")) &&
               shown<ui::TovikImagePickerCard>(QStringLiteral("face-selfie-card"))->hasImage();
    }));
    shot(window.get(), "02-selfie-ready");
    press(QStringLiteral("face-main"));
    EXPECT_EQ(title(), "Which best describes your skin tone?");
    choose(QStringLiteral("Light Medium"));
    shot(window.get(), "03-skin-tone");
    press(QStringLiteral("face-main"));
    choose(QStringLiteral("Hazel"));
    press(QStringLiteral("face-main"));
    choose(QStringLiteral("Black"));
    press(QStringLiteral("face-main"));
    choose(QStringLiteral("Fairly Comfortable"));
    shot(window.get(), "04-makeup");
    press(QStringLiteral("face-main"));
    // Step 5 names the first missing shade.
    press(QStringLiteral("face-main"));
    EXPECT_EQ(title(), "Refine Eyeliners & Lip Accents");
    choose(QStringLiteral("Plum"));
    choose(QStringLiteral("Reds"));
    choose(QStringLiteral("Blues"));
    shot(window.get(), "05-shades");
    press(QStringLiteral("face-main"));
    choose(QStringLiteral("Pinks"));
    press(QStringLiteral("face-main"));
    choose(QStringLiteral("Wrinkles"));
    choose(QStringLiteral("Redness"));
    shot(window.get(), "06-concerns");
    press(QStringLiteral("face-main"));  // "Generate Look"
    ASSERT_TRUE(test::spinUntil([&] { return showsText(QStringLiteral("Your Recommended Looks")); }));
    EXPECT_TRUE(showsText(QStringLiteral("Recommended Products (3)")));
    EXPECT_TRUE(showsText(QStringLiteral("$12.50")));
    ASSERT_TRUE(test::spinUntil([&] {
        auto* img = shown<ui::TovikNetworkImage>(QStringLiteral("face-result-image"));
        return img && img->phase() == ui::TovikNetworkImage::Phase::loaded;
    }));
    shot(window.get(), "07-look-expanded");
    // The save control over the picture shows its whole caption in both layouts.
    const auto showsWholeCaption = [&](const QString& caption) {
        auto* save = shown<QWidget>(QStringLiteral("face-save-look"));
        if (!save) return false;
        std::unique_ptr<QWidget> natural(gpt_face::button(true, caption, {}, ui::TovikAppButtonSize::medium,
                                                          gpt_face::glyph::downloadRounded));
        return save->width() >= natural->sizeHint().width();
    };
    EXPECT_TRUE(showsWholeCaption(QStringLiteral("Download Look")));
    // Each button's icons stand at its size's icon size: 16 on the medium save control, 18 on the
    // large redesign button.
    const auto iconOf = [&](const char* name) {
        auto* b = shown<ui::TovikAppButton>(QString::fromLatin1(name));
        return b ? b->options().prefix.sizeOr(b->iconSize()) : 0.0;
    };
    EXPECT_EQ(iconOf("face-save-look"), 16);
    EXPECT_EQ(iconOf("face-redesign"), 18);
    // "Download Look" asks where through the save dialog: a cancel says nothing, a name chosen gets
    // the look as a JPEG under it and says so.
    for (const bool accept : {false, true}) {
        SCOPED_TRACE(accept ? "saved" : "cancelled");
        ASSERT_NE(page(), nullptr);
        if (auto* bar = ui::TovikSnackBar::current(page())) bar->dismiss();
        press(QStringLiteral("face-save-look"));
        QFileDialog* dialog = test::openedFileDialog();
        ASSERT_NE(dialog, nullptr) << "no save dialog";
        auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(name, nullptr);
        EXPECT_TRUE(name->text().startsWith(u"ZeriZUR_Style_")) << name->text().toStdString();
        const QString target = files.filePath(QStringLiteral("look.jpg"));
        if (accept) {
            name->setText(target);
            static_cast<QDialog*>(dialog)->accept();
            ASSERT_TRUE(test::spinUntil([&] {
                auto* bar = ui::TovikSnackBar::current(page());
                return bar && bar->message() == u"Image saved to downloads.";
            }));
            QFile kept(target);
            ASSERT_TRUE(kept.open(QIODevice::ReadOnly)) << "nothing saved";
            EXPECT_TRUE(kept.readAll().startsWith("\xFF\xD8"));
        } else {
            static_cast<QDialog*>(dialog)->reject();
            test::settle();
            QTest::qWait(100);
            auto* bar = ui::TovikSnackBar::current(page());
            EXPECT_FALSE(bar && !bar->isLeaving()) << bar->message().toStdString();
            EXPECT_FALSE(QFile::exists(target));
        }
        ASSERT_TRUE(test::spinUntil([] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (qobject_cast<QFileDialog*>(w) && w->isVisible()) return false;
            return true;
        }));
    }
    const auto sent = backend.requestsTo("/app/zeriZUR");
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(QString::fromUtf8(sent[0].part("question00")->data), "Fine Lines & Wrinkles,Redness");
    EXPECT_EQ(QString::fromUtf8(sent[0].part("makeup")->data),
              "Fairly Comfortable, I enjoy makeup but want to learn what best suits my features.");

    window->resize(599, 900);
    ASSERT_TRUE(test::spinUntil([&] { return shown<QWidget>("face-compact") != nullptr; }));
    press(QStringLiteral("face-next-product"));
    EXPECT_TRUE(showsText(QStringLiteral("2/3")));
    // The narrow layout's look is the same picture, loaded again.
    EXPECT_TRUE(test::spinUntil([&] {
        auto* img = shown<ui::TovikNetworkImage>(QStringLiteral("face-result-image"));
        return img && img->phase() == ui::TovikNetworkImage::Phase::loaded;
    }));
    shot(window.get(), "08-look-compact");
    EXPECT_TRUE(showsWholeCaption(QStringLiteral("Save Look")));

    press(QStringLiteral("face-redesign"));
    EXPECT_EQ(title(), "Upload your selfie");
    shot(window.get(), "09-new-start-compact");
}

// A skin tone is chosen by a click anywhere on its tile, as a person clicks: on the widget under
// the pointer at the tile's middle (its picture or its name), not on the tile's own margin.
TEST_F(FaceE2e, ASkinToneTileTakesAClickOnItsMiddle) {
    ASSERT_NO_FATAL_FAILURE(openWithSelfie());
    ASSERT_TRUE(test::spinUntil([&] { return shown<QWidget>("face-history-tile") != nullptr; }));
    press(QStringLiteral("face-main"));
    ASSERT_TRUE(test::spinUntil([&] {
        auto* card = shown<ui::TovikImagePickerCard>(QStringLiteral("face-selfie-card"));
        return card && card->hasImage();
    }));
    press(QStringLiteral("face-main"));
    ASSERT_EQ(title(), "Which best describes your skin tone?");
    const auto tileNamed = [&](const QString& label) -> QWidget* {
        for (QWidget* w : window->findChildren<QWidget*>(QStringLiteral("face-option")))
            if (w->isVisible() && w->accessibleName().startsWith(label)) return w;
        return nullptr;
    };
    QWidget* tile = tileNamed(QStringLiteral("Light Medium"));
    ASSERT_NE(tile, nullptr);
    const QPoint middle = tile->mapTo(window.get(), tile->rect().center());
    QWidget* under = window->childAt(middle);
    ASSERT_NE(under, nullptr);
    QTest::mouseClick(under, Qt::LeftButton, {}, under->mapFrom(window.get(), middle));
    test::settle();
    ASSERT_TRUE(test::spinUntil([&] {
        QWidget* t = tileNamed(QStringLiteral("Light Medium"));
        return t && t->accessibleName().endsWith(QStringLiteral("(selected)"));
    })) << "the tile under "
        << under->metaObject()->className() << " was not chosen";
    press(QStringLiteral("face-main"));
    EXPECT_NE(title(), "Which best describes your skin tone?");
    EXPECT_FALSE(showsText(QStringLiteral("Please select a skin tone.")));
}

// Wide, the step stands centred under the fixed header whether the list's scroll bar shows or not
// (the bar narrowed the list on the right only, so the step stood 7 px left of the header), and
// the action bar under the list.
TEST_F(FaceE2e, TheStepStandsCentredUnderItsHeader) {
    ASSERT_NO_FATAL_FAILURE(openWithSelfie());
    ASSERT_TRUE(test::spinUntil([&] { return shown<QWidget>("face-history-tile") != nullptr; }));
    for (const int height : {700, 1400}) {
        SCOPED_TRACE(height);
        window->resize(1280, height);
        test::settle();
        auto* scroll = shown<QScrollArea>(QStringLiteral("face-scroll"));
        ASSERT_NE(scroll, nullptr);
        EXPECT_EQ(scroll->verticalScrollBar()->maximum() > 0, height == 700);
        auto* header = test::firstShown<gpt_face::GptFaceStepperHeader>(window.get());
        QWidget* card = shown<QWidget>(QStringLiteral("face-selfie-card"));
        ASSERT_TRUE(header && card);
        const auto centre = [&](QWidget* w) { return w->mapTo(window.get(), w->rect().center()).x(); };
        EXPECT_NEAR(centre(card), centre(header), 1);
        // The action bar stands under the list, whole in the window however long the step is.
        QWidget* bar = shown<QWidget>(QStringLiteral("face-action-bar"));
        ASSERT_NE(bar, nullptr);
        EXPECT_FALSE(scroll->isAncestorOf(bar));
        const QRect barRect(bar->mapTo(window.get(), QPoint()), bar->size());
        EXPECT_TRUE(window->rect().contains(barRect)) << barRect.y() << "+" << barRect.height();
        EXPECT_NEAR(centre(bar), centre(header), 1);
        test::saveShot(window.get(), QStringLiteral("face"), QStringLiteral("centred-%1").arg(height));
    }
}

TEST(FaceTexts, CaptionsCountCalendarDaysAndPricesShowCents) {
    const QDateTime now(QDate(2026, 12, 17), QTime(0, 30));  // half past midnight, local time
    auto at = [](QDate d, QTime t) { return QDateTime(d, t).toUTC().toString(Qt::ISODate); };
    struct Row {
        QString uploaded;
        std::optional<QString> caption;
    } rows[] = {
        {at(QDate(2026, 12, 17), QTime(0, 5)), QStringLiteral("Today, 12:05 AM")},
        // Less than an hour ago, but on the day before.
        {at(QDate(2026, 12, 16), QTime(23, 50)), QStringLiteral("Yesterday")},
        {at(QDate(2026, 12, 15), QTime(9, 5)), QStringLiteral("Dec 15")},
        {at(QDate(2025, 3, 4), QTime(9, 5)), QStringLiteral("Mar 4, 2025")},
        {at(QDate(2026, 12, 20), QTime(9, 5)), QStringLiteral("Dec 20")},
        {QStringLiteral("yesterday-ish"), std::nullopt},
        {QString(), std::nullopt},
    };
    for (const Row& r : rows)
        EXPECT_EQ(gpt_face::faceHistoryCaption(r.uploaded, now), r.caption) << r.uploaded.toStdString();
    EXPECT_EQ(gpt_face::faceHistoryCaption(at(QDate(2026, 12, 17), QTime(9, 5)),
                                           QDateTime(QDate(2026, 12, 17), QTime(20, 0))),
              QStringLiteral("Today, 9:05 AM"));

    EXPECT_EQ(gpt_face::facePriceText(12.5), QStringLiteral("$12.50"));
    EXPECT_EQ(gpt_face::facePriceText(1234.5), QStringLiteral("$1234.50"));
    EXPECT_FALSE(gpt_face::facePriceText(0.0).has_value());
    EXPECT_FALSE(gpt_face::facePriceText(std::nullopt).has_value());
    QStringList completed;
    for (int step = 0; step < 8; ++step) completed << gpt_face::faceCompletedText(step);
    EXPECT_EQ(completed.join(",").toStdString(),
              "12% Completed,25% Completed,37% Completed,50% Completed,"
              "62% Completed,75% Completed,87% Completed,100% Completed");
}

}  // namespace
}  // namespace tovik::app
