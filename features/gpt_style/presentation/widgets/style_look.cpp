/*
 * Provides the shared look of the wizard's steps: pills, option cards, headings, chips, small
 * pictures and the rows that hold buttons. Functions that take a themed widget read its colour
 * scheme at the time of the call, so what they build keeps those colours until it is restyled.
 * choice makes the checkable button underneath both pills and cards; choosePill updates a pill,
 * and showOptionCardChosen updates a card from optionCard. Such a card is also wrapped by
 * pressable, which takes over its mouse and keyboard input.
 */
#include "features/gpt_style/presentation/widgets/style_look.h"

#include "core/services/external_url.h"
#include "core/theme/theme_scope.h"
#include "features/gpt_style/domain/style_options.h"
#include "ui_kit/components/app_bar/tovik_app_bar.h"
#include "ui_kit/components/buttons/tovik_app_button.h"
#include "ui_kit/components/buttons/tovik_toolbar_button.h"
#include "ui_kit/components/card/tovik_card.h"
#include "ui_kit/components/feedback/tovik_snack_bar.h"
#include "ui_kit/components/images/tovik_images.h"
#include "ui_kit/components/images/tovik_zoom_view.h"
#include "ui_kit/src/theme/card_color.h"
#include "ui_kit/src/widgets/box_layouts.h"
#include "ui_kit/src/widgets/material_icons.h"
#include "ui_kit/src/widgets/modal_route.h"
#include "ui_kit/src/widgets/round_panel.h"
#include "ui_kit/src/widgets/tovik_icon.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QIcon>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

