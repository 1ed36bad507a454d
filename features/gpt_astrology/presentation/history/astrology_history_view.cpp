#include "features/gpt_astrology/presentation/history/astrology_history_view.h"

#include "app_shimmer_kit/shimmer_widgets.h"
#include "features/assistant_kit/presentation/history/history_sheet.h"
#include "features/gpt_astrology/presentation/gpt_astrology_cubit.h"
#include "features/gpt_astrology/presentation/history/reading_date.h"
#include "features/gpt_astrology/presentation/widgets/astrology_parts.h"
#include "platform/paint/color_alpha.h"
#include "ui_kit/components/buttons/tovik_app_button.h"
#include "ui_kit/components/card/tovik_card.h"
#include "ui_kit/components/refresh/tovik_pull_to_refresh.h"
#include "ui_kit/src/widgets/box_layouts.h"
#include "ui_kit/src/widgets/round_panel.h"
#include "ui_kit/src/widgets/tovik_icon.h"
#include "ui_kit/src/widgets/tovik_text.h"

#include <QPointer>
#include <QScrollArea>

namespace tovik::gpt_astrology {
namespace {

using Tab = AstrologyTabType;
using ui::RoundPanel;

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
    const auto& cs = scheme(ctx);
    const Tab kind = item.tab();
    const QColor colour = categoryColor(kind);
    auto* body = new QWidget;
    auto* r = ui::hbox(body, 12);
    auto* tile = new RoundPanel(paint::withAlpha(colour, 0.12), paint::withAlpha(colour, 0.20), 12);
    tile->setFixedSize(44, 44);
    (new ui::GlyphView(tabGlyph(kind), 22, colour, tile))->setGeometry(11, 11, 22, 22);
    r->addWidget(tile);
    auto* texts = new QWidget;
    auto* tv = ui::vbox(texts, 4);
    tv->addWidget(text(label(kind), 14, 600, cs.onSurface, 1));
    auto* meta = new QWidget;
    auto* ml = ui::hbox(meta, 6);
    ml->addWidget(new ui::GlyphView(glyph::clock, 13, cs.onSurfaceVariant));
    auto* date = text(formatReadingDate(item.date, item.uploadedAt), 11, 400, cs.onSurfaceVariant, 1);
    date->setObjectName(QStringLiteral("astro-reading-date"));
    ml->addWidget(date, 1);
    tv->addWidget(meta);
    r->addWidget(texts, 1);
    const qint64 id = item.id;
    auto* download = new ui::TovikRoundIconButton(
        ui::TovikIcon::material(glyph::download).withSize(20), [onDownload, id] { onDownload(id); },
        QStringLiteral("Download PDF"));
    download->setObjectName(QStringLiteral("astro-reading-download"));
    r->addWidget(download);
    QPointer<QWidget> where(ctx);
    auto* del = new ui::TovikRoundIconButton(
        ui::TovikIcon::material(glyph::del).withSize(20),
        [where, onDelete, id] { confirmDelete(where, onDelete, id); }, QStringLiteral("Delete"));
    del->setObjectName(QStringLiteral("astro-reading-delete"));
    r->addWidget(del);
    ui::TovikCard::Options o;
    o.margin = QMargins();
    o.padding = QMargins(12, 10, 8, 10);
    o.onTap = [onOpen, item] { onOpen(item); };
    auto* c = new ui::TovikCard(body, o);
    c->setObjectName(QStringLiteral("astro-reading"));
    c->setAccessibleName(label(kind));
    return c;
}

}  // namespace

AstrologyHistoryView::AstrologyHistoryView(std::shared_ptr<GptAstrologyCubit> cubit,
                                           std::function<void(const AstrologyHistoryItemEntity&)> onOpen)
    : _cubit(std::move(cubit)), _onOpen(std::move(onOpen)) {
    setObjectName(QStringLiteral("astro-history"));
    auto* l = ui::vbox(this, 0, QMargins(16, 0, 16, 0));
    _bar = new QWidget;
    _barLayout = ui::hbox(_bar, 8, QMargins(0, 10, 0, 10));
    auto* barScroll = new QScrollArea;
    barScroll->setFrameShape(QFrame::NoFrame);
    barScroll->setWidgetResizable(true);
    barScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    barScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);  // the wheel and a drag still scroll it
    barScroll->setWidget(_bar);
    barScroll->setFixedHeight(64);
    _barScroll = barScroll;
    l->addWidget(barScroll);
    _rule = divider(this, false);
    l->addWidget(_rule);
    _list = new QWidget;
    _listLayout = ui::vbox(_list, 10, QMargins(0, 12, 0, 12));
    auto c = _cubit;
    _refresh = new ui::TovikPullToRefresh(_list, [c]() -> QCoro::Task<void> {
        QCoro::Task<void> loading = c->fetchHistory();
        co_await loading;
    });
    l->addWidget(_refresh, 1);
    _empty = new QWidget;
    _emptyLayout = ui::vbox(_empty);
    l->addWidget(_empty, 1);
}

