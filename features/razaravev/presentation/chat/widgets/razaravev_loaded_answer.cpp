/*
 * Shows one research turn as a column of sections that setTurn fills, shows or hides as the turn
 * goes from running to complete. It keeps the graphs, connectors and artefacts last shown and
 * rebuilds a section only when its list differs, so streamed text does not recreate the cards.
 * Tapping a connector tag opens a bottom sheet built from that same shown list. Like and dislike
 * are sent to the thread cubit, and the thumbs are drawn from the feedback in its state. The
 * constructor lays out empty sections, so setTurn has to follow before there is content to see.
 */
#include "features/razaravev/presentation/chat/widgets/razaravev_loaded_answer.h"

#include "core/theme/theme_data.h"
#include "features/razaravev/presentation/chat/cubit/razaravev_thread_cubit.h"
#include "features/razaravev/presentation/chat/widgets/razaravev_answer_html.h"
#include "features/razaravev/presentation/chat/widgets/razaravev_artefact_card.h"
#include "features/razaravev/presentation/chat/widgets/razaravev_graph_cards.h"
#include "features/razaravev/presentation/chat/widgets/razaravev_progress_views.h"
#include "features/razaravev/presentation/widgets/razaravev_screen_parts.h"
#include "features/razaravev/presentation/widgets/razaravev_theme.h"
#include "platform/paint/smooth_painter.h"
#include "ui_kit/components/images/tovik_images.h"
#include "ui_kit/src/theme/app_theme.h"
#include "ui_kit/src/widgets/box_layouts.h"
#include "ui_kit/src/widgets/flow_layout.h"
#include "ui_kit/src/widgets/modal_route.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <QScrollArea>
#include <QUrl>
#include <QVBoxLayout>

namespace tovik::razaravev {
namespace {

// Empties a layout from the front until takeAt returns null. Widgets go through deleteLater, so
// one whose own signal handler led here stays alive until control is back in the event loop. A
// nested layout is its own layout item, so its contents are cleared first and deleting the item
// then removes the layout itself.
void clearLayout(QLayout* layout) {
    while (QLayoutItem* item = layout->takeAt(0)) {
        if (QWidget* w = item->widget()) w->deleteLater();
        if (QLayout* l = item->layout()) clearLayout(l);
        delete item;
    }
}

// Paints one Material glyph in a fixed square. The colour is a function asked at each paint, so a
// repaint after a theme change picks up the new scheme without the glyph being told.
class Glyph : public QWidget {
  public:
    Glyph(char32_t glyph, double size, std::function<QColor(const QWidget*)> color, QWidget* parent)
        : QWidget(parent), _glyph(glyph), _size(size), _color(std::move(color)) {
        setFixedSize(int(size), int(size));
        // Lets clicks fall through to the panel beneath, so tapping the glyph counts as tapping
        // the panel.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    void setGlyph(char32_t g) {
        _glyph = g;
        update();
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        paint::SmoothPainter p(this);
        ui::TovikIcon::material(_glyph).paint(p, QRectF(rect()), _size, _color(this));
    }

