/*
 * Shows the agent's settings in one of two shapes: a modal dialog with a sidebar when the window
 * is at least 600 wide, otherwise full-window pages with a back button. The cubits hold the state;
 * the content widgets listen to their streams and rebuild their rows from it, and the buttons call
 * back into the cubits. Both shells split their work: build makes the fixed parts and must run
 * first, then render or placeBody fills the scroll area. On a theme change a shell deletes its
 * widgets and repeats both steps, while cubits, tab and scroll position carry over.
 */
#include "rovivod_ai/src/widgets/dialogs/rovivod_settings_dialog.h"

#include "core/permissions/app_pickers.h"
#include "core/theme/theme_scope.h"
#include "platform/locator/service_locator.h"
#include "platform/paint/color_alpha.h"
#include "platform/paint/smooth_painter.h"
#include "rovivod_ai/src/domain/grants/folder_grant_store.h"
#include "rovivod_ai/src/domain/grants/macos_folder_scope.h"
#include "rovivod_ai/src/domain/index/directory_file_index.h"
#include "rovivod_ai/src/domain/index/index_exclusion_store.h"
#include "rovivod_ai/src/presentation/cubit/connectors_cubit.h"
#include "rovivod_ai/src/presentation/cubit/settings_state.h"
#include "rovivod_ai/src/widgets/chat/chat_widgets.h"
#include "rovivod_ai/src/widgets/dialogs/connector_widgets.h"
#include "ui_kit/components/buttons/tovik_app_button.h"
#include "ui_kit/components/dialogs/tovik_app_dialog.h"
#include "ui_kit/components/feedback/tovik_snack_bar.h"
#include "ui_kit/public/theme_of.h"
#include "ui_kit/src/widgets/box_layouts.h"
#include "ui_kit/src/widgets/modal_route.h"
#include "ui_kit/src/widgets/tovik_spinner.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace tovik::rovivod_ai {
namespace settings_ui {

// A rounded background for other widgets. A fill or border of nullopt is not painted at all, so
// one class serves outlined boxes, filled chips and the one-pixel dividers, which are panels of
// radius 0 with a fixed width or height.
class Panel : public QWidget {
  public:
    Panel(double radius, std::optional<QColor> fill, std::optional<QColor> border, QWidget* parent)
        : QWidget(parent), _radius(radius), _fill(fill), _border(border) {}
    std::optional<QColor> hoverFill;
    void recolour(std::optional<QColor> fill, std::optional<QColor> border) {
        _fill = fill;
        _border = border;
        update();
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        paint::SmoothPainter p(this);
        QPainterPath path;
        // The inset of half a pixel puts the middle of the 1 px border on pixel centres. Without
        // it half of the line would fall outside the widget and be cut off.
        path.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), _radius, _radius);
        const std::optional<QColor> fill = hoverFill && underMouse() ? hoverFill : _fill;
        if (fill) p.fillPath(path, *fill);
        if (_border) p.strokePath(path, QPen(*_border, 1));
    }
    double _radius;
    std::optional<QColor> _fill;
    std::optional<QColor> _border;
};

// The dialog's frame asks for its largest size: the route sizes its content by the hint, and a
// frame as large as what it shows changed size with the tab and the list.
class DialogFrame : public Panel {
  public:
    using Panel::Panel;
    QSize sizeHint() const override { return maximumSize(); }
    // The wrapped texts inside would otherwise make the height depend on the width through the
    // layout, and the frame could change size with its content again.
    bool hasHeightForWidth() const override { return false; }
};

// A rounded tappable row (sidebar items, narrow list tiles).
class TapPanel : public QAbstractButton {
  public:
    // Pass nullopt as `hover` for a row that should look the same under the pointer, as the
    // selected sidebar item does.
    TapPanel(double radius, QColor fill, std::optional<QColor> hover, std::optional<QColor> border,
             QWidget* parent)
        : QAbstractButton(parent), _radius(radius), _fill(fill), _hover(hover), _border(border) {
        setCursor(Qt::PointingHandCursor);
        // Makes Qt repaint the row when the pointer enters or leaves. paintEvent reads
        // underMouse(), so without this the hover fill would appear or vanish only at some later
        // repaint.
        setAttribute(Qt::WA_Hover);
    }
    // The row is as large as the layout put inside it; 100 by 40 only serves a row that has no
    // layout yet.
    QSize sizeHint() const override { return layout() ? layout()->sizeHint() : QSize(100, 40); }
    QSize minimumSizeHint() const override { return layout() ? layout()->minimumSize() : QSize(); }

  protected:
    void paintEvent(QPaintEvent*) override {
        paint::SmoothPainter p(this);
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), _radius, _radius);
        p.fillPath(path, _hover && underMouse() ? *_hover : _fill);
        if (_border) p.strokePath(path, QPen(*_border, 1));
    }

  private:
    double _radius;
    QColor _fill;
    std::optional<QColor> _hover;
    std::optional<QColor> _border;
};

// The tint is used twice, at full strength for the glyph and at 0.12 for the square behind it, so
// a caller picks a single colour.
QWidget* iconTile(int size, double radius, char32_t glyph, int glyphSize, QColor tint, QWidget* parent) {
    ui::BoxDecoration d;
    d.color = paint::scaleAlpha(tint, 0.12);
    d.radii = ui::CornerRadii::all(radius);
    return new chat::IconTile(QSize(size, size), d,
                              ui::TovikIcon::material(glyph).withSize(glyphSize).withColor(tint), parent);
}

// A pill button in the error colour (Revert, Reset All).
ui::TovikAppButton* dangerButton(const QWidget* at, const QString& label, std::optional<char32_t> glyph,
                                 std::function<void()> onPressed) {
    // `at` only lends its theme and text style and does not become the parent. The button gets its
    // parent when the caller adds it to a layout, so each result has to be placed in one.
    const auto s = ui::schemeOf(at);
    ui::TovikAppButton::Options o;
    o.backgroundColor = paint::scaleAlpha(s.error, 0.08);
    o.outlineColor = paint::scaleAlpha(s.error, 0.5);
    o.labelColor = s.error;
    o.borderRadius = ui::CornerRadii::all(8);
    o.expand = false;
    o.height = 32;
    o.labelStyle = chat::chatTextStyle(at, 12, 600, s.error);
    o.padding = QMargins(12, 0, 12, 0);
    if (glyph) o.prefix = ui::TovikIcon::material(*glyph).withSize(15).withColor(s.error);
    return ui::TovikAppButton::outlined(label, std::move(onPressed), o);
}

