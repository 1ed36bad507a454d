#include "features/gpt_astrology/presentation/pages/gpt_astrology_page.h"

#include "app_shimmer_kit/shimmer_widgets.h"
#include "core/config/app_info.h"
#include "core/theme/platform_appearance.h"
#include "core/theme/theme_scope.h"
#include "core/validators/app_input_formatters.h"
#include "features/gpt_astrology/presentation/gpt_astrology_cubit.h"
#include "platform/paint/color_alpha.h"
#include "platform/text/iso_time.h"
#include "ui_kit/src/widgets/round_panel.h"
#include "ui_kit/adaptive/app_adaptive_layout.h"
#include "ui_kit/components/app_bar/tovik_app_bar.h"
#include "ui_kit/components/buttons/tovik_app_button.h"
#include "ui_kit/components/card/tovik_card.h"
#include "ui_kit/components/dialogs/tovik_app_dialog.h"
#include "ui_kit/components/feedback/tovik_snack_bar.h"
#include "ui_kit/components/forms/tovik_chip_tabs.h"
#include "ui_kit/components/forms/tovik_dropdown.h"
#include "ui_kit/components/forms/tovik_input_field.h"
#include "ui_kit/components/forms/tovik_thumb_track.h"
#include "ui_kit/components/images/tovik_images.h"
#include "ui_kit/components/layout/tovik_state_page.h"
#include "ui_kit/components/refresh/tovik_pull_to_refresh.h"
#include "ui_kit/components/states/tovik_empty_widget.h"
#include "ui_kit/src/country/country_catalog.h"
#include "ui_kit/src/theme/typography/app_text_style.h"
#include "ui_kit/src/widgets/box_layouts.h"
#include "ui_kit/src/widgets/flow_layout.h"
#include "ui_kit/src/widgets/modal_route.h"
#include "ui_kit/src/widgets/tovik_icon.h"
#include "ui_kit/src/widgets/tovik_spinner.h"
#include "ui_kit/src/widgets/tovik_text.h"

#include <QApplication>
#include <QBoxLayout>
#include <QClipboard>
#include <QGraphicsEffect>
#include <QGridLayout>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QPointer>
#include <QHash>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVariantAnimation>

#include <utility>

namespace tovik::gpt_astrology {
namespace {

using Tab = AstrologyTabType;
const QString kDash = QStringLiteral("\u2014");

namespace glyph {
inline constexpr char32_t arrowForward = 0xe5c8;
inline constexpr char32_t badge = 0xea67;
inline constexpr char32_t briefcase = 0xe8f9;
inline constexpr char32_t calendar = 0xe935;
inline constexpr char32_t check = 0xe5ca;
inline constexpr char32_t checkCircle = 0xe86c;
inline constexpr char32_t clock = 0xe8b5;
inline constexpr char32_t coin = 0xe263;
inline constexpr char32_t copy = 0xe14d;
inline constexpr char32_t del = 0xe872;
inline constexpr char32_t download = 0xf090;
inline constexpr char32_t filterOff = 0xeb32;
inline constexpr char32_t globe = 0xe80b;
inline constexpr char32_t heart = 0xe87d;
inline constexpr char32_t history = 0xe889;
inline constexpr char32_t northEast = 0xf1e1;
inline constexpr char32_t person = 0xe7fd;
inline constexpr char32_t pin = 0xe0c8;
inline constexpr char32_t plus = 0xe145;
inline constexpr char32_t refresh = 0xe5d5;
inline constexpr char32_t replay = 0xe042;
inline constexpr char32_t shuffle = 0xe043;
inline constexpr char32_t sparkle = 0xe65f;
inline constexpr char32_t touch = 0xe913;
}  // namespace glyph

const QColor kViolet(0x7C, 0x3A, 0xED), kRose(0xE1, 0x1D, 0x48), kPink(0xEC, 0x48, 0x99), kAmber(0xF5, 0x9E, 0x0B),
    kOrange(0xFF, 0x8A, 0x00), kIndigo(0x63, 0x66, 0xF1), kBlue(0x3B, 0x82, 0xF6);

char32_t tabGlyph(Tab t) {
    switch (t) {
        case Tab::natalChart: return 0xe87a;
        case Tab::compatibility: return 0xe87d;
        case Tab::tarotPredictions: return 0xe41d;
        default: return 0xea5f;
    }
}

QColor categoryColor(Tab t) {
    switch (t) {
        case Tab::natalChart: return kIndigo;
        case Tab::compatibility: return kPink;
        case Tab::tarotPredictions: return kAmber;
        default: return kViolet;
    }
}

const core::ColorScheme& scheme(const QWidget* w) {
    return core::ThemeScope::of(w).scheme;
}

ui::TovikText* text(const QString& t, double size, int weight, const QColor& color, int maxLines = 0,
                    Qt::Alignment alignment = Qt::AlignLeft) {
    ui::TovikText::Options o;
    o.maxLines = maxLines;
    o.alignment = alignment;
    return new ui::TovikText(t, ui::AppTypography::textStyle(weight, size, 1.35, 0).withColor(color), o);
}

// Service texts are shown as they came, never as markup.
QLabel* plain(const QString& t, const QColor& color, int size = 14) {
    auto* l = new QLabel(t);
    l->setTextFormat(Qt::PlainText);
    l->setWordWrap(true);
    l->setTextInteractionFlags(Qt::TextSelectableByMouse);
    l->setStyleSheet(QStringLiteral("color: %1; font-size: %2px;").arg(color.name()).arg(size));
    return l;
}

using ui::RoundPanel;
using Tap = ui::TapFilter;

QWidget* iconTile(char32_t g, int size, int glyphSize, QColor ink, QColor fill, bool round = false) {
    auto* tile = new RoundPanel(fill, QColor(Qt::transparent), round ? size / 2.0 : size / 3.5);
    tile->setFixedSize(size, size);
    auto* v = new ui::GlyphView(g, glyphSize, ink, tile);
    v->setGeometry((size - glyphSize) / 2, (size - glyphSize) / 2, glyphSize, glyphSize);
    return tile;
}

QWidget* card(QWidget* body, const QString& name, QMargins padding = QMargins(20, 20, 20, 20)) {
    ui::TovikCard::Options o;
    o.margin = QMargins();
    o.padding = padding;
    auto* c = new ui::TovikCard(body, o);
    c->setObjectName(name);
    return c;
}

QScrollArea* scroller(QWidget* body) {
    auto* area = new QScrollArea;
    area->setWidgetResizable(true);
    area->setFrameShape(QFrame::NoFrame);
    area->setWidget(body);
    return area;
}

QWidget* emptyState(const QString& title, const QString& message, const QString& name, char32_t icon = glyph::sparkle,
                    std::optional<QString> action = {}, std::function<void()> onAction = {}) {
    ui::TovikEmptyWidget::Options o;
    o.title = title;
    o.message = message;
    o.icon = ui::TovikIcon::material(icon);
    o.actionLabel = std::move(action);
    o.action = std::move(onAction);
    auto* e = new ui::TovikEmptyWidget(o);
    e->setObjectName(name);
    e->setMaximumWidth(420);
    return e;
}

QWidget* divider(QWidget* ctx, bool vertical) {
    auto* d = new QWidget;
    vertical ? d->setFixedWidth(1) : d->setFixedHeight(1);
    d->setAutoFillBackground(true);
    QPalette pal = d->palette();
    pal.setColor(QPalette::Window, paint::withAlpha(scheme(ctx).outline, 0.25));
    d->setPalette(pal);
    return d;
}

QWidget* submitButton(const QString& idle, const QString& busyLabel, bool busy, bool enabled,
                      std::function<void()> onTap, const QString& name) {
    ui::TovikAppButton::Options o;
    o.size = ui::TovikAppButtonSize::medium;
    if (!busy) o.suffix = ui::TovikIcon::material(glyph::arrowForward);
    auto* b = ui::TovikAppButton::elevated(busy ? busyLabel : idle, std::move(onTap), o);
    b->setObjectName(name);
    b->setEnabled(enabled && !busy);
    return b;
}

QWidget* headingRow(QWidget* ctx, char32_t g, const QString& title, QWidget* trailing = nullptr) {
    const auto& cs = scheme(ctx);
    auto* row = new QWidget;
    auto* r = ui::hbox(row, 6);
    r->addWidget(new ui::GlyphView(g, 16, cs.onSurfaceVariant));
    r->addWidget(text(title, 13, 600, cs.onSurface, 1), 1);
    if (trailing) r->addWidget(trailing);
    return row;
}

// ---------------------------------------------------------------- shared form controls

// Motion runs only on screen and while the desktop has animations on; otherwise a change shows at once.
bool animates(const QWidget* w) {
    return w->isVisible() && !core::PlatformAppearance::instance().animationsDisabled();
}

// Two options on a rounded track; a tap always reports its option, the selection follows the page.
// Made anew for each selection, it slides its thumb on from where the previous one drew it (`from`).
template <typename E>
class TwoOptionSwitch : public ui::TovikThumbTrack {
  public:
    TwoOptionSwitch(QWidget* ctx, E first, E second, E value, std::function<void(E)> onChanged,
                    std::optional<double> from = std::nullopt)
        : ui::TovikThumbTrack(ctx, {.slideMs = 220, .trackAlpha = 0.9}) {
        setObjectName(QStringLiteral("astro-subtype-switch"));
        setMinimumHeight(48);
        auto* r = ui::hbox(this, 4, QMargins(4, 4, 4, 4));
        const auto& cs = scheme(ctx);
        for (E option : {first, second}) {
            const bool on = option == first ? value == first : value != first;
            auto* half = new QWidget;
            half->setObjectName(QStringLiteral("astro-subtype-") + apiType(option));
            half->setMinimumHeight(40);
            half->setCursor(Qt::PointingHandCursor);
            half->setAccessibleName(label(option));
            auto* hl = ui::hbox(half, 0, QMargins(6, 4, 6, 4));
            hl->addWidget(text(label(option), 13, on ? 600 : 500, on ? cs.onSurface : cs.onSurfaceVariant, 2,
                               Qt::AlignHCenter),
                          1, Qt::AlignVCenter);
            half->installEventFilter(new Tap(half, [onChanged, option] { onChanged(option); }));
            r->addWidget(half, 1);
        }
        const int index = value == first ? 0 : 1;
        placeThumb(from.value_or(index), index);
    }
};

// Where a form's previous switch drew its thumb; read before the form's rebuild takes it down.
std::optional<double> thumbOf(const QPointer<ui::TovikThumbTrack>& track) {
    return track ? std::optional(track->thumbPos()) : std::nullopt;
}

ui::TovikInputField* digitBox(const QString& hint, int max, const QString& name) {
    ui::TovikInputField::Options o;
    o.hintText = hint;
    o.keyboardType = ui::KeyboardType::number;
    o.inputFormatters = {core::AppInputFormatters::allowOnly(QStringLiteral("[0-9]")),
                         core::AppInputFormatters::lengthLimit(max)};
    o.textAlign = Qt::AlignHCenter;
    auto* f = new ui::TovikInputField(o);
    f->setObjectName(name);
    return f;
}

struct DateBoxes {
    ui::TovikInputField *day, *month, *year;
};
struct TimeBoxes {
    ui::TovikInputField *hour, *minute;
};

QWidget* dateBoxes(QWidget* ctx, const QString& title, DateBoxes& out, const QString& prefix) {
    auto* w = new QWidget;
    auto* l = ui::vbox(w, 8);
    l->addWidget(headingRow(ctx, glyph::calendar, title,
                            text(QStringLiteral("DD / MM / YYYY"), 11, 500, scheme(ctx).onSurfaceVariant, 1)));
    auto* row = new QWidget;
    auto* r = ui::hbox(row, 10);
    out.day = digitBox(QStringLiteral("DD"), 2, prefix + QStringLiteral("day"));
    out.month = digitBox(QStringLiteral("MM"), 2, prefix + QStringLiteral("month"));
    out.year = digitBox(QStringLiteral("YYYY"), 4, prefix + QStringLiteral("year"));
    r->addWidget(out.day, 1);
    r->addWidget(out.month, 1);
    r->addWidget(out.year, 1);
    l->addWidget(row);
    return w;
}

QWidget* timeBoxes(QWidget* ctx, const QString& title, std::optional<QString> caption, TimeBoxes& out,
                   const QString& prefix) {
    auto* w = new QWidget;
    auto* l = ui::vbox(w, 8);
    l->addWidget(headingRow(ctx, glyph::clock, title,
                            caption ? text(*caption, 11, 500, scheme(ctx).onSurfaceVariant, 1) : nullptr));
    auto* row = new QWidget;
    auto* r = ui::hbox(row, 10);
    out.hour = digitBox(QStringLiteral("00–23"), 2, prefix + QStringLiteral("hour"));
    out.minute = digitBox(QStringLiteral("00–59"), 2, prefix + QStringLiteral("minute"));
    r->addWidget(out.hour, 1);
    r->addWidget(out.minute, 1);
    l->addWidget(row);
    return w;
}

const QStringList& countries() {
    static const QStringList names = [] {
        QStringList out;
        for (const auto& c : ui::CountryCatalog::countries()) out << c.name();
        return out;
    }();
    return names;
}

QString defaultCountry() {
    return countries().contains(QStringLiteral("United States")) ? QStringLiteral("United States")
                                                                 : countries().value(0);
}

// The country list; the chosen name lives in `chosen`.
ui::TovikDropdown* countryDropdown(std::shared_ptr<QString> chosen, const QString& name) {
    ui::TovikDropdown::Options o;
    for (const QString& c : countries()) o.items << QVariant(c);
    o.value = QVariant(*chosen);
    o.menuMaxHeightFactor = 0.4;
    o.onChanged = [chosen](const QVariant& v) {
        if (v.isValid() && !v.toString().isEmpty()) *chosen = v.toString();
    };
    auto* d = new ui::TovikDropdown(o);
    d->setObjectName(name);
    return d;
}

ui::TovikInputField* cityField(std::function<void(const QString&)> onDone, const QString& name) {
    ui::TovikInputField::Options o;
    o.hintText = QStringLiteral("e.g. San Francisco");
    o.keyboardType = ui::KeyboardType::streetAddress;
    o.suffix = new ui::GlyphView(glyph::pin, 18, QColor(0x94, 0xA3, 0xB8));
    o.onFieldSubmitted = std::move(onDone);
    auto* f = new ui::TovikInputField(o);
    f->setObjectName(name);
    return f;
}

QWidget* formTitle(QWidget* ctx, const QString& title, const QString& description) {
    const auto& cs = scheme(ctx);
    auto* w = new QWidget;
    auto* l = ui::vbox(w, 4);
    l->addWidget(text(title, 18, 700, cs.onSurface, 2));
    l->addWidget(text(description, 13, 400, cs.onSurfaceVariant, 3));
    return w;
}

// ---------------------------------------------------------------- forms

class StateForm : public QWidget {
  public:
    virtual void apply(const GptAstrologyState& s) = 0;
};

// Letters and blanks only: anything else typed is dropped at once.
QString lettersAndBlanks(const QString&, const QString& after) {
    QString out;
    for (QChar c : after)
        if (c.isLetter() || c.isSpace()) out += c;
    return out;
}

class NumerologyForm : public StateForm {
  public:
    explicit NumerologyForm(std::shared_ptr<GptAstrologyCubit> cubit) : _cubit(std::move(cubit)) {
        setObjectName(QStringLiteral("astro-numerology-form"));
        _layout = ui::vbox(this);
        _subtype = _cubit->state().numerologySubtype;
        _hasResult = _cubit->state().numerologyResult.has_value();
        build();
    }
    void apply(const GptAstrologyState& s) override {
        const bool reset = s.numerologyResult.has_value() && s.numerologySubtype != _subtype;
        const bool changed = s.numerologySubtype != _subtype || s.isSubmitting != _busy;
        _subtype = s.numerologySubtype;
        _busy = s.isSubmitting;
        if (!changed) return;
        const Values keep = reset ? Values{} : values();
        build();
        restore(keep);
    }

