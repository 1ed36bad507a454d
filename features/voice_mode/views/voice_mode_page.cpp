/*
 * Shows a spoken conversation as an intro and a session view in one stack, drawn from the cubit's
 * states. Each state goes through render(), which sets view, texts, buttons and animations, then
 * calls syncKaraoke() before renderCaption(), since the highlight depends on the word index the
 * former sets. A one-shot timer moves that index through a reply by estimated word times. One
 * animation scrolls the caption, and _userScrolling keeps it off while the user holds the text.
 * Coroutines and delayed calls check a lifetime token after waiting, as the page may be gone by
 * then.
 */
#include "features/voice_mode/views/voice_mode_page.h"

#include "features/voice_mode/views/voice_visuals.h"
#include "platform/paint/smooth_painter.h"

#include "core/permissions/app_permissions.h"
#include "core/routes/app_router.h"
#include "core/theme/theme_scope.h"
#include "platform/router/router.h"
#include "platform/text/trim.h"
#include "ui_kit/components/buttons/tovik_app_button.h"
#include "ui_kit/components/buttons/tovik_round_button.h"
#include "ui_kit/public/theme_of.h"
#include "ui_kit/public/tovik_styled_text.h"
#include "ui_kit/src/theme/typography/app_text_style.h"
#include "ui_kit/src/widgets/material_icons.h"
#include "ui_kit/src/widgets/tovik_icon.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedLayout>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>

namespace tovik::voice_mode {
namespace {

// The page's labels are centred and wrap.
QLabel* text(const QString& t, int weight, double size, const QString& name, QWidget* parent) {
    QLabel* l = ui::namedLabel(t, weight, size, name, parent);
    l->setAlignment(Qt::AlignCenter);
    l->setWordWrap(true);
    return l;
}

namespace icons = ui::MaterialIcons;

// The round Back button of both views (the design system's icon button on a surface disc).
ui::TovikAppButton* backButton(std::function<void()> onBack, QWidget* parent) {
    ui::TovikAppButton::Options o;
    o.width = 40;
    o.height = 40;
    // Half of the 40 pixel side, which turns the square into a circle.
    o.borderRadius = ui::CornerRadii::all(20);
    o.backgroundColor = ui::schemeOf(parent).surfaceContainerHighest;
    auto* b = ui::TovikAppButton::icon(ui::TovikIcon::material(icons::arrowBack).withSize(20),
                                       std::move(onBack), o);
    b->setParent(parent);
    b->setToolTip(QStringLiteral("Back"));
    b->setAccessibleName(QStringLiteral("Back"));
    return b;
}

// The intro's picture: a microphone on a soft disc, 140 high.
class MicPicture : public QWidget {
  public:
    explicit MicPicture(QWidget* parent) : QWidget(parent) {
        setObjectName(QStringLiteral("voice-intro-picture"));
        setFixedSize(140, 140);
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        paint::SmoothPainter p(this);
        // Read on each paint, so the picture follows a theme switch with no rebuilding, unlike the
        // buttons.
        const auto& scheme = ui::schemeOf(this);
        // The gradient's centre lies up and to the left of the widget's own centre at (70, 70),
        // which gives the disc a lit side.
        QRadialGradient g(QPointF(56, 48), 90);
        g.setColorAt(0, scheme.surfaceContainerHigh);
        g.setColorAt(1, scheme.surfaceContainerHighest);
        p.setPen(Qt::NoPen);
        p.setBrush(g);
        p.drawEllipse(rect().adjusted(6, 6, -6, -6));
        ui::TovikIcon::material(icons::mic).paint(p, QRectF(rect()), 64, scheme.primary);
    }
};

// A note's icon, drawn in the text colour of the theme in effect when it paints.
class NoteIcon : public QWidget {
  public:
    NoteIcon(char32_t glyph, QWidget* parent) : QWidget(parent), _glyph(glyph) {
        setObjectName(QStringLiteral("voice-note-icon"));
        setFixedSize(28, 22);
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        paint::SmoothPainter p(this);
        ui::TovikIcon::material(_glyph).paint(p, QRectF(rect()), 22, ui::schemeOf(this).onSurface);
    }