// Empties a layout but keeps the layout object itself, so that a render can fill it again. Nested
// layouts are emptied first, because deleting a layout does not delete the widgets it arranged.
void clearLayout(QLayout* layout) {
    while (QLayoutItem* item = layout->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            // deleteLater waits for the event loop, and until then the old widget would still be
            // drawn under or over its successor, so it is hidden now. It can't be deleted on the
            // spot: a render may be running inside the click of a button that sits in this very
            // layout.
            w->hide();
            w->deleteLater();
        }
        if (QLayout* l = item->layout())
            clearLayout(l);  // a nested layout is its own item: deleted once, below
        delete item;
    }
}

// The bordered box shown where a list has no entries. `at` supplies colours and text styles, while
// `parent` owns the box.
QWidget* emptyBox(const QWidget* at, char32_t glyph, const QString& title, const QString& message,
                  QWidget* parent) {
    const auto s = ui::schemeOf(at);
    auto* box = new Panel(12, std::nullopt, paint::scaleAlpha(s.outlineVariant, 0.5), parent);
    auto* c = ui::vbox(box, 6, QMargins(20, 22, 20, 22));
    c->addWidget(new chat::IconTile(QSize(36, 36), ui::BoxDecoration{},
                                    ui::TovikIcon::material(glyph).withSize(36).withColor(
                                        paint::scaleAlpha(s.onSurfaceVariant, 0.5)),
                                    box),
                 0, Qt::AlignHCenter);
    c->addWidget(chat::chatText(title, at, 14, 600, s.onSurface, 0, box, Qt::AlignHCenter));
    c->addWidget(chat::chatText(message, at, 12, 400, paint::scaleAlpha(s.onSurfaceVariant, 0.8), 0, box,
                                Qt::AlignHCenter));
    return box;
}

// Looks a service up without demanding it: a type that was not registered gives null, so the
// settings can still open. Whoever receives the result has to cope with null.
template <typename T>
std::shared_ptr<T> registeredOrNull() {
    return locator().isRegistered<T>() ? locator().get<T>() : nullptr;
}

std::shared_ptr<PermissionsCubit> makePermissionsCubit() {
    std::shared_ptr<MacosFolderScope> scope = registeredOrNull<MacosFolderScope>();
    // The scope handed on is never null here, since a no-op one fills the gap. The two grant
    // stores get no such replacement and may reach the cubit as null.
    if (!scope) scope = std::make_shared<NoopMacosFolderScope>();
    return std::make_shared<PermissionsCubit>(scope, registeredOrNull<FolderReadGrantStore>(),
                                              registeredOrNull<FolderWriteGrantStore>());
}

// A frameless scroller of the page's width that shows the surface behind it.
QScrollArea* plainScroll(QWidget* parent) {
    auto* scroll = new QScrollArea(parent);
    // Makes the content follow the viewport's width. Together with the horizontal bar being off,
    // this means texts must wrap or shorten, as there is no way to scroll sideways to a part that
    // is too wide.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    return scroll;
}

}  // namespace settings_ui

using namespace settings_ui;

// Besides being shown, this text ends the object name of the sidebar item, as in
// "settingsTab:Permissions". Changing or translating it changes that name too.
QString settingsTabLabel(RovivodSettingsTab tab) {
    return tab == RovivodSettingsTab::permissions ? u"Permissions"_s : u"Connectors"_s;
}
// The narrow list spells the same two subtitles out in its own tiles, so a new wording has to be
// made in both places.
QString settingsTabSubtitle(RovivodSettingsTab tab) {
    return tab == RovivodSettingsTab::permissions ? u"Manage permissions and access controls"_s
                                                  : u"Configure integrations and connectors"_s;
}

// --- permissions ---------------------------------------------------------------------------------

PermissionsSettingsContent::PermissionsSettingsContent(std::shared_ptr<PermissionsCubit> cubit,
                                                       QWidget* parent)
    : QWidget(parent), _cubit(std::move(cubit)) {
    setObjectName(u"permissionsSettingsContent"_s);
    const auto s = ui::schemeOf(parent);
    auto* column = ui::vbox(this, 0);

    auto* header = new Panel(12, paint::scaleAlpha(s.surfaceContainerHighest, 0.25),
                             paint::scaleAlpha(s.outlineVariant, 0.5), this);
    auto* hr = ui::hbox(header, 14, QMargins(16, 16, 16, 16));
    hr->addWidget(iconTile(40, 10, 0xe9e0, 22, s.primary, header), 0, Qt::AlignTop);
    auto* hc = new QVBoxLayout;
    hc->setSpacing(6);
    hc->addWidget(chat::chatText(u"Agent Permissions & Security"_s, parent, 16, 600, s.onSurface, 1, header));
    hc->addWidget(chat::chatText(
        u"Review folders the agent is always allowed to read or change. Revert a folder on its own, or "
        "clear every grant."_s,
        parent, 12, 400, paint::scaleAlpha(s.onSurfaceVariant, 0.85), 0, header));
    auto* chip = new Panel(12, paint::scaleAlpha(s.primary, 0.12), std::nullopt, header);
    auto* cr = ui::hbox(chip, 6, QMargins(10, 4, 10, 4));
    cr->addWidget(new chat::IconTile(QSize(13, 13), ui::BoxDecoration{},
                                     ui::TovikIcon::material(0xe2c8).withSize(13).withColor(s.primary),
                                     chip));
    // This label and the small badge further down show the same number. Both start at 0 and are
    // kept as members so that render can change their text without rebuilding the header.
    _chip = chat::chatText(u"0 Permitted Paths"_s, parent, 12, 600, s.onSurface, 1, chip);
    cr->addWidget(_chip);
    hc->addWidget(chip, 0, Qt::AlignLeft);
    hr->addLayout(hc, 1);
    column->addWidget(header);
    column->addSpacing(24);

    auto* section = new QHBoxLayout;
    auto* sc = new QVBoxLayout;
    sc->setSpacing(4);
    auto* titleRow = new QHBoxLayout;
    titleRow->setSpacing(8);
    titleRow->addWidget(chat::chatText(u"Permitted Paths"_s, parent, 16, 700, s.onSurface, 1, this));
    auto* badge = new Panel(8, s.surfaceContainerHighest, std::nullopt, this);
    auto* br = new QHBoxLayout(badge);
    br->setContentsMargins(7, 2, 7, 2);
    _count = chat::chatText(u"0"_s, parent, 11, 600, s.onSurfaceVariant, 1, badge);
    br->addWidget(_count);
    titleRow->addWidget(badge);
    titleRow->addStretch(1);
    sc->addLayout(titleRow);
    sc->addWidget(
        chat::chatText(u"Directories permitted for agent access. Permissions can be reviewed and revoked."_s,
                       parent, 12, 400, paint::scaleAlpha(s.onSurfaceVariant, 0.8), 0, this));
    section->addLayout(sc, 1);
    // Turns null when the widget is destroyed. The callbacks below can run later than that, for
    // instance after the page was closed, so each tests it first.
    QPointer<PermissionsSettingsContent> self(this);
    section->addWidget(dangerButton(parent, u"Reset All"_s, 0xf053,
                                    [self] {
                                        // The returned task is dropped on purpose of the call: a
                                        // QCoro coroutine starts running when called and goes on
                                        // without its task object, and confirmResetAll checks for
                                        // itself whether the widget outlived the question.
                                        if (self) self->confirmResetAll();
                                    }),
                       0, Qt::AlignTop);
    column->addLayout(section);
    column->addSpacing(14);
    _rows = new QWidget(this);
    _rowsLayout = ui::vbox(_rows, 8);
    column->addWidget(_rows);
    column->addStretch(1);
    _sub = _cubit->stream().listen([self](const PermissionsState& st) {
        if (self) self->render(st);
    });
    // The stream reports changes from now on. The state that is already there has to be drawn by
    // hand, which matters when the dialog makes this content anew over a cubit that has long been
    // loaded.
    render(_cubit->state());
}

