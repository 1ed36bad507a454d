/*
 * Collects a message from typing, dictation and attached files, and emits sendRequested() or
 * stopRequested(). Setters and callbacks store what changed in members and then call refresh(),
 * which derives the hint, the buttons and the previews from them. Dictation runs in the speech
 * cubit, whose states come back over a stream to onSpeechState() and replace the field's text.
 * Picked files go through addAttachments(), which decides what is accepted and words the notice.
 * The Enter key and the send button both end in submit(), while the frame, its shadow and the
 * focus animation are painted by hand.
 */
#include "rovivod_ai/src/widgets/chat/message_composer.h"

#include "core/config/general_cubit.h"
#include "core/permissions/app_permissions.h"
#include "core/speech/prompt_speech_cubit.h"
#include "core/theme/theme_scope.h"
#include "platform/async/stream_subscription.h"
#include "platform/locator/service_locator.h"
#include "platform/paint/color_alpha.h"
#include "platform/text/trim.h"
#include "platform/widgets/horizontal_scroll.h"
#include "rovivod_ai/src/widgets/chat/agent_message_accent.h"
#include "rovivod_ai/src/widgets/chat/attachment_preview_item.h"
#include "rovivod_ai/src/widgets/chat/chat_icons.h"
#include "rovivod_ai/src/widgets/chat/chat_widgets.h"
#include "ui_kit/components/feedback/tovik_snack_bar.h"
#include "ui_kit/prompt/prompt_painters.h"
#include "ui_kit/src/theme/contrast.h"
#include "ui_kit/src/widgets/tovik_icon.h"

#include <QDateTime>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QFontMetrics>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QResizeEvent>
#include <QTextDocument>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace tovik::rovivod_ai::chat {

// Sorts the picked files into accepted and skipped without touching the composer. The tests run in
// the order duplicate, too large, over the limit, and a file counts under the first that applies,
// so the three counters add up to the number skipped.
AttachmentPick addAttachments(const QList<ComposerAttachment>& existing, const QList<PickedFile>& picked,
                              qint64 nowMicros) {
    AttachmentPick out;
    int duplicates = 0, tooLarge = 0, overLimit = 0;
    int index = 0;
    const auto same = [](const ComposerAttachment& a, const PickedFile& f) {
        // Equal paths match, and so do equal name and size in different folders. The path test is
        // skipped for an empty path, or files without one would all match each other.
        return (!f.path.isEmpty() && a.path == f.path) || (a.name == f.name && a.sizeBytes == f.sizeBytes);
    };
    for (const PickedFile& file : picked) {
        const bool dup =
            std::any_of(existing.begin(), existing.end(), [&](auto& a) { return same(a, file); }) ||
            std::any_of(out.added.begin(), out.added.end(), [&](auto& a) { return same(a, file); });
        if (dup) {
            ++duplicates;
            continue;
        }
        if (file.sizeBytes > kMaxAttachmentBytes) {
            ++tooLarge;
            continue;
        }
        // Counts what this pick has accepted so far: with room for two more, five new files give
        // two added and three over the limit.
        if (existing.size() + out.added.size() >= kMaxAttachments) {
            ++overLimit;
            continue;
        }
        ComposerAttachment a;
        // The index tells apart files of one pick, which share the time: att_1000_0, att_1000_1.
        // It advances for accepted files only. removeAttachment() finds its entry by this id.
        a.id = u"att_"_s + QString::number(nowMicros) + u"_"_s + QString::number(index++);
        a.name = file.name;
        a.path = file.path;
        a.sizeBytes = file.sizeBytes;
        const qsizetype dot = a.name.lastIndexOf(u'.');
        // The part after the last dot: "a.tar.gz" gives "gz". A name without a dot is used whole,
        // so "Makefile" gives "Makefile".
        a.extension = dot >= 0 ? a.name.mid(dot + 1) : a.name;
        out.added << a;
    }
    const int skipped = duplicates + tooLarge + overLimit;
    // One notice covers the whole pick, and the limit takes precedence. Its count includes the
    // other reasons: one duplicate and two over the limit read as 3 not added.
    if (overLimit > 0)
        out.notice = u"Only %1 attachments allowed — %2 weren't added"_s.arg(kMaxAttachments).arg(skipped);
    else if (duplicates > 0 && tooLarge == 0)
        out.notice = u"%1 already added — %1 weren't added"_s.arg(duplicates);
    else if (duplicates > 0)
        out.notice = u"%1 files weren't added (duplicates or over 100MB)"_s.arg(skipped);
    else if (tooLarge > 0)
        out.notice = u"Files over 100MB not allowed — %1 weren't added"_s.arg(tooLarge);
    return out;
}

