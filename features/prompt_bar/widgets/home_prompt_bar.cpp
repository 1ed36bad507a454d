/*
 * Turns the settings and the cubit's state into options for the composer, and turns the composer's
 * callbacks into changes of the cubit or a prompt for the owner. A new draft number replaces the
 * composer, while other changes only give it fresh options. Guests are stopped at a login prompt
 * before a picker, an action or voice mode; a plain text submit does not ask. The bar can be
 * destroyed while a dialog, picker or route is open, so its coroutines take a lifetime token
 * before they wait and check it before they touch members again.
 */
#include "features/prompt_bar/public/home_prompt_bar.h"

#include "core/config/general_cubit.h"
#include "core/permissions/app_pickers.h"
#include "core/routes/app_router.h"
#include "core/user/user_provider.h"
#include "features/prompt_bar/public/home_prompt_cubit.h"
#include "platform/locator/service_locator.h"
#include "platform/router/router.h"
#include "platform/text/trim.h"
#include "ui_kit/components/buttons/tovik_app_button.h"
#include "ui_kit/components/dialogs/tovik_app_dialog.h"
#include "ui_kit/components/feedback/tovik_snack_bar.h"
#include "ui_kit/prompt/tovik_prompt_bar.h"
#include "ui_kit/src/widgets/box_layouts.h"

#include <QCoroTimer>
#include <QLabel>
#include <QTextDocument>
#include <QTimer>
#include <QVBoxLayout>

