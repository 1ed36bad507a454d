/*
 * Builds and drives the composer: typing sets the send button's state and the editor's height,
 * Enter hands over to the submit callback, and a click either does the same or cancels the running
 * answer. The field follows the thread cubit's stream for the streaming flag, while the model
 * picker follows the session cubit's stream and writes choices back through it. Both listeners
 * remember the last value they acted on, so other state changes cause no work. Both subscriptions
 * are cancelled in the destructors because their callbacks hold a raw this pointer.
 */
#include "features/razaravev/presentation/chat/widgets/razaravev_prompt_field.h"

#include "core/theme/theme_data.h"
#include "features/razaravev/domain/entities/razaravev_model.h"
#include "features/razaravev/presentation/chat/cubit/razaravev_thread_cubit.h"
#include "features/razaravev/presentation/shell/cubit/razaravev_session_cubit.h"
#include "features/razaravev/presentation/widgets/razaravev_screen_parts.h"
#include "platform/paint/smooth_painter.h"
#include "ui_kit/components/app_bar/tovik_action_menu.h"
#include "ui_kit/src/theme/app_theme.h"
#include "ui_kit/src/widgets/box_layouts.h"

#include <QAbstractTextDocumentLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QVBoxLayout>

namespace tovik::razaravev {

// ---- send button --------------------------------------------------------------------------------

RAzaravevSendButton::RAzaravevSendButton(QWidget* parent) : QAbstractButton(parent) {
    setObjectName(QStringLiteral("razaravev-send"));
    ensureRAzaravevAssets();
    setFixedSize(40, 40);
    setCursor(Qt::PointingHandCursor);
    setStop(false);
}

void RAzaravevSendButton::setStop(bool stop) {
    _stop = stop;
    // The tooltip comes first because the accessible name is read back from it.
    setToolTip(stop ? QStringLiteral("Stop") : QStringLiteral("Send"));
    setAccessibleName(toolTip());
    update();
}

void RAzaravevSendButton::paintEvent(QPaintEvent*) {
    paint::SmoothPainter p(this);
    QLinearGradient g(0, 0, width(), height());
    g.setColorAt(0, core::tokens::color::promptRing[0]);
    g.setColorAt(0.5, core::tokens::color::promptRing[1]);
    g.setColorAt(1, core::tokens::color::promptRing[2]);
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawEllipse(QRectF(rect()));
    if (_stop) {
        p.setBrush(Qt::white);
        p.drawRoundedRect(QRectF(width() / 2.0 - 6, height() / 2.0 - 6, 12, 12), 2, 2);
    } else {
        ui::TovikIcon::svg(QStringLiteral("assets/svgs/razaravev_send.svg"))
            .paint(p, QRectF(rect()), 16, Qt::white);
    }
}

// ---- model picker -------------------------------------------------------------------------------

namespace {

// The closed picker's face. It lets mouse events through to the widget around it, and its label
// and size are fixed at construction, so a new model needs a new trigger.
class PickerTrigger : public QWidget {
  public:
    PickerTrigger(const QString& label, QWidget* parent) : QWidget(parent), _label(label) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        const auto& s = ui::AppTheme::textStylesOrCompact(this);
        // sizeHint measures the label in this font, so the font is set before the size.
        setFont(s.text14.font());
        setFixedSize(sizeHint());
    }
    // Adds up the steps paintEvent walks: margin, icon, gap, label, gap, arrow, margin. A 70 px
    // label gives 60 + 70 = 130 px; a gap changed here must change in paintEvent too.
    QSize sizeHint() const override {
        return {8 + 16 + 6 + fontMetrics().horizontalAdvance(_label) + 4 + 18 + 8, 32};
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        paint::SmoothPainter p(this);
        const auto& c = ui::schemeOf(this);
        double x = 8;
        ui::TovikIcon::material(ui::MaterialIcons::sparkle)
            .paint(p, QRectF(x, 8, 16, 16), 16, c.onSurfaceVariant);
        x += 16 + 6;
        p.setPen(c.onSurface);
        const int w = fontMetrics().horizontalAdvance(_label);
        p.drawText(QRectF(x, 0, w + 2, height()), Qt::AlignVCenter | Qt::AlignLeft, _label);
        x += w + 4;
        ui::TovikIcon::material(ui::MaterialIcons::arrowDown)
            .paint(p, QRectF(x, 7, 18, 18), 18, c.onSurfaceVariant);
    }

  private:
    QString _label;
};

}  // namespace