  private:
    struct Values {
        QString name, day, month, year;
    };
    Values values() const { return {_name->text(), _date.day->text(), _date.month->text(), _date.year->text()}; }
    void restore(const Values& v) {
        _name->setText(v.name);
        _date.day->setText(v.day);
        _date.month->setText(v.month);
        _date.year->setText(v.year);
    }
    void submit() {
        const Values v = values();
        _cubit->submitNumerology({v.name, v.day, v.month, v.year});
    }
    void build() {
        const std::optional<double> from = thumbOf(_switch);
        ui::clearLayout(_layout);
        const auto& cs = scheme(this);
        auto* body = new QWidget;
        auto* l = ui::vbox(body, 16);
        l->addWidget(formTitle(this, QStringLiteral("Numerology Reading"),
                               QStringLiteral("Explore cosmic insights based on your birth date and sacred name vibrations.")));
        auto c = _cubit;
        l->addWidget(_switch = new TwoOptionSwitch<NumerologySubtype>(this, NumerologySubtype::lifepathNumber,
                                                            NumerologySubtype::expressionNumber, _subtype,
                                                            [c](NumerologySubtype v) { c->setNumerologySubtype(v); },
                                                            from));
        l->addWidget(dateBoxes(this, QStringLiteral("Date of Birth"), _date, QStringLiteral("astro-")));
        auto* nameBox = new QWidget;
        auto* nl = ui::vbox(nameBox, 8);
        nl->addWidget(headingRow(this, glyph::badge, QStringLiteral("Full Birth Name")));
        ui::TovikInputField::Options o;
        o.hintText = QStringLiteral("e.g. Jordan Lee");
        o.prefix = new ui::GlyphView(glyph::person, 18, cs.onSurfaceVariant);
        o.keyboardType = ui::KeyboardType::text;
        o.inputFormatters = {lettersAndBlanks};
        o.onFieldSubmitted = [this](const QString&) { submit(); };
        _name = new ui::TovikInputField(o);
        _name->setObjectName(QStringLiteral("astro-name"));
        nl->addWidget(_name);
        l->addWidget(nameBox);
        l->addWidget(submitButton(QStringLiteral("Calculate Numerology"), QStringLiteral("Calculating..."), _busy, true,
                                  [this] { submit(); }, QStringLiteral("astro-submit")));
        _layout->addWidget(card(body, QStringLiteral("astro-form-card")));
    }

    std::shared_ptr<GptAstrologyCubit> _cubit;
    QVBoxLayout* _layout;
    NumerologySubtype _subtype;
    QPointer<ui::TovikThumbTrack> _switch;
    bool _busy = false, _hasResult = false;
    DateBoxes _date{};
    ui::TovikInputField* _name = nullptr;
};

// One person's birth fields: date, time, country and city.
struct PersonFields {
    DateBoxes date{};
    TimeBoxes time{};
    std::shared_ptr<QString> country = std::make_shared<QString>(defaultCountry());
    ui::TovikInputField* city = nullptr;
    BirthInput values() const {
        return {date.day->text(), date.month->text(), date.year->text(), time.hour->text(),
                time.minute->text(), *country, city->text()};
    }
    void restore(const BirthInput& v) {
        date.day->setText(v.day);
        date.month->setText(v.month);
        date.year->setText(v.year);
        time.hour->setText(v.hour);
        time.minute->setText(v.min);
        city->setText(v.city);
    }
};

QWidget* placeFields(QWidget* ctx, PersonFields& p, const QString& prefix, std::function<void(const QString&)> onDone) {
    auto* w = new QWidget;
    auto* l = ui::vbox(w, 8);
    l->addWidget(headingRow(ctx, glyph::globe, QStringLiteral("Birth Country")));
    l->addWidget(countryDropdown(p.country, prefix + QStringLiteral("country")));
    l->addSpacing(8);
    l->addWidget(headingRow(ctx, glyph::pin, QStringLiteral("Birth City")));
    p.city = cityField(std::move(onDone), prefix + QStringLiteral("city"));
    l->addWidget(p.city);
    return w;
}

class NatalChartForm : public StateForm {
  public:
    explicit NatalChartForm(std::shared_ptr<GptAstrologyCubit> cubit) : _cubit(std::move(cubit)) {
        setObjectName(QStringLiteral("astro-natal-form"));
        _layout = ui::vbox(this);
        _subtype = _cubit->state().natalChartSubtype;
        build();
    }
    void apply(const GptAstrologyState& s) override {
        const bool reset = s.natalChartResult.has_value() && s.natalChartSubtype != _subtype;
        const bool changed = s.natalChartSubtype != _subtype || s.isSubmitting != _busy;
        _subtype = s.natalChartSubtype;
        _busy = s.isSubmitting;
        if (!changed) return;
        const BirthInput keep = reset ? BirthInput{} : _person.values();
        if (reset) *_person.country = defaultCountry();
        build();
        _person.restore(keep);
    }

  private:
    void submit() { _cubit->submitNatalChart(_person.values()); }
    void build() {
        const std::optional<double> from = thumbOf(_switch);
        ui::clearLayout(_layout);
        auto* body = new QWidget;
        auto* l = ui::vbox(body, 16);
        l->addWidget(formTitle(this, QStringLiteral("Natal Chart Calculation"),
                               QStringLiteral("Discover your exact planetary coordinates, zodiac degrees, and astral "
                                              "house placements via real-time astronomical ephemeris.")));
        auto c = _cubit;
        l->addWidget(_switch = new TwoOptionSwitch<NatalChartSubtype>(this, NatalChartSubtype::westernChartData,
                                                            NatalChartSubtype::westernHoroscope, _subtype,
                                                            [c](NatalChartSubtype v) { c->setNatalChartSubtype(v); },
                                                            from));
        l->addWidget(dateBoxes(this, QStringLiteral("Birth Date"), _person.date, QStringLiteral("astro-")));
        l->addWidget(timeBoxes(this, QStringLiteral("Exact Birth Time"), std::nullopt, _person.time, QStringLiteral("astro-")));
        l->addWidget(placeFields(this, _person, QStringLiteral("astro-"), [this](const QString&) { submit(); }));
        l->addWidget(submitButton(QStringLiteral("Calculate Natal Chart"), QStringLiteral("Calculating..."), _busy, true,
                                  [this] { submit(); }, QStringLiteral("astro-submit")));
        _layout->addWidget(card(body, QStringLiteral("astro-form-card")));
    }