namespace {

constexpr char32_t kGlyphMicNone = 0xe02a;
constexpr char32_t kGlyphStop = 0xe047;

// The send and stop button: a circle whose colour animates over 180 ms to each new look, with
// its icon in the middle.
class RoundButton final : public QToolButton {
  public:
    explicit RoundButton(QWidget* parent) : QToolButton(parent) {
        _fade.setDuration(180);
        connect(&_fade, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
            _fill = v.value<QColor>();
            update();
        });
    }
    void setFill(QColor fill) {
        // Compared with the colour being faded to, not the one on screen, so repeated calls from
        // refresh() do not restart a running fade.
        if (fill == _target) return;
        _target = fill;
        _fade.stop();
        // The first colour, and a change while hidden, apply at once: there is nothing visible to
        // fade from.
        if (!_fill.isValid() || !isVisible()) {
            _fill = fill;
            update();
            return;
        }
        // Starts at the colour on screen, so a change in the middle of a fade goes on without a
        // jump.
        _fade.setStartValue(_fill);
        _fade.setEndValue(fill);
        _fade.start();
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(_fill);
        p.drawEllipse(QRectF(rect()));
        icon().paint(&p, rect());  // centred
    }

  private:
    QVariantAnimation _fade;
    QColor _fill, _target;
};

// The dictation button: a microphone outline, or while listening a stop mark on a filled circle;
// the circle fills and empties over 180 ms.
class VoiceButton final : public QToolButton {
  public:
    explicit VoiceButton(QWidget* parent) : QToolButton(parent) {
        setFixedSize(32, 32);
        setCursor(Qt::PointingHandCursor);
        _fill.setDuration(180);
        connect(&_fill, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
            _filled = v.toDouble();
            update();
        });
        // Already not listening, so this just sets the tool tip and the accessible name.
        setListening(false);
    }
    void setListening(bool listening) {
        const bool changed = listening != _listening;
        _listening = listening;
        setToolTip(listening ? u"Stop voice input"_s : u"Voice input"_s);
        setAccessibleName(toolTip());
        if (changed) {
            _fill.stop();
            // Starts from the present fill: stopping when the circle is 0.4 full empties it from
            // 0.4, not from 1.
            _fill.setStartValue(_filled);
            _fill.setEndValue(listening ? 1.0 : 0.0);
            if (isVisible())
                _fill.start();
            else
                _filled = listening ? 1.0 : 0.0;
        }
        update();
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        const auto& scheme = core::ThemeScope::of(this).scheme;
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        if (_filled > 0) {
            p.setPen(Qt::NoPen);
            p.setBrush(paint::withAlpha(scheme.onSurface, _filled));
            p.drawEllipse(QRectF(rect()));
        }
        if (_listening)
            ui::TovikIcon::material(kGlyphStop).paint(p, rect(), 18, scheme.surface);
        else
            ui::TovikIcon::material(kGlyphMicNone).paint(p, rect(), 18, scheme.onSurfaceVariant);
    }

  private:
    bool _listening = false;
    double _filled = 0;
    QVariantAnimation _fill;
};

}  // namespace

