#include "features/settings/presentation/widgets/withdrawal_history_section.h"

#include "features/coins/presentation/widgets/coins_ui.h"
#include "platform/paint/color_alpha.h"
#include "ui_kit/components/card/tovik_card.h"

#include <QAbstractButton>
#include <QPainter>

namespace tovik::settings {
namespace {

using coins::coinsColumn;
using coins::coinsRow;
using coins::coinsText;

constexpr char32_t kChevronLeft = 0xe5cb;
constexpr char32_t kChevronRight = 0xe5cc;

QWidget* hairline(double opacity) {
    auto* line = new coins::CoinsPanel(coins::CoinsPanel::Style{
        .fill = paint::withAlpha(coins::coinsScheme().outlineVariant, opacity), .border = QColor(Qt::transparent), .radius = 0});
    line->setFixedHeight(1);
    return line;
}

QWidget* nothingYet(int weight) {
    auto* t = coinsText(QStringLiteral("No withdrawals yet."), 14, weight, coins::coinsScheme().onSurfaceVariant, 1,
                        Qt::AlignCenter);
    t->setObjectName(QStringLiteral("withdraw-history-empty"));
    return t;
}

struct Column {
    const char* header;
    int flex;
    bool alignEnd;
};
constexpr Column kColumns[] = {{"#", 1, false},      {"Date", 2, false},   {"Gateway", 2, false},
                               {"Account ID / Email", 3, false}, {"Status", 2, false}, {"Amount", 2, true}};

QWidget* tableRow(const WithdrawalItem& item, int number) {
    const auto& s = coins::coinsScheme();
    auto* row = new QWidget;
    row->setObjectName(QStringLiteral("withdraw-table-row"));
    auto* l = coinsRow(row, 8, QMargins(16, 12, 16, 12));
    auto* n = coinsText(QString::number(number), 14, 400, s.onSurface, 1);
    n->setObjectName(QStringLiteral("withdraw-row-number"));
    QWidget* cells[] = {n,
                        coinsText(formatWithdrawalDate(item.date), 14, 400, s.onSurface, 1),
                        coinsText(QStringLiteral("PayPal"), 14, 400, s.onSurface, 1),
                        coinsText(item.accountLabel(), 14, 400, s.onSurface, 1),
                        nullptr,
                        coinsText(formatWithdrawalAmount(item.amount), 14, 700, s.onSurface, 1, Qt::AlignRight)};
    cells[3]->setObjectName(QStringLiteral("withdraw-row-account"));
    auto* badgeCell = new QWidget;
    coinsRow(badgeCell)->addWidget(new WithdrawalStatusBadge(item), 0, Qt::AlignLeft | Qt::AlignVCenter);
    cells[4] = badgeCell;
    for (int i = 0; i < 6; ++i) {
        cells[i]->setMinimumWidth(0);
        cells[i]->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        l->addWidget(cells[i], kColumns[i].flex);
    }
    return row;
}

QWidget* listTile(const WithdrawalItem& item) {
    const auto& s = coins::coinsScheme();
    auto* inner = new QWidget;
    auto* r = coinsRow(inner, 12);
    auto* left = new QWidget;
    auto* lc = coinsColumn(left, 4);
    lc->addWidget(coinsText(formatWithdrawalDate(item.date), 14, 600, s.onSurface, 1));
    lc->addWidget(coinsText(QStringLiteral("PayPal"), 12, 500, s.onSurfaceVariant, 1));
    lc->addWidget(coinsText(item.accountLabel(), 12, 500, s.onSurfaceVariant, 1));
    r->addWidget(left, 1);
    auto* right = new QWidget;
    auto* rc = coinsColumn(right, 6);
    rc->addWidget(new WithdrawalStatusBadge(item), 0, Qt::AlignRight);
    rc->addWidget(coinsText(formatWithdrawalAmount(item.amount), 14, 700, s.onSurface, 1, Qt::AlignRight), 0,
                  Qt::AlignRight);
    r->addWidget(right, 0, Qt::AlignTop);
    ui::TovikCard::Options o;
    o.margin = QMargins(0, 0, 0, 10);
    auto* card = new ui::TovikCard(inner, o);
    card->setObjectName(QStringLiteral("withdraw-history-tile"));
    return card;
}

// A round chevron: primary when it acts, dimmed and inert otherwise.
class PageArrow : public QAbstractButton {
  public:
    PageArrow(char32_t glyph, bool enabled, std::function<void()> action)
        : _icon(ui::TovikIcon::material(glyph)), _enabled(enabled) {
        setFixedSize(36, 36);
        setEnabled(enabled);
        setCursor(enabled ? Qt::PointingHandCursor : Qt::ArrowCursor);
        if (enabled && action) connect(this, &QAbstractButton::clicked, this, [action] { action(); });
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const auto& s = coins::coinsScheme();
        const QColor c = _enabled ? s.primary : paint::withAlpha(s.onSurfaceVariant, 0.4);
        _icon.paint(p, QRectF(6, 6, 24, 24), 24, c);
    }