    std::shared_ptr<GptAstrologyCubit> _cubit;
    QVBoxLayout* _layout;
    NatalChartSubtype _subtype;
    QPointer<ui::TovikThumbTrack> _switch;
    bool _busy = false;
    PersonFields _person;
};

class CompatibilityForm : public StateForm {
  public:
    explicit CompatibilityForm(std::shared_ptr<GptAstrologyCubit> cubit) : _cubit(std::move(cubit)) {
        setObjectName(QStringLiteral("astro-compatibility-form"));
        _layout = ui::vbox(this);
        _subtype = _cubit->state().compatibilitySubtype;
        build();
    }
    void apply(const GptAstrologyState& s) override {
        const bool reset = s.compatibilityResult.has_value() && s.compatibilitySubtype != _subtype;
        const bool changed = s.compatibilitySubtype != _subtype || s.isSubmitting != _busy;
        _subtype = s.compatibilitySubtype;
        _busy = s.isSubmitting;
        if (!changed) return;
        const BirthInput a = reset ? BirthInput{} : _first.values();
        const BirthInput b = reset ? BirthInput{} : _second.values();
        if (reset) *_first.country = *_second.country = defaultCountry();
        build();
        _first.restore(a);
        _second.restore(b);
    }

  private:
    QWidget* partner(PersonFields& p, const QString& title, const QString& badge, const QColor& accent,
                     const QString& caption, const QString& prefix) {
        const auto& cs = scheme(this);
        auto* w = new QWidget;
        auto* l = ui::vbox(w, 12);
        auto* head = new QWidget;
        auto* hl = ui::hbox(head, 8);
        hl->addWidget(new ui::GlyphView(glyph::person, 18, accent));
        hl->addWidget(text(title, 15, 600, cs.onSurface, 1), 1);
        auto* pill = new RoundPanel(paint::withAlpha(accent, 0.10), QColor(Qt::transparent), 10);
        ui::hbox(pill, 0, QMargins(10, 3, 10, 3))->addWidget(text(badge, 11, 600, accent, 1));
        hl->addWidget(pill);
        l->addWidget(head);
        l->addWidget(dateBoxes(this, QStringLiteral("Birth Date"), p.date, prefix));
        l->addWidget(timeBoxes(this, QStringLiteral("Birth Time (24h)"), caption, p.time, prefix));
        l->addWidget(placeFields(this, p, prefix, {}));
        return w;
    }
    void build() {
        const std::optional<double> from = thumbOf(_switch);
        ui::clearLayout(_layout);
        const auto& cs = scheme(this);
        auto* body = new QWidget;
        auto* l = ui::vbox(body, 16);
        l->addWidget(formTitle(this, QStringLiteral("Love Compatibility & Synastry"),
                               QStringLiteral("Evaluate harmony, romantic potential, and astrological synergy across "
                                              "planetary positions.")));
        auto c = _cubit;
        l->addWidget(_switch = new TwoOptionSwitch<CompatibilitySubtype>(
            this, CompatibilitySubtype::loveCompatibility, CompatibilitySubtype::romanticForecastCouple, _subtype,
            [c](CompatibilitySubtype v) { c->setCompatibilitySubtype(v); }, from));
        l->addWidget(partner(_first, QStringLiteral("Primary Partner"), QStringLiteral("You"), cs.primary,
                             QStringLiteral("Exact time enhances ascendant"), QStringLiteral("astro-")));
        auto* div = new QWidget;
        auto* dl = ui::hbox(div, 8);
        dl->addWidget(divider(this, false), 1, Qt::AlignVCenter);
        auto* pill = new RoundPanel(paint::withAlpha(cs.primary, 0.08), paint::withAlpha(cs.primary, 0.2), 12);
        auto* pl = ui::hbox(pill, 6, QMargins(10, 4, 12, 4));
        pl->addWidget(new ui::GlyphView(glyph::heart, 14, kRose));
        pl->addWidget(text(QStringLiteral("SYNASTRY ALIGNMENT ✦"), 11, 700, cs.primary, 1));
        dl->addWidget(pill);
        dl->addWidget(divider(this, false), 1, Qt::AlignVCenter);
        l->addWidget(div);
        l->addWidget(partner(_second, QStringLiteral("Secondary Partner"), QStringLiteral("Partner"), kRose,
                             QStringLiteral("Optional if unknown"), QStringLiteral("astro-s")));
        l->addWidget(submitButton(QStringLiteral("Check Compatibility"), QStringLiteral("Evaluating..."), _busy, true,
                                  [this] { _cubit->submitCompatibility(_first.values(), _second.values()); },
                                  QStringLiteral("astro-submit")));
        _layout->addWidget(card(body, QStringLiteral("astro-form-card")));
    }

    std::shared_ptr<GptAstrologyCubit> _cubit;
    QVBoxLayout* _layout;
    CompatibilitySubtype _subtype;
    QPointer<ui::TovikThumbTrack> _switch;
    bool _busy = false;
    PersonFields _first, _second;
};

// ---------------------------------------------------------------- tarot

struct Arcana {
    const char *num, *name;
};
const Arcana kMajorArcana[22] = {
    {"I", "The Magician"}, {"II", "The High Priestess"}, {"III", "The Empress"}, {"IV", "The Emperor"},
    {"V", "The Hierophant"}, {"VI", "The Lovers"}, {"VII", "The Chariot"}, {"VIII", "Strength"},
    {"IX", "The Hermit"}, {"X", "Wheel of Fortune"}, {"XI", "Justice"}, {"XII", "The Hanged Man"},
    {"XIII", "Death"}, {"XIV", "Temperance"}, {"XV", "The Devil"}, {"XVI", "The Tower"},
    {"XVII", "The Star"}, {"XVIII", "The Moon"}, {"XIX", "The Sun"}, {"XX", "Judgement"},
    {"XXI", "The World"}, {"0", "The Fool"}};

QString cardBackUrl() {
    return core::AppAssets::websiteUrl() + QStringLiteral("/assets/img/tarot-cards/back_side.jpg");
}

QWidget* cardImage(const QString& src, int w, int h, double radius, std::optional<int> decodeWidth = {}) {
    ui::TovikNetworkImage::Options o;
    o.cacheWidth = decodeWidth;
    o.src = src;
    o.width = w;
    o.height = h;
    o.radius = radius;
    o.useShimmer = false;
    auto* img = new ui::TovikNetworkImage(o);
    img->setFixedSize(w, h);
    return img;
}

// A face-down deck card; a picked one is darkened, carries a check and a primary border with a
// soft glow. The card eases between the two looks over 180 ms, from the look `from` its previous
// build drew (0 plain, 1 picked), so a rebuild of the spread carries a change on.
class DeckTile : public QWidget {
  public:
    static constexpr int kGlow = 3;  // room around the card for the picked glow
    DeckTile(const QString& url, bool picked, std::optional<double> from, std::function<void()> onTap, QWidget* ctx)
        : _url(url), _target(picked ? 1 : 0) {
        setObjectName(QStringLiteral("astro-deck-card"));
        setAccessibleName(url);
        setProperty("picked", picked);
        setFixedSize(76 + 2 * kGlow, 110 + 2 * kGlow);
        setCursor(Qt::PointingHandCursor);
        auto* img = cardImage(cardBackUrl(), 76, 110, 10);
        img->setParent(this);
        img->move(kGlow, kGlow);
        img->setAttribute(Qt::WA_TransparentForMouseEvents);
        _face = new Face(this);
        _face->setGeometry(kGlow, kGlow, 76, 110);
        _primary = scheme(ctx).primary;
        _faint = paint::withAlpha(scheme(ctx).outline, 0.3);
        installEventFilter(new Tap(this, std::move(onTap)));
        _ease.setDuration(180);
        QObject::connect(&_ease, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) { setLook(v.toDouble()); });
        _look = from.value_or(_target);
        ease();
    }
    const QString& url() const { return _url; }
    double look() const { return _look; }

  protected:
    void showEvent(QShowEvent*) override { ease(); }
    void hideEvent(QHideEvent*) override {
        _ease.stop();
        _look = _target;
    }
    void paintEvent(QPaintEvent*) override {
        if (_look <= 0) return;
        // The glow: primary rings fading outwards around the card.
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setBrush(Qt::NoBrush);
        const QRectF card = QRectF(rect()).adjusted(kGlow, kGlow, -kGlow, -kGlow);
        for (int i = 1; i <= kGlow; ++i) {
            p.setPen(QPen(paint::withAlpha(_primary, 0.22 * _look * (kGlow + 1 - i) / kGlow), 1));
            p.drawRoundedRect(card.adjusted(-i + 0.5, -i + 0.5, i - 0.5, i - 0.5), 10 + i, 10 + i);
        }
    }

  private:
    // Veil, check and border, on top of the card's image.
    class Face : public QWidget {
      public:
        explicit Face(DeckTile* tile) : QWidget(tile), _tile(tile) { setAttribute(Qt::WA_TransparentForMouseEvents); }

      protected:
        void paintEvent(QPaintEvent*) override {
            const double t = _tile->_look;
            QPainter p(this);
            p.setRenderHint(QPainter::Antialiasing);
            if (t > 0) {
                p.setPen(Qt::NoPen);
                p.setBrush(QColor(0, 0, 0, qRound(255 * 0.45 * t)));
                p.drawRoundedRect(QRectF(rect()), 10, 10);
                p.setOpacity(t);
                ui::TovikIcon::material(glyph::checkCircle).paint(p, QRectF(25, 42, 26, 26), 26, Qt::white);
                p.setOpacity(1);
            }
            const double w = 1 + 1.5 * t;
            const QColor a = _tile->_faint, b = _tile->_primary;
            const auto mix = [t](double x, double y) { return x + (y - x) * t; };
            const QColor c = QColor::fromRgbF(float(mix(a.redF(), b.redF())), float(mix(a.greenF(), b.greenF())),
                                              float(mix(a.blueF(), b.blueF())), float(mix(a.alphaF(), b.alphaF())));
            p.setPen(QPen(c, w));
            p.setBrush(Qt::NoBrush);
            p.drawRoundedRect(QRectF(rect()).adjusted(w / 2, w / 2, -w / 2, -w / 2), 10, 10);
        }

      private:
        DeckTile* _tile;
    };

    void ease() {
        if (_ease.state() == QAbstractAnimation::Running) return;
        if (_look != _target && animates(this)) {
            _ease.setStartValue(_look);
            _ease.setEndValue(_target);
            _ease.start();
            return;
        }
        // Not yet shown: it eases from showEvent.
        if (_look != _target && !isVisible() && !core::PlatformAppearance::instance().animationsDisabled()) return;
        setLook(_target);
    }
    void setLook(double t) {
        _look = t;
        update();
        _face->update();
    }