MessageComposer::MessageComposer(QWidget* parent)
    : QWidget(parent),
      _field(new QPlainTextEdit(this)),
      _attach(new QToolButton(this)),
      _send(new RoundButton(this)),
      _files(nullptr),
      _filesRow(new QWidget),
      _notice(new QLabel(this)),
      _accent(QColor::fromRgba(AgentMessageAccent::kDefault)),
      _voice(new VoiceButton(this)) {
    const auto scheme = core::ThemeScope::refOf(this)->scheme;
    setObjectName(u"composer"_s);
    _scheme = scheme;
    // A notice (the offline one after a send among them) must leave the send button in reach.
    ui::TovikSnackBar::keepClearOf(this);
    // The frame draws itself (paintEvent) inside the room its shadow needs; the inner space is
    // 16 left, 12 top, 14 right and 10 bottom.
    _focusLook = new QVariantAnimation(this);
    _focusLook->setDuration(200);
    _focusLook->setStartValue(0.0);
    _focusLook->setEndValue(1.0);
    connect(_focusLook, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        _focus = v.toDouble();
        update();
    });
    auto* column = new QVBoxLayout(this);
    const QMargins pad = framePadding();
    // The frame's outer room plus its inner space: 28 left, 18 top, 26 right and 24 bottom.
    column->setContentsMargins(pad.left() + 16, pad.top() + 12, pad.right() + 14, pad.bottom() + 10);
    column->setSpacing(6);
    // A layout built with a widget installs itself there and belongs to it; rebuildPreviews()
    // relies on it being a QHBoxLayout.
    new QHBoxLayout(_filesRow);
    _filesRow->layout()->setContentsMargins(0, 0, 0, 0);
    _filesRow->layout()->setSpacing(8);
    _files = new widgets::HorizontalScroll(_filesRow, this);
    _files->setVisible(false);
    _notice->setVisible(false);
    QFont nf = _notice->font();
    nf.setPixelSize(12);
    nf.setWeight(QFont::Medium);
    _notice->setFont(nf);
    _notice->setWordWrap(true);
    // The notice stands above the attachments it speaks of.
    column->addWidget(_notice);
    column->addWidget(_files);
    _field->setFrameShape(QFrame::NoFrame);
    // Text and hint in the type scale's 14, the hint in on-surface-variant at 60 %.
    _field->setFont(chatTextStyle(this, 14, 400, scheme.onSurface).font());
    // Tab moves on to the next control instead of typing a tab character.
    _field->setTabChangesFocus(true);
    _field->setAccessibleName(u"Message"_s);
    _field->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Focus, width changes and the Enter key are handled in eventFilter().
    _field->installEventFilter(this);
    applyTheme();
    column->addWidget(_field);
    auto* row = new QHBoxLayout;
    _attach->setIconSize(QSize(20, 20));
    _attach->setToolTip(u"Attach files"_s);
    _attach->setAccessibleName(_attach->toolTip());
    _attach->setFixedSize(28, 28);
    _attach->setCursor(Qt::PointingHandCursor);
    connect(_attach, &QToolButton::clicked, this, &MessageComposer::pickFiles);
    _send->setFixedSize(32, 32);
    _send->setCursor(Qt::PointingHandCursor);
    // One button serves both purposes, and which one is decided at the moment of the click.
    connect(_send, &QToolButton::clicked, this, [this] {
        if (_responding)
            emit stopRequested();
        else
            submit();
    });
    // Also runs when code changes the text, so clear() and setPlainText() need no refresh of their
    // own for the send button to follow.
    connect(_field, &QPlainTextEdit::textChanged, this, [this] {
        fitFieldHeight();
        refresh();
    });
    connect(_voice, &QToolButton::clicked, this, &MessageComposer::toggleVoice);
    // Kept because onSpeechState() inserts the waveform into this row at index 1, right after the
    // attach button. Adding a button before that position would shift it.
    _buttons = row;
    row->setSpacing(8);
    row->addWidget(_attach);
    row->addStretch(1);  // the waveform takes this space while dictation listens
    row->addWidget(_voice);
    row->addWidget(_send);
    column->addLayout(row);

    // The stream callbacks test this token before they touch the composer; the destructor ends it.
    const auto alive = _lifetime.token();
    if (locator().isRegistered<core::PromptSpeechCubit>()) {
        _speech = locator().get<core::PromptSpeechCubit>();
        const core::PromptSpeechState& s = _speech->state();
        // Taken from the state at this moment, so that onSpeechState() reacts to later changes and
        // not to what the cubit held before the composer existed.
        _wasListening = s.isListening();
        _wasFailure = s.isFailure();
        _lastTranscript = s.text();
        _speechSub = std::make_unique<StreamSubscription>(
            _speech->stream().listen([this, alive](const core::PromptSpeechState& s) {
                if (alive) onSpeechState(s.isListening(), s.isFailure(), s.text(), s.message());
            }));
    }
    // The remote switch; on when there is no configuration at all.
    if (locator().isRegistered<core::GeneralCubit>()) {
        auto general = locator().get<core::GeneralCubit>();
        _voiceSwitch = general->state().gptVisibility.isOn(core::GptSwitch::promptAttachmentsVoiceInput);
        _switchSub = std::make_unique<StreamSubscription>(
            general->stream().listen([this, alive](const core::GeneralState& s) {
                if (!alive) return;
                _voiceSwitch = s.gptVisibility.isOn(core::GptSwitch::promptAttachmentsVoiceInput);
                refresh();
            }));
    }
    fitFieldHeight();
    refresh();
}

