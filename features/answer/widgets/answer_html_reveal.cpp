/*
 * Paces the HTML of a growing answer into view and keeps one render on screen while the next is
 * made ready. setInput stores the text, sync decides whether a step runs, and present picks what
 * to show: a prefix of whole words while revealing, otherwise the full text. The end of a step
 * comes back through onStepEnd, which settles the word count, may start another step and presents
 * again. New HTML goes into the shown render when the updater accepts it; otherwise it waits as
 * the pending render until a zero timer swaps it in. A separate widget fades and slides a single
 * child into place.
 */
#include "features/answer/widgets/answer_html_reveal.h"

#include "features/answer/presentation/answer_html.h"
#include "features/answer/widgets/answer_frame.h"
#include "features/answer/widgets/answer_html_view.h"

#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QResizeEvent>
#include <QTimer>
#include <QVariantAnimation>

namespace tovik::answer {
namespace {

// A widget without height-for-width ignores the width and answers with its size hint.
int preferredHeight(QWidget* w, int width) {
    if (!w) return 0;
    return w->hasHeightForWidth() ? w->heightForWidth(width) : w->sizeHint().height();
}

}  // namespace

AnswerHtmlReveal::AnswerHtmlReveal(Builder buildHtml, QWidget* parent)
    : QWidget(parent), _build(std::move(buildHtml)), _ticker(revealTickerFactory()()) {
    QSizePolicy p(QSizePolicy::Preferred, QSizePolicy::Preferred);
    p.setHeightForWidth(true);
    setSizePolicy(p);
    _ticker->setHandler([this] { onStepEnd(); });
}

// Ending the lifetime turns off a swap still queued; the ticker is stopped because its handler
// holds a bare this.
AnswerHtmlReveal::~AnswerHtmlReveal() {
    _lifetime.end();
    _ticker->stop();
}

QString AnswerHtmlReveal::shownHtml() const {
    return _current.view ? _current.html : QString();
}

QString AnswerHtmlReveal::pendingHtml() const {
    return _pending.view ? _pending.html : QString();
}

// The check against the old text must come before _html is overwritten, and sync before present,
// which reads the counters that sync sets.
void AnswerHtmlReveal::setInput(const QString& html, bool streaming) {
    if (html == _html && streaming == _streaming && (_current.view || html.trimmed().isEmpty())) return;
    // A stream that only appended keeps every word shown; anything else is checked against the
    // text shown so far (its plain text taken only then, not once a tick).
    // The end of a stream shows the whole answer however it reads, and a render that takes the
    // new text in place re-lays only the blocks that changed: nothing to start again then.
    if (html != _html && _prefixWords > 0 && !html.startsWith(_html) && (streaming || !_update)) {
        if (_prefixText.isNull()) _prefixText = answerPlainText(_prefixHtml);
        if (!_prefixText.isEmpty() && !answerTextContinues(html, _prefixText)) reset();
    }
    _html = html;
    _streaming = streaming;
    sync();
    present();
}

// Counts again only when the text or the streaming flag changed; _countPoint lets a longer text be
// counted from where the last scan stopped.
void AnswerHtmlReveal::scan() {
    if (_hasScan && _scannedHtml == _html && _scannedStreaming == _streaming) return;
    _hasScan = true;
    _scannedHtml = _html;
    _scannedStreaming = _streaming;
    _targetWords = answerCompleteWordCount(_html, _streaming, &_countPoint);
}

void AnswerHtmlReveal::sync() {
    if (AnswerMotion::reduced() || _html.trimmed().isEmpty()) {
        _stepping = false;
        _revealing = false;
        _ticker->stop();
        return;
    }
    // _revealing keeps its value here; present also asks for _streaming, so the full text is shown
    // all the same.
    if (!_streaming) {
        _stepping = false;
        _ticker->stop();
        return;
    }
    if (_stepping) return;  // a running step finishes first
    _revealing = true;
    scan();
    // A changed text can hold fewer complete words than are already shown.
    if (_shownWords > _targetWords) _shownWords = _targetWords;
    if (_shownWords < _targetWords) advance();
}

// With 12 words left the steps are 4, 4, 3 and 1; with 13 or more there is no step and all
// complete words count as shown at once.
void AnswerHtmlReveal::advance() {
    const int remaining = _targetWords - _shownWords;
    if (remaining <= 0) return;
    if (remaining >= 13) {
        _shownWords = _nextWords = _targetWords;
        _stepping = false;
        _ticker->stop();
        return;
    }
    const int step = remaining >= 7 ? 4 : remaining >= 3 ? 3 : remaining;
    _nextWords = _shownWords + step;
    _stepping = true;
    _ticker->start();
}

// The target is scanned again because text that came during the step did not touch it. present
// comes after advance since it reads the step just started.
void AnswerHtmlReveal::onStepEnd() {
    if (!_stepping) return;
    _shownWords = _nextWords;
    _stepping = false;
    scan();
    if (_streaming && _shownWords < _targetWords) advance();
    present();
}

// The scan points go too: they mark places in the old text, and a scan resumed from them would
// miscount the new one. The -1 makes htmlFor cut a new prefix for any count.
void AnswerHtmlReveal::reset() {
    _shownWords = _nextWords = _targetWords = 0;
    _stepping = _revealing = false;
    _hasScan = false;
    _scannedHtml.clear();
    _prefixWords = -1;
    _prefixHtml.clear();
    _prefixText.clear();
    _countPoint = {};
    _prefixPoint = {};
    // A render that takes new text in place shows the words from the start again.
    if (!_update) drop(_current);
    drop(_pending);
    _ticker->stop();
}

// Keyed by the word count alone, so text appended behind the same words reuses the prefix and the
// render stays untouched. The null plain text tells setInput to take it anew.
QString AnswerHtmlReveal::htmlFor(int words) {
    if (words != _prefixWords) {
        _prefixWords = words;
        _prefixHtml = answerWordPrefix(_html, words, &_prefixPoint);
        _prefixText = QString();
    }
    return _prefixHtml;
}

void AnswerHtmlReveal::present() {
    if (_html.trimmed().isEmpty()) {
        drop(_current);
        drop(_pending);
        showEmpty();
        return;
    }
    if (_revealing && _streaming && !AnswerMotion::reduced()) {
        // A step's words appear when it starts; the ticker then only holds back the next ones.
        const int n = _stepping ? _nextWords : _shownWords;
        if (n == 0) {
            showEmpty();
            return;
        }
        showHtml(htmlFor(n));
        return;
    }
    showHtml(_html);
}

// The hidden view makes heightForWidth return 0, so the page closes the gap. The render itself is
// kept for later words.
void AnswerHtmlReveal::showEmpty() {
    if (_current.view) _current.view->hide();
    ui::relayoutUp(this);
}

// Tries the cheapest way first: already shown, already pending, updated in place, and only then a
// new build. While a render is pending the shown one is not updated, as the swap would replace it
// anyway.
void AnswerHtmlReveal::showHtml(const QString& html) {
    if (_current.view && _current.html == html && !_pending.view) {
        _current.view->show();
        place();
        updateGeometry();
        return;
    }
    if (_current.view && _pending.view && _pending.html == html) return;
    if (_current.view && !_pending.view && _update && _update(_current.view, html)) {
        _current.html = html;
        _current.heightWidth = -1;
        _current.view->show();
        place();
        ui::relayoutUp(this);
        return;
    }
    if (_current.view) drop(_pending);  // first, so that the new render can take over its tables
    QWidget* view = _build(html);
    view->setParent(this);
    if (!_current.view) {
        _current = {html, view};
        view->show();
        place();
        ui::relayoutUp(this);
        return;
    }
    _pending = {html, view};
    // Laid out now, painted only after the swap.
    view->hide();
    const int w = std::max(1, width());
    view->setGeometry(0, 0, w, heightOf(_pending, w));
    scheduleSwap();
}

// Several renders made before the event loop turns share one swap, which takes whichever is
// pending by then, or nothing if that was dropped. The new view is shown and placed before the old
// one is hidden.
void AnswerHtmlReveal::scheduleSwap() {
    if (_swapScheduled) return;
    _swapScheduled = true;
    QTimer::singleShot(0, this, [this, alive = _lifetime.token()] {
        if (!alive) return;
        _swapScheduled = false;
        if (!_pending.view) return;
        Held old = _current;
        _current = _pending;
        _pending = {};
        _current.view->show();
        place();
        drop(old);
        ui::relayoutUp(this);
    });
}

int AnswerHtmlReveal::heightOf(const Held& held, int width) const {
    // Asked several times a step (placing, the size hint, the page's layout): a render's height
    // walks all of its pieces, so it is kept per width until the render changes or relays itself.
    if (!held.view) return 0;
    if (held.heightWidth != width) {
        held.height = preferredHeight(held.view, width);
        held.heightWidth = width;
    }
    return held.height;
}

// deleteLater keeps the widget alive until control is back in the event loop, so a call still
// running inside it can finish. Clearing held also forgets its cached height.
void AnswerHtmlReveal::drop(Held& held) {
    if (held.view) {
        held.view->hide();
        // Its tables wait here, in this window, for the next render of the answer.
        if (auto* view = qobject_cast<AnswerHtmlView*>(held.view.data())) view->releaseTables();
        held.view->deleteLater();
    }
    held = {};
}

void AnswerHtmlReveal::place() {
    if (_current.view) _current.view->setGeometry(0, 0, width(), heightOf(_current, width()));
}

// isHidden is true only after an explicit hide, so a render whose window is not on screen yet
// still reports its height.
int AnswerHtmlReveal::heightForWidth(int width) const {
    if (!_current.view || _current.view->isHidden()) return 0;
    return heightOf(_current, width);
}

QSize AnswerHtmlReveal::sizeHint() const {
    const int w = width() > 0 ? width() : 600;
    return {w, heightForWidth(w)};
}

void AnswerHtmlReveal::resizeEvent(QResizeEvent*) {
    place();
    // Keeps the hidden render at the current width, ready for the swap.
    if (_pending.view) _pending.view->setGeometry(0, 0, width(), heightOf(_pending, width()));
}

bool AnswerHtmlReveal::event(QEvent* e) {
    // A render whose height changed on its own (an image arrived) moves the page below it.
    if (e->type() == QEvent::LayoutRequest) {
        // The request does not say which child changed, so both cached heights are forgotten
        // before placing.
        _current.heightWidth = _pending.heightWidth = -1;
        place();
        updateGeometry();
    }
    return QWidget::event(e);
}

bool AnswerSlideIn::event(QEvent* e) {
    if (e->type() == QEvent::LayoutRequest) {
        apply();
        updateGeometry();
    }
    return QWidget::event(e);
}

// ---------------------------------------------------------------------------------------------

AnswerSlideIn::AnswerSlideIn(QWidget* child, double rise, QWidget* parent)
    : QWidget(parent), _child(child), _rise(rise) {
    _child->setParent(this);
    QSizePolicy p(QSizePolicy::Preferred, QSizePolicy::Preferred);
    p.setHeightForWidth(true);
    setSizePolicy(p);
    // _progress is still 1 here, so the child sits at its final place with no effect.
    if (AnswerMotion::reduced()) return;
    _progress = 0;
    auto* effect = new QGraphicsOpacityEffect(_child);
    effect->setOpacity(0);
    _child->setGraphicsEffect(effect);
    auto* animation = new QVariantAnimation(this);
    animation->setDuration(220);
    animation->setStartValue(0.0);
    animation->setEndValue(1.0);
    animation->setEasingCurve(QEasingCurve::OutCubic);
    connect(animation, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        _progress = v.toDouble();
        apply();
    });
    connect(animation, &QVariantAnimation::finished, this, [this] {
        _progress = 1;
        // This deletes the effect, and apply then finds none and sets only the geometry.
        _child->setGraphicsEffect(nullptr);  // nothing left to blend
        apply();
    });
    // Starts once the event loop runs. With the animation as context, the call is dropped if the
    // widget is destroyed first.
    QTimer::singleShot(0, animation,
                       [animation] { animation->start(QAbstractAnimation::DeleteWhenStopped); });
}

// With a rise of 12 and progress 0.25 the child sits 9 px down. It gets at least its preferred
// height, so a widget that is still too low cuts it off instead of squeezing it.
void AnswerSlideIn::apply() {
    if (auto* e = qobject_cast<QGraphicsOpacityEffect*>(_child->graphicsEffect())) e->setOpacity(_progress);
    _child->setGeometry(0, qRound(_rise * (1 - _progress)), width(),
                        std::max(height(), preferredHeight(_child, width())));
}

// The rise is left out, so the page below stays still during the slide.
int AnswerSlideIn::heightForWidth(int width) const {
    return preferredHeight(_child, width);
}

QSize AnswerSlideIn::sizeHint() const {
    return _child->sizeHint();
}

// Stops a layout from squeezing the child below its height, while the width may shrink to 0; 600
// stands in until there is a width.
QSize AnswerSlideIn::minimumSizeHint() const {
    return {0, heightForWidth(width() > 0 ? width() : 600)};
}

void AnswerSlideIn::resizeEvent(QResizeEvent*) {
    apply();
}

}  // namespace tovik::answer
