/*
 * Shows the history as a two-column grid of picture tiles and turns taps on them into cubit calls.
 * A state enters through apply, which sets the refresh button and passes the state to
 * presentIfNew; keyOf reduces it to what matters for the grid, and present builds new cells from
 * it. The tiles change nothing themselves: opening and deleting go to the cubit, and the result
 * comes back as a later state. Callbacks hold the cubit by shared pointer.
 */
#include "features/gpt_improve/presentation/history/improve_history_drawer.h"

#include "features/assistant_kit/presentation/photo/photo_decoding.h"
#include "features/assistant_kit/presentation/widgets/photo_motion.h"
#include "features/assistant_kit/presentation/widgets/photo_widgets.h"
#include "features/gpt_improve/presentation/widgets/improve_look.h"
#include "platform/paint/color_mix.h"
#include "platform/paint/smooth_painter.h"
#include "ui_kit/components/buttons/tovik_app_button.h"
#include "ui_kit/src/widgets/round_panel.h"
#include "ui_kit/src/widgets/tovik_icon.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QVariantAnimation>
#include "features/assistant_kit/presentation/history/assistant_history_view.h"
#include "features/assistant_kit/presentation/history/history_sheet.h"
#include "ui_kit/public/tovik_round_buttons.h"

namespace tovik::gpt_improve {

namespace {

// The bottom band over a tile's picture, fading to black for the label.
class Band final : public QWidget {
  public:
    // The band fills the same cell as the picture, so it lets mouse events through to what lies
    // below it.
    Band() { setAttribute(Qt::WA_TransparentForMouseEvents); }

  protected:
    // Draws only the lowest 48 pixels, less 2 at the sides and the bottom. In a band 161 high the
    // gradient runs from 113 to 161 but the fill ends at 159, so the darkest alpha drawn is about
    // 183, not 191.
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        QLinearGradient g(0, height() - 48, 0, height());
        g.setColorAt(0, QColor(0, 0, 0, 0));
        g.setColorAt(1, QColor(0, 0, 0, 191));
        p.fillRect(QRectF(2, height() - 48, width() - 4, 46), g);
    }
};

class ImproveHistoryTile final : public QWidget {
  public:
    ImproveHistoryTile(const ImproveImageHistoryItemEntity& e, bool active, std::function<void()> open,
                       std::function<void()> remove)
        : _active(active) {
        // Without an open callback no tap filter is installed, and the tile ignores taps.
        if (open) installEventFilter(new ui::TapFilter(this, std::move(open)));
        setObjectName(QStringLiteral("improve-history-tile"));
        setAccessibleName(e.id);
        setCursor(Qt::PointingHandCursor);
        // resultImgPath, or imgPath only when the result is absent (an empty text stays empty).
        const std::optional<QString> picture = e.resultImgPath ? e.resultImgPath : e.imgPath;
        auto* grid = new QGridLayout(this);
        grid->setContentsMargins(2, 2, 2, 2);
        // Picture, band, label and delete button share cell 0,0. Qt draws later children over
        // earlier ones, so the order of adding is the stacking order; a picture added last would
        // hide the rest.
        _picture = new assistant_kit::PictureView(std::nullopt, picture.value_or(QString()),
                                                  assistant_kit::PictureView::Fit::cover, 320, 13);
        grid->addWidget(_picture, 0, 0);
        grid->addWidget(new Band, 0, 0);
        const ImproveToolType tool = toolFromActionCode(e.type);
        auto* label = assistant_kit::plainLabel(firstWord(labelOf(tool)), 0.85, QFont::DemiBold);
        label->setObjectName(QStringLiteral("improve-history-label"));
        label->setStyleSheet(QStringLiteral("color:white;background:transparent;padding:8px"));
        label->setWordWrap(false);
        grid->addWidget(label, 0, 0, Qt::AlignBottom | Qt::AlignLeft);
        auto* del = assistant_kit::roundButton(glyph::deleteBin, QStringLiteral("Delete"), std::move(remove),
                                               false, 28);
        grid->addWidget(del, 0, 0, Qt::AlignTop | Qt::AlignRight);
        _tool = tool;
    }
    ImproveToolType tool() const { return _tool; }

