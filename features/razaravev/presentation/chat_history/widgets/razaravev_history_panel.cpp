/*
 * Shows the stored chats as a panel with a fixed header above one exchangeable body: loading bars,
 * an error with retry, an empty notice or the list of cards. Each history state rebuilds the body
 * from scratch, and a change of the selected chat does so too while the list is up. A tap on a
 * card goes through choose, which updates the session, opens the chat's route and closes the
 * panel. Colours that depend on the theme are mostly read at paint time, so a rebuild is not what
 * keeps them current.
 */
#include "features/razaravev/presentation/chat_history/widgets/razaravev_history_panel.h"

#include "app_shimmer_kit/shimmer_widgets.h"
#include "core/theme/theme_data.h"
#include "features/razaravev/presentation/chat_history/cubit/razaravev_chat_history_cubit.h"
#include "features/razaravev/presentation/shell/cubit/razaravev_session_cubit.h"
#include "features/razaravev/presentation/shell/razaravev_screen_rules.h"
#include "features/razaravev/presentation/widgets/razaravev_home_views.h"
#include "features/razaravev/presentation/widgets/razaravev_screen_parts.h"
#include "features/razaravev/presentation/widgets/razaravev_theme.h"
#include "platform/paint/smooth_painter.h"
#include "ui_kit/components/states/tovik_empty_widget.h"
#include "ui_kit/components/states/tovik_error_widget.h"
#include "ui_kit/src/theme/app_theme.h"
#include "ui_kit/src/widgets/box_layouts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

namespace tovik::razaravev {
namespace {

class IconTile : public QWidget {
  public:
    IconTile(const RAzaravevHistoryCardLook& look, QWidget* parent) : QWidget(parent), _look(look) {
        ensureRAzaravevAssets();
        setFixedSize(40, 40);
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        paint::SmoothPainter p(this);
        p.setPen(Qt::NoPen);
        p.setBrush(razaravevSuggestionFill(this, QColor(_look.fill)));
        p.drawRoundedRect(QRectF(rect()), 12, 12);
        ui::TovikIcon::svg(_look.iconAsset).paint(p, QRectF(rect()), 18, QColor(_look.ink));
    }

  private:
    RAzaravevHistoryCardLook _look;
};

// The pill with the card's category label. The fill lambda takes its own copy of the colour value
// because it runs at later paints, when the look passed in need not exist any more.
QWidget* badge(const RAzaravevHistoryCardLook& look, QWidget* parent) {
    auto* pill = new ui::TovikPanel(
        {.border = QColor(Qt::transparent),
         .fillOf =
             [fill = look.badgeFill](const QWidget* w) { return razaravevSuggestionFill(w, QColor(fill)); },
         .radius = 9,
         .borderWidth = 0},
        parent);
    auto* l = new QHBoxLayout(pill);
    l->setContentsMargins(8, 2, 8, 2);
    ui::AppTextStyle st = ui::withWeight(ui::AppTheme::textStylesOrCompact(parent).text12, 600);
    st.fontSize = 11;
    auto* text = ui::styledLabel(look.badgeLabel, st, QColor(look.ink), pill, false);
    // A fixed vertical policy keeps the label at its text height, so the pill does not stretch
    // with the row.
    text->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    l->addWidget(text);
    return pill;
}

class ElidedLabel : public QWidget {
  public:
    // In the theme's onSurface, read at each paint: a theme switch repaints it in the new one.
    ElidedLabel(QString text, QFont font, QWidget* parent) : QWidget(parent), _text(std::move(text)) {
        setObjectName(QStringLiteral("razaravev-history-card-title"));
        setFont(font);
        // Measured with the font set just above, so the order of the two calls matters.
        setFixedHeight(fontMetrics().height() + 2);
        // Ignoring the text's width lets the layout make the label as narrow as it needs; a long
        // title is then cut with an ellipsis at paint time instead of widening the card beyond the
        // panel.
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    }
    const QString& text() const { return _text; }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setPen(ui::schemeOf(this).onSurface);
        p.drawText(rect(), Qt::AlignVCenter | Qt::AlignLeft,
                   fontMetrics().elidedText(_text, Qt::ElideRight, width()));
    }

