#include "features/voice_mode/views/voice_mode_page.h"

#include "core/permissions/app_permissions.h"
#include "core/routes/app_router.h"
#include "platform/router/router.h"
#include "platform/text/trim.h"
#include "core/theme/theme_scope.h"
#include "ui_kit/components/buttons/tovik_app_button.h"
#include "ui_kit/components/buttons/tovik_round_button.h"
#include "ui_kit/src/theme/typography/app_text_style.h"
#include "ui_kit/src/widgets/material_icons.h"
#include "ui_kit/src/widgets/tovik_icon.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace tovik::voice_mode {
namespace {

QLabel* text(const QString& t, int weight, double size, const QString& name, QWidget* parent) {
    auto* l = new QLabel(t, parent);
    l->setObjectName(name);
    l->setFont(ui::AppTypography::textStyle(weight, size, 1.3, 0).font());
    l->setAlignment(Qt::AlignCenter);
    l->setWordWrap(true);
    return l;
}

// The sphere: a ball shaded from white to black inside three thin rings.
class Sphere : public QWidget {
  public:
    explicit Sphere(std::function<void()> onTap, QWidget* parent)
        : QWidget(parent), _onTap(std::move(onTap)) {
        setFixedSize(240, 240);
        setObjectName(QStringLiteral("voice-sphere"));
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QPointF c = rect().center();
        for (int i = 1; i <= 3; ++i) {
            QColor ring(0, 0, 0);
            ring.setAlphaF(0.15 - 0.03 * i);
            p.setPen(QPen(ring, 1));
            p.setBrush(Qt::NoBrush);
            const double r = (140 + 30 * i) / 2.0;
            p.drawEllipse(c, r, r);
        }
        QRadialGradient g(c - QPointF(30, 30), 110);
        g.setColorAt(0, Qt::white);
        g.setColorAt(1, Qt::black);
        p.setPen(Qt::NoPen);
        p.setBrush(g);
        p.drawEllipse(c, 70, 70);
    }
    void mouseReleaseEvent(QMouseEvent*) override {
        if (_onTap) _onTap();
    }

  private:
    std::function<void()> _onTap;
};

namespace icons = ui::MaterialIcons;

// The round Back button of both views (the design system's icon button on a surface disc).
ui::TovikAppButton* backButton(std::function<void()> onBack, QWidget* parent) {
    ui::TovikAppButton::Options o;
    o.width = 40;
    o.height = 40;
    o.borderRadius = ui::CornerRadii::all(20);
    o.backgroundColor = core::ThemeScope::of(parent).scheme.surfaceContainerHighest;
    auto* b = ui::TovikAppButton::icon(ui::TovikIcon::material(icons::arrowBack).withSize(20), std::move(onBack), o);
    b->setParent(parent);
    b->setToolTip(QStringLiteral("Back"));
    b->setAccessibleName(QStringLiteral("Back"));
    return b;
}

}  // namespace

