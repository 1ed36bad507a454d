/*
 * Builds and runs the prompt composer: a chip strip above a rounded box that holds an image strip,
 * the text editor and a row of buttons. The text lives in the caller's document and the rest of
 * the content comes from the options. Text changes, new options and speech states each refresh the
 * parts they affect, while Return and the send button meet in submit(). A timer and a slide
 * animation change the hint, and a fade and a spin drive the focus outline; the nested editor and
 * box classes read those values when they paint.
 */
#include "ui_kit/prompt/tovik_prompt_field.h"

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

namespace {
const QString kListening = QStringLiteral("Listening...");
const QColor kHintGrey = QColor::fromRgba(0xFFA4A4A4);

// `strip` on one sideways-scrolling line inside `insets`, in a box that eases its height to it
// over `ms` (ease-out-cubic); hidden, so that it takes no space until it has content.
AnimatedSizeBox* easedStrip(QWidget* strip, QMargins insets, int ms, QWidget* parent) {
    // The strip must already have a layout. Its margins are cleared because the insets are applied
    // by the frame around it.
    strip->layout()->setContentsMargins(0, 0, 0, 0);
    auto* frame = new QWidget;
    auto* inset = new QVBoxLayout(frame);
    inset->setContentsMargins(insets);
    inset->addWidget(new widgets::HorizontalScroll(strip));
    frame->hide();
    return new AnimatedSizeBox(frame, ms, QEasingCurve::OutCubic, parent);
}

AppTextStyle text16(const QWidget* w) {
    // A field that isn't yet inside an AppTheme, as during construction without a parent, gets the
    // plain typography default.
    return AppTheme::of(w) ? AppTheme::textStylesOf(w).text16 : AppTypography::textStyle(400, 16, 1.2, 0);
}
}  // namespace

// The rounded box: decoration painted by the field behind it; the focus outline in front.
class PromptBox : public QWidget {
  public:
    explicit PromptBox(TovikPromptField* field) : QWidget(field), _field(field) {
        _overlay = new Overlay(this);
        // The overlay covers the whole box, so without this it would take the clicks meant for the
        // editor and buttons.
        _overlay->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    // Widgets added to the box later stack above the overlay, so it has to be raised again once
    // they are in place.
    void raiseOverlay() {
        _overlay->raise();
        _overlay->setGeometry(rect());
    }
    void updateOutline() { _overlay->update(); }

  protected:
    void resizeEvent(QResizeEvent*) override { raiseOverlay(); }

  private:
    class Overlay : public QWidget {
      public:
        explicit Overlay(PromptBox* box) : QWidget(box), _box(box) {}

      protected:
        void paintEvent(QPaintEvent*) override {
            const double focus = _box->_field->outlineFocus();
            if (focus <= 0) return;
            QPainter p(this);
            paintPromptOutline(p, QRectF(rect()), _box->_field->outlineSpin(), focus,
                               core::ThemeScope::of(this).scheme.primary, 20);
        }

      private:
        PromptBox* _box;
    };
    TovikPromptField* _field;
    Overlay* _overlay;
};

// The text input: transparent, no frame, Send on Return (Shift+Return breaks the line), 1 to
// maxLines lines high; the hint is painted behind the text while it is empty.
class PromptEditor : public QPlainTextEdit {
  public:
    explicit PromptEditor(TovikPromptField* field) : QPlainTextEdit(field), _field(field) {
        setFrameShape(QFrame::NoFrame);
        // All backgrounds are off so that the field's decoration and the hint show through the
        // text area.
        setBackgroundVisible(false);
        viewport()->setAutoFillBackground(false);
        setAutoFillBackground(false);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        setTabChangesFocus(true);
        setCursorWidth(2);
        setContentsMargins(0, 0, 0, 0);
        document()->setDocumentMargin(0);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        setAccessibleName(QStringLiteral("Prompt"));
    }
    // Plain text layouts measure document height in lines, which is why setController() insists on
    // one. With maxLines at 5, seven lines give 5 and an empty document gives 1. The inner max
    // keeps the clamp's upper bound from falling below its lower one.
    int lines() const {
        const double h = document()->documentLayout()->documentSize().height();  // in lines
        return std::clamp(int(std::ceil(h)), 1, std::max(1, _field->_o.maxLines));
    }
    void fit() {
        // The line height is rounded up before multiplying so that no line is cut: at 19.2, three
        // lines take 3 * 20 + 2 = 62 pixels.
        const int lh = int(std::ceil(text16(this).lineHeight()));
        setFixedHeight(lines() * lh + 2);
    }