  private:
    QString _text;
};

}  // namespace

RAzaravevHistoryPanel::RAzaravevHistoryPanel(std::shared_ptr<RAzaravevChatHistoryCubit> history,
                                             std::shared_ptr<RAzaravevSessionCubit> session,
                                             std::function<void(const QString&)> open,
                                             std::function<void()> close, QWidget* parent)
    : QWidget(parent),
      _history(std::move(history)),
      _session(std::move(session)),
      _open(std::move(open)),
      _close(std::move(close)) {
    setObjectName(QStringLiteral("razaravev-history-panel"));
    // Created before the header and bodies, so it lies beneath them from the start.
    auto* waves = new RAzaravevWaveBackdrop(true, this);
    waves->setObjectName(QStringLiteral("razaravev-history-waves"));
    // There is no bottom margin, so the list scrolls right to the panel's edge; the list brings
    // its own space at the end.
    _column = ui::vbox(this, 12, QMargins(12, 12, 12, 0));
    auto* header = new QHBoxLayout;
    header->setSpacing(6);
    auto* back = rzIconButton(ui::TovikIcon::svg(QStringLiteral("assets/svgs/backIcon.svg")), 22,
                              QStringLiteral("Back"), this);
    back->setObjectName(QStringLiteral("razaravev-history-back"));
    connect(back, &QAbstractButton::clicked, this, [this] {
        if (_close) _close();
    });
    header->addWidget(back, 0, Qt::AlignTop);
    auto* titles = new QVBoxLayout;
    titles->setSpacing(2);
    const auto& s = ui::AppTheme::textStylesOrCompact(this);
    const auto& c = ui::schemeOf(this);
    auto* title =
        ui::styledLabel(QStringLiteral("Chat History"), ui::withWeight(s.text20, 700), c.onSurface, this);
    rzThemeColour(title, &core::ColorScheme::onSurface);
    titles->addWidget(title);
    auto* lead = ui::styledLabel(QStringLiteral("Your past conversations, always at your fingertips."),
                                 s.text12, c.onSurfaceVariant, this);
    rzThemeColour(lead, &core::ColorScheme::onSurfaceVariant);
    titles->addWidget(lead);
    header->addLayout(titles, 1);
    _column->addLayout(header);
    rebuild();
    _states = _history->stream().listen([this](const RAzaravevChatHistoryState&) { rebuild(); });
    // The session state also carries the chosen model, so the last chat id is kept and other
    // changes do not rebuild the cards.
    auto selected = std::make_shared<std::optional<QString>>(_session->state().selectedChatId);
    _selection = _session->stream().listen([this, selected](const RAzaravevSessionState& st) {
        if (st.selectedChatId == *selected) return;
        *selected = st.selectedChatId;
        // Only the list marks the selection. A change during loading is not lost, because rebuild
        // reads the current selection when it creates the cards.
        if (_kind == QLatin1String("list")) rebuild();
    });
    // Keeps the waves across the full width at the panel's bottom edge without a resizeEvent
    // override. The size is already the new one when the event arrives, and returning false lets
    // the panel handle the event as usual. Being a child of the panel, the filter is deleted with
    // it.
    struct Waves : QObject {
        QWidget* panel;
        QWidget* waves;
        Waves(QWidget* p, QWidget* w) : QObject(p), panel(p), waves(w) {}
        bool eventFilter(QObject*, QEvent* e) override {
            if (e->type() == QEvent::Resize) {
                waves->setGeometry(0, panel->height() - RAzaravevWaveBackdrop::kHeight, panel->width(),
                                   RAzaravevWaveBackdrop::kHeight);
                waves->lower();
            }
            return false;
        }
    };
    installEventFilter(new Waves(this, waves));
}

RAzaravevHistoryPanel::~RAzaravevHistoryPanel() {
    _states.cancel();
    _selection.cancel();
}

void RAzaravevHistoryPanel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), ui::schemeOf(this).surface);
}