namespace tovik::prompt_bar {

// The button closes the dialog's route with the value true, and that is the only way to a true
// result. Closing the dialog in another way leaves no such value and counts as a refusal.
QCoro::Task<bool> showHomeLoginPrompt(QWidget* context) {
    auto builder = [] {
        auto* content = new QWidget;
        auto* column = ui::vbox(content, 20);
        auto* text = new QLabel(QStringLiteral("Please Log In to Upload a File or Use Gen AI"));
        text->setObjectName(QStringLiteral("login-prompt-text"));
        text->setAlignment(Qt::AlignCenter);
        text->setWordWrap(true);
        column->addWidget(text);
        // The button's callback holds a guarded pointer, so a click after the content is gone does
        // nothing.
        QPointer<QWidget> self = content;
        auto* button = ui::TovikAppButton::elevated(QStringLiteral("Create Account or Login"), [self] {
            if (self)
                if (auto* route = ui::ModalRoute::of(self)) route->close(std::any(true));
        });
        button->setObjectName(QStringLiteral("login-prompt-button"));
        column->addWidget(button);
        ui::TovikAppDialog::Options o;
        o.content = content;
        o.maxWidth = 480;
        return static_cast<QWidget*>(new ui::TovikAppDialog(o));
    };
    QCoro::Task<std::optional<std::any>> shown = ui::TovikAppDialog::show(context, builder, true);
    const std::optional<std::any> result = co_await shown;
    // The type is checked before the cast, since `any_cast` throws when the route closed with
    // another kind of value.
    co_return result && result->type() == typeid(bool) && std::any_cast<bool>(*result);
}

HomePromptBar::HomePromptBar(Settings settings, QWidget* parent) : QWidget(parent), _s(std::move(settings)) {
    setObjectName(QStringLiteral("home-prompt-bar"));
    _column = new QVBoxLayout(this);
    _column->setContentsMargins(0, 0, 0, 0);
    // A cubit from the settings already has its own state, so the initial tool, the initial
    // attachment and `signedIn` go only into a cubit made here. `_ownsCubit` records which one the
    // destructor has to close.
    if (_s.promptCubit) {
        _cubit = _s.promptCubit;
    } else {
        _cubit = std::make_shared<HomePromptCubit>(
            _s.initialAttachment, _s.initialTool.value_or(AnswerPromptTool::search), _s.signedIn);
        _ownsCubit = true;
    }
    _shownDraft = _cubit->state().draftId;
    // The stream delivers only the new state. The listener keeps the last one beside it so that
    // onState can tell a new draft from a smaller change.
    auto previous = std::make_shared<HomePromptState>(_cubit->state());
    _states = _cubit->stream().listen([this, previous](const HomePromptState& next) {
        const HomePromptState before = *previous;
        *previous = next;
        onState(before, next);
    });
    if (!_s.visibility && locator().isRegistered<core::GeneralCubit>())
        _general = locator().get<core::GeneralCubit>()->stream().listen(
            [this](const core::GeneralState&) { refreshComposer(); });
    followController();
    rebuildComposer();
}

void HomePromptBar::followController() {
    if (!_s.controller) return;
    // Starts from the text already in the document, so that text is not reported as a change.
    _lastText = _s.controller->toPlainText();
    _textConnection = connect(_s.controller, &QTextDocument::contentsChanged, this, [this] {
        const QString text = _s.controller->toPlainText();
        if (text == _lastText) return;
        _lastText = text;
        if (_s.onChanged) _s.onChanged(text);
    });
}

// The lifetime ends first, so a coroutine still waiting finds its token expired when it resumes.
// The subscriptions and the text connection call into this object and must go while its members
// still exist. A borrowed cubit stays open for its owner.
HomePromptBar::~HomePromptBar() {
    _lifetime.end();
    _states.cancel();
    _general.cancel();
    disconnect(_textConnection);
    if (_ownsCubit) _cubit->close();
}

// A fixed configuration in the settings wins, then the GeneralCubit's current state, then the
// built-in defaults. It is read anew on each call, so a changed switch shows at the next refresh.
core::GptVisibilityConfig HomePromptBar::visibility() const {
    if (_s.visibility) return *_s.visibility;
    if (locator().isRegistered<core::GeneralCubit>())
        return locator().get<core::GeneralCubit>()->state().gptVisibility;
    return core::GptVisibilityConfig();
}

bool HomePromptBar::voiceModeOn() const {
    // Only an explicit false switches voice mode off here. Both an empty value and true leave the
    // decision to the server's switch, so true cannot force it on.
    if (_s.showVoiceMode == false) return false;
    return visibility().isOn(core::GptSwitch::promptAttachmentsVoiceMode);
}

QWidget* HomePromptBar::snackContext() {
    return window() ? window() : this;
}

void HomePromptBar::setSettings(Settings settings) {
    const Settings old = std::move(_s);
    _s = std::move(settings);
    if (!_s.promptCubit) _s.promptCubit = old.promptCubit;
    // The old connection's callback reads the controller from the settings and not from the
    // sender, so it has to go before the new document is followed.
    if (_s.controller != old.controller) {
        disconnect(_textConnection);
        followController();
    }
    const HomePromptState& st = _cubit->state();
    // The initial tool counts only when the owner changed its value. If it stays at editImage
    // while the user has moved on to canvas, passing the same settings again keeps canvas.
    if (_s.initialTool != old.initialTool && _s.initialTool && *_s.initialTool != st.tool)
        _cubit->selectTool(*_s.initialTool);
    // Here a change to no value matters too: it clears the attachment. An owner that passes back
    // what the cubit already holds causes no second change.
    if (_s.initialAttachment != old.initialAttachment && _s.initialAttachment != _cubit->state().attachment) {
        if (_s.initialAttachment)
            _cubit->attach(*_s.initialAttachment);
        else
            _cubit->clearAttachment();
    }
    const AnswerPromptTool tool = _cubit->state().tool;
    // Tests for the switch into temporary chat, not for the state of being in one. The owner is
    // told as well, because the cubit's stream reaches only this bar.
    if (_s.isIncognito && !old.isIncognito &&
        (tool == AnswerPromptTool::imageToVideo || tool == AnswerPromptTool::deepResearch)) {
        _cubit->selectTool(AnswerPromptTool::search);
        if (_s.onToolChanged) _s.onToolChanged(AnswerPromptTool::search);
    }
    // Drops a tool that the new settings no longer offer. With canvas selected and the pinned set
    // now {createImage}, canvas is not among the actions and the tool becomes search. Search has
    // no id, so it skips this check. Temporary chat is passed as false, which leaves the decision
    // to the pinned tools and the switches.
    if (const auto id = HomePromptCatalog::filterIdForTool(_cubit->state().tool)) {
        const auto actions = HomePromptCatalog::actionsFor(
            _s.pinnedTools, HomePromptCatalog::imageToVideoSwitch(_s.pinnedTools, visibility()), false,
            visibility());
        const bool visible =
            std::any_of(actions.begin(), actions.end(), [&](const auto& a) { return a.id == *id; });
        if (!visible) {
            _cubit->selectTool(AnswerPromptTool::search);
            if (_s.onToolChanged) _s.onToolChanged(AnswerPromptTool::search);
        }
    }
    // Runs even when the cubit did not change, since hints, the responding flag and the passage
    // reach the composer only through the options.
    refreshComposer();
}

// The draft number decides: from 3 to 4 the composer is replaced, while a new tool or image within
// draft 3 keeps it. Comparing with `_shownDraft` also catches a composer that was built for
// another draft.
void HomePromptBar::onState(const HomePromptState& previous, const HomePromptState& next) {
    if (next.draftId != previous.draftId || next.draftId != _shownDraft)
        rebuildComposer();
    else
        refreshComposer();
}

namespace {

// Builds the complete options from scratch each time, so a callback or label that no longer
// applies is left out and needs no separate reset.
ui::TovikPromptField::Options composerOptions(HomePromptBar* bar, const HomePromptBar::Settings& s,
                                              const HomePromptState& state, bool voiceOn,
                                              const core::GptVisibilityConfig& config) {
    ui::TovikPromptField::Options o;
    o.hintText = s.hintText;
    o.hintVariants = s.hintVariants;
    o.hintInterval = std::chrono::milliseconds(4000);
    o.animateHints = s.animateHints;
    o.filters = HomePromptCatalog::actionsFor(
        s.pinnedTools, HomePromptCatalog::imageToVideoSwitch(s.pinnedTools, config), s.isIncognito, config);
    o.shortcuts = HomePromptCatalog::shortcutsFor(s.pinnedTools, config);
    o.selectedFilterId = HomePromptCatalog::filterIdForTool(state.tool);
    // The callbacks are stored in the composer and may run late, so they reach the bar through a
    // guarded pointer.
    QPointer<HomePromptBar> self = bar;
    o.onSubmitted = [self](const QString& text) {
        // The task is not awaited; the coroutine runs on by itself. It takes the text by value
        // because this reference may be gone after its first wait.
        if (self) self->submit(text);
    };
    o.onFilterSelected = [self](const ui::TovikPromptFilter& f) {
        if (self) self->selectAction(f.id);
    };
    o.onFilterCleared = [self] {
        if (self) self->removeAction();
    };
    o.onShortcutSelected = [self](const ui::TovikPromptShortcut& sc) {
        if (!self) return;
        const auto option = HomePromptCatalog::find(sc.id);
        // Only an option with a picker can supply a file. An unknown id ends in the message
        // instead of opening some default picker.
        if (!option || !option->picker) {
            ui::TovikSnackBar::showError(self->window(),
                                         QStringLiteral("Could not open photos. Please try again."));
            return;
        }
        self->attach(*option->picker);
    };
    o.onShortcutCleared = [self](const QString& id) {
        if (!self) return;
        const auto option = HomePromptCatalog::find(id);
        if (!option || !option->picker) return;
        self->cubit().clearAttachment();
        if (self->settings().onAttachmentChanged) self->settings().onAttachmentChanged(std::nullopt);
    };
    // The owner does not see the cubit's stream, so it has to be told of the removal separately.
    // Clearing also starts a new draft, which rebuilds the composer without the chip.
    const auto removeAttachment = [self] {
        if (!self) return;
        self->cubit().clearAttachment();
        if (self->settings().onAttachmentChanged) self->settings().onAttachmentChanged(std::nullopt);
    };
    // The single attachment fills either the image slot or the document slot, never both. An image
    // is passed by its path, a PDF by name only: "/tmp/a/report.pdf" shows as "report.pdf".
    if (state.attachment && state.attachment->kind == AnswerAttachmentKind::image) {
        o.imagePath = state.attachment->path;
        o.onRemoveImage = removeAttachment;
    } else if (state.attachment) {
        o.documentName = state.attachment->name();
        o.onRemoveDocument = removeAttachment;
    }
    o.contextLabel = s.selectedContext;
    o.onRemoveContext = s.onClearContext;
    o.enableDictation = config.isOn(core::GptSwitch::promptAttachmentsVoiceInput);
    if (voiceOn) {
        o.onVoiceMode = [self] {
            if (self) self->openVoiceMode();
        };
        o.alwaysShowSend = true;
    }
    o.isResponding = s.isResponding;
    o.onStop = s.onStop;
    return o;
}

}  // namespace

// The old composer is hidden at once but deleted later, because this can run inside one of its own
// callbacks, for instance when a submit resets the cubit. Deleting it directly would destroy an
// object still in use further up the stack. The text survives the change because it lives in the
// owner's document, which the new composer receives.
void HomePromptBar::rebuildComposer() {
    _shownDraft = _cubit->state().draftId;
    if (_composer) {
        _composer->hide();
        _composer->deleteLater();
    }
    _composer = new ui::TovikPromptBar(
        _s.controller, composerOptions(this, _s, _cubit->state(), voiceModeOn(), visibility()), this);
    _composer->setObjectName(QStringLiteral("home-prompt-composer"));
    _column->addWidget(_composer);
    updateGeometry();
}

void HomePromptBar::refreshComposer() {
    // The constructor subscribes before it builds the composer, so a refresh that comes earlier
    // has to build it.
    if (!_composer) return rebuildComposer();
    _composer->setOptions(composerOptions(this, _s, _cubit->state(), voiceModeOn(), visibility()));
}

// Returns true only for a user who was signed in when asked. A guest gets false even after
// accepting: the login page opens, the interrupted step is not resumed and has to be started
// again.
QCoro::Task<bool> HomePromptBar::ensureLoggedIn(bool resetChips) {
    const bool signedIn = _s.signedIn ? _s.signedIn() : core::UserProvider::isLoggedIn();
    if (signedIn) co_return true;
    // Done before the prompt appears, so the tapped chip is dropped whatever the guest answers.
    if (resetChips) _cubit->resetChips();
    const auto alive = _lifetime.token();
    bool accepted = false;
    if (_s.loginPrompt) {
        QCoro::Task<bool> asking = _s.loginPrompt();
        accepted = co_await asking;
    } else {
        QCoro::Task<bool> asking = showHomeLoginPrompt(this);
        accepted = co_await asking;
    }
    // The token comes first in the test, since the settings read inside belong to the bar.
    if (alive && accepted) {
        if (_s.openLogin)
            _s.openLogin();
        else if (auto* r = core::AppRouter::router())
            r->push(QStringLiteral("/login"));
    }
    co_return false;
}

// All checks come before the cubit's submit, because that call resets the tool and the attachment;
// stopping after it would lose the user's choices. The owner's callbacks come last.
QCoro::Task<void> HomePromptBar::submit(QString text) {
    const auto alive = _lifetime.token();
    const QString trimmed = text::trim(text);
    if (trimmed.isEmpty() || _s.isResponding) co_return;
    const AnswerPromptTool tool = _cubit->state().tool;
    if (_s.requireTool) {
        // Search never counts as a choice. With {imageToVideo} pinned, createImage is refused too;
        // with no pinned set, each tool other than search will do.
        const bool ok =
            tool != AnswerPromptTool::search && (!_s.pinnedTools || _s.pinnedTools->contains(tool));
        if (!ok) {
            ui::TovikSnackBar::showError(snackContext(), _s.requireToolMessage.isEmpty()
                                                             ? QStringLiteral("Please select an option")
                                                             : _s.requireToolMessage);
            co_return;
        }
    }
    const auto hasImage = [this] {
        const auto& a = _cubit->state().attachment;
        return a && a->kind == AnswerAttachmentKind::image;
    };
    // These two tools need an image, and a PDF does not count as one. An image picked now takes
    // the PDF's place, as the state holds one attachment.
    if ((tool == AnswerPromptTool::editImage || tool == AnswerPromptTool::imageToVideo) && !hasImage()) {
        // Passes false so that a guest who is stopped here keeps the selected chip.
        QCoro::Task<bool> login = ensureLoggedIn(false);
        if (!co_await login || !alive) co_return;
        QCoro::Task<void> picking = attach(HomePromptPick::gallery, true);
        co_await picking;
        if (!alive) co_return;
        // attach reports nothing back, so a cancelled or failed picker shows only in the state.
        if (!hasImage()) {
            ui::TovikSnackBar::showError(snackContext(),
                                         tool == AnswerPromptTool::editImage
                                             ? QStringLiteral("Please select an image to edit")
                                             : QStringLiteral("Please select an image to turn into a video"));
            co_return;
        }
    }
    std::optional<AnswerPrompt> prompt = _cubit->submit(trimmed);
    if (!prompt) co_return;
    // Emptying the document also runs the text listener, so the owner gets `onChanged` with an
    // empty text before it receives the prompt.
    if (_s.controller) _s.controller->clear();
    if (_s.onToolChanged) _s.onToolChanged(AnswerPromptTool::search);
    if (_s.onAttachmentChanged) _s.onAttachmentChanged(std::nullopt);
    // Read only now, after the possible waits, so settings that changed while the gallery was open
    // are the ones that count.
    prompt->isIncognito = _s.isIncognito;
    prompt->selectedContext = _s.selectedContext;
    prompt->selectedContextIndex = _s.selectedContextIndex;
    // Both callbacks are copied first: `onSubmit` may replace the settings or destroy the bar, and
    // `onClear` is still needed after it.
    const auto onSubmit = _s.onSubmit;
    const auto onClear = _s.onClearContext;
    if (onSubmit) onSubmit(*prompt);
    if (onClear) onClear();
}

// Lets a signed-in user pick one file, stores it in the cubit and tells the owner. With `keepChip`
// false, a cancelled or failed pick rebuilds the composer to drop the tapped shortcut; with true,
// the chosen tool stays visible although no file came.
QCoro::Task<void> HomePromptBar::attach(HomePromptPick pick, bool keepChip) {
    const auto alive = _lifetime.token();
    QCoro::Task<bool> login = ensureLoggedIn(true);
    if (!co_await login || !alive) co_return;
    {
        QTimer pause;
        pause.setSingleShot(true);
        pause.start(280);  // the composer's sheet closes first
        co_await pause;
    }
    if (!alive) co_return;
    // Guards the window itself, as the picker can report an error after the window has closed.
    QPointer<QWidget> context = snackContext();
    const core::PickerError onError = [context](const QString& message) {
        if (context) ui::TovikSnackBar::showError(context, message);
    };
    std::optional<QString> path;
    bool threw = false;
    try {
        if (_s.pick) {
            QCoro::Task<std::optional<QString>> picking = _s.pick(pick);
            path = co_await picking;
        } else if (pick == HomePromptPick::pdf) {
            QCoro::Task<std::optional<QString>> picking = core::AppFilePicker::pickPdf(2097152, onError);
            path = co_await picking;
        } else if (pick == HomePromptPick::camera) {
            QCoro::Task<std::optional<QString>> picking =
                core::AppImagePicker::pickFromCamera(this, 80, onError);
            path = co_await picking;
        } else {
            QCoro::Task<std::optional<QString>> picking =
                core::AppImagePicker::pickFromGallery(this, onError, 80);
            path = co_await picking;
        }
    } catch (...) {
        // Only noted here, so that the lifetime check runs before the message and the chips touch
        // the bar.
        threw = true;
    }
    if (!alive) co_return;
    if (threw) {
        ui::TovikSnackBar::showError(snackContext(),
                                     QStringLiteral("Could not open the photo picker. Please try again."));
        if (!keepChip) _cubit->resetChips();
        co_return;
    }
    // A missing path and an empty one are treated alike, as a cancelled pick without a message.
    if (!path || path->isEmpty()) {
        if (!keepChip) _cubit->resetChips();
        co_return;
    }
    const AnswerAttachment attachment{
        *path, pick == HomePromptPick::pdf ? AnswerAttachmentKind::pdf : AnswerAttachmentKind::image};
    _cubit->attach(attachment);
    if (_s.onAttachmentChanged) _s.onAttachmentChanged(attachment);
}

// Selects the tool first and asks for an image second. If the gallery is cancelled, the tool
// remains selected and submit opens the gallery again.
QCoro::Task<void> HomePromptBar::selectAction(QString id) {
    const auto alive = _lifetime.token();
    QCoro::Task<bool> login = ensureLoggedIn(true);
    if (!co_await login || !alive) co_return;
    const AnswerPromptTool tool = HomePromptCatalog::toolForFilterId(id);
    _cubit->selectTool(tool);
    if (_s.onToolChanged) _s.onToolChanged(tool);
    // An image that is already attached is reused. With a PDF or nothing attached, "edit_image"
    // goes straight on to the gallery.
    const auto& a = _cubit->state().attachment;
    if ((tool == AnswerPromptTool::editImage || tool == AnswerPromptTool::imageToVideo) &&
        !(a && a->kind == AnswerAttachmentKind::image)) {
        QCoro::Task<void> picking = attach(HomePromptPick::gallery, true);
        co_await picking;
    }
}

// Leaves the attachment in place, and the composer is refreshed rather than rebuilt.
void HomePromptBar::removeAction() {
    _cubit->selectTool(AnswerPromptTool::search);
    if (_s.onToolChanged) _s.onToolChanged(AnswerPromptTool::search);
}

// Puts the text that voice mode returns into the field without submitting it, so the user can
// still edit it. It replaces what was typed before; a blank result leaves the field alone.
QCoro::Task<void> HomePromptBar::openVoiceMode() {
    const auto alive = _lifetime.token();
    QCoro::Task<bool> login = ensureLoggedIn(false);
    if (!co_await login || !alive) co_return;
    std::optional<QString> text;
    if (_s.openVoiceMode) {
        QCoro::Task<std::optional<QString>> opening = _s.openVoiceMode();
        text = co_await opening;
    } else if (auto* r = core::AppRouter::router()) {
        QCoro::Task<std::any> pushed = r->push(QStringLiteral("/voice-mode"));
        const std::any result = co_await pushed;
        // The route can close with any type of value, and only a QString is taken as text.
        if (result.type() == typeid(QString)) text = std::any_cast<QString>(result);
    }
    if (!alive || !text || text::trim(*text).isEmpty() || !_s.controller) co_return;
    _s.controller->setPlainText(*text);
    // Moves the cursor behind the new text, so typing continues at its end.
    if (_composer && _composer->field() && _composer->field()->editor()) {
        auto* editor = _composer->field()->editor();
        QTextCursor c = editor->textCursor();
        c.movePosition(QTextCursor::End);
        editor->setTextCursor(c);
        editor->setFocus();
    }
}

}  // namespace tovik::prompt_bar
