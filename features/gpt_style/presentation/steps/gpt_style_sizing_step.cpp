#include "features/gpt_style/presentation/steps/gpt_style_sizing_step.h"

#include "core/services/external_url.h"
#include "core/theme/theme_scope.h"
#include "features/gpt_style/domain/style_options.h"
#include "features/gpt_style/presentation/widgets/style_look.h"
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
    return 0xe3c5;
}
constexpr OptionCardLook kShapeLook{.tile = 40, .corner = 10, .glyph = 26, .mark = 20, .tint = 0.15};

// The body message shown under the shapes, only once the user is not still typing it.
std::optional<QString> inlineBodyMessage(const GptStyleState& s) {
    const std::optional<QString> m = s.bodyValidationMessage();
    if (!m) return std::nullopt;
    if (m->startsWith(QStringLiteral("Feet"))) return s.heightFeet.isEmpty() ? std::nullopt : m;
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
    if (!s.isKids()) buildBody(col, s, themed);
    for (const options::SizeSelector& sel : options::sizeSelectors(s.gender)) {
        col->addSpacing(6);
        col->addWidget(heading(sel.title));
        QList<QPushButton*> chips;
        for (const QString& o : sel.options) {
            auto* chip = choice(sel.labels.value(o, o), themed);
            chip->setProperty("value", o);
            chip->setProperty("sizeName", sel.name);
            connect(chip, &QPushButton::clicked, this,
                    [this, name = sel.name, o] { _cubit->setSize(name, o); });
            chips.append(chip);
        }
        _chips += chips;
        col->addWidget(wrapRow(chips, 8));
    }
    col->addSpacing(24);
    _generate = ui::TovikAppButton::elevated(QStringLiteral("Generate My Looks"),
                                             [this] { (void)_cubit->submitRedesign(); },
                                             {.size = ui::TovikAppButtonSize::medium});
    _generate->setObjectName(QStringLiteral("style-generate"));
    col->addWidget(_generate);
}

void GptStyleSizingStep::apply(const GptStyleState& s) {
    for (QPushButton* c : _chips)
        c->setChecked(s.size(c->property("sizeName").toString()) == c->property("value").toString());
    for (const OptionCard& c : _shapes)
        showOptionCardChosen(c, c.button->property("value").toString() == s.bodyShape, kShapeLook.tint, this);
    if (_message) {
        const std::optional<QString> m = inlineBodyMessage(s);
        _message->setText(m.value_or(QString()));
        _message->setVisible(m.has_value());
    }
    _generate->setEnabled(!s.isSubmitting && s.canSubmitRedesign());
}

QLineEdit* GptStyleSizingStep::field(const QString& text, int maxLength, const QString& name) {
    auto* f = new QLineEdit(text);
    f->setObjectName(name);
    f->setMaxLength(maxLength);
    f->setValidator(new QIntValidator(0, 999, f));
    QFont font = f->font();
    font.setBold(true);
    font.setPixelSize(24);
    f->setFont(font);
    f->setFrame(false);
    f->setFixedWidth(64);
    return f;
}

void GptStyleSizingStep::buildBody(QVBoxLayout* col, const GptStyleState& s, QWidget* themed) {
    // A fresh profile starts at 5 ft 10 in, 150 lbs, Slim.
    const QString feet = s.heightFeet.isEmpty() ? QStringLiteral("5") : s.heightFeet;
    const QString inches = s.heightInches.isEmpty() ? QStringLiteral("10") : s.heightInches;
    QString weight = s.weightLbs;
    if (weight.isEmpty()) {
        weight = QStringLiteral("150");
        _cubit->setWeight(weight);
    }
    if (s.heightFeet.isEmpty()) _cubit->setHeight(feet, inches);
    if (s.bodyShape.isEmpty()) _cubit->setBodyShape(QStringLiteral("Slim"));
    col->addWidget(heading(QStringLiteral("Height")));
    auto* heightRow = new QHBoxLayout;
    _feet = field(feet, 1, QStringLiteral("style-feet"));
    _inches = field(inches, 2, QStringLiteral("style-inches"));
    heightRow->addWidget(_feet);
    heightRow->addWidget(new QLabel(QStringLiteral("ft")));
    heightRow->addSpacing(24);
    heightRow->addWidget(_inches);
    heightRow->addWidget(new QLabel(QStringLiteral("in")));
    heightRow->addStretch(1);
    col->addLayout(heightRow);
    connect(_feet, &QLineEdit::textEdited, this,
            [this](const QString& t) { _cubit->setHeight(t, _inches->text()); });
    connect(_inches, &QLineEdit::textEdited, this,
            [this](const QString& t) { _cubit->setHeight(_feet->text(), t); });
    col->addWidget(heading(QStringLiteral("Weight")));
    auto* weightRow = new QHBoxLayout;
    auto* minus = new QPushButton(QStringLiteral("−"));
    minus->setObjectName(QStringLiteral("style-weight-minus"));
    auto* plus = new QPushButton(QStringLiteral("+"));
    plus->setObjectName(QStringLiteral("style-weight-plus"));
    for (QPushButton* b : {minus, plus}) b->setFixedSize(36, 36);
    _weight = field(weight, 3, QStringLiteral("style-weight"));
    _weight->setAlignment(Qt::AlignCenter);
    weightRow->addWidget(minus);
    weightRow->addWidget(_weight);
    weightRow->addWidget(new QLabel(QStringLiteral("lbs")));
    weightRow->addWidget(plus);
    weightRow->addStretch(1);
    col->addLayout(weightRow);
    connect(_weight, &QLineEdit::textEdited, this, [this](const QString& t) { syncWeight(t); });
    connect(minus, &QPushButton::clicked, this, [this] { stepWeight(-1); });
    connect(plus, &QPushButton::clicked, this, [this] { stepWeight(+1); });
    col->addSpacing(12);
    col->addWidget(heading(QStringLiteral("Which body shape best describes you?")));
    for (const StyleOptionItemEntity& shape : options::bodyShapes()) {
        OptionCard card = optionCard(shapeGlyph(shape.id), shape.label, shape.description.value_or(QString()),
                                     kShapeLook, themed);
        card.button->setProperty("value", shape.value);
        connect(card.button, &QPushButton::clicked, this,
                [this, v = shape.value] { _cubit->setBodyShape(v); });
        auto* press = pressable(card.button, 0.98);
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
    bool ok = false;
    const double v = text.toDouble(&ok);
    _cubit->setWeight(ok && v > 0 ? QString::number(qRound(v)) : QString());
}

void GptStyleSizingStep::stepWeight(int delta) {
    bool ok = false;
    int base = _weight->text().toInt(&ok);
    if (!ok) base = 150;
    const int next = std::clamp(base + delta, 30, 500);
    _weight->setText(QString::number(next));
    syncWeight(_weight->text());
}

}  // namespace tovik::gpt_style