// The session learns the choice before the route opens, so what opens can already read it. The
// open callback must leave the panel alive, as the close callback is read from it afterwards.
// Selecting can also rebuild the list and so discard the very card whose tap is running, which is
// why rebuild defers the deletion.
void RAzaravevHistoryPanel::choose(const QString& chatId) {
    _session->selectChat(chatId);
    if (_open) _open(RAzaravevRoutes::threadLocation(chatId));
    if (_close) _close();
}

// Finds the cards by object name and reads back the properties rebuild stored on them. It searches
// the current body only, so cards of a replaced body still waiting for deletion are not counted;
// bodies other than the list give an empty result.
QStringList RAzaravevHistoryPanel::cardTitles() const {
    QStringList out;
    if (!_body) return out;
    for (auto* card : _body->findChildren<ui::TovikPanel*>(QStringLiteral("razaravev-history-card")))
        out << card->property("chatTitle").toString();
    return out;
}

// Gives an empty string when no card is marked, for example when the selected chat is not in the
// list.
QString RAzaravevHistoryPanel::selectedCardTitle() const {
    if (!_body) return {};
    for (auto* card : _body->findChildren<ui::TovikPanel*>(QStringLiteral("razaravev-history-card")))
        if (card->property("selected").toBool()) return card->property("chatTitle").toString();
    return {};
}

