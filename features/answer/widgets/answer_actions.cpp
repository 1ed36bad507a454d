/*
 * Shows the row of buttons under an answer and carries out their presses. AnswerActionsCubit holds
 * the state: a press calls the cubit, its stream brings a new state, and rebuild() throws the
 * buttons away and makes new ones from that state and _input. The progress of the staggered reveal
 * lives outside the buttons, in _revealAt, so new buttons take it up where the old ones were.
 * Callbacks that may arrive late check a lifetime token before they touch the widget, and the
 * destructor ends that lifetime first.
 */
#include "features/answer/widgets/answer_actions.h"

#include "core/theme/theme_tokens.h"
#include "core/user/user_provider.h"
#include "features/answer/presentation/answer_actions_cubit.h"
#include "features/answer/presentation/answer_html.h"
#include "features/answer/widgets/answer_motion.h"
#include "features/answer/widgets/answer_style.h"
#include "platform/locator/service_locator.h"
#include "ui_kit/components/app_bar/tovik_action_menu.h"
#include "ui_kit/components/buttons/tovik_app_button.h"
#include "ui_kit/components/feedback/tovik_snack_bar.h"
#include "ui_kit/src/widgets/tovik_spinner.h"

#include <QClipboard>
#include <QGraphicsEffect>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVariantAnimation>

#include <algorithm>

namespace tovik::answer {
namespace {

// A slot still at the start of its reveal takes no input (the hit test skips it too).
bool revealHidden(const QWidget* w) {
    return w->testAttribute(Qt::WA_TransparentForMouseEvents);
}

class ActionButton final : public QWidget {
  public:
    ActionButton(QString label, char32_t glyph, bool active, QColor activeColor,
                 std::function<void()> onPress, QWidget* parent)
        : QWidget(parent),
          _glyph(glyph),
          _active(active),
          _activeColor(activeColor),
          _onPress(std::move(onPress)) {
        setFixedSize(36, 36);
        setToolTip(label);
        setAccessibleName(label);
        setCursor(Qt::PointingHandCursor);
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const auto& s = ui::schemeOf(this);
        const QColor tint = _active ? (_activeColor.isValid() ? _activeColor : s.primary) : variantOf(s);
        if (_active) {
            p.setPen(Qt::NoPen);
            p.setBrush(paint::scaleAlpha(tint, 0.12));
            p.drawEllipse(rect());
        }
        ui::TovikIcon::material(_glyph).paint(p, QRectF(rect()), 18, tint);
    }
    // A click: the left button pressed here and let go here (not a right-click, nor a press
    // dragged off the button).
    void mousePressEvent(QMouseEvent* e) override {
        // Still unrevealed: not a target yet.
        _pressed = e->button() == Qt::LeftButton && !revealHidden(this);
        e->accept();
    }
    void mouseReleaseEvent(QMouseEvent* e) override {
        const bool click =
            _pressed && e->button() == Qt::LeftButton && rect().contains(e->position().toPoint());
        // Cleared before the callback, which may rebuild the row and with it retire this button.
        _pressed = false;
        if (click && _onPress) _onPress();
    }

  private:
    char32_t _glyph;
    bool _active;
    QColor _activeColor;
    std::function<void()> _onPress;
    bool _pressed = false;
};

// One slot of the staggered reveal: its button drawn at `opacity`, `rise` px below its place.
class RevealEffect final : public QGraphicsEffect {
  public:
    using QGraphicsEffect::QGraphicsEffect;
    void set(double opacity, double rise) {
        _opacity = opacity;
        _rise = rise;
        update();
    }

  protected:
    // The button may be drawn up to 8 px low, so the effect claims that room below it; otherwise
    // the lowered part would be cut off. The bound does not depend on the rise, so set() needs
    // only update().
    QRectF boundingRectFor(const QRectF& rect) const override { return rect.adjusted(0, 0, 0, kRise); }
    void draw(QPainter* painter) override {
        QPoint offset;
        const QPixmap pm = sourcePixmap(Qt::LogicalCoordinates, &offset, QGraphicsEffect::NoPad);
        painter->save();
        painter->setOpacity(_opacity);
        painter->drawPixmap(offset + QPointF(0, _rise), pm);
        painter->restore();
    }

  public:
    static constexpr double kRise = 8;

