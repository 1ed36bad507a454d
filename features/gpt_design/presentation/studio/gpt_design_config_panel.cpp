/*
 * Builds the studio's form as one column of numbered steps from a GptDesignState, and sends the
 * user's choices back through the cubit. The form keeps no choice of its own: what looks selected
 * is read from the state passed in, and the handlers hold a copy of the cubit instead of a pointer
 * to this panel. What outlasts a single build sits in _m, whose glides are told the current
 * selection first and then asked by glideSelection which buttons have to animate. Each button
 * therefore gets its resting style before it is handed to the glide.
 */
#include "features/gpt_design/presentation/studio/gpt_design_config_panel.h"

#include "features/gpt_design/presentation/widgets/design_look.h"
#include "features/gpt_design/presentation/widgets/design_style_carousel.h"
#include "platform/paint/smooth_painter.h"
#include "ui_kit/src/widgets/box_layouts.h"

#include "app_shimmer_kit/shimmer_widgets.h"
#include "core/services/external_url.h"
#include "features/assistant_kit/presentation/widgets/photo_drop_target.h"
#include "features/assistant_kit/presentation/widgets/photo_motion.h"
#include "features/assistant_kit/presentation/widgets/photo_widgets.h"
#include "platform/paint/color_mix.h"
#include "ui_kit/components/buttons/tovik_app_button.h"
#include "ui_kit/components/dialogs/tovik_app_dialog.h"
#include "ui_kit/components/feedback/tovik_snack_bar.h"
#include "ui_kit/components/images/tovik_images.h"
#include "ui_kit/components/images/tovik_zoom_view.h"
#include "ui_kit/components/states/tovik_empty_widget.h"
#include "ui_kit/src/widgets/modal_route.h"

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

// Appends a step's header to col: the title stretches and pushes the optional right-hand note to
// the far edge, and the explaining line goes below. An empty line or right adds no label, so it
// leaves no gap in the column. The labels get their parent widget when head is added to col.
QWidget* GptDesignConfigPanel::step(QVBoxLayout* col, const QString& title, const QString& line,
                                    const QString& right) {
    auto* head = new QHBoxLayout;
    head->addWidget(heading(title, 1.0), 1);
    if (!right.isEmpty()) head->addWidget(muted(right, _page, 0.8));
    col->addLayout(head);
    if (!line.isEmpty()) col->addWidget(muted(line, _page, 0.85));
    return nullptr;
}

