/*
 * Shows one turn's report and keeps it current as the answer state changes. setState picks the
 * turn out of the whole state as a ResearchDocument, and only a document that differs from the
 * last one reaches rebuild, which replaces the scrolled content. The header is built once and just
 * has its title updated. The dialog function puts the same panel in a modal route and feeds it
 * through the caller's subscription.
 */
#include "features/answer/widgets/answer_deep_research_panel.h"

#include "app_shimmer_kit/shimmer_widgets.h"
#include "features/answer/presentation/answer_html.h"
#include "features/answer/widgets/answer_html_view.h"
#include "features/answer/widgets/answer_source_sheet.h"
#include "features/answer/widgets/answer_style.h"
#include "ui_kit/components/buttons/tovik_app_button.h"
#include "ui_kit/components/feedback/tovik_snack_bar.h"
#include "ui_kit/src/widgets/modal_route.h"
#include "ui_kit/src/widgets/tovik_text.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

namespace tovik::answer {

// A blank or missing title falls back to the given one. A turn id that is not in the state yields
// an empty document that is not loading, so no placeholder runs for it.
ResearchDocument ResearchDocument::of(const AnswerState& state, int turnId, const QString& fallbackTitle) {
    for (const auto& t : state.turns) {
        if (t.id != turnId) continue;
        QString title = (t.isCanvas() ? t.canvasTitle : t.deepResearchTitle).value_or(QString()).trimmed();
        if (title.isEmpty()) title = fallbackTitle;
        return {title, t.html, t.status == AnswerEntryStatus::answering};
    }
    return {fallbackTitle, QString(), false};
}

AnswerDeepResearchPanel::AnswerDeepResearchPanel(int turnId, QString title, std::function<void()> onClose,
                                                 bool asSidePanel, QWidget* parent)
    : QWidget(parent), _turnId(turnId), _title(std::move(title)), _side(asSidePanel) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    _header = new QWidget(this);
    _header->setFixedHeight(56);
    auto* row = new QHBoxLayout(_header);
    row->setContentsMargins(8, 0, 8, 0);
    auto* close = ui::TovikAppButton::icon(ui::TovikIcon::material(glyph::close).withSize(20),
                                           [onClose] {
                                               if (onClose) onClose();
                                           },
                                           {});
    close->setToolTip(QStringLiteral("Close"));
    row->addWidget(close);
    auto st = textStylesOf(parent ? parent : this).text16;
    st.fontWeight = 600;
    st.height = 1.3;
    auto* titleText = new ui::TovikText(_title, st, {.maxLines = 1}, _header);
    titleText->setObjectName(QStringLiteral("title"));
    row->addWidget(titleText, 1, Qt::AlignVCenter);
    auto* copy = ui::TovikAppButton::icon(ui::TovikIcon::material(glyph::copy).withSize(20),
                                          [this] { copyReport(); }, {});
    copy->setToolTip(QStringLiteral("Copy"));
    row->addWidget(copy);
    column->addWidget(_header);
    _scroll = new QScrollArea(this);
    _scroll->setFrameShape(QFrame::NoFrame);
    _scroll->setWidgetResizable(true);
    _scroll->viewport()->setAutoFillBackground(false);
    column->addWidget(_scroll, 1);
    setAttribute(Qt::WA_StyledBackground, false);
}

QString AnswerDeepResearchPanel::shownTitle() const {
    return _doc.title.isEmpty() ? _title : _doc.title;
}

void AnswerDeepResearchPanel::setState(const AnswerState& state) {
    const ResearchDocument doc = ResearchDocument::of(state, _turnId, _title);
    // The first document can equal a default ResearchDocument when its title is empty too, so the
    // flag makes sure the first call still builds the content.
    if (_hasDoc && doc == _doc) return;
    _doc = doc;
    _hasDoc = true;
    rebuild();
}