RAzaravevModelPicker::RAzaravevModelPicker(std::shared_ptr<RAzaravevSessionCubit> session, QWidget* parent)
    : QWidget(parent), _session(std::move(session)) {
    setObjectName(QStringLiteral("razaravev-model-picker"));
    auto* l = new QHBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    rebuild();
    // The session state also carries the selected chat; remembering the last model id keeps such
    // changes from closing an open menu.
    auto last = std::make_shared<QString>(_session->state().selectedModelId);
    _states = _session->stream().listen([this, last](const RAzaravevSessionState& s) {
        if (s.selectedModelId == *last) return;
        *last = s.selectedModelId;
        rebuild();
    });
}

RAzaravevModelPicker::~RAzaravevModelPicker() {
    _states.cancel();
}

QString RAzaravevModelPicker::triggerLabel() const {
    return _label;
}

// Replaces the whole menu, since items, check mark and trigger are all built from one selection. A
// choice goes to selectModel, comes back through the stream and lands here.
void RAzaravevModelPicker::rebuild() {
    if (_menu) {
        // A choice made in this menu can lead here while its own code still runs, so deletion is
        // deferred; hidden at once, it takes no room in the layout beside its successor.
        _menu->hide();
        _menu->deleteLater();
    }
    const QString selected = _session->state().selectedModelId;
    const RAzaravevModel& chosen = RAzaravevModels::byId(selected);
    _label = chosen.label;
    ui::TovikActionMenu::Options o;
    const auto& c = ui::schemeOf(this);
    for (const RAzaravevModel& m : RAzaravevModels::all()) {
        ui::TovikActionMenuItem item;
        item.value = m.id;
        item.label = m.label;
        item.subtitle = m.description;
        // Compared with the model found, not the stored id, so check mark and trigger label agree
        // even if the two ids differ.
        const bool isChosen = m.id == chosen.id;
        item.icon = ui::TovikIcon::material(isChosen ? ui::MaterialIcons::check : ui::MaterialIcons::chip);
        item.color = isChosen ? c.onSurface : c.onSurfaceVariant;
        o.items.append(item);
    }
    // Held weakly so that the menu does not prolong the session's life; a choice after its end
    // does nothing.
    std::weak_ptr<RAzaravevSessionCubit> session = _session;
    o.onSelected = [session](const QVariant& v) {
        if (auto s = session.lock()) s->selectModel(v.toString());
    };
    o.child = new PickerTrigger(chosen.label, nullptr);
    o.tooltip = QStringLiteral("Choose model");
    o.position = ui::TovikActionMenu::Position::over;
    o.offset = QPointF(0, -8);
    o.minWidth = 260;
    o.radius = core::tokens::radius::card;
    o.elevation = 4;
    o.color = c.surfaceContainerLow;
    _menu = new ui::TovikActionMenu(std::move(o), this);
    layout()->addWidget(_menu);
}

// ---- field --------------------------------------------------------------------------------------

RAzaravevPromptField::RAzaravevPromptField(std::shared_ptr<RAzaravevThreadCubit> thread,
                                           std::shared_ptr<RAzaravevSessionCubit> session,
                                           std::function<void()> submit, QWidget* parent)
    : QWidget(parent), _thread(std::move(thread)), _submit(std::move(submit)) {
    setObjectName(QStringLiteral("razaravev-prompt-field"));
    const auto& s = ui::AppTheme::textStylesOrCompact(this);
    auto* col = ui::vbox(this, 2, QMargins(10, 8, 12, 10));
    auto* first = new QHBoxLayout;
    first->setSpacing(4);
    auto* add = rzIconButton(ui::TovikIcon::svg(QStringLiteral("assets/svgs/razaravev_plus.svg")), 20,
                             QStringLiteral("Add"), this, 44);
    add->setObjectName(QStringLiteral("razaravev-add"));
    add->setIconColor([](const QWidget* w) { return ui::schemeOf(w).onSurfaceVariant; });
    first->addWidget(add, 0, Qt::AlignTop);
    _editor = new QPlainTextEdit(this);
    _editor->setObjectName(QStringLiteral("razaravev-prompt-input"));
    _editor->setPlaceholderText(QStringLiteral("Ask anything..."));
    _editor->setFont(s.text16.font());
    _editor->setFrameShape(QFrame::NoFrame);
    _editor->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    _editor->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _editor->setCursorWidth(2);
    _editor->setTabChangesFocus(true);
    _editor->viewport()->setAutoFillBackground(false);
    _editor->setStyleSheet(QStringLiteral("QPlainTextEdit{background:transparent;}"));
    _editor->installEventFilter(this);
    first->addWidget(_editor, 1);
    col->addLayout(first);
    auto* second = new QHBoxLayout;
    _picker = new RAzaravevModelPicker(std::move(session), this);
    second->addWidget(_picker);
    second->addStretch(1);
    _send = new RAzaravevSendButton(this);
    second->addWidget(_send);
    col->addLayout(second);

    connect(_editor, &QPlainTextEdit::textChanged, this, [this] {
        syncButton();
        fitHeight();
    });
    connect(_send, &QAbstractButton::clicked, this, [this] {
        if (!_send->isEnabled()) return;
        if (_thread->state().isStreaming)
            _thread->cancelActiveRun();
        else if (_submit)
            _submit();
    });
    // A run can emit many states, but only a flip of this flag changes the button.
    auto streaming = std::make_shared<bool>(_thread->state().isStreaming);
    _states = _thread->stream().listen([this, streaming](const RAzaravevThreadState& st) {
        if (st.isStreaming == *streaming) return;
        *streaming = st.isStreaming;
        syncButton();
    });
    // Sets the first look, once editor and button exist: an idle thread with no text gives a
    // disabled Send button.
    syncButton();
    fitHeight();
}

