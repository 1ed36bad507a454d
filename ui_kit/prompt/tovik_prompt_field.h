/*
 * Declares the composer widget and the state it keeps between rebuilds. The caller hands in a text
 * document and an Options bundle; the selected ids and the attachments are inputs, and clicks on
 * them go out through callbacks. The chips, the picture and the bar are then derived from those
 * options, the text and the speech state. Button actions run as coroutines that take a token from
 * the lifetime guard, since the widget can be destroyed while one of them is suspended.
 */
#pragma once

#include "core/speech/prompt_speech_cubit.h"
#include "platform/async/lifetime_guard.h"
#include "platform/async/stream_subscription.h"
#include "ui_kit/prompt/prompt_options.h"

#include <QPlainTextEdit>
#include <QPointer>
#include <QTextDocument>
#include <QTimer>
#include <QVariantAnimation>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class QHBoxLayout;
class QVBoxLayout;

namespace tovik::ui {

class AnimatedSizeBox;
class PromptMicButton;
class PromptRoundAction;
class PromptSendButton;
class TovikVoiceWaveform;
class PromptBox;
class PromptEditor;

// The composer: chips of the selections and attachments, the rounded box with an optional image,
// the text input with its rotating hint, and the bar with "+", the dictation meter, the
// microphone and the send button. The text lives in the caller's document.
class TovikPromptField : public QWidget {
    Q_OBJECT
  public:
    // Callbacks may be left unset; the field tests each one before it calls it. For the filter,
    // document, context and image, an unset callback also means that the chip or thumbnail is
    // built with an empty remove function.
    struct Options {
        std::optional<QString> hintText;
        HintVariants hintVariants = defaultPromptHintVariants();
        std::chrono::milliseconds hintInterval{4000};
        bool animateHints = true;
        int maxHintSteps = 2;
        int maxLines = 4;
        std::function<void(const QString&)> onSubmitted;
        QList<TovikPromptFilter> filters;
        QList<TovikPromptShortcut> shortcuts;
        std::optional<QString> selectedFilterId;
        std::function<void(const TovikPromptFilter&)> onFilterSelected;
        std::function<void()> onFilterCleared;
        std::optional<QString> selectedShortcutId;
        std::function<void(const TovikPromptShortcut&)> onShortcutSelected;
        std::function<void(const QString&)> onShortcutCleared;
        // An empty path counts as no image, and an empty documentName likewise gives no chip.
        std::optional<QString> imagePath;
        std::function<void()> onRemoveImage;
        std::optional<QString> documentName;
        std::function<void()> onRemoveDocument;
        // Shown trimmed; a label of only whitespace gives no chip.
        std::optional<QString> contextLabel;
        std::function<void()> onRemoveContext;
        std::function<void()> onVoiceMode;
        // When false the microphone button stays hidden, even while listening.
        bool enableDictation = true;
        // When false, the send button shows only while there is text or a response is running.
        bool alwaysShowSend = false;
        bool isResponding = false;
        std::function<void()> onStop;
        QColor backgroundColor = Qt::transparent;  // transparent: the theme's surface
    };

    TovikPromptField(QTextDocument* controller, Options options, QWidget* parent = nullptr);
    ~TovikPromptField() override;

    void setOptions(Options options);
    const Options& options() const { return _o; }
    void setController(QTextDocument* controller);

    // What the field shows, for its owner and tests.
    QPlainTextEdit* editor() const;
    QString effectiveHintText() const;
    QString shownHint() const;  // "Listening..." while dictating, else the effective hint
    bool isHintVisible() const { return !_hasText; }
    bool isListening() const;
    bool isSheetOpen() const { return _sheetOpen; }
    bool isHintTimerActive() const { return _hintTimer.isActive(); }
    int hintIndex() const { return _hintIndex; }
    double outlineFocus() const;
    double outlineSpin() const;
    PromptSendButton* sendButton() const { return _send; }
    PromptMicButton* micButton() const { return _mic; }
    PromptRoundAction* plusButton() const { return _plus; }
    TovikVoiceWaveform* waveform() const { return _waveform; }
    // In layout order: shortcut, filter, document, context, each present only when its option is
    // set.
    QList<QWidget*> chips() const;
    QWidget* thumbnail() const { return _thumbnail; }
    // The chip line and the image area, whose heights ease with their content.
    AnimatedSizeBox* chipRow() const { return _chipRow; }
    AnimatedSizeBox* imageRow() const { return _imageRow; }
    core::PromptSpeechCubit* speech() const { return _speech.get(); }

