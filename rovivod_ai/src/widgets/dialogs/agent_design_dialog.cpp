/*
 * Builds and runs the modal form in which an agent gets its name, shape and colour, with a live
 * mascot preview. The cubit holds the choices and the busy flags: clicks write to it, its stream
 * calls render(), and render() pushes the whole state into the widgets, so a click handler does
 * not restyle anything itself. Submitting and deleting are coroutines that mark the cubit busy,
 * await a callback from the options, then close the route or show an error. A theme change throws
 * the widgets away and runs build() and render() again, in that order, since build() leaves the
 * selection unset. The static show functions fill the options and finish once the modal route has
 * closed.
 */
#include "rovivod_ai/src/widgets/dialogs/agent_design_dialog.h"

#include "core/theme/theme_scope.h"
#include "platform/paint/color_alpha.h"
#include "platform/paint/smooth_painter.h"
#include "rovivod_ai/src/widgets/chat/chat_widgets.h"
#include "rovivod_ai/src/widgets/common/agent_avatar_widget.h"
#include "ui_kit/components/buttons/tovik_app_button.h"
#include "ui_kit/components/dialogs/tovik_app_dialog.h"
#include "ui_kit/components/feedback/tovik_snack_bar.h"
#include "ui_kit/components/forms/tovik_input_field.h"
#include "ui_kit/src/widgets/box_layouts.h"
#include "ui_kit/src/widgets/modal_route.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDebug>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace tovik::rovivod_ai {

namespace {

// Keeps the alpha byte, which the QColor constructor taking a QRgb would drop: 0xFF2E2F3C becomes
// red 46, green 47, blue 60 at alpha 255.
QColor colorOf(ArgbColor c) {
    return QColor::fromRgba(c);
}

// Raises the first character only and leaves the rest as it is, so "dark blue" becomes "Dark
// blue". An empty string comes back unchanged.
QString capitalized(const QString& s) {
    return s.isEmpty() ? s : s.left(1).toUpper() + s.mid(1);
}

// QLabel guesses the format of its text by default; fixing it to plain text keeps anything that
// looks like markup on screen as typed characters.
QLabel* plainLabel(const QString& text, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    l->setTextFormat(Qt::PlainText);
    return l;
}

// The rounded frame of a selectable tile: `fill` inside (none while not selected), then `outline`.
void paintTileFrame(QPainter& p, const QRectF& box, qreal radius, std::optional<QColor> fill,
                    const QPen& outline) {
    // The pen is centred on this path, so half of it falls outside the box. Callers therefore
    // inset the box first: by 0.5 for a pen of 1, by 1 for a pen of 1.8. Without that the widget's
    // edge would clip the outline.
    QPainterPath path;
    path.addRoundedRect(box, radius, radius);
    if (fill) p.fillPath(path, *fill);
    p.strokePath(path, outline);
}

}  // namespace

// A selectable look of the preview: icon and label, filled with the colour while selected.
class DesignChip : public QAbstractButton {
  public:
    DesignChip(AgentActionState look, QString label, char32_t glyph, QWidget* parent)
        : QAbstractButton(parent), look(look), _glyph(glyph) {
        // The label lives in the button's own text, which both the painting below and
        // selectedLook() read back.
        setText(label);
        setCursor(Qt::PointingHandCursor);
        setFixedHeight(30);
        // Measured at weight 700 although an unselected chip draws at 500, so selecting a chip
        // never needs more room. The 46 covers the 32 before the label, the 10 after it, the
        // half-pixel insets and the fraction lost in int(): a text of 40.6 gives 86, which leaves
        // 43 for the label.
        setMinimumWidth(int(ui::textWidth(text(), chat::chatTextStyle(this, 12, 700, QColor()))) + 46);
    }
    // Written from outside by render(), which must call update() afterwards because plain fields
    // trigger no repaint.
    AgentActionState look;
    bool selected = false;
    // Invalid until the first render(). Painting uses it only while selected is true, and render()
    // sets both together.
    QColor color;