// Replaces all rows on each new state instead of comparing old with new. No row may therefore hold
// state of its own, and pointers to rows must not be kept across a call.
void PermissionsSettingsContent::render(const PermissionsState& state) {
    const auto s = ui::schemeOf(this);
    _chip->setText(QString::number(state.permittedCount()) + u" Permitted Paths"_s);
    _count->setText(QString::number(state.permittedCount()));
    clearLayout(_rowsLayout);
    if (state.paths.isEmpty()) {
        _rowsLayout->addWidget(
            emptyBox(this, 0xeb83, u"No permitted paths remaining"_s,
                     u"No folders have been granted. Allow a folder from a permission prompt to add "
                     "it here."_s,
                     _rows));
        // Leaves the empty box as the sole entry of the list; the counters above were already set.
        return;
    }
    // The Revert buttons hold their own reference to the cubit, so they need neither this widget
    // nor a guard when they are pressed.
    auto cubit = _cubit;
    for (const PermittedPathItem& item : state.paths) {
        auto* row = new Panel(12, std::nullopt, paint::scaleAlpha(s.outlineVariant, 0.5), _rows);
        row->setObjectName(u"permittedPath:"_s + item.id);
        auto* r = ui::hbox(row, 12, QMargins(12, 10, 12, 10));
        r->addWidget(iconTile(38, 9, 0xe2c7, 20, s.primary, row));
        auto* c = new QVBoxLayout;
        c->setSpacing(4);
        auto* first = new QHBoxLayout;
        first->setSpacing(8);
        first->addWidget(chat::chatText(item.name, this, 14, 600, s.onSurface, 1, row), 1);
        // Only an exact match with kReadWriteAccess gets the primary tint. Any other access text
        // is still shown as it stands, in neutral colours.
        const bool rw = item.access == QLatin1String(kReadWriteAccess);
        auto* access = new Panel(6, rw ? paint::scaleAlpha(s.primary, 0.12) : s.surfaceContainerHighest,
                                 std::nullopt, row);
        auto* ar = new QHBoxLayout(access);
        ar->setContentsMargins(6, 2, 6, 2);
        ar->addWidget(
            chat::chatText(item.access, this, 11, 600, rw ? s.primary : s.onSurfaceVariant, 1, access));
        first->addWidget(access, 0);
        c->addLayout(first);
        auto* pathChip = new Panel(6, paint::scaleAlpha(s.surfaceContainerHighest, 0.45), std::nullopt, row);
        auto* pr = new QHBoxLayout(pathChip);
        pr->setContentsMargins(6, 2, 6, 2);
        pr->addWidget(chat::chatText(item.path, this, 11, 400, s.onSurfaceVariant, 1, pathChip));
        c->addWidget(pathChip);
        r->addLayout(c, 1);
        // `item` refers into the state being drawn, which may be replaced before the button is
        // pressed, so the id is copied for the click. The row is not removed there: it goes when a
        // state without it is rendered.
        const QString id = item.id;
        r->addWidget(dangerButton(this, u"Revert"_s, std::nullopt, [cubit, id] { cubit->revertPath(id); }));
        _rowsLayout->addWidget(row);
    }
}

// Asks first and then clears every grant. It suspends while the question is open, during which the
// page may be closed or rebuilt, so everything after the wait goes through `self`.
QCoro::Task<void> PermissionsSettingsContent::confirmResetAll() {
    QPointer<PermissionsSettingsContent> self(this);
    ui::TovikAppDialog::Confirmation o;
    o.cancelLabel = u"Cancel"_s;
    o.isDestructive = true;
    o.maxWidth = 400;
    auto asking = ui::TovikAppDialog::showConfirmation(
        this, u"Reset All Permissions"_s,
        u"This removes every saved read and write folder. The agent will ask again before using those paths."_s,
        u"Reset All"_s, o);
    const std::optional<bool> yes = co_await std::move(asking);
    // `yes` has three outcomes: true, false, and no value when the question was closed without an
    // answer. Comparing with `!= true` treats the last two alike, so only an explicit yes clears
    // the grants.
    if (!self || yes != true) co_return;
    self->_cubit->revertAll();
    ui::TovikSnackBar::show(
        self, u"All granted folders have been removed."_s,
        {.duration = std::chrono::milliseconds(2000), .type = ui::TovikSnackBarType::info});
}

// --- the index -----------------------------------------------------------------------------------

IndexSettingsContent::IndexSettingsContent(std::shared_ptr<IndexSettingsCubit> cubit, QWidget* parent)
    : QWidget(parent), _cubit(std::move(cubit)) {
    setObjectName(u"indexSettingsContent"_s);
    _layout = ui::vbox(this, 0);
    QPointer<IndexSettingsContent> self(this);
    // The state that comes with the event is ignored and render reads the cubit instead. That lets
    // runAction redraw as well, where no new state is at hand.
    _sub = _cubit->stream().listen([self](const IndexSettingsState&) {
        if (self) self->render();
    });
    render();
}

// The message of the last add or remove that failed, or an empty string after one that ended
// without an exception.
QString IndexSettingsContent::actionError() const {
    return _actionError;
}

