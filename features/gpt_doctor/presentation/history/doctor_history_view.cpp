/*
 * Builds the list of saved records for the doctor page: a bar of kind chips on top and one card
 * per record below, or a note when the chosen kind has none. The state comes in through keyOf,
 * which picks the fields the picture depends on, and present, which creates the widgets and hands
 * them to the kit's show. Opening and downloading go out through the two callbacks, so that a
 * sheet and a pane can react differently. Deleting goes from the card to the state holder, after a
 * confirmation.
 */
#include "features/gpt_doctor/presentation/history/doctor_history_view.h"

#include "features/assistant_kit/presentation/history/history_chips.h"
#include "features/assistant_kit/presentation/history/history_entry_card.h"
#include "features/assistant_kit/presentation/history/history_sheet.h"
#include "features/gpt_doctor/presentation/doctor_format.h"
#include "features/gpt_doctor/presentation/gpt_doctor_cubit.h"
#include "features/gpt_doctor/presentation/widgets/doctor_parts.h"
#include "ui_kit/components/buttons/tovik_app_button.h"
#include "ui_kit/components/card/tovik_card.h"
#include "ui_kit/src/widgets/tovik_icon.h"
#include "ui_kit/src/widgets/tovik_spinner.h"

#include <QPointer>

namespace tovik::gpt_doctor {
namespace {

using T = DoctorAnalysisType;

// Fills the kit's card description for one record. Each of the two trailing places holds either
// its button or a spinner, so an action already running on this record can't be started again from
// its card. With downloadingHistoryId at 7, card 7 shows a spinner in place of the download
// button, while card 8 keeps both buttons.
QWidget* recordCard(const std::shared_ptr<GptDoctorCubit>& cubit, const DoctorHistoryItemEntity& item,
                    const GptDoctorState& s, QWidget* ctx,
                    std::function<void(const DoctorHistoryItemEntity&)> onSelect,
                    std::function<void(qint64)> onDownload) {
    assistant_kit::HistoryEntryCard card;
    card.kindColor = categoryColor(item.type);
    card.kindGlyph = kindGlyph(item.type);
    card.clockGlyph = glyph::schedule;
    card.title = item.displayTitle();
    card.badge = shortLabel(item.type);
    card.date = formatRecordDate(item.uploadedAt);
    // The record is captured by value because the list it comes from is a local of present and is
    // gone by the time of a tap.
    card.onTap = [onSelect, item] { onSelect(item); };
    card.objectName = QStringLiteral("doctor-record");
    card.accessibleName = item.displayTitle();
    const qint64 id = item.id;
    // An empty optional never equals an id, so no card shows a spinner while nothing is being
    // downloaded.
    if (s.downloadingHistoryId == id) {
        card.trailing << new ui::TovikSpinner(10);
    } else {
        auto* b = ui::roundGlyphButton(
            glyph::downloadRounded, 20, [onDownload, id] { onDownload(id); }, QStringLiteral("Download PDF"),
            QStringLiteral("doctor-record-download"));
        card.trailing << b;
    }
    if (s.deletingHistoryId == id) {
        card.trailing << new ui::TovikSpinner(10);
    } else {
        // The click comes long after this function returns, so the widget is held through a
        // QPointer, which turns null once the widget is destroyed.
        QPointer<QWidget> where(ctx);
        auto* b = ui::roundGlyphButton(
            glyph::deleteBin, 20,
            [cubit, id, where] {
                assistant_kit::DeleteConfirmation texts;
                texts.title = QStringLiteral("Delete Medical Record");
                texts.message = QStringLiteral(
                    "Are you sure you want to permanently delete this diagnostic report from history?");
                assistant_kit::confirmHistoryDelete(where, texts, [cubit, id] {
                    // The page may have gone while the question was open, hence the check for a
                    // closed state holder. The returned task is dropped on purpose: a QCoro task
                    // starts at once and runs on without its handle, and progress shows through
                    // deletingHistoryId.
                    if (!cubit->isClosed()) cubit->deleteHistory(id);
                });
            },
            QStringLiteral("Delete"), QStringLiteral("doctor-record-delete"));
        card.trailing << b;
    }
    return assistant_kit::historyEntryCard(card, ctx);
}

assistant_kit::AssistantHistoryView::Options historyOptions(std::shared_ptr<GptDoctorCubit> c) {
    assistant_kit::AssistantHistoryView::Options o;
    o.objectName = QStringLiteral("doctor-history");
    o.adaptiveInset = true;
    // The narrow right pane of the wide layout holds the chips only when they scroll.
    o.chipBarScrolls = true;
    // The task ends when the fetch does, so whoever awaits it knows when loading is over. The
    // captured pointer lives in the lambda and not in the coroutine's frame, so it is used only
    // before the first suspension; keep that in mind when adding code after the co_await.
    o.refresh = [c]() -> QCoro::Task<void> {
        QCoro::Task<void> loading = c->fetchHistory();
        co_await loading;
    };
    // These texts are for having no records at all; a filter that matches nothing gets its own
    // note in present.
    o.empty.title = QStringLiteral("No Medical Reports Saved");
    o.empty.message = QStringLiteral(
        "Run an AI Health consultation, blood report analysis, or X-ray scan to view records here.");
    o.emptyObjectName = QStringLiteral("doctor-history-empty");
    return o;
}

}  // namespace

// The pointer is copied for both base arguments and not moved, because the order in which
// arguments are evaluated is unspecified and a move could leave historyOptions with null.
DoctorHistoryView::DoctorHistoryView(std::shared_ptr<GptDoctorCubit> cubit,
                                     std::function<void(const DoctorHistoryItemEntity&)> onSelect,
                                     std::function<void(qint64)> onDownload)
    : KeyedView(cubit, historyOptions(cubit)),
      _onSelect(std::move(onSelect)),
      _onDownload(std::move(onDownload)) {}

// The values must follow the field order of DoctorHistoryKey. The last two have the same type, so
// swapping them would still compile and put the spinners in the wrong places. A further state
// field that present reads belongs in the key too, since key equality covers only what is listed
// here.
DoctorHistoryKey DoctorHistoryView::keyOf(const GptDoctorState& s) const {
    return {s.historyList, s.historyFilter, s.isHistoryLoading, s.downloadingHistoryId, s.deletingHistoryId};
}

void DoctorHistoryView::present(const GptDoctorState& s, const DoctorHistoryKey&) {
    if (showsNoEntries(s)) return;
    auto bar = assistant_kit::historyChipBar<T>(kDoctorTypes, s, _cubit,
                                                [](const DoctorHistoryItemEntity& r) { return r.type; });
    bar.labelOf = [](T t) { return label(t); };
    bar.iconOf = [](T t) { return std::optional(ui::TovikIcon::material(kindGlyph(t))); };
    bar.namePrefix = QStringLiteral("doctor-filter-");
    bar.nameOf = [](T t) { return apiValue(t); };
    Content content;
    content.chips = assistant_kit::historyChips(bar);
    const auto items = s.filteredHistoryList();
    // The note needs a filter as well as an empty list, because its title is made from the
    // filter's label. With the filter at xrayReport and no such record, the chips stay, the note
    // stands in for the cards, and its button sets the filter back to none.
    if (items.isEmpty() && s.historyFilter) {
        ui::TovikEmptyWidget::Options none;
        none.title = QStringLiteral("No ") + label(*s.historyFilter) + QStringLiteral(" Reports");
        none.message = QStringLiteral("No past records found for this category.");
        none.actionLabel = QStringLiteral("Show All Records");
        // Captures its own copy of the pointer and not the view, so the action doesn't depend on
        // this view being alive.
        none.action = [c = _cubit] { c->setHistoryFilter(std::nullopt); };
        content.note = emptyState(none, QStringLiteral("doctor-filter-empty"));
    }
    for (const auto& item : items)
        content.entries << recordCard(_cubit, item, s, this, _onSelect, _onDownload);
    show(std::move(content));
}

}  // namespace tovik::gpt_doctor
