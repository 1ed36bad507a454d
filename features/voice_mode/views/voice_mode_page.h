#pragma once
// The full-window voice mode: the introduction with the microphone step, then the conversation
// view (sphere, state title and hint, captions that follow the reply word by word, and Start/Stop,
// Captions and End). It always closes with no result.
#include "features/voice_mode/presentation/voice_mode_cubit.h"
#include "platform/async/lifetime_guard.h"
#include "platform/async/stream_subscription.h"

#include <QAbstractButton>
#include <QTimer>
#include <QWidget>

#include <functional>

class QLabel;
class QAbstractButton;
class QScrollArea;
class QStackedLayout;
class QVariantAnimation;

namespace tovik::ui {
class TovikRoundButton;
}

namespace tovik::voice_mode {

class VoiceSphere;
class VoiceWaveform;

// The karaoke time of one word: 40 ms a character plus 180 ms, 430 ms after ",", ":" or ";",
// 450 ms more after ".", "?" or "!".
int karaokeWordMs(const QString& word);

class VoiceModePage : public QWidget {
    Q_OBJECT
  public:
    struct Deps {
        std::function<QCoro::Task<bool>()> askMicrophone;  // AppPermissions::ensure when empty
        std::function<void()> pop;                         // the router's pop when empty
    };
    VoiceModePage(std::shared_ptr<VoiceModeCubit> cubit, Deps deps = {}, QWidget* parent = nullptr);
    ~VoiceModePage() override;

    VoiceModeCubit& cubit() const { return *_cubit; }
    QString titleText() const;
    QString hintText() const;
    QString captionHtml() const;
    void setCaptionsVisible(bool on);
    int karaokeIndex() const { return _karaokeIndex; }
    VoiceSphere* sphere() const { return _sphere; }
    VoiceWaveform* waveform() const { return _waveform; }
    QScrollArea* captionArea() const { return _captionArea; }
    bool userScrolling() const { return _userScrolling; }
    QCoro::Task<void> continueIntro();
    QCoro::Task<void> leave();

  protected:
    bool event(QEvent* e) override;

  private:
    QAbstractButton* introBack();
    QAbstractButton* sessionBack(QWidget* column);
    QAbstractButton* continueButton();
    void followTheme();
    void render(const VoiceModeState& previous, const VoiceModeState& next);
    void syncKaraoke(const VoiceModeState& previous, const VoiceModeState& next);
    void scheduleNextWord();
    void renderCaption();
    void captionTextChanged();
    void followKaraoke(bool animate);
    void scrollCaptionTo(int value, int ms, bool easeOut);
    void showCaptionAt(int triesLeft);
    bool eventFilter(QObject* watched, QEvent* event) override;

    std::shared_ptr<VoiceModeCubit> _cubit;
    Deps _deps;
    LifetimeGuard _lifetime;
    QStackedLayout* _stack;
    QWidget* _intro;
    QWidget* _session;
    QAbstractButton* _back;
    QAbstractButton* _sessionBack;
    QAbstractButton* _continue;
    const void* _themeShown = nullptr;  // the theme the buttons were made under
    QLabel* _title;
    QLabel* _hint;
    QLabel* _caption;
    QScrollArea* _captionArea;
    VoiceSphere* _sphere;
    VoiceWaveform* _waveform;
    QVariantAnimation* _captionScroll;
    QTimer _scrollRest;  // a wheel or drag counts as resting once no event came for a while
    bool _userScrolling = false;
    bool _pointerDown = false;
    double _dragY = 0;
    QString _shownCaption;
    ui::TovikRoundButton* _toggle;
    ui::TovikRoundButton* _captions;
    bool _captionsVisible = false;
    int _karaokeIndex = 0;
    QStringList _words;
    QTimer _karaokeTimer;
    StreamSubscription _states;
};

}  // namespace tovik::voice_mode