// Runs a folder change and turns an exception into a message on the page. Without the two handlers
// it would end up in a task that nobody awaits, and the user would see nothing.
void IndexSettingsContent::runAction(std::function<QCoro::Task<void>()> action) {
    QPointer<IndexSettingsContent> self(this);
    // A coroutine lambda called on the spot: its closure is gone at the end of the statement, so
    // it captures nothing and takes all it needs as parameters, which are kept in the coroutine's
    // frame. That also keeps `action`, and whatever `action` captured, alive until the work is
    // done.
    [](QPointer<IndexSettingsContent> self, std::function<QCoro::Task<void>()> action) -> QCoro::Task<void> {
        QString failure;
        try {
            auto running = action();
            co_await running;
        } catch (const std::exception& e) {
            failure = QString::fromUtf8(e.what());
        } catch (...) {
            failure = u"The folder could not be changed."_s;
        }
        if (!self) co_return;
        // An action without an exception stores an empty string, which removes an earlier message.
        // Cancelling the folder picker counts as such an action.
        self->_actionError = failure;
        // The message is not part of the cubit's state, so the stream need not report anything
        // after a failure. This call is what brings it onto the page.
        self->render();
    }(self, std::move(action));
}

// Rebuilds the whole page from one of three states: loading, failed or ready. The first two return
// early, and all buttons are made anew each time, so they can capture the conditions of this one
// render.
void IndexSettingsContent::render() {
    const auto s = ui::schemeOf(this);
    clearLayout(_layout);
    const IndexSettingsState& state = _cubit->state();
    if (std::holds_alternative<IndexSettingsLoading>(state)) {
        // Three grey bars of the height 58 stand where folder cards will appear.
        for (int i = 0; i < 3; ++i) {
            auto* card =
                new Panel(12, paint::scaleAlpha(s.surfaceContainerHighest, 0.45), std::nullopt, this);
            card->setFixedHeight(58);
            _layout->addWidget(card);
            _layout->addSpacing(8);
        }
        _layout->addStretch(1);
        return;
    }
    auto cubit = _cubit;
    if (const auto* failure = std::get_if<IndexSettingsFailure>(&state)) {
        _layout->addWidget(chat::chatText(failure->message, this, 14, 400, s.error, 0, this));
        _layout->addSpacing(10);
        // A failed walk can be tried again without leaving the page.
        _layout->addWidget(
            ui::TovikAppButton::outlined(u"Retry"_s, [cubit] { cubit->load(); }, {.expand = false}), 0,
            Qt::AlignLeft);
        _layout->addStretch(1);
        return;
    }
    // std::get throws when the state holds another alternative, so loading and failure must have
    // returned before this line. A new kind of state needs its own branch above it.
    const auto& ready = std::get<IndexSettingsReady>(state);
    // One reindexing run locks the page: while a folder is set here, adding, removing and
    // reindexing others are all disabled. The render that follows its end makes enabled buttons
    // again.
    const bool editable = !ready.reindexingFolder;
    QPointer<IndexSettingsContent> self(this);
    // Puts a section title with its count on the page, such as "Excluded folders  2", with the
    // description below. `action` may be null, in which case the texts take the whole row.
    const auto header = [&](const QString& title, qsizetype count, const QString& description,
                            QWidget* action) {
        auto* row = new QHBoxLayout;
        auto* c = new QVBoxLayout;
        c->setSpacing(4);
        c->addWidget(
            chat::chatText(title + u"  "_s + QString::number(count), this, 16, 700, s.onSurface, 1, this));
        c->addWidget(
            chat::chatText(description, this, 12, 400, paint::scaleAlpha(s.onSurfaceVariant, 0.8), 0, this));
        row->addLayout(c, 1);
        if (action) row->addWidget(action, 0, Qt::AlignTop);
        _layout->addLayout(row);
        _layout->addSpacing(14);
    };
    auto* add = ui::TovikAppButton::elevated(u"Add folder"_s,
                                             [self, cubit, editable] {
                                                 // `editable` is the value at the time this button
                                                 // was made; a later state makes a new button with
                                                 // its own value.
                                                 if (!self || !editable) return;
                                                 // This lambda is a coroutine that uses its captured
                                                 // cubit after two waits. That holds because
                                                 // runAction stores the closure for as long as the
                                                 // coroutine runs; called as a temporary, the capture
                                                 // would be gone after the first wait.
                                                 self->runAction([cubit]() -> QCoro::Task<void> {
                                                     auto picking = core::AppFilePicker::pickDirectory();
                                                     const std::optional<QString> folder = co_await picking;
                                                     // No folder means that the picker was cancelled,
                                                     // which is a normal end and not an error.
                                                     if (!folder) co_return;
                                                     auto adding = cubit->addExclusion(*folder);
                                                     co_await adding;
                                                 });
                                             },
                                             {.expand = false});
    add->setEnabled(editable);
    header(u"Excluded folders"_s, ready.exclusions.size(),
           u"These folders and their contents are left out of indexing."_s, add);
    // Appends one card to the page, for excluded and indexed folders alike. `trailing` moves into
    // the card through its layout. An empty subtitle is left out, and every read failure gets a
    // line of its own under the path.
    const auto folderCard = [&](const QString& path, QWidget* trailing, const QString& subtitle,
                                const QList<IndexReadFailure>& failures) {
        auto* card = new Panel(12, std::nullopt, paint::scaleAlpha(s.outlineVariant, 0.5), this);
        card->setObjectName(u"indexFolder:"_s + path);
        auto* r = ui::hbox(card, 12, QMargins(12, 10, 12, 10));
        r->addWidget(iconTile(34, 8, 0xe2c7, 18, s.primary, card), 0, Qt::AlignTop);
        auto* c = new QVBoxLayout;
        c->setSpacing(3);
        c->addWidget(chat::chatText(settingsFolderName(path), this, 14, 600, s.onSurface, 1, card));
        c->addWidget(chat::chatText(path, this, 11, 400, s.onSurfaceVariant, 1, card));
        if (!subtitle.isEmpty())
            c->addWidget(chat::chatText(subtitle, this, 12, 500, s.onSurfaceVariant, 1, card));
        for (const IndexReadFailure& f : failures)
            c->addWidget(chat::chatText(f.path + u": "_s + f.message, this, 11, 400, s.error, 2, card));
        r->addLayout(c, 1);
        if (trailing) r->addWidget(trailing, 0, Qt::AlignVCenter);
        _layout->addWidget(card);
        _layout->addSpacing(8);
    };
    if (ready.exclusions.isEmpty()) {
        _layout->addWidget(emptyBox(this, 0xe2c7, u"No excluded folders"_s,
                                    u"Folders added here are left out of indexing."_s, this));
        _layout->addSpacing(8);
    }
    for (const QString& folder : ready.exclusions) {
        // `folder` is copied into the callback, because the list it comes from belongs to a state
        // that may be replaced before the click.
        auto* remove = dangerButton(this, u"Remove"_s, std::nullopt, [self, cubit, folder, editable] {
            if (!self || !editable) return;
            self->runAction([cubit, folder]() { return cubit->removeExclusion(folder); });
        });
        remove->setEnabled(editable);
        folderCard(folder, remove, QString(), {});
    }
    // The message stands below the excluded folders because adding and removing there are the two
    // actions that go through runAction.
    if (!_actionError.isEmpty()) {
        _layout->addWidget(chat::chatText(_actionError, this, 12, 500, s.error, 0, this));
        _layout->addSpacing(8);
    }
    _layout->addSpacing(16);
    header(u"Indexed folders"_s, ready.folders.size(),
           u"Folders granted to the agent and already stored in the index."_s, nullptr);
    if (ready.folders.isEmpty())
        _layout->addWidget(emptyBox(this, 0xe2c7, u"No indexed folders"_s,
                                    u"Granted folders appear here after they are indexed."_s, this));
    for (const IndexedFolderStatus& f : ready.folders) {
        // With no folder being reindexed the optional is empty and compares unequal to every path.
        // Otherwise the one matching card shows a spinner, and the other cards show disabled
        // buttons.
        const bool busy = ready.reindexingFolder == f.path;
        QWidget* trailing;
        if (busy) {
            trailing = new ui::TovikSpinner(8, s.primary, this);
        } else {
            const QString folder = f.path;
            auto* button =
                ui::TovikAppButton::outlined(u"Reindex"_s, [cubit, folder] { cubit->reindexFolder(folder); },
                                             {.expand = false, .height = 32});
            button->setEnabled(editable);
            trailing = button;
        }
        // The size and the finish label are filled in by a single call with two arguments, so a
        // percent sign in the first can't be mistaken for a place of the second. %3 follows %2
        // without a space, so any separator has to come from indexFinishedLabel itself.
        const QString subtitle = f.indexed
                                     ? QStringLiteral("%1 files · %2%3")
                                           .arg(f.fileCount)
                                           .arg(indexByteSize(f.totalBytes), indexFinishedLabel(f.finishedAt))
                                     : u"Not indexed"_s;
        folderCard(f.path, trailing, subtitle, f.failures);
    }
    _layout->addStretch(1);
}

