// Room redesign as a person uses it, in the whole application against the stand-in: open the
// route, go from a featured workflow into the studio, drop a photo, redesign it and see its
// products. Pictures go to $TOVIK_SHOTS_DIR (else <build>/screenshots/design).
#include "core/theme/theme_cubit.h"
#include "core/user/user_provider.h"
#include "features/assistant_kit/presentation/widgets/photo_widgets.h"
#include "features/assistant_kit/tests/assistant_walk.h"
#include "features/gpt_design/presentation/pages/gpt_design_page.h"
#include "features/gpt_design/presentation/widgets/design_look.h"
#include "testing/helpers/saved_files.h"
#include "ui_kit/components/buttons/tovik_app_button.h"
#include "ui_kit/components/dialogs/tovik_app_dialog.h"
#include "ui_kit/components/feedback/tovik_snack_bar.h"
#include "ui_kit/components/forms/tovik_input_field.h"
#include "ui_kit/public/theme_of.h"
#include "ui_kit/src/widgets/round_panel.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTest>

#include <algorithm>

namespace tovik::app {
namespace {

using namespace gpt_design;

using test::buttonOf;

struct DesignE2e : assistant_kit::AssistantWalk<GptDesignPage> {
    // The page at `size`, its studio, a room's photo dropped into it and redesigned.
    void redesignARoomAt(QSize size) {
        ASSERT_NO_FATAL_FAILURE(
            open("/design-gpt", size, [&] { return buttonOf(page, QStringLiteral("Studio")) != nullptr; }));
        buttonOf(page, QStringLiteral("Studio"))->click();
        ASSERT_NO_FATAL_FAILURE(
            dropPicture(QStringLiteral("design-uploader"), QStringLiteral("room.png"), 17, 640));
        buttonOf(page, QStringLiteral("Generate AI Redesign"))->click();
        ASSERT_TRUE(test::spinUntil(
            [&] { return page->cubit().state().generatedDesign && !page->cubit().state().isGenerating; }));
    }
};

}  // namespace

TEST_F(DesignE2e, RedesignARoomFromItsRoute) {
    const test::Shots shot{.folder = QStringLiteral("design")};
    ASSERT_NO_FATAL_FAILURE(
        open("/design-gpt", QSize(1300, 900), [&] { return page->cubit().state().historyList.size() == 2; }));
    shot(window.get(), QStringLiteral("app-design-01-inspiration"));
    // A catalogue picture in the full-window viewer, and back.
    buttonOf(page, QStringLiteral("Exterior"))->click();
    ASSERT_NE(buttonOf(page, QStringLiteral("exterior_house_0")), nullptr);
    buttonOf(page, QStringLiteral("exterior_house_0"))->click();
    QWidget* viewer = nullptr;
    ASSERT_TRUE(test::spinUntil([&] {
        return (viewer = window->findChild<QWidget*>(QStringLiteral("design-inspiration-viewer"))) != nullptr;
    }));
    test::spinUntil([] { return false; }, std::chrono::milliseconds(400));  // the picture
    shot(window.get(), QStringLiteral("app-design-02-viewer"));
    buttonOf(viewer, QStringLiteral("Close"))->click();
    ASSERT_TRUE(test::spinUntil(
        [&] { return !window->findChild<QWidget*>(QStringLiteral("design-inspiration-viewer")); }));
    buttonOf(page, QStringLiteral("Interior"))->click();
    buttonOf(page, QStringLiteral("Garden Design"))->click();
    ASSERT_EQ(page->cubit().state().activeTab, GptDesignTab::studio);
    EXPECT_EQ(page->cubit().state().selectedRoomType, QStringLiteral("Zen Garden"));
    ASSERT_NO_FATAL_FAILURE(
        dropPicture(QStringLiteral("design-uploader"), QStringLiteral("yard.png"), 17, 640));
    ASSERT_TRUE(page->cubit().state().selectedImageFile);
    shot(window.get(), QStringLiteral("app-design-03-studio"));
    auto* ready = test::shownNamed(page, QStringLiteral("design-photo-ready"));
    ASSERT_NE(ready, nullptr);
    EXPECT_TRUE(assistant_kit::roundAtItsCorner(window.get(), ready));
    QList<double> progress;
    auto progressSeen = page->cubit().stream().listen([&](const GptDesignState& st) {
        if (st.uploadProgress) progress.append(*st.uploadProgress);
    });
    buttonOf(page, QStringLiteral("Generate AI Redesign"))->click();
    ASSERT_TRUE(test::spinUntil(
        [&] { return page->cubit().state().generatedDesign && !page->cubit().state().isGenerating; }));
    ASSERT_TRUE(test::spinUntil([&] { return page->cubit().state().historyList.size() == 3; }));
    EXPECT_EQ(page->cubit().state().generatedDesign->products.size(), 3);
    // The redesigned picture in (the content is rebuilt once the design arrives).
    ASSERT_TRUE(test::spinUntil(
        [&] {
            for (auto* box : page->findChildren<QWidget*>(QStringLiteral("design-result-image")))
                if (box->isVisible())
                    for (auto* v : box->findChildren<QWidget*>())
                        if (auto* w = dynamic_cast<assistant_kit::PictureView*>(v);
                            w && w->property("broken").isValid())
                            return !w->property("broken").toBool();
            return false;
        },
        std::chrono::seconds(5)));
    progressSeen.cancel();
    ASSERT_FALSE(progress.isEmpty());
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    EXPECT_DOUBLE_EQ(progress.last(), 1.0);
    shot(window.get(), QStringLiteral("app-design-04-result"));
    // A dislike with its reason.
    buttonOf(page, QStringLiteral("Dislike & Send Feedback"))->click();
    ui::TovikInputField* reason = nullptr;
    ASSERT_TRUE(test::spinUntil([&] {
        return (reason = test::firstShown<ui::TovikInputField>(window.get(), QStringLiteral("design-feedback-text")));
    }));
    QTest::keyClicks(reason->editor(), QStringLiteral("Too much beige"));
    shot(window.get(), QStringLiteral("app-design-05-feedback"));
    buttonOf(window.get(), QStringLiteral("Submit Feedback"))->click();
    ASSERT_TRUE(
        test::spinUntil([&] { return page->cubit().state().userFeedback == QStringLiteral("dislike"); }));
    // The saved designs: select all, keep the one the server refuses to delete, delete the rest.
    buttonOf(page, QStringLiteral("History (3)"))->click();
    ASSERT_EQ(page->cubit().state().activeTab, GptDesignTab::history);
    buttonOf(page, QStringLiteral("Filter"))->click();
    buttonOf(page, QStringLiteral("Select All"))->click();
    ASSERT_EQ(page->cubit().state().selectedHistoryIds.size(), 3);
    buttonOf(page, QStringLiteral("seed-keep"))->click();
    test::spinUntil([] { return false; }, std::chrono::milliseconds(300));  // the thumbnails
    // However few designs there are, each stands in a cell of the grid, at most 380 px wide and
    // 1.35 times as wide as high (the last ones had stretched over the empty cells beside them).
    const auto cellsHoldTheirShape = [&] {
        test::settle();
        int n = 0;
        for (QWidget* c : page->findChildren<QWidget*>(QStringLiteral("design-saved"))) {
            if (!c->isVisible()) continue;
            ++n;
            EXPECT_LE(c->width(), 380) << c->accessibleName().toStdString();
            EXPECT_NEAR(double(c->width()) / c->height(), 1.35, 0.03) << c->accessibleName().toStdString();
        }
        return n;
    };
    EXPECT_EQ(cellsHoldTheirShape(), 3);
    shot(window.get(), QStringLiteral("app-design-06-selected"));
    buttonOf(page, QStringLiteral("Delete Selected"))->click();
    auto* confirm = buttonOf(window.get(), QStringLiteral("Delete"));
    ASSERT_NE(confirm, nullptr);
    confirm->click();
    ASSERT_TRUE(test::spinUntil([&] { return page->cubit().state().historyList.size() == 1; }));
    ASSERT_NE(buttonOf(page, QStringLiteral("History (1)")), nullptr);
    EXPECT_EQ(cellsHoldTheirShape(), 1);
    shot(window.get(), QStringLiteral("app-design-07-after-delete"));
}

// The saved designs are asked for once while an answer is on its way: opening the page and going
// to its History tab before the first answer comes make one request, not one each.
TEST_F(DesignE2e, TheHistoryIsFetchedOnceWhileItLoads) {
    backend.enqueue("POST", "/getDesignHistory",
                    backend::BackendResponse::streamed(
                        backend::StreamScript().gate("history").raw(R"({"status":"success","data":[]})"),
                        "application/json"));
    ASSERT_NO_FATAL_FAILURE(open("/design-gpt", QSize(1300, 900), [&] {
        return !backend.requestsTo("/getDesignHistory").isEmpty() &&
               buttonOf(page, QStringLiteral("History"));
    }));
    buttonOf(page, QStringLiteral("History"))->click();
    ASSERT_EQ(page->cubit().state().activeTab, GptDesignTab::history);
    test::spinUntil([] { return false; }, std::chrono::milliseconds(300));
    EXPECT_EQ(backend.requestsTo("/getDesignHistory").size(), 1);
    backend.openGate("history");
    ASSERT_TRUE(test::spinUntil([&] { return !page->cubit().state().isHistoryLoading; }));
    test::settle();
    EXPECT_EQ(backend.requestsTo("/getDesignHistory").size(), 1);
}

TEST_F(DesignE2e, TheEmptyStudioShowsItsWholeNoteWideAndNarrow) {
    ASSERT_NO_FATAL_FAILURE(open("/design-gpt", QSize(1300, 900),
                                 [&] { return buttonOf(page, QStringLiteral("Studio")) != nullptr; }));
    buttonOf(page, QStringLiteral("Studio"))->click();
    ASSERT_EQ(page->cubit().state().activeTab, GptDesignTab::studio);
    for (const int width : {1300, 1010}) {
        SCOPED_TRACE(width);
        window->resize(width, 900);
        test::settle();
        auto* note = test::shownNamed(page, QStringLiteral("design-empty-note"));
        ASSERT_NE(note, nullptr);
        auto* label = qobject_cast<QLabel*>(note);
        ASSERT_NE(label, nullptr);
        EXPECT_GE(label->height(), label->heightForWidth(label->width()));
    }
}

// Each featured workflow card carries its badge on a rounded white pill with a green dot, and the
// round forward arrow beside its title, in the smallest window and wide.
TEST_F(DesignE2e, AFeaturedWorkflowShowsItsBadgePillAndItsArrow) {
    ASSERT_NO_FATAL_FAILURE(open("/design-gpt", QSize(800, 600), [&] {
        return buttonOf(page, QStringLiteral("Interior Design")) != nullptr;
    }));
    for (const int width : {800, 1280}) {
        SCOPED_TRACE(width);
        window->resize(width, 800);
        test::settle();
        QAbstractButton* card = buttonOf(page, QStringLiteral("Garden Design"));
        ASSERT_NE(card, nullptr);
        auto* badge = card->findChild<ui::RoundPanel*>(QStringLiteral("design-workflow-badge"));
        ASSERT_NE(badge, nullptr);
        auto* dot = badge ? badge->findChild<ui::RoundPanel*>(QStringLiteral("design-chip-dot")) : nullptr;
        auto* go = card->findChild<ui::RoundPanel*>(QStringLiteral("design-workflow-go"));
        ASSERT_TRUE(badge && dot && go);
        EXPECT_EQ(badge->style().radius, 16);
        EXPECT_EQ(dot->fill(), QColor(0x10, 0xB9, 0x81));
        EXPECT_EQ(go->size(), QSize(44, 44));
        EXPECT_EQ(go->fill(), ui::schemeOf(page).primary);
        // Inside the card, at its bottom right.
        const QRect inCard(go->mapTo(card, QPoint()), go->size());
        EXPECT_TRUE(card->rect().contains(inCard));
        EXPECT_GT(inCard.center().x(), card->width() / 2);
        EXPECT_GT(inCard.center().y(), card->height() / 2);
    }
    test::saveShot(window.get(), QStringLiteral("design"), QStringLiteral("featured-1280"));
    // The room pills are round at their ends (a corner radius past half a pill's height drew it
    // square).
    for (const QString& room : {QStringLiteral("Living Room"), QStringLiteral("Bedroom")}) {
        QAbstractButton* p = buttonOf(page, room);
        ASSERT_NE(p, nullptr);
        EXPECT_TRUE(assistant_kit::roundAtItsCorner(window.get(), p)) << room.toStdString();
    }
}

// The page wears the tall header with its inset round back button, as the other assistants'
// studios do, at the largest and the smallest window; the button leaves the page.
TEST_F(DesignE2e, TheTitleBarIsTheTallHeaderAndItsBackLeaves) {
    ASSERT_NO_FATAL_FAILURE(open("/design-gpt", QSize(1280, 800),
                                 [&] { return buttonOf(page, QStringLiteral("Studio")) != nullptr; }));
    ASSERT_NO_FATAL_FAILURE(expectTallHeaderThatLeaves(QStringLiteral("design-app-bar"), {1280, 800}));
}

// In the smallest window, both themes: a file of another kind and one past 5 MB are refused with
// their reasons, a redesign the service refuses says why and keeps the photo, and the next try
// with another photo brings the design.
TEST_F(DesignE2e, ARefusedPhotoOrRedesignSaysWhyAndTheNextTryWorks) {
    const test::Shots shot{.folder = QStringLiteral("design")};
    for (const auto theme : {core::AppThemeType::light, core::AppThemeType::dark}) {
        const QString look =
            theme == core::AppThemeType::dark ? QStringLiteral("dark") : QStringLiteral("light");
        SCOPED_TRACE(look.toStdString());
        if (theme == core::AppThemeType::light) {
            ASSERT_NO_FATAL_FAILURE(open("/design-gpt", QSize(800, 600), [&] {
                return buttonOf(page, QStringLiteral("Studio")) != nullptr;
            }));
        }
        test::runSync(locator().get<core::ThemeCubit>()->setTheme(theme));
        test::settle();
        page->cubit().clearImage();
        buttonOf(page, QStringLiteral("Studio"))->click();
        ASSERT_EQ(page->cubit().state().activeTab, GptDesignTab::studio);
        test::settle();
        const auto says = [&](const QString& text) { return errorBarSays(text); };
        const assistant_kit::DropCase refused[] = {
            {"plan.txt", 2048, "Please choose a valid image file"},
            {"big.png", 5 * 1024 * 1024 + 1, "File too large! Maximum allowed size is 5MB"},
        };
        for (const auto& r : refused) {
            SCOPED_TRACE(r.name);
            ASSERT_NO_FATAL_FAILURE(
                dropFile(QStringLiteral("design-uploader"), QString::fromLatin1(r.name), r.size));
            EXPECT_TRUE(says(QString::fromLatin1(r.refusal)));
            EXPECT_FALSE(page->cubit().state().selectedImageFile);
        }
        shot(window.get(), QStringLiteral("refused-big-800-") + look);
        // A photo the stand-in's service turns down.
        ASSERT_NO_FATAL_FAILURE(
            dropPicture(QStringLiteral("design-uploader"), QStringLiteral("[fail]room.png"), 3, 320));
        ASSERT_TRUE(page->cubit().state().selectedImageFile);
        test::settle();
        buttonOf(page, QStringLiteral("Generate AI Redesign"))->click();
        EXPECT_TRUE(says(QStringLiteral("The design service is busy")));
        ASSERT_TRUE(test::spinUntil([&] { return !page->cubit().state().isGenerating; }));
        EXPECT_TRUE(page->cubit().state().selectedImageFile) << "the refused redesign dropped the photo";
        EXPECT_FALSE(page->cubit().state().generatedDesign);
        test::settle();
        shot(window.get(), QStringLiteral("refused-redesign-800-") + look);
        ASSERT_NO_FATAL_FAILURE(
            dropPicture(QStringLiteral("design-uploader"), QStringLiteral("room.png"), 4, 320));
        test::settle();
        QAbstractButton* generate = buttonOf(page, QStringLiteral("Generate AI Redesign"));
        ASSERT_NE(generate, nullptr);
        EXPECT_TRUE(generate->isEnabled());
        generate->click();
        ASSERT_TRUE(test::spinUntil(
            [&] { return page->cubit().state().generatedDesign && !page->cubit().state().isGenerating; }));
        test::spinUntil([] { return false; }, std::chrono::milliseconds(400));  // the pictures
        shot(window.get(), QStringLiteral("after-retry-800-") + look);
    }
}

// The photo's Remove asks first: Cancel keeps the photo, Delete takes it away and the uploader is
// empty again.
TEST_F(DesignE2e, ThePhotoIsRemovedOnlyOnceConfirmed) {
    ASSERT_NO_FATAL_FAILURE(open("/design-gpt", QSize(800, 600),
                                 [&] { return buttonOf(page, QStringLiteral("Studio")) != nullptr; }));
    buttonOf(page, QStringLiteral("Studio"))->click();
    ASSERT_NO_FATAL_FAILURE(
        dropPicture(QStringLiteral("design-uploader"), QStringLiteral("room.png"), 5, 320));
    ASSERT_TRUE(page->cubit().state().selectedImageFile);
    const auto confirm = [&](const QString& answer) {
        QAbstractButton* remove = buttonOf(page, QStringLiteral("Remove"));
        ASSERT_NE(remove, nullptr);
        remove->click();
        ui::TovikAppDialog* dialog = nullptr;
        ASSERT_TRUE(
            test::spinUntil([&] { return (dialog = test::shownOf<ui::TovikAppDialog>(window.get())); }));
        ASSERT_NE(buttonOf(dialog, answer), nullptr);
        buttonOf(dialog, answer)->click();
        ASSERT_TRUE(test::spinUntil([&] { return !test::shownOf<ui::TovikAppDialog>(window.get()); }));
        test::settle();
    };
    ASSERT_NO_FATAL_FAILURE(confirm(QStringLiteral("Cancel")));
    EXPECT_TRUE(page->cubit().state().selectedImageFile) << "Cancel removed the photo";
    ASSERT_NO_FATAL_FAILURE(confirm(QStringLiteral("Delete")));
    EXPECT_FALSE(page->cubit().state().selectedImageFile);
    EXPECT_NE(buttonOf(page, QStringLiteral("Browse Files")), nullptr);
}

}  // namespace tovik::app