namespace tovik::gpt_style {

// A Material glyph inside rich text, so a pill keeps one label for its icon and words.
QString glyphSpan(char32_t code, const QString& color) {
    // Without a colour the span sets none and the glyph takes the colour of the text around it.
    const QString style = QStringLiteral("font-family:'Material Icons';") +
                          (color.isEmpty() ? QString() : QStringLiteral("color:%1;").arg(color));
    return QStringLiteral("<span style=\"%1\">%2</span>").arg(style, QString::fromUcs4(&code, 1));
}

// A label showing one Material glyph, for places with no picture.
QLabel* glyphLabel(char32_t code, double size, const QColor& color) {
    auto* l = new QLabel;
    l->setPixmap(
        ui::iconPixmap(ui::TovikIcon::material(code), size, color, qApp ? qApp->devicePixelRatio() : 1));
    l->setAlignment(Qt::AlignCenter);
    return l;
}

QString cssColor(const QColor& c) {
    // Qt style sheets read eight hex digits with the alpha first, so black at 0.40 opacity becomes
    // #66000000. The plain name() would drop the alpha and make tints solid.
    return c.name(QColor::HexArgb);
}

// A pill or card that shows a choice: filled in the primary colour when chosen.
QPushButton* choice(const QString& text, const QWidget* themed, bool card) {
    // A single & in a button's text marks a shortcut letter and isn't drawn, so "Tops & Bottoms"
    // is stored with two and shown with one. text() returns the doubled form, so match a button by
    // its value property instead.
    auto* b = new QPushButton(QString(text).replace(QLatin1Char('&'), QStringLiteral("&&")));  // no mnemonics
    b->setCheckable(true);
    b->setCursor(Qt::PointingHandCursor);
    b->setObjectName(card ? QStringLiteral("style-card") : QStringLiteral("style-pill"));
    const auto& s = schemeOf(themed);
    const QColor fill = ui::cardColorOf(core::ThemeScope::of(themed));
    // A chosen card gets this faint wash under primary text, while a chosen pill is filled solid
    // with onPrimary text. The border stays 2px wide in both states, so choosing doesn't shift the
    // content.
    QColor light = s.primary;
    light.setAlphaF(0.08);
    const QString radius = card ? QStringLiteral("14px") : QStringLiteral("14px");  // at most half the height
    const QString pad = card ? QStringLiteral("14px 16px") : QStringLiteral("8px 16px");
    // A pill's label is medium, semi-bold once chosen; a card's stays semi-bold.
    b->setStyleSheet(QStringLiteral("QPushButton{background:%1;color:%2;border:2px solid %3;border-radius:%4;"
                                    "padding:%5;text-align:left;font-weight:%9}"
                                    "QPushButton:checked{background:%6;color:%7;border:2px solid %8;"
                                    "font-weight:600}")
                         .arg(cssColor(fill), cssColor(s.onSurface), cssColor(s.outlineVariant), radius, pad,
                              card ? cssColor(light) : cssColor(s.primary),
                              card ? cssColor(s.primary) : cssColor(s.onPrimary), cssColor(s.primary),
                              card ? QStringLiteral("600") : QStringLiteral("500")));
    // choosePill reads this for its tick. Cards don't have it, as they show their choice with a
    // mark of their own.
    if (!card) b->setProperty("checkColor", s.onPrimary);
    return b;
}

void choosePill(QPushButton* pill, bool chosen) {
    // A click has already toggled the check before the state comes back, so the check alone can't
    // tell that the pill is up to date. A pill just clicked is checked but has no icon yet;
    // comparing the icon too lets it through to get its tick.
    if (chosen == pill->isChecked() && chosen == !pill->icon().isNull()) return;
    pill->setChecked(chosen);
    const QColor ink = pill->property("checkColor").value<QColor>();
    pill->setIcon(chosen ? QIcon(ui::iconPixmap(ui::TovikIcon::material(ui::MaterialIcons::check), 14, ink,
                                                qApp ? qApp->devicePixelRatio() : 1))
                         : QIcon());
    pill->setIconSize(QSize(14, 14));
}

// A choice card that sinks to `scale` while pressed: the card around it takes the press (and
// Space or Enter) and clicks the button, which only draws itself.
ui::TovikCard* pressable(QPushButton* b, double scale) {
    // The button ignores the mouse and the focus so that both go to the card around it. click()
    // still works from code: it toggles the check and emits clicked, so handlers are connected to
    // the button as usual.
    b->setAttribute(Qt::WA_TransparentForMouseEvents);
    b->setFocusPolicy(Qt::NoFocus);
    ui::TovikCard::Options o;
    o.onTap = [b] { b->click(); };
    o.margin = QMargins();
    o.padding = QMargins();
    o.pressedScale = scale;
    // The button draws its own background and border, so the card adds no decoration, margin or
    // padding.
    o.decoration = ui::BoxDecoration{};
    auto* card = new ui::TovikCard(b, o);
    card->setObjectName(b->objectName() + QStringLiteral("-press"));
    card->setAccessibleName(b->text());
    return card;
}

namespace {
constexpr char32_t kRing = 0xe836, kChecked = 0xe86c;  // radio_button_unchecked, check_circle
}  // namespace

OptionCard optionCard(char32_t glyph, const QString& label, const QString& line, const OptionCardLook& look,
                      const QWidget* themed) {
    const auto& cs = schemeOf(themed);
    // The button only draws the card; its tile, texts and mark lie on it, and the press card
    // around it takes the taps.
    auto* button = choice(QString(), themed, true);
    button->setAccessibleName(label);
    auto* row = ui::hbox(button, 14, QMargins(16, 14, 16, 14));
    auto* tile = new ui::RoundPanel(cs.surfaceContainerHighest, QColor(Qt::transparent), look.corner);
    tile->setFixedSize(look.tile, look.tile);
    auto* icon = new ui::GlyphView(glyph, look.glyph, cs.onSurfaceVariant);
    // Centres the glyph in its tile: a 26 px glyph in a 40 px tile leaves 7 px on each side.
    const int inset = (look.tile - look.glyph) / 2;
    ui::hbox(tile, 0, QMargins(inset, inset, inset, inset))->addWidget(icon);
    row->addWidget(tile, 0, Qt::AlignTop);
    auto* texts = new QWidget;
    auto* tl = ui::vbox(texts, 4);
    auto* name = cardLine(label, true, cs.onSurface);
    tl->addWidget(name);
    tl->addWidget(cardLine(line, false, cs.onSurfaceVariant));
    row->addWidget(texts, 1);
    auto* mark = new ui::GlyphView(kRing, look.mark, cs.outline);
    mark->setObjectName(QStringLiteral("style-card-mark"));
    row->addWidget(mark, 0, Qt::AlignVCenter);
    // Must come after the children are added, because it reaches only those that exist at the time
    // of the call.
    passTapsThrough(button);
    // The values are matched by position, so their order must follow the members of OptionCard.
    return {button, tile, icon, name, mark};
}

void showOptionCardChosen(const OptionCard& c, bool on, double tint, const QWidget* themed) {
    const auto& cs = schemeOf(themed);
    QColor fill = cs.primary;
    // tint is the opacity of the chosen tile, from 0 to 1; the shape cards use 0.15.
    fill.setAlphaF(tint);
    c.button->setChecked(on);
    c.tile->setColors(on ? fill : cs.surfaceContainerHighest, QColor(Qt::transparent));
    // The icon keeps its glyph and changes colour, whereas the mark further down changes both.
    c.icon->setLook(c.icon->icon().glyph, on ? cs.primary : cs.onSurfaceVariant);
    QPalette lp = c.label->palette();
    lp.setColor(QPalette::WindowText, on ? cs.primary : cs.onSurface);
    c.label->setPalette(lp);
    c.mark->setLook(on ? kChecked : kRing, on ? cs.primary : cs.outline);
}

// A picture of the device, decoded small (the network image loads http and https only), cropped to
// fill `box` with `radius` corners.
QLabel* localPicture(const QString& path, QSize box, int radius) {
    auto* label = new QLabel;
    label->setAlignment(Qt::AlignCenter);
    QImageReader reader(path);
    // In megabytes: an image that would need more memory than this fails to load instead of being
    // decoded.
    reader.setAllocationLimit(256);
    reader.setAutoTransform(true);
    const QSize full = reader.size();
    // The scaled picture covers the box on both sides and may overhang on one: 4000x3000 for a
    // 100x100 box is decoded at 133x100. Setting this before read() avoids holding the full
    // picture where the format can scale while decoding.
    if (full.isValid()) reader.setScaledSize(full.scaled(box, Qt::KeepAspectRatioByExpanding));
    const QImage image = reader.read();
    // A missing or unreadable file gives an empty label, never null, so the caller can place it
    // without a check.
    if (image.isNull()) return label;
    QImage shown(box, QImage::Format_ARGB32_Premultiplied);
    shown.fill(Qt::transparent);
    QPainter p(&shown);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath clip;
    clip.addRoundedRect(QRectF(QPointF(0, 0), QSizeF(box)), radius, radius);
    p.setClipPath(clip);
    // Centres the picture so that the overhang is cut evenly. At 133 px wide in a box of 100,
    // drawing starts at -16.5.
    p.drawImage(QPointF((box.width() - image.width()) / 2.0, (box.height() - image.height()) / 2.0), image);
    // The painter has to let go of the image before the image is converted.
    p.end();
    label->setPixmap(QPixmap::fromImage(shown));
    return label;
}

QLabel* countChip(const QString& text, const QString& objectName, const QWidget* themed) {
    const auto& cs = schemeOf(themed);
    QColor tint = cs.primary;
    tint.setAlphaF(0.10);
    auto* chip = new QLabel(text);
    // The style sheet below selects by this name, so the chip loses its look if it is renamed
    // later.
    chip->setObjectName(objectName);
    // Corners of at most half its height, or the style sheet draws none.
    chip->setStyleSheet(QStringLiteral("#%1{background:%2;color:%3;border-radius:7px;padding:1px 9px;font-weight:600}")
                            .arg(objectName, cssColor(tint), cssColor(cs.primary)));
    return chip;
}

QLabel* caption(const QString& text) {
    auto* l = new QLabel(text);
    QFont f = l->font();
    f.setBold(true);
    // Scales the point size of the label's font, so 10 pt becomes 8.5 pt. This relies on a font
    // sized in points, as pointSizeF() is -1 for one sized in pixels.
    f.setPointSizeF(f.pointSizeF() * 0.85);
    f.setLetterSpacing(QFont::AbsoluteSpacing, 0.8);
    l->setFont(f);
    return l;
}

QAction* decorateNameField(QLineEdit* field, char32_t leading, const QWidget* themed) {
    const auto& cs = schemeOf(themed);
    const qreal dpr = qApp ? qApp->devicePixelRatio() : 1;
    field->addAction(QIcon(ui::iconPixmap(ui::TovikIcon::material(leading), 18, cs.onSurfaceVariant, dpr)),
                     QLineEdit::LeadingPosition);
    QAction* check = field->addAction(
        QIcon(ui::iconPixmap(ui::TovikIcon::material(ui::MaterialIcons::checkCircleRounded), 18, cs.primary, dpr)),
        QLineEdit::TrailingPosition);
    // The tick starts hidden and the caller shows it through the returned action, which belongs to
    // the field and must not be deleted separately.
    check->setVisible(false);
    return check;
}

QLabel* cardLine(const QString& text, bool strong, const QColor& color) {
    auto* l = new QLabel(text);
    QFont f = l->font();
    if (strong) {
        f.setWeight(QFont::DemiBold);
        f.setPointSizeF(f.pointSizeF() * 1.1);
    }
    l->setFont(f);
    // The strong line is a title and stays on one line; the description under it may wrap.
    l->setWordWrap(!strong);
    // Keeps QLabel from guessing at rich text, so markup characters in the text appear as written.
    l->setTextFormat(Qt::PlainText);
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, color);
    l->setPalette(p);
    return l;
}

