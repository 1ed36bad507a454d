/*
 * Asks for a written reason and an email after a dislike and passes both to the cubit.
 * `openFeedback` hands a builder to the dialog's `show`; the builder puts the fields and buttons
 * into one content widget, which also serves as the handle for closing the dialog. Cancel only
 * closes it, while submit sends the feedback first and then closes. The function is static and
 * takes the page and cubit directly, so no part object is needed to call it.
 */
#include "features/gpt_design/presentation/result/gpt_design_feedback_dialog.h"

#include "features/gpt_design/presentation/widgets/design_look.h"
#include "ui_kit/src/widgets/box_layouts.h"

#include "app_shimmer_kit/shimmer_widgets.h"
#include "core/services/external_url.h"
#include "features/assistant_kit/presentation/widgets/photo_drop_target.h"
#include "features/assistant_kit/presentation/widgets/photo_motion.h"
#include "features/assistant_kit/presentation/widgets/photo_widgets.h"
#include "platform/paint/color_mix.h"
#include "ui_kit/components/buttons/tovik_app_button.h"
#include "ui_kit/components/dialogs/tovik_app_dialog.h"
#include "ui_kit/components/feedback/tovik_snack_bar.h"
#include "ui_kit/components/forms/tovik_input_field.h"
#include "ui_kit/src/widgets/tovik_icon.h"
#include "core/user/user_provider.h"
#include "ui_kit/components/images/tovik_images.h"
#include "ui_kit/components/images/tovik_zoom_view.h"
#include "ui_kit/components/states/tovik_empty_widget.h"
#include "ui_kit/src/widgets/modal_route.h"

#include <QCheckBox>
#include <QGraphicsDropShadowEffect>
#include <QGraphicsOpacityEffect>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QProgressBar>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <QVariantAnimation>
#include <QWheelEvent>

#include <cmath>

namespace tovik::gpt_design {

namespace {

QLabel* fieldLabel(const QString& text) {
    return assistant_kit::plainLabel(text, 0.95, QFont::Medium);
}

}  // namespace

void GptDesignFeedbackDialog::openFeedback(QWidget* context, std::shared_ptr<GptDesignCubit> cubit) {
    // The cubit is captured by value here and again in the submit callback, so the shared pointer
    // keeps it alive for as long as the dialog can still send.
    const auto builder = [context, cubit]() -> QWidget* {
        const core::ColorScheme& scheme = schemeOf(context);
        // The review badge: the icon in red on a light wash of it.
        auto* badge = new QLabel;
        // The style sheet below selects by this name, which limits the wash to the badge; renaming
        // one without the other loses the background and the rounding.
        badge->setObjectName(QStringLiteral("design-feedback-badge"));
        badge->setFixedSize(38, 38);
        badge->setAlignment(Qt::AlignCenter);
        QColor wash = kRed;
        wash.setAlphaF(0.12f);
        // The colour is written as #AARRGGBB, since the plain `name()` drops the alpha and would
        // paint a solid red.
        badge->setStyleSheet(QStringLiteral("#design-feedback-badge{background:%1;border-radius:10px}")
                                 .arg(wash.name(QColor::HexArgb)));
        badge->setPixmap(ui::iconPixmap(ui::TovikIcon::material(0xe560), 20, kRed, context->devicePixelRatioF()));

        auto* content = new QWidget;
        auto* col = ui::vbox(content, 0);
        col->addWidget(fieldLabel(QStringLiteral("What could be improved in this redesign?")));
        col->addSpacing(8);
        ui::TovikInputField::Options t;
        t.hintText = QStringLiteral("e.g. The lighting felt too dim, wall color was too bold...");
        t.minLines = 3;
        t.maxLines = 4;
        t.autofocus = true;
        auto* text = new ui::TovikInputField(t, content);
        text->setObjectName(QStringLiteral("design-feedback-text"));
        col->addWidget(text);
        col->addSpacing(16);
        col->addWidget(fieldLabel(QStringLiteral("Contact Email (optional)")));
        col->addSpacing(8);
        ui::TovikInputField::Options m;
        // Without a current user the field starts empty; with one, the account's email is filled
        // in as a suggestion and what stands in the field at submission is sent.
        const auto& user = core::UserProvider::currentUser();
        m.text = user ? user->email() : QString();
        m.hintText = QStringLiteral("Your email address");
        m.keyboardType = ui::KeyboardType::emailAddress;
        auto* mailIcon = new QLabel;
        mailIcon->setPixmap(
            ui::iconPixmap(ui::TovikIcon::material(0xe0e1), 18, scheme.onSurfaceVariant, context->devicePixelRatioF()));
        m.prefix = mailIcon;
        auto* mail = new ui::TovikInputField(m, content);
        mail->setObjectName(QStringLiteral("design-feedback-email"));
        col->addWidget(mail);

        ui::TovikAppButton::Options cancelLook;
        cancelLook.size = ui::TovikAppButtonSize::medium;
        cancelLook.prefix = ui::TovikIcon::material(0xe5cd);  // close
        // Both button callbacks hold this guarded pointer: once the content is destroyed it reads
        // null, and a late click does nothing instead of reaching a deleted widget.
        QPointer<QWidget> self = content;
        auto* cancel = ui::TovikAppButton::outlined(
            QStringLiteral("Cancel"),
            [self] {
                if (self) ui::popRoute(self);
            },
            cancelLook);
        // Starting from the cancel button's look keeps the two at the same size; the icon and
        // colours are then replaced.
        ui::TovikAppButton::Options sendLook = cancelLook;
        sendLook.prefix = ui::TovikIcon::material(0xe163);  // send
        sendLook.backgroundColor = kAccent;
        sendLook.labelColor = Qt::white;
        auto* send = ui::TovikAppButton::elevated(
            QStringLiteral("Submit Feedback"),
            [self, text, mail, cubit] {
                // Both inputs are children of the content, so this one check covers them too.
                if (!self) return;
                (void)cubit->submitFeedback(QStringLiteral("dislike"), mail->text().trimmed(),
                                            text->text().trimmed());
                // Closing comes last because the texts are read from the dialog's own inputs. The
                // result of the submission is discarded, so the dialog closes whatever it is.
                ui::popRoute(self);
            },
            sendLook);
        send->setAccessibleName(QStringLiteral("Submit Feedback"));
        // The two actions share the width (the dialog's own action row keeps its buttons' widths).
        auto* actions = new QHBoxLayout;
        actions->setSpacing(10);
        actions->addWidget(cancel, 1);
        actions->addWidget(send, 1);
        col->addSpacing(24);
        col->addLayout(actions);

        ui::TovikAppDialog::Options o;
        o.title = QStringLiteral("Share Your Feedback");
        o.message = QStringLiteral("Help us improve your design generations");
        o.leading = badge;
        o.showClose = true;
        o.showDivider = true;
        o.content = content;
        o.maxWidth = 480;
        auto* dialog = new ui::TovikAppDialog(o);
        dialog->setObjectName(QStringLiteral("design-feedback"));
        return dialog;
    };
    (void)ui::TovikAppDialog::show(context, builder, true);
}

}  // namespace tovik::gpt_design