int karaokeWordMs(const QString& word) {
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
    if (!_deps.pop)
        _deps.pop = [] {
            if (auto* r = core::AppRouter::router()) r->pop();
        };
    _stack = new QStackedLayout(this);

    _intro = new QWidget(this);
    _intro->setObjectName(QStringLiteral("voice-intro"));
    auto* ic = new QVBoxLayout(_intro);
    ic->setContentsMargins(24, 16, 24, 24);
    _back = backButton([this] { _deps.pop(); }, _intro);
    _back->setObjectName(QStringLiteral("voice-back"));
    ic->addWidget(_back, 0, Qt::AlignLeft);
    ic->addStretch();
    ic->addWidget(text(QStringLiteral("See What Voice Mode\nCan Really Do"), 600, 24,
                       QStringLiteral("voice-intro-title"), _intro));
    ic->addWidget(text(QStringLiteral("Just speak naturally. Get instant, helpful, and accurate answers."),
                       300, 14, QStringLiteral("voice-intro-subtitle"), _intro));
    const struct {
        const char* n;
        const char* title;
        const char* body;
    } notes[] = {
        {"1", "Speak Freely", "Have natural conversations. Ask anything, anytime."},
        {"2", "Get Personal", "Your tone, pace and context are understood - just like a real conversation."},
        {"3", "Smart & Adaptive",
         "Voice mode may make errors - verify key info. Usage limits are subject to change."}};
    for (const auto& n : notes) {
        auto* row = new QWidget(_intro);
        row->setMaximumWidth(560);
        auto* rl = new QHBoxLayout(row);
        auto* col = new QVBoxLayout;
        auto* t = text(QString::fromUtf8(n.title), 700, 14, QStringLiteral("voice-note-title"), row);
        t->setAlignment(Qt::AlignLeft);
        auto* b = text(QString::fromUtf8(n.body), 400, 13, QStringLiteral("voice-note-text"), row);
        b->setAlignment(Qt::AlignLeft);
        col->addWidget(t);
        col->addWidget(b);
        rl->addLayout(col, 1);
        rl->addWidget(text(QString::fromLatin1(n.n), 600, 13, QStringLiteral("voice-note-number"), row));
        // Centred at up to 560 px: a row placed by its alignment would take only its hint's width
        // and cut its wrapped text to one line.
        auto* holder = new QHBoxLayout;
        holder->addStretch(1);
        holder->addWidget(row, 100);
        holder->addStretch(1);
        ic->addLayout(holder);
    }
    ic->addStretch();
    {
        // Inverted colours, pill shaped, a waveform before the label and an arrow after it.
        const auto& scheme = core::ThemeScope::of(this).scheme;
        ui::TovikAppButton::Options o;
        o.size = ui::TovikAppButtonSize::large;
        o.expand = false;
        o.borderRadius = ui::CornerRadii::all(999);
        o.backgroundColor = scheme.onSurface;
        o.labelColor = scheme.surface;
        o.prefix = ui::TovikIcon::material(icons::graphicEq);
        o.suffix = ui::TovikIcon::material(icons::arrowForwardRounded);
        _continue = ui::TovikAppButton::elevated(QStringLiteral("Continue"), [this] { continueIntro(); }, o);
        _continue->setParent(_intro);
        _continue->setObjectName(QStringLiteral("voice-continue"));
    }
    ic->addWidget(_continue, 0, Qt::AlignHCenter);
    _stack->addWidget(_intro);

    _session = new QWidget(this);
    _session->setObjectName(QStringLiteral("voice-session"));
    auto* sc = new QVBoxLayout(_session);
    sc->setContentsMargins(24, 16, 24, 24);
    auto* back = backButton([this] { leave(); }, _session);
    sc->addWidget(back, 0, Qt::AlignLeft);
    sc->addStretch();
    sc->addWidget(new Sphere([this] { _cubit->onCenterPressed(); }, _session), 0, Qt::AlignHCenter);
    _title = text(QString(), 600, 22, QStringLiteral("voice-title"), _session);
    _hint = text(QString(), 400, 14, QStringLiteral("voice-hint"), _session);
    sc->addWidget(_title);
    sc->addWidget(_hint);
    _caption = text(QString(), 400, 18, QStringLiteral("voice-caption"), _session);
    _caption->setTextFormat(Qt::RichText);
    _caption->setMaximumWidth(480);
    _caption->hide();
    sc->addWidget(_caption);
    sc->addStretch();
    auto* controls = new QHBoxLayout;
    const auto control = [&](const QString& label, char32_t glyph, ui::TovikRoundButton::Look look,
                             const QString& name) {
        auto* b = new ui::TovikRoundButton(label, glyph, look, 64, _session);
        b->setObjectName(name);
        controls->addStretch(1);
        controls->addWidget(b);
        return b;
    };
    _toggle = control(QStringLiteral("Stop"), icons::stopRounded, ui::TovikRoundButton::Look::filled,
                      QStringLiteral("voice-toggle"));
    connect(_toggle, &QAbstractButton::clicked, this, [this] { _cubit->onCenterPressed(); });
    _captions = control(QStringLiteral("Captions"), icons::closedCaptionOff, ui::TovikRoundButton::Look::toggle,
                        QStringLiteral("voice-captions"));
    connect(_captions, &QAbstractButton::clicked, this, [this](bool on) { setCaptionsVisible(on); });
    auto* endButton =
        control(QStringLiteral("End"), icons::close, ui::TovikRoundButton::Look::danger, QStringLiteral("voice-end"));
    connect(endButton, &QAbstractButton::clicked, this, [this] { leave(); });
    controls->addStretch(1);
    sc->addLayout(controls);
    _stack->addWidget(_session);

    _karaokeTimer.setSingleShot(true);
    connect(&_karaokeTimer, &QTimer::timeout, this, [this] {
        ++_karaokeIndex;
        renderCaption();
        scheduleNextWord();
    });
    auto previous = std::make_shared<VoiceModeState>(_cubit->state());
    _states = _cubit->stream().listen([this, previous](const VoiceModeState& next) {
        const VoiceModeState before = *previous;
        *previous = next;
        render(before, next);
    });
    render(_cubit->state(), _cubit->state());
}

