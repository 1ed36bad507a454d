/*
 * Puts a one-line or a many-line Qt editor inside a hand-painted outline, with an error label
 * below it. The constructor picks the editor once from the options; later code tells the two apart
 * by which of _line and _plain is set. What the user types goes through edited, which applies the
 * formatters, remembers the result for the next edit, calls onChanged and may validate. setText
 * writes to the same editor but stays off that path. The error kept by validate drives both the
 * label and the outline colour, while restyle brings fonts, colours and heights in line with the
 * theme.
 */
#include "ui_kit/components/forms/tovik_input_field.h"

#include "core/theme/theme_scope.h"
#include "platform/paint/smooth_painter.h"
#include "ui_kit/src/theme/app_theme.h"
#include "ui_kit/src/widgets/box_layouts.h"
#include "ui_kit/src/widgets/focus_ring.h"
#include "ui_kit/src/widgets/modal_route.h"
#include "ui_kit/src/widgets/tovik_text.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QVBoxLayout>

namespace tovik::ui {

namespace {

Qt::InputMethodHints hintsFor(std::optional<KeyboardType> type) {
    Qt::InputMethodHints h =
        Qt::ImhNoPredictiveText | Qt::ImhNoAutoUppercase;  // no corrections or suggestions
    if (!type) return h;
    switch (*type) {
        case KeyboardType::emailAddress:
            return h | Qt::ImhEmailCharactersOnly;
        case KeyboardType::url:
            return h | Qt::ImhUrlCharactersOnly;
        case KeyboardType::number:
            return h | Qt::ImhDigitsOnly;
        case KeyboardType::phone:
            return h | Qt::ImhDialableCharactersOnly;
        default:
            return h;
    }
}

// setViewportMargins is protected in Qt, so this subclass exists to open it to the field. restyle
// reads the same margins back to work out the height.
class PaddedPlainTextEdit : public QPlainTextEdit {
  public:
    using QPlainTextEdit::QPlainTextEdit;
    void pad(const QMargins& margins) { setViewportMargins(margins); }
    QMargins padding() const { return viewportMargins(); }
};

}  // namespace

TovikInputField::TovikInputField(Options o, QWidget* parent) : QWidget(parent), _options(std::move(o)) {
    auto* column = ui::vbox(this, 4);
    _box = new QWidget(this);
    auto* row = new QHBoxLayout(_box);
    const QMargins pad = _options.contentPadding.value_or(QMargins(12, 14, 12, 14));
    // On a side with a prefix or suffix the fixed spacings below replace the padding, so
    // contentPadding's left or right value has no effect there. The vertical padding goes to the
    // editor itself, further down.
    row->setContentsMargins(_options.prefix ? 0 : pad.left(), 0, _options.suffix ? 0 : pad.right(), 0);
    row->setSpacing(0);
    if (_options.prefix) {
        row->addSpacing(12);
        // Adding the view to the layout makes it a child of _box, so the field owns it from here
        // on.
        row->addWidget(_options.prefix);
        row->addSpacing(8);
    }
    // Hidden text always gets the one-line editor, since the password echo mode belongs to
    // QLineEdit. A maxLines of 0 means many lines without an upper limit.
    const bool multiline =
        !_options.obscureText && (_options.maxLines != 1 || _options.minLines.value_or(1) > 1);
    QWidget* editorWidget = nullptr;
    if (multiline) {
        _plain = new PaddedPlainTextEdit(_box);
        _plain->setPlainText(_options.text);
        _plain->setFrameShape(QFrame::NoFrame);
        _plain->setPlaceholderText(_options.hintText.value_or(QString()));
        _plain->setReadOnly(_options.readOnly);
        // Tab moves on to the next field, as in a one-line field; a form's text never wants a tab
        // character, and without it the keyboard could not leave the field.
        _plain->setTabChangesFocus(true);
        _plain->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        // Lines wrap at the field's width, a word longer than it too: nothing to scroll sideways.
        _plain->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        _plain->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        _plain->document()->setDocumentMargin(0);
        // A frame sets its own contents margins again whenever it is polished (the first show,
        // a theme change), which put the text against the top edge: the padding goes around the
        // viewport instead.
        static_cast<PaddedPlainTextEdit*>(_plain)->pad(QMargins(0, pad.top(), 0, pad.bottom()));
        // textChanged also fires when code sets the text. The flag keeps setText, and the rewrite
        // inside edited, from coming back in here as if the user had typed.
        connect(_plain, &QPlainTextEdit::textChanged, this, [this] {
            if (!_applying) edited(_plain->toPlainText());
        });
        editorWidget = _plain;
    } else {
        _line = new QLineEdit(_options.text, _box);
        _line->setFrame(false);
        _line->setPlaceholderText(_options.hintText.value_or(QString()));
        _line->setEchoMode(_options.obscureText ? QLineEdit::Password : QLineEdit::Normal);
        _line->setReadOnly(_options.readOnly);
        _line->setAlignment(_options.textAlign | Qt::AlignVCenter);
        // textEdited fires for user edits alone, so this branch needs no flag.
        connect(_line, &QLineEdit::textEdited, this, [this](const QString& t) { edited(t); });
        connect(_line, &QLineEdit::returnPressed, this, [this] {
            if (_options.onFieldSubmitted) _options.onFieldSubmitted(text());
        });
        editorWidget = _line;
    }
    editorWidget->setAttribute(Qt::WA_TranslucentBackground);
    editorWidget->setAutoFillBackground(false);
    editorWidget->setInputMethodHints(hintsFor(_options.keyboardType));
    if (_line) _line->setContentsMargins(0, pad.top(), 0, pad.bottom());
    editorWidget->installEventFilter(this);
    // The outline turns primary while the field has the focus: the window's ring around the
    // editor, inside that outline, only cut through it.
    FocusRing::setDrawsOwnFocusRing(editorWidget);
    row->addWidget(editorWidget, 1);
    if (_options.suffix) {
        row->addSpacing(8);
        row->addWidget(_options.suffix);
        row->addSpacing(12);
    }
    column->addWidget(_box);
    _errorLabel = new TovikText(QString(), AppTextStyle{},
                                TovikText::Options{.maxLines = std::max(1, _options.errorMaxLines)}, this);
    _errorLabel->setContentsMargins(12, 0, 12, 0);
    _errorLabel->hide();
    column->addWidget(_errorLabel);
    // The first edit needs this as its "before" text. The starting text itself is neither
    // formatted nor reported through onChanged.
    _last = _options.text;
    setEnabled(_options.enabled);
    if (_options.autofocus) {
        editorWidget->setFocus();
        ModalRoute::focusOnOpen(editorWidget);  // in a dialog, the request above does not last
    }
    if (_options.autovalidateMode == AutovalidateMode::always) validate();
    restyle();
}

QWidget* TovikInputField::editor() const {
    return _plain ? static_cast<QWidget*>(_plain) : _line;
}

QString TovikInputField::text() const {
    return _plain ? _plain->toPlainText() : _line->text();
}

// Neither calls onChanged nor validates, so an error already showing stays until the next
// validate. _last must follow the new text, or the formatters would compare the next edit with a
// text that is gone.
void TovikInputField::setText(const QString& t) {
    _applying = true;
    if (_plain)
        _plain->setPlainText(t);
    else
        _line->setText(t);
    _applying = false;
    _last = t;
}

int TovikInputField::effectiveMaxLines() const {
    return _options.obscureText ? 1 : _options.maxLines;
}

void TovikInputField::edited(const QString& after) {
    QString kept = after;
    if (!_options.inputFormatters.isEmpty()) {
        // The formatters get the last accepted text along with the new one, so a rule can look at
        // what changed.
        kept = core::applyFormatters(_options.inputFormatters, _last, after);
        if (kept != after) {
            // Read before setText, which moves the cursor to the end. It shifts by as much as the
            // text shrank or grew: if "12a3" with the cursor at 3 becomes "123", it lands at 2; if
            // "1234" with the cursor at 4 becomes "12-34", it lands at 5.
            const int cursor = _line ? _line->cursorPosition() - int(after.size() - kept.size()) : 0;
            setText(kept);
            if (_line) _line->setCursorPosition(std::clamp(cursor, 0, int(kept.size())));
        }
    }
    _last = kept;
    _interacted = true;
    // Called before validation, so a validator that depends on the page's state sees it updated.
    // validate reads the editor afresh, so a setText made inside onChanged is what gets checked.
    if (_options.onChanged) _options.onChanged(kept);
    // An error once shown follows the text, so mending the value clears it at once.
    if (_options.autovalidateMode == AutovalidateMode::onUserInteraction ||
        _options.autovalidateMode == AutovalidateMode::always || _error)
        validate();
}

// Without a validator the field passes, and any earlier error is cleared. The repaint is needed
// because the outline colour depends on _error.
bool TovikInputField::validate() {
    _error = _options.validator ? _options.validator(text()) : std::nullopt;
    _errorLabel->setText(_error.value_or(QString()));
    _errorLabel->setVisible(_error.has_value());
    update();
    return !_error;
}

// The order is the precedence: an error outranks focus, and focus outranks the caller's
// borderColor.
QColor TovikInputField::outlineColor() const {
    const auto& scheme = core::ThemeScope::of(this).scheme;
    if (_error) return scheme.error;
    const QWidget* e = editor();
    if (isEnabled() && e && e->hasFocus()) return scheme.primary;
    if (_options.borderColor) return *_options.borderColor;
    QColor c = scheme.outlineVariant;
    c.setAlphaF(c.alphaF() * 0.8);
    return c;
}

void TovikInputField::restyle() {
    const auto& styles = AppTheme::textStylesOrCompact(this);
    const auto& scheme = core::ThemeScope::of(this).scheme;
    const AppTextStyle style = _options.style.value_or(styles.text14.withColor(scheme.onSurface));
    const AppTextStyle hint = _options.hintStyle.value_or(styles.text14.withColor(scheme.onSurfaceVariant));
    QWidget* e = editor();
    e->setFont(style.font());
    QPalette pal = e->palette();
    pal.setColor(QPalette::Text, style.color.value_or(scheme.onSurface));
    pal.setColor(QPalette::PlaceholderText, hint.color.value_or(scheme.onSurfaceVariant));
    pal.setColor(QPalette::Highlight, scheme.primary);
    // The editor must not paint a base of its own, or it would cover the rounded fill drawn in
    // paintEvent.
    pal.setColor(QPalette::Base, Qt::transparent);
    e->setPalette(pal);
    if (_plain) {
        const int lines = effectiveMaxLines();
        const QFontMetricsF fm(style.font());
        const QMargins m = static_cast<PaddedPlainTextEdit*>(_plain)->padding();
        const int minLines = _options.minLines.value_or(1);
        // With a line spacing of 17, padding of 14 above and below and minLines 3, the height is
        // 51 + 28 + 2 = 81. A maxLines of 5 caps it at 85 + 30 = 115; with 0 no cap is set.
        _plain->setMinimumHeight(qCeil(fm.lineSpacing() * minLines) + m.top() + m.bottom() + 2);
        if (lines > 0) _plain->setMaximumHeight(qCeil(fm.lineSpacing() * lines) + m.top() + m.bottom() + 2);
    }
    _errorLabel->setStyle(styles.text12.withColor(scheme.error));
}

QSize TovikInputField::sizeHint() const {
    return QWidget::sizeHint().expandedTo(QSize(200, 0));
}

void TovikInputField::paintEvent(QPaintEvent*) {
    paint::SmoothPainter p(this);
    const auto& scheme = core::ThemeScope::of(this).scheme;
    // Only _box is outlined, which leaves the error label below it outside the border.
    const QRectF box = QRectF(_box->geometry()).adjusted(0.5, 0.5, -0.5, -0.5);
    const QPainterPath path = roundedPath(box, _options.borderRadius.value_or(CornerRadii::all(18)));
    p.fillPath(path, _options.fillColor.value_or(scheme.surface));
    p.setPen(QPen(outlineColor(), 1));
    p.drawPath(path);
}

bool TovikInputField::eventFilter(QObject* watched, QEvent* event) {
    if (watched == editor()) {
        // The outline belongs to this widget, not to the editor, so a focus change in the editor
        // has to trigger the repaint here.
        if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) update();
        if (event->type() == QEvent::MouseButtonPress && _options.onTap) _options.onTap();
        if (_plain && event->type() == QEvent::KeyPress) {
            auto* key = static_cast<QKeyEvent*>(event);
            const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
            // Swallows Enter once the text has as many paragraphs as lines allowed: with a maximum
            // of 3, two presses make three blocks and the next is dropped. Blocks are paragraphs,
            // so a long one that wraps still counts as one.
            if (enter && effectiveMaxLines() > 0 && _plain->document()->blockCount() >= effectiveMaxLines())
                return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

bool TovikInputField::event(QEvent* e) {
    if (AppTheme::changesStyles(e)) restyle();
    if (e->type() == QEvent::EnabledChange) update();
    return QWidget::event(e);
}

bool TovikForm::validate() {
    bool ok = true;
    // validate stands before && so that it runs for each field even after one has failed, and all
    // the messages appear together. The search covers every depth below the form; a form without
    // fields passes.
    for (TovikInputField* field : findChildren<TovikInputField*>()) ok = field->validate() && ok;
    return ok;
}

}  // namespace tovik::ui