    // The actions behind the buttons.
    void submit(const QString& text);
    // Works as a toggle: a call while the cubit is listening stops it, any other call asks for the
    // microphone and starts.
    QCoro::Task<void> dictate();
    // Returns at once if the sheet is already open.
    QCoro::Task<void> openFilters();
    // One hint step, as the timer takes it.
    void hintTick();

  protected:
    bool event(QEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

  private:
    void onTextChanged();
    void startHintCycle();
    void stopHintCycle();
    void handleFocus(bool focused);
    QStringList chipKey() const;
    void rebuildChips();
    void rebuildImage();
    void syncBar();
    void applyColors(bool force = false);
    void onSpeechState(const core::PromptSpeechState& previous, const core::PromptSpeechState& next);
    void applyTranscript(const QString& text);
    QCoro::Task<void> onListen();
    QList<QString> activeVariants() const;
    const TovikPromptShortcut* selectedShortcut() const;
    const TovikPromptFilter* selectedFilter() const;
    // One non-empty list is enough to show the "+" button and its divider.
    bool opensSheet() const { return !_o.filters.isEmpty() || !_o.shortcuts.isEmpty(); }
    void setHintText(const QString& text);

    Options _o;
    // The document belongs to the caller, so this turns null if the caller destroys it first; test
    // it before use.
    QPointer<QTextDocument> _controller;
    bool _hasText = false;
    bool _sheetOpen = false;
    QTimer _hintTimer{this};  // timers and animations are children: a look over the tree finds them
    HintVariants _cycleList;
    int _hintIndex = 0;
    int _hintSteps = 1;
    QVariantAnimation _outlineSpin{this};
    QVariantAnimation _outlineFade{this};
    double _fadeValue = 0;
    bool _fadeForward = true;

    // May be null, in which case dictate() only reports an error. Coroutines copy the pointer,
    // which keeps the cubit alive through their waits.
    std::shared_ptr<core::PromptSpeechCubit> _speech;
    core::PromptSpeechState _lastSpeech;
    StreamSubscription _speechSub;

    QVBoxLayout* _column = nullptr;
    AnimatedSizeBox* _chipRow = nullptr;
    QWidget* _chipStrip = nullptr;
    QHBoxLayout* _chipLayout = nullptr;
    // The chipKey() of the chips now in the layout.
    QStringList _chipKey;
    PromptBox* _box = nullptr;
    AnimatedSizeBox* _imageRow = nullptr;
    QWidget* _imageStrip = nullptr;
    QWidget* _thumbnail = nullptr;
    PromptEditor* _editor = nullptr;
    QHBoxLayout* _bar = nullptr;
    PromptRoundAction* _plus = nullptr;
    QWidget* _divider = nullptr;
    QWidget* _spacer = nullptr;
    // Exists only while listening: syncBar() creates it and deletes it, so don't hold on to the
    // pointer.
    TovikVoiceWaveform* _waveform = nullptr;
    PromptMicButton* _mic = nullptr;
    PromptSendButton* _send = nullptr;
    // The theme and text styles are compared by address, not by content, so an object changed in
    // place counts as equal.
    struct ColorKey {
        const void* theme = nullptr;
        const void* textStyles = nullptr;
        bool listening = false;
        bool operator==(const ColorKey&) const = default;
    };
    ColorKey _colorKey;
    QString _hintShown;
    QString _hintLeaving;
    QVariantAnimation _hintSlide{this};
    // The last data member, hence the first one destroyed, ahead of the speech pointer and the
    // subscription.
    LifetimeGuard _lifetime;
    friend class PromptBox;
    friend class PromptEditor;
};

}  // namespace tovik::ui