  protected:
    void keyPressEvent(QKeyEvent* e) override {
        // The key is consumed even when submit() ignores the text, so a plain Return never adds a
        // line break. Key_Enter is the keypad's key.
        if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) &&
            !(e->modifiers() & Qt::ShiftModifier)) {
            _field->submit(toPlainText());
            return;
        }
        QPlainTextEdit::keyPressEvent(e);
    }
    void paintEvent(QPaintEvent* e) override {
        // Drawn before the base class paints, so text and cursor land on top. The painter is
        // confined to this block because it must be closed before the base class opens its own on
        // the same viewport.
        if (_field->isHintVisible()) {
            QPainter p(viewport());
            const AppTextStyle style = text16(this);
            const double h = style.lineHeight();
            const QRectF box(4, 0, viewport()->width() - 4, h);
            p.setClipRect(viewport()->rect());
            const auto& slide = _field->_hintSlide;
            if (slide.state() == QAbstractAnimation::Running) {
                const double t = slide.currentValue().toDouble();
                const double in = QEasingCurve(QEasingCurve::OutCubic).valueForProgress(t);
                // The leaving hint's presence runs the ease-in curve backwards, from 1 to 0: it
                // clears as fast as the new one arrives. Read forwards it lingered nearly opaque
                // and in place for most of the change, legible on top of the new hint.
                const double out = 1 - QEasingCurve(QEasingCurve::InCubic).valueForProgress(1 - t);
                // Halfway, at t = 0.5, both curves give 0.875: the old hint has opacity 0.125 and
                // sits about 0.61 line heights up, while the new one has opacity 0.875 and is
                // about 0.09 below its final place.
                p.setOpacity(1 - out);
                paintSingleLine(p, box.translated(0, -0.7 * h * out), _field->_hintLeaving, style, kHintGrey,
                                Qt::AlignLeft | Qt::AlignVCenter);
                p.setOpacity(in);
                paintSingleLine(p, box.translated(0, 0.7 * h * (1 - in)), _field->_hintShown, style,
                                kHintGrey, Qt::AlignLeft | Qt::AlignVCenter);
            } else {
                paintSingleLine(p, box, _field->_hintShown, style, kHintGrey,
                                Qt::AlignLeft | Qt::AlignVCenter);
            }
        }
        QPlainTextEdit::paintEvent(e);
    }

  private:
    TovikPromptField* _field;
};