  private:
    double _opacity = 0, _rise = kRise;
};

// Slot k of the reveal eases out over the part from 0.1 k to 0.1 k + 0.4 of the run.
double slotValue(double t, int slot) {
    // In a run of 720 ms slot k starts after 72 k ms and takes 288 ms, so slot 5 runs from 360 to
    // 648 ms. At t = 0.5 slot 3 (0.3 to 0.7) is halfway, which the easing turns into 1 - 0.5 * 0.5
    // * 0.5 = 0.875. Slot numbers must stay below 10, where from and to would meet and leave
    // nothing to divide by.
    const double from = 0.1 * slot, to = std::min(1.0, from + 0.4);
    const double local = std::clamp((t - from) / (to - from), 0.0, 1.0);
    return QEasingCurve(QEasingCurve::OutCubic).valueForProgress(local);
}

}  // namespace

// Hands out a reference, so the default can be replaced before a bar is built; each constructor
// calls the function anew. A service that is not registered leaves its field unset. The login
// check is passed as a function and so answers for the moment it is called.
std::function<AnswerActionsDeps()>& AnswerActions::dependencies() {
    static std::function<AnswerActionsDeps()> deps = [] {
        AnswerActionsDeps d;
        ServiceLocator& l = locator();
        if (l.isRegistered<DownloadAnswerDocument>()) d.download = l.get<DownloadAnswerDocument>();
        if (l.isRegistered<SubmitAnswerFeedback>()) d.feedback = l.get<SubmitAnswerFeedback>();
        if (l.isRegistered<TextToSpeechService>()) d.speech = l.get<TextToSpeechService>();
        d.canShareFeedback = [] { return core::UserProvider::isLoggedIn(); };
        return d;
    };
    return deps;
}

AnswerActions::AnswerActions(AnswerActionsInput input, QWidget* parent)
    : QWidget(parent), _input(std::move(input)), _reveal(new QVariantAnimation(this)) {
    AnswerActionsDeps deps = dependencies()();
    deps.likeStatus = _input.likeStatus;
    // Reads _input at the time of the call, so a callback replaced by setInput() is the one that
    // runs.
    deps.onLikeStatus = [this, alive = _lifetime.token()](int status) {
        if (alive && _input.onLikeStatus) _input.onLikeStatus(status);
    };
    _cubit = std::make_unique<AnswerActionsCubit>(std::move(deps));
    // One row across the full width that scrolls sideways when the buttons do not fit.
    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    _scroll = new QScrollArea(this);
    _scroll->setFrameShape(QFrame::NoFrame);
    _scroll->setWidgetResizable(true);
    _scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    _scroll->setAutoFillBackground(false);
    _scroll->viewport()->setAutoFillBackground(false);
    auto* inner = new QWidget;
    inner->setObjectName(QStringLiteral("actions-row"));
    inner->setAutoFillBackground(false);
    _row = new QHBoxLayout(inner);
    _row->setContentsMargins(10, 2, 10, 2);
    _row->setSpacing(2);
    _scroll->setWidget(inner);
    outer->addWidget(_scroll);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    _scroll->horizontalScrollBar()->installEventFilter(this);

    _reveal->setStartValue(0.0);
    _reveal->setEndValue(1.0);
    _reveal->setDuration(720);
    connect(_reveal, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        _revealAt = v.toDouble();
        applyReveal();
    });
    connect(_reveal, &QVariantAnimation::finished, this, [this] {
        _revealAt = 1;
        applyReveal();
    });
    _states = _cubit->stream().listen([this, alive = _lifetime.token()](const AnswerActionsState& s) {
        if (!alive) return;
        const QString message = s.feedbackMessage.value_or(QString());
        // Several states in a row may carry the same message, so only a text that differs from the
        // last one is shown. An empty message resets _lastMessage, after which the same text can
        // appear again.
        if (!message.isEmpty() && message != _lastMessage) ui::TovikSnackBar::showInfo(this, message);
        _lastMessage = message;
        rebuild();
    });
    rebuild();
}

AnswerActions::~AnswerActions() {
    // Comes first: cancelling and closing may still set off callbacks, and these must find the
    // token no longer alive.
    _lifetime.end();
    _states.cancel();
    _cubit->close();
}

void AnswerActions::setInput(AnswerActionsInput input) {
    // The new status is compared with the last input, not with the cubit, so an input that repeats
    // its old status does not undo a press the user made since. Status 0 lights Like, 1 lights
    // Dislike and 2 neither; a change to 2 is not passed on.
    const int before = _input.likeStatus;
    _input = std::move(input);
    if (_input.likeStatus != before && _input.likeStatus != 2) _cubit->applyLikeStatus(_input.likeStatus);
    rebuild();
}

void AnswerActions::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    // The reveal plays once, when the bar first stands on screen; without motion it starts at its end.
    if (_revealStarted) return;
    _revealStarted = true;
    if (AnswerMotion::duration(720) == 0) {
        _revealAt = 1;
        applyReveal();
    } else {
        _reveal->start();
    }
}

