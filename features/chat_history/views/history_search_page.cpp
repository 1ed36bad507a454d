/*
 * Builds a search page that keeps no search state in its widgets. Typing goes to the cubit, and
 * each state the cubit emits comes back through render, which replaces the whole content of the
 * scroll area with a notice or a column of result cards. A click on a card hands its id and title
 * to openAnswerSession. The page also ends the cubit's work, since its destructor closes it.
 */
#include "features/chat_history/views/history_search_page.h"

#include "features/chat_history/public/open_answer_session.h"
#include "ui_kit/public/theme_of.h"
#include "ui_kit/public/tovik_styled_text.h"
#include "ui_kit/src/theme/typography/app_text_style.h"
#include "ui_kit/src/widgets/box_layouts.h"
#include "ui_kit/src/widgets/material_icons.h"
#include "ui_kit/src/widgets/tovik_icon.h"

#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace tovik::chat_history {
namespace {

// The colour and the pixel ratio are read from `on` at the time of the call, so a pixmap keeps the
// theme and the sharpness it was drawn with until someone calls this again.
QPixmap glyph(char32_t codePoint, int size, const QWidget* on) {
    return ui::iconPixmap(ui::TovikIcon::material(codePoint), size, ui::schemeOf(on).onSurfaceVariant,
                          on->devicePixelRatioF());
}

// A Material glyph over the title (no glyph: the three dots of a search under way). Emoji drew
// from whatever font had them, in colour or not at all.
QWidget* emptyView(const QWidget* page, char32_t icon, const QString& title, const QString& message) {
    // Created without a parent on purpose: render passes it to the scroll area, which becomes its
    // owner. `page` serves only for the glyph's colour and scale.
    auto* w = new QWidget;
    w->setObjectName(QStringLiteral("history-search-empty"));
    auto* col = new QVBoxLayout(w);
    // This stretch and its twin after the message share the spare height, which keeps the notice
    // in the vertical middle.
    col->addStretch();
    auto* i =
        ui::namedLabel(icon ? QString() : QStringLiteral("…"), 400, 32, QStringLiteral("empty-icon"), w);
    if (icon) i->setPixmap(glyph(icon, 40, page));
    i->setAlignment(Qt::AlignCenter);
    col->addWidget(i);
    auto* t = ui::namedLabel(title, 600, 16, QStringLiteral("empty-title"), w);
    t->setAlignment(Qt::AlignCenter);
    col->addWidget(t);
    auto* m = ui::namedLabel(message, 400, 13, QStringLiteral("empty-message"), w);
    m->setAlignment(Qt::AlignCenter);
    // A query or a failure message can be wider than the page, so this line has to wrap.
    m->setWordWrap(true);
    col->addWidget(m);
    col->addStretch();
    return w;
}

}  // namespace

HistorySearchPage::HistorySearchPage(std::shared_ptr<HistorySearchCubit> cubit, QWidget* parent)
    : QWidget(parent), _cubit(std::move(cubit)) {
    setObjectName(QStringLiteral("history-search-page"));
    setAccessibleName(QStringLiteral("Search conversations"));
    auto* col = ui::vbox(this, 10, QMargins(20, 16, 20, 16));
    col->addWidget(ui::namedLabel(QStringLiteral("Search conversations"), 700, 22,
                                  QStringLiteral("history-search-title"), this));
    _description = ui::namedLabel(QStringLiteral("Find a chat in your history."), 400, 13,
                                  QStringLiteral("history-search-description"), this);
    col->addWidget(_description);
    auto* row = new QHBoxLayout;
    _field = new QLineEdit(this);
    _field->setObjectName(QStringLiteral("history-search-field"));
    _field->setPlaceholderText(QStringLiteral("Search conversations"));
    _field->addAction(QIcon(glyph(ui::MaterialIcons::search, 18, this)), QLineEdit::LeadingPosition);
    _field->setMinimumHeight(40);
    row->addWidget(_field, 1);
    _clear = new QToolButton(this);
    _clear->setObjectName(QStringLiteral("history-search-clear"));
    _clear->setIcon(QIcon(glyph(ui::MaterialIcons::close, 18, this)));
    _clear->setIconSize(QSize(18, 18));
    _clear->setToolTip(QStringLiteral("Clear"));
    _clear->setAccessibleName(QStringLiteral("Clear"));
    _clear->hide();
    row->addWidget(_clear);
    col->addLayout(row);
    _results = new QScrollArea(this);
    _results->setObjectName(QStringLiteral("history-search-results"));
    _results->setWidgetResizable(true);
    _results->setFrameShape(QFrame::NoFrame);
    col->addWidget(_results, 1);
    // textChanged fires for changes made in code as well as for typing, so whatever sets the
    // field's text also starts or changes a search.
    connect(_field, &QLineEdit::textChanged, this, [this](const QString& t) { _cubit->queryChanged(t); });
    // Emptying a field that has text first sends queryChanged("") through the connection above,
    // and clear() follows. When the field is already empty no signal fires, and the explicit
    // clear() is what still resets the cubit.
    connect(_clear, &QToolButton::clicked, this, [this] {
        _field->clear();
        _cubit->clear();
    });
    // Subscribing and drawing come last because render uses both the clear button and the scroll
    // area. The direct call draws the state the cubit already has, without waiting for it to emit
    // one.
    _states = _cubit->stream().listen([this](const HistorySearchState& s) { render(s); });
    render(_cubit->state());
}

