// Every assistant that takes a file, through the real file dialog (the widget one, offscreen): the
// person opens the picker from the page, chooses a file, and sees it attached there.
#include "features/gpt_design/presentation/pages/gpt_design_page.h"
#include "features/gpt_imagine/presentation/pages/gpt_imagine_page.h"
#include "features/gpt_improve/presentation/pages/gpt_improve_page.h"
#include "features/gpt_style/presentation/pages/gpt_style_page.h"
#include "features/prompt_bar/public/home_prompt_bar.h"
#include "features/prompt_bar/public/home_prompt_catalog.h"
#include "features/routes/tests/boot_fixture.h"
#include "testing/helpers/app_walkthrough.h"
#include "testing/helpers/saved_files.h"
#include "testing/helpers/signed_in_walkthrough.h"
#include "ui_kit/components/picker/tovik_image_picker_card.h"

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRandomGenerator>

namespace tovik::app {
namespace {

// A picture of noise, so that it keeps the 100 KB the selfie and outfit pickers ask for.
QString writeNoisePicture(const QString& path, QSize size = {320, 320}) {
    QImage image(size, QImage::Format_RGB32);
    // The fixed seed gives the same pixels, and so the same file size, on each run.
    QRandomGenerator random(7);
    // Random colours hardly compress: 320 x 320 is 102,400 pixels of three colour bytes, about 300
    // KB as a PNG, where a plain fill would shrink to almost nothing. The OR sets the top byte,
    // which Format_RGB32 expects to be 0xff.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) image.setPixel(x, y, random.generate() | 0xff000000u);
    // A failed save comes back as an empty string, so callers can test the path instead of a
    // separate flag.
    return image.save(path) ? path : QString();
}

struct PickersApp : PersonFixture {
    // Removed with its pictures when the fixture goes; googletest builds a new fixture for each
    // test, so file names need to be unique only within one test.
    QTemporaryDir files;

