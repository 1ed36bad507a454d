/*
 * Builds the last questions before the looks are generated: height, weight and body shape for
 * adults, then one row of chips for each size selector. User input goes to the cubit, and apply
 * brings the state back to the chips, the shape cards, the message and the generate button. apply
 * leaves the three text fields alone, so a state change doesn't disturb typing; code that changes
 * a field itself must therefore write both the field and the cubit, as stepWeight does. For kids
 * buildBody is skipped and its widgets stay null.
 */
#include "features/gpt_style/presentation/steps/gpt_style_sizing_step.h"

#include "core/services/external_url.h"
#include "core/theme/theme_scope.h"
#include "features/gpt_style/domain/style_options.h"
#include "features/gpt_style/presentation/widgets/measure_field.h"
#include "features/gpt_style/presentation/widgets/style_look.h"
#include "ui_kit/components/app_bar/tovik_app_bar.h"
#include "ui_kit/components/buttons/tovik_app_button.h"
#include "ui_kit/components/buttons/tovik_toolbar_button.h"
#include "ui_kit/components/card/tovik_card.h"
#include "ui_kit/components/feedback/tovik_snack_bar.h"
#include "ui_kit/components/images/tovik_images.h"
#include "ui_kit/components/images/tovik_zoom_view.h"
#include "ui_kit/public/tovik_round_buttons.h"
#include "ui_kit/src/theme/card_color.h"
#include "ui_kit/src/widgets/box_layouts.h"
#include "ui_kit/src/widgets/material_icons.h"
#include "ui_kit/src/widgets/modal_route.h"
#include "ui_kit/src/widgets/tovik_icon.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QHBoxLayout>
#include <QIcon>
#include <QImage>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

