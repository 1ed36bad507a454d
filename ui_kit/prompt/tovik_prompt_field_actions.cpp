/*
 * Builds the visible parts from the options and the speech state, and runs the work behind the
 * buttons. Chips and the thumbnail are replaced as a whole, while the bar keeps its widgets and
 * only gains or loses the dictation meter. In dictation, dictate() gives the cubit the current
 * text, and onSpeechState() brings the results back into the bar and the editor. The filter sheet
 * ends in one of the owner's callbacks. After a wait, the coroutines check their lifetime token
 * before they touch a member again.
 */
#include "ui_kit/prompt/tovik_prompt_field.h"

// The field's chips and attached picture, its bar, and what its buttons start: dictation and the filters.
#include "core/permissions/app_permissions.h"
#include "core/theme/theme_scope.h"
#include "platform/locator/service_locator.h"
#include "platform/text/trim.h"
#include "platform/widgets/horizontal_scroll.h"
#include "ui_kit/components/feedback/tovik_snack_bar.h"
#include "ui_kit/prompt/prompt_components.h"
#include "ui_kit/prompt/prompt_painters.h"
#include "ui_kit/prompt/tovik_reveal_sheet.h"
#include "ui_kit/src/theme/app_theme.h"
#include "ui_kit/src/widgets/animated_size_box.h"
#include "ui_kit/src/widgets/box_decoration.h"
#include "ui_kit/src/widgets/box_layouts.h"
#include "ui_kit/src/widgets/material_icons.h"
#include "ui_kit/src/widgets/modal_route.h"
#include "ui_kit/src/widgets/tovik_text.h"

#include <QAbstractTextDocumentLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QPlainTextDocumentLayout>
#include <QScrollBar>
#include <QTextBlock>
#include <QVBoxLayout>