  protected:
    void paintEvent(QPaintEvent*) override {
        const auto scheme = core::ThemeScope::refOf(this)->scheme;
        paint::SmoothPainter p(this);
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        paintTileFrame(p, box, 15, selected ? std::optional(paint::withAlpha(color, 0.16)) : std::nullopt,
                       QPen(selected ? paint::withAlpha(color, 0.55) : scheme.outlineVariant, 1));
        // The icon takes x 10 to 28 and the label starts at 32.5, so a wider icon needs a larger
        // left inset on the next line and a larger allowance in the constructor.
        ui::TovikIcon::material(_glyph).paint(p, QRectF(10, 0, 18, height()), 16, scheme.onSurface);
        ui::paintSingleLine(p, box.adjusted(32, 0, -10, 0), text(),
                            chat::chatTextStyle(this, 12, selected ? 700 : 500, scheme.onSurface),
                            scheme.onSurface, Qt::AlignVCenter | Qt::AlignLeft);
    }

  private:
    char32_t _glyph;
};

// One shape of the grid: a still mascot of the shape in the selected colour and its label.
class DesignShapeTile : public QAbstractButton {
  public:
    DesignShapeTile(AgentAvatarShape shape, ArgbColor color, QWidget* parent)
        : QAbstractButton(parent), shape(shape) {
        setCursor(Qt::PointingHandCursor);
        setFixedHeight(68);
        setMinimumWidth(56);
        setAccessibleName(avatarShapeLabel(shape));
        // The layout holds only the avatar, pushed to the top by the stretch. The label is no
        // child widget: paintEvent() draws it in the free strip at the bottom.
        auto* v = ui::vbox(this, 2, QMargins(4, 6, 4, 4));
        avatar = new AgentAvatarWidget({.shape = shape,
                                        .color = color,
                                        .size = 32,
                                        .actionState = AgentActionState::staticAvatar,
                                        .followPointer = false},
                                       this);
        // Without this the avatar would take the mouse press itself and a click on the mascot
        // would not reach the tile.
        avatar->setAttribute(Qt::WA_TransparentForMouseEvents);
        v->addWidget(avatar, 0, Qt::AlignHCenter);
        v->addStretch(1);
    }
    AgentAvatarShape shape;
    AgentAvatarWidget* avatar;
    bool selected = false;
    QColor color;

  protected:
    void paintEvent(QPaintEvent*) override {
        const auto scheme = core::ThemeScope::refOf(this)->scheme;
        paint::SmoothPainter p(this);
        const QRectF box = QRectF(rect()).adjusted(1, 1, -1, -1);
        paintTileFrame(p, box, 12, selected ? std::optional(paint::withAlpha(color, 0.12)) : std::nullopt,
                       selected ? QPen(color, 1.8) : QPen(paint::withAlpha(scheme.outlineVariant, 0.45), 1));
        const QColor ink = selected ? scheme.onSurface : scheme.onSurfaceVariant;
        // In a tile 68 high the box ends at y 67, so the label runs from 47 to 65. The fixed
        // height and these offsets have to change together.
        ui::paintSingleLine(p, QRectF(box.left() + 2, box.bottom() - 20, box.width() - 4, 18),
                            avatarShapeLabel(shape), chat::chatTextStyle(this, 11, selected ? 700 : 500, ink),
                            ink, Qt::AlignCenter);
    }
};

// One palette colour: a circle with a soft shadow; a ring and a check mark when selected.
class DesignSwatch : public QAbstractButton {
  public:
    DesignSwatch(ArgbColor color, QWidget* parent) : QAbstractButton(parent), color(color) {
        setCursor(Qt::PointingHandCursor);
        // The size leaves room for everything drawn around the circle, which spans 4 to 38: the
        // ring with its pen reaches 1 to 41, and the shadow, shifted down by 2 and grown by 1,
        // ends at 41.
        setFixedSize(42, 42);
        // The swatch shows no text, so the palette's name for the colour is what assistive tools
        // can read out.
        setAccessibleName(capitalized(AgentAvatarPalette::toName(color)));
    }
    ArgbColor color;
    bool selected = false;

  protected:
    void paintEvent(QPaintEvent*) override {
        const auto scheme = core::ThemeScope::refOf(this)->scheme;
        paint::SmoothPainter p(this);
        const QRectF circle(4, 4, 34, 34);
        p.setPen(Qt::NoPen);
        p.setBrush(paint::withAlpha(colorOf(color), 0.25));
        // Drawn before the circle, which covers all but the rim of it; the part left showing at
        // the bottom reads as the shadow.
        p.drawEllipse(circle.translated(0, 2).adjusted(-1, -1, 1, 1));
        p.setBrush(colorOf(color));
        p.drawEllipse(circle);
        if (selected) {
            p.setBrush(Qt::NoBrush);
            p.setPen(QPen(scheme.onSurface, 2));
            p.drawEllipse(circle.adjusted(-2, -2, 2, 2));
            ui::TovikIcon::material(0xe5ca).paint(p, circle, 14, Qt::white);
        }
    }
};

