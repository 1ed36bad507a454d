/*
 * Lays out a search page from labels, a painted search frame, two buttons and a footer, and hands
 * what the user submits to the navigate callback without judging whether it is an address or a
 * query. build() makes the children and stores the box and the two buttons. Since colours are
 * baked in at that point, a theme change deletes the children and runs build() again. Pointers
 * taken from the accessors are therefore good only until the next theme change.
 */
#include "rovivod_ai/src/widgets/browser/browser_start_view.h"

#include "core/theme/theme_scope.h"
#include "platform/paint/color_alpha.h"
#include "platform/paint/smooth_painter.h"
#include "rovivod_ai/src/presentation/browser/browser_pane_rules.h"
#include "rovivod_ai/src/widgets/common/raised_card.h"
#include "ui_kit/adaptive/theme_rebuild.h"
#include "ui_kit/src/widgets/box_layouts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace tovik::rovivod_ai::browser_pane {

namespace {

// The plain text format stops QLabel from reading markup into the string, and the colour goes
// through the palette, so a later theme change does not reach the label by itself.
QLabel* plainLabel(const QString& text, int px, QColor color, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    l->setTextFormat(Qt::PlainText);
    QFont f = l->font();
    f.setPixelSize(px);
    l->setFont(f);
    QPalette pal = l->palette();
    pal.setColor(QPalette::WindowText, color);
    l->setPalette(pal);
    return l;
}

// The search box's frame: rounded 24, a thin outline and a faint shadow.
class SearchFrame : public QWidget {
  public:
    explicit SearchFrame(QWidget* parent) : QWidget(parent) {}

  protected:
    void paintEvent(QPaintEvent*) override {
        const auto scheme = core::ThemeScope::refOf(this)->scheme;
        paint::SmoothPainter p(this);
        // The marks below are measured from the rectangle returned here, so they move with the
        // card.
        const QRectF r = paintRaisedCard(p, this, {.radius = 22, .shadowAlpha = 13, .outlineOpacity = 0.65});
        // Search, microphone and lens marks: drawn, never acting.
        p.setPen(QPen(scheme.onSurfaceVariant, 2));
        p.setBrush(Qt::NoBrush);
        const double cy = r.center().y();
        // The lens spans 18 to 30 from the card's left and its handle ends at 33, short of the
        // text, which build() starts at 46.
        p.drawEllipse(QPointF(r.left() + 16 + 8, cy - 1), 6, 6);
        p.drawLine(QPointF(r.left() + 16 + 12.5, cy + 3.5), QPointF(r.left() + 16 + 17, cy + 8));
        p.setPen(QPen(QColor(0xFF1E88E5), 2));
        // The microphone's centre is 55 from the right edge and its arc reaches 61, inside the 74
        // that build() keeps free of text.
        const double mx = r.right() - 16 - 19 - 10 - 10;
        p.drawRoundedRect(QRectF(mx - 3, cy - 8, 6, 11), 3, 3);
        // Qt counts angles in sixteenths of a degree, anticlockwise from three o'clock: starting
        // at 180 and sweeping 180 gives the lower half.
        p.drawArc(QRectF(mx - 6, cy - 5, 12, 11), 180 * 16, 180 * 16);
        p.setPen(QPen(QColor(0xFFFFA000), 2));
        p.drawRoundedRect(QRectF(r.right() - 16 - 17, cy - 8, 16, 16), 4, 4);
        p.drawEllipse(QPointF(r.right() - 16 - 9, cy), 3, 3);
    }
};

// The theme is looked up through the parent and written into the style sheet as text, so a chip
// keeps its colours until build() makes a new one.
QPushButton* chip(const QString& label, QWidget* parent) {
    auto* b = new QPushButton(label, parent);
    b->setFlat(true);
    b->setCursor(Qt::PointingHandCursor);
    const auto scheme = core::ThemeScope::refOf(parent)->scheme;
    b->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: %2; border: none; border-radius: 6px; "
                                    "padding: 8px 14px; font-size: 12.5px; font-weight: 500; }"
                                    "QPushButton:hover { background: %3; }")
                         .arg(scheme.surfaceContainerLow.name(), scheme.onSurface.name(),
                              scheme.surfaceContainer.name()));
    return b;
}

}  // namespace

BrowserStartView::BrowserStartView(std::function<void(const QString&)> navigate, QWidget* parent)
    : QWidget(parent), _navigate(std::move(navigate)) {
    setObjectName(QStringLiteral("browser-start-view"));
    build();
    // Its parts take their colours when made; what was typed into the box stays.
    ui::rebuildOnThemeChange(this, [this] {
        // Read before the deletes, because the box dies with its frame.
        const QString typed = _box->text();
        // A QWidget refuses a second layout while it still has one, so the old one goes before
        // build() runs.
        delete layout();
        // Direct children only: grandchildren die with their parents, and listing them too would
        // delete them twice.
        qDeleteAll(findChildren<QWidget*>(Qt::FindDirectChildrenOnly));
        build();
        _box->setText(typed);
    });
}