bool AstrologyHistoryView::hasHeightForWidth() const {
    return _sheetHeight || QWidget::hasHeightForWidth();
}

int AstrologyHistoryView::heightForWidth(int w) const {
    return _sheetHeight ? _sheetHeight : QWidget::heightForWidth(w);
}

QSize AstrologyHistoryView::sizeHint() const {
    return _sheetHeight ? QSize(QWidget::sizeHint().width(), _sheetHeight) : QWidget::sizeHint();
}

void AstrologyHistoryView::apply(const GptAstrologyState& s) {
    const Key now{s.historyList, s.historyFilter, s.isHistoryLoading};
    if (_shown && *_shown == now) return;
    _shown = now;
    const int inset = window() && window()->width() >= 768 ? 24 : 16;
    layout()->setContentsMargins(inset, 0, inset, 0);
    ui::clearLayout(_barLayout);
    ui::clearLayout(_listLayout);
    ui::clearLayout(_emptyLayout);
    const bool loading = s.isHistoryLoading && s.historyList.isEmpty();
    const bool none = s.historyList.isEmpty() && !loading;
    _barScroll->setVisible(!s.historyList.isEmpty());
    _rule->setVisible(!s.historyList.isEmpty());
    _refresh->setVisible(!none);
    _empty->setVisible(none);
    if (none) {
        _emptyLayout->addWidget(emptyState(QStringLiteral("No readings yet"),
                                           QStringLiteral("Readings you calculate are saved here."),
                                           QStringLiteral("astro-history-empty")),
                                0, Qt::AlignHCenter);
        _emptyLayout->addStretch();
        return;
    }
    if (loading) {
        for (int i = 0; i < 6; ++i) {
            shimmer::AppShimmer::Options o;
            o.height = 76;
            o.radius = 18;
            auto* sh = new shimmer::AppShimmer(o);
            sh->setFixedHeight(76);
            _listLayout->addWidget(sh);
        }
        _listLayout->addStretch();
        return;
    }
    auto chip = [&](const QString& t, bool selected, int count, std::optional<Tab> kind,
                    std::function<void()> onTap) {
        ui::TovikFilterChip::Options o;
        o.selected = selected;
        o.count = count;
        o.onTap = std::move(onTap);
        if (kind) o.leading = ui::TovikIcon::svg(iconAsset(*kind)).withSize(16);
        auto* c = new ui::TovikFilterChip(t, o);
        c->setObjectName(kind ? QStringLiteral("astro-filter-") + apiType(*kind)
                              : QStringLiteral("astro-filter-all"));
        c->setMinimumWidth(c->sizeHint().width());  // the row scrolls rather than squeezing its chips
        _barLayout->addWidget(c);
    };
    chip(QStringLiteral("All"), !s.historyFilter, int(s.historyList.size()), std::nullopt,
         [c = _cubit] { c->setHistoryFilter(std::nullopt); });
    for (Tab t : kAstrologyTabs) {
        const int n = int(std::count_if(s.historyList.begin(), s.historyList.end(),
                                        [t](const AstrologyHistoryItemEntity& r) { return r.tab() == t; }));
        if (n == 0) continue;
        const bool selected = s.historyFilter == t;
        chip(label(t), selected, n, t,
             [c = _cubit, t, selected] { c->setHistoryFilter(selected ? std::nullopt : std::optional(t)); });
    }
    _barLayout->addStretch();
    const auto items = s.filteredHistoryList();
    if (items.isEmpty()) {
        _listLayout->addWidget(
            emptyState(QStringLiteral("Nothing in this category"),
                       QStringLiteral("Try another category, or show every saved reading."),
                       QStringLiteral("astro-filter-empty"), glyph::filterOff,
                       QStringLiteral("Show All Readings"),
                       [c = _cubit] { c->setHistoryFilter(std::nullopt); }),
            0, Qt::AlignHCenter);
    }
    auto c = _cubit;
    for (const auto& item : items)
        _listLayout->addWidget(readingRow(
            item, this, _onOpen, [c](qint64 id) { c->deleteHistory(id); },
            [c](qint64 id) { c->downloadHistory(id); }));
    _listLayout->addStretch();
}

}  // namespace tovik::gpt_astrology