  private:
    char32_t _glyph;
};

// A note's number in a small disc.
class NumberDisc : public QWidget {
  public:
    NumberDisc(QString number, QWidget* parent) : QWidget(parent), _number(std::move(number)) {
        setObjectName(QStringLiteral("voice-note-number"));
        // The number is painted and not held by a label, so a screen reader learns it from this
        // name.
        setAccessibleName(_number);
        setFixedSize(26, 26);
    }
    QString number() const { return _number; }

  protected:
    void paintEvent(QPaintEvent*) override {
        paint::SmoothPainter p(this);
        const auto& scheme = ui::schemeOf(this);
        p.setPen(Qt::NoPen);
        p.setBrush(scheme.surfaceContainerHighest);
        p.drawEllipse(rect());
        p.setPen(scheme.onSurface);
        p.setFont(ui::AppTypography::textStyle(600, 12, 1.0, 0).font());
        p.drawText(rect(), Qt::AlignCenter, _number);
    }

  private:
    QString _number;
};

}  // namespace

int karaokeWordMs(const QString& word) {
    // The punctuation counts as a character too: "wait," takes 5 x 40 + 430 = 630 ms. An empty
    // word has no last character to read, so it gets a null one, which matches no mark and leaves
    // the plain 180.
    int ms = int(word.size()) * 40;
    const QChar last = word.isEmpty() ? QChar() : word.back();
    ms += (last == u',' || last == u':' || last == u';') ? 430 : 180;
    if (last == u'.' || last == u'?' || last == u'!') ms += 450;
    return ms;
}

VoiceModePage::VoiceModePage(std::shared_ptr<VoiceModeCubit> cubit, Deps deps, QWidget* parent)
    : QWidget(parent), _cubit(std::move(cubit)), _deps(std::move(deps)) {
    setObjectName(QStringLiteral("voice-mode-page"));
    setAccessibleName(QStringLiteral("Voice mode"));
    // Without a function of its own the page goes back through the application's router, and does
    // nothing when there is none. An unset askMicrophone is dealt with later, in continueIntro().
    if (!_deps.pop)
        _deps.pop = [] {
            if (auto* r = core::AppRouter::router()) r->pop();
        };
    _stack = new QStackedLayout(this);

    _intro = new QWidget(this);
    _intro->setObjectName(QStringLiteral("voice-intro"));
    auto* ic = new QVBoxLayout(_intro);
    ic->setContentsMargins(24, 16, 24, 24);
    // The button takes its colour and parent from _intro, so that widget has to exist first.
    _back = introBack();
    ic->addWidget(_back, 0, Qt::AlignLeft);
    // What lies between the Back button and Continue scrolls when the window is too short for it
    // (800x600): squeezed, the title slid over the picture and the notes over each other.
    auto* scroll = new QScrollArea(_intro);
    scroll->setObjectName(QStringLiteral("voice-intro-scroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    // Made without a parent; the scroll area takes ownership in setWidget() below.
    auto* body = new QWidget;
    body->setAutoFillBackground(false);
    auto* bc = new QVBoxLayout(body);
    bc->setContentsMargins(0, 0, 0, 0);
    // With its twin after the notes this centres the content in a tall window. Both shrink to
    // nothing once the content has to scroll.
    bc->addStretch();
    bc->addWidget(new MicPicture(body), 0, Qt::AlignHCenter);
    bc->addSpacing(16);
    bc->addWidget(text(QStringLiteral("See What Voice Mode\nCan Really Do"), 600, 24,
                       QStringLiteral("voice-intro-title"), body));
    bc->addWidget(text(QStringLiteral("Just speak naturally. Get instant, helpful, and accurate answers."),
                       300, 14, QStringLiteral("voice-intro-subtitle"), body));
    bc->addSpacing(8);
    const struct {
        const char* n;
        char32_t icon;
        const char* title;
        const char* body;
    } notes[] = {
        {"1", icons::graphicEq, "Speak Freely", "Have natural conversations. Ask anything, anytime."},
        {"2", icons::person, "Get Personal",
         "Your tone, pace and context are understood - just like a real conversation."},
        {"3", icons::autoAwesomeRounded, "Smart & Adaptive",
         "Voice mode may make errors - verify key info. Usage limits are subject to change."}};
    for (const auto& n : notes) {
        auto* row = new QWidget(body);
        row->setMaximumWidth(560);
        auto* rl = new QHBoxLayout(row);
        rl->setSpacing(12);
        rl->addWidget(new NoteIcon(n.icon, row), 0, Qt::AlignTop);
        auto* col = new QVBoxLayout;
        auto* t = text(QString::fromUtf8(n.title), 700, 14, QStringLiteral("voice-note-title"), row);
        t->setAlignment(Qt::AlignLeft);
        auto* b = text(QString::fromUtf8(n.body), 400, 13, QStringLiteral("voice-note-text"), row);
        b->setAlignment(Qt::AlignLeft);
        col->addWidget(t);
        col->addWidget(b);
        rl->addLayout(col, 1);
        rl->addWidget(new NumberDisc(QString::fromLatin1(n.n), row), 0, Qt::AlignVCenter);
        // Centred at up to 560 px: a row placed by its alignment would take only its hint's width
        // and cut its wrapped text to one line.
        auto* holder = new QHBoxLayout;
        holder->addStretch(1);
        holder->addWidget(row, 100);
        holder->addStretch(1);
        bc->addLayout(holder);
    }
    bc->addStretch();
    scroll->setWidget(body);
    ic->addWidget(scroll, 1);
    _continue = continueButton();
    ic->addWidget(_continue, 0, Qt::AlignHCenter);
    _stack->addWidget(_intro);

    _session = new QWidget(this);
    _session->setObjectName(QStringLiteral("voice-session"));
    // At most 480 wide, centred, from the top.
    auto* row = new QHBoxLayout(_session);
    row->setContentsMargins(24, 16, 24, 24);
    auto* column = new QWidget(_session);
    column->setMaximumWidth(480);
    row->addStretch(1);
    // The 100 against 1 on either side gives the column almost the whole width until it reaches
    // its maximum; past that the side stretches share the rest.
    row->addWidget(column, 100);
    row->addStretch(1);
    auto* sc = new QVBoxLayout(column);
    sc->setContentsMargins(0, 0, 0, 0);
    _sessionBack = sessionBack(column);
    sc->addWidget(_sessionBack, 0, Qt::AlignLeft);
    sc->addStretch(1);
    // The centre group gives up height first: the sphere scales down to its minimum.
    _sphere = new VoiceSphere([this] { _cubit->onCenterPressed(); }, column);
    sc->addWidget(_sphere, 4, Qt::AlignHCenter);
    _waveform = new VoiceWaveform(column);
    sc->addWidget(_waveform, 0, Qt::AlignHCenter);
    sc->addSpacing(12);
    _title = text(QString(), 600, 22, QStringLiteral("voice-title"), column);
    _hint = text(QString(), 400, 14, QStringLiteral("voice-hint"), column);
    sc->addWidget(_title);
    sc->addWidget(_hint);
    _captionArea = new QScrollArea(column);
    _captionArea->setObjectName(QStringLiteral("voice-caption-area"));
    _captionArea->setFrameShape(QFrame::NoFrame);
    _captionArea->setWidgetResizable(true);
    _captionArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _captionArea->setMaximumHeight(150);
    _captionArea->viewport()->setAutoFillBackground(false);
    _caption = text(QString(), 400, 18, QStringLiteral("voice-caption"), _captionArea);
    // Set outright, so the spans written by renderCaption() are always read as markup and never
    // shown as text.
    _caption->setTextFormat(Qt::RichText);
    _caption->setAutoFillBackground(false);
    _captionArea->setWidget(_caption);
    _captionArea->hide();
    _captionArea->viewport()->installEventFilter(this);
    sc->addSpacing(8);
    sc->addWidget(_captionArea);
    sc->addStretch(1);
    _captionScroll = new QVariantAnimation(this);
    // The animation only produces numbers; this is where they reach the scroll bar. Whoever sets
    // the bar directly has to stop the animation first, or its next value overrides theirs.
    connect(_captionScroll, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& v) { _captionArea->verticalScrollBar()->setValue(v.toInt()); });
    _scrollRest.setSingleShot(true);
    _scrollRest.setInterval(300);
    connect(&_scrollRest, &QTimer::timeout, this, [this] {
        // The rest may run out while the pointer or the slider is still down, for example after a
        // wheel turn during a drag. The hold then stays, and the release starts the timer again.
        if (!_pointerDown && !_captionArea->verticalScrollBar()->isSliderDown()) _userScrolling = false;
    });
    connect(_captionArea->verticalScrollBar(), &QScrollBar::sliderPressed, this, [this] {
        _userScrolling = true;
        _captionScroll->stop();
    });
    connect(_captionArea->verticalScrollBar(), &QScrollBar::sliderReleased, this,
            [this] { _scrollRest.start(); });
    auto* controls = new QHBoxLayout;
    // Each button is preceded by a stretch and one more follows the last, so the gaps are even,
    // edges included.
    const auto control = [&](const QString& label, char32_t glyph, ui::TovikRoundButton::Look look,
                             const QString& name) {
        auto* b = new ui::TovikRoundButton(label, glyph, look, 64, column);
        b->setObjectName(name);
        controls->addStretch(1);
        controls->addWidget(b);
        return b;
    };
    _toggle = control(QStringLiteral("Stop"), icons::stopRounded, ui::TovikRoundButton::Look::filled,
                      QStringLiteral("voice-toggle"));
    connect(_toggle, &QAbstractButton::clicked, this, [this] { _cubit->onCenterPressed(); });
    _captions = control(QStringLiteral("Captions"), icons::closedCaptionOff,
                        ui::TovikRoundButton::Look::toggle, QStringLiteral("voice-captions"));
    connect(_captions, &QAbstractButton::clicked, this, [this](bool on) { setCaptionsVisible(on); });
    auto* endButton = control(QStringLiteral("End"), icons::close, ui::TovikRoundButton::Look::danger,
                              QStringLiteral("voice-end"));
    connect(endButton, &QAbstractButton::clicked, this, [this] { leave(); });
    controls->addStretch(1);
    sc->addLayout(controls);
    _stack->addWidget(_session);
    _sphere->setActive(false);

    _karaokeTimer.setSingleShot(true);
    // The timer runs once per word because words differ in length. The index moves first, then the
    // caption is drawn and scrolled for it, and last the wait for the new word is set.
    connect(&_karaokeTimer, &QTimer::timeout, this, [this] {
        ++_karaokeIndex;
        renderCaption();
        followKaraoke(true);
        scheduleNextWord();
    });
    // The handler keeps the last state here to compare with the next one. It is copied before
    // being overwritten, since render() needs both.
    auto previous = std::make_shared<VoiceModeState>(_cubit->state());
    _states = _cubit->stream().listen([this, previous](const VoiceModeState& next) {
        const VoiceModeState before = *previous;
        *previous = next;
        render(before, next);
    });
    // One state is passed as both arguments on purpose: syncKaraoke() knows the first render by
    // the two references having the same address. That works only while state() returns a
    // reference.
    render(_cubit->state(), _cubit->state());
    // The theme that the buttons and the caption have just been made with; followTheme() compares
    // against it.
    _themeShown = core::ThemeScope::refOf(this).get();
}

QAbstractButton* VoiceModePage::introBack() {
    // Nothing has started yet in the intro, so this goes straight back. The session's button uses
    // leave(), which ends the conversation first.
    auto* b = backButton([this] { _deps.pop(); }, _intro);
    b->setObjectName(QStringLiteral("voice-back"));
    return b;
}

QAbstractButton* VoiceModePage::sessionBack(QWidget* column) {
    return backButton([this] { leave(); }, column);
}

QAbstractButton* VoiceModePage::continueButton() {
    // Inverted colours, pill shaped, a waveform before the label and an arrow after it.
    const auto& scheme = ui::schemeOf(_intro);
    ui::TovikAppButton::Options o;
    o.size = ui::TovikAppButtonSize::large;
    o.expand = false;
    // Far more than half the button's height, so the ends come out fully round.
    o.borderRadius = ui::CornerRadii::all(999);
    o.backgroundColor = scheme.onSurface;
    o.labelColor = scheme.surface;
    o.prefix = ui::TovikIcon::material(icons::graphicEq);
    o.suffix = ui::TovikIcon::material(icons::arrowForwardRounded);
    auto* b = ui::TovikAppButton::elevated(
        QStringLiteral("Continue"), [this] { continueIntro(); }, o);
    b->setParent(_intro);
    b->setObjectName(QStringLiteral("voice-continue"));
    return b;
}

namespace {

// Puts `fresh` where `old` stands in its parent's layout, as enabled and shown as it was, with
// the focus when `old` had it (else hiding `old` would pass the focus on as if by Tab, ring and all).
QAbstractButton* swapButton(QAbstractButton* old, QAbstractButton* fresh) {
    QWidget* parent = old->parentWidget();
    fresh->setParent(parent);
    fresh->setEnabled(old->isEnabled());
    // replaceWidget() hands back the old layout item, which now belongs to the caller, so it is
    // deleted here. The old widget itself is not touched by that.
    delete parent->layout()->replaceWidget(old, fresh);
    // isHidden() tells whether the button itself was hidden. isVisible() would also be false when
    // only the page is not on screen yet, and the new button would then stay hidden for good.
    fresh->setVisible(!old->isHidden());
    if (old->hasFocus()) fresh->setFocus(Qt::OtherFocusReason);
    old->hide();
    // Deleted later and not at once, in case the switch was set off from one of the old button's
    // own handlers.
    old->deleteLater();
    return fresh;
}

}  // namespace

void VoiceModePage::followTheme() {
    // The buttons' fills and the caption's colours are fixed when they are made: a page built
    // under one theme and shown, or switched, under another makes them again.
    const core::ThemeData* now = core::ThemeScope::refOf(this).get();
    // Themes are compared by address and the stored pointer is never read through. Equal addresses
    // mean there is nothing to do, so showing the page again costs nothing.
    if (now == _themeShown) return;
    _themeShown = now;
    _back = swapButton(_back, introBack());
    // The new button goes into the same column, which is taken from the old button before that one
    // is let go.
    _sessionBack = swapButton(_sessionBack, sessionBack(_sessionBack->parentWidget()));
    _continue = swapButton(_continue, continueButton());
    renderCaption();
}

bool VoiceModePage::event(QEvent* e) {
    // A page can be built before it stands under its theme scope, so being shown is checked as
    // well as an actual change of theme.
    if (e->type() == QEvent::Show || e->type() == core::ThemeScope::themeChangedEvent()) followTheme();
    return QWidget::event(e);
}

VoiceModePage::~VoiceModePage() {
    // The order matters: the tokens end first so that a resumed coroutine finds the page gone,
    // then the subscription goes so that no state raised by closing reaches render(), and only
    // then is the cubit closed.
    _lifetime.end();
    _states.cancel();
    _cubit->close();
}

QString VoiceModePage::titleText() const {
    return _title->text();
}
QString VoiceModePage::hintText() const {
    return _hint->text();
}
QString VoiceModePage::captionHtml() const {
    return _caption->text();
}

void VoiceModePage::setCaptionsVisible(bool on) {
    _captionsVisible = on;
    // A click has already set this, but a direct call has not.
    _captions->setChecked(on);
    _captions->setLook(QStringLiteral("Captions"), on ? icons::closedCaption : icons::closedCaptionOff);
    _captionArea->setVisible(on);
    renderCaption();
    const VoiceModeKind kind = _cubit->state().kind;
    // A reply may be well under way, or paused partway, so the caption jumps to its place. In the
    // other states the text itself decides the scroll, when it changes.
    if (on && (kind == VoiceModeKind::speaking || kind == VoiceModeKind::paused)) showCaptionAt(2);
}

QCoro::Task<void> VoiceModePage::continueIntro() {
    // Guards against a second press while the permission question is still open. The claim is kept
    // once the conversation starts and given back only on refusal, so that the user can try again.
    if (!_cubit->claimIntro()) co_return;
    const auto alive = _lifetime.token();
    bool granted = true;
    if (_deps.askMicrophone) {
        QCoro::Task<bool> asking = _deps.askMicrophone();
        granted = co_await asking;
    } else {
        QCoro::Task<bool> asking = core::AppPermissions::ensure(this, core::AppPermissionKind::microphone);
        granted = co_await asking;
    }
    // The question can stay open for a long time and the page may be closed meanwhile; from here
    // on its members must not be touched unless it is alive.
    if (!alive) co_return;
    if (granted) {
        QCoro::Task<void> starting = _cubit->start();
        co_await starting;
    } else {
        _cubit->releaseIntro();
    }
}

QCoro::Task<void> VoiceModePage::leave() {
    const auto alive = _lifetime.token();
    QCoro::Task<void> ending = _cubit->end();
    // The conversation is ended before the page goes. Something else may have removed the page
    // during the wait, and popping again would then take away the page beneath it.
    co_await ending;
    if (alive) _deps.pop();
}

void VoiceModePage::render(const VoiceModeState& previous, const VoiceModeState& next) {
    const bool intro = next.kind == VoiceModeKind::intro;
    _stack->setCurrentWidget(intro ? _intro : _session);
    _back->setEnabled(!next.busy);
    _continue->setEnabled(!next.busy);
    // The intro has no entry because it has labels of its own; the hidden session view keeps its
    // last texts. A failure is handled apart, as its hint comes from the state.
    static const QHash<int, std::pair<const char*, const char*>> texts = {
        {int(VoiceModeKind::listening),
         {"Listening...", "Speak naturally and get an instant voice response."}},
        {int(VoiceModeKind::thinking), {"Thinking...", "Generating your voice response..."}},
        {int(VoiceModeKind::speaking), {"Speaking...", "Tap Stop anytime to pause."}},
        {int(VoiceModeKind::paused), {"Paused", "Tap Start for a new conversation."}},
    };
    if (next.kind == VoiceModeKind::failure) {
        _title->setText(QStringLiteral("Failed"));
        _hint->setText(next.message);
    } else if (texts.contains(int(next.kind))) {
        _title->setText(QString::fromUtf8(texts[int(next.kind)].first));
        _hint->setText(QString::fromUtf8(texts[int(next.kind)].second));
    }
    const bool stopped = next.kind == VoiceModeKind::paused || next.kind == VoiceModeKind::failure;
    _toggle->setLook(stopped ? QStringLiteral("Start") : QStringLiteral("Stop"),
                     stopped ? icons::playArrowRounded : icons::stopRounded);
    const bool active = next.kind == VoiceModeKind::listening || next.kind == VoiceModeKind::thinking ||
                        next.kind == VoiceModeKind::speaking;
    _sphere->setActive(active);
    _waveform->setActive(active);
    // Must run before renderCaption(). With a new reply and an old index the caption would light
    // the wrong words.
    syncKaraoke(previous, next);
    renderCaption();
}

void VoiceModePage::syncKaraoke(const VoiceModeState& previous, const VoiceModeState& next) {
    const auto captionOf = [](const VoiceModeState& s) {
        return s.caption.isEmpty() ? s.transcript : s.caption;
    };
    const bool first = &previous == &next;
    // A state that changes neither the kind nor the caption leaves the timer alone. Without this a
    // repeated speaking state would send the highlight back to the first word.
    if (!first && previous.kind == next.kind && captionOf(previous) == captionOf(next)) return;
    _karaokeTimer.stop();
    if (next.kind == VoiceModeKind::speaking) {
        // Split exactly as renderCaption() does it, trimmed and with empty parts skipped, so that
        // an index means the same word in both.
        _words = text::trim(captionOf(next)).split(u' ', Qt::SkipEmptyParts);
        _karaokeIndex = 0;
        scheduleNextWord();
    } else if (next.kind != VoiceModeKind::paused) {
        _karaokeIndex = 0;
    }
}

void VoiceModePage::scheduleNextWord() {
    // After the last word no timer is set and the index rests at the word count, which matches no
    // word, so nothing stays lit.
    if (_karaokeIndex < _words.size()) _karaokeTimer.start(karaokeWordMs(_words[_karaokeIndex]));
}

void VoiceModePage::renderCaption() {
    const VoiceModeState& s = _cubit->state();
    const QString caption = s.caption.isEmpty() ? s.transcript : s.caption;
    const QStringList words = text::trim(caption).split(u' ', Qt::SkipEmptyParts);
    QString html;
    // A reply paused during its first word has index 0 and does not count as karaoke; its words
    // are then all dim, unless the tail rule below applies.
    const bool karaoke =
        s.kind == VoiceModeKind::speaking || (s.kind == VoiceModeKind::paused && _karaokeIndex > 0);
    // The tail is for the user's own words, while they are being heard or when a pause kept them
    // as the caption.
    const bool tail =
        s.kind == VoiceModeKind::listening ||
        (s.kind == VoiceModeKind::paused && !text::trim(s.transcript).isEmpty() && s.caption == s.transcript);
    const auto& scheme = ui::schemeOf(this);
    QColor dim = scheme.onSurface;
    dim.setAlphaF(0.4);
    const QString dimStyle = QStringLiteral("<span style='color:%1'>").arg(dim.name(QColor::HexArgb));
    const QString litStyle =
        QStringLiteral("<span style='color:%1; font-weight:600'>").arg(scheme.primary.name(QColor::HexRgb));
    for (int i = 0; i < words.size(); ++i) {
        bool lit = false;
        if (karaoke)
            lit = i == _karaokeIndex || i == _karaokeIndex + 1;
        else if (tail)
            lit = i >= words.size() - 3;
        // The label reads markup, so a '<' or '&' in the speech or the reply has to be escaped or
        // it would break the spans.
        const QString w = words[i].toHtmlEscaped();
        html += (lit ? litStyle : dimStyle) + w + QStringLiteral("</span> ");
    }
    _caption->setText(html);
    // Highlighting redraws the caption for each word, but only a new text may reset the scroll;
    // otherwise a reply would jump back to the top with every word.
    if (caption != _shownCaption) {
        _shownCaption = caption;
        captionTextChanged();
    }
}

void VoiceModePage::captionTextChanged() {
    // After the next frame, once the label has its new height.
    QTimer::singleShot(0, this, [this, alive = _lifetime.token()] {
        if (!alive) return;
        const VoiceModeKind kind = _cubit->state().kind;
        QScrollBar* bar = _captionArea->verticalScrollBar();
        // New words are added at the end, so the view goes to the bottom, unless the user is
        // holding it. A new reply starts at the top in either case.
        if (kind == VoiceModeKind::listening && !_userScrolling)
            scrollCaptionTo(bar->maximum(), 150, true);
        else if (kind == VoiceModeKind::speaking) {
            _captionScroll->stop();
            bar->setValue(0);
        }
    });
}

// The caption's share of the spoken words, as a scroll position.
void VoiceModePage::followKaraoke(bool animate) {
    // An empty word list would also mean a division by zero below.
    if (_cubit->state().kind != VoiceModeKind::speaking || _userScrolling || _words.isEmpty()) return;
    QScrollBar* bar = _captionArea->verticalScrollBar();
    // With 12 of 30 words spoken and a range of 200 the target is 80. Past the last word the share
    // is 1, the very bottom.
    const double share = std::clamp(double(_karaokeIndex) / double(_words.size()), 0.0, 1.0);
    const int target = int(std::lround(bar->maximum() * share));
    if (animate)
        scrollCaptionTo(target, 200, false);
    else
        bar->setValue(target);
}

void VoiceModePage::scrollCaptionTo(int value, int ms, bool easeOut) {
    QScrollBar* bar = _captionArea->verticalScrollBar();
    // Stopped before the comparison, so that an earlier move does not carry the bar away from a
    // target it has already reached. The new move starts from the current value, which avoids a
    // jump.
    _captionScroll->stop();
    if (bar->value() == value) return;
    _captionScroll->setStartValue(bar->value());
    _captionScroll->setEndValue(value);
    _captionScroll->setDuration(ms);
    _captionScroll->setEasingCurve(easeOut ? QEasingCurve::OutCubic : QEasingCurve::Linear);
    _captionScroll->start();
}

// Turning captions on mid-reply lands on the words being spoken; the area may have nothing to
// scroll for a frame or two while it lays out.
void VoiceModePage::showCaptionAt(int triesLeft) {
    QTimer::singleShot(0, this, [this, triesLeft, alive = _lifetime.token()] {
        // The captions may have been switched off again before this runs.
        if (!alive || !_captionsVisible) return;
        QScrollBar* bar = _captionArea->verticalScrollBar();
        // A range of 0 can mean that the layout is not finished or that the text simply fits.
        // Counting down from 2 gives at most three looks, after which 0 is accepted.
        if (bar->maximum() == 0 && triesLeft > 0) {
            showCaptionAt(triesLeft - 1);
            return;
        }
        if (_userScrolling || _words.isEmpty()) return;
        const double share = std::clamp(double(_karaokeIndex) / double(_words.size()), 0.0, 1.0);
        // Set here and not through followKaraoke(), which does nothing while paused, whereas this
        // has to work for a paused reply too.
        bar->setValue(int(std::lround(bar->maximum() * share)));
    });
}

bool VoiceModePage::eventFilter(QObject* watched, QEvent* event) {
    if (watched != _captionArea->viewport()) return QWidget::eventFilter(watched, event);
    QScrollBar* bar = _captionArea->verticalScrollBar();
    switch (event->type()) {
        // The event is not consumed, so the area still does the scrolling. Each turn of the wheel
        // restarts the rest, and the hold lasts until 300 ms after the last one.
        case QEvent::Wheel:
            _userScrolling = true;
            _captionScroll->stop();
            _scrollRest.start();
            break;
        case QEvent::MouseButtonPress: {
            auto* m = static_cast<QMouseEvent*>(event);
            _pointerDown = true;
            _userScrolling = true;
            _captionScroll->stop();
            _dragY = m->position().y();
            // Press, drag and release are consumed, because the page itself moves the text under
            // the pointer.
            return true;
        }
        case QEvent::MouseMove:
            if (_pointerDown) {
                auto* m = static_cast<QMouseEvent*>(event);
                // The text follows the pointer: moving up by 10 raises the value by 10. The bar
                // keeps the value within its range, and the reference point moves along, so each
                // event adds only its own distance.
                bar->setValue(bar->value() - int(std::lround(m->position().y() - _dragY)));
                _dragY = m->position().y();
                return true;
            }
            break;
        case QEvent::MouseButtonRelease:
            if (_pointerDown) {
                _pointerDown = false;
                // The hold is not dropped right on release; following resumes after the rest,
                // unless the user takes the text again.
                _scrollRest.start();
                return true;
            }
            break;
        default:
            break;
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace tovik::voice_mode