MessageComposer::~MessageComposer() {
    // Ended first, and the subscriptions cancelled next, so that a state sent while the cubit
    // closes is not handled by a composer being destroyed.
    _lifetime.end();
    if (_speechSub) _speechSub->cancel();
    if (_switchSub) _switchSub->cancel();
    // Closing stops a running dictation.
    if (_speech) _speech->close();
}

bool MessageComposer::offersDictation() const {
    return _speech && _voiceSwitch;
}

bool MessageComposer::isListening() const {
    return _speech && _speech->state().isListening();
}

void MessageComposer::stopDictation() {
    // Asked to stop, without waiting.
    if (isListening()) _speech->stop();
}

void MessageComposer::toggleVoice() {
    if (!_speech) return;
    // The lambda captures nothing and takes its values as parameters: those are kept in the
    // coroutine's frame, whereas captures would go with the temporary lambda at the first wait.
    [](QPointer<MessageComposer> self, std::shared_ptr<core::PromptSpeechCubit> speech) -> QCoro::Task<void> {
        if (speech->state().isListening()) {
            co_await speech->stop();
            co_return;
        }
        const bool granted = co_await core::AppPermissions::ensure(self, core::AppPermissionKind::microphone);
        // The composer may have been destroyed while the permission was being asked for, which the
        // QPointer shows as null.
        if (!self || !granted) co_return;
        // Hands over what is already in the field, because a transcript replaces the whole
        // content.
        co_await speech->start(self->text());
    }(this, _speech);
}

void MessageComposer::applyTranscript(const QString& text) {
    // Setting equal text would still move the cursor and drop the undo history.
    if (text == _field->toPlainText()) return;
    _field->setPlainText(text);
    _field->moveCursor(QTextCursor::End);
}

void MessageComposer::onSpeechState(bool listening, bool failure, const QString& text,
                                    const QString& message) {
    const bool listeningChanged = listening != _wasListening;
    // The start of a failure counts as a change even with the same text, so its message is shown.
    // A repeated failure with unchanged text stays quiet.
    const bool textChanged = text != _lastTranscript || (failure && !_wasFailure);
    // Stored before the work below, so a state that arrives meanwhile is compared with this one.
    _wasListening = listening;
    _wasFailure = failure;
    _lastTranscript = text;
    if (listeningChanged) {
        // The waveform appears just when dictation is also offered; with the remote switch off,
        // listening shows none.
        const bool wave = listening && offersDictation();
        if (wave && !_waveform) {
            const auto& scheme = core::ThemeScope::of(this).scheme;
            _waveform = new ui::TovikVoiceWaveform(&_speech->level(), scheme.onSurface, scheme.error,
                                                   scheme.onSurfaceVariant, this);
            _waveform->setContentsMargins(12, 0, 10, 0);
            _buttons->insertWidget(1, _waveform, 1);
        } else if (!wave && _waveform) {
            _buttons->removeWidget(_waveform);
            _waveform->deleteLater();
            _waveform = nullptr;
        }
        static_cast<VoiceButton*>(_voice)->setListening(listening);
        refresh();
    }
    if (textChanged) {
        if (failure) ui::TovikSnackBar::showError(this, message);
        applyTranscript(text);
    }
}

void MessageComposer::fitFieldHeight() {
    // One line that grows with the text up to seven, scrolling beyond. An empty field is as tall
    // as its hint: a long agent name wrapped it to a second line, cut in half.
    int lines = int(_field->document()->size().height());
    if (_field->document()->isEmpty() && !_field->placeholderText().isEmpty()) {
        const int room = _field->contentsRect().width() - int(_field->document()->documentMargin() * 2);
        if (room > 0) {
            const QFontMetrics metrics(_field->font());
            // The height of 1 << 20 is effectively no limit, so the rectangle returned shows how
            // tall the hint is when wrapped to this width.
            const QRect hint = metrics.boundingRect(QRect(0, 0, room, 1 << 20), Qt::TextWordWrap,
                                                    _field->placeholderText());
            // Rounds up to whole lines: a hint 34 high at a line spacing of 17 gives 50 / 17 = 2,
            // and one 35 high gives 3.
            lines = std::max(lines, (hint.height() + metrics.lineSpacing() - 1) / metrics.lineSpacing());
        }
    }
    lines = std::clamp(lines, 1, 7);
    const int margins = int(_field->document()->documentMargin() * 2) + _field->contentsMargins().top() +
                        _field->contentsMargins().bottom();
    // Three lines at a spacing of 17 with margins of 8 give 51 + 8 + 8 = 67.
    _field->setFixedHeight(QFontMetrics(_field->font()).lineSpacing() * lines + margins + 8);
}

