#pragma once
// The Explore page's catalogue of assistants and the cloud drive, filtered by the server's
// visibility switches and kept in step with them while the page is open.
#include "core/config/gpt_visibility_config.h"
#include "platform/async/stream_subscription.h"
#include "platform/bloc/cubit.h"

#include <QColor>
#include <QList>
#include <QString>

#include <memory>

namespace tovik::core {
class GeneralCubit;
}

namespace tovik::explore_gpt {

struct GptToolItem {
    QString id;
    QString title;
    QString tagLine;
    QColor accentColor;
    QColor tintColor;
    QString description;
    QString iconAsset;
    QColor gradientStart, gradientEnd;
    QString route;
    bool operator==(const GptToolItem&) const = default;

    static const QList<GptToolItem>& catalog();
};

struct ExploreGptState {
    QList<GptToolItem> tools;
    bool operator==(const ExploreGptState&) const = default;
};

class ExploreGptCubit final : public Cubit<ExploreGptState> {
  public:
    explicit ExploreGptCubit(std::shared_ptr<core::GeneralCubit> general);
    ~ExploreGptCubit() override;
    QCoro::Task<void> close() override;

    static QList<GptToolItem> visibleGptTools(const core::GptVisibilityConfig& config);

  private:
    std::shared_ptr<core::GeneralCubit> _general;
    StreamSubscription _subscription;
};

// The drive section a choice opens: "/gpt-drive?tab=<index>&category=<category>".
QString gptDriveLocation(int index, const QString& category);

}  // namespace tovik::explore_gpt