// Swaps the body for one that fits the current history state and records which kind it is in
// _kind, which the selection listener relies on.
void RAzaravevHistoryPanel::rebuild() {
    if (_body) {
        _column->removeWidget(_body);
        // Deletion is deferred because the call may come from inside the old body: a card tap
        // changes the selection, and the retry button starts a load that emits the loading state.
        _body->deleteLater();
        _body = nullptr;
    }
    // A local copy: failure and chats below point into it, so they hold until the end of this
    // method but must not be kept in callbacks.
    const RAzaravevChatHistoryState st = _history->state();
    const auto& s = ui::AppTheme::textStylesOrCompact(this);
    if (std::holds_alternative<RAzaravevChatHistoryLoadInProgress>(st)) {
        _kind = QStringLiteral("loading");
        _body = new QWidget(this);
        auto* col = ui::vbox(_body, 10);
        // Six bars of 84 px with gaps of 10 px take 6 * 84 + 5 * 10 = 554 px; the stretch below
        // them takes up the rest.
        for (int i = 0; i < 6; ++i) {
            shimmer::AppShimmer::Options o;
            o.height = 84;
            o.radius = core::tokens::radius::xxl;
            auto* bar = new shimmer::AppShimmer(o, _body);
            bar->setFixedHeight(84);
            bar->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
            col->addWidget(bar);
        }
        col->addStretch(1);
    } else if (const auto* failure = std::get_if<RAzaravevChatHistoryLoadFailure>(&st)) {
        _kind = QStringLiteral("failure");
        ui::TovikErrorWidget::Options o;
        o.title = QStringLiteral("Something went wrong");
        o.message = failure->message;
        // The retry callback holds the cubit weakly, so the error view does not keep it alive, and
        // a click after its end does nothing. The task from load is dropped on purpose: its
        // outcome arrives through the state stream.
        std::weak_ptr<RAzaravevChatHistoryCubit> history = _history;
        o.retry = [history] {
            if (auto h = history.lock()) (void)h->load();
        };
        o.retryLabel = QStringLiteral("Try Again");
        o.icon = ui::TovikIcon::material(ui::MaterialIcons::errorOutline);
        _body = new QWidget(this);
        auto* col = new QVBoxLayout(_body);
        auto* error = new ui::TovikErrorWidget(o, _body);
        error->setObjectName(QStringLiteral("razaravev-history-error"));
        error->setMaximumWidth(440);
        // One part of the free height goes above and two below: with 300 px to spare, the error
        // starts 100 px down, a little above the middle.
        col->addStretch(1);
        col->addWidget(error, 0, Qt::AlignHCenter);
        col->addStretch(2);
    } else {
        const auto& chats = std::get<RAzaravevChatHistoryLoadSuccess>(st).chats;
        if (chats.isEmpty()) {
            _kind = QStringLiteral("empty");
            ui::TovikEmptyWidget::Options o;
            o.title = QStringLiteral("No chats yet");
            o.message = QStringLiteral("Start a new conversation to see your history here.");
            o.icon = ui::TovikIcon::material(ui::MaterialIcons::chatBubble);
            _body = new QWidget(this);
            auto* col = new QVBoxLayout(_body);
            auto* empty = new ui::TovikEmptyWidget(o, _body);
            empty->setObjectName(QStringLiteral("razaravev-history-empty"));
            empty->setMaximumWidth(420);
            col->addWidget(empty, 0, Qt::AlignHCenter);
            col->addStretch(1);
        } else {
            _kind = QStringLiteral("list");
            auto* scroll = new QScrollArea(this);
            scroll->setFrameShape(QFrame::NoFrame);
            scroll->setWidgetResizable(true);
            scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
            scroll->viewport()->setAutoFillBackground(false);
            scroll->setStyleSheet(QStringLiteral("QScrollArea{background:transparent;}"));
            auto* list = new QWidget(scroll);
            list->setAutoFillBackground(false);
            // The 120 px at the bottom let the last card scroll up clear of the panel's edge and
            // the waves there.
            auto* col = ui::vbox(list, 10, QMargins(0, 0, 0, 120));
            const std::optional<QString> selected = _session->state().selectedChatId;
            for (const RAzaravevChatSummary& chat : chats) {
                // With no chat selected, no card is marked.
                const bool isSelected = selected && *selected == chat.id;
                const RAzaravevHistoryCardLook& look = RAzaravevHistoryCardLook::forTitle(chat.title);
                auto* card = new ui::TovikPanel(
                    {.border = isSelected ? core::tokens::color::link : QColor(Qt::transparent),
                     .fillOf = [](const QWidget* w) { return ui::schemeOf(w).surfaceContainerLow; },
                     .radius = core::tokens::radius::sheet,
                     .borderWidth = isSelected ? 1.5 : 0},
                    list);
                card->setObjectName(QStringLiteral("razaravev-history-card"));
                // Read back by cardTitles and selectedCardTitle, so the names must match theirs.
                card->setProperty("chatTitle", chat.title);
                card->setProperty("chatId", chat.id);
                card->setProperty("selected", isSelected);
                card->setCursor(Qt::PointingHandCursor);
                // Copied because chat belongs to the local state, which is gone by the time the
                // card is tapped.
                const QString id = chat.id;
                card->setOnTap([this, id] { choose(id); });
                auto* row = ui::hbox(card, 12, QMargins(12, 12, 12, 12));
                row->addWidget(new IconTile(look, card), 0, Qt::AlignTop);
                auto* texts = new QVBoxLayout;
                texts->setSpacing(8);
                texts->addWidget(new ElidedLabel(chat.title, ui::withWeight(s.text14, 600).font(), card));
                auto* bottom = new QHBoxLayout;
                bottom->addWidget(badge(look, card));
                bottom->addStretch(1);
                auto* chevron = rzIconButton(ui::TovikIcon::material(ui::MaterialIcons::chevronRight), 18,
                                             QString(), card, 20);
                // The chevron is mere decoration: mouse events pass through it, so a tap there
                // counts as a tap on the card.
                chevron->setAttribute(Qt::WA_TransparentForMouseEvents);
                chevron->setIconColor([](const QWidget* w) { return ui::schemeOf(w).onSurfaceVariant; });
                bottom->addWidget(chevron);
                texts->addLayout(bottom);
                row->addLayout(texts, 1);
                col->addWidget(card);
            }
            col->addStretch(1);
            scroll->setWidget(list);
            // Comes after setWidget, which switches the list's background filling on again
            // whatever was set before; a filled list would cover the surface and the waves.
            rzTransparent(scroll);
            _body = scroll;
        }
    }
    _body->setProperty("bodyKind", _kind);
    // The stretch gives the body all the height the header leaves.
    _column->addWidget(_body, 1);
}

}  // namespace tovik::razaravev