// The cubit is made from _options because the parameter has been moved from by then. Members are
// initialised in the order the class declares them, so _options has to be declared ahead of
// _cubit.
AgentDesignDialog::AgentDesignDialog(Options options, QWidget* parent)
    : QWidget(parent),
      _options(std::move(options)),
      _cubit(std::make_shared<AgentDesignCubit>(_options.initialName, _options.initialShape,
                                                _options.initialColor,
                                                [] { AgentGazeTracker::resetPointer(); })) {
    setObjectName(u"agentDesignDialog"_s);
    setMaximumWidth(520);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    build(_options.initialName);
    // The listener holds a guarded pointer, which turns null when the dialog is destroyed, so a
    // late state change is dropped. Subscribing comes after build() because render() uses the
    // widgets without checking that they exist, apart from the Delete button.
    QPointer<AgentDesignDialog> self(this);
    _sub = _cubit->stream().listen([self](const AgentDesignState& s) {
        if (self) self->render(s);
    });
    render(_cubit->state());
}

// Creates all widgets and connects them, but marks nothing as selected and leaves the badges
// empty; a render() must follow. The name is a parameter, not read from the options, so that a
// rebuild can pass in what was typed so far.
void AgentDesignDialog::build(const QString& name) {
    const auto scheme = core::ThemeScope::refOf(this)->scheme;
    const AgentDesignState& s0 = _cubit->state();
    auto* column = ui::vbox(this, 0, QMargins(1, 1, 1, 1));

    // Header.
    auto* header = new QHBoxLayout;
    header->setContentsMargins(22, 18, 14, 14);
    auto* titles = new QVBoxLayout;
    titles->setSpacing(2);
    titles->addWidget(
        chat::chatText(_options.title, chat::chatTextStyle(this, 18, 700, scheme.onSurface), 1, this));
    titles->addWidget(chat::chatText(u"Customize shape, color, and interactive mascot persona."_s,
                                     chat::chatTextStyle(this, 12, 400, scheme.onSurfaceVariant), 1, this));
    header->addLayout(titles, 1);
    ui::TovikAppButton::Options closeOptions;
    auto* close = ui::TovikAppButton::icon(
        ui::TovikIcon::material(0xe5cd),
        [this] {
            // The state is checked at the moment of the click as well as through the disabled look
            // set in render(), so closing is refused during a save or a delete.
            if (!_cubit->state().isBusy()) ui::popRoute(this);
        },
        closeOptions);
    close->setToolTip(u"Close"_s);
    close->setObjectName(u"designClose"_s);
    _close = close;
    header->addWidget(close, 0, Qt::AlignTop);
    column->addLayout(header);
    auto divider = [this, &scheme] {
        auto* line = new QFrame(this);
        line->setFixedHeight(1);
        line->setStyleSheet(u"background: %1;"_s.arg(scheme.outlineVariant.name()));
        return line;
    };
    column->addWidget(divider());

    auto* scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The viewport and the body stay unfilled because the dialog's own paintEvent() draws the
    // surface and the stage's frame beneath them; an opaque fill here would hide both.
    scroll->viewport()->setAutoFillBackground(false);
    scroll->setStyleSheet(u"QScrollArea { background: transparent; }"_s);
    auto* body = new QWidget;
    body->setAutoFillBackground(false);
    auto* bv = ui::vbox(body, 12, QMargins(22, 16, 22, 16));

    // Preview stage.
    _stage = new QWidget(body);
    _stage->setObjectName(u"designStage"_s);
    _stage->setMinimumHeight(200);
    // Without tracking, Qt sends move events only while a button is held, and the preview could
    // not follow a hovering pointer. The filter installed next passes those moves on in
    // eventFilter().
    _stage->setMouseTracking(true);
    _stage->installEventFilter(this);
    auto* sv = new QVBoxLayout(_stage);
    sv->setContentsMargins(12, 10, 12, 12);
    _stageChip = plainLabel(QString(), _stage);
    _stageChip->setObjectName(u"designStageChip"_s);
    // The left margin of 16 keeps the text clear of the dot that eventFilter() paints from x 6 to
    // 14.
    _stageChip->setContentsMargins(16, 2, 10, 2);
    _stageChip->installEventFilter(this);
    sv->addWidget(_stageChip, 0, Qt::AlignLeft);
    _preview = new AgentAvatarWidget({.shape = s0.shape,
                                      .color = s0.color,
                                      .size = 96,
                                      .actionState = s0.previewState,
                                      .followPointer = true},
                                     _stage);
    _preview->setObjectName(u"designPreview"_s);
    sv->addWidget(_preview, 1, Qt::AlignCenter);
    auto* looks = new QHBoxLayout;
    looks->setSpacing(8);
    looks->addStretch(1);
    const struct {
        AgentActionState look;
        const char* label;
        char32_t glyph;
    } lookDefs[] = {{AgentActionState::idle, "Idle", 0xe8f4},
                    {AgentActionState::thinking, "Thinking", 0xe5d3},
                    {AgentActionState::burst, "Burst", 0xe65f}};
    for (const auto& d : lookDefs) {
        auto* chip = new DesignChip(d.look, QString::fromLatin1(d.label), d.glyph, _stage);
        chip->setObjectName(u"designLook-"_s + QString::fromLatin1(d.label));
        // Copied to a local so the click handler captures a value; d refers to an array that is
        // gone when build() returns.
        const AgentActionState look = d.look;
        connect(chip, &QAbstractButton::clicked, this, [this, look] { _cubit->selectPreviewState(look); });
        _looks << chip;
        looks->addWidget(chip);
    }
    looks->addStretch(1);
    sv->addLayout(looks);
    bv->addWidget(_stage);

    // Adds a heading row to the body and, when given the address of a label pointer, creates a
    // label at the right end and stores it there. Its text stays empty until render().
    auto sectionTitle = [&](const QString& text, QLabel** badge) {
        auto* row = new QHBoxLayout;
        row->addWidget(
            chat::chatText(text, chat::chatTextStyle(body, 11, 700, scheme.onSurfaceVariant), 1, body));
        row->addStretch(1);
        if (badge) {
            *badge = plainLabel(QString(), body);
            row->addWidget(*badge);
        }
        bv->addLayout(row);
    };

    sectionTitle(u"AGENT NAME"_s, nullptr);
    ui::TovikInputField::Options nameOptions;
    nameOptions.text = name;
    nameOptions.hintText = _options.nameHint;
    nameOptions.autofocus = true;
    // Each edit goes to the cubit, whose copy of the name decides whether the error line shows.
    // Submitting reads the field itself.
    nameOptions.onChanged = [this](const QString& t) { _cubit->nameController().setText(t); };
    nameOptions.onFieldSubmitted = [this](const QString&) { submit(); };
    _name = new ui::TovikInputField(std::move(nameOptions), body);
    _name->setObjectName(u"designName"_s);
    bv->addWidget(_name);
    // The label exists from the start with fixed text; render() only shows or hides it.
    _nameError = plainLabel(u"Enter an agent name to continue."_s, body);
    _nameError->setObjectName(u"designNameError"_s);
    _nameError->setStyleSheet(u"color: %1; font-size: 14px;"_s.arg(scheme.error.name()));
    bv->addWidget(_nameError);

    sectionTitle(u"SHAPE"_s, &_shapeBadge);
    _shapeBadge->setObjectName(u"designShapeBadge"_s);
    auto* grid = new QGridLayout;
    grid->setSpacing(8);
    for (int i = 0; i < kAgentAvatarShapeCount; ++i) {
        auto* tile = new DesignShapeTile(avatarShapeAt(i), s0.color, body);
        tile->setObjectName(u"designShape-"_s + avatarShapeName(avatarShapeAt(i)));
        const AgentAvatarShape shape = avatarShapeAt(i);
        connect(tile, &QAbstractButton::clicked, this, [this, shape] { _cubit->selectShape(shape); });
        _shapes << tile;
        // Six tiles to a row: index 7 lands in row 1, column 1. The swatches below are placed by
        // the same rule.
        grid->addWidget(tile, i / 6, i % 6);
    }
    bv->addLayout(grid);

    sectionTitle(u"COLOR PALETTE"_s, &_colorBadge);
    _colorBadge->setObjectName(u"designColorBadge"_s);
    auto* swatches = new QGridLayout;
    swatches->setSpacing(4);
    int index = 0;
    // The loop variable is a copy, so each click handler captures its own colour.
    for (ArgbColor c : AgentAvatarPalette::colors()) {
        auto* swatch = new DesignSwatch(c, body);
        swatch->setObjectName(u"designColor-"_s + AgentAvatarPalette::toName(c));
        connect(swatch, &QAbstractButton::clicked, this, [this, c] { _cubit->selectColor(c); });
        _swatches << swatch;
        swatches->addWidget(swatch, index / 6, index % 6, Qt::AlignCenter);
        ++index;
    }
    bv->addLayout(swatches);
    bv->addStretch(1);
    // The scroll area becomes the owner of the body here, which was created without a parent.
    scroll->setWidget(body);
    column->addWidget(scroll, 1);
    column->addWidget(divider());

    // Footer.
    auto* footer = ui::hbox(nullptr, 8, QMargins(22, 12, 22, 14));
    // Without a delete callback the button is not created, which is why render() tests _delete
    // before using it.
    if (_options.onDelete) {
        ui::TovikAppButton::Options d;
        d.expand = false;
        d.size = ui::TovikAppButtonSize::medium;
        d.prefix = ui::TovikIcon::material(0xe92b).withSize(16);
        d.labelColor = scheme.error;
        d.outlineColor = paint::withAlpha(scheme.error, 0.6);
        _delete = ui::TovikAppButton::outlined(
            u"Delete"_s, [this] { confirmDelete(); }, d);
        _delete->setObjectName(u"designDelete"_s);
        footer->addWidget(_delete);
    }
    footer->addStretch(1);
    ui::TovikAppButton::Options c;
    c.expand = false;
    c.size = ui::TovikAppButtonSize::medium;
    _cancel = ui::TovikAppButton::outlined(
        u"Cancel"_s,
        [this] {
            if (!_cubit->state().isBusy()) ui::popRoute(this);
        },
        c);
    _cancel->setObjectName(u"designCancel"_s);
    footer->addWidget(_cancel);
    ui::TovikAppButton::Options sub;
    sub.expand = false;
    sub.size = ui::TovikAppButtonSize::medium;
    // Surface and text colours are swapped for this button, which makes it stand out in light and
    // dark themes alike.
    sub.backgroundColor = scheme.onSurface;
    sub.labelColor = scheme.surface;
    _submit = ui::TovikAppButton::elevated(
        _options.submitLabel, [this] { submit(); }, sub);
    _submit->setObjectName(u"designSubmit"_s);
    footer->addWidget(_submit);
    column->addLayout(footer);

}