    void SetUp() override {
        PersonFixture::SetUp();
        bootSignedIn(*this, {1280, 900});
    }
    // Types `path` into the dialog the page opened and presses its Open button.
    void choose(const QString& path) {
        // The dialog is looked up after the page's click has returned, so the page has to open it
        // without blocking; a nested exec() would keep the test from ever getting here.
        QFileDialog* dialog = test::openedFileDialog();
        ASSERT_NE(dialog, nullptr) << "no file dialog opened";
        // This is the object name Qt gives the line edit inside its own widget dialog. A native
        // dialog has no such child, so the lookup depends on the widget one being used.
        auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(name, nullptr);
        name->setText(path);
        // The local name hides the member template open() for the rest of this method.
        QAbstractButton* open = nullptr;
        for (auto* box : dialog->findChildren<QDialogButtonBox*>())
            if (auto* b = box->button(QDialogButtonBox::Open)) open = b;
        ASSERT_NE(open, nullptr);
        // Setting the text is what lets the dialog re-evaluate its Open button. A click on a
        // disabled button does nothing, so this check separates a refused path from a page that
        // ignored the file.
        ASSERT_TRUE(open->isEnabled());
        open->click();
        // The dialog hides only when it accepts the name; for a file it cannot find it stays up
        // with a message.
        ASSERT_FALSE(dialog->isVisible());
        test::settle();
    }
    // Opens image improvement and presses its "choose" button; `page` is the page.
    void openImprovementPicker(gpt_improve::GptImprovePage*& page) {
        // ASSERT macros return from the enclosing function, which must therefore be void, so the
        // page goes back through the reference. Callers wrap the call in ASSERT_NO_FATAL_FAILURE,
        // because a failure in here ends only this helper and not the test.
        page = open<gpt_improve::GptImprovePage>(QStringLiteral("/improve-image-gpt"));
        ASSERT_NE(page, nullptr);
        ASSERT_TRUE(test::spinUntil([&] { return !page->cubit().state().isHistoryLoading; }));
        test::settle();
        auto* pick = test::firstShown<QAbstractButton>(page, QStringLiteral("improve-choose"));
        ASSERT_NE(pick, nullptr);
        pick->click();
    }
    // Pushes the route and polls until a page of this type is shown. The result of the wait is
    // dropped on purpose: on a timeout the last poll has left null in `page`, and callers assert
    // on that.
    template <class Page>
    Page* open(const QString& route) {
        core::AppRouter::router()->push(route);
        Page* page = nullptr;
        test::spinUntil([&] { return (page = test::shownOf<Page>(window.get())) != nullptr; });
        return page;
    }
};

TEST_F(PickersApp, DoctorTakesTheBloodReportAndTheXray) {
    core::AppRouter::router()->push(QStringLiteral("/doctor-gpt"));
    ASSERT_TRUE(test::spinUntil([&] { return shown<QWidget>("doctor-expanded") != nullptr; }));
    const QString pdf = files.filePath(QStringLiteral("labs.pdf"));
    // Just a header and an end marker, with no pages: the test checks the name shown for the file,
    // not its contents.
    ASSERT_TRUE(test::writeTestFile(pdf, "%PDF-1.4\n% labs\n%%EOF\n"));
    const QString xray = writeNoisePicture(files.filePath(QStringLiteral("chest.png")));
    ASSERT_FALSE(xray.isEmpty());
    for (const auto& [tab, file, name] : {std::tuple{"doctor-tab-BLOOD_REPORT", pdf, "labs.pdf"},
                                          std::tuple{"doctor-tab-XRAY_REPORT", xray, "chest.png"}}) {
        press(QString::fromLatin1(tab));
        press(QStringLiteral("doctor-browse"));
        ASSERT_NO_FATAL_FAILURE(choose(file));
        ASSERT_TRUE(test::spinUntil([&] { return shown<QWidget>(QStringLiteral("doctor-chosen-file")); }))
            << tab;
        // On the second round the wait above proves only that some file is shown; the name is what
        // tells chest.png from labs.pdf.
        EXPECT_TRUE(showsText(QString::fromLatin1(name))) << tab;
    }
}

TEST_F(PickersApp, FaceTakesTheSelfie) {
    core::AppRouter::router()->push(QStringLiteral("/face-gpt"));
    ASSERT_TRUE(test::spinUntil([&] { return shown<QWidget>("face-history-tile") != nullptr; }));
    const QString selfie = writeNoisePicture(files.filePath(QStringLiteral("selfie.png")));
    // The bound is 102,400 bytes. A failed save is caught here too, since an empty path has size
    // 0.
    ASSERT_GE(QFileInfo(selfie).size(), 100 * 1024);
    press(QStringLiteral("face-main"));
    ASSERT_NO_FATAL_FAILURE(choose(selfie));
    ASSERT_TRUE(test::spinUntil([&] {
        auto* card = shown<ui::TovikImagePickerCard>(QStringLiteral("face-selfie-card"));
        return card && card->hasImage();
    }));
}

TEST_F(PickersApp, RoomDesignTakesThePhoto) {
    auto* page = open<gpt_design::GptDesignPage>(QStringLiteral("/design-gpt"));
    ASSERT_NE(page, nullptr);
    // The count is exact, so changing the number of designs the backend serves makes this wait
    // time out.
    ASSERT_TRUE(test::spinUntil([&] { return page->cubit().state().historyList.size() == 2; }));
    // Each button is looked up after the previous click, with no settling between, so "Garden
    // Design" must be there as soon as the "Interior" click returns.
    for (const QString& label : {QStringLiteral("Interior"), QStringLiteral("Garden Design")}) {
        QAbstractButton* b = test::buttonOf(page, label);
        ASSERT_NE(b, nullptr) << label.toStdString();
        b->click();
    }
    test::settle();
    const QString photo = writeNoisePicture(files.filePath(QStringLiteral("yard.png")));
    QAbstractButton* browse = test::buttonOf(page, QStringLiteral("Browse Files"));
    ASSERT_NE(browse, nullptr);
    browse->click();
    ASSERT_NO_FATAL_FAILURE(choose(photo));
    // Compares the path text, not the file: a state that stored a rewritten form of the same path
    // would fail.
    ASSERT_TRUE(test::spinUntil([&] { return page->cubit().state().selectedImageFile == photo; }));
}

TEST_F(PickersApp, OutfitStylingTakesThePhoto) {
    auto* page = open<gpt_style::GptStylePage>(QStringLiteral("/style-gpt"));
    ASSERT_NE(page, nullptr);
    // The choice is found by its `value` property, so its visible wording can change without
    // touching this test.
    for (QPushButton* b : page->findChildren<QPushButton*>())
        if (b->isVisible() && b->property("value").toString() == QLatin1String("women")) b->click();
    test::settle();
    auto* next = test::firstShown<QAbstractButton>(page, QStringLiteral("style-continue"));
    ASSERT_NE(next, nullptr);
    next->click();
    test::settle();
    // Twice as wide as high, to tell cropping from fitting: filling a 64-pixel square scales it to
    // 128 x 64 and cuts 32 pixels off each side, while fitting would give 64 x 32 with 16-pixel
    // bands above and below.
    const QString photo = writeNoisePicture(files.filePath(QStringLiteral("me.png")), {480, 240});
    auto* upload = test::firstShown<QAbstractButton>(page, QStringLiteral("style-upload"));
    ASSERT_NE(upload, nullptr);
    upload->click();
    ASSERT_NO_FATAL_FAILURE(choose(photo));
    ASSERT_TRUE(
        test::spinUntil([&] { return test::shownNamed(page, QStringLiteral("style-selected-photo")); }));
    // A wide photo fills the square preview (cropped, no bands above and below) inside round corners.
    auto* preview = qobject_cast<QLabel*>(test::shownNamed(page, QStringLiteral("style-selected-preview")));
    ASSERT_NE(preview, nullptr);
    const QImage shown = preview->pixmap().toImage();
    // QImage sizes are in device pixels, so this holds at a scale factor of 1.
    ASSERT_EQ(shown.size(), QSize(64, 64));
    EXPECT_EQ(qAlpha(shown.pixel(0, 0)), 0);
    // Column 32 is clear of the round corners, and rows 2 and 61 are each the third from their
    // edge. With 16-pixel bands both would fall outside the photo.
    EXPECT_EQ(qAlpha(shown.pixel(32, 2)), 255);
    EXPECT_EQ(qAlpha(shown.pixel(32, 61)), 255);
}

TEST_F(PickersApp, ImageToVideoTakesThePicture) {
    auto* page = open<gpt_imagine::GptImaginePage>(QStringLiteral("/imagine-gpt"));
    ASSERT_NE(page, nullptr);
    auto* bar = test::firstShown<prompt_bar::HomePromptBar>(page);
    ASSERT_NE(bar, nullptr);
    const QString picture = writeNoisePicture(files.filePath(QStringLiteral("harbour.png")));
    (void)bar->attach(prompt_bar::HomePromptPick::gallery);  // the composer's "Upload image"
    ASSERT_NO_FATAL_FAILURE(choose(picture));
    ASSERT_TRUE(test::spinUntil([&] { return page->cubit().state().selectedImageFile == picture; }));
}

TEST_F(PickersApp, ImageImprovementTakesThePhoto) {
    gpt_improve::GptImprovePage* page = nullptr;
    ASSERT_NO_FATAL_FAILURE(openImprovementPicker(page));
    const QString photo = writeNoisePicture(files.filePath(QStringLiteral("kitchen.png")));
    ASSERT_NO_FATAL_FAILURE(choose(photo));
    ASSERT_TRUE(test::spinUntil([&] { return page->cubit().state().selectedImageFile == photo; }));
}

// The picture picker offers the HEIC and HEIF pictures that the assistants read.
TEST_F(PickersApp, ThePicturePickerListsHeicPictures) {
    gpt_improve::GptImprovePage* page = nullptr;
    ASSERT_NO_FATAL_FAILURE(openImprovementPicker(page));
    QFileDialog* dialog = test::openedFileDialog();
    ASSERT_NE(dialog, nullptr);
    // Joined so that the patterns are found whether they share one filter or stand in several.
    const QString filters = dialog->nameFilters().join(u' ');
    EXPECT_TRUE(filters.contains(QStringLiteral("*.heic"))) << filters.toStdString();
    EXPECT_TRUE(filters.contains(QStringLiteral("*.heif"))) << filters.toStdString();
    // Closes the dialog without a choice, so it is not left open when the test ends.
    dialog->reject();
    test::settle();
}

// The Explore card of image improvement opens the page of the same title.
TEST_F(PickersApp, TheImageImprovementCardOpensThePageOfItsTitle) {
    core::AppRouter::router()->push(QStringLiteral("/explore-gpt"));
    QAbstractButton* card = nullptr;
    ASSERT_TRUE(test::spinUntil([&] {
        // The cards share one object name, so the `toolId` property picks the right one.
        for (auto* c : window->findChildren<QAbstractButton*>(QStringLiteral("explore-gpt-card")))
            if (c->isVisible() && c->property("toolId").toString() == u"improve_imagine_gpt") card = c;
        return card != nullptr;
    }));
    // Copied before the click, so the comparison below does not depend on the card outliving the
    // page change.
    const QString title = card->accessibleName();
    ASSERT_FALSE(title.isEmpty());
    card->click();
    gpt_improve::GptImprovePage* page = nullptr;
    ASSERT_TRUE(test::spinUntil(
        [&] { return (page = test::shownOf<gpt_improve::GptImprovePage>(window.get())) != nullptr; }));
    EXPECT_EQ(page->accessibleName(), title);
    test::settle();
    // Gathers visible text from both kinds of text widget, so either may draw the title. The list
    // is searched for a whole entry: a title inside a longer sentence does not count.
    QStringList shownTexts;
    for (auto* t : page->findChildren<ui::TovikText*>())
        if (t->isVisible()) shownTexts << t->text();
    for (auto* l : page->findChildren<QLabel*>())
        if (l->isVisible()) shownTexts << l->text();
    EXPECT_TRUE(shownTexts.contains(title)) << shownTexts.join(u'|').toStdString();
}

}  // namespace
}  // namespace tovik::app
