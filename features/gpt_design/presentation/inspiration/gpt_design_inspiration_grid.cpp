/*
 * Builds the inspiration tab from one state: an introduction, the workflow cards, the interior and
 * exterior switch, the room pills and the grid of matching pictures. The switch and the pills
 * change filters in the cubit, a workflow card chooses a category and opens the studio, and a
 * picture opens the viewer. The widgets are made anew on each call, so what has to survive a
 * rebuild is kept in _m: the switch, the room chosen before, and the pill row and grid last shown.
 * Comparing with it decides what is animated and what stands still.
 */
#include "features/gpt_design/presentation/inspiration/gpt_design_inspiration_grid.h"
#include "features/gpt_design/presentation/inspiration/gpt_design_inspiration_viewer.h"
#include "ui_kit/src/widgets/box_layouts.h"

#include "features/gpt_design/presentation/widgets/design_look.h"
#include "features/gpt_design/presentation/widgets/design_sliding_switch.h"
#include "features/gpt_design/presentation/widgets/design_workflow_pager.h"

#include "app_shimmer_kit/shimmer_widgets.h"
#include "core/services/external_url.h"
#include "features/assistant_kit/presentation/widgets/photo_drop_target.h"
#include "features/assistant_kit/presentation/widgets/photo_motion.h"
#include "features/assistant_kit/presentation/widgets/photo_widgets.h"
#include "platform/paint/color_alpha.h"
#include "platform/paint/color_mix.h"
#include "ui_kit/components/buttons/tovik_app_button.h"
#include "ui_kit/components/dialogs/tovik_app_dialog.h"
#include "ui_kit/components/feedback/tovik_snack_bar.h"
#include "ui_kit/components/images/tovik_images.h"
#include "ui_kit/components/images/tovik_zoom_view.h"
#include "ui_kit/components/states/tovik_empty_widget.h"
#include "ui_kit/src/widgets/modal_route.h"
#include "ui_kit/src/widgets/round_panel.h"

#include <QCheckBox>
#include <QGraphicsDropShadowEffect>
#include <QGraphicsOpacityEffect>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <QVariantAnimation>
#include <QWheelEvent>

#include <cmath>