bool AgentDesignDialog::event(QEvent* event) {
    // The dialog's parts take their colours when made: a theme change makes them anew, once every
    // widget heard of it. The choices live in the state holder; the name typed so far is carried over.
    if (event->type() == core::ThemeScope::themeChangedEvent())
        QTimer::singleShot(0, this, [this] {
            // The text and the focus have to be read before the field is deleted below. The timer
            // is tied to this dialog, so it does not fire if the dialog is destroyed first.
            const QString typed = _name->text();
            const bool focused = _name->isAncestorOf(QApplication::focusWidget());
            // The old layout goes first because a widget accepts only one, and build() installs a
            // new one. Deleting the direct children takes everything nested in them along.
            delete layout();
            qDeleteAll(findChildren<QWidget*>(Qt::FindDirectChildrenOnly));
            // These lists now hold pointers to deleted widgets and build() only appends, so they
            // must be emptied before it runs.
            _looks.clear();
            _shapes.clear();
            _swatches.clear();
            // Cleared by hand because build() assigns it only when there is a delete callback; the
            // other widget pointers are always overwritten.
            _delete = nullptr;
            build(typed);
            render(_cubit->state());
            if (focused) _name->editor()->setFocus();
        });
    return QWidget::event(event);
}

AgentDesignDialog::~AgentDesignDialog() {
    // The subscription ends before the cubit closes, so closing cannot call back into a dialog
    // that is being destroyed.
    _sub.cancel();
    _cubit->close();
}

