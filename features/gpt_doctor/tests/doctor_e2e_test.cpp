// The doctor assistant as a person uses it, in the whole application against the stand-in: a
// sample question answered, the result copied, a blood report PDF dropped and analysed, a record
// downloaded into a private Downloads folder and deleted, and the compact layout with its records
// sheet. Pictures of each stage go to $TOVIK_SHOTS_DIR (else <build>/screenshots/doctor).
#include "core/theme/app_themes.h"
#include "core/theme/theme_cubit.h"
#include "features/assistant_kit/tests/confirm_walk.h"
#include "features/routes/tests/boot_fixture.h"
#include "testing/helpers/app_walkthrough.h"
#include "testing/helpers/saved_files.h"
#include "testing/helpers/signed_in_walkthrough.h"
#include "ui_kit/components/buttons/tovik_app_button.h"
#include "ui_kit/components/card/tovik_card.h"
#include "ui_kit/components/feedback/tovik_snack_bar.h"
#include "ui_kit/components/forms/tovik_input_field.h"
#include "ui_kit/src/widgets/tovik_text.h"

#include <QAbstractButton>
#include <QClipboard>
#include <QDir>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>
#include <QTest>

namespace tovik::app {
namespace {

struct DoctorE2e : PersonFixture {
    QTemporaryDir files;
    QString downloads;