    QString _url;
    double _target;
    double _look = 0;
    Face* _face;
    QColor _primary, _faint;
    QVariantAnimation _ease{this};
};

// The border goes on top of the image, so it is its own transparent child.
class Border : public QWidget {
  public:
    Border(QWidget* parent, QColor c, double w, double radius) : QWidget(parent), _c(c), _w(w), _r(radius) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setGeometry(parent->rect());
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(_c, _w));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(QRectF(rect()).adjusted(_w / 2, _w / 2, -_w / 2, -_w / 2), _r, _r);
    }

  private:
    QColor _c;
    double _w, _r;
};

class TarotForm : public StateForm {
  public:
    explicit TarotForm(std::shared_ptr<GptAstrologyCubit> cubit) : _cubit(std::move(cubit)) {
        setObjectName(QStringLiteral("astro-tarot-form"));
        _layout = ui::vbox(this);
    }
    void apply(const GptAstrologyState& s) override {
        const Key now{s.selectedTarotCards, s.effectiveTarotDeck(), s.isSubmitting};
        if (_shown && *_shown == now) return;
        const int scroll = _deck ? _deck->horizontalScrollBar()->value() : 0;
        _shown = now;
        // Each card's look as drawn now, read before the rebuild takes the tiles down.
        QHash<QString, double> looks;
        for (const auto& t : std::as_const(_tiles))
            if (t) looks.insert(t->url(), t->look());
        _tiles.clear();
        ui::clearLayout(_layout);
        const auto& cs = scheme(this);
        const int n = int(now.picks.size());
        auto c = _cubit;
        auto* body = new QWidget;
        auto* l = ui::vbox(body, 14);
        auto* head = new QWidget;
        auto* hl = ui::hbox(head, 8);
        hl->addWidget(text(QStringLiteral("Tarot Oracle Spread"), 18, 700, cs.onSurface, 1), 1);
        auto* shuffle = new ui::TovikRoundIconButton(ui::TovikIcon::material(glyph::shuffle).withSize(20),
                                                     [c] { c->shuffleTarotDeck(); }, QStringLiteral("Shuffle Deck"));
        shuffle->setObjectName(QStringLiteral("astro-shuffle"));
        hl->addWidget(shuffle);
        l->addWidget(head);
        l->addWidget(text(QStringLiteral("Select exactly 3 cards for Love, Career & Finance."), 13, 400,
                          cs.onSurfaceVariant, 2));
        // Progress: the count pill, and "Clear Cards" or the next slot.
        auto* progress = new QWidget;
        auto* pr = ui::hbox(progress, 8);
        const bool full = n == 3;
        auto* pill = new RoundPanel(full ? paint::withAlpha(cs.primary, 0.15) : paint::withAlpha(cs.onSurfaceVariant, 0.08),
                                    full ? paint::withAlpha(cs.primary, 0.4) : QColor(Qt::transparent), 14);
        pill->setObjectName(QStringLiteral("astro-picked-pill"));
        auto* pl = ui::hbox(pill, 6, QMargins(10, 5, 12, 5));
        pl->addWidget(new ui::GlyphView(full ? glyph::checkCircle : glyph::touch, 15,
                                        full ? cs.primary : cs.onSurfaceVariant));
        auto* count = text(QStringLiteral("Cards Picked: %1 / 3").arg(n), 12, 600, full ? cs.primary : cs.onSurface, 1);
        count->setObjectName(QStringLiteral("astro-picked-count"));
        pl->addWidget(count);
        pr->addWidget(pill);
        pr->addStretch();
        if (n >= 3) {
            ui::TovikAppButton::Options o;
            o.size = ui::TovikAppButtonSize::small;
            o.expand = false;
            o.labelColor = cs.error;
            auto* clear = ui::TovikAppButton::text(QStringLiteral("Clear Cards"), [c] { c->clearTarotSelection(); }, o);
            clear->setObjectName(QStringLiteral("astro-clear-cards"));
            pr->addWidget(clear);
        } else {
            static const char* next[] = {"Love", "Career", "Finance"};
            auto* t = text(QStringLiteral("Next: ") + QLatin1String(next[n]), 12, 600, cs.primary, 1);
            t->setObjectName(QStringLiteral("astro-next-slot"));
            pr->addWidget(t);
        }
        l->addWidget(progress);
        // The three slots.
        auto* slotRow = new QWidget;
        auto* sl = ui::hbox(slotRow, 10);
        struct Slot {
            const char* name;
            char32_t icon;
            QColor colour;
        };
        const Slot defs[3] = {{"Love", glyph::heart, kRose}, {"Career", glyph::briefcase, QColor(0x1D, 0xA1, 0xF2)},
                              {"Finance", glyph::coin, QColor(0xEA, 0xB3, 0x08)}};
        for (int i = 0; i < 3; ++i) {
            const bool filled = i < n, nextSlot = i == n;
            auto* slot = new RoundPanel(paint::withAlpha(cs.surfaceContainerLow, 0.6),
                                        filled || nextSlot ? cs.primary : paint::withAlpha(cs.outline, 0.3), 14, nullptr,
                                        filled || nextSlot ? 1.5 : 1);
            slot->setObjectName(QStringLiteral("astro-slot-%1").arg(i));
            auto* v = ui::vbox(slot, 6, QMargins(8, 10, 8, 10));
            auto* top = new QWidget;
            auto* tl = ui::hbox(top, 4);
            tl->addStretch();
            const QColor ink = filled ? defs[i].colour : nextSlot ? cs.primary : cs.onSurfaceVariant;
            tl->addWidget(new ui::GlyphView(defs[i].icon, 14, ink));
            tl->addWidget(text(QLatin1String(defs[i].name), 12, 600, ink, 1));
            tl->addStretch();
            v->addWidget(top);
            if (filled) {
                // A slot's thumbnail is decoded small, not at the card's full size.
                v->addWidget(cardImage(now.picks[i], 38, 52, 6, qRound(devicePixelRatioF() * 78)), 0, Qt::AlignHCenter);
                auto* name = text(tarotCardName(now.picks[i]), 11, 600, cs.onSurface, 1, Qt::AlignHCenter);
                name->setObjectName(QStringLiteral("astro-slot-name"));
                v->addWidget(name);
            } else {
                auto* ph = new RoundPanel(paint::withAlpha(cs.onSurfaceVariant, 0.06), paint::withAlpha(ink, 0.4), 6);
                ph->setFixedSize(38, 52);
                (new ui::GlyphView(glyph::plus, 18, ink, ph))->setGeometry(10, 17, 18, 18);
                v->addWidget(ph, 0, Qt::AlignHCenter);
                auto* t = text(nextSlot ? QStringLiteral("Select card") : QStringLiteral("Pending"), 11, 500,
                               nextSlot ? cs.primary : cs.onSurfaceVariant, 1, Qt::AlignHCenter);
                t->setObjectName(QStringLiteral("astro-slot-name"));
                v->addWidget(t);
            }
            sl->addWidget(slot, 1);
        }
        l->addWidget(slotRow);
        l->addWidget(headingRow(this, glyph::sparkle, QStringLiteral("Available Deck"),
                                text(QStringLiteral("Tap to pick"), 11, 500, cs.onSurfaceVariant, 1)));
        // The deck: two rows that scroll sideways.
        auto* strip = new QWidget;
        auto* grid = new QGridLayout(strip);
        grid->setContentsMargins(0, 0, 0, 0);
        // 10 px between cards: the tiles' glow margins make up the rest.
        grid->setHorizontalSpacing(10 - 2 * DeckTile::kGlow);
        grid->setVerticalSpacing(10 - 2 * DeckTile::kGlow);
        for (int k = 0; k < now.deck.size(); ++k) {
            const QString url = now.deck[k];
            const bool picked = now.picks.contains(url);
            const auto from = looks.contains(url) ? std::optional(looks.value(url)) : std::nullopt;
            auto* tile = new DeckTile(url, picked, from, [c, url] { c->toggleTarotCard(url); }, this);
            _tiles << tile;
            grid->addWidget(tile, k % 2, k / 2);
        }
        _deck = new QScrollArea;
        _deck->setObjectName(QStringLiteral("astro-deck"));
        _deck->setFrameShape(QFrame::NoFrame);
        _deck->setWidget(strip);
        // The two rows keep their 240 px; the desktop's scroll bar goes below them.
        _deck->setFixedHeight(240 + _deck->horizontalScrollBar()->sizeHint().height());
        _deck->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        l->addWidget(_deck);
        QTimer::singleShot(0, _deck, [d = QPointer<QScrollArea>(_deck), scroll] {
            if (d) d->horizontalScrollBar()->setValue(scroll);
        });
        QString label;
        if (now.busy)
            label = QStringLiteral("Reading Oracle...");
        else
            label = n == 0 ? QStringLiteral("Pick 3 Cards")
                    : n == 1 ? QStringLiteral("Pick 2 More Cards")
                    : n == 2 ? QStringLiteral("Pick 1 More Card")
                             : QStringLiteral("Reveal Tarot Insights");
        l->addWidget(submitButton(label, label, now.busy, n == 3, [c] { c->submitTarot(); }, QStringLiteral("astro-submit")));
        _layout->addWidget(card(body, QStringLiteral("astro-form-card")));
    }

  private:
    struct Key {
        QStringList picks, deck;
        bool busy;
        bool operator==(const Key&) const = default;
    };
    std::shared_ptr<GptAstrologyCubit> _cubit;
    QVBoxLayout* _layout;
    QPointer<QScrollArea> _deck;
    QList<QPointer<DeckTile>> _tiles;
    std::optional<Key> _shown;
};

// The form of the selected tab, made anew when the tab changes (typed text lives in the form).
class FormHost : public QWidget {
  public:
    explicit FormHost(std::shared_ptr<GptAstrologyCubit> cubit) : _cubit(std::move(cubit)) { _layout = ui::vbox(this); }
    void apply(const GptAstrologyState& s) {
        if (!_form || _tab != s.selectedTab) {
            ui::clearLayout(_layout);
            _tab = s.selectedTab;
            switch (_tab) {
                case Tab::natalChart: _form = new NatalChartForm(_cubit); break;
                case Tab::compatibility: _form = new CompatibilityForm(_cubit); break;
                case Tab::tarotPredictions: _form = new TarotForm(_cubit); break;
                default: _form = new NumerologyForm(_cubit); break;
            }
            _layout->addWidget(_form);
        }
        _form->apply(s);
    }

  private:
    std::shared_ptr<GptAstrologyCubit> _cubit;
    QVBoxLayout* _layout;
    QPointer<StateForm> _form;
    Tab _tab = Tab::numerology;
};

class TabSelector : public ui::TovikChipTabs {
  public:
    explicit TabSelector(std::shared_ptr<GptAstrologyCubit> cubit)
        : ui::TovikChipTabs(tabs(), [c = std::move(cubit)](int i) { c->selectTab(kAstrologyTabs[i]); }) {
        setObjectName(QStringLiteral("astro-tabs"));
    }
    void apply(const GptAstrologyState& s) {
        select(int(std::find(std::begin(kAstrologyTabs), std::end(kAstrologyTabs), s.selectedTab) -
                   std::begin(kAstrologyTabs)));
    }

