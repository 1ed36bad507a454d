#include "features/gpt_doctor/presentation/history/doctor_history_view.h"

#include "features/assistant_kit/presentation/history/history_sheet.h"
#include "features/gpt_doctor/presentation/doctor_format.h"
#include "features/gpt_doctor/presentation/gpt_doctor_cubit.h"
#include "features/gpt_doctor/presentation/widgets/doctor_parts.h"
#include "platform/paint/color_alpha.h"
#include "ui_kit/components/buttons/tovik_app_button.h"
#include "ui_kit/components/card/tovik_card.h"
#include "ui_kit/src/widgets/box_layouts.h"
#include "ui_kit/src/widgets/round_panel.h"
#include "ui_kit/src/widgets/tovik_icon.h"
#include "ui_kit/src/widgets/tovik_spinner.h"
#include "ui_kit/src/widgets/tovik_text.h"

#include <QPointer>

namespace tovik::gpt_doctor {
namespace {

using T = DoctorAnalysisType;
using ui::RoundPanel;

QWidget* recordCard(const std::shared_ptr<GptDoctorCubit>& cubit, const DoctorHistoryItemEntity& item,
                    const GptDoctorState& s, QWidget* ctx,
                    std::function<void(const DoctorHistoryItemEntity&)> onSelect,
                    std::function<void(qint64)> onDownload) {
    const auto& cs = scheme(ctx);
    const QColor colour = categoryColor(item.type);
    auto* body = new QWidget;
    auto* r = ui::hbox(body, 12);
    auto* tile = new RoundPanel(paint::withAlpha(colour, 0.12), paint::withAlpha(colour, 0.25), 12);
    tile->setFixedSize(44, 44);
    (new ui::GlyphView(kindGlyph(item.type), 22, colour, tile))->setGeometry(11, 11, 22, 22);
    r->addWidget(tile);
    auto* texts = new QWidget;
    auto* tv = ui::vbox(texts, 4);
    tv->addWidget(label(item.displayTitle(), 14, 600, cs.onSurface, 1));
    auto* meta = new QWidget;
    auto* ml = ui::hbox(meta, 6);
    auto* badge = new RoundPanel(paint::withAlpha(colour, 0.14), QColor(Qt::transparent), 6);
    ui::hbox(badge, 0, QMargins(6, 2, 6, 2))->addWidget(label(shortLabel(item.type), 11, 600, colour, 1));
    ml->addWidget(badge);
    ml->addWidget(new ui::GlyphView(glyph::schedule, 13, cs.onSurfaceVariant));
    ml->addWidget(label(formatRecordDate(item.uploadedAt), 11, 400, cs.onSurfaceVariant, 1), 1);
    tv->addWidget(meta);
    r->addWidget(texts, 1);
    const qint64 id = item.id;
    if (s.downloadingHistoryId == id) {
        r->addWidget(new ui::TovikSpinner(10));
    } else {
        auto* b = new ui::TovikRoundIconButton(
            ui::TovikIcon::material(glyph::download).withSize(20), [onDownload, id] { onDownload(id); },
            QStringLiteral("Download PDF"));
        b->setObjectName(QStringLiteral("doctor-record-download"));
        r->addWidget(b);
    }
    if (s.deletingHistoryId == id) {
        r->addWidget(new ui::TovikSpinner(10));
    } else {
        QPointer<QWidget> where(ctx);
        auto* b = new ui::TovikRoundIconButton(
            ui::TovikIcon::material(glyph::del).withSize(20),
            [cubit, id, where] {
                assistant_kit::DeleteConfirmation texts;
                texts.title = QStringLiteral("Delete Medical Record");
                texts.message = QStringLiteral(
                    "Are you sure you want to permanently delete this diagnostic report from history?");
                assistant_kit::confirmHistoryDelete(where, texts, [cubit, id] {
                    if (!cubit->isClosed()) cubit->deleteHistory(id);
                });
            },
            QStringLiteral("Delete"));
        b->setObjectName(QStringLiteral("doctor-record-delete"));
        r->addWidget(b);
    }
    ui::TovikCard::Options o;
    o.margin = QMargins();
    o.padding = QMargins(12, 10, 8, 10);
    o.onTap = [onSelect, item] { onSelect(item); };
    auto* c = new ui::TovikCard(body, o);
    c->setObjectName(QStringLiteral("doctor-record"));
    c->setAccessibleName(item.displayTitle());
    return c;
}

assistant_kit::AssistantHistoryView::Options historyOptions(std::shared_ptr<GptDoctorCubit> c) {
    assistant_kit::AssistantHistoryView::Options o;
    o.objectName = QStringLiteral("doctor-history");
    o.adaptiveInset = true;
    o.refresh = [c]() -> QCoro::Task<void> {
        QCoro::Task<void> loading = c->fetchHistory();
        co_await loading;
    };
    o.empty.title = QStringLiteral("No Medical Reports Saved");
    o.empty.message = QStringLiteral(
        "Run an AI Health consultation, blood report analysis, or X-ray scan to view records here.");
    o.emptyObjectName = QStringLiteral("doctor-history-empty");
    return o;
}

}  // namespace

DoctorHistoryView::DoctorHistoryView(std::shared_ptr<GptDoctorCubit> cubit,
                                     std::function<void(const DoctorHistoryItemEntity&)> onSelect,
                                     std::function<void(qint64)> onDownload)
    : AssistantHistoryView(historyOptions(cubit)),
      _cubit(std::move(cubit)),
      _onSelect(std::move(onSelect)),
      _onDownload(std::move(onDownload)) {}

void DoctorHistoryView::apply(const GptDoctorState& s) {
    if (!changes(Key{s.historyList, s.historyFilter, s.isHistoryLoading, s.downloadingHistoryId,
                     s.deletingHistoryId}))
        return;
    Content content;
    content.loading = s.isHistoryLoading && s.historyList.isEmpty();
    content.empty = s.historyList.isEmpty();
    if (content.loading || content.empty) return show(std::move(content));
    auto chip = [&](const QString& text, bool selected, int count, std::optional<T> kind,
                    std::function<void()> onTap) {
        ui::TovikFilterChip::Options o;
        o.selected = selected;
        o.count = count;
        o.onTap = std::move(onTap);
        if (kind) o.leading = ui::TovikIcon::material(kindGlyph(*kind)).withSize(16);
        auto* c = new ui::TovikFilterChip(text, o);
        c->setObjectName(kind ? QStringLiteral("doctor-filter-") + apiValue(*kind)
                              : QStringLiteral("doctor-filter-all"));
        content.chips << c;
    };
    chip(QStringLiteral("All"), !s.historyFilter, int(s.historyList.size()), std::nullopt,
         [c = _cubit] { c->setHistoryFilter(std::nullopt); });
    for (T t : kDoctorTypes) {
        const int n = assistant_kit::countHistory(s.historyList, t,
                                                  [](const DoctorHistoryItemEntity& r) { return r.type; });
        if (n == 0) continue;
        const bool selected = s.historyFilter == t;
        chip(label(t), selected, n, t,
             [c = _cubit, t, selected] { c->setHistoryFilter(selected ? std::nullopt : std::optional(t)); });
    }
    const auto items = s.filteredHistoryList();
    if (items.isEmpty() && s.historyFilter) {
        ui::TovikEmptyWidget::Options none;
        none.title = QStringLiteral("No ") + label(*s.historyFilter) + QStringLiteral(" Reports");
        none.message = QStringLiteral("No past records found for this category.");
        none.actionLabel = QStringLiteral("Show All Records");
        none.action = [c = _cubit] { c->setHistoryFilter(std::nullopt); };
        content.note = emptyState(none, QStringLiteral("doctor-filter-empty"));
    }
    for (const auto& item : items)
        content.entries << recordCard(_cubit, item, s, this, _onSelect, _onDownload);
    show(std::move(content));
}

}  // namespace tovik::gpt_doctor
