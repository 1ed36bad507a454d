#include "features/space/presentation/pages/space_page.h"

#include "core/routes/app_router.h"
#include "core/theme/theme_scope.h"
#include "features/space/presentation/widgets/space_focus_shortcut.h"
#include "features/space/presentation/widgets/space_widgets.h"
#include "ui_kit/components/buttons/tovik_app_button.h"
#include "ui_kit/components/feedback/tovik_snack_bar.h"
#include "ui_kit/components/forms/tovik_input_field.h"
#include "ui_kit/components/states/tovik_empty_widget.h"
#include "ui_kit/components/states/tovik_error_widget.h"
#include "ui_kit/src/theme/card_color.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace tovik::space {
namespace {

struct LaunchTemplate {
    const char* title;
    const char* description;
    const char* instructions;
};

const LaunchTemplate kTemplates[] = {
    {"Academic Paper Synthesis",
     "Deep synthesis of research papers, methodology evaluation, and citation cross-referencing.",
     "Synthesize academic literature with clear citations, methodologies, and quantitative comparisons."},
    {"Codebase Q&A Assistant",
     "Interactive code search, architectural navigation, and refactoring recommendations.",
     "Provide idiomatic, well-typed code samples with concise architectural trade-off analysis."},
    {"Competitor Intelligence Radar",
     "Track competitor feature releases, pricing shifts, and strategic market positioning.",
     "Analyze product updates, pricing structures, and unique differentiators in concise bullet tables."},
};

QLabel* heading(const QString& s, int size, int weight, QWidget* parent) {
    auto* l = new QLabel(s, parent);
    QFont f = l->font();
    f.setPixelSize(size);
    f.setWeight(QFont::Weight(weight));
    l->setFont(f);
    return l;
}

}  // namespace

SpacePage::SpacePage(std::shared_ptr<SpaceBloc> bloc, OpenDetail openDetail, std::function<QDateTime()> clock,
                     QWidget* parent)
    : QWidget(parent), _bloc(std::move(bloc)), _openDetail(std::move(openDetail)), _clock(std::move(clock)) {
    setObjectName(QStringLiteral("space-page"));
    setAccessibleName(QStringLiteral("Spaces"));
    if (!_clock) _clock = [] { return QDateTime::currentDateTime(); };
    if (!_openDetail)
        _openDetail = [](SpaceEntity s) -> QCoro::Task<std::optional<QString>> {
            Router* router = core::AppRouter::router();
            if (!router) co_return std::nullopt;
            QCoro::Task<std::any> pushed = router->push(QStringLiteral("/space-detail"), std::move(s));
            const std::any result = co_await pushed;
            if (const auto* id = std::any_cast<QString>(&result)) co_return *id;
            co_return std::nullopt;
        };

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(32, 24, 32, 0);
    column->setSpacing(12);
    auto* header = new QHBoxLayout;
    auto* titles = new QVBoxLayout;
    auto* titleRow = new QHBoxLayout;
    titleRow->addWidget(heading(QStringLiteral("Spaces"), 28, 700, this));
    _count = new QLabel(this);
    _count->setObjectName(QStringLiteral("space-count"));
    _count->setStyleSheet(
        QStringLiteral("QLabel { border: 1px solid palette(mid); border-radius: 10px; padding: 2px 8px; }"));
    titleRow->addWidget(_count);
    titleRow->addStretch();
    titles->addLayout(titleRow);
    titles->addWidget(heading(QStringLiteral("Organize threads, sources, and instructions."), 14, 400, this));
    header->addLayout(titles, 1);
    ui::TovikAppButton::Options newOptions;
    newOptions.expand = false;
    newOptions.prefix = ui::TovikIcon::material(0xe145);  // add
    auto* create = ui::TovikAppButton::elevated(
        QStringLiteral("New Space"), [this] { openCreate({}); }, newOptions);
    create->setObjectName(QStringLiteral("space-new"));
    header->addWidget(create, 0, Qt::AlignTop);
    column->addLayout(header);

    auto* searchRow = new QHBoxLayout;
    ui::TovikInputField::Options so;
    so.hintText = QStringLiteral("Search spaces...");
    so.onChanged = [this](const QString& text) { _bloc->add(SearchSpacesEvent{text}); };
    so.suffix = makeSpaceShortcutHint(this);
    _search = new ui::TovikInputField(so, this);
    _search->setObjectName(QStringLiteral("space-search"));
    searchRow->addWidget(_search, 1);
    const struct {
        const char* label;
        SpaceFilter filter;
    } chips[] = {
        {"All", SpaceFilter::all}, {"Shared", SpaceFilter::shared}, {"Private", SpaceFilter::private_}};
    for (const auto& chip : chips) {
        auto* b = new QPushButton(QString::fromLatin1(chip.label), this);
        b->setObjectName(QStringLiteral("space-filter"));
        b->setCheckable(true);
        b->setCursor(Qt::PointingHandCursor);
        const SpaceFilter filter = chip.filter;
        connect(b, &QPushButton::clicked, this, [this, filter] { _bloc->add(FilterSpacesEvent{filter}); });
        searchRow->addWidget(b);
        _chips.append(b);
    }
    column->addLayout(searchRow);

    _scroll = new QScrollArea(this);
    _scroll->setObjectName(QStringLiteral("space-body"));
    _scroll->setWidgetResizable(true);
    _scroll->setFrameShape(QFrame::NoFrame);
    column->addWidget(_scroll, 1);

    _shortcut = new SpaceFocusShortcut(this, _search->editor(),
                                       [this] { _scroll->verticalScrollBar()->setValue(0); });

    auto previous = std::make_shared<SpaceState>(_bloc->state());
    _states = _bloc->stream().listen([this, previous](const SpaceState& next) {
        const SpaceState before = *previous;
        *previous = next;
        onState(before, next);
    });
    rebuild();
    _bloc->add(LoadSpacesEvent{});
}