namespace tovik::ui {

QList<QWidget*> TovikPromptField::chips() const {
    QList<QWidget*> out;
    for (int i = 0; i < _chipLayout->count(); ++i)
        if (QWidget* w = _chipLayout->itemAt(i)->widget()) out << w;
    return out;
}

// What the chips show, so that options which leave it alone build no new chips.
QStringList TovikPromptField::chipKey() const {
    // Each chip adds a tag letter and then its visible parts, so a filter and a document with the
    // same name still differ. A document "a.pdf" that can be removed adds "d", "a.pdf", "1";
    // without the callback the last entry is "0". Only the presence of a callback counts, because
    // the chips look up the current one when clicked.
    QStringList key;
    if (const TovikPromptShortcut* sc = selectedShortcut())
        key << "s" << sc->id << sc->label << sc->iconAsset;
    if (const TovikPromptFilter* f = selectedFilter())
        key << "f" << f->label << f->iconAsset << QString::number(bool(_o.onFilterCleared));
    if (_o.documentName && !_o.documentName->isEmpty())
        key << "d" << *_o.documentName << QString::number(bool(_o.onRemoveDocument));
    if (_o.contextLabel && !text::trim(*_o.contextLabel).isEmpty())
        key << "c" << text::trim(*_o.contextLabel) << QString::number(bool(_o.onRemoveContext));
    return key;
}

void TovikPromptField::rebuildChips() {
    _chipKey = chipKey();
    clearLayout(_chipLayout);
    if (const TovikPromptShortcut* s = selectedShortcut()) {
        // The click can come after the options were replaced, so the lambda keeps its own copy of
        // the id instead of the pointer.
        const QString id = s->id;
        _chipLayout->addWidget(new PromptChip(
            s->label,
            [this, id] {
                if (_o.onShortcutCleared) _o.onShortcutCleared(id);
            },
            std::nullopt, s->iconAsset, "Remove " + s->label, _chipRow));
    }
    if (const TovikPromptFilter* f = selectedFilter()) {
        // Stays empty unless the owner can clear the filter. The lambda tests again because the
        // callback may be gone from the options by the time of the click.
        std::function<void()> clear;
        if (_o.onFilterCleared)
            clear = [this] {
                if (_o.onFilterCleared) _o.onFilterCleared();
            };
        _chipLayout->addWidget(
            new PromptChip(f->label, clear, std::nullopt, f->iconAsset, "Remove filter", _chipRow));
    }
    if (_o.documentName && !_o.documentName->isEmpty()) {
        std::function<void()> remove;
        if (_o.onRemoveDocument)
            remove = [this] {
                if (_o.onRemoveDocument) _o.onRemoveDocument();
            };
        _chipLayout->addWidget(new PromptAttachmentFileChip(*_o.documentName, remove, _chipRow));
    }
    if (_o.contextLabel) {
        const QString label = text::trim(*_o.contextLabel);
        if (!label.isEmpty()) {
            std::function<void()> remove;
            if (_o.onRemoveContext)
                remove = [this] {
                    if (_o.onRemoveContext) _o.onRemoveContext();
                };
            _chipLayout->addWidget(new PromptChip(label, remove,
                                                  TovikIcon::material(PromptGlyphs::subdirectoryArrowRight),
                                                  std::nullopt, "Remove context", _chipRow));
        }
    }
    // Size and visibility are settled before retarget(), which starts the row towards its new
    // height.
    _chipStrip->adjustSize();
    _chipRow->child()->setVisible(_chipLayout->count() > 0);
    _chipRow->retarget();
}

void TovikPromptField::rebuildImage() {
    // This can run inside the thumbnail's own remove callback, so the widget must not be deleted
    // on the spot. It is hidden now because deleteLater() leaves it in place until the event loop
    // runs.
    if (_thumbnail) {
        _thumbnail->hide();
        _thumbnail->deleteLater();
        _thumbnail = nullptr;
    }
    const bool has = _o.imagePath && !_o.imagePath->isEmpty();
    if (has) {
        std::function<void()> remove;
        if (_o.onRemoveImage)
            remove = [this] {
                if (_o.onRemoveImage) _o.onRemoveImage();
            };
        _thumbnail = new PromptAttachmentThumbnail(*_o.imagePath, remove, _imageStrip);
        // takeAt() passes ownership of the layout item, not of the widget, so the delete frees
        // just the old item and the strip then holds the new thumbnail alone.
        auto* l = _imageStrip->layout();
        while (l->count()) delete l->takeAt(0);
        l->addWidget(_thumbnail);
    }
    _imageStrip->adjustSize();
    _imageRow->child()->setVisible(has);
    _imageRow->retarget();
}

// Can be called repeatedly: the meter is created only if missing and removed only if present, and
// the rest is set afresh from the current state.
void TovikPromptField::syncBar() {
    const bool listening = isListening();
    _plus->setVisible(opensSheet());
    _divider->setVisible(opensSheet());
    if (listening && !_waveform) {
        const auto& s = core::ThemeScope::of(this).scheme;
        // The meter receives the address of the cubit's own level, not a copy of it.
        _waveform = new TovikVoiceWaveform(&_speech->level(), s.onSurface, s.error, s.onSurfaceVariant, _box);
        _waveform->setContentsMargins(0, 0, 0, 0);
        // With the spacer at index 3, the meter takes 3; the first spacing goes in at 3 and moves
        // it to 4, and the second lands at 5, ahead of the spacer. Indexes are looked up again
        // because each insertion shifts them.
        _bar->insertWidget(_bar->indexOf(_spacer), _waveform, 1);
        _bar->insertSpacing(_bar->indexOf(_waveform), 6);
        _bar->insertSpacing(_bar->indexOf(_waveform) + 1, 10);
    } else if (!listening && _waveform) {
        // Taken from back to front so that the saved index stays valid: with the meter at 4, item
        // 5 goes first, then the meter, then item 3. removeWidget() only detaches the meter, hence
        // the separate delete.
        const int at = _bar->indexOf(_waveform);
        delete _bar->takeAt(at + 1);  // the spacing after
        _bar->removeWidget(_waveform);
        delete _bar->takeAt(at - 1);  // the spacing before
        delete _waveform;
        _waveform = nullptr;
    }
    _spacer->setVisible(!listening);
    _mic->setListening(listening);
    // While listening the button stays even though the transcript has filled the field, as it is
    // the way to stop. Otherwise text hides it.
    _mic->setVisible(_o.enableDictation && (listening || !_hasText));
    _send->setState(_hasText, _o.isResponding);
    _send->setVisible(_o.alwaysShowSend || _hasText || _o.isResponding);
    applyColors();
}

void TovikPromptField::applyTranscript(const QString& text) {
    // setPlainText() resets the cursor and the undo history, so an unchanged transcript must not
    // reach it.
    if (!_controller || _controller->toPlainText() == text) return;
    _editor->setPlainText(text);
    _editor->moveCursor(QTextCursor::End);
}

void TovikPromptField::onSpeechState(const core::PromptSpeechState& previous,
                                     const core::PromptSpeechState& next) {
    if (previous.isListening() != next.isListening()) {
        syncBar();
        setHintText(shownHint());
    }
    // A new failure gets in even when the text is the same, while a repeated failure with the same
    // text is ignored and shows no second message.
    if (next.text() != previous.text() || (next.isFailure() && !previous.isFailure())) {
        if (next.isFailure()) showErrorSnackBar(this, next.message());
        applyTranscript(next.text());
    }
}

QCoro::Task<void> TovikPromptField::dictate() {
    const auto alive = _lifetime.token();
    if (!_speech) {
        showErrorSnackBar(this, QString::fromUtf8(core::kSpeechUnavailableMessage));
        co_return;
    }
    // The local copy keeps the cubit alive across the waits, even if the field is destroyed
    // meanwhile.
    auto speech = _speech;
    if (speech->state().isListening()) {
        auto stopping = speech->stop();
        co_await stopping;
        co_return;
    }
    auto asking = core::AppPermissions::ensure(this, core::AppPermissionKind::microphone);
    const bool allowed = co_await asking;
    // The permission request may outlast the field, so the token is tested before _controller is
    // read below.
    if (!alive || !allowed) co_return;
    // applyTranscript() replaces the whole document, so the cubit is given what has already been
    // typed.
    auto starting = speech->start(_controller ? _controller->toPlainText() : QString());
    co_await starting;
}

// Ends a running dictation and waits for it before voice mode is started; without one, the
// callback runs straight away.
QCoro::Task<void> TovikPromptField::onListen() {
    const auto alive = _lifetime.token();
    if (_speech && _speech->state().isListening()) {
        auto speech = _speech;
        auto stopping = speech->stop();
        co_await stopping;
    }
    if (alive && _o.onVoiceMode) _o.onVoiceMode();
}

QCoro::Task<void> TovikPromptField::openFilters() {
    if (_sheetOpen) co_return;
    // Set before the first suspension, so that a second click during the wait returns above.
    _sheetOpen = true;
    const auto alive = _lifetime.token();
    // The sheet works on copies, so new options set while it is open don't alter its lists.
    const QList<TovikPromptFilter> filters = _o.filters;
    const QList<TovikPromptShortcut> shortcuts = _o.shortcuts;
    std::optional<std::any> result;
    // The exception is held back until _sheetOpen is reset; thrown directly, it would leave the
    // flag set and block every later call.
    std::exception_ptr failure;
    try {
        auto showing = TovikBottomSheet::show(this, [filters, shortcuts](QWidget* context) -> QWidget* {
            // The selection arrives later, when the route's widget may already be gone.
            QPointer<QWidget> ctx(context);
            return new TovikRevealSheet(
                filters, shortcuts,
                [ctx](const TovikRevealSelection& selection) {
                    if (ctx) popRoute(ctx, std::any(selection));
                },
                context);
        });
        result = co_await showing;
    } catch (...) {
        failure = std::current_exception();
    }
    // If the field is gone, a stored failure is dropped too, since nothing here may be touched.
    if (!alive) co_return;
    _sheetOpen = false;
    if (failure) std::rethrow_exception(failure);
    // Empty when the sheet closed without a choice; then no callback runs.
    const std::optional<TovikRevealSelection> selection = routeValue<TovikRevealSelection>(result);
    if (!selection) co_return;
    if (auto f = std::get_if<TovikRevealFilterSelection>(&*selection)) {
        if (_o.onFilterSelected) _o.onFilterSelected(f->filter);
    } else if (auto s = std::get_if<TovikRevealShortcutSelection>(&*selection)) {
        if (_o.onShortcutSelected) _o.onShortcutSelected(s->shortcut);
    }
}

}  // namespace tovik::ui
