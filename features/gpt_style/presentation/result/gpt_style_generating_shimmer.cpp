#include "features/gpt_style/presentation/result/gpt_style_generating_shimmer.h"

#include "core/services/external_url.h"
#include "core/theme/theme_scope.h"
#include "features/gpt_style/domain/style_options.h"
#include "features/gpt_style/presentation/widgets/style_look.h"
#include "features/gpt_style/presentation/widgets/style_texts.h"
#include "ui_kit/components/app_bar/tovik_app_bar.h"
#include "ui_kit/components/buttons/tovik_app_button.h"
#include "ui_kit/components/buttons/tovik_toolbar_button.h"
#include "ui_kit/components/card/tovik_card.h"
#include "ui_kit/components/feedback/tovik_snack_bar.h"
#include "ui_kit/components/images/tovik_images.h"
#include "ui_kit/components/images/tovik_zoom_view.h"
#include "ui_kit/src/theme/card_color.h"
#include "ui_kit/src/widgets/material_icons.h"
#include "ui_kit/src/widgets/modal_route.h"
#include "ui_kit/src/widgets/tovik_icon.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QHBoxLayout>
#include <QIcon>
#include <QImage>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

namespace tovik::gpt_style {

GptStyleGeneratingShimmer::GptStyleGeneratingShimmer(const GptStyleState& s, QWidget* themed) {
    setObjectName(QStringLiteral("style-generating"));
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(24);
    _frame = new QWidget;
    _frame->setObjectName(QStringLiteral("style-generating-frame"));
    _frame->setStyleSheet(
        QStringLiteral("#style-generating-frame{background:%1;border:1px solid %2;border-radius:20px}")
            .arg(cssColor(schemeOf(themed).surfaceContainerHighest),
                 cssColor(schemeOf(themed).outlineVariant)));
    auto* inside = new QVBoxLayout(_frame);
    inside->setContentsMargins(12, 12, 12, 12);
    if (s.selectedImageFile) {
        QLabel* photo = localPicture(*s.selectedImageFile, {320, 320});
        photo->setObjectName(QStringLiteral("style-generating-photo"));
        inside->addWidget(photo, 1);
    } else if (s.selectedHistoryImageUrl && !s.selectedHistoryImageUrl->isEmpty()) {
        ui::TovikNetworkImage::Options o;
        o.src = *s.selectedHistoryImageUrl;
        o.fit = ui::BoxFit::contain;
        o.cacheWidth = 160 * 2;
        o.radius = 16;
        auto* photo = new ui::TovikNetworkImage(o);
        photo->setObjectName(QStringLiteral("style-generating-photo"));
        inside->addWidget(photo, 1);
    } else {
        auto* fallback = glyphLabel(kCheckroom, 56, core::ThemeScope::of(this).scheme.onSurfaceVariant);
        fallback->setObjectName(QStringLiteral("style-generating-fallback"));
        fallback->setAlignment(Qt::AlignCenter);
        inside->addWidget(fallback, 1);
    }
    auto* loader = new ui::TovikLottie(QStringLiteral(":/assets/lotties/loader.json"), QSize(84, 84));
    inside->addWidget(loader, 0, Qt::AlignHCenter);
    auto* pill = new QLabel(glyphSpan(ui::MaterialIcons::autoAwesomeRounded, QStringLiteral("#F59E0B")) +
                            QStringLiteral(" Generating your look..."));
    pill->setObjectName(QStringLiteral("style-generating-pill"));
    pill->setStyleSheet(QStringLiteral(
        "#style-generating-pill{background:rgba(0,0,0,204);color:white;"
        "border:1px solid rgba(255,255,255,46);border-radius:14px;padding:6px 14px;font-weight:600}"));
    inside->addWidget(pill, 0, Qt::AlignHCenter);
    col->addWidget(_frame);
    ui::TovikAppButton::Options o;
    o.size = ui::TovikAppButtonSize::medium;
    auto* button = ui::TovikAppButton::elevated(QStringLiteral("Tailoring Your Look..."), {}, o);
    button->setEnabled(false);
    col->addWidget(button);
}

}  // namespace tovik::gpt_style