// --- the dialog ----------------------------------------------------------------------------------

RovivodSettingsDialog::RovivodSettingsDialog(Options options, QWidget* parent)
    : QWidget(parent), _options(std::move(options)), _tab(_options.initialTab) {
    setObjectName(u"rovivodSettingsDialog"_s);
    _connectors = std::make_shared<ConnectorsCubit>(_options.catalog);  // loads at once
    _permissions = makePermissionsCubit();
    setMinimumSize(640, 460);
    setMaximumSize(880, 620);
    build();
    QPointer<RovivodSettingsDialog> self(this);
    _connectorsSub = _connectors->stream().listen([self](const ConnectorsState& st) {
        if (self) self->_badge->setInputs(st.connectedCount(), st.connectedLogoUrls());
    });
    render();
}

// Makes the fixed parts: sidebar, title bar and an empty scroll area. It sets `_sidebar`,
// `_title`, `_badge` and `_scroll` anew on each run, so pointers to the previous ones are dead
// after a theme change, and render has to follow to fill them.
void RovivodSettingsDialog::build() {
    const auto s = ui::schemeOf(this);
    // The margin of one pixel leaves the border of the frame around the dialog visible.
    auto* row = ui::hbox(this, 0, QMargins(1, 1, 1, 1));
    _sidebar = new Panel(0, paint::scaleAlpha(s.surfaceContainerLowest, 0.6), std::nullopt, this);
    _sidebar->setFixedWidth(230);
    row->addWidget(_sidebar);
    auto* divider = new Panel(0, paint::scaleAlpha(s.outlineVariant, 0.4), std::nullopt, this);
    divider->setFixedWidth(1);
    row->addWidget(divider);
    auto* column = new QVBoxLayout;
    column->setSpacing(0);
    auto* head = new QHBoxLayout;
    head->setContentsMargins(28, 16, 16, 16);
    _title = chat::chatText(QString(), this, 18, 700, s.onSurface, 1, this);
    head->addWidget(_title, 1);
    _badge = new ConnectedBadge(this);
    head->addWidget(_badge);
    head->addSpacing(8);
    QPointer<RovivodSettingsDialog> self(this);
    auto* close =
        ui::TovikAppButton::icon(ui::TovikIcon::material(0xe5cd).withSize(20).withColor(s.onSurfaceVariant),
                                 [self] {
                                     if (self) ui::popRoute(self);
                                 },
                                 {});
    close->setToolTip(u"Close"_s);
    close->setObjectName(u"settingsClose"_s);
    head->addWidget(close);
    column->addLayout(head);
    auto* hdiv = new Panel(0, paint::scaleAlpha(s.outlineVariant, 0.4), std::nullopt, this);
    hdiv->setFixedHeight(1);
    column->addWidget(hdiv);
    _scroll = settings_ui::plainScroll(this);
    column->addWidget(_scroll, 1);
    row->addLayout(column, 1);
}

// The sidebar and the content fill squares: cut to the frame's rounded corners, inside its border.
void RovivodSettingsDialog::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    QPainterPath path;
    // The frame is rounded by 16 and its border is 1 px wide, so the curve inside it has the
    // radius 16 - 1 = 15. Change this together with the radius given to DialogFrame in show.
    path.addRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 15, 15);
    setMask(QRegion(path.toFillPolygon().toPolygon()));
}

// The frame around the dialog at its width, in the colours of the theme in effect at `at`.
void RovivodSettingsDialog::colourFrame(QWidget* frame, const QWidget* at) {
    // A parent that is not a Panel, or no parent at all, makes the cast null and nothing is
    // coloured. The dialog can therefore also stand in another container.
    if (auto* panel = dynamic_cast<Panel*>(frame))
        panel->recolour(ui::schemeOf(at).surface, paint::scaleAlpha(ui::schemeOf(at).outlineVariant, 0.4));
}

