#include "features/gpt_doctor/presentation/history/doctor_history_view.h"

#include "app_shimmer_kit/shimmer_widgets.h"
#include "features/gpt_doctor/presentation/doctor_format.h"
#include "features/gpt_doctor/presentation/gpt_doctor_cubit.h"
#include "features/gpt_doctor/presentation/widgets/doctor_parts.h"
#include "platform/paint/color_alpha.h"
#include "ui_kit/components/buttons/tovik_app_button.h"
#include "ui_kit/components/card/tovik_card.h"
#include "ui_kit/components/dialogs/tovik_app_dialog.h"
#include "ui_kit/components/refresh/tovik_pull_to_refresh.h"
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
                [](std::shared_ptr<GptDoctorCubit> c, qint64 id, QPointer<QWidget> w) -> QCoro::Task<void> {
                    ui::TovikAppDialog::Confirmation o;  // named before the await
                    o.isDestructive = true;
                    QCoro::Task<std::optional<bool>> asking = ui::TovikAppDialog::showConfirmation(
                        w, QStringLiteral("Delete Medical Record"),
                        QStringLiteral("Are you sure you want to permanently delete this diagnostic report "
                                       "from history?"),
                        QStringLiteral("Delete"), o);
                    const std::optional<bool> yes = co_await asking;
                    if (yes && *yes && !c->isClosed()) c->deleteHistory(id);
                }(cubit, id, where);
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

}  // namespace

DoctorHistoryView::DoctorHistoryView(std::shared_ptr<GptDoctorCubit> cubit,
                                     std::function<void(const DoctorHistoryItemEntity&)> onSelect,
                                     std::function<void(qint64)> onDownload)
    : _cubit(std::move(cubit)), _onSelect(std::move(onSelect)), _onDownload(std::move(onDownload)) {
    setObjectName(QStringLiteral("doctor-history"));
    auto* l = ui::vbox(this, 10, QMargins(16, 12, 16, 0));
    _bar = new QWidget;
    _barLayout = ui::hbox(_bar, 8);
    l->addWidget(_bar);
    _list = new QWidget;
    _listLayout = ui::vbox(_list, 10);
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

bool DoctorHistoryView::hasHeightForWidth() const {
    return _sheetHeight || QWidget::hasHeightForWidth();
}

int DoctorHistoryView::heightForWidth(int w) const {
    return _sheetHeight ? _sheetHeight : QWidget::heightForWidth(w);
}

QSize DoctorHistoryView::sizeHint() const {
    return _sheetHeight ? QSize(QWidget::sizeHint().width(), _sheetHeight) : QWidget::sizeHint();
}

void DoctorHistoryView::apply(const GptDoctorState& s) {
    const Key now{s.historyList, s.historyFilter, s.isHistoryLoading, s.downloadingHistoryId,
                  s.deletingHistoryId};
    if (_shown && *_shown == now) return;
    _shown = now;
    const int inset = window() && window()->width() >= 768 ? 24 : 16;
    layout()->setContentsMargins(inset, 12, inset, 0);
    ui::clearLayout(_barLayout);
    ui::clearLayout(_listLayout);
    ui::clearLayout(_emptyLayout);
    const bool loading = s.isHistoryLoading && s.historyList.isEmpty();
    const bool none = s.historyList.isEmpty() && !loading;
    _bar->setVisible(!s.historyList.isEmpty());
    _refresh->setVisible(!none);
    _empty->setVisible(none);
    if (none) {
        _emptyLayout->addWidget(emptyState(
            QStringLiteral("No Medical Reports Saved"),
            QStringLiteral(
                "Run an AI Health consultation, blood report analysis, or X-ray scan to view records here."),
            QStringLiteral("doctor-history-empty")));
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
        _barLayout->addWidget(c);
    };
    chip(QStringLiteral("All"), !s.historyFilter, int(s.historyList.size()), std::nullopt,
         [c = _cubit] { c->setHistoryFilter(std::nullopt); });
    for (T t : kDoctorTypes) {
        const int n = int(std::count_if(s.historyList.begin(), s.historyList.end(),
                                        [t](const DoctorHistoryItemEntity& r) { return r.type == t; }));
        if (n == 0) continue;
        const bool selected = s.historyFilter == t;
        chip(label(t), selected, n, t,
             [c = _cubit, t, selected] { c->setHistoryFilter(selected ? std::nullopt : std::optional(t)); });
    }
    _barLayout->addStretch();
    const auto items = s.filteredHistoryList();
    if (items.isEmpty() && s.historyFilter) {
        _listLayout->addWidget(emptyState(
            QStringLiteral("No ") + label(*s.historyFilter) + QStringLiteral(" Reports"),
            QStringLiteral("No past records found for this category."), QStringLiteral("doctor-filter-empty"),
            QStringLiteral("Show All Records"), [c = _cubit] { c->setHistoryFilter(std::nullopt); }));
    }
    for (const auto& item : items)
        _listLayout->addWidget(recordCard(_cubit, item, s, this, _onSelect, _onDownload));
    _listLayout->addStretch();
}

}  // namespace tovik::gpt_doctor
