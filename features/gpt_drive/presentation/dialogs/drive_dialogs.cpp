/*
 * Builds the drive's dialogs on the app's shared dialog widget. The folder and share dialogs each
 * fill a FormDialog and hand it to showFormDialog, which lays out one text field with its buttons,
 * runs the caller's callback while a busy button stands in for the main one, and closes the route
 * once the callback finishes without throwing. The dialog can go away while that callback is still
 * running, so the closures hold guarded pointers and shared flags. The delete dialog has no form
 * and passes its texts to the stock confirmation.
 */
#include "features/gpt_drive/presentation/dialogs/drive_dialogs.h"

#include "core/theme/theme_scope.h"
#include "features/gpt_drive/presentation/widgets/drive_pieces.h"
#include "features/gpt_drive/presentation/widgets/drive_rules.h"
#include "platform/text/trim.h"
#include "ui_kit/components/buttons/tovik_app_button.h"
#include "ui_kit/components/dialogs/tovik_app_dialog.h"
#include "ui_kit/components/forms/tovik_input_field.h"
#include "ui_kit/src/widgets/box_layouts.h"
#include "ui_kit/src/widgets/modal_route.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

namespace tovik::gpt_drive {
namespace {

constexpr char32_t kDialogNewFolder = 0xe2cc, kDialogPersonAdd = 0xe7fe, kDialogMail = 0xe158,
                   kDialogSend = 0xe163, kDialogAdd = 0xe145, kDialogDeleteOutline = 0xe92e;

// One text field, Cancel and a main button that reads `busyLabel` while `onSubmit` runs.
struct FormDialog {
    // objectName is also the stem for the child widgets' names: "drive-share" gives
    // "drive-share-field", "-cancel", "-submit" and "-busy".
    QString objectName, title, message, label, hint, mainLabel, busyLabel;
    // A fieldIcon of 0 leaves the field without a prefix icon; the other two are used without such
    // a check.
    char32_t glyph = 0, fieldIcon = 0, mainIcon = 0;
    QColor tint;
    ui::KeyboardType keyboard = ui::KeyboardType::text;
    ui::TovikInputField::Validator validator;
    // May be empty: submitting a valid form then simply closes the dialog.
    DriveSubmit onSubmit;
};

// Takes the description by value because the coroutine stays suspended for as long as the dialog
// is open; the builder keeps its own copy as well.
QCoro::Task<void> showFormDialog(QWidget* context, FormDialog d) {
    const auto builder = [d]() -> QWidget* {
        auto* content = new QWidget;
        auto* col = ui::vbox(content, 8);
        auto* label = new QLabel(d.label, content);
        QFont lf = label->font();
        lf.setWeight(QFont::DemiBold);
        label->setFont(lf);
        col->addWidget(label);
        // The submit closure is made before the field and the main button exist, so it holds
        // shared slots that are filled in further down. The QPointer inside turns null when its
        // widget is destroyed.
        auto fieldRef = std::make_shared<QPointer<ui::TovikInputField>>();
        QPointer<QWidget> self = content;
        // One flag for every copy of `submit`: the button and the Enter key share it, so a second
        // press during a run does nothing.
        auto busy = std::make_shared<bool>(false);
        ui::TovikAppButton::Options mainOptions;
        mainOptions.prefix = ui::TovikIcon::material(d.mainIcon);
        ui::TovikAppButton::Options busyOptions;
        busyOptions.prefix = ui::TovikIcon::material(0xe863);  // autorenew
        auto* busyButton = ui::TovikAppButton::elevated(d.busyLabel, {}, busyOptions);
        busyButton->setEnabled(false);
        busyButton->hide();
        busyButton->setObjectName(d.objectName + QStringLiteral("-busy"));
        QPointer<QWidget> busyRef = busyButton;
        auto mainRef = std::make_shared<QPointer<QWidget>>();
        const auto submit = [self, fieldRef, busy, busyRef, mainRef, onSubmit = d.onSubmit]() {
            // The flag is set only after validation passes; set earlier, a rejected entry would
            // leave the form locked as busy.
            if (!self || *busy || !*fieldRef || !(*fieldRef)->validate()) return;
            *busy = true;
            if (*mainRef) (*mainRef)->hide();
            if (busyRef) busyRef->show();
            // Read once before the call starts, so typing during the run does not change what is
            // sent.
            const QString value = text::trim((*fieldRef)->text());
            // The lambda captures nothing and gets everything as parameters. Parameters are copied
            // into the coroutine's frame, while captures would live in the lambda object, which is
            // gone once `submit` returns at the first suspension.
            auto run = [](QPointer<QWidget> self, std::shared_ptr<bool> busy, QPointer<QWidget> busyRef,
                          std::shared_ptr<QPointer<QWidget>> mainRef, DriveSubmit onSubmit,
                          QString value) -> QCoro::Task<void> {
                bool failed = false;
                try {
                    if (onSubmit) {
                        QCoro::Task<void> sending = onSubmit(value);
                        co_await sending;
                    }
                } catch (...) {
                    // DriveSubmit returns no value, so throwing is its one way to report a
                    // failure. The exception ends here because the task is discarded and nobody
                    // awaits it.
                    failed = true;
                }
                *busy = false;
                // The dialog may have been closed during the wait. The shared flag above outlives
                // it, but the widgets below do not.
                if (!self) co_return;
                if (failed) {
                    // The dialog stays for another try.
                    if (busyRef) busyRef->hide();
                    if (*mainRef) (*mainRef)->show();
                    co_return;
                }
                if (auto* route = ui::ModalRoute::of(self)) route->close();
            };
            (void)run(self, busy, busyRef, mainRef, onSubmit, value);
        };
        ui::TovikInputField::Options f;
        f.hintText = d.hint;
        f.keyboardType = d.keyboard;
        f.validator = d.validator;
        f.autofocus = true;
        // The text passed in is ignored, since `submit` reads and validates the field itself.
        f.onFieldSubmitted = [submit](const QString&) { submit(); };
        if (d.fieldIcon) {
            auto* icon = new QLabel;
            icon->setPixmap(ui::iconPixmap(ui::TovikIcon::material(d.fieldIcon), 18,
                                           core::ThemeScope::of(content).scheme.onSurfaceVariant, 2));
            f.prefix = icon;
        }
        *fieldRef = new ui::TovikInputField(f, content);
        (*fieldRef)->setObjectName(d.objectName + QStringLiteral("-field"));
        col->addWidget(*fieldRef);

        // Cancel does not look at the busy flag: it closes the dialog during a run too, and the
        // callback still goes on to its end.
        auto* cancel = ui::TovikAppButton::outlined(QStringLiteral("Cancel"), [self] {
            if (self)
                if (auto* route = ui::ModalRoute::of(self)) route->close();
        });
        cancel->setObjectName(d.objectName + QStringLiteral("-cancel"));
        auto* main = ui::TovikAppButton::elevated(d.mainLabel, submit, mainOptions);
        main->setObjectName(d.objectName + QStringLiteral("-submit"));
        *mainRef = main;
        auto* buttons = new QHBoxLayout;
        buttons->setSpacing(12);
        buttons->addWidget(cancel, 1);
        buttons->addWidget(main, 1);
        // Same stretch as the main button. A hidden widget takes no room in a Qt layout, so
        // swapping the two keeps the row at two equal halves.
        buttons->addWidget(busyButton, 1);
        col->addSpacing(12);
        col->addLayout(buttons);

        ui::TovikAppDialog::Options o;
        o.title = d.title;
        o.message = d.message;
        o.leading = driveIconTile(d.glyph, d.tint, 44, nullptr);
        o.showClose = true;
        o.showDivider = true;
        o.content = content;
        o.maxWidth = 440;
        auto* dialog = new ui::TovikAppDialog(o);
        dialog->setObjectName(d.objectName);
        return dialog;
    };
    // The route's result is dropped, because the entered value has already travelled through
    // onSubmit.
    QCoro::Task<std::optional<std::any>> shown = ui::TovikAppDialog::show(context, builder, true);
    co_await shown;
}

}  // namespace

QCoro::Task<void> showAddFolderDialog(QWidget* context, DriveSubmit onSubmit) {
    FormDialog d;
    d.objectName = QStringLiteral("drive-new-folder");
    d.title = QStringLiteral("New Folder");
    d.message = QStringLiteral("Create a new folder");
    d.label = QStringLiteral("Folder Name");
    d.hint = QStringLiteral("e.g., Invoices, Documents, Project Alpha");
    d.mainLabel = QStringLiteral("Create Folder");
    d.busyLabel = QStringLiteral("Creating...");
    d.glyph = kDialogNewFolder;
    d.mainIcon = kDialogAdd;
    d.tint = QColor(0xf5, 0x9e, 0x0b);
    d.validator = validateFolderName;
    d.onSubmit = std::move(onSubmit);
    co_await showFormDialog(context, std::move(d));
}

QCoro::Task<void> showShareDialog(QWidget* context, bool isFile, QString name, DriveSubmit onSubmit) {
    const QString kind = isFile ? QStringLiteral("File") : QStringLiteral("Folder");
    FormDialog d;
    d.objectName = QStringLiteral("drive-share");
    d.title = QStringLiteral("Share ") + kind;
    d.message = QStringLiteral("Invite collaborators to access \"") + name + QLatin1Char('"');
    d.label = QStringLiteral("Collaborator Email");
    d.hint = QStringLiteral("name@example.com");
    d.mainLabel = QStringLiteral("Share ") + kind;
    d.busyLabel = QStringLiteral("Sharing...");
    d.glyph = kDialogPersonAdd;
    d.fieldIcon = kDialogMail;
    d.mainIcon = kDialogSend;
    // The theme is looked up through a widget, so without a context a fixed colour is used.
    d.tint = context ? core::ThemeScope::of(context).scheme.primary : QColor(0x01, 0x83, 0xff);
    d.keyboard = ui::KeyboardType::emailAddress;
    d.validator = validateShareEmail;
    d.onSubmit = std::move(onSubmit);
    co_await showFormDialog(context, std::move(d));
}

// Removes nothing itself: the removal is up to `onConfirm`, and the dialog's answer is passed on
// unchanged.
QCoro::Task<std::optional<bool>> showDeleteDialog(QWidget* context, bool isFolder, QString name,
                                                  std::function<void()> onConfirm) {
    ui::TovikAppDialog::Confirmation c;
    c.isDestructive = true;
    c.icon = ui::TovikIcon::material(kDialogDeleteOutline).withSize(24).withColor(QColor(0xef, 0x44, 0x44));
    c.onConfirm = std::move(onConfirm);
    const QString title = QStringLiteral("Remove ") +
                          (isFolder ? QStringLiteral("folder") : QStringLiteral("file")) + QLatin1Char('?');
    const QString message = QStringLiteral("Are you sure you want to remove \"") + name +
                            QStringLiteral("\"? It will be moved to Trash.");
    QCoro::Task<std::optional<bool>> shown =
        ui::TovikAppDialog::showConfirmation(context, title, message, QStringLiteral("Delete"), c);
    const std::optional<bool> answer = co_await shown;
    co_return answer;
}

}  // namespace tovik::gpt_drive
