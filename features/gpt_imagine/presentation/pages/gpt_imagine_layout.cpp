/*
 * Builds the image-to-video screen and keeps it in step with the cubit's states. The constructor
 * makes the frame: app bar, scrolling column and an overlay with the generating pill and prompt
 * bar. The first apply() fills the column with the showcase and the creations; each later one goes
 * to onState(), which compares it with the state before and rebuilds only the sections whose input
 * changed. User actions go back to the cubit through callbacks, and their effects return as new
 * states. The overlay is outside any layout, so placeOverlay() must run again after a resize or a
 * change in its height.
 */
#include "features/gpt_imagine/presentation/pages/gpt_imagine_layout.h"

#include "core/routes/app_router.h"
#include "core/theme/theme_scope.h"
#include "features/gpt_imagine/presentation/widgets/imagine_creations_section.h"
#include "features/gpt_imagine/presentation/widgets/imagine_showcase_section.h"
#include "ui_kit/components/app_bar/tovik_app_bar.h"
#include "ui_kit/components/buttons/tovik_toolbar_button.h"
#include "ui_kit/components/images/tovik_images.h"
#include "ui_kit/components/layout/tovik_masonry_grid.h"
#include "ui_kit/components/refresh/tovik_pull_to_refresh.h"
#include "ui_kit/prompt/tovik_prompt_bar.h"
#include "ui_kit/src/widgets/box_layouts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextDocument>
#include <QVBoxLayout>

#include <algorithm>

namespace tovik::gpt_imagine {
namespace {

using prompt_bar::AnswerPromptTool;

// Covers the state fields rebuildCreations() reads. The polled ids count too, because they decide
// which tiles show as rendering even when the list itself is the same.
bool creationsChanged(const GptImagineState& a, const GptImagineState& b) {
    return a.creationsList != b.creationsList || a.activePollingVideoIds != b.activePollingVideoIds ||
           a.isLoading != b.isLoading || a.isGenerating != b.isGenerating;
}

}  // namespace

GptImagineLayout::GptImagineLayout(std::shared_ptr<GptImagineCubit> cubit, bool compact,
                                   GptImagineSeams seams, QWidget* parent)
    : CubitView(std::move(cubit)), _compact(compact), _seams(std::move(seams)) {
    if (parent) setParent(parent);
    setObjectName(compact ? QStringLiteral("imagine-compact") : QStringLiteral("imagine-expanded"));
    _text = new QTextDocument(this);
    auto* outer = ui::vbox(this, 0);

    ui::TovikAppBar::Options bar;
    bar.title = QStringLiteral("Vuvazur AZA");
    bar.actions = {new ui::TovikToolbarButton(
        ui::TovikIcon::material(ui::MaterialIcons::refreshRounded),
        [this] { (void)_cubit->refreshCreations(); }, QStringLiteral("Refresh creations"))};
    bar.automaticallyImplyLeading = true;
    outer->addWidget(new ui::TovikAppBar(bar, this));

    _body = new QWidget;
    _column = new QVBoxLayout(_body);
    const int side = compact ? 0 : 32;
    // The bottom margin is only a starting value: placeOverlay() enlarges it when the overlay
    // needs more room.
    _column->setContentsMargins(side, 8, side, compact ? 140 : 160);
    _column->setSpacing(compact ? 16 : 24);
    _refresh = new ui::TovikPullToRefresh(_body, ui::refreshBy(_cubit, &GptImagineCubit::loadInitial), this);
    outer->addWidget(_refresh, 1);
    // The grid is told about every scroll step so it can update the tiles in view. There is no
    // section before the first apply(), and no grid while the section shows its placeholders or
    // its empty message.
    connect(_refresh->scrollArea()->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] {
        if (_creations && _creations->grid()) _creations->grid()->updateShownTiles();
    });

    // Over the bottom edge: the generating pill and the prompt bar.
    _overlay = new QWidget(this);
    _overlay->setObjectName(QStringLiteral("imagine-prompt-overlay"));
    auto* overlay = ui::vbox(_overlay, 8, QMargins(compact ? 8 : 16, 0, compact ? 8 : 16, 12));
    _pill = new QWidget(_overlay);
    _pill->setObjectName(QStringLiteral("imagine-generating"));
    _pill->setAutoFillBackground(true);
    QPalette pillPalette = _pill->palette();
    pillPalette.setColor(QPalette::Window, QColor(0x1c, 0x1c, 0x22, 235));
    pillPalette.setColor(QPalette::WindowText, Qt::white);
    _pill->setPalette(pillPalette);
    auto* pillRow = new QHBoxLayout(_pill);
    pillRow->setContentsMargins(12, 6, 16, 6);
    auto* loader = ui::TovikLottie::videoLoader(_pill);
    loader->setFixedSize(28, 28);
    pillRow->addWidget(loader);
    auto* pillText = new QLabel(compact ? QStringLiteral("Generating video animation...")
                                        : QStringLiteral("Generating video animation... Please wait"),
                                _pill);
    pillText->setPalette(pillPalette);
    pillRow->addWidget(pillText);
    overlay->addWidget(_pill, 0, Qt::AlignHCenter);
    _pill->hide();
    const prompt_bar::HomePromptBar::Settings settings = promptSettings(_cubit->state());
    // A bar supplied by the seam may be any QWidget, so later code casts before using what only
    // HomePromptBar offers.
    _prompt = _seams.makePromptBar ? _seams.makePromptBar(settings) : new prompt_bar::HomePromptBar(settings);
    _prompt->setParent(_overlay);
    _prompt->setObjectName(QStringLiteral("imagine-prompt"));
    overlay->addWidget(_prompt, 0, compact ? Qt::Alignment() : Qt::AlignHCenter);
}

