/*
 * Builds the pieces of the spaces screens: icon-and-text rows, the three-dot menu, the round logo,
 * the thread card and the invitation banner. The thread card draws on most of the rest: its frame
 * text comes from spaceCardStyle, its age line from iconText, its labels from tag and its menu
 * from actionMenu. Actions travel the other way, from a click on the frame, a menu entry or a
 * button to the callback the caller passed in. Colours in style sheets are resolved once, while a
 * widget is built; the logo instead looks its colours up at every paint.
 */
#include "features/space/presentation/widgets/space_widgets.h"

#include "core/theme/theme_tokens.h"
#include "features/space/presentation/widgets/space_card_parts.h"
#include "platform/paint/smooth_painter.h"
#include "ui_kit/src/widgets/box_layouts.h"

#include "features/space/presentation/theme/space_visual_theme.h"
#include "ui_kit/components/app_bar/tovik_action_menu.h"
#include "ui_kit/components/buttons/tovik_app_button.h"
#include "ui_kit/components/feedback/tovik_snack_bar.h"
#include "ui_kit/public/theme_of.h"
#include "ui_kit/src/theme/card_color.h"
#include "ui_kit/src/widgets/material_icons.h"
#include "ui_kit/src/widgets/round_panel.h"
#include "ui_kit/src/widgets/tovik_icon.h"

#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>