// The subscription goes first, so nothing the cubit emits while closing can reach render on a page
// that is being destroyed. The cubit is closed even if others still hold the shared pointer, so it
// should not be shared with a page that lives on.
HistorySearchPage::~HistorySearchPage() {
    _states.cancel();
    _cubit->close();
}

void HistorySearchPage::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    // Focus waits for the next turn of the event loop, after the show has been handled. The page
    // may be hidden again by then, hence the check, and with `this` as the context the call is
    // dropped if the page is gone.
    QTimer::singleShot(0, this, [this] {
        if (isVisible()) _field->setFocus();
    });
}

void HistorySearchPage::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    // Measured on the window and not on the page, whose own width may be smaller. At 600 the
    // description shows, at 599 it is hidden, the same limit answerSessionTarget uses.
    _description->setVisible(window()->width() >= 600);
}

// Finds the cards by object name among the direct children of the current view, so the name here
// must match the one render sets. In the states other than ready the list is empty. The pointers
// hold only until the next render.
QList<QWidget*> HistorySearchPage::cards() const {
    QList<QWidget*> out;
    if (auto* w = _results->widget())
        for (auto* c :
             w->findChildren<QWidget*>(QStringLiteral("history-search-card"), Qt::FindDirectChildrenOnly))
            out.append(c);
    return out;
}

// Draws a state from scratch: each branch makes a new parentless view, and the last line installs
// it. A new status needs its own branch, because setWidget ignores a null view and the old content
// would stay.
void HistorySearchPage::render(const HistorySearchState& s) {
    _clear->setVisible(!s.query.isEmpty());
    QWidget* view = nullptr;
    switch (s.status) {
        case HistorySearchStatus::idle:
            view = emptyView(this, ui::MaterialIcons::search, QStringLiteral("Search conversations"),
                             QStringLiteral("Type to find a chat in your history."));
            break;
        case HistorySearchStatus::loading:
            view = emptyView(this, 0, QString(), QString());
            break;
        case HistorySearchStatus::empty:
            view = emptyView(this, ui::MaterialIcons::search, QStringLiteral("No results"),
                             QStringLiteral("No conversations match “") + s.query + QStringLiteral("”."));
            break;
        case HistorySearchStatus::failure:
            view = emptyView(this, ui::MaterialIcons::errorOutlineRounded,
                             QStringLiteral("Can't load history"), s.message);
            break;
        case HistorySearchStatus::ready: {
            view = new QWidget;
            auto* col = ui::vbox(view, 8);
            for (const auto& item : s.matches) {
                auto* card = new QPushButton(view);
                card->setObjectName(QStringLiteral("history-search-card"));
                card->setProperty("chatId", item.id);
                card->setFlat(true);
                // A push button takes its size hint from its own text and icon, and this one has
                // neither. Without a minimum height the layout inside it would be squeezed.
                card->setMinimumHeight(58);
                card->setStyleSheet(QStringLiteral(
                    "QPushButton{border:1px solid #e2e2e8;border-radius:12px;text-align:left;}"));
                auto* row = new QHBoxLayout(card);
                row->setContentsMargins(14, 8, 14, 8);
                auto* texts = new QVBoxLayout;
                auto* title =
                    ui::namedLabel(item.displayTitle(), 600, 16, QStringLiteral("card-title"), card);
                // Titles are shown as written, so a title with tags in it is not drawn as rich
                // text.
                title->setTextFormat(Qt::PlainText);
                texts->addWidget(title);
                const QString sub = HistorySearchCubit::subtitle(item);
                if (!sub.isEmpty()) {
                    auto* subtitle = ui::namedLabel(sub, 300, 12, QStringLiteral("card-subtitle"), card);
                    subtitle->setTextFormat(Qt::PlainText);
                    subtitle->setEnabled(false);
                    texts->addWidget(subtitle);
                }
                row->addLayout(texts, 1);
                const QString date = HistorySearchCubit::dateLabel(item.lastUpdated);
                if (!date.isEmpty())
                    row->addWidget(ui::namedLabel(date, 400, 12, QStringLiteral("card-date"), card));
                // Copies for the click handler: `item` refers into the state passed to render,
                // which may be gone by the time of the click.
                const QString id = item.id, display = item.displayTitle();
                connect(card, &QPushButton::clicked, this,
                        [this, id, display] { openAnswerSession(this, id, display); });
                col->addWidget(card);
            }
            // Takes up the spare height, so a few cards stay at the top at their own size.
            col->addStretch();
            break;
        }
    }
    // The scroll area takes ownership, deletes the previous view with its cards and scrolls back
    // to the top.
    _results->setWidget(view);
}

}  // namespace tovik::chat_history
