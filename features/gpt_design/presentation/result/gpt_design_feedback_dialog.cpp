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
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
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

void GptDesignFeedbackDialog::openFeedback(QWidget* context, std::shared_ptr<GptDesignCubit> cubit) {
    auto* box = new QWidget;
    box->setObjectName(QStringLiteral("design-feedback"));
    box->setAttribute(Qt::WA_StyledBackground);
    box->setStyleSheet(QStringLiteral("#design-feedback{background:%1;border-radius:16px}")
                           .arg(css(schemeOf(context).surface)));
    box->setMaximumWidth(480);
    auto* col = ui::vbox(box, 8, QMargins(24, 24, 24, 24));
    col->addWidget(heading(QStringLiteral("Share Your Feedback"), 1.2));
    col->addWidget(muted(QStringLiteral("Help us improve your design generations"), context));
    col->addWidget(assistant_kit::plainLabel(QStringLiteral("What could be improved in this redesign?"), 0.95,
                                             QFont::Medium));
    auto* text = new QPlainTextEdit;
    text->setObjectName(QStringLiteral("design-feedback-text"));
    text->setPlaceholderText(QStringLiteral("e.g. The lighting felt too dim, wall color was too bold..."));
    text->setFixedHeight(90);
    col->addWidget(text);
    col->addWidget(
        assistant_kit::plainLabel(QStringLiteral("Contact Email (optional)"), 0.95, QFont::Medium));
    auto* mail = new QLineEdit;
    mail->setObjectName(QStringLiteral("design-feedback-email"));
    mail->setPlaceholderText(QStringLiteral("Your email address"));
    col->addWidget(mail);
    auto* row = new QHBoxLayout;
    ui::TovikAppButton::Options o;
    o.size = ui::TovikAppButtonSize::medium;
    auto* cancel = ui::TovikAppButton::outlined(
        QStringLiteral("Cancel"), [box] { ui::popRoute(box); }, o);
    auto* send = ui::TovikAppButton::elevated(
        QStringLiteral("Submit Feedback"),
        [box, text, mail, cubit] {
            const QString f = text->toPlainText().trimmed();
            const QString e = mail->text().trimmed();
            (void)cubit->submitFeedback(QStringLiteral("dislike"), e, f);
            ui::popRoute(box);
        },
        o);
    send->setAccessibleName(QStringLiteral("Submit Feedback"));
    row->addWidget(cancel);
    row->addWidget(send);
    col->addLayout(row);
    ui::ModalRoute::Options mo;
    ui::ModalRoute::push(context, box, mo);
}

}  // namespace tovik::gpt_design