  private:
    static QList<ui::TovikChipTabs::Tab> tabs() {
        QList<ui::TovikChipTabs::Tab> out;
        for (AstrologyTabType t : kAstrologyTabs)
            out.append({label(t), ui::TovikIcon::svg(iconAsset(t)).withSize(18), QStringLiteral("astro-tab-") + apiType(t)});
        return out;
    }
};

// ---------------------------------------------------------------- result view

// Draws its widget faded and scaled about its centre: at 0 it is gone and at 0.85 of its size, at 1
// it is drawn as laid out.
class PopEffect : public QGraphicsEffect {
  public:
    using QGraphicsEffect::QGraphicsEffect;
    double progress() const { return _t; }
    void setProgress(double t) {
        _t = t;
        update();
    }

  protected:
    void draw(QPainter* p) override {
        if (_t >= 1) {
            drawSource(p);
            return;
        }
        QPoint offset;
        const QPixmap px = sourcePixmap(Qt::LogicalCoordinates, &offset, QGraphicsEffect::NoPad);
        const QPointF centre = QRectF(offset, px.deviceIndependentSize()).center();
        const double scale = 0.85 + 0.15 * _t;
        p->save();
        p->setOpacity(p->opacity() * _t);
        p->translate(centre);
        p->scale(scale, scale);
        p->translate(-centre);
        p->drawPixmap(offset, px);
        p->restore();
    }

  private:
    double _t = 1;
};

// "Copy", then "Copied!" for two seconds after the latest tap. A change of look fades the new
// content in from 0.85 of its size and fades the fill over, both in 200 ms.
class CopyButton : public RoundPanel {
  public:
    CopyButton(std::function<QString()> copyText, QWidget* ctx)
        : RoundPanel(paint::withAlpha(scheme(ctx).onSurfaceVariant, 0.06), QColor(Qt::transparent), 18),
          _copyText(std::move(copyText)) {
        setObjectName(QStringLiteral("astro-copy"));
        setFixedHeight(36);
        setCursor(Qt::PointingHandCursor);
        auto* content = new QWidget;
        auto* r = ui::hbox(content, 6);
        _glyph = new ui::GlyphView(glyph::copy, 16, scheme(ctx).primary);
        r->addWidget(_glyph);
        _label = new QLabel(QStringLiteral("Copy"));
        r->addWidget(_label);
        _pop = new PopEffect(content);
        content->setGraphicsEffect(_pop);
        ui::hbox(this, 0, QMargins(12, 0, 14, 0))->addWidget(content);
        show(false);
        _timer.setSingleShot(true);
        _timer.setInterval(2000);
        QObject::connect(&_timer, &QTimer::timeout, this, [this] { show(false); });
        _fade.setDuration(200);
        QObject::connect(&_fade, &QVariantAnimation::valueChanged, this,
                         [this](const QVariant& v) { setFill(v.value<QColor>()); });
        _grow.setDuration(200);
        _grow.setStartValue(0.0);
        _grow.setEndValue(1.0);
        QObject::connect(&_grow, &QVariantAnimation::valueChanged, this,
                         [this](const QVariant& v) { _pop->setProgress(v.toDouble()); });
        installEventFilter(new Tap(this, [this] {
            QApplication::clipboard()->setText(_copyText());
            ui::TovikSnackBar::showSuccess(this, QStringLiteral("Reading copied to clipboard!"));
            show(true);
            _timer.start();  // a running timer starts again
        }));
    }

  protected:
    // Off screen the pill takes its look at once.
    void hideEvent(QHideEvent*) override {
        if (_fade.state() == QAbstractAnimation::Running) {
            _fade.stop();
            setFill(_fade.endValue().value<QColor>());
        }
        _grow.stop();
        _pop->setProgress(1);
    }

  private:
    void show(bool copied) {
        if (_copied == copied) return;  // a tap while "Copied!" shows only extends it
        _copied = copied;
        const QColor green(0x19, 0x87, 0x54);
        const QColor ink = copied ? green : scheme(this).primary;
        _glyph->setLook(copied ? glyph::check : glyph::copy, ink);
        _label->setText(copied ? QStringLiteral("Copied!") : QStringLiteral("Copy"));
        _label->setStyleSheet(QStringLiteral("color: %1; font-weight: 600;").arg(ink.name()));
        const QColor target = copied ? paint::withAlpha(green, 0.12) : paint::withAlpha(scheme(this).onSurfaceVariant, 0.06);
        _fade.stop();
        _grow.stop();
        if (!animates(this)) {
            setFill(target);
            _pop->setProgress(1);
            return;
        }
        _fade.setStartValue(fill());
        _fade.setEndValue(target);
        _fade.start();
        _pop->setProgress(0);
        _grow.start();
    }
    std::function<QString()> _copyText;
    QVariantAnimation _fade{this}, _grow{this};
    PopEffect* _pop;
    ui::GlyphView* _glyph;
    QLabel* _label;
    QTimer _timer{this};
    std::optional<bool> _copied;
};

QString two(double v) {
    return QString::number(v, 'f', 2);
}

struct PlanetTheme {
    QString symbol;
    QColor colour;
};

PlanetTheme planetTheme(const std::optional<QString>& name) {
    const QString n = name.value_or(QString()).toLower();
    static const std::pair<const char*, PlanetTheme> table[] = {
        {"sun", {QStringLiteral("☉"), QColor(0xF5, 0x9E, 0x0B)}},     {"moon", {QStringLiteral("☽"), QColor(0x02, 0x84, 0xC7)}},
        {"mars", {QStringLiteral("♂"), QColor(0xE1, 0x1D, 0x48)}},    {"mercury", {QStringLiteral("☿"), QColor(0x10, 0xB9, 0x81)}},
        {"jupiter", {QStringLiteral("♃"), QColor(0xFF, 0x8A, 0x00)}}, {"venus", {QStringLiteral("♀"), QColor(0xEC, 0x48, 0x99)}},
        {"saturn", {QStringLiteral("♄"), QColor(0x7C, 0x3A, 0xED)}},  {"rahu", {QStringLiteral("☊"), QColor(0x63, 0x66, 0xF1)}},
        {"north", {QStringLiteral("☊"), QColor(0x63, 0x66, 0xF1)}},   {"ketu", {QStringLiteral("☋"), QColor(0xF5, 0x9E, 0x0B)}},
        {"south", {QStringLiteral("☋"), QColor(0xF5, 0x9E, 0x0B)}},   {"uranus", {QStringLiteral("♅"), QColor(0x06, 0xB6, 0xD4)}},
        {"neptune", {QStringLiteral("♆"), QColor(0x3B, 0x82, 0xF6)}}, {"pluto", {QStringLiteral("♇"), QColor(0xA8, 0x55, 0xF7)}},
    };
    for (const auto& [word, theme] : table)
        if (n.contains(QLatin1String(word))) return theme;
    const QColor other(0x01, 0x83, 0xFF);
    if (!n.isEmpty()) return {name->left(1).toUpper(), other};
    return {QStringLiteral("✦"), other};
}

QWidget* paragraphCard(const QString& t, QWidget* ctx) {
    const auto& cs = scheme(ctx);
    auto* body = new QWidget;
    ui::vbox(body)->addWidget(plain(t, cs.onSurface));
    return card(body, QStringLiteral("astro-paragraph"), QMargins(16, 14, 16, 14));
}

QWidget* headerCard(QWidget* ctx, char32_t g, const QColor& colour, const QString& title, const QString& line = {}) {
    const auto& cs = scheme(ctx);
    auto* body = new QWidget;
    auto* r = ui::hbox(body, 12);
    r->addWidget(iconTile(g, 40, 22, colour, paint::withAlpha(colour, 0.12)), 0, Qt::AlignTop);
    auto* texts = new QWidget;
    auto* tv = ui::vbox(texts, 2);
    auto* t = text(title, 15, 700, cs.onSurface, 2);
    t->setObjectName(QStringLiteral("astro-result-title"));
    tv->addWidget(t);
    if (!line.isEmpty()) tv->addWidget(text(line, 12, 400, cs.onSurfaceVariant, 3));
    r->addWidget(texts, 1);
    return card(body, QStringLiteral("astro-result-header"), QMargins(16, 14, 16, 14));
}

QWidget* sectionHeading(const QString& t, QWidget* ctx) {
    return text(t, 15, 700, scheme(ctx).onSurface, 1);
}

void numerologySection(QVBoxLayout* l, const GptAstrologyState& s, QWidget* ctx) {
    const auto& r = *s.numerologyResult;
    const auto& cs = scheme(ctx);
    auto* body = new QWidget;
    auto* row = ui::hbox(body, 16);
    auto* circle = new RoundPanel(paint::withAlpha(kViolet, 0.10), QColor(Qt::transparent), 30);
    circle->setFixedSize(60, 60);
    auto* num = text(r.number ? QString::number(*r.number) : kDash, 24, 800, kViolet, 1, Qt::AlignCenter);
    num->setObjectName(QStringLiteral("astro-number"));
    ui::vbox(circle)->addWidget(num, 0, Qt::AlignCenter);
    row->addWidget(circle);
    auto* texts = new QWidget;
    auto* tv = ui::vbox(texts, 2);
    tv->addWidget(text(label(s.numerologySubtype), 13, 700, kViolet, 1));
    if (r.name && !r.name->isEmpty()) tv->addWidget(text(*r.name, 16, 700, cs.onSurface, 1));
    if (r.birthDate)
        tv->addWidget(text(QStringLiteral("Born: ") + r.birthDate->toString(QStringLiteral("yyyy-MM-dd")), 12, 400,
                           cs.onSurfaceVariant, 1));
    row->addWidget(texts, 1);
    l->addWidget(card(body, QStringLiteral("astro-numerology-summary"), QMargins(16, 16, 16, 16)));
    if (!r.report.isEmpty()) {
        l->addWidget(sectionHeading(QStringLiteral("Reading Analysis"), ctx));
        for (const QString& p : r.report) l->addWidget(paragraphCard(p, ctx));
    }
}