TovikPromptField::TovikPromptField(QTextDocument* controller, Options options, QWidget* parent)
    : QWidget(parent), _o(std::move(options)) {
    _column = ui::vbox(this, 0);

    // Chips above the box, the image inside it: each one sideways-scrolling line whose height
    // eases in and out with its content.
    _chipStrip = new QWidget;
    _chipLayout = new QHBoxLayout(_chipStrip);
    _chipLayout->setSpacing(8);
    _chipRow = easedStrip(_chipStrip, QMargins(4, 0, 4, 10), 220, this);
    _column->addWidget(_chipRow);

    _box = new PromptBox(this);
    auto* inner = ui::vbox(_box, 0);
    _imageStrip = new QWidget;
    // Installed before easedStrip(), which changes the margins of the strip's layout.
    new QHBoxLayout(_imageStrip);
    _imageRow = easedStrip(_imageStrip, QMargins(14, 14, 14, 0), 260, _box);
    inner->addWidget(_imageRow);

    _editor = new PromptEditor(this);
    _editor->setParent(_box);
    auto* textInset = new QHBoxLayout;
    textInset->setContentsMargins(14, 10, 14, 4);
    textInset->addWidget(_editor);
    inner->addLayout(textInset);

    _bar = ui::hbox(nullptr, 0, QMargins(8, 4, 8, 8));
    _plus = new PromptRoundAction(
        "Filters",
        [this] {
            if (opensSheet()) openFilters();
        },
        34, Qt::transparent, Qt::gray, TovikIcon::material(MaterialIcons::add).withSize(22), std::nullopt,
        _box);
    _divider = new QWidget(_box);
    // One pixel of line with six pixels of space on either side; eventFilter() paints it.
    _divider->setFixedSize(1 + 12, 34);
    _divider->installEventFilter(this);
    _spacer = new QWidget(_box);
    _spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    _mic = new PromptMicButton([this] { dictate(); }, _box);
    _send = new PromptSendButton(_box);
    // Stopping a response comes first, even when there is text. Text made only of spaces still
    // counts as text here, so the tap goes to submit(), which drops it, and doesn't start
    // listening.
    _send->setOnTap([this] {
        if (_o.isResponding) {
            if (_o.onStop) _o.onStop();
        } else if (_hasText) {
            submit(_controller ? _controller->toPlainText() : QString());
        } else {
            onListen();
        }
    });
    _bar->addWidget(_plus, 0, Qt::AlignVCenter);
    _bar->addWidget(_divider, 0, Qt::AlignVCenter);
    _bar->addWidget(_spacer, 1);
    _bar->addWidget(_mic, 0, Qt::AlignVCenter);
    _bar->addSpacing(6);
    _bar->addWidget(_send, 0, Qt::AlignVCenter);
    inner->addLayout(_bar);
    _column->addWidget(_box);
    // The overlay was the box's first child, so everything added since lies above it.
    _box->raiseOverlay();

    _hintTimer.setTimerType(Qt::CoarseTimer);
    connect(&_hintTimer, &QTimer::timeout, this, &TovikPromptField::hintTick);

    _outlineSpin.setDuration(2500);
    _outlineSpin.setStartValue(0.0);
    _outlineSpin.setEndValue(1.0);
    _outlineFade.setDuration(280);
    _outlineFade.setStartValue(0.0);
    _outlineFade.setEndValue(1.0);
    connect(&_outlineSpin, &QVariantAnimation::valueChanged, this, [this] { _box->updateOutline(); });
    connect(&_outlineFade, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        _fadeValue = v.toDouble();
        _box->updateOutline();
    });
    // One full spin ends the highlight: the outline fades out even though the editor still has
    // focus.
    connect(&_outlineSpin, &QAbstractAnimation::finished, this, [this] {
        if (_editor->hasFocus()) {
            _fadeForward = false;
            _outlineFade.setDirection(QAbstractAnimation::Backward);
            _outlineFade.setEasingCurve(QEasingCurve::InCubic);
            // A fade that is still running turns round from where it is when its direction
            // changes, so only a stopped one needs starting.
            if (_outlineFade.state() != QAbstractAnimation::Running) _outlineFade.start();
        }
    });
    // The spin is rewound only after the outline has faded away, since rewinding it earlier would
    // make the visible outline jump.
    connect(&_outlineFade, &QAbstractAnimation::finished, this, [this] {
        if (_outlineFade.direction() == QAbstractAnimation::Backward && !_editor->hasFocus()) {
            _outlineSpin.stop();
            _outlineSpin.setCurrentTime(0);
        }
    });
    _hintSlide.setDuration(320);
    _hintSlide.setStartValue(0.0);
    _hintSlide.setEndValue(1.0);
    connect(&_hintSlide, &QVariantAnimation::valueChanged, this, [this] { _editor->viewport()->update(); });

    // Focus changes of the editor reach handleFocus() through this filter.
    _editor->installEventFilter(this);
    setController(controller);
    startHintCycle();

    // Speech is optional. Without a registered cubit `_speech` stays empty and isListening() is
    // false.
    if (locator().isRegistered<core::PromptSpeechCubit>()) {
        _speech = locator().get<core::PromptSpeechCubit>();
        // Seeded with the current state so that the first event is compared with a real
        // predecessor.
        _lastSpeech = _speech->state();
        const auto alive = _lifetime.token();
        _speechSub = _speech->stream().listen([this, alive](const core::PromptSpeechState& s) {
            // The token ends when the field is destroyed, so an event delivered late returns
            // before it touches `this`.
            if (!alive) return;
            const core::PromptSpeechState previous = _lastSpeech;
            _lastSpeech = s;
            onSpeechState(previous, s);
        });
    }
    // setOptions() hasn't run for the first options, so their content is put in place here. The
    // field isn't visible yet, so the first hint appears without a slide.
    rebuildChips();
    rebuildImage();
    syncBar();
    applyColors();
    setHintText(effectiveHintText());
}

