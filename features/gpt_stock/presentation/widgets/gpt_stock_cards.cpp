#include "features/gpt_stock/presentation/widgets/gpt_stock_cards.h"

#include <QAbstractButton>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>

namespace tovik::gpt_stock {

GptStockCard::GptStockCard(QWidget* child, std::function<void()> onTap, QMargins padding,
                           std::optional<QColor> color, QWidget* parent)
    : ui::TovikPanel(Style{.fill = color, .border = std::nullopt, .radius = core::tokens::radius::xl},
                     parent),
      _onTap(std::move(onTap)) {
    ui::vbox(this, 0, padding)->addWidget(child);
    if (_onTap) setCursor(Qt::PointingHandCursor);
}

void GptStockCard::paintEvent(QPaintEvent* e) {
    if (!_pressed) return ui::TovikPanel::paintEvent(e);
    // The pressed card drawn at 97 % around its centre.
    QPainter p(this);
    p.translate(width() * 0.015, height() * 0.015);
    p.scale(0.97, 0.97);
    const auto& s = ui::schemeOf(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(s.outlineVariant, 1));
    p.setBrush(s.surfaceContainerLow);
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 16, 16);
}

void GptStockCard::mousePressEvent(QMouseEvent* e) {
    if (!_onTap || e->button() != Qt::LeftButton) return ui::TovikPanel::mousePressEvent(e);
    _pressed = true;
    update();
}

void GptStockCard::mouseReleaseEvent(QMouseEvent* e) {
    if (!_onTap || !_pressed) return ui::TovikPanel::mouseReleaseEvent(e);
    const bool inside = rect().contains(e->position().toPoint());
    if (!inside) {
        _pressed = false;
        update();
        return;
    }
    // The pressed look stays 90 ms, then the action runs (if the card is still there).
    QTimer::singleShot(90, this, [self = QPointer<GptStockCard>(this)] {
        if (!self) return;
        self->_pressed = false;
        self->update();
        const auto tap = self->_onTap;
        tap();
    });
}

void GptStockCard::leaveEvent(QEvent* e) {
    ui::TovikPanel::leaveEvent(e);
}

QWidget* gptStockSectionCard(const QString& title, const QString& subtitle, QWidget* child,
                             QMargins padding) {
    auto* card = new ui::TovikPanel(ui::TovikPanel::Style{.radius = core::tokens::radius::xxl});
    card->setObjectName(QStringLiteral("stock-section-card"));
    auto* l = ui::vbox(card, 0, padding);
    const auto& scheme = ui::schemeOf(nullptr);
    if (!title.isEmpty()) l->addWidget(ui::styledText(title, 16, 700, scheme.onSurface));
    if (!subtitle.isEmpty()) {
        if (!title.isEmpty()) l->addSpacing(4);
        l->addWidget(ui::styledText(subtitle, 13, 400, scheme.onSurfaceVariant));
    }
    if (!title.isEmpty() || !subtitle.isEmpty()) l->addSpacing(14);
    l->addWidget(child);
    return card;
}

QWidget* gptStockInfoBlock(const QList<std::pair<QString, QString>>& entries) {
    QColor border = ui::schemeOf(nullptr).outlineVariant;
    border.setAlphaF(0.6);
    auto* box = new ui::TovikPanel(ui::TovikPanel::Style{.fill = ui::schemeOf(nullptr).surfaceContainerLow,
                                                         .border = border,
                                                         .radius = core::tokens::radius::card});
    box->setObjectName(QStringLiteral("stock-info-block"));
    auto* l = ui::vbox(box, 0, QMargins(12, 12, 12, 12));
    for (const auto& [label, value] : entries) {
        auto* line = new QWidget;
        auto* r = ui::hbox(line, 8, QMargins(0, 4, 0, 4));
        r->addWidget(ui::styledText(label, 12, 400, ui::schemeOf(nullptr).onSurfaceVariant, 1), 1);
        auto* v = ui::styledText(value, 14, 600, ui::schemeOf(nullptr).onSurface, 1, Qt::AlignRight);
        v->setObjectName(QStringLiteral("info-value"));
        r->addWidget(v, 0);
        l->addWidget(line);
    }
    return box;
}

namespace {

class Pill : public QAbstractButton {
  public:
    Pill(const QString& label, QWidget* parent) : QAbstractButton(parent) {
        setText(label);
        setCursor(Qt::PointingHandCursor);
        setCheckable(true);
        setAccessibleName(label);
    }
    QSize sizeHint() const override {
        const QFont f = ui::AppTypography::textStyle(600, 14, 1.2, 0).font();
        return QSize(std::max(88, QFontMetrics(f).horizontalAdvance(text()) + 32), _height);
    }
    int _height = 44;

  protected:
    void paintEvent(QPaintEvent*) override {
        const auto& s = ui::schemeOf(this);
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF box = QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5);
        const bool on = isChecked();
        p.setPen(QPen(on ? s.onSurface : s.outlineVariant, on ? 1.6 : 1));
        p.setBrush(on ? s.onSurface
                      : (s.surfaceContainerHighest.isValid() ? s.surfaceContainerHighest : s.surface));
        p.drawRoundedRect(box, 12, 12);
        QFont f = ui::AppTypography::textStyle(on ? 600 : 500, 14, 1.2, 0).font();
        p.setFont(f);
        p.setPen(on ? s.surface : s.onSurface);
        p.drawText(box, Qt::AlignCenter, text());
    }
};

}  // namespace

GptStockTabBar::GptStockTabBar(QStringList labels, int current, std::function<void(int)> onTap, int sideInset,
                               int height, QWidget* parent)
    : QWidget(parent), _current(current) {
    setObjectName(QStringLiteral("stock-tab-bar"));
    auto* outer = ui::vbox(this);
    auto* scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidgetResizable(true);
    scroll->setFixedHeight(height + 8);
    scroll->setStyleSheet(QStringLiteral("background: transparent;"));
    auto* strip = new QWidget;
    auto* r = ui::hbox(strip, 6, QMargins(sideInset, 4, sideInset, 4));
    for (int i = 0; i < labels.size(); ++i) {
        auto* pill = new Pill(labels[i], strip);
        pill->_height = height;
        pill->setFixedHeight(height);
        pill->setChecked(i == current);
        pill->setObjectName(QStringLiteral("stock-tab-%1").arg(i));
        QObject::connect(pill, &QAbstractButton::clicked, this, [this, i, onTap] {
            setCurrentIndex(i);
            if (onTap) onTap(i);
        });
        r->addWidget(pill);
        _pills.append(pill);
    }
    r->addStretch();
    scroll->setWidget(strip);
    outer->addWidget(scroll);
}

void GptStockTabBar::setCurrentIndex(int index) {
    _current = index;
    for (int i = 0; i < _pills.size(); ++i) static_cast<Pill*>(_pills[i])->setChecked(i == index);
}

QWidget* GptStockTabBar::pill(int index) const {
    return _pills.value(index);
}

}  // namespace tovik::gpt_stock
