/*
 * Decides how the page is sized, which links it hands on and which layout it shows. The factory
 * made in `designShell` returns the compact or the expanded layout, and both are built from the
 * same parts and view memory, so what was shown carries over from one view to the next.
 */
#include "features/gpt_design/presentation/pages/gpt_design_page.h"

#include "features/gpt_design/presentation/pages/gpt_design_compact_layout.h"
#include "features/gpt_design/presentation/pages/gpt_design_expanded_layout.h"
#include "features/gpt_design/presentation/result/gpt_design_aspect_image.h"

#include <QUrl>

#include <algorithm>
#include <cmath>

namespace tovik::gpt_design {

bool isShopLink(const QString& link) {
    const QUrl u(link, QUrl::StrictMode);
    const QString scheme = u.scheme().toLower();
    return u.isValid() && !u.host().isEmpty() &&
           (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

// Rounds up, so before spacing a column is at most 274 px wide: 1096 gives 4 and 1097 gives 5. A
// width of 0 still gives 1, which keeps the count usable as a divisor.
int inspirationColumns(int width) {
    return std::max(1, static_cast<int>(std::ceil(width / 274.0)));
}
int historyColumns(int width) {
    return std::max(1, static_cast<int>(std::ceil(width / 396.0)));
}
int productColumns(int width) {
    return std::clamp(width / 240, 2, 4);
}
double redesignBoxHeight(double width, std::optional<double> aspect) {
    return GptDesignAspectImage::boxHeight(width, aspect, 16.0 / 9.0, 0.5625);
}

namespace {

using Shell = assistant_kit::AssistantPage<GptDesignCubit>;

Shell::Options designShell(GptDesignViewParts parts) {
    Shell::Options o;
    o.makeView = [parts](bool compact) -> Shell::View* {
        auto& memory = *parts.memory;
        // For the first view `compact` is empty and the page number is left alone; a rebuild in
        // the same form keeps it too.
        if (memory.compact && *memory.compact != compact) memory.workflowPage = 0;
        memory.compact = compact;
        if (compact) return new GptDesignCompactLayout(parts);
        return new GptDesignExpandedLayout(parts);
    };
    return o;
}

}  // namespace

GptDesignPage::GptDesignPage(std::shared_ptr<GptDesignCubit> cubit, GptDesignSeams seams, QWidget* parent)
    : AssistantPage(cubit, designShell({this, cubit, std::move(seams), std::make_shared<GptDesignViewMemory>()}),
                    parent) {
    setObjectName(QStringLiteral("design-page"));
    setAccessibleName(QStringLiteral("Vevira DER"));
}

}  // namespace tovik::gpt_design