void AgentDesignDialog::paintEvent(QPaintEvent*) {
    const auto scheme = core::ThemeScope::refOf(this)->scheme;
    paint::SmoothPainter p(this);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 22, 22);
    p.fillPath(path, scheme.surface);
    p.strokePath(path, QPen(scheme.outlineVariant, 1));
    // The stage's frame takes the selected colour.
    const QRect stage = _stage->geometry().translated(_stage->parentWidget()->mapTo(this, QPoint()));
    // The stage sits inside the scroll area, so its position is mapped to dialog coordinates on
    // each paint and includes the current scroll offset.
    QPainterPath frame;
    frame.addRoundedRect(QRectF(stage).adjusted(0.5, 0.5, -0.5, -0.5), 16, 16);
    p.strokePath(frame, QPen(paint::withAlpha(colorOf(_cubit->state().color), 0.28), 1.2));
}

// Sets every state-dependent widget from the given state without comparing it to the last one. It
// can be called repeatedly with the same state, as the constructor and a theme rebuild rely on.
void AgentDesignDialog::render(const AgentDesignState& s) {
    const QColor color = colorOf(s.color);
    _stageChip->setText(avatarShapeLabel(s.shape));
    // A new colour can arrive while the shape label stays the same; the dot still needs
    // repainting, so the update is requested explicitly.
    _stageChip->update();
    _preview->setInputs({.shape = s.shape,
                         .color = s.color,
                         .size = 96,
                         .actionState = s.previewState,
                         .followPointer = true});
    // Chips and the selected swatch use the matching palette colour, while the preview, the tiles
    // and the stage frame use the state's exact colour. The two can differ when an agent's colour
    // is not itself a palette entry.
    const ArgbColor swatchColor = selectedSwatch();
    for (DesignChip* chip : _looks) {
        chip->selected = chip->look == s.previewState;
        chip->color = colorOf(swatchColor);
        // The choices lock on isSubmitting alone; the close, cancel, submit and delete buttons
        // lock on isBusy().
        chip->setEnabled(!s.isSubmitting);
        chip->update();
    }
    for (DesignShapeTile* tile : _shapes) {
        tile->selected = tile->shape == s.shape;
        tile->color = color;
        tile->avatar->setInputs({.shape = tile->shape,
                                 .color = s.color,
                                 .size = 32,
                                 .actionState = AgentActionState::staticAvatar,
                                 .followPointer = false});
        tile->setEnabled(!s.isSubmitting);
        tile->update();
    }
    for (DesignSwatch* swatch : _swatches) {
        swatch->selected = swatch->color == swatchColor;
        swatch->setEnabled(!s.isSubmitting);
        swatch->update();
    }
    _shapeBadge->setText(avatarShapeLabel(s.shape));
    _colorBadge->setText(capitalized(AgentAvatarPalette::toName(s.color)));
    _nameError->setVisible(s.showNameError());
    _name->setEnabled(!s.isSubmitting);
    _close->setEnabled(!s.isBusy());
    _cancel->setEnabled(!s.isBusy());
    _submit->setEnabled(!s.isBusy());
    // The label doubles as the sign of create mode, here and in the error text of submit().
    // Renaming the "Create" label in showCreate() means changing both comparisons.
    const bool creating = _options.submitLabel == u"Create"_s;
    _submit->setText(s.isSubmitting ? (creating ? u"Creating..."_s : u"Saving..."_s) : _options.submitLabel);
    _submit->setBusySpinner(s.isSubmitting ? std::optional<double>(16) : std::nullopt);
    // The text and the spinner change the button's preferred width, so the footer layout is told
    // to measure it again.
    _submit->updateGeometry();
    if (_delete) {
        _delete->setEnabled(!s.isBusy());
        _delete->setText(s.isDeleting ? u"Deleting..."_s : u"Delete"_s);
        _delete->setBusySpinner(s.isDeleting ? std::optional<double>(14) : std::nullopt);
        _delete->updateGeometry();
    }
    // Repaints the dialog itself, whose stage frame takes the selected colour.
    update();
}