TovikPromptField::~TovikPromptField() {
    // Ended first so that callbacks arriving during the teardown are ignored. The subscription is
    // cancelled before the cubit closes, which keeps states sent on closing away from this field.
    _lifetime.end();
    stopHintCycle();
    _speechSub.cancel();
    if (_speech) _speech->close();
}

QPlainTextEdit* TovikPromptField::editor() const {
    return _editor;
}

void TovikPromptField::setController(QTextDocument* controller) {
    // Drops the old document's connections to this field, so edits there no longer resize the
    // editor or change the buttons.
    if (_controller) disconnect(_controller, nullptr, this, nullptr);
    _controller = controller;
    if (_controller) {
        // QPlainTextEdit accepts only documents with this kind of layout, and lines() depends on
        // its heights being counted in lines.
        if (!qobject_cast<QPlainTextDocumentLayout*>(_controller->documentLayout()))
            _controller->setDocumentLayout(new QPlainTextDocumentLayout(_controller));
        _controller->setDocumentMargin(0);
        _editor->setDocument(_controller);
        _editor->setFont(text16(this).font());
        connect(_controller, &QTextDocument::contentsChanged, this, &TovikPromptField::onTextChanged);
    }
    _hasText = _controller && !_controller->isEmpty();
    onTextChanged();
}

void TovikPromptField::onTextChanged() {
    const bool has = _controller && !_controller->toPlainText().isEmpty();
    // The height follows every edit. The buttons and the hint depend only on whether there is
    // text, so the rest is skipped unless that changes.
    _editor->fit();
    if (has == _hasText) return;
    _hasText = has;
    syncBar();
    _editor->viewport()->update();
}

// The result points into `_o` and is good only until the options are replaced. It is null when no
// id is set or none matches; with duplicate ids the first entry wins.
const TovikPromptShortcut* TovikPromptField::selectedShortcut() const {
    for (const auto& s : _o.shortcuts)
        if (_o.selectedShortcutId && s.id == *_o.selectedShortcutId) return &s;
    return nullptr;
}

// Works like selectedShortcut(), with the same limit on how long the pointer may be kept.
const TovikPromptFilter* TovikPromptField::selectedFilter() const {
    for (const auto& f : _o.filters)
        if (_o.selectedFilterId && f.id == *_o.selectedFilterId) return &f;
    return nullptr;
}

// A fixed hint text applies only while the variants are the default ones; a custom list wins over
// it. An empty list falls back to the defaults. The fixed text yields a list of one, which is too
// short for startHintCycle() to run.
QList<QString> TovikPromptField::activeVariants() const {
    if (_o.hintText && _o.hintVariants == defaultPromptHintVariants()) return {*_o.hintText};
    if (_o.hintVariants && !_o.hintVariants->isEmpty()) return *_o.hintVariants;
    return *defaultPromptHintVariants();
}

// The most specific source wins: filter, shortcut, image, document, then the rotating variants. A
// filter or shortcut with an empty hint is passed over.
QString TovikPromptField::effectiveHintText() const {
    if (auto f = selectedFilter(); f && !f->hint.isEmpty()) return f->hint;
    if (auto s = selectedShortcut(); s && !s->hint.isEmpty()) return s->hint;
    if (_o.imagePath && !_o.imagePath->isEmpty()) return QStringLiteral("Ask about this photo...");
    if (_o.documentName && !_o.documentName->isEmpty()) return QStringLiteral("Ask about this document...");
    const QList<QString> variants = activeVariants();
    // The index can outlive a longer list: 4 with only three variants falls back to the first.
    return _hintIndex >= 0 && _hintIndex < variants.size() ? variants[_hintIndex] : variants.value(0);
}

QString TovikPromptField::shownHint() const {
    return isListening() ? kListening : effectiveHintText();
}

