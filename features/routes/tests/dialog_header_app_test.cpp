// A dialog's header as a person reads it, in the whole application against the stand-in: the
// drive's Share dialog for a file of a long name shows that name whole in its header or cut with
// an ellipsis, never cut off mid-line by the header's own height.
#include "features/gpt_drive/presentation/pages/gpt_drive_layout.h"
#include "features/gpt_drive/presentation/pages/gpt_drive_page.h"
#include "testing/helpers/signed_in_walkthrough.h"
#include "ui_kit/components/dialogs/tovik_app_dialog.h"
#include "ui_kit/src/widgets/tovik_text.h"

namespace tovik::app {
namespace {

struct DialogHeaderApp : BootFixture {};

TEST_F(DialogHeaderApp, TheShareDialogShowsALongFileNameWholeOrWithAnEllipsis) {
    const QString names[] = {
        QStringLiteral("Notes from the planning meeting about the new office layout, the seating chart "
                       "and the parking rota for the spring term.docx"),
        QStringLiteral("quarterly-financial-statements-and-board-minutes-northern-region-2026-final.pdf"),
    };
    ASSERT_NO_FATAL_FAILURE(bootSignedIn(*this, QSize(800, 600)));
    gpt_drive::GptDrivePage* page = nullptr;
    ASSERT_NO_FATAL_FAILURE(openPage(*this, "/gpt-drive", page));
    ASSERT_TRUE(test::spinUntil([&] { return !page->cubit().state().isLoading; }));
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        gpt_drive::DriveFileEntity file;
        file.id = QStringLiteral("f-long");
        file.fileName = name;
        page->currentLayout()->callbacks().shareFile(file);
        ui::TovikAppDialog* dialog = nullptr;
        ASSERT_TRUE(test::spinUntil(
            [&] { return (dialog = test::shownOf<ui::TovikAppDialog>(window.get())) != nullptr; }));
        test::settle();
        ui::TovikText* message = nullptr;
        for (auto* t : dialog->findChildren<ui::TovikText*>())
            if (t->isVisible() && t->text().startsWith(QStringLiteral("Invite collaborators"))) message = t;
        ASSERT_NE(message, nullptr);
        // Every line it lays out has the room to show: the last one closes the quoted name.
        EXPECT_GE(message->height(), message->heightForWidth(message->width()));
        const QStringList lines = message->shownLines();
        ASSERT_GE(lines.size(), 3);
        EXPECT_TRUE(lines.last().endsWith(QLatin1Char('"')) || lines.last().endsWith(QChar(0x2026)))
            << lines.last().toStdString();
        test::saveShotAsIs(window.get(), QStringLiteral("dialog-header"), QStringLiteral("share-long-name"));
        auto* cancel = test::firstShown<QAbstractButton>(window.get(), QStringLiteral("drive-share-cancel"));
        ASSERT_NE(cancel, nullptr);
        cancel->click();
        ASSERT_TRUE(test::spinUntil([&] { return test::shownOf<ui::TovikAppDialog>(window.get()) == nullptr; }));
    }
}

}  // namespace
}  // namespace tovik::app