  private:
    ui::TovikIcon _icon;
    bool _enabled;
};

}  // namespace

WithdrawalStatusBadge::WithdrawalStatusBadge(const WithdrawalItem& item, QWidget* parent) : QWidget(parent) {
    const auto& s = coins::coinsScheme();
    const QString name = item.statusName.trimmed();
    _label = name.isEmpty() ? QStringLiteral("—") : item.statusName;
    _color = item.statusName.toLower().contains(u"fail") ? s.error : s.primary;
    _fill = item.isFailed() ? 0.12 : 0.08;
    setObjectName(QStringLiteral("withdraw-status"));
    setAccessibleName(_label);
    auto* l = coinsRow(this, 0, QMargins(10, 4, 10, 4));
    l->addWidget(coinsText(_label, 12, 500, _color, 1));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void WithdrawalStatusBadge::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(paint::withAlpha(_color, _fill));
    const QRectF box = rect();
    p.drawRoundedRect(box, box.height() / 2, box.height() / 2);
}

QWidget* withdrawalHistoryList(const QList<WithdrawalItem>& items) {
    auto* w = new QWidget;
    w->setObjectName(QStringLiteral("withdraw-history-list"));
    auto* c = coinsColumn(w);
    if (items.isEmpty()) {
        c->addSpacing(24);
        c->addWidget(nothingYet(400));
        c->addSpacing(24);
    }
    for (const auto& item : items) c->addWidget(listTile(item));
    return w;
}

QWidget* withdrawalHistoryTable(const QList<WithdrawalItem>& items, int startIndex) {
    const auto& s = coins::coinsScheme();
    auto* card = new coins::CoinsPanel(coins::CoinsPanel::Style{.border = paint::withAlpha(s.outlineVariant, 0.5), .radius = 16});
    card->setObjectName(QStringLiteral("withdraw-history-table"));
    auto* c = coinsColumn(card, 0, QMargins(0, 4, 0, 4));
    auto* header = new QWidget;
    auto* hl = coinsRow(header, 8, QMargins(16, 12, 16, 12));
    for (const auto& col : kColumns) {
        auto* t = coinsText(QString::fromUtf8(col.header), 12, 500, s.onSurfaceVariant, 1,
                            col.alignEnd ? Qt::AlignRight : Qt::AlignLeft);
        t->setMinimumWidth(0);
        t->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        hl->addWidget(t, col.flex);
    }
    c->addWidget(header);
    c->addWidget(hairline(0.5));
    if (items.isEmpty()) {
        c->addSpacing(20);
        c->addWidget(nothingYet(300));
        c->addSpacing(20);
    }
    for (int i = 0; i < items.size(); ++i) {
        if (i > 0) c->addWidget(hairline(0.35));
        c->addWidget(tableRow(items[i], startIndex + i + 1));
    }
    return card;
}

HistoryPaginationBar::HistoryPaginationBar(Options options, QWidget* parent)
    : QWidget(parent), _options(std::move(options)) {
    setObjectName(QStringLiteral("history-pagination"));
    auto* l = coinsRow(this, 8);
    l->addStretch();
    _previous = new PageArrow(kChevronLeft, _options.canGoPrevious, _options.onPrevious);
    _previous->setObjectName(QStringLiteral("history-page-previous"));
    _previous->setAccessibleName(QStringLiteral("Previous page"));
    l->addWidget(_previous);
    l->addWidget(coinsText(caption(), 14, 500, coins::coinsScheme().onSurface, 1), 0, Qt::AlignVCenter);
    _next = new PageArrow(kChevronRight, _options.canGoNext, _options.onNext);
    _next->setObjectName(QStringLiteral("history-page-next"));
    _next->setAccessibleName(QStringLiteral("Next page"));
    l->addWidget(_next);
    l->addStretch();
}

QString HistoryPaginationBar::caption() const {
    return QStringLiteral("Page %1/%2").arg(_options.currentPage + 1).arg(_options.pageCount);
}

}  // namespace tovik::settings