    void SetUp() override {
        PersonFixture::SetUp();
        // A private Downloads folder, named in the XDG user folders file.
        const QString config = files.filePath(QStringLiteral("config"));
        downloads = files.filePath(QStringLiteral("Downloads"));
        QDir().mkpath(config);
        QFile dirs(config + QStringLiteral("/user-dirs.dirs"));
        ASSERT_TRUE(dirs.open(QIODevice::WriteOnly));
        dirs.write("XDG_DOWNLOAD_DIR=\"" + downloads.toUtf8() + "\"\n");
        dirs.close();
        qputenv("XDG_CONFIG_HOME", config.toUtf8());
    }
    QAbstractButton* button(const QString& text) {
        for (auto* b : window->findChildren<ui::TovikAppButton*>())
            if (b->isVisible() && b->QAbstractButton::text() == text) return b;
        return nullptr;
    }
    QString resultText() {
        auto* l = shown<QLabel>(QStringLiteral("doctor-result-text"));
        return l ? l->text() : QString();
    }
    void drop(QWidget* zone, const QList<QUrl>& urls) {
        QMimeData data;
        data.setUrls(urls);
        const QPoint at(10, 10);
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(zone, &enter);
        QDropEvent dropped(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(zone, &dropped);
        test::settle();
    }
};

TEST_F(DoctorE2e, AQuestionAReportARecordDownloadedAndDeleted) {
    const test::Shots shot{.folder = QStringLiteral("doctor")};
    bootSignedIn(*this, QSize(1200, 860));
    core::AppRouter::router()->push(QStringLiteral("/doctor-gpt"));
    ASSERT_TRUE(test::spinUntil([&] { return shown<QWidget>("doctor-expanded") != nullptr; }));
    ASSERT_TRUE(test::spinUntil([&] { return showsText(QStringLiteral("Medical Records (2)")); }));
    EXPECT_TRUE(showsText(QStringLiteral("No Report Generated Yet")));

    // A sample question replaces what was typed, and is answered.
    auto* field = shown<ui::TovikInputField>(QStringLiteral("doctor-prompt"));
    ASSERT_NE(field, nullptr);
    auto samples = window->findChildren<QAbstractButton*>(QStringLiteral("doctor-sample"));
    ASSERT_EQ(samples.size(), 4);
    samples[1]->click();
    test::settle();
    EXPECT_EQ(field->text(), QStringLiteral("Can you explain my cholesterol results?"));
    shot(window.get(), "01-sample-prompt");
    press(QStringLiteral("doctor-start"));
    ASSERT_TRUE(test::spinUntil([&] { return !resultText().isEmpty(); }));
    EXPECT_TRUE(
        resultText().startsWith(QStringLiteral("You asked: Can you explain my cholesterol results?\n\n")));
    EXPECT_FALSE(resultText().contains(u'<'));
    ASSERT_TRUE(test::spinUntil([&] { return showsText(QStringLiteral("Medical Records (3)")); }));
    EXPECT_EQ(field->text(), QString());

    tap(shown<QWidget>(QStringLiteral("doctor-copy")));
    EXPECT_EQ(QApplication::clipboard()->text(), resultText());
    shot(window.get(), "02-result-copied");

    // A blood report: of three dropped files only the first is taken.
    press(QStringLiteral("doctor-tab-BLOOD_REPORT"));
    EXPECT_TRUE(showsText(QStringLiteral("No Report Generated Yet")));  // no result of this kind yet
    const QString pdf = files.filePath(QStringLiteral("labs.pdf"));
    ASSERT_TRUE(test::writeTestFile(pdf, "%PDF-1.4\n% labs\n%%EOF\n"));
    auto* zone = shown<QWidget>(QStringLiteral("doctor-drop-zone"));
    ASSERT_NE(zone, nullptr);
    drop(zone, {QUrl::fromLocalFile(pdf), QUrl::fromLocalFile(files.filePath(QStringLiteral("b.txt"))),
                QUrl::fromLocalFile(files.filePath(QStringLiteral("c.png")))});
    ASSERT_NE(shown<QWidget>(QStringLiteral("doctor-chosen-file")), nullptr);
    EXPECT_TRUE(showsText(QStringLiteral("labs.pdf")));
    shot(window.get(), "03-dropped-pdf");
    press(QStringLiteral("doctor-start"));
    ASSERT_TRUE(
        test::spinUntil([&] { return resultText().startsWith(QStringLiteral("Blood Report Summary")); }));
    // The title on its own line, the first entry below it.
    EXPECT_TRUE(resultText().startsWith(QStringLiteral("Blood Report Summary\n\nHaemoglobin 13.9")))
        << resultText().toStdString();
    EXPECT_TRUE(resultText().contains(QStringLiteral("13.9 g/dL & ferritin")));
    ASSERT_TRUE(test::spinUntil([&] { return showsText(QStringLiteral("Medical Records (4)")); }));
    shot(window.get(), "04-blood-result");

    // The records: download the newest into Downloads, then delete it.
    tap(shown<QWidget>(QStringLiteral("doctor-right-switch-1")));
    ASSERT_TRUE(test::spinUntil([&] { return shown<QWidget>("doctor-record") != nullptr; }));
    EXPECT_TRUE(showsText(QStringLiteral("labs.pdf")));
    const auto requests = backend.requestsTo(QStringLiteral("/app/medical/historydt"));
    ASSERT_FALSE(requests.isEmpty());
    press(QStringLiteral("doctor-record-download"));
    const std::optional<QByteArray> report =
        test::waitForSavedBytes(downloads, QStringLiteral("medical_report_*.pdf"));
    ASSERT_TRUE(report);
    EXPECT_TRUE(report->startsWith("%PDF-1.4"));
    EXPECT_TRUE(report->trimmed().endsWith("%%EOF"));
    shot(window.get(), "05-record-downloaded");

    press(QStringLiteral("doctor-record-delete"));
    ASSERT_TRUE(test::spinUntil([&] { return button(QStringLiteral("Delete")) != nullptr; }));
    shot(window.get(), "06-delete-confirmation");
    button(QStringLiteral("Delete"))->click();
    ASSERT_TRUE(test::spinUntil([&] { return showsText(QStringLiteral("Medical Records (3)")); }));
    EXPECT_FALSE(showsText(QStringLiteral("labs.pdf")));
    shot(window.get(), "07-record-deleted");

    // Reopening a record shows its report in the result pane.
    auto cards = window->findChildren<ui::TovikCard*>(QStringLiteral("doctor-record"));
    ASSERT_FALSE(cards.isEmpty());
    tap(cards.first());
    ASSERT_TRUE(test::spinUntil(
        [&] { return !resultText().isEmpty() && shown<QWidget>("doctor-history") == nullptr; }));

    // Compact: the form/result switch, and the records sheet.
    window->resize(560, 860);
    ASSERT_TRUE(test::spinUntil([&] { return shown<QWidget>("doctor-compact") != nullptr; }));
    EXPECT_TRUE(showsText(QStringLiteral("Analysis Result")));
    shot(window.get(), "08-compact-result");
    EXPECT_NE(shown<QWidget>(QStringLiteral("doctor-result-dot")), nullptr);
    press(QStringLiteral("doctor-open-history"));
    ASSERT_TRUE(test::spinUntil([&] { return showsText(QStringLiteral("Medical History")); }));
    test::spinUntil([] { return false; }, std::chrono::milliseconds(600));  // the sheet slides in
    shot(window.get(), "09-compact-records-sheet");
    // A download from the sheet waits, closes the sheet and reports.
    auto sheetDownloads = window->findChildren<QAbstractButton*>(QStringLiteral("doctor-record-download"));
    QAbstractButton* last = nullptr;
    for (auto* b : sheetDownloads)
        if (b->isVisible()) last = b;
    ASSERT_NE(last, nullptr);
    last->click();
    ASSERT_TRUE(test::spinUntil([&] {
        return QDir(downloads).entryList({QStringLiteral("medical_report_*.pdf")}, QDir::Files).size() == 2 &&
               !showsText(QStringLiteral("Medical History"));
    }));
    test::spinUntil([] { return false; }, std::chrono::milliseconds(400));
    shot(window.get(), "10-compact-downloaded-from-sheet");
}

// At 700 pixels the wide layout leaves the result pane some 180 pixels: its empty state's words
// wrap whole onto lines of their own ("Generate" / "d Yet" had split a word across two lines),
// What the service refuses, and a file of the wrong kind, are said in the snack bar; the question
// and the start button stay for another try.
TEST_F(DoctorE2e, AFailedAnalysisOrAWrongFileSaysWhyAndKeepsTheForm) {
    bootSignedIn(*this, QSize(1200, 860));
    core::AppRouter::router()->push(QStringLiteral("/doctor-gpt"));
    ui::TovikInputField* field = nullptr;
    ASSERT_TRUE(test::spinUntil([&] { return (field = shown<ui::TovikInputField>(QStringLiteral("doctor-prompt"))); }));
    const auto snackSays = [&](const QString& text) {
        return test::spinUntil([&] { return assistant_kit::snackSays(window.get(), text); });
    };
    struct Case {
        const char* prompt;
        const char* says;
    };
    for (const Case& c : {Case{"", "Please enter a health prompt."},
                          Case{"[error] a cough at night", "The analysis service is busy."},
                          Case{"[response] pain", "Please describe your symptoms in more detail."}}) {
        SCOPED_TRACE(c.prompt);
        field->setText(QString::fromLatin1(c.prompt));
        QTest::keyClicks(field->editor(), QStringLiteral(" "));  // typed: the holder hears it
        QTest::keyClick(field->editor(), Qt::Key_Backspace);
        test::settle();
        press(QStringLiteral("doctor-start"));
        EXPECT_TRUE(snackSays(QString::fromLatin1(c.says)));
        ASSERT_TRUE(test::spinUntil([&] { return button(QStringLiteral("Start Health Analysis")) != nullptr; }));
        EXPECT_TRUE(button(QStringLiteral("Start Health Analysis"))->isEnabled());
        EXPECT_EQ(field->text(), QString::fromLatin1(c.prompt));
        for (auto* b : window->findChildren<ui::TovikSnackBar*>()) b->hide();
    }
    // A text file dropped for an X-ray is refused with the kinds it takes.
    press(QStringLiteral("doctor-tab-XRAY_REPORT"));
    const QString notes = files.filePath(QStringLiteral("notes.txt"));
    ASSERT_TRUE(test::writeTestFile(notes, "not a picture\n"));
    QWidget* zone = nullptr;
    ASSERT_TRUE(test::spinUntil([&] { return (zone = shown<QWidget>(QStringLiteral("doctor-drop-zone"))); }));
    drop(zone, {QUrl::fromLocalFile(notes)});
    EXPECT_TRUE(test::spinUntil([&] { return showsText(QStringLiteral("Supported formats: JPG, JPEG, PNG")); }));
    EXPECT_EQ(shown<QWidget>(QStringLiteral("doctor-chosen-file")), nullptr);
}

// Keystrokes that reach the field together (a busy moment, a fast typist) come before their states
// do: the older states must not put their text back (the cursor went to the start, and what was
// typed next landed in front).
TEST_F(DoctorE2e, KeystrokesArrivingTogetherKeepTheirOrder) {
    bootSignedIn(*this, QSize(1200, 860));
    core::AppRouter::router()->push(QStringLiteral("/doctor-gpt"));
    ui::TovikInputField* field = nullptr;
    ASSERT_TRUE(test::spinUntil([&] { return (field = shown<ui::TovikInputField>(QStringLiteral("doctor-prompt"))); }));
    window->activateWindow();
    field->editor()->setFocus();
    QTest::keyClicks(field->editor(), QStringLiteral("Headache for"));  // no event loop in between
    test::settle();
    QTest::keyClicks(field->editor(), QStringLiteral(" three days"));
    test::settle();
    EXPECT_EQ(field->text().toStdString(), "Headache for three days");
}

// A theme chosen while the person types (the system's own switch at dusk) makes the page anew:
// the question keeps its text, the focus and the cursor at its end, so typing goes on in place.
TEST_F(DoctorE2e, TypingGoesOnInPlaceAcrossAThemeChange) {
    bootSignedIn(*this, QSize(1200, 860));
    const auto field = openToType<ui::TovikInputField>("/doctor-gpt", QStringLiteral("doctor-prompt"));
    ASSERT_NE(field(), nullptr);
    field()->editor()->setFocus();
    QTest::keyClicks(field()->editor(), QStringLiteral("Headache for"));
    test::settle();
    test::runSync(locator().get<core::ThemeCubit>()->setTheme(core::AppThemeType::dark));
    test::settle();
    ASSERT_NE(field(), nullptr);
    EXPECT_TRUE(field()->editor()->hasFocus());
    QTest::keyClicks(field()->editor(), QStringLiteral(" three days"));
    test::settle();
    EXPECT_EQ(field()->text().toStdString(), "Headache for three days");
    test::runSync(locator().get<core::ThemeCubit>()->setTheme(core::AppThemeType::light));
}

// and no text on the page cuts a word across lines.
TEST_F(DoctorE2e, TheNarrowWideLayoutWrapsEveryTextAtItsSpaces) {
    bootSignedIn(*this, QSize(700, 800));
    core::AppRouter::router()->push(QStringLiteral("/doctor-gpt"));
    ASSERT_TRUE(test::spinUntil([&] { return shown<QWidget>("doctor-expanded") != nullptr; }));
    ASSERT_TRUE(test::spinUntil([&] { return showsText(QStringLiteral("No Report Generated Yet")); }));
    test::settle();
    // Each shown word is a whole word of its text; only a line that ends in an ellipsis may end
    // inside one.
    int checked = 0;
    for (auto* t : window->findChildren<ui::TovikText*>()) {
        if (!t->isVisible() || t->text().isEmpty()) continue;
        const QStringList words = t->text().simplified().split(u' ');
        for (const QString& line : t->shownLines()) {
            QStringList shown = line.split(u' ', Qt::SkipEmptyParts);
            if (line.endsWith(QChar(0x2026)) && !shown.isEmpty()) shown.removeLast();
            for (const QString& word : shown)
                EXPECT_TRUE(words.contains(word))
                    << "\"" << word.toStdString() << "\" of \"" << t->text().toStdString() << "\"";
        }
        ++checked;
    }
    EXPECT_GT(checked, 0);
    test::saveShot(window.get(), QStringLiteral("doctor"), QStringLiteral("narrow-wide-700"));
}

// The records' filter chips in the narrow right pane of an 800 px window: each shows its whole
// label and count, the row scrolling sideways (they were squeezed to "..." and "AI Hea..."). A
// kind's chip leaves with its last record, and "Show All Records" brings every record back.
TEST_F(DoctorE2e, TheRecordsFilterChipsStayWholeAndAnEmptiedKindLeadsBack) {
    bootSignedIn(*this, QSize(800, 600));
    core::AppRouter::router()->push(QStringLiteral("/doctor-gpt"));
    ASSERT_TRUE(test::spinUntil([&] { return shown<QWidget>(QStringLiteral("doctor-right-switch-1")) != nullptr; }));
    tap(shown<QWidget>(QStringLiteral("doctor-right-switch-1")));
    ASSERT_TRUE(test::spinUntil([&] { return shown<QWidget>("doctor-record") != nullptr; }));
    test::settle();
    QStringList chips;
    for (auto* chip : window->findChildren<ui::TovikFilterChip*>()) {
        if (!chip->isVisibleTo(window.get()) || !chip->objectName().startsWith(QLatin1String("doctor-filter-")))
            continue;
        chips << chip->objectName();
        EXPECT_GE(chip->width(), chip->sizeHint().width()) << chip->objectName().toStdString();
    }
    EXPECT_EQ(chips, QStringList({QStringLiteral("doctor-filter-all"), QStringLiteral("doctor-filter-AI_PROMPT"),
                                  QStringLiteral("doctor-filter-BLOOD_REPORT")}));
    test::saveShot(window.get(), QStringLiteral("doctor"), QStringLiteral("records-chips-800"));

    press(QStringLiteral("doctor-filter-BLOOD_REPORT"));
    press(QStringLiteral("doctor-record-delete"));
    ASSERT_TRUE(test::spinUntil([&] { return button(QStringLiteral("Delete")) != nullptr; }));
    button(QStringLiteral("Delete"))->click();
    ASSERT_TRUE(test::spinUntil([&] { return showsText(QStringLiteral("No Blood Report Reports")); }));
    EXPECT_EQ(shown<QWidget>(QStringLiteral("doctor-filter-BLOOD_REPORT")), nullptr);
    button(QStringLiteral("Show All Records"))->click();
    ASSERT_TRUE(test::spinUntil([&] { return shown<QWidget>("doctor-record") != nullptr; }));
    EXPECT_FALSE(showsText(QStringLiteral("No Blood Report Reports")));
}

}  // namespace
}  // namespace tovik::app