QString AgentDesignDialog::shapeBadge() const {
    return _shapeBadge->text();
}
QString AgentDesignDialog::colorBadge() const {
    return _colorBadge->text();
}
bool AgentDesignDialog::showsNameError() const {
    // isVisible() would be false whenever the dialog is not on screen. isHidden() reflects the
    // last setVisible() from render(), so the answer also holds before the dialog is shown.
    return !_nameError->isHidden();
}

QString AgentDesignDialog::selectedLook() const {
    for (DesignChip* chip : _looks)
        if (chip->selected) return chip->text();
    return QString();
}

// Compares palette names instead of colour values, so a colour missing from the palette still
// marks the first swatch sharing its name. If no name matches, the palette's own lookup decides
// the result.
ArgbColor AgentDesignDialog::selectedSwatch() const {
    const QString name = AgentAvatarPalette::toName(_cubit->state().color);
    for (ArgbColor c : AgentAvatarPalette::colors())
        if (AgentAvatarPalette::toName(c) == name) return c;
    return AgentAvatarPalette::fromName(name);
}

QSize AgentDesignDialog::sizeHint() const {
    // A fixed preference, independent of the content; the body scrolls when it needs more height
    // than it gets. The width equals the maximum set in the constructor and in show().
    return {520, 740};
}