bool RovivodSettingsDialog::event(QEvent* event) {
    // Its parts take their colours when made: a theme change makes them anew, once every widget
    // heard of it. The tab, the search and the lists live in their state holders; the scroll stays.
    if (event->type() == core::ThemeScope::themeChangedEvent())
        QTimer::singleShot(0, this, [this] {
            // Read before the children are deleted, as `_scroll` is one of them.
            const int scrolled = _scroll->verticalScrollBar()->value();
            colourFrame(parentWidget(), this);
            // The old layout has to go first: a widget holds just one, and the one that build
            // makes would not be installed beside it. Deleting a layout leaves its widgets in
            // place, so they are deleted separately in the next step.
            delete layout();
            qDeleteAll(findChildren<QWidget*>(Qt::FindDirectChildrenOnly));
            build();
            render();
            // The new content is laid out after this function returns, and until then the scroll
            // bar has no proper range: setting 300 on a range of 0 to 0 would give 0. The second
            // timer waits for that layout, and the guard covers a further rebuild in between.
            QPointer<QScrollArea> scroll(_scroll);
            QTimer::singleShot(0, this, [scroll, scrolled] {
                if (scroll) scroll->verticalScrollBar()->setValue(scrolled);
            });
        });
    return QWidget::event(event);
}

// The popover is shared by the whole application, so it would stay on screen without its card. The
// cubits are closed explicitly because callbacks may still hold references to them, so releasing
// the dialog's own need not end them.
RovivodSettingsDialog::~RovivodSettingsDialog() {
    ConnectorCard::hidePopover();
    _connectors->close();
    _permissions->close();
}

QString RovivodSettingsDialog::title() const {
    return _title->text();
}

void RovivodSettingsDialog::selectTab(RovivodSettingsTab tab) {
    // Choosing the shown tab again changes nothing, which spares the content from being rebuilt
    // and scrolled back to its top.
    if (tab == _tab) return;
    _tab = tab;
    render();
}

// Fills the shell for the current tab: sidebar items, title, badge and a new content widget. What
// the user sees in the content survives only as far as the cubits hold it, since the previous
// widget is discarded.
void RovivodSettingsDialog::render() {
    const auto s = ui::schemeOf(this);
    // The popover belongs to a card in the content that is replaced below.
    ConnectorCard::hidePopover();
    // The sidebar.
    delete _sidebar->layout();
    for (QWidget* w : _sidebar->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) w->deleteLater();
    auto* side = ui::vbox(_sidebar, 4, QMargins(12, 20, 12, 12));
    QPointer<RovivodSettingsDialog> self(this);
    for (RovivodSettingsTab tab : {RovivodSettingsTab::permissions, RovivodSettingsTab::connectors}) {
        const bool selected = tab == _tab;
        // The selected item has a constant fill and no hover colour; the other one is transparent
        // until the pointer is over it.
        auto* item = new TapPanel(
            10, selected ? paint::scaleAlpha(s.surfaceContainerHighest, 0.75) : QColor(Qt::transparent),
            selected ? std::nullopt : std::optional(paint::scaleAlpha(s.surfaceContainerHighest, 0.35)),
            std::nullopt, _sidebar);
        item->setObjectName(u"settingsTab:"_s + settingsTabLabel(tab));
        auto* r = ui::hbox(item, 10, QMargins(12, 10, 12, 10));
        const QColor ink = selected ? s.onSurface : paint::scaleAlpha(s.onSurfaceVariant, 0.8);
        const char32_t glyph = tab == RovivodSettingsTab::permissions ? (selected ? 0xe32a : 0xe9e0)
                                                                      : (selected ? 0xefe6 : 0xe157);
        auto* icon = new chat::IconTile(QSize(18, 18), ui::BoxDecoration{},
                                        ui::TovikIcon::material(glyph).withSize(18).withColor(ink), item);
        // The icon and the label let the mouse through, so that a press on them reaches the row,
        // which is the actual button.
        icon->setAttribute(Qt::WA_TransparentForMouseEvents);
        r->addWidget(icon);
        auto* label = chat::chatText(settingsTabLabel(tab), this, 14, selected ? 600 : 500, ink, 1, item);
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
        r->addWidget(label, 1);
        connect(item, &QAbstractButton::clicked, this, [self, tab] {
            // Switching the tab discards the item whose click is being handled. Waiting for the
            // next turn of the event loop lets that click finish first, and the second test covers
            // a dialog closed in between.
            if (self)
                QTimer::singleShot(0, self, [self, tab] {
                    if (self) self->selectTab(tab);
                });
        });
        side->addWidget(item);
    }
    side->addStretch(1);
    // The header and the content.
    const bool connectors = _tab == RovivodSettingsTab::connectors;
    // The connectors tab is the one whose heading differs from its sidebar label.
    _title->setText(connectors ? u"Connect Apps"_s : settingsTabLabel(_tab));
    _badge->setVisible(connectors);
    // A badge fresh from build shows nothing yet, and the stream speaks up just for later changes,
    // so the present count and logos are set here.
    _badge->setInputs(_connectors->state().connectedCount(), _connectors->state().connectedLogoUrls());
    // Has no parent yet; the scroll area takes it over at the end of this function.
    auto* holder = new QWidget;
    holder->setAutoFillBackground(false);
    auto* c = new QVBoxLayout(holder);
    c->setContentsMargins(28, 24, 28, 24);
    if (connectors) {
        ConnectorsSettingsContent::Callbacks cb;
        // The callbacks are copied and not moved out of `_options`, because each switch back to
        // this tab and each theme change needs them again.
        cb.onConnectFinished = _options.onConnectFinished;
        cb.onConnectStarted = _options.onConnectStarted;
        cb.closeSurface = [self] {
            if (self) ui::popRoute(self);
        };
        auto* content = new ConnectorsSettingsContent(_connectors, cb, holder);
        // The scroll area outlives the content from one tab to the next, so every new content has
        // to be connected to it again for scrolling to hide the popover.
        content->watchScroll(_scroll);
        c->addWidget(content);
    } else {
        c->addWidget(new PermissionsSettingsContent(_permissions, holder));
    }
    // setWidget would delete the previous content at once. Taking it out first lets it last until
    // the event loop, in case a call from inside that content is still under way.
    if (QWidget* old = _scroll->takeWidget()) old->deleteLater();
    _scroll->setWidget(holder);
}

