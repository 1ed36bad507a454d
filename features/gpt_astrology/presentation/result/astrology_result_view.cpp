/*
 * Shows the reading of the selected tab, or a hint when there is none. keyOf() gathers the parts
 * of the state that the content depends on, and present() clears the column and builds it anew
 * from the state. The header with its copy button is common to the four kinds; the cards below
 * come from the matching section function.
 */
#include "features/gpt_astrology/presentation/result/astrology_result_view.h"

#include "features/gpt_astrology/presentation/gpt_astrology_cubit.h"
#include "features/gpt_astrology/presentation/result/astrology_copy_button.h"
#include "features/gpt_astrology/presentation/result/astrology_result_sections.h"
#include "features/gpt_astrology/presentation/widgets/astrology_parts.h"
#include "ui_kit/src/widgets/box_layouts.h"
#include "ui_kit/src/widgets/tovik_text.h"

namespace tovik::gpt_astrology {

// Trims first, so a text of nothing but spaces counts as empty and falls back to a short title
// built from the result's tab.
QString copyTextOf(const GptAstrologyState& s) {
    const QString t = s.formattedResultText().value_or(QString()).trimmed();
    if (!t.isEmpty()) return t;
    return QStringLiteral("Astrology ") + (s.currentResultTab ? label(*s.currentResultTab) : QString()) +
           QStringLiteral(" Reading");
}

AstrologyResultView::AstrologyResultView(std::shared_ptr<GptAstrologyCubit> cubit)
    : KeyedView(std::move(cubit)) {
    setObjectName(QStringLiteral("astro-result"));
    _layout = ui::vbox(this, 14);
}

// Holds the selections and results that present() and the sections draw from. A state field newly
// used there belongs in this key as well.
AstrologyResultKey AstrologyResultView::keyOf(const GptAstrologyState& s) const {
    return {s.selectedTab,      s.numerologySubtype, s.natalChartSubtype,   s.compatibilitySubtype,
            s.numerologyResult, s.natalChartResult,  s.compatibilityResult, s.tarotResult};
}

void AstrologyResultView::present(const GptAstrologyState& s, const AstrologyResultKey&) {
    // The column is rebuilt from nothing; without this, new cards would be added below the old
    // ones.
    ui::clearLayout(_layout);
    if (!s.hasResult()) {
        // Indexed by the tab's enum value, so the rows must keep the enum's order and a fifth kind
        // would need a fifth row.
        static const char* empty[4][2] = {
            {"No numerology reading yet",
             "Enter a birth date and full name to calculate a life path or expression number."},
            {"No natal chart yet", "Add a birth date, time, and place to map planetary positions."},
            {"No compatibility reading yet", "Add both birth details to compare the two charts."},
            {"No tarot reading yet",
             "Choose three cards for love, career, and finance, or open a saved reading."}};
        const int i = int(s.selectedTab);
        _layout->addWidget(emptyState(QString::fromUtf8(empty[i][0]), QString::fromUtf8(empty[i][1]),
                                      QStringLiteral("astro-result-empty")),
                           0, Qt::AlignHCenter);
        // The stretch takes the spare height and keeps the hint at the top.
        _layout->addStretch();
        return;
    }
    auto* head = new QWidget;
    auto* hr = ui::hbox(head, 8);
    hr->addWidget(assistant_kit::assistantText(QStringLiteral("Result & Insights"), 17, 700,
                                               ui::schemeOf(this).onSurface, 1),
                  1);
    auto c = _cubit;
    // Reads the cubit's state when the text is asked for. Capturing `s` by reference instead could
    // leave it dangling after present() returns.
    hr->addWidget(new AstrologyCopyButton([c] { return copyTextOf(c->state()); }, this));
    _layout->addWidget(head);
    // The sections dereference their results unchecked, so the empty case has to return before
    // this point.
    switch (s.selectedTab) {
        case AstrologyTabType::numerology:
            numerologySection(_layout, s, this);
            break;
        case AstrologyTabType::natalChart:
            natalSection(_layout, s, this);
            break;
        case AstrologyTabType::compatibility:
            compatibilitySection(_layout, s, this);
            break;
        case AstrologyTabType::tarotPredictions:
            tarotSection(_layout, s, this);
            break;
    }
    _layout->addStretch();
}

}  // namespace tovik::gpt_astrology