  private:
    char32_t _glyph;
    double _size;
    std::function<QColor(const QWidget*)> _color;
};

QColor onSurface(const QWidget* w) {
    return ui::schemeOf(w).onSurface;
}
QColor onSurfaceVariant(const QWidget* w) {
    return ui::schemeOf(w).onSurfaceVariant;
}

// Strict parsing rejects malformed text, and the scheme test turns away file and data URLs as well
// as text without a scheme. QUrl lower-cases the scheme, so an address written with HTTPS passes
// too.
bool isWebAddress(const QString& text) {
    const QUrl url(text, QUrl::StrictMode);
    return url.isValid() && (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https"));
}

// The connector's favicon (web addresses only), else the apps grid.
QWidget* connectorMark(const QString& favicon, double size, QWidget* parent) {
    auto* holder = new QWidget(parent);
    holder->setFixedSize(int(size), int(size));
    auto* grid = new Glyph(ui::MaterialIcons::apps, size, onSurface, holder);
    if (!favicon.isEmpty() && isWebAddress(favicon)) {
        ui::TovikNetworkImage::Options o;
        o.src = favicon;
        o.width = size;
        o.height = size;
        // A 28 px mark gets corners of 6, while a 16 px one asks for a radius of 16, more than
        // half its side, for a round look.
        o.radius = size > 20 ? 6 : size;
        o.useShimmer = false;
        // The grid waits hidden under the image and comes back only if the image reports an error.
        grid->hide();
        // The raw grid pointer is valid here because the holder owns both the grid and the image.
        // The empty widget returned fills the error slot, leaving the raised grid as what is seen.
        o.errorBuilder = [grid](QWidget*, const QString&, const QString&) -> QWidget* {
            grid->show();
            grid->raise();
            return new QWidget;
        };
        auto* img = new ui::TovikNetworkImage(o, holder);
        img->setGeometry(0, 0, int(size), int(size));
    }
    return holder;
}

// The sheet of the connector apps, the tapped one outlined in blue.
QWidget* connectorsSheet(const QList<RAzaravevConnector>& connectors, const QString& selectedId,
                         QWidget* context) {
    auto* sheet = new ui::TovikPanel({.border = QColor(Qt::transparent),
                                      .fillOf = [](const QWidget* w) { return ui::schemeOf(w).surface; },
                                      .radius = core::tokens::radius::xxl,
                                      .borderWidth = 0,
                                      .corners = std::array<double, 4>{20, 20, 0, 0}});
    sheet->setObjectName(QStringLiteral("razaravev-connectors-sheet"));
    // The sheet has no parent while it is built, so text styles and label colours come from the
    // widget that opens it.
    const auto& s = ui::AppTheme::textStylesOrCompact(context);
    const auto& c = ui::schemeOf(context);
    auto* col = ui::vbox(sheet, 10, QMargins(18, 10, 18, 18));
    auto* handle =
        new ui::TovikPanel({.border = QColor(Qt::transparent),
                            .fillOf = [](const QWidget* w) { return ui::schemeOf(w).outlineVariant; },
                            .radius = 2,
                            .borderWidth = 0},
                           sheet);
    handle->setFixedSize(36, 4);
    col->addWidget(handle, 0, Qt::AlignHCenter);
    auto* header = new QHBoxLayout;
    header->addWidget(
        ui::styledLabel(QStringLiteral("Connectors"), ui::withWeight(s.text20, 700), c.onSurface, sheet), 1);
    auto* close = rzIconButton(ui::TovikIcon::material(ui::MaterialIcons::expandMore), 22,
                               QStringLiteral("Close"), sheet);
    close->setObjectName(QStringLiteral("razaravev-connectors-close"));
    // The route is looked up at the click, because the sheet belongs to none while it is being
    // built.
    QObject::connect(close, &QAbstractButton::clicked, sheet, [sheet] {
        if (auto* route = ui::ModalRoute::of(sheet)) route->close();
    });
    header->addWidget(close);
    col->addLayout(header);
    ui::AppTextStyle caption = ui::withWeight(s.text12, 600);
    caption.letterSpacing = 0.6;
    col->addWidget(ui::styledLabel(QStringLiteral("FROM YOUR APPS"), caption, c.onSurfaceVariant, sheet));
    // Only the cards scroll; the handle, the header and the caption stay in place above them.
    auto* scroll = new QScrollArea(sheet);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    auto* list = new QWidget(scroll);
    auto* cards = ui::vbox(list, 10);
    for (const RAzaravevConnector& con : connectors) {
        // The id alone decides the outline. An id that matches no connector leaves the cards with
        // the thin border, and connectors sharing the id are all outlined.
        const bool selected = con.id == selectedId;
        auto* card = new ui::TovikPanel(
            {.fillOf =
                 [](const QWidget* w) {
                     return razaravevSuggestionFill(w, core::tokens::color::chipGreyLight);
                 },
             .borderOf =
                 selected ? ui::TovikPanel::ColorOf([](const QWidget*) { return core::tokens::color::link; })
                          : ui::TovikPanel::ColorOf(
                                [](const QWidget* w) { return ui::schemeOf(w).outlineVariant; }),
             .radius = core::tokens::radius::xl,
             .borderWidth = selected ? 2.0 : 1.0},
            list);
        card->setObjectName(selected ? QStringLiteral("razaravev-connector-card-selected")
                                     : QStringLiteral("razaravev-connector-card"));
        auto* row = ui::hbox(card, 12, QMargins(14, 12, 14, 12));
        row->addWidget(connectorMark(con.favicon, 28, card), 0, Qt::AlignTop);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(2);
        // The tag label stands in for a missing product name, so the card's heading follows the
        // text on the tag in that case.
        texts->addWidget(ui::styledLabel(con.product.isEmpty() ? con.tagLabel() : con.product,
                                         ui::withWeight(s.text16, 700), c.onSurface, card));
        if (!con.siteName.isEmpty())
            texts->addWidget(ui::styledLabel(con.siteName, s.text14, c.onSurface, card));
        if (!con.detail.isEmpty())
            texts->addWidget(ui::styledLabel(con.detail, s.text14, c.onSurfaceVariant, card));
        row->addLayout(texts, 1);
        cards->addWidget(card);
    }
    // Takes up spare height, so a few cards stay at the top instead of spreading over the sheet.
    cards->addStretch(1);
    scroll->setWidget(list);
    col->addWidget(scroll, 1);
    const QWidget* window = context->window();
    // The sheet may take 72 % of the window's height and asks for 160 px plus 84 per connector
    // within that limit. In a window 1000 px high the limit is 720: six connectors ask for 664,
    // while seven would need 748 and get 720, with the rest reached by scrolling.
    const int maxHeight = int((window ? window->height() : 800) * 0.72);
    sheet->setMaximumHeight(maxHeight);
    sheet->setMinimumHeight(std::min(maxHeight, 160 + 84 * int(connectors.size())));
    return sheet;
}

}  // namespace

// ---- finished steps -----------------------------------------------------------------------------

char32_t RAzaravevFinishedSteps::iconFor(const QString& stepId) {
    // Only the start of the id counts, and case matters: "conn_12" gets the connector glyph,
    // "synthesize_2" the edit glyph, and an id matching neither, even an empty one, the play
    // glyph.
    if (stepId.startsWith(QLatin1String("synthesize"))) return ui::MaterialIcons::edit;
    if (stepId.startsWith(QLatin1String("conn_"))) return ui::MaterialIcons::connector;
    return ui::MaterialIcons::play;
}

// Builds the tappable header and the bordered list once, with no text or rows in them. rebuild
// fills both and is called last, because it needs _title, _chevron and _list to exist.
RAzaravevFinishedSteps::RAzaravevFinishedSteps(const QList<RAzaravevAnswerStep>& steps, QWidget* parent)
    : QWidget(parent), _steps(steps) {
    setObjectName(QStringLiteral("razaravev-finished-steps"));
    // Starts open when a step is still unfinished and closed otherwise, which includes an empty
    // list. setSteps does not decide this again, so an update never undoes a toggle by the user.
    _expanded =
        std::any_of(steps.begin(), steps.end(), [](const RAzaravevAnswerStep& s) { return !s.isDone; });
    auto* col = ui::vbox(this, 8);
    auto* header = new ui::TovikPanel({.fill = QColor(Qt::transparent),
                                       .border = QColor(Qt::transparent),
                                       .radius = core::tokens::radius::md,
                                       .borderWidth = 0},
                                      this);
    header->setObjectName(QStringLiteral("razaravev-finished-header"));
    header->setCursor(Qt::PointingHandCursor);
    header->setOnTap([this] { toggle(); });
    auto* hl = ui::hbox(header, 4, QMargins(0, 4, 0, 4));
    _title = ui::styledLabel(QString(), ui::AppTheme::textStylesOrCompact(this).text14,
                             ui::schemeOf(this).onSurfaceVariant, header, false);
    _title->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    hl->addWidget(_title);
    _chevron = new Glyph(ui::MaterialIcons::chevronRight, 18, onSurfaceVariant, header);
    hl->addWidget(_chevron);
    hl->addStretch(1);
    col->addWidget(header);
    _list =
        new ui::TovikPanel({.fillOf = [](const QWidget* w) { return ui::schemeOf(w).surfaceContainerLow; },
                            .borderOf = [](const QWidget* w) { return ui::schemeOf(w).outlineVariant; },
                            .radius = core::tokens::radius::card},
                           this);
    // rebuild casts the list's layout to QVBoxLayout, so a layout of this kind must be in place
    // before its first call.
    new QVBoxLayout(_list);
    col->addWidget(_list);
    rebuild();
}

// Equal steps leave the existing row widgets alone. A changed list replaces them all but keeps the
// open or closed state.
void RAzaravevFinishedSteps::setSteps(const QList<RAzaravevAnswerStep>& steps) {
    if (steps == _steps) return;
    _steps = steps;
    rebuild();
}

// Searches from the end for a step that is not done and uses its label. With one done step
// followed by two running ones, the title is the label of the third. Once all are done it gives
// the count, with the singular for one and "Finished 0 steps" for none.
QString RAzaravevFinishedSteps::title() const {
    for (auto it = _steps.rbegin(); it != _steps.rend(); ++it)
        if (!it->isDone) return it->label;
    if (_steps.size() == 1) return QStringLiteral("Finished 1 step");
    return QStringLiteral("Finished %1 steps").arg(_steps.size());
}

void RAzaravevFinishedSteps::toggle() {
    _expanded = !_expanded;
    rebuild();
}

// Turns the steps into plain row data, in step order, which rebuild then draws. A running step has
// an empty duration, and rebuild adds no duration label for it.
QList<RAzaravevFinishedSteps::Row> RAzaravevFinishedSteps::rows() const {
    QList<Row> out;
    for (const RAzaravevAnswerStep& s : _steps)
        out.append({s.label, s.meta, s.isDone ? s.durationLabel() : QString(), iconFor(s.id)});
    return out;
}

// Brings the title, the chevron and the rows in line with _steps and _expanded. Rows are made
// afresh each time rather than patched, so no row can keep text from an earlier list.
void RAzaravevFinishedSteps::rebuild() {
    _title->setText(title());
    // The header knows the chevron only as a QWidget, since Glyph is local to this file. The cast
    // holds because the constructor stores a Glyph there.
    static_cast<Glyph*>(_chevron)->setGlyph(_expanded ? ui::MaterialIcons::expandMore
                                                      : ui::MaterialIcons::chevronRight);
    _list->setVisible(_expanded);
    auto* l = static_cast<QVBoxLayout*>(_list->layout());
    clearLayout(l);
    // Rows exist only while the list is open; the next toggle builds them again from _steps.
    if (!_expanded) return;
    l->setContentsMargins(12, 4, 12, 4);
    l->setSpacing(0);
    const auto& s = ui::AppTheme::textStylesOrCompact(this);
    const auto& c = ui::schemeOf(this);
    bool first = true;
    for (const Row& r : rows()) {
        // The divider goes before each row but the first, so three rows have two lines between
        // them and none at the edges.
        if (!first) {
            auto* line =
                new ui::TovikPanel({.border = QColor(Qt::transparent),
                                    .fillOf = [](const QWidget* w) { return ui::schemeOf(w).outlineVariant; },
                                    .radius = 0,
                                    .borderWidth = 0},
                                   _list);
            line->setFixedHeight(1);
            l->addWidget(line);
        }
        first = false;
        auto* row = new QWidget(_list);
        row->setObjectName(QStringLiteral("razaravev-step-row"));
        auto* h = ui::hbox(row, 10, QMargins(0, 10, 0, 10));
        const char32_t icon = r.icon;
        // Both branches are wrapped in the same std::function type because a lambda and a plain
        // function have no type in common for the conditional. The edit glyph is green in every
        // theme, the others follow the scheme.
        h->addWidget(new Glyph(icon, 16,
                               icon == ui::MaterialIcons::edit
                                   ? std::function<QColor(const QWidget*)>(
                                         [](const QWidget*) { return core::tokens::color::editGreen; })
                                   : std::function<QColor(const QWidget*)>(onSurface),
                               row),
                     0, Qt::AlignTop);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(2);
        texts->addWidget(ui::styledLabel(r.label, ui::withWeight(s.text14, 600), c.onSurface, row));
        if (!r.meta.isEmpty()) texts->addWidget(ui::styledLabel(r.meta, s.text14, c.onSurfaceVariant, row));
        h->addLayout(texts, 1);
        if (!r.duration.isEmpty())
            h->addWidget(ui::styledLabel(r.duration, s.text14, c.onSurfaceVariant, row, false), 0,
                         Qt::AlignTop);
        l->addWidget(row);
    }
}

// ---- loaded answer ------------------------------------------------------------------------------

QList<RAzaravevConnector> RAzaravevLoadedAnswer::visibleConnectors(const QList<RAzaravevConnector>& all) {
    // Prefers the connectors marked as used and falls back to the whole list when none is. Of five
    // connectors with two used, two are returned; with none used, all five. The input order is
    // kept.
    QList<RAzaravevConnector> used;
    for (const RAzaravevConnector& c : all)
        if (c.used) used.append(c);
    return used.isEmpty() ? all : used;
}

// Creates the sections in the order they appear from top to bottom. Everything is made here except
// the finished steps, which setTurn creates when they are first needed.
RAzaravevLoadedAnswer::RAzaravevLoadedAnswer(std::shared_ptr<RAzaravevThreadCubit> thread,
                                             std::function<void()> onOpenSources, QWidget* parent)
    : QWidget(parent), _thread(std::move(thread)), _onOpenSources(std::move(onOpenSources)) {
    setObjectName(QStringLiteral("razaravev-loaded-answer"));
    _column = ui::vbox(this, 0, QMargins(0, 0, 0, 12));
    _loading = new RAzaravevAnswerLoading(this);
    _column->addWidget(_loading);
    // This gap is the second item of the column. setTurn inserts the finished steps at index 1,
    // between the progress view and the gap, so adding an item above it would shift that place.
    _column->addSpacing(18);
    _bodyLoader = new RAzaravevAnswerBodyLoader(this);
    _column->addWidget(_bodyLoader);
    _html = new RAzaravevAnswerHtml(this);
    _column->addWidget(_html);
    _writing = new RAzaravevAnswerWriting(this);
    _column->addWidget(_writing);
    _graphs = new QWidget(this);
    ui::vbox(_graphs, 12, QMargins(0, 8, 0, 0));
    _column->addWidget(_graphs);
    _connectors = new QWidget(this);
    // The tags wrap onto further rows, 8 apart both ways, instead of running out of the column.
    auto* cl = new ui::FlowLayout(_connectors, 8, 8);
    cl->setContentsMargins(0, 10, 0, 0);
    _column->addWidget(_connectors);
    _artefacts = new QWidget(this);
    ui::vbox(_artefacts, 10, QMargins(0, 12, 0, 0));
    _column->addWidget(_artefacts);

    // The action row.
    _actions = new QWidget(this);
    _actions->setObjectName(QStringLiteral("razaravev-answer-actions"));
    auto* actionsCol = ui::vbox(_actions, 8, QMargins(0, 12, 0, 0));
    auto* divider =
        new ui::TovikPanel({.border = QColor(Qt::transparent),
                            .fillOf = [](const QWidget* w) { return ui::schemeOf(w).outlineVariant; },
                            .radius = 0,
                            .borderWidth = 0},
                           _actions);
    divider->setFixedHeight(1);
    actionsCol->addWidget(divider);
    auto* row = new QHBoxLayout;
    _sourcesChip = razaravevChipPanel(core::tokens::radius::xl, _actions);
    _sourcesChip->setObjectName(QStringLiteral("razaravev-sources-chip"));
    _sourcesChip->setCursor(Qt::PointingHandCursor);
    _sourcesChip->setOnTap([this] {
        if (_onOpenSources) _onOpenSources();
    });
    auto* chipRow = ui::hbox(_sourcesChip, 6, QMargins(10, 6, 12, 6));
    chipRow->addWidget(new Glyph(ui::MaterialIcons::ring, 16, onSurface, _sourcesChip));
    _sourcesText = ui::styledLabel(QString(), ui::AppTheme::textStylesOrCompact(this).text14,
                                   ui::schemeOf(this).onSurface, _sourcesChip, false);
    // The text keeps its natural height, and the stretch added after the chip takes the spare
    // width, which pushes the thumbs to the right edge.
    _sourcesText->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    chipRow->addWidget(_sourcesText);
    row->addWidget(_sourcesChip);
    row->addStretch(1);
    _like = rzIconButton(ui::TovikIcon::material(ui::MaterialIcons::thumbUpOutline), 20,
                         QStringLiteral("Like"), _actions, 36);
    _like->setObjectName(QStringLiteral("razaravev-like"));
    _dislike = rzIconButton(ui::TovikIcon::material(ui::MaterialIcons::thumbDownOutline), 20,
                            QStringLiteral("Dislike"), _actions, 36);
    _dislike->setObjectName(QStringLiteral("razaravev-dislike"));
    connect(_like, &QAbstractButton::clicked, this, [this] { like(); });
    connect(_dislike, &QAbstractButton::clicked, this, [this] { dislike(); });
    row->addWidget(_like);
    row->addWidget(_dislike);
    actionsCol->addLayout(row);
    _column->addWidget(_actions);

    // Subscribes last, because the callback sets icons on _like and _dislike and reads the cubit
    // through _thread.
    _states = _thread->stream().listen([this](const RAzaravevThreadState&) { syncFeedback(); });
}

// The subscription's callback holds a bare this, so it is cancelled before the members it uses are
// destroyed.
RAzaravevLoadedAnswer::~RAzaravevLoadedAnswer() {
    _states.cancel();
}

// Called for each new version of the turn, including while it streams. Visibility is worked out
// anew on every call, whereas the card sections keep their widgets unless their data changed.
void RAzaravevLoadedAnswer::setTurn(const RAzaravevChatMessage& m, int turnIndex,
                                    const QList<RAzaravevArtefact>& artefacts, int sourcesCount) {
    // Remembered locally because _first is cleared at once. The first call has to build the
    // sections even when the new lists equal the empty ones the members start with.
    const bool first = _first;
    _first = false;
    _message = m;
    _turn = turnIndex;
    const bool running = !m.isComplete;
    const bool waitingForText = running && m.html.isEmpty();
    // none_of is true for an empty list, so the body loader also requires at least one step. A
    // turn with no steps yet shows just the progress view.
    const bool allDone =
        std::none_of(m.steps.begin(), m.steps.end(), [](const RAzaravevAnswerStep& s) { return !s.isDone; });
    const bool bodyLoader = waitingForText && !m.steps.isEmpty() && allDone;

    // While running, the progress view shows until text arrives, and it stays beside the text if
    // there are steps. A running turn with text but no steps shows only the text and the writing
    // mark.
    const bool showLoading = waitingForText || (running && !m.steps.isEmpty());
    _loading->setVisible(showLoading);
    if (showLoading) _loading->setSteps(m.steps);
    // With steps present, the progress view is hidden only for a complete turn, so this branch is
    // reached only once the run is over.
    if (!showLoading && !m.steps.isEmpty()) {
        // Created once and reused, so the user's choice to open or close the list survives later
        // calls.
        if (!_finished) {
            _finished = new RAzaravevFinishedSteps(m.steps, this);
            _column->insertWidget(1, _finished);
        } else {
            _finished->setSteps(m.steps);
        }
        _finished->show();
    } else if (_finished) {
        _finished->hide();
    }
    _bodyLoader->setVisible(bodyLoader);
    _html->setVisible(!bodyLoader && !m.html.isEmpty());
    if (!bodyLoader && !m.html.isEmpty()) _html->setHtml(m.html);
    _writing->setVisible(running && !m.html.isEmpty());

    // Sharing the same list data means nothing changed and saves comparing the charts point by
    // point. Only when the data is separate does the full comparison decide whether new cards are
    // needed.
    if (first || !m.graphs.isSharedWith(_shownGraphs)) {
        if (first || m.graphs != _shownGraphs) {
            clearLayout(_graphs->layout());
            for (const RAzaravevGraph& g : m.graphs) _graphs->layout()->addWidget(makeGraphCard(g, _graphs));
        }
        // Taken over even when the contents are equal, so a later call with this same list passes
        // the quick sharing test.
        _shownGraphs = m.graphs;
    }
    _graphs->setVisible(!m.graphs.isEmpty());

    const QList<RAzaravevConnector> visible = visibleConnectors(m.connectors);
    // Compares the filtered list, so a change in a connector that is not shown leaves the tags as
    // they are. If none was used and one becomes used, the tags shrink to that one.
    if (first || visible != _shownConnectors) rebuildConnectors(visible);
    _connectors->setVisible(!visible.isEmpty());

    if (first || artefacts != _shownArtefacts) {
        // The cards keep the thread cubit through the shared pointer, and the stored copy of the
        // list is what the next call compares against.
        _shownArtefacts = artefacts;
        clearLayout(_artefacts->layout());
        for (const RAzaravevArtefact& a : artefacts)
            _artefacts->layout()->addWidget(new RAzaravevArtefactCard(a, _thread, _artefacts));
    }
    _artefacts->setVisible(!artefacts.isEmpty());

    // The chip and the thumbs sit inside this row, so a running turn shows neither, whatever its
    // source count.
    _actions->setVisible(m.isComplete);
    // With no sources the chip is hidden although its text is still set. One source reads "1
    // source" and three read "3 sources".
    _sourcesChip->setVisible(sourcesCount > 0);
    _sourcesText->setText(sourcesCount == 1 ? QStringLiteral("1 source")
                                            : QStringLiteral("%1 sources").arg(sourcesCount));
    _feedback.clear();
    syncFeedback();
}

// Stores the list before building, since tapConnector opens its sheet from _shownConnectors and
// the sheet must match the tags on screen.
void RAzaravevLoadedAnswer::rebuildConnectors(const QList<RAzaravevConnector>& visible) {
    _shownConnectors = visible;
    QLayout* l = _connectors->layout();
    clearLayout(l);
    const auto& s = ui::AppTheme::textStylesOrCompact(this);
    for (const RAzaravevConnector& con : visible) {
        auto* tag =
            new ui::TovikPanel({.fill = QColor(Qt::transparent),
                                .borderOf = [](const QWidget* w) { return ui::schemeOf(w).outlineVariant; },
                                .radius = core::tokens::radius::xl},
                               _connectors);
        tag->setObjectName(QStringLiteral("razaravev-connector-tag"));
        // Keeps the id on the widget, so a tag can be told apart from others that share its object
        // name.
        tag->setProperty("connectorId", con.id);
        tag->setCursor(Qt::PointingHandCursor);
        // The tap handler outlives this loop, so it holds its own copy of the id rather than a
        // reference to the connector.
        const QString id = con.id;
        tag->setOnTap([this, id] { tapConnector(id); });
        auto* row = ui::hbox(tag, 6, QMargins(10, 6, 12, 6));
        row->addWidget(connectorMark(con.favicon, 16, tag));
        auto* label = ui::styledLabel(con.tagLabel(), s.text14, ui::schemeOf(this).onSurface, tag, false);
        label->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        row->addWidget(label);
        l->addWidget(tag);
    }
}

QStringList RAzaravevLoadedAnswer::connectorTags() const {
    QStringList out;
    for (const RAzaravevConnector& c : _shownConnectors) out << c.tagLabel();
    return out;
}

// Opens the sheet at the bottom with the connectors now shown as tags, not the turn's full list.
// An id that is not among them still opens the sheet, with no card outlined.
void RAzaravevLoadedAnswer::tapConnector(const QString& id) {
    ui::ModalRoute::Options o;
    o.placement = ui::ModalRoute::Placement::bottom;
    ui::ModalRoute::push(this, connectorsSheet(_shownConnectors, id, this), o);
}

// isVisibleTo looks at the chip and its parents up to this widget, so the result does not depend
// on the window being on screen. It is empty for a turn without sources and for one still running.
QString RAzaravevLoadedAnswer::sourcesLabel() const {
    return _sourcesChip->isVisibleTo(const_cast<RAzaravevLoadedAnswer*>(this)) ? _sourcesText->text()
                                                                               : QString();
}

// Only sends the choice for the current turn. The thumb is not touched here; it fills when the
// cubit's state carries the feedback back to syncFeedback.
void RAzaravevLoadedAnswer::like() {
    _thread->submitFeedback(QStringLiteral("like"), _turn);
}

void RAzaravevLoadedAnswer::dislike() {
    _thread->submitFeedback(QStringLiteral("dislike"), _turn);
}

// Read from the icon on the button rather than from _feedback, so it reports what the user sees.
bool RAzaravevLoadedAnswer::likeFilled() const {
    return _like->icon().glyph == ui::MaterialIcons::thumbUp;
}

bool RAzaravevLoadedAnswer::dislikeFilled() const {
    return _dislike->icon().glyph == ui::MaterialIcons::thumbDown;
}

// Counts the list last given to setTurn, not the card widgets, which may still await deletion.
int RAzaravevLoadedAnswer::graphCount() const {
    return int(_shownGraphs.size());
}

int RAzaravevLoadedAnswer::artefactCount() const {
    return int(_shownArtefacts.size());
}

void RAzaravevLoadedAnswer::syncFeedback() {
    const QString f = _thread->state().feedbackByTurn.value(_turn);
    if (f == _feedback && !_first) return;
    _feedback = f;
    // The turn has a single feedback value, so at most one thumb is filled; a value that is
    // neither word leaves both as outlines.
    _like->setIcon(ui::TovikIcon::material(f == QLatin1String("like") ? ui::MaterialIcons::thumbUp
                                                                      : ui::MaterialIcons::thumbUpOutline));
    _dislike->setIcon(ui::TovikIcon::material(
        f == QLatin1String("dislike") ? ui::MaterialIcons::thumbDown : ui::MaterialIcons::thumbDownOutline));
}

}  // namespace tovik::razaravev
