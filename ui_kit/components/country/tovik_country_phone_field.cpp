/*
 * Joins a digits-only input with a button that shows and changes the country. The button sits in
 * the input as its prefix and reads the country back from the field whenever it measures or paints
 * itself. A click starts a coroutine that awaits the picker, stores a differing choice, refreshes
 * the button and then tells the owner. The input's validator calls back into the field, so it
 * checks against the country held at that time.
 */
#include "ui_kit/components/country/tovik_country_phone_field.h"

#include "core/theme/theme_scope.h"
#include "core/validators/app_input_formatters.h"
#include "platform/paint/smooth_painter.h"
#include "ui_kit/components/country/tovik_country_picker.h"
#include "ui_kit/src/theme/app_theme.h"
#include "ui_kit/src/widgets/material_icons.h"
#include "ui_kit/src/widgets/tovik_icon.h"
#include "ui_kit/src/widgets/tovik_text.h"

#include <QAbstractButton>
#include <QPainter>
#include <QVBoxLayout>

namespace tovik::ui {

namespace {

// Flag, dial code and a down arrow; its press highlight is rounded on the left.
class CountryPart : public QAbstractButton {
  public:
    CountryPart(const TovikCountryPhoneField* field, QWidget* parent)
        : QAbstractButton(parent), _field(field) {
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::TabFocus);
        setAttribute(Qt::WA_Hover);
    }
    QSize sizeHint() const override {
        const auto& styles = AppTheme::textStylesOrCompact(this);
        const CountryInfo& c = _field->country();
        // These widths have to match the steps of x in paintEvent(): 4, the flag, 6, the dial
        // code, 2, a 20 px arrow and 4.
        return QSize(qCeil(4 + textWidth(c.flag(), styles.text18) + 6 +
                           textWidth(c.dialCode(), styles.text14) + 2 + 20 + 4),
                     40);
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        paint::SmoothPainter p(this);
        const auto& scheme = core::ThemeScope::of(this).scheme;
        const auto& styles = AppTheme::textStylesOrCompact(this);
        if (underMouse() || isDown()) {
            QColor wash = scheme.onSurface;
            wash.setAlphaF(isDown() ? 0.1 : 0.05);
            p.fillPath(roundedPath(QRectF(rect()), {18, 0, 0, 18}), wash);
        }
        const CountryInfo& c = _field->country();
        double x = 4;
        const double flagW = textWidth(c.flag(), styles.text18);
        paintSingleLine(p, QRectF(x, 0, flagW + 2, height()), c.flag(), styles.text18, scheme.onSurface,
                        Qt::AlignLeft | Qt::AlignVCenter);
        x += flagW + 6;
        const double dialW = textWidth(c.dialCode(), styles.text14);
        paintSingleLine(p, QRectF(x, 0, dialW + 2, height()), c.dialCode(), styles.text14, scheme.onSurface,
                        Qt::AlignLeft | Qt::AlignVCenter);
        x += dialW + 2;
        TovikIcon::material(MaterialIcons::arrowDropDown)
            .paint(p, QRectF(x, (height() - 20) / 2.0, 20, 20), 20, scheme.onSurfaceVariant);
    }

  private:
    const TovikCountryPhoneField* _field;
};

}  // namespace

// _country is initialised from the _options member, not the moved-from parameter, which relies on
// _options being declared first.
TovikCountryPhoneField::TovikCountryPhoneField(Options options, QWidget* parent)
    : QWidget(parent), _options(std::move(options)), _country(_options.country.value_or(CountryCatalog::unitedStates())) {
    if (!_options.pickCountry) _options.pickCountry = TovikCountryPicker::show;
    auto* part = new CountryPart(this, nullptr);
    _countryPart = part;
    // A QCoro task starts at once and runs on without being awaited, so the returned task can be
    // dropped.
    connect(part, &QAbstractButton::clicked, this, [this] { pickCountry(); });
    TovikInputField::Options o;
    o.hintText = _options.hintText;
    o.prefix = part;
    o.keyboardType = KeyboardType::phone;
    o.enabled = _options.enabled;
    o.obscureText = false;
    o.validator = [this](const QString& text) { return validate(text); };
    o.errorMaxLines = 1;
    o.inputFormatters = {core::AppInputFormatters::allowOnly(QStringLiteral("[0-9]"))};
    o.autovalidateMode = AutovalidateMode::onUserInteraction;
    o.maxLines = 1;
    _input = new TovikInputField(std::move(o), this);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(_input);
}

// No value means the text is accepted; empty input gets the same message as a number that doesn't
// fit.
std::optional<QString> TovikCountryPhoneField::validate(const QString& text) const {
    const QString v = text.trimmed();
    if (v.isEmpty()) return _options.invalidMessage;
    if (CountryCatalog::isValidLocalMobile(v, _country.iso2())) return std::nullopt;
    return _options.invalidMessage;
}

QCoro::Task<void> TovikCountryPhoneField::pickCountry() {
    // Taken before the await, because the field may be destroyed while the picker is open.
    const auto alive = _lifetime.token();
    const std::optional<CountryInfo> chosen = co_await _options.pickCountry(this, _country);
    // The token is tested first: _country must not be read once the field is gone.
    if (!alive || !chosen || *chosen == _country) co_return;  // the same code changes nothing
    _country = *chosen;
    ++_rebuilds;
    // Another dial code may be wider or narrower, so the button needs a new layout as well as a
    // repaint.
    _countryPart->updateGeometry();
    _countryPart->update();
    if (_options.onCountryChanged) _options.onCountryChanged(_country);
}

}  // namespace tovik::ui