QWidget* planetCard(const PlanetEntity& p, QWidget* ctx) {
    const auto& cs = scheme(ctx);
    const PlanetTheme theme = planetTheme(p.name);
    auto* body = new QWidget;
    auto* v = ui::vbox(body, 10);
    auto* top = new QWidget;
    auto* tr = ui::hbox(top, 10);
    auto* circle = new RoundPanel(paint::withAlpha(theme.colour, 0.08), QColor(Qt::transparent), 18);
    circle->setFixedSize(36, 36);
    auto* sym = text(theme.symbol, 18, 700, theme.colour, 1, Qt::AlignCenter);
    sym->setObjectName(QStringLiteral("astro-planet-symbol"));
    ui::vbox(circle)->addWidget(sym, 0, Qt::AlignCenter);
    tr->addWidget(circle);
    auto* names = new QWidget;
    auto* nv = ui::vbox(names, 0);
    nv->addWidget(text(p.name.value_or(kDash), 14, 700, cs.onSurface, 1));
    if (p.house) nv->addWidget(text(QStringLiteral("House %1").arg(*p.house), 11, 500, cs.onSurfaceVariant, 1));
    tr->addWidget(names, 1);
    if (p.isRetrograde()) {
        auto* badge = new RoundPanel(paint::withAlpha(kAmber, 0.14), QColor(Qt::transparent), 8);
        badge->setObjectName(QStringLiteral("astro-retro"));
        auto* bl = ui::hbox(badge, 4, QMargins(8, 3, 8, 3));
        bl->addWidget(new ui::GlyphView(glyph::replay, 12, kOrange));
        bl->addWidget(text(QStringLiteral("Retro"), 11, 700, kOrange, 1));
        tr->addWidget(badge, 0, Qt::AlignTop);
    }
    v->addWidget(top);
    auto* attrs = new QWidget;
    auto* ar = ui::hbox(attrs, 8);
    const auto attribute = [&](char32_t g, const QString& caption, const QString& value) {
        auto* box = new RoundPanel(paint::withAlpha(cs.surfaceContainerLow, 0.7), paint::withAlpha(cs.outline, 0.15), 10);
        auto* bv = ui::vbox(box, 2, QMargins(10, 8, 10, 8));
        auto* capRow = new QWidget;
        auto* cr = ui::hbox(capRow, 4);
        cr->addWidget(new ui::GlyphView(g, 12, paint::withAlpha(theme.colour, 0.8)));
        cr->addWidget(text(caption, 10, 500, cs.onSurfaceVariant, 1), 1);
        bv->addWidget(capRow);
        bv->addWidget(text(value, 13, 600, cs.onSurface, 1));
        ar->addWidget(box, 1);
    };
    attribute(glyph::sparkle, QStringLiteral("Sign"), p.sign.value_or(kDash));
    const auto degree = p.normDegree ? p.normDegree : p.fullDegree;
    attribute(glyph::northEast, QStringLiteral("Degree"), degree ? two(*degree) + QStringLiteral("°") : kDash);
    if (p.signLord && !p.signLord->isEmpty()) attribute(glyph::person, QStringLiteral("Lord"), *p.signLord);
    v->addWidget(attrs);
    return card(body, QStringLiteral("astro-planet"), QMargins(14, 12, 14, 12));
}

// The house tiles: three columns above 500 px, else two.
class HouseGrid : public QWidget {
  public:
    HouseGrid(QList<HouseEntity> houses, QWidget* ctx) : _houses(std::move(houses)), _ctx(ctx) {
        setObjectName(QStringLiteral("astro-houses"));
        _grid = new QGridLayout(this);
        _grid->setContentsMargins(0, 0, 0, 0);
        _grid->setSpacing(8);
    }
    int columns() const { return _columns; }

  protected:
    void resizeEvent(QResizeEvent* e) override {
        QWidget::resizeEvent(e);
        const int c = width() > 500 ? 3 : 2;
        if (c != _columns) QTimer::singleShot(0, this, [this, c] { lay(c); });
    }
    void showEvent(QShowEvent* e) override {
        QWidget::showEvent(e);
        if (!_columns) lay(width() > 500 ? 3 : 2);
    }

  private:
    void lay(int columns) {
        _columns = columns;
        while (auto* item = _grid->takeAt(0)) {
            delete item->widget();
            delete item;
        }
        const auto& cs = scheme(_ctx);
        static const QColor colours[4] = {kOrange, QColor(0x10, 0xB9, 0x81), QColor(0x02, 0x84, 0xC7), kViolet};
        for (int i = 0; i < _houses.size(); ++i) {
            const HouseEntity& h = _houses[i];
            const int n = h.number.value_or(i + 1);
            const QColor colour = colours[((n - 1) % 4 + 4) % 4];
            auto* tile = new RoundPanel(paint::withAlpha(cs.surfaceContainerLow, 0.7), paint::withAlpha(colour, 0.25), 12);
            tile->setObjectName(QStringLiteral("astro-house"));
            auto* v = ui::vbox(tile, 4, QMargins(10, 8, 10, 8));
            auto* top = new QWidget;
            auto* tr = ui::hbox(top, 6);
            auto* dot = new RoundPanel(colour, QColor(Qt::transparent), 3);
            dot->setFixedSize(6, 6);
            tr->addWidget(dot, 0, Qt::AlignVCenter);
            tr->addWidget(text(QStringLiteral("House %1").arg(n), 12, 700, cs.onSurface, 1), 1);
            tr->addWidget(text(h.sign.value_or(kDash), 12, 600, colour, 1));
            v->addWidget(top);
            const auto deg = [](const std::optional<double>& d) {
                return d ? QString::number(*d, 'f', 1) + QStringLiteral("°") : kDash;
            };
            v->addWidget(text(deg(h.startDegree) + QStringLiteral(" – ") + deg(h.endDegree), 11, 500,
                              cs.onSurfaceVariant, 1));
            _grid->addWidget(tile, i / columns, i % columns);
        }
    }
    QList<HouseEntity> _houses;
    QWidget* _ctx;
    QGridLayout* _grid;
    int _columns = 0;
};

void natalSection(QVBoxLayout* l, const GptAstrologyState& s, QWidget* ctx) {
    const auto& r = *s.natalChartResult;
    const auto& cs = scheme(ctx);
    l->addWidget(headerCard(ctx, glyph::sparkle, kViolet, label(s.natalChartSubtype),
                            QStringLiteral("Planetary positions and house cusps calculated with astronomical accuracy.")));
    if (r.ascendant) {
        auto* body = new QWidget;
        auto* row = ui::hbox(body, 12);
        row->addWidget(iconTile(glyph::northEast, 36, 20, kAmber, paint::withAlpha(kAmber, 0.12)));
        row->addWidget(text(QStringLiteral("Ascendant (Rising Sign)"), 14, 600, cs.onSurface, 1), 1);
        auto* v = text(two(*r.ascendant) + QStringLiteral("°"), 18, 800, kOrange, 1);
        v->setObjectName(QStringLiteral("astro-ascendant"));
        row->addWidget(v);
        l->addWidget(card(body, QStringLiteral("astro-ascendant-card"), QMargins(16, 12, 16, 12)));
    }
    if (!r.planets.isEmpty()) {
        l->addWidget(sectionHeading(QStringLiteral("Planetary Positions"), ctx));
        for (const PlanetEntity& p : r.planets) l->addWidget(planetCard(p, ctx));
    }
    if (!r.houses.isEmpty()) {
        l->addWidget(sectionHeading(QStringLiteral("Astrological Houses"), ctx));
        l->addWidget(new HouseGrid(r.houses, ctx));
    }
}

void compatibilitySection(QVBoxLayout* l, const GptAstrologyState& s, QWidget* ctx) {
    const bool romantic = s.compatibilitySubtype == CompatibilitySubtype::romanticForecastCouple;
    l->addWidget(headerCard(ctx, glyph::heart, kPink,
                            romantic ? QStringLiteral("Romantic Forecast Couple Report")
                                     : QStringLiteral("Love Compatibility & Synastry Report")));
    for (const QString& p : romantic ? s.compatibilityResult->romanticForecast : s.compatibilityResult->loveReport)
        l->addWidget(paragraphCard(p, ctx));
}

void tarotSection(QVBoxLayout* l, const GptAstrologyState& s, QWidget* ctx) {
    const auto& r = *s.tarotResult;
    const auto& cs = scheme(ctx);
    if (!r.selectedCards.isEmpty()) {
        l->addWidget(sectionHeading(QStringLiteral("Selected Cards"), ctx));
        auto* row = new QWidget;
        auto* rr = ui::hbox(row, 0);
        rr->addStretch();
        for (const QString& url : r.selectedCards) {
            auto* img = cardImage(url, 90, 140, 12);
            img->setObjectName(QStringLiteral("astro-result-card"));
            new Border(img, paint::withAlpha(kViolet, 0.5), 2, 12);
            rr->addWidget(img);
            rr->addStretch();
        }
        l->addWidget(row);
    }
    const auto reading = [&](const std::optional<QString>& t, const QString& title, char32_t g, const QColor& colour) {
        if (!t || t->isEmpty()) return;
        auto* body = new QWidget;
        auto* v = ui::vbox(body, 10);
        auto* head = new QWidget;
        auto* hr = ui::hbox(head, 10);
        hr->addWidget(iconTile(g, 34, 18, colour, paint::withAlpha(colour, 0.10)));
        hr->addWidget(text(title, 14, 700, colour, 1), 1);
        v->addWidget(head);
        v->addWidget(plain(*t, cs.onSurface));
        l->addWidget(card(body, QStringLiteral("astro-tarot-reading"), QMargins(16, 14, 16, 14)));
    };
    reading(r.love, QStringLiteral("Love & Relationships"), glyph::heart, kPink);
    reading(r.career, QStringLiteral("Career & Ambition"), glyph::briefcase, kBlue);
    reading(r.finance, QStringLiteral("Wealth & Finance"), glyph::coin, kAmber);
}

QString copyTextOf(const GptAstrologyState& s) {
    const QString t = s.formattedResultText().value_or(QString()).trimmed();
    if (!t.isEmpty()) return t;
    return QStringLiteral("Astrology ") + (s.currentResultTab ? label(*s.currentResultTab) : QString()) +
           QStringLiteral(" Reading");
}

class ResultView : public QWidget {
  public:
    explicit ResultView(std::shared_ptr<GptAstrologyCubit> cubit) : _cubit(std::move(cubit)) {
        setObjectName(QStringLiteral("astro-result"));
        _layout = ui::vbox(this, 14);
    }
    void apply(const GptAstrologyState& s) {
        const Key now{s.selectedTab, s.numerologySubtype, s.natalChartSubtype, s.compatibilitySubtype,
                      s.numerologyResult, s.natalChartResult, s.compatibilityResult, s.tarotResult};
        if (_shown && *_shown == now) return;
        _shown = now;
        ui::clearLayout(_layout);
        if (!s.hasResult()) {
            static const char* empty[4][2] = {
                {"No numerology reading yet", "Enter a birth date and full name to calculate a life path or expression number."},
                {"No natal chart yet", "Add a birth date, time, and place to map planetary positions."},
                {"No compatibility reading yet", "Add both birth details to compare the two charts."},
                {"No tarot reading yet", "Choose three cards for love, career, and finance, or open a saved reading."}};
            const int i = int(s.selectedTab);
            _layout->addWidget(emptyState(QString::fromUtf8(empty[i][0]), QString::fromUtf8(empty[i][1]),
                                          QStringLiteral("astro-result-empty")),
                               0, Qt::AlignHCenter);
            _layout->addStretch();
            return;
        }
        auto* head = new QWidget;
        auto* hr = ui::hbox(head, 8);
        hr->addWidget(text(QStringLiteral("Result & Insights"), 17, 700, scheme(this).onSurface, 1), 1);
        auto c = _cubit;
        hr->addWidget(new CopyButton([c] { return copyTextOf(c->state()); }, this));
        _layout->addWidget(head);
        switch (s.selectedTab) {
            case Tab::numerology: numerologySection(_layout, s, this); break;
            case Tab::natalChart: natalSection(_layout, s, this); break;
            case Tab::compatibility: compatibilitySection(_layout, s, this); break;
            case Tab::tarotPredictions: tarotSection(_layout, s, this); break;
        }
        _layout->addStretch();
    }