void MessageComposer::setAgentId(const QString& agentId) {
    if (agentId == _agentId) return;
    // The first id just names the agent and keeps what was typed or set before it. A later,
    // different id discards the draft, its files and the notice.
    const bool switched = !_agentId.isEmpty();
    _agentId = agentId;
    if (!switched) return;
    stopDictation();
    _field->clear();
    _attachments.clear();
    _notice->clear();
    _notice->setVisible(false);
    // clear() emits no change when the field was already empty, so the previews of the dropped
    // files need this call.
    refresh();
}

void MessageComposer::setAgentName(const QString& name) {
    // Told on every update of the chat: unchanged, nothing is drawn again.
    if (name == _agentName) return;
    _agentName = name;
    refresh();
}

void MessageComposer::setResponding(bool responding) {
    if (_responding == responding) return;
    _responding = responding;
    // Turns the send button into the stop button or back, and hides or offers dictation.
    refresh();
}

void MessageComposer::setAccent(QColor accent) {
    if (accent == _accent) return;
    _accent = accent;
    refresh();
}

QString MessageComposer::text() const {
    return _field->toPlainText();
}

void MessageComposer::setText(const QString& text) {
    _field->setPlainText(text);
    _field->moveCursor(QTextCursor::End);
}

QString MessageComposer::notice() const {
    // isHidden() looks at the label's own flag, so the notice is reported even while the composer
    // itself is not on screen.
    return _notice->isHidden() ? QString() : _notice->text();
}

// Brings the controls in line with the members, and may be called after any change or repeatedly.
// The costlier steps, the hint's height and the previews, are skipped when nothing changed for
// them.
void MessageComposer::refresh() {
    const QString hint = isListening()          ? u"Listening..."_s
                         : _agentName.isEmpty() ? u"Add a message, or hit send"_s
                                                : u"Message "_s + _agentName + u"..."_s;
    if (hint != _field->placeholderText()) {
        _field->setPlaceholderText(hint);
        // The hint's length counts towards the height of an empty field.
        fitFieldHeight();
    }
    _voice->setVisible(offersDictation() && !_responding);
    // Blank text counts as empty, but files alone can be sent. submit() applies the same
    // condition, and the two must agree.
    const bool enabled = !text::trim(text()).isEmpty() || !_attachments.isEmpty();
    if (_responding) {
        _send->setIcon(QIcon(
            ui::iconPixmap(ui::TovikIcon::material(ChatIcons::stop), 18, Qt::white, devicePixelRatioF())));
        _send->setIconSize(QSize(18, 18));
        _send->setToolTip(u"Stop reply"_s);
        _send->setAccessibleName(_send->toolTip());
        // Stopping must work with an empty field, where sending is disabled.
        _send->setEnabled(true);
        _send->setCursor(Qt::PointingHandCursor);
        static_cast<RoundButton*>(_send)->setFill(_scheme.error);
    } else {
        _send->setIcon(QIcon(ui::iconPixmap(ui::TovikIcon::material(ChatIcons::arrowUpward), 16, Qt::white,
                                            devicePixelRatioF())));
        _send->setIconSize(QSize(16, 16));
        _send->setToolTip(u"Send"_s);
        _send->setAccessibleName(_send->toolTip());
        _send->setEnabled(enabled);
        static_cast<RoundButton*>(_send)->setFill(paint::withAlpha(_accent, enabled ? 1.0 : 0.40));
        _send->setCursor(enabled ? Qt::PointingHandCursor : Qt::ArrowCursor);
    }
    // The agent's colour tints the button; its sign is a shade of it that reads on the tint.
    const QColor tint = core::composeOver(_accent, 0.14, core::ThemeScope::of(this).scheme.surface);
    const QColor sign = ui::readableOn(_accent, tint, 5);
    _attach->setStyleSheet(
        u"QToolButton { border-radius: 14px; background: %1; color: %2; }"_s.arg(tint.name(), sign.name()));
    _attach->setIcon(
        QIcon(ui::iconPixmap(ui::TovikIcon::material(ChatIcons::add), 20, sign, devicePixelRatioF())));
    rebuildPreviews();
}