// Returns a panel without a parent, so the caller has to place it in a layout or delete it. A
// garden has no room type step, which is why both the step total and the later step numbers depend
// on the category.
QWidget* GptDesignConfigPanel::configPanel(const GptDesignState& s) {
    auto* panel = new QWidget;
    panel->setObjectName(QStringLiteral("design-config"));
    auto* col = ui::vbox(panel, 10);
    auto cubit = _cubit;
    const bool garden = s.selectedCategory == DesignCategory::garden;
    const int steps = garden ? 3 : 4;
    step(col, QStringLiteral("1. Select Category"),
         QStringLiteral("Choose the scope and structural domain for AI remodeling"),
         QStringLiteral("Step 1 of %1").arg(steps));
    auto* cats = new QHBoxLayout;
    // Must come before the loop: glideSelection compares each button's key with the selection
    // noted here, and the keys are the same labelOf strings.
    _m.categoryGlide.note(labelOf(s.selectedCategory));
    const auto& sc = schemeOf(_page);
    for (DesignCategory c : allCategories()) {
        // Selected: a raised fill, the accent's border, icon and dot, a bold label; 200 ms between.
        const PillLook off{QColor(Qt::transparent), sc.onSurface, sc.outlineVariant, 1};
        const PillLook on{sc.surfaceContainerHigh, sc.onSurface, accentOf(c), 1.5};
        const bool selected = c == s.selectedCategory;
        // QPushButton reads a single & as a shortcut marker and hides it, so it is doubled for
        // display. The accessible name keeps the plain label, which is not parsed that way.
        auto* b = new QPushButton(QString(labelOf(c)).replace(u'&', QStringLiteral("&&")));
        b->setCursor(Qt::PointingHandCursor);
        b->setAccessibleName(labelOf(c));
        b->setCheckable(true);
        b->setChecked(selected);
        b->setIconSize(QSize(23, 14));
        // Ignored drops the text width from the size hint, so the equal stretch given in addWidget
        // decides the widths and a long label cannot widen its pill.
        b->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);  // three equal pills
        // This is the sheet the button rests in. glideSelection saves it and puts it back when the
        // glide ends, so it has to be set first.
        b->setStyleSheet(pillSheet(selected ? on : off, 14, QStringLiteral("8px 2px"), selected));
        b->setObjectName(QStringLiteral("design-category"));
        const char32_t icon = c == DesignCategory::interior   ? glyph::weekend
                              : c == DesignCategory::exterior ? glyph::apartment
                                                              : glyph::yard;
        // Inside this loop muted is a colour and hides the label helper of the same name.
        const QColor accent = accentOf(c), muted = sc.onSurfaceVariant;
        QPointer<QPushButton> guard(b);
        // The extra callback swaps the icon, which a style sheet mix cannot blend. shown starts
        // empty, so the first call sets an icon whatever k is; after that a new pixmap is made
        // just when k crosses 0.5, not on each frame. An unselected pill still gets a dot, but a
        // transparent one: the pixmap stays 14 + 9 = 23 wide, matching the icon size above, and
        // the label does not shift.
        glideSelection(b, _m.categoryGlide, labelOf(c), off, on, pillSheetOf(14, QStringLiteral("8px 2px")),
                       [guard, icon, accent, muted, shown = std::optional<bool>()](double k) mutable {
                           const bool lit = k > 0.5;
                           if (!guard || shown == lit) return;
                           shown = lit;
                           guard->setIcon(glyphPixmap(icon, lit ? accent : muted,
                                                      lit ? accent : QColor(Qt::transparent), 14));
                       });
        QObject::connect(b, &QPushButton::clicked, b, [cubit, c] { cubit->selectCategory(c); });
        cats->addWidget(b, 1);
    }
    col->addLayout(cats);
    // Number of the next step. Style becomes 2 for a garden and 3 otherwise, and the palette
    // follows as n + 1, so the last number equals the total shown in step 1.
    int n = 2;
    if (!garden) {
        step(col, QStringLiteral("2. Room Type"),
             QStringLiteral("Anchor the functional lighting, ergonomics, and furniture layout"));
        auto* grid = new QGridLayout;
        grid->setSpacing(8);
        int i = 0;
        for (const QString& room : s.availableRoomTypes()) {
            auto* b = pill((room == s.selectedRoomType ? QStringLiteral("✓ ") : QString()) + room,
                           room == s.selectedRoomType, _page);
            b->setObjectName(QStringLiteral("design-room-type"));
            // pill() has already set the accessible name from its text, tick included; this
            // replaces it with the bare room name.
            b->setAccessibleName(room);
            QObject::connect(b, &QPushButton::clicked, b, [cubit, room] { cubit->selectRoomType(room); });
            // Three pills to a row: the fifth room has i = 4 and lands in row 1, column 1.
            grid->addWidget(b, i / 3, i % 3);
            ++i;
        }
        col->addLayout(grid);
        n = 3;
    }
    step(col, QStringLiteral("%1. Style").arg(n),
         QStringLiteral("Calibrate architectural materials, fixtures, and atmospheric treatment"));
    auto* carousel = new StyleCarousel(
        s.selectedTheme, [cubit](QString t) { cubit->selectTheme(t); }, _carousel);
    // The card left and the card chosen change border over 150 ms.
    _m.styleGlide.note(s.selectedTheme);
    // The glide changes a card's border and nothing else: fill and text colour are equal in both
    // looks, and the bold flag is ignored. Halfway between widths 1 and 2 the border is 1.5px.
    const QColor cardFill = sc.surface;
    const SheetOf cardSheet = [cardFill](const PillLook& l, bool) {
        return QStringLiteral("QPushButton{background:%1;border:%2px solid %3;border-radius:12px}")
            .arg(css(cardFill))
            .arg(l.border_width)
            .arg(css(l.border));
    };
    // The cards are found by object name among the carousel's children, and their accessible name
    // serves as the key, so it must equal the theme name noted above. Renaming either in the
    // carousel would stop the glide without an error.
    for (auto* b : carousel->findChildren<QPushButton*>(QStringLiteral("design-style")))
        glideSelection(b, _m.styleGlide, b->accessibleName(), {cardFill, sc.onSurface, sc.outlineVariant, 1},
                       {cardFill, sc.onSurface, sc.primary, 2}, cardSheet);
    col->addWidget(carousel);
    // restore() waits for the next turn of the event loop, after this function has returned the
    // finished panel. With the carousel as context object, the call is dropped if the carousel is
    // destroyed first.
    QTimer::singleShot(0, carousel, [carousel] { carousel->restore(); });
    step(col, QStringLiteral("%1. Color Palette (Optional)").arg(n + 1),
         QStringLiteral("Inject curated pigment harmonies into walls, upholstery, and decorative accents"),
         QStringLiteral("● Auto-balancing"));
    auto* pg = new QGridLayout;
    pg->setSpacing(10);
    int i = 0;
    for (const ColorPaletteEntity& p : colorPalettes()) {
        auto* b = new QPushButton;
        b->setObjectName(QStringLiteral("design-palette"));
        b->setAccessibleName(p.name);
        b->setCursor(Qt::PointingHandCursor);
        b->setFixedHeight(56);
        const bool on = p.name == s.selectedPalette;
        // The left padding of 64 clears the swatch, which starts at x = 14 and is 48 wide, so it
        // ends at 62. The selected palette differs by a 2px primary border and the dot after its
        // name.
        b->setStyleSheet(QStringLiteral("QPushButton{background:%1;border:%2px solid "
                                        "%3;border-radius:12px;text-align:left;padding-left:64px}")
                             .arg(css(schemeOf(_page).surface))
                             .arg(on ? 2 : 1)
                             .arg(css(on ? schemeOf(_page).primary : schemeOf(_page).outlineVariant)));
        b->setText(QString(p.name).replace(u'&', QStringLiteral("&&")) +
                   (on ? QStringLiteral("  ●") : QString()));
        QPixmap dots(48, 24);
        dots.fill(Qt::transparent);
        {
            // The circles span x 1 to 23 and 15 to 37, so the second covers 8px of the first and
            // the white pen keeps them apart. The block ends the painter before the pixmap is
            // given to the label.
            paint::SmoothPainter dp(&dots);
            dp.setPen(QPen(Qt::white, 2));
            dp.setBrush(p.primaryColor);
            dp.drawEllipse(QRectF(1, 1, 22, 22));
            dp.setBrush(p.secondaryColor);
            dp.drawEllipse(QRectF(15, 1, 22, 22));
        }
        auto* dl = new QLabel(b);
        dl->setPixmap(dots);
        // The label is a plain child outside any layout, so it is placed by hand: (56 - 24) / 2 =
        // 16 centres it in the button's fixed height.
        dl->move(14, 16);
        QObject::connect(b, &QPushButton::clicked, b, [cubit, name = p.name] { cubit->selectPalette(name); });
        pg->addWidget(b, i / 2, i % 2);
        ++i;
    }
    col->addLayout(pg);
    col->addWidget(heading(QStringLiteral("AI Precision"), 1.0));
    auto* furniture = card(_page, QStringLiteral("design-furniture"), 14);
    auto* fr = new QHBoxLayout(furniture);
    fr->setContentsMargins(14, 12, 14, 12);
    auto* texts = new QVBoxLayout;
    texts->addWidget(heading(QStringLiteral("Remove existing furniture"), 0.95));
    texts->addWidget(
        muted(QStringLiteral("Remove cluttered couches, boxes, and stage an immaculate empty canvas."), _page,
              0.85));
    fr->addLayout(texts, 1);
    auto* sw = new QCheckBox;
    sw->setObjectName(QStringLiteral("design-remove-furniture"));
    // Set before the signal is connected, so that building the form does not report a toggle to
    // the cubit.
    sw->setChecked(s.removeFurniture);
    QObject::connect(sw, &QCheckBox::toggled, sw, [cubit](bool on) { cubit->toggleRemoveFurniture(on); });
    fr->addWidget(sw);
    col->addWidget(furniture);
    ui::TovikAppButton::Options o;
    o.size = ui::TovikAppButtonSize::large;
    o.prefix = ui::TovikIcon::material(glyph::sparkle);
    auto* go = ui::TovikAppButton::elevated(
        QStringLiteral("Generate AI Redesign"), [cubit] { (void)cubit->generateRedesign(); }, o);
    go->setObjectName(QStringLiteral("design-generate"));
    col->addWidget(go);
    return panel;
}

}  // namespace tovik::gpt_design