// The bar's Show and Hide events are the sign that the height must change. fitHeight() is put off
// to the next turn of the event loop, as it resizes the scroll area that is just laying out its
// bars.
bool AnswerActions::eventFilter(QObject* watched, QEvent* e) {
    // The row is as tall as its buttons, and the sideways bar's height more while it shows.
    if (watched == _scroll->horizontalScrollBar() && (e->type() == QEvent::Show || e->type() == QEvent::Hide))
        QTimer::singleShot(0, this, [this] { fitHeight(); });
    return QWidget::eventFilter(watched, e);
}

// The 36 and 4 repeat the button size and the top and bottom margins of _row, and must change with
// them. The height is 40 px until the sideways bar adds its own.
void AnswerActions::fitHeight() {
    // 36 px buttons with 2 px above and below (new buttons are not shown yet when this runs, so
    // the row's own size hint would leave them out).
    const int row = 36 + 4;
    const QScrollBar* bar = _scroll->horizontalScrollBar();
    setFixedHeight(row + (bar->isVisible() ? bar->sizeHint().height() : 0));
}

double AnswerActions::slotReveal(int slot) const {
    return slotValue(_revealAt, slot);
}

bool AnswerActions::isRevealed() const {
    return _revealAt >= 1;
}

// Brings each button to the look that belongs to _revealAt. It runs on each animation step and at
// the end of rebuild(), so buttons made in mid-reveal do not start over.
void AnswerActions::applyReveal() {
    for (int i = 0; i < _row->count(); ++i) {
        QWidget* w = _row->itemAt(i)->widget();
        if (!w) continue;
        const double v = slotValue(_revealAt, w->property("revealSlot").toInt());
        // Before its turn a button is invisible and must not be clicked; revealHidden() reads the
        // same attribute when a press arrives.
        w->setAttribute(Qt::WA_TransparentForMouseEvents, v == 0);
        if (v >= 1) {
            if (w->graphicsEffect()) w->setGraphicsEffect(nullptr);  // nothing left to blend
            continue;
        }
        auto* effect = dynamic_cast<RevealEffect*>(w->graphicsEffect());
        if (!effect) {
            effect = new RevealEffect(w);
            w->setGraphicsEffect(effect);
        }
        effect->set(v, RevealEffect::kRise * (1 - v));
    }
}

void AnswerActions::rebuild() {
    // takeAt() hands over the layout item but does not delete its widget, so both are released
    // here. The widget goes later, because the press that led here may come from that very button,
    // whose handler is still running.
    while (QLayoutItem* item = _row->takeAt(0)) {
        if (QWidget* w = item->widget()) w->deleteLater();
        delete item;
    }
    QWidget* inner = _scroll->widget();
    const auto& s = _cubit->state();
    const auto& scheme = ui::schemeOf(this);
    // The slot number belongs to the kind of button, not to its position: a bar without Like and
    // Dislike still brings in Read aloud at slot 3.
    auto add = [&](QWidget* w, int slot) {
        w->setProperty("revealSlot", slot);
        _row->addWidget(w);
    };
    if (_input.showCopy)
        add(new ActionButton(
                s.isCopied ? QStringLiteral("Copied") : QStringLiteral("Copy"), glyph::copy, s.isCopied,
                scheme.primary, [this] { copy(); }, inner),
            0);
    if (_input.showLike)
        add(new ActionButton(
                QStringLiteral("Like"), glyph::thumbUp, s.likeStatus == 0, core::tokens::color::statusGreen,
                [this] { press(QStringLiteral("Like")); }, inner),
            1);
    if (_input.showDislike)
        add(new ActionButton(
                QStringLiteral("Dislike"), glyph::thumbDown, s.likeStatus == 1, scheme.error,
                [this] { press(QStringLiteral("Dislike")); }, inner),
            2);
    if (_input.showListen) {
        const QString label = s.isListening ? QStringLiteral("Stop listening") : QStringLiteral("Read aloud");
        add(new ActionButton(
                label, glyph::volumeUp, s.isListening, scheme.primary, [this, label] { press(label); },
                inner),
            3);
    }
    // Slot 4 stays empty: Download comes in a step later than Read aloud.
    if (_input.showDownload && s.isDownloading) {
        // While the document is made and saved: a 16 px spinner in the button's place, so the
        // menu cannot be opened again.
        auto* busy = new QWidget(inner);
        busy->setObjectName(QStringLiteral("download-busy"));
        busy->setFixedSize(36, 36);
        busy->setToolTip(QStringLiteral("Download"));
        busy->setAccessibleName(QStringLiteral("Downloading"));
        auto* spinner = new ui::TovikSpinner(8, scheme.primary, busy);
        // 10 + 16 + 10 = 36, so the spinner is centred in the button's square.
        spinner->setGeometry(10, 10, 16, 16);
        add(busy, 5);
    } else if (_input.showDownload) {
        ui::TovikActionMenu::Options o;
        o.items = {{QStringLiteral("pdf"), QStringLiteral("PDF")},
                   {QStringLiteral("doc"), QStringLiteral("Word")},
                   {QStringLiteral("txt"), QStringLiteral("Text")}};
        o.onSelected = [this, alive = _lifetime.token()](const QVariant& format) {
            if (alive) download(format.toString());
        };
        o.child = new ActionButton(QStringLiteral("Download"), glyph::download, false, {}, {}, nullptr);
        o.tooltip = QStringLiteral("Download");
        o.buttonSize = 36;
        o.minWidth = 110;
        o.radius = 16;
        o.elevation = 4;
        o.offset = QPointF(0, 4);
        o.position = ui::TovikActionMenu::Position::under;
        auto* menu = new ui::TovikActionMenu(std::move(o), inner);
        menu->setObjectName(QStringLiteral("download-menu"));
        menu->setFixedSize(36, 36);
        add(menu, 5);
    }
    // Keeps the buttons together at the left; without it the spare width would be spread between
    // them.
    _row->addStretch(1);
    applyReveal();
    fitHeight();
}

