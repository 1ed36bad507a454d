#include "features/gpt_stock/presentation/widgets/gpt_stock_predictions_tab.h"

#include "features/gpt_stock/presentation/widgets/gpt_stock_cards.h"
#include "ui_kit/components/buttons/tovik_app_button.h"
#include "ui_kit/components/forms/tovik_input_field.h"

#include <QLineEdit>

namespace tovik::gpt_stock {

QList<PredictionQuestion> gptStockMatchingPredictions(const QList<PredictionQuestion>& questions,
                                                      const QString& query) {
    const QString needle = query.toLower();
    if (needle.isEmpty()) return questions;
    QList<PredictionQuestion> out;
    for (const PredictionQuestion& q : questions)
        if (q.question.toLower().contains(needle)) out << q;
    return out;
}

namespace {

QWidget* questionCard(const PredictionQuestion& q) {
    const auto& scheme = ui::schemeOf(nullptr);
    auto* body = new QWidget;
    auto* c = ui::vbox(body, 8);
    auto* title = ui::styledText(q.question, 14, 600, scheme.onSurface);
    title->setObjectName(QStringLiteral("stock-prediction-question"));
    c->addWidget(title);
    for (const PredictionOption& o : q.options) {
        auto* line = new QWidget;
        auto* r = ui::hbox(line, 8);
        r->addWidget(ui::styledText(o.label, 13, 600, scheme.onSurfaceVariant, 1), 1);
        r->addWidget(ui::styledText(QString::number(o.probability) + u'%', 13, 600, scheme.onSurface, 1));
        c->addWidget(line);
    }
    auto* card = new GptStockCard(body, {}, QMargins(14, 12, 14, 12));
    card->setObjectName(QStringLiteral("stock-prediction-card"));
    return card;
}

QWidget* centred(const QString& text) {
    auto* box = new QWidget;
    auto* t = ui::styledText(text, 14, 400, ui::schemeOf(nullptr).onSurfaceVariant, 0, Qt::AlignCenter);
    t->setObjectName(QStringLiteral("stock-tab-empty"));
    ui::vbox(box, 0, QMargins(0, 32, 0, 32))->addWidget(t);
    return box;
}

bool loadingOf(const GptStockDetailsState& s) {
    return s.predictionsLoading;
}

}  // namespace

GptStockPredictionsTab::GptStockPredictionsTab(const GptStockDetailsState& s, bool inCard,
                                               GptStockDetailsActions actions)
    : _actions(std::move(actions)) {
    setObjectName(QStringLiteral("stock-predictions-tab"));
    const int side = inCard ? 16 : 24;
    _layout = ui::vbox(this, 12, QMargins(side, 16, side, 16));
    const auto& scheme = ui::schemeOf(nullptr);
    if (loadingOf(s)) {
        _layout->addWidget(shimmer::shimmerBox(0, 48, 12));
        for (int i = 0; i < 3; ++i) _layout->addWidget(shimmer::shimmerBox(0, 120, 14));
        setProperty("loading", true);
        return;
    }
    if (s.predictions.isEmpty()) {
        _layout->addWidget(centred(QStringLiteral("No predictions data available.")));
        return;
    }
    ui::TovikAppButton::Options clearOptions;
    clearOptions.backgroundColor = QColor(Qt::transparent);
    clearOptions.width = 28;
    clearOptions.height = 28;
    auto* clear = ui::TovikAppButton::icon(
        ui::TovikIcon::material(ui::MaterialIcons::clear).withSize(18).withColor(scheme.onSurfaceVariant),
        [this] {
            _field->setText(QString());
            if (_actions.clearPredictionsQuery) _actions.clearPredictionsQuery();
        },
        clearOptions);
    clear->setObjectName(QStringLiteral("stock-predictions-clear"));
    _clear = clear;
    ui::TovikInputField::Options o;
    o.hintText = QStringLiteral("Search prediction markets");
    o.prefix =
        new ui::TovikGlyph(ui::TovikIcon::material(ui::MaterialIcons::search), 20, scheme.onSurfaceVariant);
    o.suffix = clear;
    o.borderRadius = ui::CornerRadii::all(12);
    o.fillColor = scheme.surfaceContainerHighest;
    o.borderColor = QColor(Qt::transparent);
    o.onChanged = [this](const QString& text) {
        if (_actions.setPredictionsQuery) _actions.setPredictionsQuery(text);
    };
    _field = new ui::TovikInputField(o);
    _field->setObjectName(QStringLiteral("stock-predictions-field"));
    _layout->addWidget(_field);
    fillList(s);
}

void GptStockPredictionsTab::showState(const GptStockDetailsState& s) {
    if (_field) fillList(s);
}

void GptStockPredictionsTab::fillList(const GptStockDetailsState& s) {
    _clear->setVisible(s.hasPredictionsQuery());
    delete _list;
    _list = new QWidget;
    _list->setObjectName(QStringLiteral("stock-predictions-list"));
    auto* l = ui::vbox(_list, 12);
    const QList<PredictionQuestion> shown = gptStockMatchingPredictions(s.predictions, s.predictionsQuery);
    if (shown.isEmpty()) l->addWidget(centred(QStringLiteral("No predictions found for this search.")));
    for (const PredictionQuestion& q : shown) l->addWidget(questionCard(q));
    _layout->addWidget(_list);
}

}  // namespace tovik::gpt_stock
