/*
 * Builds the country and city inputs for one person and moves that person's birth texts between
 * the widgets and a plain BirthInput. The chosen country sits in a shared string used by both the
 * dropdown's callback and the form, so it outlasts a rebuild of the widgets. The other values live
 * in the boxes and must be read before a rebuild and restored after it.
 */
#include "features/gpt_astrology/presentation/forms/birth_person_fields.h"

#include "features/gpt_astrology/presentation/forms/astrology_date_boxes.h"
#include "features/gpt_astrology/presentation/forms/astrology_time_boxes.h"
#include "features/gpt_astrology/presentation/widgets/astrology_parts.h"
#include "ui_kit/components/forms/tovik_dropdown.h"
#include "ui_kit/components/forms/tovik_input_field.h"
#include "ui_kit/src/country/country_catalog.h"
#include "ui_kit/src/widgets/box_layouts.h"

#include <QWidget>

namespace tovik::gpt_astrology {
namespace {

const QStringList& countries() {
    // The names are collected on the first call and the same list is returned from then on.
    static const QStringList names = [] {
        QStringList out;
        for (const auto& c : ui::CountryCatalog::countries()) out << c.name();
        return out;
    }();
    return names;
}

// The country list; the chosen name lives in `chosen`.
ui::TovikDropdown* countryDropdown(std::shared_ptr<QString> chosen, const QString& name) {
    ui::TovikDropdown::Options o;
    for (const QString& c : countries()) o.items << QVariant(c);
    // Starting from the shared string makes a rebuilt dropdown show the earlier choice.
    o.value = QVariant(*chosen);
    o.menuMaxHeightFactor = 0.4;
    o.onChanged = [chosen](const QVariant& v) {
        // An invalid or empty selection is ignored, so the last chosen country stays.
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

}  // namespace

QString defaultCountry() {
    // With an empty catalogue, value(0) yields an empty string where indexing would be out of
    // range.
    return countries().contains(QStringLiteral("United States")) ? QStringLiteral("United States")
                                                                 : countries().value(0);
}

BirthInput BirthPersonFields::values() const {
    // The initialisers are positional, so their order must follow BirthInput's members; as all are
    // texts, a swap would still compile. The date, time and city widgets must exist by now.
    return {date->day()->text(),  date->month()->text(),  date->year()->text(),
            time->hour()->text(), time->minute()->text(), *country,
            city->text()};
}

void BirthPersonFields::restore(const BirthInput& v) {
    // The country is left out because the dropdown reads it from the shared string while being
    // built.
    date->day()->setText(v.day);
    date->month()->setText(v.month);
    date->year()->setText(v.year);
    time->hour()->setText(v.hour);
    time->minute()->setText(v.min);
    city->setText(v.city);
}

QWidget* placeFields(QWidget* ctx, BirthPersonFields& p, const QString& prefix,
                     std::function<void(const QString&)> onDone) {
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

}  // namespace tovik::gpt_astrology