namespace tovik::app {

// The feedback after a dislike, at the smallest window and a wide one in each theme: the dialog
// stands whole in the window with its header, the focus in the reason, the e-mail already the
// person's own; Escape and Cancel send nothing and a reopened dialog starts empty; Submit sends
// the trimmed texts.
TEST_F(DesignE2e, TheDislikesFeedbackDialogByKeyboardAtEitherSize) {
    const test::Shots shot{.folder = QStringLiteral("design")};
    ASSERT_NO_FATAL_FAILURE(redesignARoomAt(QSize(800, 600)));
    const QString email = core::UserProvider::currentUser()->email();
    ASSERT_FALSE(email.isEmpty());
    backend.clearRequests();
    window->activateWindow();
    const auto openDialog = [&](ui::TovikAppDialog*& dialog) {
        buttonOf(page, QStringLiteral("Dislike & Send Feedback"))->click();
        ASSERT_TRUE(test::spinUntil([&] {
            return (dialog = test::firstShown<ui::TovikAppDialog>(window.get(), QStringLiteral("design-feedback")));
        }));
        test::settle();
    };
    const auto field = [&](const char* name) {
        return test::firstShown<ui::TovikInputField>(window.get(), QString::fromLatin1(name));
    };
    assistant_kit::atEachSizeAndTheme(window.get(), {QSize(800, 600), QSize(1280, 800)}, [&](const QString& look) {
        ui::TovikAppDialog* dialog = nullptr;
        ASSERT_NO_FATAL_FAILURE(openDialog(dialog));
        EXPECT_TRUE(dialog->hasHeader());
        EXPECT_LE(dialog->width(), 480);
        const QRect shown(dialog->mapTo(window.get(), QPoint(0, 0)), dialog->size());
        EXPECT_TRUE(window->rect().contains(shown)) << "the dialog stands past the window's edge";
        const auto reason = [&] { return field("design-feedback-text"); };
        auto* mail = field("design-feedback-email");
        ASSERT_TRUE(reason() && mail);
        // The two actions share the width, each label whole.
        for (const char* label : {"Cancel", "Submit Feedback"}) {
            auto* b = dynamic_cast<ui::TovikAppButton*>(buttonOf(dialog, QString::fromLatin1(label)));
            ASSERT_NE(b, nullptr) << label;
            EXPECT_GE(b->width(), b->sizeHint().width()) << label;
            EXPECT_GT(b->width(), (reason()->width() - 10) / 2 - 2) << label;
        }
        EXPECT_TRUE(reason()->editor()->hasFocus()) << "the focus is not in the reason";
        EXPECT_EQ(reason()->text(), QString()) << "a closed dialog's reason came back";
        EXPECT_EQ(mail->text().toStdString(), email.toStdString());
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Too dim"));
        EXPECT_EQ(reason()->text(), QStringLiteral("Too dim"));
        shot(window.get(), QStringLiteral("app-design-feedback-") + look);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        ASSERT_TRUE(test::spinUntil(
            [&] { return !test::firstShown<ui::TovikAppDialog>(window.get(), QStringLiteral("design-feedback")); }));
    });
    EXPECT_TRUE(backend.requestsTo(QStringLiteral("/addImageFeedback")).isEmpty()) << "a closed dialog sent";

    ui::TovikAppDialog* dialog = nullptr;
    ASSERT_NO_FATAL_FAILURE(openDialog(dialog));
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("  Too much beige  "));
    auto* mail = field("design-feedback-email");
    mail->setText(QStringLiteral(" ana@example.test "));
    buttonOf(dialog, QStringLiteral("Submit Feedback"))->click();
    ASSERT_TRUE(test::spinUntil([&] { return backend.requestsTo(QStringLiteral("/addImageFeedback")).size() == 1; }));
    const Json sent = Json::parse(backend.requestsTo(QStringLiteral("/addImageFeedback")).first().body.toStdString());
    EXPECT_EQ(sent.value("action", ""), "dislike");
    EXPECT_EQ(sent.value("feedback", ""), "Too much beige");
    EXPECT_EQ(sent.value("email", ""), "ana@example.test");
    ASSERT_TRUE(test::spinUntil([&] { return page->cubit().state().userFeedback == QStringLiteral("dislike"); }));
}

