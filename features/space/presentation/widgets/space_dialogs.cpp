/*
 * Each form is built by a lambda that copies its arguments, puts the fields and buttons into one
 * content widget and wraps them with formDialog; showForm then shows it and waits for the close.
 * What the user typed leaves only through the caller's callback, never through the dialog's
 * result. A submit handler validates, trims, calls back and closes, in that order, while Cancel
 * only closes. The delete question has no form: it awaits the dialog's own answer and calls back
 * on a clear yes.
 */
#include "features/space/presentation/widgets/space_dialogs.h"

#include "platform/regex/regex.h"
#include "platform/text/trim.h"
#include "ui_kit/components/buttons/tovik_app_button.h"
#include "ui_kit/components/dialogs/tovik_app_dialog.h"
#include "ui_kit/components/forms/tovik_input_field.h"
#include "ui_kit/src/widgets/box_layouts.h"
#include "ui_kit/src/widgets/modal_route.h"

#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

namespace tovik::space {
namespace {

// Turns optional form text into a value: "  notes " becomes "notes", and an empty field or one of
// spaces only becomes none, so a callback never gets an empty string for an optional field.
std::optional<QString> blankToNone(const QString& text) {
    const QString t = text::trim(text);
    return t.isEmpty() ? std::nullopt : std::optional<QString>(t);
}

QLabel* label(const QString& html, QWidget* parent) {
    auto* l = new QLabel(html, parent);
    // The text is read as HTML for the bold captions and the red star. Callers here pass fixed
    // literals; text typed by a user would have to be escaped first, or its "<" and "&" would be
    // taken as markup.
    l->setTextFormat(Qt::RichText);
    l->setWordWrap(true);
    return l;
}

void closeDialogOf(QWidget* content) {
    // Finds the route from the content widget, so handlers need no pointer to the dialog itself.
    // Content that is in no route is left alone.
    if (auto* route = ui::ModalRoute::of(content)) route->close();
}

// A closable dialog of `content` under its title (and message) and a divider.
ui::TovikAppDialog* formDialog(const QString& title, std::optional<QString> message, QWidget* content,
                               int maxWidth, const QString& name) {
    ui::TovikAppDialog::Options o;
    o.title = title;
    o.message = std::move(message);
    o.showClose = true;
    o.showDivider = true;
    o.content = content;
    o.maxWidth = maxWidth;
    auto* dialog = new ui::TovikAppDialog(o);
    dialog->setObjectName(name);
    return dialog;
}

// Shows the dialog `builder` makes until it closes, whatever it closed with.
QCoro::Task<void> showForm(QWidget* context, std::function<QWidget*()> builder) {
    // The result is awaited only for its timing and then dropped: by the time the dialog closes, a
    // successful submit has already passed its values to the callback.
    QCoro::Task<std::optional<std::any>> shown = ui::TovikAppDialog::show(context, std::move(builder), true);
    co_await shown;
}

}  // namespace

// Works on the trimmed text and tests for empty first, so a blank field gets its own message.
// After the "@" the group takes one or more parts ending in a dot and the last part must have 2 to
// 4 characters: "mail.site.com" is read as "mail.", "site." and "com", while a last part such as
// "museum" is refused. The pattern is built once, on the first call.
std::optional<QString> validateInviteEmail(const QString& text) {
    // ECMAScript meaning: inside the first class "-" and "." are literal.
    static const Regex kEmail(QStringLiteral("^[\\w-\\.]+@([\\w-]+\\.)+[\\w-]{2,4}$"));
    const QString t = text::trim(text);
    if (t.isEmpty()) return QStringLiteral("Enter an email address");
    if (!kEmail.test(t, 0)) return QStringLiteral("Enter a valid email address");
    return std::nullopt;
}

QCoro::Task<void> showCreateOrUpdateSpaceDialog(QWidget* context, SpaceSubmit onSubmit,
                                                std::optional<SpaceEntity> spaceToEdit,
                                                SpaceDialogTexts initial) {
    // This flag picks the starting texts, the heading and the button's caption; submitting is the
    // same in both modes. The callback gets no space id, so a caller that edits must remember
    // which space it meant.
    const bool editing = spaceToEdit.has_value();
    const QString title = editing ? spaceToEdit->title : initial.initialTitle.value_or(QString());
    // When editing, a space without a description falls back to the initial text, and so do the
    // instructions below. The title has no such fallback: the edited space's title is taken even
    // if it is empty.
    const QString description = editing && spaceToEdit->description
                                    ? *spaceToEdit->description
                                    : initial.initialDescription.value_or(QString());
    const QString instructions = editing && spaceToEdit->instructions
                                     ? *spaceToEdit->instructions
                                     : initial.initialInstructions.value_or(QString());
    // Everything is captured by value, so the builder does not depend on when the dialog calls it
    // or on this function's locals.
    const auto builder = [=]() -> QWidget* {
        auto* content = new QWidget;
        auto* col = ui::vbox(content, 8);
        col->addWidget(label(QStringLiteral("<b>Title</b> <span style='color:#dc3545'>*</span>"), content));
        ui::TovikInputField::Options t;
        t.text = title;
        t.hintText = QStringLiteral("e.g. AI Research Team");
        t.autofocus = true;
        // Enter in the title goes on to the description, as the form's next field.
        auto next = std::make_shared<QPointer<ui::TovikInputField>>();
        // The title's options must be complete before the description field exists, so the handler
        // holds a shared slot that is filled further down. The QPointer in it turns null when that
        // field is destroyed, and Enter then does nothing.
        t.onFieldSubmitted = [next](const QString&) {
            if (*next) (*next)->editor()->setFocus(Qt::TabFocusReason);
        };
        // Checks the trimmed text, as the submit handler trims too; a title of spaces only would
        // otherwise pass and be submitted empty.
        t.validator = [](const QString& v) -> std::optional<QString> {
            if (text::trim(v).isEmpty()) return QStringLiteral("Space title is required");
            return std::nullopt;
        };
        auto* titleField = new ui::TovikInputField(t, content);
        titleField->setObjectName(QStringLiteral("space-title-field"));
        col->addWidget(titleField);
        // A field of three lines.
        const auto area = [content](const QString& text, const QString& hint, const QString& name) {
            ui::TovikInputField::Options o;
            o.text = text;
            o.hintText = hint;
            o.minLines = 3;
            o.maxLines = 3;
            auto* field = new ui::TovikInputField(o, content);
            field->setObjectName(name);
            return field;
        };
        col->addWidget(label(QStringLiteral("<b>Description</b> (Optional)"), content));
        auto* descriptionField =
            area(description, QStringLiteral("A collaborative space for discussing latest insights..."),
                 QStringLiteral("space-description-field"));
        *next = descriptionField;
        col->addWidget(descriptionField);
        col->addWidget(label(QStringLiteral("<b>Custom Instructions</b> (Optional)"), content));
        col->addWidget(label(
            QStringLiteral("Give instructions to the AI that affects every thread in this space."), content));
        auto* instructionsField =
            area(instructions,
                 QStringLiteral("Always respond in a formal tone and prioritize data-driven insights..."),
                 QStringLiteral("space-instructions-field"));
        col->addWidget(instructionsField);

        // Guards the button handlers against running after the form is gone. The three fields are
        // made with the content as parent, so this one check also covers the plain pointers to
        // them captured below.
        QPointer<QWidget> self = content;
        auto* cancel = ui::TovikAppButton::outlined(QStringLiteral("Cancel"), [self] {
            if (self) closeDialogOf(self);
        });
        auto* submit = ui::TovikAppButton::elevated(
            editing ? QStringLiteral("Save Changes") : QStringLiteral("Create Space"),
            [self, titleField, descriptionField, instructionsField, onSubmit] {
                // The guard must come first, because the title field is gone once the content is.
                // Only the title is validated: the other two fields may be blank. A failed check
                // leaves the dialog open with the text kept.
                if (!self || !titleField->validate()) return;
                // A title " Lab " with a blank description and blank instructions reaches the
                // callback as "Lab", none, none. The callback returns nothing, so the dialog
                // closes right after it, whether or not the work it started has finished.
                const QString t = text::trim(titleField->text());
                const auto d = blankToNone(descriptionField->text());
                const auto i = blankToNone(instructionsField->text());
                if (onSubmit) onSubmit(t, d, i);
                closeDialogOf(self);
            });
        submit->setObjectName(QStringLiteral("space-dialog-submit"));
        auto* buttons = new QHBoxLayout;
        buttons->addWidget(cancel, 1);
        buttons->addWidget(submit, 1);
        col->addSpacing(8);
        col->addLayout(buttons);

        return formDialog(editing ? QStringLiteral("Edit Space Details") : QStringLiteral("Create a Space"),
                          std::nullopt, content, 540, QStringLiteral("space-edit-dialog"));
    };
    co_await showForm(context, builder);
}

QCoro::Task<void> showShareSpaceDialog(QWidget* context, std::function<void(QString)> onSend,
                                       SpaceEntity space) {
    const auto builder = [=]() -> QWidget* {
        auto* content = new QWidget;
        auto* col = new QVBoxLayout(content);
        col->setContentsMargins(0, 0, 0, 0);
        col->addWidget(label(QStringLiteral("<b>Invite contributors</b>"), content));
        QPointer<QWidget> self = content;
        // The send handler and the field need each other: the field's options hold the handler,
        // and the handler reads the field. The shared slot lets the handler be made first and find
        // the field later.
        auto field = std::make_shared<QPointer<ui::TovikInputField>>();
        // Used by both the Send button and Enter in the field, so the two cannot differ. The
        // address is trimmed again here because the validator trims only its own copy.
        const auto send = [self, field, onSend] {
            if (!self || !*field || !(*field)->validate()) return;
            const QString email = text::trim((*field)->text());
            if (onSend) onSend(email);
            closeDialogOf(self);
        };
        ui::TovikInputField::Options e;
        e.hintText = QStringLiteral("colleague@example.com");
        e.keyboardType = ui::KeyboardType::emailAddress;
        e.validator = validateInviteEmail;
        e.onFieldSubmitted = [send](const QString&) { send(); };
        *field = new ui::TovikInputField(e, content);
        (*field)->setObjectName(QStringLiteral("space-invite-field"));
        auto* row = new QHBoxLayout;
        row->addWidget(*field, 1);
        ui::TovikAppButton::Options b;
        b.expand = false;
        auto* sendButton = ui::TovikAppButton::elevated(QStringLiteral("Send"), send, b);
        sendButton->setObjectName(QStringLiteral("space-invite-send"));
        // Top alignment keeps the button level with the top of the field when the field grows
        // taller than it.
        row->addWidget(sendButton, 0, Qt::AlignTop);
        col->addLayout(row);
        return formDialog(QStringLiteral("Share this Space"),
                          QStringLiteral("Manage who can contribute to \"") + space.title + u'"', content,
                          480, QStringLiteral("space-share-dialog"));
    };
    co_await showForm(context, builder);
}

QCoro::Task<void> showDeleteSpaceDialog(QWidget* context, std::function<void()> onConfirm,
                                        SpaceEntity space) {
    ui::TovikAppDialog::Confirmation c;
    c.isDestructive = true;
    c.icon = ui::TovikIcon::material(0xe872);  // delete
    const QString message = QStringLiteral("Are you sure you want to delete \"") + space.title +
                            QStringLiteral(
                                "\"? This action cannot be undone and will remove all conversations in "
                                "this space.");
    QCoro::Task<std::optional<bool>> shown = ui::TovikAppDialog::showConfirmation(
        context, QStringLiteral("Delete Space?"), message, QStringLiteral("Delete"), c);
    const std::optional<bool> confirmed = co_await shown;
    // The answer has three states: true, false and none when the dialog gave no answer. Comparing
    // with true lets only the first one delete; testing the optional by itself would also accept a
    // false.
    if (confirmed == true && onConfirm) onConfirm();
}

}  // namespace tovik::space