void MessageComposer::rebuildPreviews() {
    // refresh() runs on every change of the text; without this check the preview widgets would be
    // rebuilt at each keystroke.
    if (_shown == _attachments) return;
    _shown = _attachments;
    auto* row = static_cast<QHBoxLayout*>(_filesRow->layout());
    while (QLayoutItem* item = row->takeAt(0)) {
        if (QWidget* w = item->widget()) w->deleteLater();
        // takeAt() gives the item to the caller, and deleting it does not delete its widget. The
        // closing stretch is taken out here too, and has no widget.
        delete item;
    }
    for (const ComposerAttachment& a : _attachments) {
        // A copy for the callback, which runs long after the loop's reference is gone.
        const QString id = a.id;
        row->addWidget(new AttachmentPreviewItem(
            a, [this, id] { removeAttachment(id); }, _filesRow));
    }
    row->addStretch(1);
    _filesRow->adjustSize();
    _files->setVisible(!_attachments.isEmpty());
}

void MessageComposer::removeAttachment(const QString& id) {
    // Deferred: the item that asked is among those rebuilt.
    QTimer::singleShot(0, this, [this, id] {
        _attachments.removeIf([&](const ComposerAttachment& a) { return a.id == id; });
        // The notice spoke of a pick whose files are now gone, so it leaves with the last one.
        if (_attachments.isEmpty()) {
            _notice->clear();
            _notice->setVisible(false);
        }
        refresh();
    });
}

QMargins MessageComposer::framePadding() {
    // Left, top, right, bottom. The widest shadow ring reaches 6 beyond the frame and sits 3
    // lower, so it needs 6 at the sides, 3 above and 9 below; a larger blur or offset must still
    // fit in here.
    return {12, 6, 12, 14};
}

QRectF MessageComposer::frameRect() const {
    return QRectF(rect()).marginsRemoved(QMarginsF(framePadding()));
}

void MessageComposer::paintEvent(QPaintEvent*) {
    // Focused: border 1.4 in the agent colour, shadow in it at 12 %. Not focused: border 1.0 in
    // outline-variant at 45 %, shadow in the scheme's shadow colour at 5 %. Offset 0 x 3, blur 12.
    // The colours of the theme the composer was built in, as its field's text and hint are.
    const auto& scheme = _scheme;
    // From 0 without focus to 1 with it; colours and border width are all mixed by this value, so
    // at 0.5 the border is 1.2 wide.
    const double t = _focus;
    auto mix = [t](QColor a, QColor b) {
        return QColor::fromRgbF(
            a.redF() + (b.redF() - a.redF()) * t, a.greenF() + (b.greenF() - a.greenF()) * t,
            a.blueF() + (b.blueF() - a.blueF()) * t, a.alphaF() + (b.alphaF() - a.alphaF()) * t);
    };
    const QColor shadowBase = scheme.shadow.isValid() ? scheme.shadow : QColor(Qt::black);
    const QColor shadow = mix(paint::withAlpha(shadowBase, 0.05), paint::withAlpha(_accent, 0.12));
    const QColor border = mix(paint::withAlpha(scheme.outlineVariant, 0.45), _accent);
    const double width = 1.0 + 0.4 * t;
    const QRectF frame = frameRect();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    // The blur as rings that fade outwards; together they hold about the shadow's alpha.
    constexpr int rings = 6;
    // From the outermost ring, 6 beyond the frame, to the innermost, 1 beyond. At a shadow alpha
    // of 0.12 a single ring has from about 0.007 outside to 0.04 inside, 0.14 in sum where they
    // overlap.
    for (int i = rings; i >= 1; --i) {
        const double grow = 12.0 * i / rings / 2;
        QColor c = shadow;
        c.setAlphaF(shadow.alphaF() * 2.0 / rings * (1.0 - double(i - 1) / rings));
        p.setBrush(c);
        p.drawRoundedRect(frame.translated(0, 3).adjusted(-grow, -grow, grow, grow), 20 + grow, 20 + grow);
    }
    p.setBrush(scheme.surface);
    p.setPen(QPen(border, width));
    // Moves the path in by half the pen, and the radius with it, so that the border's outer edge
    // keeps the frame's size and its radius of 20.
    const double half = width / 2;
    p.drawRoundedRect(frame.adjusted(half, half, -half, -half), 20 - half, 20 - half);
}