void TovikPromptField::setHintText(const QString& text) {
    // Callers pass the current hint freely; an unchanged one must not restart the slide.
    if (text == _hintShown) return;
    _hintLeaving = _hintShown;
    _hintShown = text;
    if (isVisible() && !_hintLeaving.isEmpty()) {
        // start() does nothing on a running animation, so it is stopped first to make the slide
        // begin again with the new pair of hints.
        _hintSlide.stop();
        _hintSlide.start();
    }
    _editor->viewport()->update();
}

bool TovikPromptField::isListening() const {
    return _speech && _speech->state().isListening();
}

// The curve depends on the direction: a fade value of 0.5 gives 0.875 on the way in and 0.125 on
// the way out.
double TovikPromptField::outlineFocus() const {
    const double v = _fadeValue;
    return _fadeForward ? QEasingCurve(QEasingCurve::OutCubic).valueForProgress(v)
                        : QEasingCurve(QEasingCurve::InCubic).valueForProgress(v);
}

double TovikPromptField::outlineSpin() const {
    return _outlineSpin.currentValue().toDouble();
}

// Nothing is sent while a response is running or when only white space is left: "  hi  " goes out
// as "hi". The document isn't cleared here, so that is up to the handler.
void TovikPromptField::submit(const QString& text) {
    if (_o.isResponding) return;
    const QString trimmed = text::trim(text);
    if (!trimmed.isEmpty() && _o.onSubmitted) _o.onSubmitted(trimmed);
}

// Needs at least two variants and steps left to spend. Restarting doesn't reset the step count;
// setOptions() does that when the hint texts change.
void TovikPromptField::startHintCycle() {
    _hintTimer.stop();
    if (_o.animateHints && activeVariants().size() >= 2 && _hintSteps < _o.maxHintSteps) {
        _cycleList = std::make_shared<const QStringList>(activeVariants());
        _hintTimer.start(_o.hintInterval);
    }
}

void TovikPromptField::stopHintCycle() {
    _hintTimer.stop();
}

void TovikPromptField::hintTick() {
    const bool blocked = _hasText || selectedFilter() || selectedShortcut() ||
                         (_o.imagePath && !_o.imagePath->isEmpty()) ||
                         (_o.documentName && !_o.documentName->isEmpty());
    // A blocked tick uses up no step and leaves the timer running, so the rotation carries on once
    // the text, selection or attachment is gone.
    if (blocked || !_cycleList || _cycleList->isEmpty()) return;
    ++_hintSteps;
    // Three variants run 0, 1, 2 and back to 0.
    _hintIndex = (_hintIndex + 1) % int(_cycleList->size());
    if (_hintSteps >= _o.maxHintSteps) stopHintCycle();
    // While listening this is the same text as before, so the index moves on without a visible
    // change.
    setHintText(shownHint());
}

void TovikPromptField::setOptions(Options next) {
    // The old options are kept whole because the comparisons below decide what has to be rebuilt.
    const Options old = std::move(_o);
    _o = std::move(next);
    const bool hintsChanged = old.animateHints != _o.animateHints || old.hintVariants != _o.hintVariants ||
                              old.hintText != _o.hintText;
    if (old.isResponding != _o.isResponding || old.imagePath != _o.imagePath ||
        old.documentName != _o.documentName || old.selectedShortcutId != _o.selectedShortcutId ||
        old.selectedFilterId != _o.selectedFilterId || hintsChanged) {
        if (hintsChanged) {
            // The hint already showing counts as the first step, so a limit of 4 allows three more
            // changes. Switching only the animation on or off keeps the count.
            if (old.hintVariants != _o.hintVariants || old.hintText != _o.hintText) _hintSteps = 1;
            startHintCycle();
        }
    }
    // Chips are rebuilt only when their key differs, so unrelated option changes leave the
    // existing widgets in place.
    if (const QStringList chips = chipKey(); chips != _chipKey) rebuildChips();
    // Handlers can't be compared with each other, so only gaining or losing one counts as a
    // change.
    if (old.imagePath != _o.imagePath || bool(old.onRemoveImage) != bool(_o.onRemoveImage)) rebuildImage();
    syncBar();
    setHintText(shownHint());
    // maxLines may have changed, which alters the allowed height without any edit to the text.
    _editor->fit();
}