// A like the design service refuses ({"status": "error"}) leaves the thumb as it was and thanks
// nobody; it turned green as a given like. One it confirms is given and thanked.
TEST_F(DesignE2e, ALikeTheServiceRefusesIsNotShownAsGiven) {
    ASSERT_NO_FATAL_FAILURE(redesignARoomAt(QSize(1280, 800)));
    // How much of the like button is painted in the given like's green.
    const auto greenOfLike = [&] {
        QAbstractButton* like = buttonOf(page, QStringLiteral("Like this redesign"));
        if (!like) return -1;
        const QImage shot = like->grab().toImage();
        int n = 0;
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x) n += shot.pixelColor(x, y).rgb() == kGreen.rgb() ? 1 : 0;
        return n;
    };
    const auto thanked = [&] {
        const ui::TovikSnackBar* bar = ui::TovikSnackBar::current(page);
        return bar && bar->isVisible() && bar->message() == QLatin1String("Thank you for your feedback!");
    };
    ASSERT_EQ(greenOfLike(), 0);
    backend.clearRequests();
    backend.enqueue("POST", "/addImageFeedback",
                    backend::BackendResponse::json({{"status", "error"}, {"message", "Feedback is closed"}}));
    buttonOf(page, QStringLiteral("Like this redesign"))->click();
    ASSERT_TRUE(
        test::spinUntil([&] { return backend.requestsTo(QStringLiteral("/addImageFeedback")).size() == 1; }));
    ASSERT_TRUE(test::spinUntil([&] { return !page->cubit().state().isActionLoading; }));
    test::spinUntil([] { return false; }, std::chrono::milliseconds(300));
    EXPECT_EQ(greenOfLike(), 0) << "a refused like shows as given";
    EXPECT_FALSE(thanked());
    buttonOf(page, QStringLiteral("Like this redesign"))->click();
    ASSERT_TRUE(test::spinUntil([&] { return thanked(); }));
    EXPECT_TRUE(test::spinUntil([&] { return greenOfLike() > 0; }));
}

}  // namespace tovik::app