void GptImagineLayout::apply(const GptImagineState& next) {
    if (!_shown) {
        _shown = next;
        rebuildShowcase(next);
        rebuildCreations(next);
        return;
    }
    // _shown already holds the new state when the rebuilds run, while the old one lives on in this
    // local copy for the comparison.
    const GptImagineState before = *std::exchange(_shown, next);
    onState(before, next);
}

// Ended before members and child widgets go, so a submission that completes later finds its token
// dead and does not reload the history.
GptImagineLayout::~GptImagineLayout() {
    _lifetime.end();
}

// Compact is always 2 columns. Otherwise the width of the whole window decides, not that of this
// widget: 1100 px gives 3 columns, 1101 gives 4.
int GptImagineLayout::columns() const {
    if (_compact) return 2;
    const QWidget* w = window();
    return (w ? w->width() : width()) > 1100 ? 4 : 3;
}

// Makes a full set of settings for the given state, used for the first bar and for each sync. The
// same text document goes into every set, so a sync does not replace what is being typed. The
// callbacks hold the cubit by shared pointer, which keeps it alive as long as the bar can call it.
prompt_bar::HomePromptBar::Settings GptImagineLayout::promptSettings(const GptImagineState& s) {
    prompt_bar::HomePromptBar::Settings p;
    p.controller = _text;
    auto cubit = _cubit;
    const auto alive = _lifetime.token();
    p.onChanged = [cubit](const QString& text) { cubit->updatePrompt(text); };
    p.onSubmit = [this, cubit, alive](prompt_bar::AnswerPrompt prompt) {
        if (alive && _prompt) _prompt->clearFocus();
        // Copied out here because the completion callback may run after the layout is gone; it
        // therefore captures the token and this copy, but not the layout itself.
        auto reload = _seams.reloadHistory;
        (void)cubit->submitPrompt(std::move(prompt), [alive, reload] {
            if (alive && reload) reload();
        });
    };
    p.isIncognito = false;
    p.isResponding = s.isGenerating;
    p.hintText = QStringLiteral("Ask anything...");
    p.pinnedTools = prompt_bar::ToolSet{AnswerPromptTool::imageToVideo};
    p.requireTool = true;
    p.requireToolMessage = QStringLiteral("Please select Image to Video option");
    p.showVoiceMode = false;
    p.initialTool = s.selectedTool;
    p.initialAttachment = s.selectedAttachment();
    p.onToolChanged = [cubit](AnswerPromptTool tool) { cubit->setTool(tool); };
    p.onAttachmentChanged = [cubit](const std::optional<prompt_bar::AnswerAttachment>& a) {
        cubit->setAttachment(a);
    };
    return p;
}

// A bar of another class, supplied through the seam, keeps the settings it was made with.
void GptImagineLayout::syncPromptBar(const GptImagineState& s) {
    if (auto* bar = qobject_cast<prompt_bar::HomePromptBar*>(_prompt)) bar->setSettings(promptSettings(s));
}

void GptImagineLayout::onState(const GptImagineState& previous, const GptImagineState& next) {
    // isLoading matters here as well as the list: an empty showcase shows its loading form or not
    // depending on it.
    if (previous.showcaseList != next.showcaseList || previous.isLoading != next.isLoading)
        rebuildShowcase(next);
    if (creationsChanged(previous, next)) rebuildCreations(next);
    // A change of promptText alone does not refresh the bar, since the text lives in the shared
    // document.
    if (previous.isGenerating != next.isGenerating || previous.selectedTool != next.selectedTool ||
        previous.selectedImageFile != next.selectedImageFile)
        syncPromptBar(next);
    _pill->setVisible(next.isGenerating);
    // The field empties once a generation has been accepted. States arrive through the event
    // loop, so keys pressed meanwhile are newer than `next`: the holder's current prompt says
    // whether the field is still to be emptied (a state from before them took what was typed).
    if (_cubit->state().promptText.isEmpty() && !_text->toPlainText().isEmpty()) _text->clear();
    // Runs after the pill is shown or hidden and the bar synced, as both can change the overlay's
    // height.
    placeOverlay();
}

