#include "features/gpt_design/presentation/pages/gpt_design_page.h"
#include "features/gpt_design/presentation/result/gpt_design_aspect_image.h"
#include "ui_kit/src/widgets/box_layouts.h"

#include "features/assistant_kit/presentation/page/theme_rebuild.h"
#include "features/assistant_kit/presentation/page/assistant_app_bar.h"
#include "features/assistant_kit/presentation/page/page_messages.h"
#include "features/gpt_design/presentation/pages/gpt_design_compact_layout.h"
#include "features/gpt_design/presentation/pages/gpt_design_expanded_layout.h"
#include "features/gpt_design/presentation/pages/gpt_design_nav_tabs.h"
#include "features/gpt_design/presentation/pages/gpt_design_view_context.h"
#include "ui_kit/public/tovik_round_buttons.h"
#include "ui_kit/src/widgets/material_icons.h"
#include "ui_kit/src/widgets/tovik_icon.h"

#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace tovik::gpt_design {

bool isShopLink(const QString& link) {
    const QUrl u(link, QUrl::StrictMode);
    const QString scheme = u.scheme().toLower();
    return u.isValid() && !u.host().isEmpty() &&
           (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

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

GptDesignPage::GptDesignPage(std::shared_ptr<GptDesignCubit> cubit, GptDesignSeams seams, QWidget* parent)
    : QWidget(parent), _cubit(std::move(cubit)), _seams(std::move(seams)) {
    setObjectName(QStringLiteral("design-page"));
    setAccessibleName(QStringLiteral("Vevira DER"));
    _column = ui::vbox(this, 8);
    rebuildBar();
    _memory = std::make_unique<GptDesignViewMemory>();
    _states = _cubit->stream().listen([this](const GptDesignState& s) { onState(s); });
    assistant_kit::rebuildOnThemeChange(this, [this] {
        rebuildBar();
        _key.clear();
        onState(_cubit->state());
    });
}

GptDesignPage::~GptDesignPage() {
    _lifetime.end();
    _states.cancel();
    (void)_cubit->close();
}

void GptDesignPage::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    const bool compact = width() < 600;
    const int band = width() - 64 >= 900 ? 2 : 1;
    const QString sizeKey = QStringLiteral("%1/%2/%3").arg(compact).arg(band).arg(width() / 40);
    if (sizeKey != property("sizeKey").toString()) {
        setProperty("sizeKey", sizeKey);
        const bool formChanged = compact != _compact;
        if (formChanged) _memory->workflowPage = 0;  // a new form starts again at the first workflow
        _compact = compact;
        if (formChanged) rebuildBar();
        _key.clear();
        onState(_cubit->state());
    }
}

QString GptDesignPage::contentKey(const GptDesignState& s) const {
    GptDesignState k = s;
    k.uploadProgress.reset();  // progress alone updates in place
    k.errorMessage.reset();
    k.successMessage.reset();
    QStringList parts{QString::number(int(k.activeTab)),
                      QString::number(int(k.selectedCategory)),
                      k.selectedRoomType,
                      k.selectedTheme,
                      k.selectedPalette,
                      QString::number(k.removeFurniture),
                      k.selectedImageFile.value_or(QString()),
                      QString::number(k.isGenerating),
                      k.generatedDesign ? k.generatedDesign->designId : QString(),
                      k.userFeedback.value_or(QString()),
                      QString::number(k.isActionLoading),
                      k.selectedInspirationCategory,
                      k.selectedInspirationType,
                      QString::number(k.isHistoryLoading && k.historyList.isEmpty()),
                      QString::number(k.isSelectionMode)};
    for (const auto& e : k.historyList) parts.append(e.historyId);
    QStringList sel(k.selectedHistoryIds.begin(), k.selectedHistoryIds.end());
    sel.sort();
    parts.append(sel.join(u','));
    if (s.isGenerating && s.uploadProgress) parts.append(QString::number(int(*s.uploadProgress * 100)));
    return parts.join(u'\x1f');
}

// The column's plain bar with a back arrow, the wide form's tall header with the round back button.
void GptDesignPage::rebuildBar() {
    delete _bar;
    assistant_kit::AppBarOptions bar{
        QStringLiteral("Vevira DER"), QStringLiteral("design-app-bar"), {}, !_compact};
    bar.back = _seams.navigation;
    bar.narrowBack = [](std::function<void()> leave) -> QWidget* {
        return new ui::TovikRoundIconButton(
            ui::TovikIcon::material(ui::MaterialIcons::arrowBack).withSize(22), std::move(leave),
            QStringLiteral("Back"));
    };
    _bar = assistant_kit::assistantAppBar(std::move(bar));
    _column->insertWidget(0, _bar);
}

void GptDesignPage::rebuildContent(const GptDesignState& s) {
    int scrollY = 0;
    if (_content)
        if (auto* sc = _content->findChild<QScrollArea*>(QStringLiteral("design-scroll")))
            scrollY = sc->verticalScrollBar()->value();
    if (auto* scroll = qobject_cast<QScrollArea*>(_content))
        if (scroll->objectName() == QLatin1String("design-scroll"))
            scrollY = scroll->verticalScrollBar()->value();
    const GptDesignViewContext context{this, _cubit, _seams, _compact, width(), _memory.get()};
    if (_tabs) {
        _tabs->hide();
        _tabs->deleteLater();
    }
    if (_content) {
        _content->hide();
        _content->deleteLater();
    }
    _tabs = GptDesignNavTabs(context).tabs(s);
    _column->addWidget(_tabs);
    _content =
        _compact ? GptDesignCompactLayout(context).content(s) : GptDesignExpandedLayout(context).content(s);
    _column->addWidget(_content, 1);
    if (auto* scroll = qobject_cast<QScrollArea*>(_content))
        QTimer::singleShot(0, scroll, [scroll, scrollY] { scroll->verticalScrollBar()->setValue(scrollY); });
}

void GptDesignPage::onState(const GptDesignState& s) {
    if (width() > 0) {
        const QString key = contentKey(s);
        if (key != _key) {
            _key = key;
            rebuildContent(s);
        }
    }
    if (assistant_kit::showPageMessages(this, s.errorMessage, s.successMessage)) _cubit->clearMessages();
}

}  // namespace tovik::gpt_design