namespace tovik::space {

// An icon before a text, as one piece (the icon font's glyph rather than a pictograph in the text).
QWidget* iconText(char32_t glyph, int iconSize, const QString& s, int size, int weight, QColor color,
                  QWidget* parent, bool iconAfter) {
    auto* box = new QWidget(parent);
    // Clicks fall through to the widget underneath, so a press on the age line of a thread card
    // still counts as a press on the card.
    box->setAttribute(Qt::WA_TransparentForMouseEvents);
    // The gap grows with the icon in whole pixels: a 12 px icon gets 12 / 3 + 2 = 6, a 20 px icon
    // 20 / 3 + 2 = 8.
    auto* row = ui::hbox(box, iconSize / 3 + 2);
    auto* label = ui::styledLabel(s, ui::sizedFont(box->font(), size, weight), color, box, {.wrap = false});
    // The text label already exists at this point, so the order of the addWidget calls decides
    // which side the icon is on, not the order of creation.
    if (!iconAfter) row->addWidget(ui::glyphLabel(glyph, iconSize, color, box));
    row->addWidget(label);
    if (iconAfter) row->addWidget(ui::glyphLabel(glyph, iconSize, color, box));
    row->addStretch(1);  // icon and text keep together at the start
    // The glyph is a bare code point of the icon font, so assistive tools are given the text
    // alone.
    box->setAccessibleName(s);
    return box;
}

// Translates the entries into the kit's menu items. Only the data of an entry goes into its item;
// the callback stays behind in the entry and is found again by `value` when the menu reports a
// choice.
QWidget* actionMenu(const QString& tooltip, const QList<MenuEntry>& entries, QColor background,
                    QWidget* parent) {
    ui::TovikActionMenu::Options o;
    o.tooltip = tooltip;
    o.icon = ui::TovikIcon::material(ui::MaterialIcons::moreVert);
    o.iconColor = ui::schemeOf(parent).onSurfaceVariant;
    o.buttonSize = 28;
    o.minWidth = 155;
    o.radius = core::tokens::radius::xl;
    o.elevation = 4;
    o.color = background;
    o.offset = QPointF(0, 4);
    for (const MenuEntry& e : entries) {
        ui::TovikActionMenuItem item;
        item.value = e.value;
        item.label = e.label;
        item.icon = ui::TovikIcon::material(e.glyph);
        item.destructive = e.destructive;
        item.dividerAfter = e.dividerAfter;
        o.items.append(item);
    }
    // The list is captured by copy because the caller's list may be a local that is gone before
    // the menu is used, as in makeSpaceThreadCard. The first entry with the reported value and a
    // non-empty `run` is called and ends the search, so values must be distinct within one menu:
    // "share" runs the share entry and nothing after it. A value that matches no entry does
    // nothing.
    o.onSelected = [entries](const QVariant& value) {
        for (const MenuEntry& e : entries)
            if (e.value == value.toString() && e.run) return e.run();
    };
    auto* menu = new ui::TovikActionMenu(o, parent);
    menu->setAccessibleName(tooltip);
    return menu;
}

namespace {

// A frame whose click (outside its buttons) runs `onClick`.
class ClickFrame : public QFrame {
  public:
    ClickFrame(std::function<void()> onClick, QWidget* parent) : QFrame(parent) {
        setCursor(Qt::PointingHandCursor);
        // An empty callback installs no filter, which leaves the frame without a click action. The
        // test has to come before the move, since a moved-from std::function has an unspecified
        // state.
        if (onClick) installEventFilter(new ui::TapFilter(this, std::move(onClick)));
    }
};

namespace glyphs {
// Code points from the Unicode private use area, so they show as icons only when drawn with the
// icon font, through iconText or TovikIcon::material, and not inside ordinary label text.
inline constexpr char32_t lock = 0xe897;
inline constexpr char32_t schedule = 0xe8b5;
inline constexpr char32_t markEmailUnread = 0xe159;  // "markunread"
inline constexpr char32_t autoAwesome = 0xe65f;
inline constexpr char32_t trash = 0xe872;
inline constexpr char32_t share = 0xe80d;
}  // namespace glyphs

// A small pill: the primary colour as text on a faint wash of the same colour, which keeps the two
// matched in any scheme.
QLabel* tag(const QString& s, QWidget* parent) {
    const auto& c = ui::schemeOf(parent);
    auto* l = new QLabel(s, parent);
    l->setStyleSheet(
        QStringLiteral("QLabel { background: %1; color: %2; border-radius: 6px; padding: 1px 6px;"
                       " font-size: 10px; font-weight: 600; border: none; }")
            .arg(paint::argbName(c.primary, 0.10), paint::argbName(c.primary)));
    return l;
}

}  // namespace

// The wording alone picks the style, so a change to a notification text can change its colour.
// "Failed to share space" matches "fail" and "Space deleted successfully" matches "delete", so
// both use the delete style, while a text with "removed" does so only when `removeIsError` is set.
void showSpaceNotification(QWidget* context, const QString& message, bool removeIsError) {
    // Only the test uses the lower-case copy; the message is shown as it was given.
    const QString lower = message.toLower();
    if (lower.contains(u"delete") || lower.contains(u"fail") || lower.contains(u"error") ||
        (removeIsError && lower.contains(u"remove")))
        ui::TovikSnackBar::showDelete(context, message);
    else
        ui::TovikSnackBar::showSuccess(context, message);
}

// The rule is bound to an object name because a QFrame selector also matches subclasses, and
// QLabel is one: without the name, labels inside the card would get its background and border too.
// The caller must set the same name on the frame or the rule matches nothing.
QString spaceCardStyle(const QWidget* context, const QString& objectName) {
    const auto& theme = ui::themeOf(context);
    return QStringLiteral("QFrame#%1 { background: %2; border: 1px solid %3; border-radius: 16px; }")
        .arg(objectName, paint::argbName(ui::cardColorOf(theme)),
             paint::argbName(theme.scheme.outlineVariant));
}

SpaceLogo::SpaceLogo(SpaceEntity space, int size, QWidget* parent)
    : QWidget(parent), _space(std::move(space)) {
    // The fixed square is what makes the ellipse in paintEvent a circle and lets width() stand for
    // both dimensions there.
    setFixedSize(size, size);
}

// Fill and icon colours are worked out from the stored space and the current brightness each time,
// so a switch between light and dark shows at the next repaint.
void SpaceLogo::paintEvent(QPaintEvent*) {
    const bool dark = ui::themeOf(this).isDark();
    const SpaceVisualTheme theme = SpaceVisualTheme::forSpace(_space);
    paint::SmoothPainter p(this);
    p.setPen(Qt::NoPen);
    p.setBrush(theme.fillFor(dark));
    p.drawEllipse(rect());
    // The space mark: three stacked rounded bars in the icon colour.
    p.setBrush(theme.iconFor(dark));
    // All measures follow from half the width. At size 40, s is 20 and the integer centre is (19,
    // 19): the bars are 20 wide and 4 high, start at x = 9, and have their tops at 10.6, 17 and
    // 23.4, which leaves gaps of 2.4 between them.
    const double s = width() / 2.0;
    const QPointF c = rect().center();
    for (int i = -1; i <= 1; ++i)
        p.drawRoundedRect(QRectF(c.x() - s / 2, c.y() + i * s * 0.32 - s * 0.1, s, s * 0.2), 2, 2);
}

// Reads `thread` and `now` only while building, so the card shows a snapshot and must be rebuilt
// when the thread changes or its age should advance. The callbacks are copied into the frame and
// the menu entries and may be empty.
QFrame* makeSpaceThreadCard(const SpaceThreadEntity& thread, const QDateTime& now, bool isSharedTab,
                            bool canShare, SpaceThreadActions actions, QWidget* parent) {
    auto* card = new ClickFrame(actions.open, parent);
    // This name and the one passed to spaceCardStyle below have to stay equal.
    card->setObjectName(QStringLiteral("space-thread-card"));
    card->setAccessibleName(thread.prompt);
    card->setStyleSheet(spaceCardStyle(parent, QStringLiteral("space-thread-card")));
    const auto& c = ui::schemeOf(parent);
    auto* col = new QVBoxLayout(card);
    col->setContentsMargins(16, 16, 16, 16);
    auto* row = new QHBoxLayout;
    auto* badge = new QLabel(card);
    // The device pixel ratio is passed along so that the icon is rendered at the screen's real
    // resolution.
    badge->setPixmap(ui::iconPixmap(ui::TovikIcon::material(glyphs::autoAwesome), 18, c.primary,
                                    card->devicePixelRatioF()));
    badge->setFixedSize(38, 38);
    badge->setAlignment(Qt::AlignCenter);
    // The radius of 19 px is half the fixed 38 px side, which turns the label into a circle;
    // change the two together.
    badge->setStyleSheet(
        QStringLiteral("QLabel { background: %1; border: 1px solid %2; border-radius: 19px; color: %3; }")
            .arg(paint::argbName(c.primary, 0.12), paint::argbName(c.primary, 0.20),
                 paint::argbName(c.primary)));
    row->addWidget(badge, 0, Qt::AlignTop);
    auto* names = new QVBoxLayout;
    auto* prompt = ui::styledLabel(thread.prompt, ui::sizedFont(card->font(), 14, 600), c.onSurface, card,
                                   {.maxLines = 2});
    prompt->setObjectName(QStringLiteral("space-thread-prompt"));
    names->addWidget(prompt);
    auto* meta = new QHBoxLayout;
    QColor metaInk = c.onSurfaceVariant;
    metaInk.setAlphaF(0.6);
    meta->addWidget(iconText(glyphs::schedule, 12, thread.formattedTime(now), 12, 400, metaInk, card));
    // Text threads carry no kind tag. Whatever is neither text nor image is labelled "Video", so a
    // further kind would need its own branch here.
    const SpaceThreadPromptKind kind = thread.promptKind();
    if (kind != SpaceThreadPromptKind::text)
        meta->addWidget(tag(
            kind == SpaceThreadPromptKind::image ? QStringLiteral("Image") : QStringLiteral("Video"), card));
    if (thread.isShared && !isSharedTab) meta->addWidget(tag(QStringLiteral("Shared"), card));
    meta->addStretch();
    names->addLayout(meta);
    // The stretch factor gives the middle column all spare width, which keeps the badge and the
    // menu button at the edges.
    row->addLayout(names, 1);
    // The menu is never empty: the shared tab offers one entry, the other tab always offers
    // removal and adds sharing only if the caller allows it and the thread is not shared yet.
    QList<MenuEntry> items;
    if (isSharedTab) {
        // MenuEntry is filled by position: value, label, glyph, destructive, dividerAfter, run.
        // The two neighbouring flags are easy to swap unnoticed.
        items.append({QStringLiteral("private"), QStringLiteral("Make thread private"), glyphs::lock, false,
                      false, actions.makePrivate});
    } else {
        items.append({QStringLiteral("remove"), QStringLiteral("Remove from Space"), glyphs::trash, true,
                      false, actions.remove});
        if (canShare && !thread.isShared)
            items.append({QStringLiteral("share"), QStringLiteral("Share thread with Space"), glyphs::share,
                          false, false, actions.share});
    }
    const auto& theme = ui::themeOf(card);
    // An invalid QColor counts as not set, so the first valid one of dialog background and low
    // container surface wins; the plain surface is the last resort and is taken unchecked.
    const QColor menuColour = theme.dialog.background.isValid()            ? theme.dialog.background
                              : theme.scheme.surfaceContainerLow.isValid() ? theme.scheme.surfaceContainerLow
                                                                           : theme.scheme.surface;
    row->addWidget(actionMenu(QStringLiteral("Actions"), items, menuColour, card), 0, Qt::AlignTop);
    col->addLayout(row);
    const QString excerpt = thread.cleanResponse();
    // With no answer text the label is left out altogether, so the card ends below the row instead
    // of keeping a blank line.
    if (!excerpt.isEmpty()) {
        // Cuts long answers before layout, as at most three lines are shown. The 600 counts UTF-16
        // units, not visible characters.
        auto* e = ui::styledLabel(excerpt.left(600), ui::sizedFont(card->font(), 12, 400), c.onSurfaceVariant,
                                  card, {.maxLines = 3});
        e->setObjectName(QStringLiteral("space-thread-excerpt"));
        col->addWidget(e);
    }
    return card;
}

// The callbacks go straight to the buttons. Nothing here hides the banner after a press, so the
// caller has to remove or rebuild it once the answer is through.
QFrame* makeSpaceInvitationBanner(std::function<void()> onAccept, std::function<void()> onDecline,
                                  QWidget* parent) {
    auto* box = new QFrame(parent);
    box->setObjectName(QStringLiteral("space-invitation"));
    const auto& c = ui::schemeOf(parent);
    box->setStyleSheet(
        QStringLiteral(
            "QFrame#space-invitation { background: %1; border: 1px solid %2; border-radius: 16px; }")
            .arg(paint::argbName(c.primary, 0.08), paint::argbName(c.primary, 0.24)));
    auto* col = new QVBoxLayout(box);
    col->setContentsMargins(16, 16, 16, 16);
    col->addWidget(iconText(glyphs::markEmailUnread, 20, QStringLiteral("Collaboration Invitation"), 14, 600,
                            c.onSurface, box));
    col->addWidget(ui::styledLabel(
        QStringLiteral("You have been invited to contribute to this space. Accept to create and share "
                       "threads with the team."),
        ui::sizedFont(box->font(), 12, 400), c.onSurfaceVariant, box, {.maxLines = 3}));
    auto* row = new QHBoxLayout;
    ui::TovikAppButton::Options o;
    o.expand = false;
    o.size = ui::TovikAppButtonSize::small;
    auto* accept = ui::TovikAppButton::elevated(QStringLiteral("Accept Invite"), onAccept, o);
    accept->setObjectName(QStringLiteral("space-accept-invite"));
    row->addWidget(accept);
    row->addWidget(ui::TovikAppButton::outlined(QStringLiteral("Decline"), onDecline, o));
    row->addStretch();
    // The buttons were made without a parent, and `row` belonged to no widget while they were
    // added. Joining `col` reparents them to `box`, which then owns them.
    col->addLayout(row);
    return box;
}

}  // namespace tovik::space