VoiceModePage::~VoiceModePage() {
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
    _captions->setChecked(on);
    _captions->setLook(QStringLiteral("Captions"), on ? icons::closedCaption : icons::closedCaptionOff);
    _caption->setVisible(on);
    renderCaption();
}

QCoro::Task<void> VoiceModePage::continueIntro() {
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
    co_await ending;
    if (alive) _deps.pop();
}

void VoiceModePage::render(const VoiceModeState& previous, const VoiceModeState& next) {
    const bool intro = next.kind == VoiceModeKind::intro;
    _stack->setCurrentWidget(intro ? _intro : _session);
    _back->setEnabled(!next.busy);
    _continue->setEnabled(!next.busy);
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
    syncKaraoke(previous, next);
    renderCaption();
}

void VoiceModePage::syncKaraoke(const VoiceModeState& previous, const VoiceModeState& next) {
    const auto captionOf = [](const VoiceModeState& s) {
        return s.caption.isEmpty() ? s.transcript : s.caption;
    };
    const bool first = &previous == &next;
    if (!first && previous.kind == next.kind && captionOf(previous) == captionOf(next)) return;
    _karaokeTimer.stop();
    if (next.kind == VoiceModeKind::speaking) {
        _words = text::trim(captionOf(next)).split(u' ', Qt::SkipEmptyParts);
        _karaokeIndex = 0;
        scheduleNextWord();
    } else if (next.kind != VoiceModeKind::paused) {
        _karaokeIndex = 0;
    }
}

void VoiceModePage::scheduleNextWord() {
    if (_karaokeIndex < _words.size()) _karaokeTimer.start(karaokeWordMs(_words[_karaokeIndex]));
}

void VoiceModePage::renderCaption() {
    const VoiceModeState& s = _cubit->state();
    const QString caption = s.caption.isEmpty() ? s.transcript : s.caption;
    const QStringList words = text::trim(caption).split(u' ', Qt::SkipEmptyParts);
    QString html;
    const bool karaoke =
        s.kind == VoiceModeKind::speaking || (s.kind == VoiceModeKind::paused && _karaokeIndex > 0);
    const bool tail =
        s.kind == VoiceModeKind::listening ||
        (s.kind == VoiceModeKind::paused && !text::trim(s.transcript).isEmpty() && s.caption == s.transcript);
    for (int i = 0; i < words.size(); ++i) {
        bool lit = false;
        if (karaoke)
            lit = i == _karaokeIndex || i == _karaokeIndex + 1;
        else if (tail)
            lit = i >= words.size() - 3;
        const QString w = words[i].toHtmlEscaped();
        html += lit ? QStringLiteral("<b style='color:#3b5bdb'>") + w + QStringLiteral("</b> ")
                    : QStringLiteral("<span style='color:rgba(0,0,0,0.4)'>") + w + QStringLiteral("</span> ");
    }
    _caption->setText(html);
}

}  // namespace tovik::voice_mode
