/*
 * Measures the asking control, then passes text and subject to the registered share service and
 * returns the status it answers; with no service registered the result is "unavailable" and
 * nothing is awaited.
 */
#include "ui_kit/components/feedback/tovik_share_action.h"

#include "core/routes/app_router.h"
#include "core/theme/theme_scope.h"
#include "platform/locator/service_locator.h"
#include "ui_kit/src/theme/app_theme.h"
#include "ui_kit/src/widgets/box_decoration.h"
#include "ui_kit/src/widgets/material_icons.h"
#include "ui_kit/src/widgets/modal_route.h"
#include "ui_kit/src/widgets/tovik_text.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace tovik::ui {

std::optional<QRect> TovikShareAction::originFromContext(const QWidget* context) {
    // A hidden control, or one with zero width or height, gives no usable anchor.
    if (!context || !context->isVisible() || context->size().isEmpty()) return std::nullopt;
    return QRect(context->mapToGlobal(QPoint(0, 0)), context->size());
}

QCoro::Task<QString> TovikShareAction::share(QWidget* context, QString subject, QString text) {
    // Taken before the wait, so context is not used once the coroutine resumes and may be
    // destroyed in the meantime.
    const std::optional<QRect> origin = originFromContext(context);
    if (!locator().isRegistered<IShareSheet>()) co_return QStringLiteral("unavailable");
    const auto sheet = locator().get<IShareSheet>();
    auto sharing = sheet->share(std::move(text), std::move(subject), origin);
    const QString outcome = co_await std::move(sharing);
    co_return outcome;
}

}  // namespace tovik::ui