  private:
    struct Key {
        Tab tab;
        NumerologySubtype n;
        NatalChartSubtype c;
        CompatibilitySubtype k;
        std::optional<NumerologyResultEntity> nr;
        std::optional<NatalChartResultEntity> cr;
        std::optional<CompatibilityResultEntity> kr;
        std::optional<TarotResultEntity> tr;
        bool operator==(const Key&) const = default;
    };
    std::shared_ptr<GptAstrologyCubit> _cubit;
    QVBoxLayout* _layout;
    std::optional<Key> _shown;
};

// ---------------------------------------------------------------- history view

void confirmDelete(QPointer<QWidget> where, std::function<void(qint64)> onDelete, qint64 id) {
    [](QPointer<QWidget> w, std::function<void(qint64)> del, qint64 id) -> QCoro::Task<void> {
        ui::TovikAppDialog::Confirmation o;  // named before the await
        o.isDestructive = true;
        QCoro::Task<std::optional<bool>> asking = ui::TovikAppDialog::showConfirmation(
            w, QStringLiteral("Delete Reading"),
            QStringLiteral("Are you sure you want to delete this saved astrology reading?"), QStringLiteral("Delete"), o);
        const std::optional<bool> yes = co_await asking;
        if (yes && *yes && w) del(id);
    }(where, std::move(onDelete), id);
}

QWidget* readingRow(const AstrologyHistoryItemEntity& item, QWidget* ctx,
                    std::function<void(const AstrologyHistoryItemEntity&)> onOpen, std::function<void(qint64)> onDelete,
                    std::function<void(qint64)> onDownload) {
    const auto& cs = scheme(ctx);
    const Tab kind = item.tab();
    const QColor colour = categoryColor(kind);
    auto* body = new QWidget;
    auto* r = ui::hbox(body, 12);
    auto* tile = new RoundPanel(paint::withAlpha(colour, 0.12), paint::withAlpha(colour, 0.20), 12);
    tile->setFixedSize(44, 44);
    (new ui::GlyphView(tabGlyph(kind), 22, colour, tile))->setGeometry(11, 11, 22, 22);
    r->addWidget(tile);
    auto* texts = new QWidget;
    auto* tv = ui::vbox(texts, 4);
    tv->addWidget(text(label(kind), 14, 600, cs.onSurface, 1));
    auto* meta = new QWidget;
    auto* ml = ui::hbox(meta, 6);
    ml->addWidget(new ui::GlyphView(glyph::clock, 13, cs.onSurfaceVariant));
    auto* date = text(formatReadingDate(item.date, item.uploadedAt), 11, 400, cs.onSurfaceVariant, 1);
    date->setObjectName(QStringLiteral("astro-reading-date"));
    ml->addWidget(date, 1);
    tv->addWidget(meta);
    r->addWidget(texts, 1);
    const qint64 id = item.id;
    auto* download = new ui::TovikRoundIconButton(ui::TovikIcon::material(glyph::download).withSize(20),
                                                  [onDownload, id] { onDownload(id); }, QStringLiteral("Download PDF"));
    download->setObjectName(QStringLiteral("astro-reading-download"));
    r->addWidget(download);
    QPointer<QWidget> where(ctx);
    auto* del = new ui::TovikRoundIconButton(ui::TovikIcon::material(glyph::del).withSize(20),
                                             [where, onDelete, id] { confirmDelete(where, onDelete, id); },
                                             QStringLiteral("Delete"));
    del->setObjectName(QStringLiteral("astro-reading-delete"));
    r->addWidget(del);
    ui::TovikCard::Options o;
    o.margin = QMargins();
    o.padding = QMargins(12, 10, 8, 10);
    o.onTap = [onOpen, item] { onOpen(item); };
    auto* c = new ui::TovikCard(body, o);
    c->setObjectName(QStringLiteral("astro-reading"));
    c->setAccessibleName(label(kind));
    return c;
}

class HistoryView : public QWidget {
  public:
    HistoryView(std::shared_ptr<GptAstrologyCubit> cubit, std::function<void(const AstrologyHistoryItemEntity&)> onOpen)
        : _cubit(std::move(cubit)), _onOpen(std::move(onOpen)) {
        setObjectName(QStringLiteral("astro-history"));
        auto* l = ui::vbox(this, 0, QMargins(16, 0, 16, 0));
        _bar = new QWidget;
        _barLayout = ui::hbox(_bar, 8, QMargins(0, 10, 0, 10));
        auto* barScroll = new QScrollArea;
        barScroll->setFrameShape(QFrame::NoFrame);
        barScroll->setWidgetResizable(true);
        barScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        barScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);  // the wheel and a drag still scroll it
        barScroll->setWidget(_bar);
        barScroll->setFixedHeight(64);
        _barScroll = barScroll;
        l->addWidget(barScroll);
        _rule = divider(this, false);
        l->addWidget(_rule);
        _list = new QWidget;
        _listLayout = ui::vbox(_list, 10, QMargins(0, 12, 0, 12));
        auto c = _cubit;
        _refresh = new ui::TovikPullToRefresh(_list, [c]() -> QCoro::Task<void> {
            QCoro::Task<void> loading = c->fetchHistory();
            co_await loading;
        });
        l->addWidget(_refresh, 1);
        _empty = new QWidget;
        _emptyLayout = ui::vbox(_empty);
        l->addWidget(_empty, 1);
    }
    void setSheetHeight(int h) { _sheetHeight = h; }
    bool hasHeightForWidth() const override { return _sheetHeight || QWidget::hasHeightForWidth(); }
    int heightForWidth(int w) const override { return _sheetHeight ? _sheetHeight : QWidget::heightForWidth(w); }
    QSize sizeHint() const override {
        return _sheetHeight ? QSize(QWidget::sizeHint().width(), _sheetHeight) : QWidget::sizeHint();
    }
    void apply(const GptAstrologyState& s) {
        const Key now{s.historyList, s.historyFilter, s.isHistoryLoading};
        if (_shown && *_shown == now) return;
        _shown = now;
        const int inset = window() && window()->width() >= 768 ? 24 : 16;
        layout()->setContentsMargins(inset, 0, inset, 0);
        ui::clearLayout(_barLayout);
        ui::clearLayout(_listLayout);
        ui::clearLayout(_emptyLayout);
        const bool loading = s.isHistoryLoading && s.historyList.isEmpty();
        const bool none = s.historyList.isEmpty() && !loading;
        _barScroll->setVisible(!s.historyList.isEmpty());
        _rule->setVisible(!s.historyList.isEmpty());
        _refresh->setVisible(!none);
        _empty->setVisible(none);
        if (none) {
            _emptyLayout->addWidget(emptyState(QStringLiteral("No readings yet"),
                                               QStringLiteral("Readings you calculate are saved here."),
                                               QStringLiteral("astro-history-empty")),
                                    0, Qt::AlignHCenter);
            _emptyLayout->addStretch();
            return;
        }
        if (loading) {
            for (int i = 0; i < 6; ++i) {
                shimmer::AppShimmer::Options o;
                o.height = 76;
                o.radius = 18;
                auto* sh = new shimmer::AppShimmer(o);
                sh->setFixedHeight(76);
                _listLayout->addWidget(sh);
            }
            _listLayout->addStretch();
            return;
        }
        auto chip = [&](const QString& t, bool selected, int count, std::optional<Tab> kind, std::function<void()> onTap) {
            ui::TovikFilterChip::Options o;
            o.selected = selected;
            o.count = count;
            o.onTap = std::move(onTap);
            if (kind) o.leading = ui::TovikIcon::svg(iconAsset(*kind)).withSize(16);
            auto* c = new ui::TovikFilterChip(t, o);
            c->setObjectName(kind ? QStringLiteral("astro-filter-") + apiType(*kind) : QStringLiteral("astro-filter-all"));
            c->setMinimumWidth(c->sizeHint().width());  // the row scrolls rather than squeezing its chips
            _barLayout->addWidget(c);
        };
        chip(QStringLiteral("All"), !s.historyFilter, int(s.historyList.size()), std::nullopt,
             [c = _cubit] { c->setHistoryFilter(std::nullopt); });
        for (Tab t : kAstrologyTabs) {
            const int n = int(std::count_if(s.historyList.begin(), s.historyList.end(),
                                            [t](const AstrologyHistoryItemEntity& r) { return r.tab() == t; }));
            if (n == 0) continue;
            const bool selected = s.historyFilter == t;
            chip(label(t), selected, n, t, [c = _cubit, t, selected] {
                c->setHistoryFilter(selected ? std::nullopt : std::optional(t));
            });
        }
        _barLayout->addStretch();
        const auto items = s.filteredHistoryList();
        if (items.isEmpty()) {
            _listLayout->addWidget(emptyState(QStringLiteral("Nothing in this category"),
                                              QStringLiteral("Try another category, or show every saved reading."),
                                              QStringLiteral("astro-filter-empty"), glyph::filterOff,
                                              QStringLiteral("Show All Readings"),
                                              [c = _cubit] { c->setHistoryFilter(std::nullopt); }),
                                   0, Qt::AlignHCenter);
        }
        auto c = _cubit;
        for (const auto& item : items)
            _listLayout->addWidget(readingRow(item, this, _onOpen, [c](qint64 id) { c->deleteHistory(id); },
                                              [c](qint64 id) { c->downloadHistory(id); }));
        _listLayout->addStretch();
    }

  private:
    struct Key {
        QList<AstrologyHistoryItemEntity> list;
        std::optional<Tab> filter;
        bool loading;
        bool operator==(const Key&) const = default;
    };
    std::shared_ptr<GptAstrologyCubit> _cubit;
    std::function<void(const AstrologyHistoryItemEntity&)> _onOpen;
    QWidget* _bar;
    QHBoxLayout* _barLayout;
    QScrollArea* _barScroll;
    QWidget* _rule;
    QWidget* _list;
    QVBoxLayout* _listLayout;
    ui::TovikPullToRefresh* _refresh;
    QWidget* _empty;
    QVBoxLayout* _emptyLayout;
    int _sheetHeight = 0;
    std::optional<Key> _shown;
};

// ---------------------------------------------------------------- layouts