void passTapsThrough(QWidget* button) {
    // The search goes through all levels, so the glyph inside the tile is covered too. The button
    // itself isn't changed here; pressable does that.
    for (QWidget* w : button->findChildren<QWidget*>()) w->setAttribute(Qt::WA_TransparentForMouseEvents);
}

QLabel* heading(const QString& text) {
    auto* l = new QLabel(text);
    QFont f = l->font();
    f.setWeight(QFont::DemiBold);
    f.setPointSizeF(f.pointSizeF() * 1.1);
    l->setFont(f);
    return l;
}

ui::TovikAppButton* continueButton(const QString& label, std::function<void()> press) {
    ui::TovikAppButton::Options o;
    o.size = ui::TovikAppButtonSize::medium;
    o.suffix = ui::TovikIcon::material(ui::MaterialIcons::arrowForwardRounded);
    auto* b = ui::TovikAppButton::elevated(label, std::move(press), o);
    b->setObjectName(QStringLiteral("style-continue"));
    return b;
}

// A wrapping row of buttons (Qt has no flow layout: rows are filled to a fixed count).
QWidget* wrapRow(const QList<QPushButton*>& buttons, int perRow) {
    auto* w = new QWidget;
    auto* col = ui::vbox(w, 8);
    QHBoxLayout* row = nullptr;
    for (int i = 0; i < buttons.size(); ++i) {
        // perRow must be above zero, as it is the divisor. Seven buttons at three to a row start
        // new rows at indexes 0, 3 and 6.
        if (i % perRow == 0) {
            row = new QHBoxLayout;
            row->setSpacing(8);
            col->addLayout(row);
        }
        row->addWidget(buttons[i]);
        // The stretch closes each full row and the last one, so the buttons stay at the left at
        // their natural width. With seven buttons it follows indexes 2, 5 and 6.
        if (i % perRow == perRow - 1 || i == buttons.size() - 1) row->addStretch(1);
    }
    return w;
}

}  // namespace tovik::gpt_style