// The task ends when the dialog or page is closed, not when it appears. A null context gives no
// window and ends it immediately without showing anything.
QCoro::Task<void> RovivodSettingsDialog::show(QWidget* context, Options options) {
    QWidget* host = context ? context->window() : nullptr;
    if (!host) co_return;
    // A window 600 wide gets the dialog; one of 599 gets the pages. The choice is made once at
    // opening, so resizing the window later does not switch the shape.
    if (host->width() >= 600) {
        auto* frame = new DialogFrame(16, std::nullopt, std::nullopt, nullptr);
        colourFrame(frame, context);
        auto* l = new QVBoxLayout(frame);
        l->setContentsMargins(0, 0, 0, 0);
        auto* dialog = new RovivodSettingsDialog(std::move(options), frame);
        l->addWidget(dialog);
        // Has to be set before the push: DialogFrame reports its maximum size as its size hint,
        // and that is what the route sizes it by. The numbers match the dialog's own maximum.
        frame->setMaximumSize(880, 620);
        ui::ModalRoute::Options o;
        o.sideInset = 32;
        o.verticalInset = 24;
        o.maxWidth = 880;
        ui::ModalRoute* route = ui::ModalRoute::push(context, frame, o);
        if (!route) co_return;
        // Kept in a local so that the wait does not reach through `route`, which may be gone by
        // the time the dialog is closed.
        auto completion = route->completion();
        const std::optional<std::any> closed = co_await *completion;
        Q_UNUSED(closed);
        co_return;
    }
    // A request for the connectors opens their page directly. Any other tab starts at the list,
    // from which the pages are opened one by one.
    SettingsPage* page =
        options.initialTab == RovivodSettingsTab::connectors
            ? makeConnectorsPage(options.catalog, options.onConnectFinished, options.onConnectStarted)
            : makeSettingsListPage(options.catalog);
    auto pushing = pushSettingsPage(context, page);
    co_await pushing;
}

// --- narrow pages --------------------------------------------------------------------------------

SettingsPage::SettingsPage(const QString& title, QWidget* parent) : QWidget(parent), _titleText(title) {
    setObjectName(u"settingsPage:"_s + title);
    setAutoFillBackground(true);
    build();
}

// Runs from the constructor and again after every theme change, so it may rely on nothing but the
// stored title and action. The page paints its own background, and the palette is set here so that
// it follows the new theme.
void SettingsPage::build() {
    QPalette pal = palette();
    pal.setColor(QPalette::Window, ui::schemeOf(this).surface);
    setPalette(pal);
    const auto s = ui::schemeOf(this);
    auto* column = ui::vbox(this, 0);
    // Made without a parent, since the page already has `column` as its layout; addLayout below
    // adopts it.
    auto* bar = ui::hbox(nullptr, 8, QMargins(8, 8, 16, 8));
    QPointer<SettingsPage> self(this);
    auto* back = ui::TovikAppButton::icon(ui::TovikIcon::material(0xe5c4).withSize(22).withColor(s.onSurface),
                                          [self] {
                                              if (self) ui::popRoute(self);
                                          },
                                          {});
    back->setObjectName(u"settingsBack"_s);
    back->setToolTip(u"Back"_s);
    bar->addWidget(back);
    bar->addWidget(chat::chatText(_titleText, this, 18, 700, s.onSurface, 1, this), 1);
    _actionSlot = new QWidget(this);
    auto* al = new QHBoxLayout(_actionSlot);
    al->setContentsMargins(0, 0, 0, 0);
    // Not yet set on the first run, which happens in the constructor before setAction can be
    // called. On a rebuild the surviving action moves into the new slot here.
    if (_action) {
        _action->setParent(_actionSlot);
        al->addWidget(_action);
    }
    bar->addWidget(_actionSlot);
    column->addLayout(bar);
    _scroll = settings_ui::plainScroll(this);
    column->addWidget(_scroll, 1);
}

bool SettingsPage::event(QEvent* event) {
    // Made anew once every widget heard of the change; the action (it paints in the theme in effect)
    // moves over, and the body comes back at the place it was scrolled to.
    if (event->type() == core::ThemeScope::themeChangedEvent() && !_rebuildPending) {
        // Several theme events before the timer fires lead to one rebuild. The flag is cleared at
        // the start of the work, so a change that comes later is not lost.
        _rebuildPending = true;
        QTimer::singleShot(0, this, [this] {
            _rebuildPending = false;
            const int scrolled = _scroll->verticalScrollBar()->value();
            // Takes the action out of the widget tree, or deleting the children below would delete
            // it with the old bar.
            if (_action) _action->setParent(nullptr);
            ConnectorCard::hidePopover();
            delete layout();
            qDeleteAll(findChildren<QWidget*>(Qt::FindDirectChildrenOnly));
            build();
            // Changing a widget's parent hides it in Qt, so the action has to be shown again after
            // its two moves.
            if (_action) _action->show();
            // Calls the stored maker once more. The new body shows the same data because the maker
            // holds the cubit, which is not touched by the rebuild.
            placeBody();
            QPointer<QScrollArea> scroll(_scroll);
            // Delayed for the same reason as in the dialog: before the new body is laid out, the
            // bar would clamp the value to its still empty range.
            QTimer::singleShot(0, this, [scroll, scrolled] {
                if (scroll) scroll->verticalScrollBar()->setValue(scrolled);
            });
        });
    }
    return QWidget::event(event);
}

SettingsPage::~SettingsPage() {
    ConnectorCard::hidePopover();
    // Runs while the child widgets still exist, as they are deleted later by the base class. Their
    // callbacks therefore have to put up with a cubit that is already closed.
    if (onRemoved) onRemoved();
}

// Takes a function and not a widget, because a theme change destroys the body and asks for
// another. `make` has to return a new widget on each call and keep lasting state outside of it.
void SettingsPage::setBody(std::function<QWidget*()> make) {
    _makeBody = std::move(make);
    placeBody();
}

void SettingsPage::placeBody() {
    // A theme change may come before a body was set; the page then simply stays empty.
    if (!_makeBody) return;
    auto* holder = new QWidget;
    auto* l = new QVBoxLayout(holder);
    l->setContentsMargins(16, 16, 16, 16);
    QWidget* body = _makeBody();
    // The makers may create the body as a child of the page, which gives it a theme to read while
    // it is built. Here it moves into the holder, so that it scrolls and goes away with it.
    body->setParent(holder);
    l->addWidget(body);
    // Takes up the spare height, so a short body stays at the top instead of being stretched.
    l->addStretch(1);
    _scroll->setWidget(holder);
}

// The action must not be null. It is remembered as well as placed, so that event can carry it over
// to the bar that a rebuild makes.
void SettingsPage::setAction(QWidget* action) {
    _action = action;
    action->setParent(_actionSlot);
    _actionSlot->layout()->addWidget(action);
}