// Two segments on a track whose thumb slides to the active one; each may carry a count badge.
class Segments : public ui::TovikThumbTrack {
  public:
    Segments(QWidget* ctx, std::function<void(int)> onSelect, QString name)
        : ui::TovikThumbTrack(ctx, {.slideMs = 180, .trackAlpha = 0.9}), _onSelect(std::move(onSelect)) {
        setObjectName(name);
        setFixedHeight(44);
        _row = ui::hbox(this, 4, QMargins(4, 4, 4, 4));
    }
    void apply(int index, const QString& first, std::optional<int> firstBadge, const QString& second,
               std::optional<int> secondBadge) {
        const Key now{index, first, firstBadge, second, secondBadge};
        if (_shown && *_shown == now) return;
        if (_shown)
            moveThumb(index);
        else
            placeThumb(index, index);
        _shown = now;
        ui::clearLayout(_row);
        const auto& cs = scheme(this);
        for (int i : {0, 1}) {
            const bool on = i == index;
            auto* seg = new QWidget;
            seg->setObjectName(objectName() + QStringLiteral("-") + QString::number(i));
            seg->setCursor(Qt::PointingHandCursor);
            auto* r = ui::hbox(seg, 6);
            r->addStretch();
            const QString t = i == 0 ? first : second;
            seg->setAccessibleName(t);
            r->addWidget(text(t, 14, on ? 600 : 500, on ? cs.onSurface : cs.onSurfaceVariant, 2), 0, Qt::AlignVCenter);
            const std::optional<int> badge = i == 0 ? firstBadge : secondBadge;
            if (badge) {
                auto* b = new RoundPanel(paint::withAlpha(cs.primary, 0.12), QColor(Qt::transparent), 8);
                b->setObjectName(objectName() + QStringLiteral("-badge"));
                b->setAccessibleName(QString::number(*badge));
                ui::hbox(b, 0, QMargins(6, 1, 6, 1))->addWidget(text(QString::number(*badge), 10, 700, cs.primary, 1));
                r->addWidget(b, 0, Qt::AlignVCenter);
            }
            r->addStretch();
            seg->installEventFilter(new Tap(seg, [this, i] { _onSelect(i); }));
            _row->addWidget(seg, 1);
        }
    }

  private:
    struct Key {
        int index;
        QString first;
        std::optional<int> firstBadge;
        QString second;
        std::optional<int> secondBadge;
        bool operator==(const Key&) const = default;
    };
    std::function<void(int)> _onSelect;
    QHBoxLayout* _row;
    std::optional<Key> _shown;
};

using Page = ui::TovikStatePage<GptAstrologyCubit>;
using StateView = Page::View;

QWidget* appBar(QList<QWidget*> actions, bool wide) {
    ui::TovikAppBar::Options bar;
    bar.title = QStringLiteral("Zizudeded OZA");
    bar.macOsTitleBar = true;
    bar.actions = std::move(actions);
    if (wide) bar.horizontalInset = 32;
    auto* b = new ui::TovikAppBar(bar);
    b->setObjectName(QStringLiteral("astro-bar"));
    return b;
}

class CompactLayout : public StateView {
  public:
    explicit CompactLayout(std::shared_ptr<GptAstrologyCubit> cubit) : _cubit(std::move(cubit)) {
        setObjectName(QStringLiteral("astro-compact"));
        auto* l = ui::vbox(this);
        auto* history = new ui::TovikRoundIconButton(ui::TovikIcon::material(glyph::history).withSize(22),
                                                     [this] { openHistorySheet(); }, QStringLiteral("History"));
        history->setObjectName(QStringLiteral("astro-open-history"));
        l->addWidget(appBar({history}, false));
        auto* top = new QWidget;
        auto* tl = ui::vbox(top, 12, QMargins(16, 8, 16, 12));
        _tabs = new TabSelector(_cubit);
        tl->addWidget(_tabs);
        _segments = new Segments(this, [c = _cubit](int i) { c->setCompactViewIndex(i); }, QStringLiteral("astro-compact-switch"));
        tl->addWidget(_segments);
        l->addWidget(top);
        l->addWidget(divider(this, false));
        auto* formBody = new QWidget;
        auto* fl = ui::vbox(formBody, 0, QMargins(16, 16, 16, 24));
        _form = new FormHost(_cubit);
        fl->addWidget(_form);
        fl->addStretch();
        _formScroll = scroller(formBody);
        l->addWidget(_formScroll, 1);
        auto* resultBody = new QWidget;
        ui::vbox(resultBody, 0, QMargins(16, 16, 16, 24))->addWidget(_result = new ResultView(_cubit));
        _resultScroll = scroller(resultBody);
        l->addWidget(_resultScroll, 1);
    }
    void apply(const GptAstrologyState& s) override {
        _tabs->apply(s);
        _segments->apply(s.compactViewIndex, QStringLiteral("Input Details"), std::nullopt,
                         QStringLiteral("Insights & Result"), s.hasResult() ? std::optional(1) : std::nullopt);
        _formScroll->setVisible(s.compactViewIndex != 1);
        _resultScroll->setVisible(s.compactViewIndex == 1);
        _form->apply(s);
        _result->apply(s);
        if (_sheetHistory) _sheetHistory->apply(s);
    }

  private:
    void openHistorySheet() {
        QPointer<CompactLayout> self(this);
        auto c = _cubit;
        [](QPointer<CompactLayout> self, std::shared_ptr<GptAstrologyCubit> c) -> QCoro::Task<void> {
            auto build = [self, c](QWidget* sheetContext) -> QWidget* {
                QPointer<QWidget> sheet(sheetContext);
                auto* v = new HistoryView(c, [c, sheet](const AstrologyHistoryItemEntity& item) {
                    c->loadHistoryItem(item);
                    if (auto* route = sheet ? ui::ModalRoute::of(sheet) : nullptr) route->close();
                });
                v->setSheetHeight(self && self->window() ? int(self->window()->height() * 0.75) : 480);
                v->apply(c->state());
                if (self) self->_sheetHistory = v;
                return v;
            };
            QCoro::Task<std::optional<std::any>> showing =
                ui::TovikBottomSheet::show(self, build, QStringLiteral("Reading History"));
            co_await showing;
        }(self, c);
    }

    std::shared_ptr<GptAstrologyCubit> _cubit;
    TabSelector* _tabs;
    Segments* _segments;
    FormHost* _form;
    QScrollArea* _formScroll;
    ResultView* _result;
    QScrollArea* _resultScroll;
    QPointer<HistoryView> _sheetHistory;
};

class ExpandedLayout : public StateView {
  public:
    explicit ExpandedLayout(std::shared_ptr<GptAstrologyCubit> cubit) : _cubit(std::move(cubit)) {
        setObjectName(QStringLiteral("astro-expanded"));
        auto* l = ui::vbox(this);
        auto* refresh = new ui::TovikRoundIconButton(ui::TovikIcon::material(glyph::refresh).withSize(22),
                                                     [c = _cubit] { c->fetchHistory(); }, QStringLiteral("Refresh history"));
        refresh->setObjectName(QStringLiteral("astro-refresh-history"));
        l->addWidget(appBar({refresh}, true));
        auto* row = new QWidget;
        auto* rl = ui::hbox(row);
        auto* left = new QWidget;
        auto* ll = ui::vbox(left, 16, QMargins(24, 16, 24, 24));
        _tabs = new TabSelector(_cubit);
        ll->addWidget(_tabs);
        _form = new FormHost(_cubit);
        ll->addWidget(_form);
        ll->addStretch();
        _leftScroll = scroller(left);
        _leftScroll->setFixedWidth(520);
        rl->addWidget(_leftScroll);
        rl->addWidget(divider(this, true));
        auto* right = new QWidget;
        auto* rv = ui::vbox(right);
        auto* top = new QWidget;
        auto* tl = ui::vbox(top, 0, QMargins(24, 16, 24, 12));
        _segments = new Segments(this, [c = _cubit](int i) { c->setExpandedRightPanelTab(i); }, QStringLiteral("astro-right-switch"));
        tl->addWidget(_segments);
        rv->addWidget(top);
        rv->addWidget(divider(this, false));
        auto* resultBody = new QWidget;
        ui::vbox(resultBody, 0, QMargins(24, 16, 24, 24))->addWidget(_result = new ResultView(_cubit));
        _resultScroll = scroller(resultBody);
        rv->addWidget(_resultScroll, 1);
        auto c = _cubit;
        _history = new HistoryView(_cubit, [c](const AstrologyHistoryItemEntity& item) { c->loadHistoryItem(item); });
        rv->addWidget(_history, 1);
        rl->addWidget(right, 1);
        l->addWidget(row, 1);
    }
    void apply(const GptAstrologyState& s) override {
        _tabs->apply(s);
        _form->apply(s);
        const int n = int(s.historyList.size());
        _segments->apply(s.expandedRightPanelTab, QStringLiteral("Insights & Result"),
                         s.hasResult() ? std::optional(1) : std::nullopt, QStringLiteral("Reading History"),
                         n ? std::optional(n) : std::nullopt);
        const bool result = s.expandedRightPanelTab == 0;
        _resultScroll->setVisible(result);
        _history->setVisible(!result);
        _result->apply(s);
        _history->apply(s);
    }

  protected:
    // 520 px for the input column, but never more than 55 % of a window just past the narrow
    // layout, so the right panel keeps room to show its result.
    void resizeEvent(QResizeEvent* e) override {
        StateView::resizeEvent(e);
        _leftScroll->setFixedWidth(std::min(520, int(width() * 0.55)));
    }

  private:
    std::shared_ptr<GptAstrologyCubit> _cubit;
    TabSelector* _tabs;
    FormHost* _form;
    QScrollArea* _leftScroll;
    Segments* _segments;
    ResultView* _result;
    QScrollArea* _resultScroll;
    HistoryView* _history;
};

}  // namespace

QString tarotCardName(const QString& url) {
    // The first "/<digits>.jpg" of the address.
    for (qsizetype i = url.indexOf(u'/'); i >= 0; i = url.indexOf(u'/', i + 1)) {
        qsizetype j = i + 1;
        while (j < url.size() && url[j] >= u'0' && url[j] <= u'9') ++j;
        if (j == i + 1 || !QStringView(url).mid(j).startsWith(QLatin1String(".jpg"))) continue;
        bool ok = false;
        int n = url.mid(i + 1, j - i - 1).toInt(&ok);
        if (!ok) n = 0;
        if (n >= 1 && n <= 22) return QString::fromUtf8(kMajorArcana[n - 1].name);
        return QStringLiteral("Card #%1").arg(n);
    }
    return QStringLiteral("Tarot Card");
}

QString formatReadingDate(const std::optional<QString>& date, const std::optional<QString>& uploadedAt) {
    QString t = uploadedAt.value_or(QString()).trimmed();
    if (t.isEmpty()) t = date.value_or(QString()).trimmed();
    if (t.isEmpty()) return QStringLiteral("Recent");
    std::optional<QDateTime> parsed = text::parseIso8601(t);
    if (!parsed) {
        const QStringList parts = t.split(u' ');
        if (parts.size() == 2 && parts[0].split(u'-').size() == 3)
            parsed = text::parseIso8601(parts[0] + u'T' + parts[1]);
    }
    if (!parsed) return t;
    return QLocale::c().toString(parsed->toLocalTime(), QStringLiteral("MMM d, yyyy • h:mm AP"));
}

QWidget* makeGptAstrologyPage(std::shared_ptr<GptAstrologyCubit> cubit) {
    Page::Options o;
    o.makeView = [cubit](bool compact) -> StateView* {
        return compact ? static_cast<StateView*>(new CompactLayout(cubit)) : new ExpandedLayout(cubit);
    };
    o.ownMediumView = true;
    o.onState = [](Page* page, const GptAstrologyState& s) { Page::showMessages(page, page->holder(), s); };
    auto* page = new Page(cubit, std::move(o));
    page->setObjectName(QStringLiteral("astro-page"));
    cubit->fetchHistory();
    return page;
}

}  // namespace tovik::gpt_astrology
