// The input at the bottom of the chat column: Enter sends, Shift+Enter starts a new line, files
// can be attached (at most 10 of at most 100 MiB each, checked before anything is uploaded), and
// while a reply runs the send button becomes the stop button.
#pragma once

#include "core/theme/theme_data.h"
#include "platform/async/lifetime_guard.h"
#include "rovivod_ai/src/domain/entities/message_parts.h"

#include <QWidget>

#include <memory>

class QHBoxLayout;
class QPlainTextEdit;
class QToolButton;
class QVariantAnimation;
class QLabel;

namespace tovik {
class StreamSubscription;
namespace core {
class PromptSpeechCubit;
}
}  // namespace tovik

namespace tovik::rovivod_ai::chat {

inline constexpr int kMaxAttachments = 10;
inline constexpr qint64 kMaxAttachmentBytes = 100LL * 1024 * 1024;

struct AttachmentPick {
    QList<ComposerAttachment> added;
    QString notice;  // empty when every file was taken
};
// One file the picker returned.
struct PickedFile {
    QString path;
    QString name;
    qint64 sizeBytes = 0;
};
// Adds picked files to `existing` under the count and size limits; a file already there or
// earlier in the same pick (the same path, or the same name and size) is a duplicate.
// `nowMicros` names the new attachments.
AttachmentPick addAttachments(const QList<ComposerAttachment>& existing, const QList<PickedFile>& picked,
                              qint64 nowMicros);

class MessageComposer : public QWidget {
    Q_OBJECT
  public:
    explicit MessageComposer(QWidget* parent = nullptr);
    ~MessageComposer() override;
    // Another agent starts from an empty composer: no text, no attachments, no notice.
    void setAgentId(const QString& agentId);
    void setAgentName(const QString& name);
    void setResponding(bool responding);
    bool isResponding() const { return _responding; }
    void setAccent(QColor accent);
    QPlainTextEdit* field() const { return _field; }
    QString text() const;
    void setText(const QString& text);
    const QList<ComposerAttachment>& attachments() const { return _attachments; }
    void addFiles(const QStringList& paths);
    void removeAttachment(const QString& id);
    QString notice() const;
    // The row of attachment previews above the field.
    QWidget* attachmentRow() const { return _files; }
    // Dictation: offered when a dictation service is registered and the remote switch is on;
    // the button is absent while a reply runs.
    bool offersDictation() const;
    bool isListening() const;
    QToolButton* voiceButton() const { return _voice; }
    QWidget* waveform() const { return _waveform; }
    // The voice button's action: stops a running dictation, else asks for the microphone and
    // starts one on top of the field's text.
    void toggleVoice();

    // The frame inside the composer: the rest is room for its shadow (the outside space of 6
    // above and 14 below; 12 of the 20 at the sides).
    static QMargins framePadding();
    QRectF frameRect() const;
    // 0 unfocused, 1 focused; between while the frame animates (200 ms).
    double focusLook() const { return _focus; }

  signals:
    void sendRequested(const QString& text, const QList<ComposerAttachment>& attachments);
    void stopRequested();

  protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

  private:
    // The colours of the theme in effect: at construction and after every theme change.
    void applyTheme();
    void submit();
    void insertNewline();
    void refresh();
    void pickFiles();
    void fitFieldHeight();
    void onSpeechState(bool listening, bool failure, const QString& text, const QString& message);
    void applyTranscript(const QString& text);
    void stopDictation();

    QPlainTextEdit* _field;
    QToolButton* _attach;
    QToolButton* _send;
    void rebuildPreviews();
    QWidget* _files;
    QWidget* _filesRow;
    QList<ComposerAttachment> _shown;
    QLabel* _notice;
    QString _agentId;
    QString _agentName;
    QColor _accent;
    bool _responding = false;
    QList<ComposerAttachment> _attachments;
    QToolButton* _voice;
    QVariantAnimation* _focusLook = nullptr;
    double _focus = 0;
    core::ColorScheme _scheme;
    QWidget* _waveform = nullptr;
    QHBoxLayout* _buttons = nullptr;
    std::shared_ptr<core::PromptSpeechCubit> _speech;
    std::unique_ptr<StreamSubscription> _speechSub;
    std::unique_ptr<StreamSubscription> _switchSub;
    bool _voiceSwitch = true;
    // The speech state last seen, to tell what changed.
    bool _wasListening = false;
    bool _wasFailure = false;
    QString _lastTranscript;
    LifetimeGuard _lifetime;
};

}  // namespace tovik::rovivod_ai::chat