// Takes over `page` and ends when it is closed. If no route could be opened the page is deleted
// here, which also runs its onRemoved and so closes its cubit.
QCoro::Task<void> pushSettingsPage(QWidget* context, SettingsPage* page) {
    page->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    ui::ModalRoute* route = ui::ModalRoute::push(context, page, ui::ModalRoute::Options::fullWindow());
    if (!route) {
        delete page;
        co_return;
    }
    auto completion = route->completion();
    const std::optional<std::any> closed = co_await *completion;
    Q_UNUSED(closed);
}

namespace {

// The narrow settings list: a tile for each page.
QWidget* settingsListBody(SettingsPage* page, const std::shared_ptr<AgentConnectorCatalog>& catalog) {
    const auto s = ui::schemeOf(page);
    auto* body = new QWidget;
    auto* c = ui::vbox(body, 8);
    struct Tile {
        char32_t glyph;
        QString title, subtitle;
        std::function<SettingsPage*()> make;
    };
    // Each tile holds a function and not a page: a page and its cubit come into being at the
    // click, and every opening starts with fresh ones.
    const Tile tiles[] = {
        {0xe32a, u"Permissions"_s, u"Manage permissions and access controls"_s,
         [] { return makePermissionsPage(); }},
        {0xe157, u"Connectors"_s, u"Configure integrations and connectors"_s,
         [catalog] { return makeConnectorsPage(catalog, {}, {}); }},
        {0xf02f, u"Index"_s, u"Indexed folders and file counts"_s, [] { return makeIndexPage(); }},
    };
    for (const Tile& t : tiles) {
        auto* tile = new TapPanel(12, paint::scaleAlpha(s.surfaceContainerHighest, 0.3),
                                  paint::scaleAlpha(s.surfaceContainerHighest, 0.5),
                                  paint::scaleAlpha(s.outlineVariant, 0.3), body);
        tile->setObjectName(u"settingsTile:"_s + t.title);
        auto* r = ui::hbox(tile, 14, QMargins(16, 14, 16, 14));
        auto* icon = iconTile(36, 8, t.glyph, 18, s.primary, tile);
        icon->setAttribute(Qt::WA_TransparentForMouseEvents);
        r->addWidget(icon);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(2);
        auto* title = chat::chatText(t.title, page, 14, 600, s.onSurface, 1, tile);
        auto* sub = chat::chatText(t.subtitle, page, 12, 400, s.onSurfaceVariant, 1, tile);
        title->setAttribute(Qt::WA_TransparentForMouseEvents);
        sub->setAttribute(Qt::WA_TransparentForMouseEvents);
        texts->addWidget(title);
        texts->addWidget(sub);
        r->addLayout(texts, 1);
        auto* chevron = new chat::IconTile(
            QSize(20, 20), ui::BoxDecoration{},
            ui::TovikIcon::material(0xe5cc).withSize(20).withColor(s.onSurfaceVariant), tile);
        chevron->setAttribute(Qt::WA_TransparentForMouseEvents);
        r->addWidget(chevron);
        // Copied for the click handler, as `tiles` is local and gone once this function returns.
        auto make = t.make;
        // The tile is also the context of the connection, so the handler goes away with it. The
        // task is dropped: the page runs on its own and nothing here waits for it to close.
        QObject::connect(tile, &QAbstractButton::clicked, tile,
                         [tile, make] { pushSettingsPage(tile, make()); });
        c->addWidget(tile);
    }
    return body;
}

}  // namespace

SettingsPage* makeSettingsListPage(std::shared_ptr<AgentConnectorCatalog> catalog) {
    auto* page = new SettingsPage(u"Settings"_s);
    // The plain `page` pointer is valid whenever this runs, because the function is stored in the
    // page and called by it alone.
    page->setBody([page, catalog] { return settingsListBody(page, catalog); });
    return page;
}

SettingsPage* makePermissionsPage() {
    auto* page = new SettingsPage(u"Permissions"_s);
    // Made outside the body's maker so that all bodies of this page share it. Inside, each theme
    // change would start over with a new cubit, and onRemoved could not close the right one.
    auto cubit = makePermissionsCubit();
    page->setBody([cubit, page] { return new PermissionsSettingsContent(cubit, page); });
    page->onRemoved = [cubit] { cubit->close(); };
    return page;
}

SettingsPage* makeConnectorsPage(std::shared_ptr<AgentConnectorCatalog> catalog,
                                 std::function<void()> onConnectFinished,
                                 std::function<void()> onConnectStarted) {
    auto* page = new SettingsPage(u"Connect Apps"_s);
    auto cubit = std::make_shared<ConnectorsCubit>(std::move(catalog));
    // The badge becomes the page's action, so it survives rebuilds and one subscription is enough
    // for the life of the page.
    auto* badge = new ConnectedBadge(page);
    page->setAction(badge);
    QPointer<ConnectedBadge> badgeGuard(badge);
    auto sub =
        std::make_shared<StreamSubscription>(cubit->stream().listen([badgeGuard](const ConnectorsState& st) {
            if (badgeGuard) badgeGuard->setInputs(st.connectedCount(), st.connectedLogoUrls());
        }));
    ConnectorsSettingsContent::Callbacks cb;
    cb.onConnectFinished = std::move(onConnectFinished);
    cb.onConnectStarted = std::move(onConnectStarted);
    QPointer<SettingsPage> guard(page);
    // Guarded, unlike the body's maker: the list calls this on its own account, possibly when the
    // page has already been closed.
    cb.closeSurface = [guard] {
        if (guard) ui::popRoute(guard);
    };
    page->setBody([cubit, cb, page] {
        auto* content = new ConnectorsSettingsContent(cubit, cb, page);
        content->watchScroll(page->scrollArea());
        return content;
    });
    page->onRemoved = [cubit, sub] {
        // Cancelled before the cubit is closed, so that nothing sent while closing reaches the
        // badge.
        sub->cancel();
        cubit->close();
    };
    return page;
}

SettingsPage* makeIndexPage() {
    auto* page = new SettingsPage(u"Index"_s);
    // Each of the four services may be null when it was not registered. As on the other pages, the
    // cubit is made once here, shared by all bodies and closed when the page is destroyed.
    auto cubit = std::make_shared<IndexSettingsCubit>(
        registeredOrNull<IndexExclusionStore>(), registeredOrNull<DirectoryFileIndex>(),
        registeredOrNull<FolderReadGrantStore>(), registeredOrNull<FolderWriteGrantStore>());
    page->setBody([cubit, page] { return new IndexSettingsContent(cubit, page); });
    page->onRemoved = [cubit] { cubit->close(); };
    return page;
}

}  // namespace tovik::rovivod_ai