void GptImagineLayout::rebuildShowcase(const GptImagineState& s) {
    delete _showcase;
    // Loading counts only while there is nothing to show, so a reload keeps the present items on
    // screen.
    const bool loading = s.isLoading && s.showcaseList.isEmpty();
    _showcase =
        new ImagineShowcaseSection(s.showcaseList, loading, [this](const ImagineShowcaseItemEntity& item) {
            ImagineVideoPlayerDialog::Args a;
            a.videoUrl = item.videoUrl;
            a.sourceImageUrl = item.posterUrl;
            a.heading = item.label;
            if (_seams.openPlayer)
                _seams.openPlayer(a);
            else
                ImagineVideoPlayerDialog::show(this, a);
        });
    _column->insertWidget(0, _showcase);
}

void GptImagineLayout::openCreation(const ImagineCreationEntity& c) {
    // The cubit's current state is asked, not the one the tile was built from, which may be older
    // than the tap. This comes before the URL test, so a creation still rendering does not open
    // even if it has a URL.
    if (_cubit->state().isRendering(c)) {
        ui::TovikSnackBar::showInfo(
            this, QStringLiteral("Video is still rendering. We will notify you when ready!"));
        return;
    }
    if (c.videoUrl && !c.videoUrl->isEmpty()) {
        ImagineVideoPlayerDialog::Args a;
        a.videoUrl = *c.videoUrl;
        a.sourceImageUrl = creationPicture(c).first;
        a.requestPrompt = c.requestPrompt.value_or(QString());
        a.heading = QStringLiteral("Your Creation");
        if (_seams.openPlayer)
            _seams.openPlayer(a);
        else
            ImagineVideoPlayerDialog::show(this, a);
        return;
    }
    ui::TovikSnackBar::showInfo(this, QStringLiteral("Video URL not available yet."));
}

void GptImagineLayout::rebuildCreations(const GptImagineState& s) {
    delete _creations;
    ImagineCreationsOptions o;
    o.creations = s.creationsList;
    o.loading = s.isLoading && s.creationsList.isEmpty();
    o.generating = s.isGenerating;
    o.polled = s.activePollingVideoIds;
    o.columns = columns();
    // Remembered so that resizeEvent() touches the grid only when the count really changes.
    _shownColumns = o.columns;
    o.onCreate = [this] {
        _cubit->setTool(AnswerPromptTool::imageToVideo);
        // Synced at once from the cubit, because the state that carries the new tool arrives later
        // through the event loop and the field is focused right now.
        syncPromptBar(_cubit->state());
        if (auto* bar = qobject_cast<prompt_bar::HomePromptBar*>(_prompt); bar && bar->composer())
            static_cast<QWidget*>(bar->composer())->setFocus();
        else if (_prompt)
            _prompt->setFocus();
    };
    o.onTap = [this](const ImagineCreationEntity& c) { openCreation(c); };
    _creations = new ImagineCreationsSection(o);
    // Deleting the old section took it out of the column, so the new one goes back in below the
    // showcase, ahead of the stretch.
    _column->insertWidget(_showcase ? 1 : 0, _creations);
    // The first build finds two sections and adds the stretch, making three items. A rebuild drops
    // to two and returns to three with the insert, so no second stretch is added.
    if (_column->count() < 3) _column->addStretch(1);
}

void GptImagineLayout::placeOverlay() {
    // The 16 and 32 are the overlay's left and right margins together. A wide layout of 700 px
    // gives a bar of 668, one of 1200 stops at 740. The width is fixed first because the height
    // measured below can depend on it.
    _prompt->setFixedWidth(_compact ? std::max(0, width() - 16) : std::min(740, std::max(0, width() - 32)));
    _overlay->adjustSize();
    const int h = _overlay->sizeHint().height();
    _overlay->setGeometry(0, height() - h, width(), h);
    _overlay->raise();
    // The room kept below the content grows with a taller bar (a chosen picture, the generating
    // pill), so that the last control scrolls clear of the bar instead of under it.
    const QMargins m = _column->contentsMargins();
    // An overlay 100 px high in the wide layout keeps the minimum of 160; one of 190 needs 206.
    const int room = std::max(_compact ? 140 : 160, h + 16);
    if (m.bottom() != room) _column->setContentsMargins(m.left(), m.top(), m.right(), room);
}

void GptImagineLayout::resizeEvent(QResizeEvent*) {
    placeOverlay();
    // The existing section is given the new count instead of being rebuilt. Before the first
    // apply() there is none, and rebuildCreations() works out the count itself.
    if (_creations && columns() != _shownColumns) {
        _shownColumns = columns();
        _creations->setColumns(_shownColumns);
    }
}

// This class and the next add no behaviour; they only fix the compact flag.
GptImagineCompactLayout::GptImagineCompactLayout(std::shared_ptr<GptImagineCubit> cubit,
                                                 GptImagineSeams seams, QWidget* parent)
    : GptImagineLayout(std::move(cubit), true, std::move(seams), parent) {}

GptImagineExpandedLayout::GptImagineExpandedLayout(std::shared_ptr<GptImagineCubit> cubit,
                                                   GptImagineSeams seams, QWidget* parent)
    : GptImagineLayout(std::move(cubit), false, std::move(seams), parent) {}

}  // namespace tovik::gpt_imagine