// Stores the scheme for paintEvent() and refresh(), and recolours the notice and the field. The
// buttons are left to refresh(), which callers run afterwards.
void MessageComposer::applyTheme() {
    const auto scheme = core::ThemeScope::refOf(this)->scheme;
    _scheme = scheme;
    QPalette np = _notice->palette();
    np.setColor(QPalette::WindowText, paint::withAlpha(scheme.onSurfaceVariant, 0.85));
    _notice->setPalette(np);
    QPalette fp = _field->palette();
    fp.setColor(QPalette::PlaceholderText, paint::withAlpha(scheme.onSurfaceVariant, 0.6));
    _field->setPalette(fp);
    _field->setStyleSheet(
        u"QPlainTextEdit { background: transparent; color: %1; }"_s.arg(scheme.onSurface.name()));
    update();
}

bool MessageComposer::event(QEvent* event) {
    if (event->type() == core::ThemeScope::themeChangedEvent()) {
        applyTheme();
        refresh();  // the buttons' fills and the attach tint come from the theme too
    }
    return QWidget::event(event);
}

// Handles three things for the field: focus starts the frame's animation, a new width refits the
// height, and Enter sends. A resize in height alone is ignored, as fitFieldHeight() causes those
// itself.
bool MessageComposer::eventFilter(QObject* watched, QEvent* event) {
    if (watched == _field && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) {
        const double target = event->type() == QEvent::FocusIn ? 1.0 : 0.0;
        _focusLook->stop();
        // Starts at the look on screen, so quick changes of focus do not make the frame jump.
        _focusLook->setStartValue(_focus);
        _focusLook->setEndValue(target);
        _focusLook->start();
    }
    // The hint wraps anew at another width.
    if (watched == _field && event->type() == QEvent::Resize &&
        static_cast<QResizeEvent*>(event)->oldSize().width() != _field->width())
        fitFieldHeight();
    if (watched == _field && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Covers the main and the keypad key. With Shift it breaks the line; otherwise it sends,
        // except on auto-repeat, so holding the key down does not send again.
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            if (key->modifiers() & Qt::ShiftModifier)
                insertNewline();
            else if (!key->isAutoRepeat())
                submit();
            return true;  // the field never sees Enter itself
        }
    }
    return QWidget::eventFilter(watched, event);
}

void MessageComposer::insertNewline() {
    // textCursor() returns a copy, so it has to be set back for the field's cursor to follow. A
    // selection is replaced by the line break.
    QTextCursor c = _field->textCursor();
    c.insertText(u"\n"_s);
    _field->setTextCursor(c);
}

void MessageComposer::submit() {
    // Enter comes here without passing the button, so a running reply has to be checked for again.
    if (_responding) return;
    stopDictation();
    const QString t = text::trim(text());
    if (t.isEmpty() && _attachments.isEmpty()) return;
    // Copied before clearing. The composer is emptied before the signal goes out, so a receiver
    // that puts text back with setText() does not have it wiped afterwards.
    const QList<ComposerAttachment> files = _attachments;
    _attachments.clear();
    _field->clear();
    _notice->setVisible(false);
    refresh();
    emit sendRequested(t, files);
}

void MessageComposer::addFiles(const QStringList& paths) {
    QList<PickedFile> picked;
    for (const QString& p : paths) {
        const QFileInfo info(p);
        picked.append({p, info.fileName(), info.size()});
    }
    // The clock gives milliseconds; times 1000 they fit the microseconds the ids are built from.
    const AttachmentPick pick =
        addAttachments(_attachments, picked, QDateTime::currentMSecsSinceEpoch() * 1000);
    // Every limit is checked here, before anything is uploaded.
    _attachments << pick.added;
    // An empty notice replaces the one from an earlier pick, so a pick without skipped files also
    // hides the old message.
    _notice->setText(pick.notice);
    _notice->setVisible(!pick.notice.isEmpty());
    refresh();
}

void MessageComposer::pickFiles() {
    const QStringList paths = QFileDialog::getOpenFileNames(this, u"Attach files"_s);
    // A cancelled dialog returns no paths and leaves the attachments and the notice as they were.
    if (!paths.isEmpty()) addFiles(paths);
}

}  // namespace tovik::rovivod_ai::chat