SpacePage::~SpacePage() {
    _states.cancel();
    (void)_bloc->close();
}

void SpacePage::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    const bool wide = width() >= 600;
    if (wide != _wide) {
        _wide = wide;
        rebuild();
    }
}

void SpacePage::onState(const SpaceState& previous, const SpaceState& next) {
    rebuild();
    const auto* loaded = std::get_if<SpaceLoaded>(&next);
    if (!loaded || !loaded->notificationMessage) return;
    const auto* before = std::get_if<SpaceLoaded>(&previous);
    if (before && before->notificationMessage == loaded->notificationMessage) return;
    showSpaceNotification(this, *loaded->notificationMessage, false);
}

void SpacePage::openCreate(SpaceDialogTexts preset) {
    auto bloc = _bloc;
    (void)showCreateOrUpdateSpaceDialog(
        this,
        [bloc](QString title, std::optional<QString> description, std::optional<QString> instructions) {
            bloc->add(CreateSpaceEvent{std::move(title), std::move(description), std::move(instructions)});
        },
        std::nullopt, std::move(preset));
}

QCoro::Task<void> SpacePage::openSpace(SpaceEntity space) {
    const auto alive = _lifetime.token();
    auto bloc = _bloc;
    QCoro::Task<std::optional<QString>> opening = _openDetail(std::move(space));
    const std::optional<QString> deleted = co_await opening;
    if (alive && deleted && !deleted->isEmpty()) bloc->add(RemoveSpaceFromListEvent{*deleted});
}