RAzaravevPromptField::~RAzaravevPromptField() {
    _states.cancel();
}

QString RAzaravevPromptField::text() const {
    return _editor->toPlainText();
}

// Clearing emits textChanged, which updates the button and shrinks the editor back to one line.
void RAzaravevPromptField::clear() {
    _editor->clear();
}

// During a run the key does nothing; stopping is left to the button.
void RAzaravevPromptField::sendKey() {
    if (_thread->state().isStreaming) return;
    if (_submit) _submit();
}

// While a run streams the button stays enabled even without text, or the run could not be stopped.
// Otherwise blank input, such as two spaces or a lone line break, is trimmed to nothing and
// disables it.
void RAzaravevPromptField::syncButton() {
    const bool streaming = _thread->state().isStreaming;
    _send->setStop(streaming);
    _send->setEnabled(streaming || !_editor->toPlainText().trimmed().isEmpty());
}

// Sizes the editor to its wrapped lines, from one to kMaxLines; longer text scrolls. With line
// spacing 20 and document margin 4, one line gives 20 + 8 + 4 = 32, raised to 36, and seven lines
// count as five: 100 + 8 + 4 = 112.
void RAzaravevPromptField::fitHeight() {
    const QFontMetricsF fm(_editor->font());
    int lines = 0;
    // A block that has no layout yet, or one with a line count of 0, still counts as one line.
    for (QTextBlock b = _editor->document()->begin(); b.isValid(); b = b.next())
        lines += std::max(1, b.layout() ? b.layout()->lineCount() : 1);
    lines = std::clamp(lines, 1, kMaxLines);
    const int h = int(std::ceil(lines * fm.lineSpacing() + 2 * _editor->document()->documentMargin() + 4));
    _editor->setFixedHeight(std::max(36, h));
}

bool RAzaravevPromptField::eventFilter(QObject* watched, QEvent* event) {
    if (watched == _editor && event->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(event);
        // With Shift held the key falls through to the editor, which breaks the line. Returning
        // true swallows it even when sendKey did nothing, so no line break slips in during a run.
        if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) &&
            !(k->modifiers() & Qt::ShiftModifier)) {
            sendKey();
            return true;
        }
    }
    // fitHeight resizes the editor and so leads back here; the chain ends once the computed height
    // equals the current one.
    if (watched == _editor && event->type() == QEvent::Resize) fitHeight();
    return QWidget::eventFilter(watched, event);
}

void RAzaravevPromptField::paintEvent(QPaintEvent*) {
    paint::SmoothPainter p(this);
    const auto& c = ui::schemeOf(this);
    // The larger bottom inset leaves room for the shadow: its lowest layer is shifted 4 px down
    // and ends 1 px above the widget's edge.
    const QRectF r = QRectF(rect()).adjusted(3, 2, -3, -5);
    // Goes from the farthest layer to the nearest: offsets 4, 3 and 2 px with shade 7, 14 and 21.
    // The card is painted last, over all three.
    for (int i = 3; i >= 1; --i) {
        p.setPen(Qt::NoPen);
        p.setBrush(core::tokens::shade(7 * (4 - i)));
        p.drawRoundedRect(r.translated(0, i + 1), 24, 24);
    }
    p.setPen(QPen(c.outlineVariant, 0.8));
    p.setBrush(c.surface);
    p.drawRoundedRect(r, 24, 24);
}

}  // namespace tovik::razaravev