void TovikPromptField::applyColors(bool force) {
    // Options that change nothing else leave the colours, and so the pixels, alone.
    const AppTheme* appTheme = AppTheme::of(this);
    // Theme and text styles are compared by address: a replaced object counts as a change, while
    // one altered in place would go unnoticed unless `force` is set.
    const ColorKey key{core::ThemeScope::refOf(this).get(), appTheme ? appTheme->textStyles().get() : nullptr,
                       isListening()};
    if (!force && key == _colorKey) return;
    _colorKey = key;
    const auto& s = core::ThemeScope::of(this).scheme;
    _plus->setLook(Qt::transparent, s.onSurfaceVariant, TovikIcon::material(MaterialIcons::add).withSize(22),
                   "Filters");
    if (isListening())
        _mic->setColors(s.onSurface, s.surface, s.onSurface);
    else
        _mic->setColors(Qt::transparent, s.onSurfaceVariant, s.onSurface);
    QPalette pal = _editor->palette();
    pal.setColor(QPalette::Text, s.onSurface);
    pal.setColor(QPalette::Base, Qt::transparent);
    _editor->setPalette(pal);
    _editor->setFont(text16(this).font());
    update();
}

void TovikPromptField::handleFocus(bool focused) {
    if (focused) {
        _fadeForward = true;
        _outlineFade.setDirection(QAbstractAnimation::Forward);
        _outlineFade.setEasingCurve(QEasingCurve::Linear);
        if (_outlineFade.state() != QAbstractAnimation::Running) _outlineFade.start();
        // Stopped first because start() is ignored while running; each new focus begins a full
        // turn.
        _outlineSpin.stop();
        _outlineSpin.start();
    } else {
        _fadeForward = false;
        _outlineFade.setDirection(QAbstractAnimation::Backward);
        if (_outlineFade.state() != QAbstractAnimation::Running) {
            // After a completed spin the outline may have faded out already. Then there is nothing
            // to fade, so the spin is rewound directly and not by the fade's finished handler.
            if (_fadeValue > 0)
                _outlineFade.start();
            else {
                _outlineSpin.stop();
                _outlineSpin.setCurrentTime(0);
            }
        }
    }
}

bool TovikPromptField::eventFilter(QObject* watched, QEvent* e) {
    // Focus events are only observed and still reach the editor, whereas the divider's paint event
    // is consumed below.
    if (watched == _editor && (e->type() == QEvent::FocusIn || e->type() == QEvent::FocusOut))
        handleFocus(e->type() == QEvent::FocusIn);
    if (watched == _divider && e->type() == QEvent::Paint) {
        QPainter p(_divider);
        // With the divider 34 high the line is 22 tall, leaving six pixels free above and below.
        p.fillRect(QRect(6, 6, 1, _divider->height() - 12), core::ThemeScope::of(this).scheme.outlineVariant);
        return true;
    }
    return QWidget::eventFilter(watched, e);
}

bool TovikPromptField::event(QEvent* e) {
    // The field is usually built before it reaches its themed place: colour it there too.
    if (e->type() == core::ThemeScope::themeChangedEvent() || e->type() == QEvent::Polish ||
        e->type() == QEvent::ParentChange)
        applyColors(true);
    // Returning true here means QWidget::event() never sees the paint event, so a paintEvent()
    // override would not be called.
    if (e->type() == QEvent::Paint) {
        QPainter p(this);
        const auto& s = core::ThemeScope::of(this).scheme;
        BoxDecoration deco;
        // Only the exact Qt::transparent value, which TovikPromptBar passes, stands for the
        // theme's surface. White with zero alpha is a different colour and is used as given.
        deco.color = _o.backgroundColor.alpha() == 0 && _o.backgroundColor == QColor(Qt::transparent)
                         ? s.surface
                         : _o.backgroundColor;
        deco.radii = CornerRadii::all(20);
        deco.borderColor = s.outlineVariant;
        QColor shadow = s.onSurface;
        shadow.setAlphaF(0.06);
        deco.shadows = {BoxShadow{shadow, 16, 0, QPointF(0, 4)}};
        static thread_local DecorationPainter painter;
        painter.paint(p, QRectF(_box->geometry()), deco);
        return true;
    }
    return QWidget::event(e);
}

}  // namespace tovik::ui