// Serves three watched objects: the stage chip for painting, the stage for the pointer, and the
// modal route for blocking dismissal. Returning true swallows an event, false lets the watched
// object handle it as usual.
bool AgentDesignDialog::eventFilter(QObject* watched, QEvent* event) {
    if (watched == _stageChip && event->type() == QEvent::Paint) {
        // The chip's dot in the selected colour, drawn before the label.
        paint::SmoothPainter p(_stageChip);
        const auto scheme = core::ThemeScope::refOf(this)->scheme;
        QPainterPath pill;
        pill.addRoundedRect(QRectF(_stageChip->rect()).adjusted(0.5, 0.5, -0.5, -0.5), 11, 11);
        p.fillPath(pill, scheme.surface);
        p.strokePath(pill, QPen(scheme.outlineVariant, 1));
        p.setPen(Qt::NoPen);
        p.setBrush(colorOf(_cubit->state().color));
        // Centres a dot of 8 vertically: in a chip 22 high it starts at y 7.
        p.drawEllipse(QRectF(6, (_stageChip->height() - 8) / 2.0, 8, 8));
        // The painter must be finished before the label opens its own on the same widget.
        // Returning false then lets QLabel draw its text over the pill.
        p.end();
        return false;
    }
    if (watched == _stage) {
        if (event->type() == QEvent::MouseMove || event->type() == QEvent::Enter)
            AgentGazeTracker::updatePointer(QCursor::pos());
        else if (event->type() == QEvent::Leave)
            AgentGazeTracker::resetPointer();
        return false;
    }
    // While a save or a delete runs the dialog cannot be dismissed: no Escape, no tap outside.
    if (watched == _route && _cubit->state().isBusy()) {
        const auto type = event->type();
        // Both halves of a click are swallowed, so neither a press nor a release outside the
        // dialog reaches the route.
        if (type == QEvent::MouseButtonRelease || type == QEvent::MouseButtonPress) return true;
        if (type == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Escape || key == Qt::Key_Back) return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

QCoro::Task<void> AgentDesignDialog::submit() {
    // A copy, not a reference: the shape and colour sent are those at the moment of submitting,
    // whatever the cubit holds later.
    const AgentDesignState s = _cubit->state();
    // Stops a second Enter or click during a running save. Nothing is awaited between this check
    // and setSubmitting(true), so two submits cannot both pass it.
    if (s.isBusy()) co_return;
    // The callback gets the trimmed name: "  Ada " is sent as "Ada", and a name of spaces alone
    // counts as empty.
    const QString name = _name->text().trimmed();
    if (name.isEmpty()) {
        // The error line reads the holder's name: give it the field's text however it got there.
        _cubit->nameController().setText(_name->text());
        _cubit->requestNameValidation();
        co_return;
    }
    // Taken before the await because the dialog may be destroyed while the callback runs. After
    // it, members are reached only once this pointer has been tested.
    QPointer<AgentDesignDialog> self(this);
    _cubit->setSubmitting(true);
    bool failed = false;
    try {
        co_await _options.onSubmit(name, s.shape, s.color);
    } catch (...) {
        // Any exception from the callback counts as a failure; none leaves the coroutine, and its
        // details are not shown.
        failed = true;
    }
    if (!self) co_return;
    if (!failed) {
        ui::popRoute(self);
        co_return;
    }
    // The busy state ends before the error appears, so the dialog stays open with its choices
    // intact and the user can try again.
    self->_cubit->setSubmitting(false);
    ui::TovikSnackBar::showError(self, self->_options.submitLabel == u"Create"_s
                                           ? u"Failed to create agent"_s
                                           : u"Failed to update agent"_s);
}

QCoro::Task<void> AgentDesignDialog::confirmDelete() {
    if (_cubit->state().isBusy() || !_options.onDelete) co_return;
    QPointer<AgentDesignDialog> self(this);
    ui::TovikAppDialog::Confirmation o;
    o.cancelLabel = u"Cancel"_s;
    o.isDestructive = true;
    o.maxWidth = 400;
    // No colour of its own: the confirmation paints it in the error colour of the theme it is built in,
    // again after a switch.
    o.icon = ui::TovikIcon::material(0xe92b).withSize(24);
    // Named before the await.
    QCoro::Task<std::optional<bool>> asking = ui::TovikAppDialog::showConfirmation(
        this, u"Delete agent?"_s,
        u"Are you sure you want to delete this agent? This action cannot be undone."_s, u"Delete"_s, o);
    const std::optional<bool> yes = co_await std::move(asking);
    // The answer is optional: both an explicit no and a confirmation closed without an answer
    // differ from true and end here. The dialog may also have gone while the question was open.
    if (!self || yes != true) co_return;
    // Set only after the confirmation, so declining leaves the state untouched.
    self->_cubit->setDeleting(true);
    bool failed = false;
    try {
        co_await self->_options.onDelete();
    } catch (...) {
        failed = true;
    }
    if (!self) co_return;
    if (!failed) {
        ui::popRoute(self);
        co_return;
    }
    self->_cubit->setDeleting(false);
    ui::TovikSnackBar::showError(self, u"Failed to delete agent"_s);
}

// The returned task finishes when the route closes, whichever way that happens. It reports no
// result; the work is done through the callbacks in the options.
QCoro::Task<void> AgentDesignDialog::show(QWidget* context, Options options) {
    auto* dialog = new AgentDesignDialog(std::move(options));
    ui::ModalRoute::Options o;
    o.barrierDismissible = true;
    o.maxWidth = 520;
    o.sideInset = 20;
    o.verticalInset = 20;
    ui::ModalRoute* route = ui::ModalRoute::push(context, dialog, o);
    if (!route) co_return;
    // The route is stored before the filter goes on it, because eventFilter() recognises it by
    // this pointer. The filter is what suspends barrierDismissible during a save or a delete.
    dialog->_route = route;
    route->installEventFilter(dialog);
    // The handle is kept in a local across the wait, and neither the dialog nor the route is
    // touched afterwards.
    auto completion = route->completion();
    const std::optional<std::any> closed = co_await *completion;
    Q_UNUSED(closed);
}

// Sets no delete callback, so the dialog has no Delete button.
QCoro::Task<void> AgentDesignDialog::showCreate(QWidget* context, Submit onCreate) {
    Options o;
    o.title = u"Create New Agent"_s;
    o.nameHint = u"Name your Agent"_s;
    o.submitLabel = u"Create"_s;
    o.initialColor = 0xFF2E2F3C;
    o.initialShape = AgentAvatarShape::circle;
    // The parameters are taken by value because this lambda is a coroutine: they live in its frame
    // and remain valid while onCreate is awaited.
    o.onSubmit = [onCreate](QString name, AgentAvatarShape shape, ArgbColor color) -> QCoro::Task<void> {
        qDebug().noquote() << agentDesignRequestText(name, shape, color);
        co_await onCreate(name, shape, color);
    };
    QCoro::Task<void> shown = show(context, std::move(o));  // named before the await
    co_await std::move(shown);
}

QCoro::Task<void> AgentDesignDialog::showEdit(QWidget* context, const AgentItem& agent, Delete onDelete,
                                              Submit onSave) {
    Options o;
    o.title = u"Edit your agent"_s;
    o.nameHint = u"Agent Name"_s;
    o.submitLabel = u"Save"_s;
    // The agent's fields are copied into the options before the first await, so the caller's
    // reference is not needed while the dialog is open.
    o.initialColor = agent.color;
    o.initialShape = agent.shape;
    o.initialName = agent.name;
    // An empty callback is allowed and simply leaves out the Delete button.
    o.onDelete = std::move(onDelete);
    o.onSubmit = std::move(onSave);
    QCoro::Task<void> shown = show(context, std::move(o));  // named before the await
    co_await std::move(shown);
}

}  // namespace tovik::rovivod_ai