ui::TovikActionMenu* AnswerActions::downloadMenu() const {
    return _scroll->widget()->findChild<ui::TovikActionMenu*>(QStringLiteral("download-menu"));
}

QStringList AnswerActions::labels() const {
    QStringList out;
    for (int i = 0; i < _row->count(); ++i)
        if (QWidget* w = _row->itemAt(i)->widget()) out << w->toolTip();
    return out;
}

// Makes the plain text only when it is first needed. The source function is dropped after one
// call, so it does not run again even if it gave an empty text; setInput() replaces both along
// with the answer.
QString AnswerActions::plainText() {
    if (_input.plainText.isEmpty() && _input.plainTextOf) {
        _input.plainText = _input.plainTextOf();
        _input.plainTextOf = nullptr;
    }
    return _input.plainText;
}

void AnswerActions::copy() {
    // An empty answer puts nothing on the clipboard and so confirms nothing.
    const QString text = plainText();
    if (text.isEmpty()) return;
    QGuiApplication::clipboard()->setText(text);
    _cubit->markCopied();
    ui::TovikSnackBar::showSuccess(this, QStringLiteral("Copied to clipboard"));
}

// Runs an action by its label, in either wording where the label changes with the state; an
// unknown label does nothing. Feedback goes out with the HTML, or with the plain text when there
// is no HTML.
void AnswerActions::press(const QString& label) {
    const QString answer = _input.html.isEmpty() ? plainText() : _input.html;
    if (label == u"Copy" || label == u"Copied") {
        copy();
    } else if (label == u"Like") {
        _cubit->submitLike(answer, _input.chatId, _input.prompt, _input.turnIndex);
    } else if (label == u"Dislike") {
        _cubit->submitDislike(answer, _input.chatId, _input.prompt, _input.turnIndex);
    } else if (label == u"Read aloud" || label == u"Stop listening") {
        _cubit->toggleListen(plainText());
    } else if (label == u"Download") {
        if (ui::TovikActionMenu* menu = downloadMenu()) menu->open();
    }
}

void AnswerActions::download(const QString& format) {
    QString text = plainText().trimmed();
    if (text.isEmpty()) text = answerPlainText(_input.html);
    // A coroutine's parameters live in its frame, while captures would die with the lambda when
    // download() returns; hence everything it needs comes in as a parameter, by value.
    auto run = [](AnswerActions* self, LifetimeGuard::Token alive, QString text, QString format,
                  QString prompt) -> QCoro::Task<void> {
        QCoro::Task<std::optional<bool>> downloading = self->_cubit->download(text, format, prompt);
        const std::optional<bool> saved = co_await downloading;
        // The bar may have gone during the wait, so the token is checked before self is touched
        // again. An empty result ends without a message; true and false each have their own.
        if (!alive || !saved) co_return;
        if (*saved)
            ui::TovikSnackBar::showSuccess(self, QStringLiteral("File saved successfully"));
        else
            ui::TovikSnackBar::showError(self, QStringLiteral("Cannot download document at the moment"));
    };
    run(this, _lifetime.token(), text, format, _input.prompt);
}

}  // namespace tovik::answer