void SpacePage::rebuild() {
    const SpaceState& state = _bloc->state();
    const auto* loaded = std::get_if<SpaceLoaded>(&state);
    _count->setText(QString::number(loaded ? loaded->totalCount() : 0) + QStringLiteral(" Spaces"));
    const SpaceFilter active = loaded ? loaded->activeFilter : SpaceFilter::all;
    const int counts[] = {loaded ? loaded->totalCount() : 0, loaded ? loaded->sharedCount() : 0,
                          loaded ? loaded->privateCount() : 0};
    const char* labels[] = {"All", "Shared", "Private"};
    for (int i = 0; i < _chips.size(); ++i) {
        _chips[i]->setText(QStringLiteral("%1 (%2)").arg(QString::fromLatin1(labels[i])).arg(counts[i]));
        _chips[i]->setChecked(int(active) == i);
    }

    auto* body = new QWidget;
    auto* col = new QVBoxLayout(body);
    col->setContentsMargins(0, 8, 0, 24);
    col->setSpacing(16);
    if (_wide) {
        // Creation with three quick-launch templates.
        auto* hero = new QFrame(body);
        hero->setObjectName(QStringLiteral("space-hero"));
        hero->setStyleSheet(spaceCardStyle(this, QStringLiteral("space-hero")));
        auto* heroCol = new QVBoxLayout(hero);
        heroCol->setContentsMargins(20, 20, 20, 20);
        heroCol->addWidget(heading(QStringLiteral("Create an Autonomous Space"), 16, 600, hero));
        auto* paragraph =
            heading(QStringLiteral("Centralize documents, web links, and custom system instructions for "
                                   "targeted AI synthesis. Ground agent reasoning with verified vector "
                                   "indexes."),
                    13, 400, hero);
        paragraph->setWordWrap(true);
        heroCol->addWidget(paragraph);
        auto* templates = new QHBoxLayout;
        ui::TovikAppButton::Options o;
        o.expand = false;
        templates->addWidget(ui::TovikAppButton::elevated(
            QStringLiteral("Create Space"), [this] { openCreate({}); }, o));
        for (const LaunchTemplate& t : kTemplates) {
            auto* b = new QPushButton(QString::fromUtf8(t.title), hero);
            b->setObjectName(QStringLiteral("space-template"));
            b->setCursor(Qt::PointingHandCursor);
            const LaunchTemplate copy = t;
            connect(b, &QPushButton::clicked, this, [this, copy] {
                openCreate(SpaceDialogTexts{QString::fromUtf8(copy.title),
                                            QString::fromUtf8(copy.description),
                                            QString::fromUtf8(copy.instructions)});
            });
            templates->addWidget(b);
        }
        templates->addStretch();
        heroCol->addLayout(templates);
        col->addWidget(hero);
    }

    if (std::holds_alternative<SpaceInitial>(state) || std::holds_alternative<SpaceLoading>(state)) {
        col->addWidget(makeSpaceShimmer(_wide ? 4 : 6, body));
    } else if (const auto* error = std::get_if<SpaceError>(&state)) {
        if (!error->isEmptySpacesResponse()) {
            ui::TovikErrorWidget::Options o;
            o.title = QStringLiteral("Failed to load spaces");
            o.message = error->message;
            o.retry = [this] { _bloc->add(LoadSpacesEvent{}); };
            col->addWidget(new ui::TovikErrorWidget(o, body));
        }
    } else if (std::holds_alternative<SpaceEmpty>(state)) {
        ui::TovikEmptyWidget::Options o;
        o.title = QStringLiteral("No Spaces Yet");
        o.message = QStringLiteral(
            "Create a space to organize relevant threads, customize AI system prompts, and invite team "
            "members.");
        o.actionLabel = QStringLiteral("Create a Space");
        o.action = [this] { openCreate({}); };
        auto* empty = new ui::TovikEmptyWidget(o, body);
        empty->setObjectName(QStringLiteral("space-empty"));
        empty->setMaximumWidth(420);
        col->addWidget(empty, 0, Qt::AlignHCenter);
    } else if (loaded) {
        const QList<SpaceEntity> shown = loaded->filteredSpaces();
        if (shown.isEmpty()) {
            auto* none = new QLabel(_wide ? QStringLiteral("No spaces match your search or filter.")
                                          : QStringLiteral("No spaces match your criteria"),
                                    body);
            none->setAlignment(Qt::AlignCenter);
            col->addWidget(none);
        } else {
            auto* grid = new QGridLayout;
            grid->setSpacing(16);
            const int columns = _wide ? 2 : 1;
            const QDateTime now = _clock();
            for (int i = 0; i < shown.size(); ++i) {
                const SpaceEntity s = shown[i];
                auto bloc = _bloc;
                SpaceCardActions actions;
                actions.open = [this, s] { (void)openSpace(s); };
                actions.edit = [this, bloc, s] {
                    (void)showCreateOrUpdateSpaceDialog(
                        this,
                        [bloc, id = s.id](QString t, std::optional<QString> d, std::optional<QString> in) {
                            bloc->add(UpdateSpaceEvent{id, std::move(t), std::move(d), std::move(in)});
                        },
                        s);
                };
                actions.share = [this, bloc, s] {
                    const QString target = s.spaceId && !s.spaceId->isEmpty() ? *s.spaceId : s.id;
                    (void)showShareSpaceDialog(
                        this,
                        [bloc, target](QString email) {
                            bloc->add(ShareSpaceEvent{target, std::move(email)});
                        },
                        s);
                };
                actions.remove = [this, bloc, s] {
                    (void)showDeleteSpaceDialog(
                        this, [bloc, id = s.id] { bloc->add(DeleteSpaceEvent{id}); }, s);
                };
                grid->addWidget(makeSpaceCard(s, now, actions, _wide, body), i / columns, i % columns);
            }
            for (int c = 0; c < columns; ++c) grid->setColumnStretch(c, 1);
            col->addLayout(grid);
        }
    }
    col->addStretch();
    const int scrolled = _scroll->verticalScrollBar()->value();
    _scroll->setWidget(body);
    _scroll->verticalScrollBar()->setValue(scrolled);
    _body = body;
}

}  // namespace tovik::space