// Expects a widget with no layout and no children. It overwrites _box, _search and _lucky and
// connects them afresh, the old connections having died with the old widgets.
void BrowserStartView::build() {
    const auto scheme = core::ThemeScope::refOf(this)->scheme;
    auto* column = ui::vbox(this, 0);
    // Spare height is split 2 to 3 above and below the middle block: 500 spare pixels give 200
    // above and 300 below, with the footer held at the bottom.
    column->addStretch(2);

    static const std::pair<QChar, QRgb> kLetters[] = {{u'G', 0xFF4285F4}, {u'o', 0xFFEA4335}, {u'o', 0xFFFBBC05},
                                                       {u'g', 0xFF4285F4}, {u'l', 0xFF34A853}, {u'e', 0xFFEA4335}};
    // A label has a single text colour, so each letter gets its own span; name() drops the alpha
    // and yields the #rrggbb form.
    QString mark;
    for (const auto& [letter, rgb] : kLetters)
        mark += QStringLiteral("<span style=\"color:%1\">%2</span>").arg(QColor(rgb).name(), letter);
    auto* wordmark = new QLabel(mark, this);
    wordmark->setTextFormat(Qt::RichText);
    QFont wf = wordmark->font();
    wf.setPixelSize(54);
    wf.setWeight(QFont::DemiBold);
    wf.setLetterSpacing(QFont::AbsoluteSpacing, -1.5);
    wordmark->setFont(wf);
    wordmark->setAlignment(Qt::AlignCenter);
    column->addWidget(wordmark);
    column->addSpacing(28);

    auto* frame = new SearchFrame(this);
    frame->setFixedHeight(46);
    frame->setMaximumWidth(460);
    auto* boxRow = new QHBoxLayout(frame);
    // Leaves 46 on the left and 74 on the right for the marks that SearchFrame paints under the
    // transparent line edit.
    boxRow->setContentsMargins(16 + 20 + 10, 0, 16 + 19 + 10 + 19 + 10, 0);
    _box = new QLineEdit(frame);
    _box->setObjectName(QStringLiteral("browser-start-search"));
    _box->setPlaceholderText(QStringLiteral("Search Google or type a URL"));
    _box->setFrame(false);
    _box->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; border: none; font-size: 14px; color: %1; }")
                            .arg(scheme.onSurface.name()));
    boxRow->addWidget(_box);
    auto* boxLine = new QHBoxLayout;
    boxLine->setContentsMargins(28, 0, 28, 0);
    boxLine->addWidget(frame);
    column->addLayout(boxLine);
    column->addSpacing(22);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(12);
    buttons->addStretch(1);
    auto* search = chip(QStringLiteral("Google Search"), this);
    auto* lucky = chip(QStringLiteral("I'm Feeling Lucky"), this);
    buttons->addWidget(search);
    buttons->addWidget(lucky);
    buttons->addStretch(1);
    column->addLayout(buttons);
    _search = search;
    _lucky = lucky;
    column->addStretch(3);

    auto* footer = new QWidget(this);
    footer->setObjectName(QStringLiteral("browser-start-footer"));
    footer->setAttribute(Qt::WA_StyledBackground);
    // The id selector keeps this background from cascading to the labels inside the footer.
    footer->setStyleSheet(QStringLiteral("#browser-start-footer { background: %1; }").arg(scheme.surfaceContainerLow.name()));
    auto* fcol = ui::vbox(footer, 0, QMargins(0, 0, 0, 14));
    const QColor muted = scheme.onSurfaceVariant;
    auto* region = plainLabel(QStringLiteral("India \u25BE"), 12, muted, footer);
    region->setContentsMargins(18, 10, 18, 10);
    fcol->addWidget(region);
    auto* rule = new QWidget(footer);
    rule->setFixedHeight(1);
    rule->setAttribute(Qt::WA_StyledBackground);
    // HexArgb keeps the half opacity, which the default name() would drop.
    rule->setStyleSheet(QStringLiteral("background: %1;").arg(paint::withAlpha(scheme.outlineVariant, 0.5).name(QColor::HexArgb)));
    fcol->addWidget(rule);
    auto* links = ui::hbox(nullptr, 24, QMargins(18, 10, 18, 10));
    links->addStretch(1);
    for (const char* t : {"About", "Advertising", "Business", "How Search works"})
        links->addWidget(plainLabel(QString::fromLatin1(t), 12, muted, footer));
    links->addStretch(1);
    fcol->addLayout(links);
    auto* climate = plainLabel(QStringLiteral("Our third decade of climate action: ") + footerAddress(), 12, muted, footer);
    climate->setAlignment(Qt::AlignCenter);
    climate->setMinimumWidth(0);
    // Lets the pane shrink below the width of this long line; otherwise the text would set the
    // page's minimum width.
    climate->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    fcol->addWidget(climate);
    column->addWidget(footer);

    // Enter passes the text exactly as typed, even when empty, while the search button trims it
    // and ignores a blank: " qt " arrives as " qt " from Enter and as "qt" from the button.
    connect(_box, &QLineEdit::returnPressed, this, [this] {
        if (_navigate) _navigate(_box->text());
    });
    connect(search, &QPushButton::clicked, this, [this] {
        const QString t = _box->text().trimmed();
        if (!t.isEmpty() && _navigate) _navigate(t);
    });
    // Goes to one address, whatever is in the box.
    connect(lucky, &QPushButton::clicked, this, [this] {
        if (_navigate) _navigate(doodlesAddress());
    });
}

void BrowserStartView::paintEvent(QPaintEvent*) {
    QPainter(this).fillRect(rect(), core::ThemeScope::refOf(this)->scheme.surface);
}

}  // namespace tovik::rovivod_ai::browser_pane