void AnswerDeepResearchPanel::rebuild() {
    if (auto* t = _header->findChild<ui::TovikText*>(QStringLiteral("title"))) t->setText(shownTitle());
    auto* content = new QWidget;
    auto* col = new QVBoxLayout(content);
    col->setContentsMargins(20, 16, 20, 16);
    const QString text = answerVisibleHtml(_doc.html).trimmed();
    if (!text.isEmpty()) {
        AnswerHtmlOptions o;
        o.flavor = AnswerHtmlOptions::Flavor::report;
        // The link handler holds the panel weakly, so it passes null, not a dangling pointer, if
        // it is called after the panel has gone.
        QPointer<QWidget> guard(this);
        o.onLink = [guard](const AnswerLinkActivation& link) { followAnswerLink(guard, link, link.text); };
        col->addWidget(new AnswerHtmlView(text, o, content));
    }
    // While the turn streams, the placeholder sits below the text that has come so far, or stands
    // alone when there is none yet.
    if (_doc.isLoading) {
        if (!text.isEmpty()) col->addSpacing(16);
        auto* shimmerBox = new QWidget(content);
        shimmerBox->setAccessibleName(QStringLiteral("Loading research"));
        auto* bars = new QVBoxLayout(shimmerBox);
        bars->setSpacing(12);
        // Each factor is a share of 600, for uneven line ends: 1.0 caps a bar at 600 wide and 0.56
        // at 336.
        for (double f : {1.0, 0.96, 0.88, 1.0, 0.92, 0.74, 0.84, 0.56}) {
            shimmer::AppShimmer::Options o;
            o.width = 600 * f;
            o.height = 14;
            o.radius = 6;
            auto* bar = new shimmer::AppShimmer(o, shimmerBox);
            bar->setFixedHeight(14);
            bar->setMaximumWidth(int(600 * f));
            bars->addWidget(bar);
        }
        col->addWidget(shimmerBox);
    }
    col->addStretch(1);
    // The scroll area takes ownership of the new content and deletes the previous one, so no
    // pointer into it may be kept across rebuilds.
    _scroll->setWidget(content);
}

// Copies the stored HTML as it came, not the answerVisibleHtml result on screen; the message
// appears only when there is HTML.
void AnswerDeepResearchPanel::copyReport() {
    QGuiApplication::clipboard()->setText(_doc.html);
    if (!_doc.html.isEmpty()) ui::TovikSnackBar::show(this, QStringLiteral("Copied to clipboard"));
}

void AnswerDeepResearchPanel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const auto& s = ui::schemeOf(this);
    // Beside the thread it shares the page's ground; the scheme's background is another colour.
    const QColor page = ui::themeOf(this).pageBackground;
    p.fillRect(rect(), !_side ? s.surface : page.isValid() ? page : s.background);
}

void showAnswerDeepResearchDialog(QWidget* context, const QString& title, int turnId,
                                  std::function<const AnswerState&()> state,
                                  std::function<void(std::function<void()>)> subscribe) {
    // The panel's close action is created before the route exists, so both share this holder,
    // which the push at the end fills. It turns null when the route is destroyed, and a late close
    // then does nothing.
    auto holder = std::make_shared<QPointer<ui::ModalRoute>>();
    auto* panel = new AnswerDeepResearchPanel(
        turnId, title,
        [holder] {
            if (*holder) (*holder)->close();
        },
        false);
    panel->setState(state());
    // The subscription may outlive the panel; the guard then makes its notifications do nothing.
    // Each live one reads the state afresh.
    QPointer<AnswerDeepResearchPanel> guard(panel);
    if (subscribe)
        subscribe([guard, state] {
            if (guard) guard->setState(state());
        });
    ui::ModalRoute::Options o = ui::ModalRoute::Options::fullWindow();
    o.barrierColor = ui::ModalRoute::Options().barrierColor;
    *holder = ui::ModalRoute::push(context, panel, o);
}

}  // namespace tovik::answer