namespace tovik::gpt_design {

QWidget* GptDesignInspirationGrid::inspiration(const GptDesignState& s) {
    auto* w = new QWidget;
    w->setObjectName(QStringLiteral("design-inspiration"));
    auto* col = ui::vbox(w, 14);
    auto* intro = card(_page, QStringLiteral("design-intro"));
    auto* ic = new QVBoxLayout(intro);
    ic->setContentsMargins(20, 20, 20, 20);
    ic->addWidget(heading(QStringLiteral("AI Home Design"), 1.35));
    ic->addWidget(
        muted(QStringLiteral("Select curated generative aesthetics or tap any preset to inject spatial "
                             "weights directly into your studio engine."),
              _page));
    col->addWidget(intro);
    auto* head = new QHBoxLayout;
    head->addWidget(heading(QStringLiteral("Featured Workflows"), 1.05), 1);
    // Both texts state the number of workflows as fixed words, so they have to follow the flows
    // array below. In the compact form the label is also handed to the pager.
    auto* counter = assistant_kit::plainLabel(
        _compact ? QStringLiteral("01 / 03") : QStringLiteral("3 Workflows"), 0.95, QFont::Bold);
    counter->setObjectName(QStringLiteral("design-workflow-counter"));
    counter->setStyleSheet(QStringLiteral("color:%1").arg(css(schemeOf(_page).primary)));
    head->addWidget(counter);
    col->addLayout(head);
    // The category serves twice: it picks the accent colour of the card and is what the studio
    // opens with.
    struct Flow {
        QString badge, title, text;
        DesignCategory category;
    };
    const Flow flows[] = {
        {"Trending", "Interior Design", "Fresh, modern interiors tailored to your taste.",
         DesignCategory::interior},
        {"Popular Architecture", "Exterior Design", "Smart AI Solutions for Stylish Outdoor Looks.",
         DesignCategory::exterior},
        {"Landscape", "Garden Design", "Fresh concepts to revive your garden.", DesignCategory::garden}};
    QList<QWidget*> cards;
    auto cubit = _cubit;
    for (const Flow& f : flows) {
        auto* b = new QPushButton;
        b->setObjectName(QStringLiteral("design-workflow"));
        assistant_kit::addPressScale(b, 0.98);
        b->setAccessibleName(f.title);
        b->setCursor(Qt::PointingHandCursor);
        // Only the cards of the wide row get this height; in the compact form they go into the
        // pager without one.
        if (!_compact) b->setFixedHeight(250);
        b->setStyleSheet(QStringLiteral("QPushButton{background:#1E1F2B;border:none;border-radius:16px}"));
        auto* g = new QGridLayout(b);
        g->setContentsMargins(0, 0, 0, 0);
        const QColor a = accentOf(f.category);
        // The drawn tile and the text share one grid cell. The text is added later, so it is
        // painted over the tile.
        g->addWidget(new DrawnTile(f.title, a.darker(120), QColor(QRgb(0x1E1F2B)), 16), 0, 0);
        auto* text = new QWidget;
        // The overlay covers the whole button, so it lets the mouse through, and presses and
        // hovering reach the button itself.
        text->setAttribute(Qt::WA_TransparentForMouseEvents);
        auto* tc = new QVBoxLayout(text);
        tc->setContentsMargins(16, 14, 16, 16);
        QWidget* badge = dotChip(f.badge, {.fill = QColor(255, 255, 255, 230),
                                           .border = QColor(Qt::transparent),
                                           .dot = kChipGreen,
                                           .ink = Qt::black,
                                           .radius = 16,
                                           .dotSize = 6,
                                           .scale = 0.85,
                                           .weight = QFont::Medium,
                                           .padding = QMargins(10, 3, 10, 3)});
        badge->setObjectName(QStringLiteral("design-workflow-badge"));
        tc->addWidget(badge, 0, Qt::AlignLeft);
        // Pushes the badge to the top of the card and the words with the arrow to its foot.
        tc->addStretch(1);
        // The title and its line, and beside them the round forward arrow on a primary glow.
        auto* foot = new QHBoxLayout;
        foot->setSpacing(12);
        auto* words = new QVBoxLayout;
        words->setSpacing(4);
        auto* title = heading(f.title, 1.25);
        title->setStyleSheet(QStringLiteral("color:white"));
        words->addWidget(title);
        auto* line = assistant_kit::plainLabel(f.text, 0.9, QFont::Light);
        line->setStyleSheet(QStringLiteral("color:rgba(255,255,255,180)"));
        words->addWidget(line);
        foot->addLayout(words, 1);
        const QColor primary = schemeOf(_page).primary;
        // The radius of 22 is half of the 44 pixel side, which turns the panel into a circle.
        auto* go = new ui::RoundPanel(primary, QColor(Qt::transparent), 22);
        go->setObjectName(QStringLiteral("design-workflow-go"));
        go->setFixedSize(44, 44);
        ui::hbox(go)->addWidget(new ui::GlyphView(glyph::arrowForwardRounded, 20, Qt::white), 0,
                                Qt::AlignCenter);
        auto* glow = new QGraphicsDropShadowEffect(go);
        glow->setColor(paint::withAlpha(primary, 0.4));
        glow->setBlurRadius(10);
        glow->setOffset(0, 4);
        // A widget holds one graphics effect at a time: it takes ownership of the glow, and
        // setting another effect here would delete it.
        go->setGraphicsEffect(glow);
        foot->addWidget(go, 0, Qt::AlignBottom);
        tc->addLayout(foot);
        g->addWidget(text, 0, 0);
        // The category is copied into the handler because f refers to the local flows array, which
        // is gone by the time of a click. The true moves the page to the studio tab in the same
        // update.
        QObject::connect(b, &QPushButton::clicked, b,
                         [cubit, c = f.category] { cubit->selectCategory(c, true); });
        cards.append(b);
    }
    // The cards are made without a parent and handed over here, to the pager or to the row, so
    // each must end up in exactly one of the two.
    if (_compact) {
        col->addWidget(new WorkflowPager(cards, _workflowPage, counter, schemeOf(_page).primary));
    } else {
        auto* flowsBox = new QWidget;
        auto* fl = ui::hbox(flowsBox, 14);
        // Equal stretch factors give the cards equal shares of the row's width.
        for (QWidget* c : cards) fl->addWidget(c, 1);
        col->addWidget(flowsBox);
    }
    // Filtered once and used for both the counter and the grid, so the number shown matches the
    // pictures below it.
    const QList<InspirationItemEntity> items = s.filteredInspirations();
    auto* head2 = new QHBoxLayout;
    head2->addWidget(heading(QStringLiteral("Explore Decoration Inspiration"), 1.05), 1);
    QWidget* count = dotChip(QStringLiteral("%1 Styles Active").arg(items.size()),
                             {.fill = schemeOf(_page).surfaceContainerLow,
                              .border = schemeOf(_page).outlineVariant,
                              .dot = kChipGreen,
                              .ink = schemeOf(_page).onSurface,
                              .radius = 12,
                              .dotSize = 6,
                              .scale = 0.85,
                              .weight = QFont::Bold,
                              .padding = QMargins(10, 4, 10, 4),
                              .textName = QStringLiteral("design-styles-count")});
    head2->addWidget(count);
    col->addLayout(head2);
    // "Internal" is accepted beside "Interior", and a category with neither word is treated as
    // exterior: "Garden" would bring up House, Villa and Apartment.
    const bool interior = s.selectedInspirationCategory.contains(QLatin1String("Internal")) ||
                          s.selectedInspirationCategory.contains(QLatin1String("Interior"));
    // The switch receives the address of a value in _m and not a copy, so that value has to
    // outlive the switch. Either side goes through setInspirationCategory, which also resets the
    // room filter.
    col->addWidget(new SlidingSwitch(
        interior, &_m.switchShown, [cubit] { cubit->setInspirationCategory(QStringLiteral("Interior")); },
        [cubit] { cubit->setInspirationCategory(QStringLiteral("Exterior")); }));
    // These words are more than labels: a pill passes its text on as the room filter and is
    // highlighted when it equals the stored one. They must be spelled as the filter expects them.
    const QStringList rooms = interior ? QStringList{"Living Room", "Bedroom", "Kitchen",    "Dining Room",
                                                     "Bathroom",    "Office",  "Gaming Room"}
                                       : QStringList{"House", "Villa", "Apartment"};
    auto* pillsRow = new QWidget;
    auto* pr = ui::hbox(pillsRow, 8);
    // Told of the current room before the pills are made, because the loop below asks it which
    // room was chosen before.
    _m.roomGlide.note(s.selectedInspirationType);
    const auto& rc = schemeOf(_page);
    const PillLook roomOff{rc.surfaceContainerLow, rc.onSurface, rc.outlineVariant},
        roomOn{rc.primary, Qt::white, rc.primary};
    for (const QString& room : rooms) {
        // A stored room that is not in this row leaves every pill unselected.
        auto* b = pill(room, room == s.selectedInspirationType, _page);
        b->setObjectName(QStringLiteral("design-room-pill"));
        // Within one row, the room left and the room chosen change over 180 ms.
        if (rooms.contains(_m.roomGlide.before()))
            glideSelection(b, _m.roomGlide, room, roomOff, roomOn,
                           pillSheetOf(16, QStringLiteral("7px 14px")));
        QObject::connect(b, &QPushButton::clicked, b, [cubit, room] { cubit->setInspirationType(room); });
        pr->addWidget(b);
    }
    // Keeps the pills together on the left when the row is wider than they need.
    pr->addStretch(1);
    // A new row (the other list of rooms) slides in; a rebuild of the same row stands still.
    if (_m.shownPills != int(interior)) {
        // shownPills is 1 for the interior row and 0 for the exterior one; a negative value means
        // that no row has been shown, so the first one appears without sliding. The offset is 4%
        // of the width, 40 pixels at 1000, and a negative width counts as 0.
        if (_m.shownPills >= 0) enterAnimated(pillsRow, 260, int(std::max(innerWidth(), 0) * 0.04));
        _m.shownPills = int(interior);
    }
    auto* pillsScroll = scrolling(pillsRow, true);
    pillsScroll->setFixedHeight(46);
    col->addWidget(pillsScroll);
    const int columns = _compact ? 2 : inspirationColumns(innerWidth());
    auto* grid = new QWidget;
    grid->setObjectName(QStringLiteral("design-inspiration-grid"));
    grid->setProperty("columns", columns);
    // Another category, room type or form cross-fades to its grid.
    const QString gridKey = s.selectedInspirationCategory + u'_' + s.selectedInspirationType + u'_' +
                            (_compact ? QStringLiteral("false") : QStringLiteral("true"));
    // For kitchens in the wide form the key is "Interior_Kitchen_true". The first grid finds an
    // empty key and appears at once, and a rebuild with the same key is not animated again.
    if (gridKey != _m.shownGrid) {
        if (!_m.shownGrid.isEmpty()) enterAnimated(grid, 280);
        _m.shownGrid = gridKey;
    }
    auto* g = new QGridLayout(grid);
    g->setContentsMargins(0, 0, 0, 0);
    // The gap is repeated in the cell width below; if the two differ, the cells' heights no longer
    // fit their ratio.
    g->setSpacing(_compact ? 12 : 14);
    const double ratio = _compact ? 0.95 : 0.9;
    // In the compact form an inner width of 360 gives (360 - 12) / 2 = 174 and a height of 174 /
    // 0.95 = 183. In the wide form 1000 with 4 columns gives (1000 - 42) / 4 = 239 and 239 / 0.9 =
    // 265.
    const int cellW = (innerWidth() - (columns - 1) * (_compact ? 12 : 14)) / columns;
    // Becomes null when the page is destroyed, which the click handler checks before it opens the
    // viewer over it.
    QPointer<QWidget> page(_page);
    for (int i = 0; i < items.size(); ++i) {
        // A copy of the entry, which the click handler copies again: the items list is local and
        // ends with this call.
        const InspirationItemEntity item = items[i];
        auto* c = new QPushButton;
        c->setObjectName(QStringLiteral("design-aesthetic"));
        assistant_kit::addPressScale(c, 0.96);
        c->setAccessibleName(item.id);
        c->setCursor(Qt::PointingHandCursor);
        c->setFixedHeight(int(cellW / ratio));
        c->setStyleSheet(
            QStringLiteral("QPushButton{background:%1;border:1px solid %2;border-radius:16px}")
                .arg(css(schemeOf(_page).surfaceContainerLow), css(schemeOf(_page).outlineVariant)));
        auto* cg = new QGridLayout(c);
        // Leaves the one pixel border of the card visible around the picture.
        cg->setContentsMargins(1, 1, 1, 1);
        cg->addWidget(new assistant_kit::PictureView(std::nullopt, item.imageUrl,
                                                     assistant_kit::PictureView::Fit::cover, 480, 15),
                      0, 0);
        auto* over = new QWidget;
        // As on the workflow cards, the labels must not keep the mouse from the button below them.
        over->setAttribute(Qt::WA_TransparentForMouseEvents);
        auto* oc = new QVBoxLayout(over);
        oc->setContentsMargins(8, 8, 10, 10);
        // Lower case first, so "Exterior" and "exterior" count alike; whatever lacks the word is
        // labelled Interior.
        const bool ext = item.category.toLower().contains(QLatin1String("exterior"));
        // The kind of space: amber outdoors, rose inside.
        oc->addWidget(dotChip(ext ? QStringLiteral("Exterior") : QStringLiteral("Interior"),
                              {.fill = QColor(0, 0, 0, 140),
                               .border = QColor(Qt::transparent),
                               .dot = ext ? QColor(QRgb(0xF59E0B)) : QColor(QRgb(0xF43F5E)),
                               .ink = Qt::white,
                               .radius = 10,
                               .dotSize = 5,
                               .scale = 0.75,
                               .weight = QFont::Medium,
                               .padding = QMargins(8, 2, 8, 2)}),
                      0, Qt::AlignLeft);
        // The chip stays at the top, the title and style at the bottom.
        oc->addStretch(1);
        auto* title = assistant_kit::plainLabel(item.title, 0.95, QFont::DemiBold);
        // Keeps the title on one line, so its dark backing does not grow upwards over the picture.
        title->setWordWrap(false);
        title->setStyleSheet(QStringLiteral(
            "QLabel{color:white;background:rgba(0,0,0,110);border-radius:6px;padding:2px 6px}"));
        oc->addWidget(title, 0, Qt::AlignLeft);
        auto* style = assistant_kit::plainLabel(item.style, 0.8, QFont::Light);
        style->setStyleSheet(
            QStringLiteral("QLabel{color:rgba(255,255,255,220);background:rgba(0,0,0,90);border-radius:"
                           "6px;padding:1px 6px}"));
        oc->addWidget(style, 0, Qt::AlignLeft);
        cg->addWidget(over, 0, 0);
        QObject::connect(c, &QPushButton::clicked, c, [page, item] {
            if (page) GptDesignInspirationViewer::show(page, item);
        });
        // Filled row by row: with 4 columns, item 5 goes to row 1, column 1.
        g->addWidget(c, i / columns, i % columns);
    }
    // Called with a count of 0 when no picture matches the filters, since the grid is built in
    // that case too.
    holdColumns(g, columns, int(items.size()));
    col->addWidget(grid);
    // Spare height goes below the grid, so the sections above keep their places when few pictures
    // match.
    col->addStretch(1);
    return w;
}

}  // namespace tovik::gpt_design
