#pragma once
// The room-redesign screen at /design-gpt: three tabs (inspiration, studio, history), the studio's
// photo uploader and configuration panel with the upload progress, the result with its products,
// and the saved designs with multi-select deletion.
#include "features/assistant_kit/presentation/page/assistant_navigation.h"
#include "features/assistant_kit/presentation/page/assistant_page.h"
#include "features/gpt_design/presentation/blocs/gpt_design_cubit.h"

#include <QUrl>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

namespace tovik::gpt_design {

struct GptDesignSeams {
    std::function<bool(const QUrl&)> openUrl;  // the system's launcher when absent
    assistant_kit::AssistantNavigation navigation;
};

// Only http and https links with a host are handed on.
bool isShopLink(const QString& link);
// For a width: the inspiration grid's columns (expanded), the history grid's, the product grid's.
int inspirationColumns(int width);
int historyColumns(int width);
int productColumns(int width);
// The redesign box's height for a width and a picture's width over height (none: 16/9).
double redesignBoxHeight(double width, std::optional<double> aspect);

class GptDesignPage : public assistant_kit::AssistantPage<GptDesignCubit> {
    Q_OBJECT
  public:
    GptDesignPage(std::shared_ptr<GptDesignCubit> cubit, GptDesignSeams seams = {},
                  QWidget* parent = nullptr);
    GptDesignCubit& cubit() const { return holder(); }
};

}  // namespace tovik::gpt_design