  protected:
    // The pen is centred on a path inset by 1 pixel, so the 2 pixel line of the active tile covers
    // 0 to 2 and is not cut off at the edge. The grid's margins of 2 keep the picture clear of it.
    void paintEvent(QPaintEvent*) override {
        paint::SmoothPainter p(this);
        const auto& s = schemeOf(this);
        QColor line = _active ? s.primary : s.outline;
        if (!_active) line.setAlphaF(0.4);
        p.setPen(QPen(line, _active ? 2 : 1));
        p.setBrush(s.surfaceContainerLow);
        p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 14, 14);
    }
    void resizeEvent(QResizeEvent*) override { setMinimumHeight(0); }

  private:
    bool _active;
    assistant_kit::PictureView* _picture;
    ImproveToolType _tool = ImproveToolType::removeBackground;
};

}  // namespace

ImproveHistoryDrawer::ImproveHistoryDrawer(std::shared_ptr<GptImproveCubit> cubit,
                                           std::function<void()> afterOpen)
    : KeyedView(std::move(cubit)), _afterOpen(std::move(afterOpen)) {
    setObjectName(QStringLiteral("improve-history"));
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(14, 14, 14, 14);
    auto* head = new QHBoxLayout;
    head->addWidget(assistant_kit::plainLabel(QStringLiteral("Past Creations"), 1.15, QFont::DemiBold), 1);
    // The constructor's parameter has been moved into the base, so the body must use _cubit. The
    // button's callback keeps its own shared copy.
    auto cubitRef = _cubit;
    _refresh = assistant_kit::roundButton(glyph::refreshRounded, QStringLiteral("Refresh history"),
                                          [cubitRef] { (void)cubitRef->fetchHistory(); });
    head->addWidget(_refresh);
    col->addLayout(head);
    assistant_kit::AssistantHistoryView::Options o;
    o.margins = QMargins();
    o.columns = 2;
    o.placeholders = {6, 150, 14, 12, {}};
    o.empty.title = QStringLiteral("No creations yet");
    o.empty.message = QStringLiteral("Your improved images and AI creations will appear here.");
    o.empty.icon = ui::TovikIcon::material(glyph::history);
    o.empty.inset = {12, 32, 12, 32};
    o.emptyObjectName = QStringLiteral("improve-history-empty");
    o.emptyAlignment = Qt::AlignCenter;
    _grid = new assistant_kit::AssistantHistoryView(o);
    col->addWidget(_grid, 1);
}

// The button is set here and not in present, because a reload over existing tiles leaves the key
// equal while isHistoryLoading changes.
void ImproveHistoryDrawer::apply(const GptImproveState& s) {
    _refresh->setEnabled(!s.isHistoryLoading);
    presentIfNew(s);
}

// Entries count by id and order. The last field is true only while loading with nothing to show:
// loading with three entries gives false, so the tiles stay in place of placeholders. A new input
// to present that must cause a redraw belongs in this key too.
ImproveHistoryKey ImproveHistoryDrawer::keyOf(const GptImproveState& s) const {
    QStringList ids;
    for (const auto& e : s.historyList) ids.append(e.id);
    return {ids, s.activeHistoryId, s.isHistoryLoading && s.historyList.isEmpty()};
}

void ImproveHistoryDrawer::present(const GptImproveState& s, const ImproveHistoryKey& now) {
    assistant_kit::AssistantHistoryView::Content c;
    c.loading = now.firstLoad;
    c.empty = s.historyList.isEmpty();
    // Becomes null when the drawer is destroyed, so the delete callback never holds a dangling
    // address.
    QPointer<QWidget> self(this);
    for (const auto& e : s.historyList) {
        // The callbacks run after this call has returned, while e refers into the passed state, so
        // they capture copies.
        const QString id = e.id;
        auto cubit = _cubit;
        auto after = _afterOpen;
        auto* cell = new QWidget;
        auto* stack = new QGridLayout(cell);
        stack->setContentsMargins(0, 0, 0, 0);
        auto* tile = new ImproveHistoryTile(
            e, s.activeHistoryId == e.id,
            [cubit, id, after] {
                (void)cubit->loadImageFromHistory(id);
                // Runs last because it may close the sheet that holds this tile. It is empty in
                // the split view, where the panel stays beside the canvas.
                if (after) after();
            },
            [cubit, id, self] {
                assistant_kit::confirmHistoryDelete(
                    self,
                    {QStringLiteral("Delete Creation"),
                     QStringLiteral("Are you sure you want to delete this creation from your history?")},
                    [cubit, id] { (void)cubit->deleteImageFromHistory(id); });
            });
        stack->addWidget(tile, 0, 0);
        cell->setFixedHeight(165);
        c.entries.append(cell);
    }
    _grid->show(std::move(c));
}

}  // namespace tovik::gpt_improve
