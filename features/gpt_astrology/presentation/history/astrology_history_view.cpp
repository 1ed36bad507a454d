/*
 * Turns the cubit's state into the saved-readings list. The state is first reduced to a key of
 * list, filter and loading flag; from the state, present builds the filter chips and a row for
 * each reading the filter lets through. Opening a row goes to the callback given at construction,
 * while download, delete, refresh and filter resets go to the cubit. The view keeps no readings of
 * its own, so what it shows changes only through the cubit's state.
 */
#include "features/gpt_astrology/presentation/history/astrology_history_view.h"

#include "features/assistant_kit/domain/history_list.h"
#include "features/assistant_kit/presentation/history/history_chips.h"
#include "features/assistant_kit/presentation/history/history_entry_card.h"
#include "features/assistant_kit/presentation/history/history_sheet.h"
#include "features/gpt_astrology/presentation/gpt_astrology_cubit.h"
#include "features/gpt_astrology/presentation/history/reading_date.h"
#include "features/gpt_astrology/presentation/widgets/astrology_parts.h"
#include "ui_kit/components/buttons/tovik_app_button.h"
#include "ui_kit/components/card/tovik_card.h"
#include "ui_kit/src/widgets/tovik_icon.h"

#include <QPointer>

namespace tovik::gpt_astrology {
namespace {

using Tab = AstrologyTabType;

// The answer may come after the view is destroyed. The QPointer is null by then, so the check
// drops the delete instead of running it for a list that is gone.
void confirmDelete(QPointer<QWidget> where, std::function<void(qint64)> onDelete, qint64 id) {
    assistant_kit::DeleteConfirmation texts;
    texts.title = QStringLiteral("Delete Reading");
    texts.message = QStringLiteral("Are you sure you want to delete this saved astrology reading?");
    assistant_kit::confirmHistoryDelete(where, texts, [where, onDelete = std::move(onDelete), id] {
        if (where) onDelete(id);
    });
}

QWidget* readingRow(const AstrologyHistoryItemEntity& item, QWidget* ctx,
                    std::function<void(const AstrologyHistoryItemEntity&)> onOpen,
                    std::function<void(qint64)> onDelete, std::function<void(qint64)> onDownload) {
    const Tab kind = item.tab();
    assistant_kit::HistoryEntryCard card;
    card.kindColor = categoryColor(kind);
    card.tileBorderAlpha = 0.20;
    card.kindGlyph = tabGlyph(kind);
    card.clockGlyph = glyph::schedule;
    card.title = label(kind);
    card.date = formatReadingDate(item.date, item.uploadedAt);
    card.dateObjectName = QStringLiteral("astro-reading-date");
    // Captures a copy of the reading, because the reference points into a list local to present,
    // which is gone by the time of a tap.
    card.onTap = [onOpen, item] { onOpen(item); };
    card.objectName = QStringLiteral("astro-reading");
    card.accessibleName = label(kind);
    const qint64 id = item.id;
    auto* download = ui::roundGlyphButton(
        glyph::downloadRounded, 20, [onDownload, id] { onDownload(id); }, QStringLiteral("Download PDF"),
        QStringLiteral("astro-reading-download"));
    QPointer<QWidget> where(ctx);
    auto* del = ui::roundGlyphButton(
        glyph::deleteBin, 20, [where, onDelete, id] { confirmDelete(where, onDelete, id); },
        QStringLiteral("Delete"), QStringLiteral("astro-reading-delete"));
    card.trailing = {download, del};
    return assistant_kit::historyEntryCard(card, ctx);
}

assistant_kit::AssistantHistoryView::Options historyOptions(std::shared_ptr<GptAstrologyCubit> c) {
    assistant_kit::AssistantHistoryView::Options o;
    o.objectName = QStringLiteral("astro-history");
    o.margins = QMargins(16, 0, 16, 0);
    o.adaptiveInset = true;
    o.chipBarScrolls = true;
    o.chipBarMargins = QMargins(0, 10, 0, 10);
    // The captured c lives in the lambda object, not in the coroutine's frame, so it is read only
    // before the co_await. Awaiting the fetch keeps this task unfinished until the load ends.
    o.refresh = [c]() -> QCoro::Task<void> {
        QCoro::Task<void> loading = c->fetchHistory();
        co_await loading;
    };
    o.entryMargins = QMargins(0, 12, 0, 12);
    o.empty.title = QStringLiteral("No readings yet");
    o.empty.message = QStringLiteral("Readings you calculate are saved here.");
    o.empty.icon = ui::TovikIcon::material(glyph::sparkle);
    o.emptyObjectName = QStringLiteral("astro-history-empty");
    o.emptyMaxWidth = 420;
    o.emptyAlignment = Qt::AlignHCenter;
    return o;
}

}  // namespace

// The cubit is copied into both arguments, not moved: their evaluation order is unspecified, and a
// move could leave historyOptions with a null pointer.
AstrologyHistoryView::AstrologyHistoryView(std::shared_ptr<GptAstrologyCubit> cubit,
                                           std::function<void(const AstrologyHistoryItemEntity&)> onOpen)
    : KeyedView(cubit, historyOptions(cubit)), _onOpen(std::move(onOpen)) {}

// Fields left out, such as compactViewIndex, can change while the key stays equal. A state field
// that present starts to draw belongs in here too.
AstrologyHistoryKey AstrologyHistoryView::keyOf(const GptAstrologyState& s) const {
    return {s.historyList, s.historyFilter, s.isHistoryLoading};
}

void AstrologyHistoryView::present(const GptAstrologyState& s, const AstrologyHistoryKey&) {
    if (showsNoEntries(s)) return;
    auto bar = assistant_kit::historyChipBar<Tab>(
        kAstrologyTabs, s, _cubit, [](const AstrologyHistoryItemEntity& r) { return r.tab(); });
    bar.labelOf = [](Tab t) { return label(t); };
    bar.iconOf = [](Tab t) { return std::optional(ui::TovikIcon::svg(iconAsset(t))); };
    bar.namePrefix = QStringLiteral("astro-filter-");
    bar.nameOf = [](Tab t) { return apiType(t); };
    bar.keepWidths = true;  // the row scrolls rather than squeezing its chips
    Content content;
    content.chips = assistant_kit::historyChips(bar);
    const auto items = s.filteredHistoryList();
    // The note and the rows exclude each other: without items the loop below adds nothing. The
    // note's button sets the filter to nullopt, which also changes the key.
    if (items.isEmpty())
        content.note = gpt_astrology::emptyState(
            QStringLiteral("Nothing in this category"),
            QStringLiteral("Try another category, or show every saved reading."),
            QStringLiteral("astro-filter-empty"), glyph::filterOff, QStringLiteral("Show All Readings"),
            [c = _cubit] { c->setHistoryFilter(std::nullopt); });
    // The row callbacks hold their own share of the cubit instead of capturing this. The tasks
    // they get back are dropped, which doesn't cancel them, as a QCoro task runs from the call on.
    auto c = _cubit;
    for (const auto& item : items)
        content.entries << readingRow(
            item, this, _onOpen, [c](qint64 id) { c->deleteHistory(id); },
            [c](qint64 id) { c->downloadHistory(id); });
    show(std::move(content));
}

}  // namespace tovik::gpt_astrology