namespace tovik::gpt_style {

namespace {

// Material code points standing for the shapes: details (a triangle on its point), crop_portrait,
// panorama_fish_eye (a ring), change_history (a triangle).
char32_t shapeGlyph(const QString& id) {
    if (id == QLatin1String("inverted_triangle")) return 0xe3c8;
    if (id == QLatin1String("oval")) return 0xe40c;
    if (id == QLatin1String("triangle")) return 0xe86b;
    // Any other id, known or not, gets the upright rectangle.
    return 0xe3c5;
}
constexpr OptionCardLook kShapeLook{.tile = 40, .corner = 10, .glyph = 26, .mark = 20, .tint = 0.15};

// The body message shown under the shapes, only once the user is not still typing it.
std::optional<QString> inlineBodyMessage(const GptStyleState& s) {
    // The messages are told apart by their opening words. Rewording one in the state without
    // changing the prefix here makes it fall through to the last return, and it is no longer
    // shown.
    const std::optional<QString> m = s.bodyValidationMessage();
    if (!m) return std::nullopt;
    if (m->startsWith(QStringLiteral("Feet"))) return s.heightFeet.isEmpty() ? std::nullopt : m;
    // A single digit may be the start of a longer number, such as the 1 of 11, so the message
    // waits for the second digit. Weight waits for the third in the same way, since 15 may become
    // 150. Feet has one digit and needs no wait.
    if (m->startsWith(QStringLiteral("Inches"))) return s.heightInches.size() >= 2 ? m : std::nullopt;
    if (m->startsWith(QStringLiteral("Lbs"))) return s.weightLbs.size() >= 3 ? m : std::nullopt;
    if (m->startsWith(QStringLiteral("Please select the body"))) return m;
    return std::nullopt;
}

}  // namespace

GptStyleSizingStep::GptStyleSizingStep(std::shared_ptr<GptStyleCubit> cubit, const GptStyleState& s,
                                       QWidget* themed)
    : CubitView(std::move(cubit)) {
    setObjectName(QStringLiteral("style-step-3"));
    auto* col = ui::vbox(this, 10);
    // Skipping this for kids also keeps the default height, weight and shape out of their state,
    // as buildBody sends those to the cubit.
    if (!s.isKids()) buildBody(col, s, themed);
    for (const options::SizeSelector& sel : options::sizeSelectors(s.gender)) {
        col->addSpacing(6);
        col->addWidget(heading(sel.title));
        QList<QPushButton*> chips;
        for (const QString& o : sel.options) {
            // An option without an entry in labels is shown under its own value.
            auto* chip = choice(sel.labels.value(o, o), themed);
            chip->setProperty("value", o);
            // The chips of all selectors end up in one list, so each must carry the name of its
            // size as well as its value for apply to know what to compare.
            chip->setProperty("sizeName", sel.name);
            connect(chip, &QPushButton::clicked, this,
                    [this, name = sel.name, o] { _cubit->setSize(name, o); });
            chips.append(chip);
        }
        _chips += chips;
        col->addWidget(wrapRow(chips, 8));
    }
    col->addSpacing(24);
    // The result of the call is dropped here; the button follows isSubmitting through apply, which
    // disables it during a submission.
    _generate = ui::TovikAppButton::elevated(QStringLiteral("Generate My Looks"),
                                             [this] { (void)_cubit->submitRedesign(); },
                                             {.size = ui::TovikAppButtonSize::medium});
    _generate->setObjectName(QStringLiteral("style-generate"));
    col->addWidget(_generate);
}

void GptStyleSizingStep::apply(const GptStyleState& s) {
    // A click toggles a checkable chip by itself, so the check is set again from the state.
    // Comparing under the chip's own size name keeps an option chosen in one selector from
    // checking the same option in another.
    for (QPushButton* c : _chips)
        c->setChecked(s.size(c->property("sizeName").toString()) == c->property("value").toString());
    for (const OptionCard& c : _shapes)
        showOptionCardChosen(c, c.button->property("value").toString() == s.bodyShape, kShapeLook.tint, this);
    // Null for kids, who have no body section.
    if (_message) {
        const std::optional<QString> m = inlineBodyMessage(s);
        _message->setText(m.value_or(QString()));
        _message->setVisible(m.has_value());
    }
    // Asks the state itself rather than the inline message, which can be held back while the user
    // is still typing.
    _generate->setEnabled(!s.isSubmitting && s.canSubmitRedesign());
}

QLineEdit* GptStyleSizingStep::field(const QString& text, int maxLength, const QString& name, QColor cursor) {
    auto* f = new MeasureField(text, cursor);
    f->setObjectName(name);
    f->setMaxLength(maxLength);
    // Holds the input to whole numbers; the tighter limit comes from maxLength, which is 1 for
    // feet, 2 for inches and 3 for weight. The validator is a child of the field and is deleted
    // with it.
    f->setValidator(new QIntValidator(0, 999, f));
    QFont font = f->font();
    font.setBold(true);
    font.setPixelSize(24);
    f->setFont(font);
    f->setFrame(false);
    f->setStyleSheet(QStringLiteral("QLineEdit{background:transparent}"));  // on its measure's box
    f->setFixedWidth(64);
    return f;
}

void GptStyleSizingStep::buildBody(QVBoxLayout* col, const GptStyleState& s, QWidget* themed) {
    // A fresh profile starts at 5 ft 10 in, 150 lbs, Slim.
    const QString feet = s.heightFeet.isEmpty() ? QStringLiteral("5") : s.heightFeet;
    const QString inches = s.heightInches.isEmpty() ? QStringLiteral("10") : s.heightInches;
    QString weight = s.weightLbs;
    // A default that is merely shown would be missing from the state, because filling a field from
    // code emits no textEdited. Each default is therefore sent to the cubit as well.
    if (weight.isEmpty()) {
        weight = QStringLiteral("150");
        _cubit->setWeight(weight);
    }
    if (s.heightFeet.isEmpty()) _cubit->setHeight(feet, inches);
    if (s.bodyShape.isEmpty()) _cubit->setBodyShape(QStringLiteral("Slim"));
    const auto& cs = schemeOf(themed);
    QColor boxFill = cs.surfaceContainerHighest;
    boxFill.setAlphaF(0.40);
    // A measure's card: its icon and title over its boxes.
    const auto measureCard = [&](const QString& name, char32_t glyph, const QString& title) {
        auto* card = new QWidget;
        card->setObjectName(name);
        // The id selector limits the border and background to the card. Without it the rule would
        // also reach the labels and fields inside.
        card->setStyleSheet(QStringLiteral("#%1{background:%2;border:1px solid %3;border-radius:16px}")
                                .arg(name, cssColor(ui::cardColorOf(core::ThemeScope::of(themed))),
                                     cssColor(cs.outlineVariant)));
        auto* cl = ui::vbox(card, 14, QMargins(16, 16, 16, 16));
        auto* titleRow = new QHBoxLayout;
        titleRow->setSpacing(8);
        titleRow->addWidget(new ui::GlyphView(glyph, 20, cs.primary));
        titleRow->addWidget(heading(title));
        titleRow->addStretch(1);
        cl->addLayout(titleRow);
        // The card is already placed in the column here; the caller gets the inner layout and adds
        // its boxes below the title.
        col->addWidget(card);
        return cl;
    };
    const auto measureBox = [&](QMargins inset) {
        auto* box = new QWidget;
        box->setObjectName(QStringLiteral("style-measure-box"));
        box->setStyleSheet(
            QStringLiteral("#style-measure-box{background:%1;border-radius:12px}").arg(cssColor(boxFill)));
        return std::pair{box, ui::hbox(box, 6, inset)};
    };
    col->addSpacing(2);
    QVBoxLayout* height = measureCard(QStringLiteral("style-height-card"), 0xe8d5, QStringLiteral("Height"));  // swap_vert
    auto* heightRow = new QHBoxLayout;
    heightRow->setSpacing(12);
    _feet = field(feet, 1, QStringLiteral("style-feet"), cs.primary);
    _inches = field(inches, 2, QStringLiteral("style-inches"), cs.primary);
    for (const auto& [f, unit] : {std::pair{_feet, "ft"}, std::pair{_inches, "in"}}) {
        auto [box, bl] = measureBox(QMargins(16, 12, 16, 12));
        bl->addWidget(f, 1);
        bl->addWidget(new QLabel(QString::fromLatin1(unit)));
        heightRow->addWidget(box, 1);
    }
    height->addLayout(heightRow);
    // The cubit takes feet and inches together, so each handler sends the new text of its own
    // field with the current text of the other.
    connect(_feet, &QLineEdit::textEdited, this,
            [this](const QString& t) { _cubit->setHeight(t, _inches->text()); });
    connect(_inches, &QLineEdit::textEdited, this,
            [this](const QString& t) { _cubit->setHeight(_feet->text(), t); });
    QVBoxLayout* weightCard = measureCard(QStringLiteral("style-weight-card"), 0xeb5f, QStringLiteral("Weight"));  // scale
    ui::TovikRoundIconButton::Look disc;
    disc.disc = ui::TovikRoundIconButton::Disc::filled;
    disc.box = QSize(36, 36);
    // These colours are functions of the button, unlike the colours taken from themed once while
    // the section is built.
    disc.iconColor = [](const QAbstractButton* b) { return ui::schemeOf(b).primary; };
    disc.fillColor = [](const QAbstractButton* b) { return ui::schemeOf(b).surfaceContainerHighest; };
    auto* minus = new ui::TovikRoundIconButton(ui::TovikIcon::material(0xe15b), disc,  // remove
                                               [this] { stepWeight(-1); }, QStringLiteral("Less"));
    minus->setObjectName(QStringLiteral("style-weight-minus"));
    auto* plus = new ui::TovikRoundIconButton(ui::TovikIcon::material(0xe145), disc,  // add
                                              [this] { stepWeight(+1); }, QStringLiteral("More"));
    plus->setObjectName(QStringLiteral("style-weight-plus"));
    _weight = field(weight, 3, QStringLiteral("style-weight"), cs.primary);
    _weight->setAlignment(Qt::AlignCenter);
    auto [weightBox, weightRow] = measureBox(QMargins(10, 8, 10, 8));
    weightRow->addWidget(minus);
    weightRow->addStretch(1);
    weightRow->addWidget(_weight);
    weightRow->addWidget(new QLabel(QStringLiteral("lbs")));
    weightRow->addStretch(1);
    weightRow->addWidget(plus);
    weightCard->addWidget(weightBox);
    connect(_weight, &QLineEdit::textEdited, this, [this](const QString& t) { syncWeight(t); });
    col->addSpacing(18);
    auto* shapeHead = new QHBoxLayout;
    shapeHead->setSpacing(6);
    shapeHead->addWidget(heading(QStringLiteral("Which body shape best describes you?")));
    shapeHead->addWidget(new ui::GlyphView(0xe88e, 15, cs.onSurfaceVariant));  // info
    shapeHead->addStretch(1);
    col->addLayout(shapeHead);
    for (const StyleOptionItemEntity& shape : options::bodyShapes()) {
        OptionCard card = optionCard(shapeGlyph(shape.id), shape.label, shape.description.value_or(QString()),
                                     kShapeLook, themed);
        card.button->setProperty("value", shape.value);
        connect(card.button, &QPushButton::clicked, this,
                [this, v = shape.value] { _cubit->setBodyShape(v); });
        auto* press = pressable(card.button, 0.98);
        // pressable names the card after the button's text, which is empty for an option card
        // because its words lie in child labels. The shape's label has to be set here for a screen
        // reader to announce it.
        press->setAccessibleName(shape.label);
        col->addWidget(press);
        _shapes.append(card);
    }
    _message = new QLabel;
    _message->setObjectName(QStringLiteral("style-body-message"));
    QPalette p = _message->palette();
    p.setColor(QPalette::WindowText, schemeOf(themed).error);
    _message->setPalette(p);
    col->addWidget(_message);
}

void GptStyleSizingStep::syncWeight(const QString& text) {
    // Empty text and zero both send an empty string, which stands for no weight, and "072" sends
    // "72". The field keeps what was typed, so the cursor doesn't jump.
    bool ok = false;
    const double v = text.toDouble(&ok);
    _cubit->setWeight(ok && v > 0 ? QString::number(qRound(v)) : QString());
}

void GptStyleSizingStep::stepWeight(int delta) {
    bool ok = false;
    int base = _weight->text().toInt(&ok);
    // With an empty field the step starts from the default weight, so Less gives 149 and More
    // gives 151.
    if (!ok) base = 150;
    // The range binds the buttons, not typing: a typed 600 is passed on as it is, and the next
    // press of either button brings it to 500.
    const int next = std::clamp(base + delta, 30, 500);
    _weight->setText(QString::number(next));
    // setText doesn't emit textEdited, so the handler on the field stays silent and the cubit must
    // be told here.
    syncWeight(_weight->text());
}

}  // namespace tovik::gpt_style
