/*
 * Shows the update cubit's state as a modal dialog above a wrapped child widget. UpdateListener
 * follows status changes and opens, keeps, replaces or closes the route, while UpdateDialog inside
 * it redraws on the states the stream delivers, progress included. Wording, buttons and
 * closability come from desktopUpdateDialogTexts; the dialog then picks a button's action by
 * comparing its label, so a label must be changed in both places. Presses only call the cubit, and
 * the state it emits comes back through the stream to change what is shown.
 */
#include "features/app_update/presentation/desktop_update_dialog.h"

#include "features/app_update/domain/desktop_update_service.h"

#include "app_shimmer_kit/shimmer_widgets.h"
#include "core/theme/theme_scope.h"
#include "core/theme/theme_tokens.h"
#include "features/app_update/presentation/desktop_update_cubit.h"
#include "platform/async/stream.h"
#include "ui_kit/components/buttons/tovik_app_button.h"
#include "ui_kit/components/dialogs/tovik_app_dialog.h"
#include "ui_kit/public/theme_of.h"
#include "ui_kit/public/tovik_glyph.h"
#include "ui_kit/public/tovik_panel.h"
#include "ui_kit/public/tovik_styled_text.h"
#include "ui_kit/src/widgets/box_layouts.h"
#include "ui_kit/src/widgets/material_icons.h"
#include "ui_kit/src/widgets/modal_route.h"
#include "ui_kit/src/widgets/tovik_spinner.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QPointer>
#include <QProgressBar>
#include <QScrollArea>
#include <QStackedLayout>

namespace tovik::app_update {
namespace {
namespace update_dialog {

using S = DesktopUpdateStatus;

QString appName() {
    return QStringLiteral("Tovik.com");
}

// Carries its own leading space, so a sentence reads well either way: "An update (v1.4.0) is
// ready" or, with no version, "An update is ready".
QString versionSuffix(const DesktopOfflineUpdateState& s) {
    return s.updateInfo && !s.updateInfo->version.isEmpty()
               ? QStringLiteral(" (v") + s.updateInfo->version + u')'
               : QString();
}

// Decides whether a dialog is up at all. Initial, checking and dismissed show none.
bool shows(const DesktopOfflineUpdateState& s) {
    switch (s.status) {
        case S::updateAvailablePrompt:
        case S::downloadingInBackground:
        case S::updateReadyPrompt:
        case S::installing:
            return true;
        case S::error:
            // A failed check with no known release is kept from the user; an error counts once
            // there is a release to retry or an earlier install to report.
            return s.updateInfo.has_value() || s.earlierInstall;
        default:
            return false;
    }
}

void askToCloseApplication(QWidget* context) {
    // The widget is passed as a parameter, not captured: parameters are copied into the coroutine
    // and last through the wait, while captures would die with this temporary lambda at the end of
    // the statement.
    [](QPointer<QWidget> at) -> QCoro::Task<void> {
        ui::TovikAppDialog::Confirmation o;
        o.barrierDismissible = false;
        QCoro::Task<std::optional<bool>> asking = ui::TovikAppDialog::showConfirmation(
            at, QStringLiteral("Close Application"),
            QStringLiteral("An update is required to continue. Would you like to close ") + appName() + u'?',
            QStringLiteral("Close"), o);
        // An answer may be absent as well as false; comparing the optional with true quits only on
        // a clear yes.
        if (co_await asking == true) QCoreApplication::exit(0);
    }(QPointer<QWidget>(context));
}

// The download's circular indicator once the fraction is known: a faint ring with the part done
// drawn over it from the top, clockwise.
class ProgressRing : public QWidget {
  public:
    // Out of range fractions are clamped, so the arc never passes a full turn. Mouse events go
    // through to what lies below.
    ProgressRing(double fraction, QColor color) : _fraction(std::clamp(fraction, 0.0, 1.0)), _color(color) {
        setObjectName(QStringLiteral("update-progress-ring"));
        setFixedSize(16, 16);
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    double fraction() const { return _fraction; }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // Drawn one pixel inside the widget, half the pen's width of 2, so the stroke is not cut
        // at the edges.
        const QRectF box = QRectF(rect()).adjusted(1, 1, -1, -1);
        QColor track = _color;
        track.setAlphaF(0.2);
        p.setPen(QPen(track, 2));
        p.drawEllipse(box);
        p.setPen(QPen(_color, 2, Qt::SolidLine, Qt::RoundCap));
        // Qt counts arcs in sixteenths of a degree from three o'clock, counterclockwise. The start
        // of 90 * 16 is the top and the negative span runs clockwise: a fraction of 0.25 gives
        // -1440, a quarter turn to three o'clock.
        p.drawArc(box, 90 * 16, -qRound(_fraction * 360 * 16));
    }

  private:
    double _fraction;
    QColor _color;
};

// The widget the route holds. It stays the same through a run of states while render replaces the
// one dialog inside its slot.
class UpdateDialog : public QWidget {
  public:
    // Draws the present state first, then redraws for what the stream delivers. The guarded
    // pointer covers a delivery after the widget is gone.
    explicit UpdateDialog(std::shared_ptr<DesktopOfflineUpdateCubit> cubit) : _cubit(std::move(cubit)) {
        setObjectName(QStringLiteral("update-dialog"));
        _slot = new QVBoxLayout(this);
        _slot->setContentsMargins(0, 0, 0, 0);
        render();
        QPointer<UpdateDialog> self(this);
        _subscription = _cubit->stream().listen([self](const DesktopOfflineUpdateState&) {
            if (self) self->render();
        });
    }
    ~UpdateDialog() override { _subscription.cancel(); }

  protected:
    bool event(QEvent* e) override {
        // Its texts and badge take the theme's colours when made: a switch while it shows makes it again.
        if (e->type() == core::ThemeScope::themeChangedEvent()) render();
        return QWidget::event(e);
    }
    // Escape cannot put a forced update away, so it asks whether to close the application instead.
    // Otherwise it dismisses, and a running download goes on in the background. Other keys take
    // the base class's way.
    void keyPressEvent(QKeyEvent* e) override {
        if (e->key() != Qt::Key_Escape) return QWidget::keyPressEvent(e);
        const auto& s = _cubit->state();
        if (s.isForced())
            askToCloseApplication(this);
        else if (s.status == S::installing)
            _cubit->dismissOptionalPrompt();
        else
            _cubit->dismissOptionalPrompt();
    }

  private:
    // Builds the complete dialog from the cubit's present state and then swaps it in. Nothing of
    // the old contents is reused, so a field that matters to the view needs handling only here.
    void render() {
        const auto& st = _cubit->state();
        const DesktopUpdateDialogTexts t = desktopUpdateDialogTexts(*_cubit, appName());
        const auto& s = ui::schemeOf(this);
        auto* content = new QWidget;
        auto* c = ui::vbox(content, 10);
        auto* badge = new ui::TovikPanel(ui::TovikPanel::Style{.fill =
                                                                   [&] {
                                                                       QColor p = s.primary;
                                                                       p.setAlphaF(0.12);
                                                                       return p;
                                                                   }(),
                                                               .border = QColor(Qt::transparent),
                                                               .radius = 28});
        badge->setFixedSize(56, 56);
        ui::hbox(badge)->addWidget(new ui::TovikGlyph(0xe923, 28, s.primary), 0, Qt::AlignCenter);
        c->addWidget(badge, 0, Qt::AlignHCenter);
        // An earlier install's report has no release, so this line is left out there.
        if (st.updateInfo && !st.updateInfo->version.isEmpty())
            c->addWidget(ui::styledText(QStringLiteral("v") + st.updateInfo->version, 12, 500,
                                        s.onSurfaceVariant, 1, Qt::AlignCenter));
        auto* title = ui::styledText(t.title, 20, 700, s.onSurface, 0, Qt::AlignCenter);
        title->setObjectName(QStringLiteral("update-title"));
        c->addWidget(title);
        QColor faded = s.onSurface;
        faded.setAlphaF(0.75);
        auto* message = ui::styledText(t.message, 14, 400, faded, 0, Qt::AlignCenter);
        message->setObjectName(QStringLiteral("update-message"));
        c->addWidget(message);
        if (!t.detail.isEmpty()) {
            auto* detail = ui::styledText(t.detail, 12, 400, s.onSurfaceVariant, 0, Qt::AlignCenter);
            detail->setObjectName(QStringLiteral("update-detail"));
            c->addWidget(detail);
        }
        // Progress takes the place of the release notes while downloading or installing; the other
        // states may show the notes.
        if (st.status == S::downloadingInBackground || st.status == S::installing) {
            auto* bar = new QProgressBar;
            bar->setObjectName(QStringLiteral("update-progress"));
            bar->setTextVisible(false);
            bar->setFixedHeight(6);
            // A fraction of 0 counts as unknown, since the download state begins with 0 before the
            // first report.
            const bool known = st.status == S::downloadingInBackground && st.downloadProgress > 0;
            // A range of 0 to 0 makes Qt draw a busy bar without a value. Otherwise the bar counts
            // in thousandths: 0.1234 becomes 123.
            bar->setRange(0, known ? 1000 : 0);
            if (known) bar->setValue(int(std::clamp(st.downloadProgress, 0.0, 1.0) * 1000));
            c->addWidget(bar);
            // Beside the text, the fraction as a ring once it is known, else a spinner (also while
            // installing, which has no fraction).
            auto* status = new QWidget;
            auto* row = ui::hbox(status, 8);
            row->addStretch(1);
            if (known) {
                row->addWidget(new ProgressRing(st.downloadProgress, s.primary), 0, Qt::AlignVCenter);
            } else {
                auto* spinner = new ui::TovikSpinner(8, s.primary);
                spinner->setObjectName(QStringLiteral("update-spinner"));
                row->addWidget(spinner, 0, Qt::AlignVCenter);
            }
            // The installing text is chosen by status because the old download numbers are still
            // in the state.
            auto* label = ui::styledText(st.status == S::installing ? QStringLiteral("Installing update...")
                                                                    : desktopUpdateProgressText(st),
                                         12, 400, s.onSurfaceVariant, 1);
            label->setObjectName(QStringLiteral("update-progress-text"));
            row->addWidget(label, 0, Qt::AlignVCenter);
            row->addStretch(1);
            c->addWidget(status);
        } else if (st.updateInfo && st.updateInfo->releaseNotes &&
                   !st.updateInfo->releaseNotes->trimmed().isEmpty()) {
            // Made only when the notes hold more than white space, so no empty panel with a
            // heading appears.
            auto* notes = new ui::TovikPanel(ui::TovikPanel::Style{.radius = core::tokens::radius::lg});
            notes->setObjectName(QStringLiteral("update-notes"));
            auto* nc = ui::vbox(notes, 6, QMargins(12, 10, 12, 10));
            auto* head = new QWidget;
            auto* hr = ui::hbox(head, 6);
            hr->addWidget(new ui::TovikGlyph(0xe65f, 16, s.primary));
            hr->addWidget(ui::styledText(QStringLiteral("WHAT'S NEW"), 12, 700, s.onSurface, 1), 1);
            nc->addWidget(head);
            auto* scroll = new QScrollArea;
            scroll->setFrameShape(QFrame::NoFrame);
            scroll->setWidgetResizable(true);
            scroll->setWidget(ui::styledText(st.updateInfo->releaseNotes->trimmed(), 13, 400, s.onSurface));
            // Of the panel's 130 the text gets 90, and the rest is left for the heading row and
            // margins. Longer notes scroll instead of stretching the dialog.
            scroll->setMaximumHeight(130 - 40);
            nc->addWidget(scroll);
            notes->setMaximumHeight(130);
            c->addWidget(notes);
        }
        ui::TovikAppDialog::Options o;
        o.content = content;
        o.maxWidth = 440;
        // The buttons share the row equally, 12 apart (the dialog's own row sets them edge to edge
        // at their hints, where two outlines read as one control).
        o.actionsAlignment = Qt::AlignJustify;
        o.showClose = t.closable;
        auto* actions = new QWidget;
        actions->setObjectName(QStringLiteral("update-actions"));
        auto* row = ui::hbox(actions, 12);
        // The handlers hold the cubit and not this widget, because a press can change the state
        // and so replace the very button that was pressed.
        auto cubit = _cubit;
        // The close button works as a dismissal, so after an optional prompt is closed the cubit's
        // state agrees with what is on screen.
        o.onClose = [cubit] { cubit->dismissOptionalPrompt(); };
        for (const QString& label : t.buttons) {
            ui::TovikAppButton::Options b;
            b.size = ui::TovikAppButtonSize::large;
            // Half of a 440-wide dialog's row: the large size's side room cut "Restart to Update"
            // and its icon to "Restart to Upd...".
            b.padding = QMargins(12, 0, 12, 0);
            // The labels that put the update aside are outlined, and those that go on with it are
            // filled.
            const bool outlined = label == u"Later" || label == u"Cancel";
            // Labels are matched by their exact text. Whatever is not named below falls through to
            // startDownload, which is meant for "Update Now" and "Retry"; a new label with another
            // purpose needs its own branch.
            std::function<void()> act;
            if (label == u"Later")
                act = st.status == S::updateReadyPrompt
                          ? std::function<void()>([cubit] { cubit->dismissUpdateReadyPrompt(); })
                          : std::function<void()>([cubit] { cubit->dismissOptionalPrompt(); });
            else if (label == u"Cancel")
                act = [cubit] { cubit->dismissOptionalPrompt(); };
            else if (label == u"Restart to Update") {
                b.prefix = ui::TovikIcon::material(0xf053);
                act = [cubit] { cubit->restartAndInstall(); };
            } else {
                if (label == u"Update Now") b.prefix = ui::TovikIcon::material(0xe5db);
                act = [cubit] { cubit->startDownload(); };
            }
            auto* button = outlined ? ui::TovikAppButton::outlined(label, act, b)
                                    : ui::TovikAppButton::elevated(label, act, b);
            button->setObjectName(QStringLiteral("update-button"));
            row->addWidget(button, 1);
        }
        // Installing and a forced download have no buttons. The row has no parent yet, so it must
        // be deleted here or nothing would own it.
        if (t.buttons.isEmpty())
            delete actions;
        else
            o.actions << actions;
        auto* dialog = new ui::TovikAppDialog(o);
        // The slot holds one dialog at a time; without clearing it the new one would be stacked
        // under the old.
        ui::clearLayout(_slot);
        _slot->addWidget(dialog);
        // Lets the widget take the focus, without which Escape would not reach keyPressEvent.
        setFocusPolicy(Qt::StrongFocus);
    }

    std::shared_ptr<DesktopOfflineUpdateCubit> _cubit;
    QVBoxLayout* _slot;
    StreamSubscription _subscription;
};

// Wraps the application's child widget and keeps at most one current route for the update, matched
// to the status.
class UpdateListener : public QWidget {
  public:
    UpdateListener(QWidget* child, std::shared_ptr<DesktopOfflineUpdateCubit> cubit)
        : _cubit(std::move(cubit)) {
        setObjectName(QStringLiteral("update-listener"));
        auto* l = new QVBoxLayout(this);
        l->setContentsMargins(0, 0, 0, 0);
        l->addWidget(child);
        QPointer<UpdateListener> self(this);
        // Noted before listening, so that only a real change of status leads to follow.
        _last = _cubit->state().status;
        _subscription = _cubit->stream().listen([self](const DesktopOfflineUpdateState& s) {
            // Progress reports keep the same status and stop here; the open dialog draws them
            // through its own subscription.
            if (self && s.status != self->_last) {
                self->_last = s.status;
                self->follow(s);
            }
        });
        // The cubit may already hold a prompt when this widget is made, and no status change would
        // announce it.
        follow(_cubit->state());
    }
    ~UpdateListener() override { _subscription.cancel(); }

  private:
    // Brings the route in line with a state: closed when there is nothing to show, kept when its
    // rules still fit, otherwise closed and pushed anew with a new dialog on the same cubit.
    void follow(const DesktopOfflineUpdateState& s) {
        if (!shows(s)) {
            if (_route) _route->close();
            // Forgets the closing route, so the next prompt starts with a new one.
            _route.clear();
            return;
        }
        // A click outside closes only the optional first prompt. Once a download has begun, or for
        // a forced release, it does nothing.
        const bool outside = !s.isForced() && s.status == S::updateAvailablePrompt;
        // Going back is held off while installing and throughout a forced update.
        const bool blocks = s.isForced() || s.status == S::installing;
        // An optional update replaces its route from prompt to download, as outside clicks stop
        // counting, keeps it from download to ready prompt, and replaces it again for the install,
        // which blocks going back. A forced one has the same two values in these states and keeps
        // a single route. A route already closing is not reused.
        if (_route && !_route->isClosing() && _route->options().barrierDismissible == outside &&
            _route->options().blocksBack == blocks)
            return;
        if (_route) _route->close();
        ui::ModalRoute::Options o;
        o.barrierDismissible = outside;
        o.blocksBack = blocks;
        o.maxWidth = 440;
        auto* dialog = makeDesktopOfflineUpdateDialog(_cubit);
        _route = ui::ModalRoute::push(this, dialog, o);
        // Gives the dialog the keyboard so Escape works without a click first; skipped when no
        // route came back.
        if (_route) dialog->setFocus(Qt::OtherFocusReason);
    }

    std::shared_ptr<DesktopOfflineUpdateCubit> _cubit;
    QPointer<ui::ModalRoute> _route;
    DesktopUpdateStatus _last;
    StreamSubscription _subscription;
};

}  // namespace update_dialog
}  // namespace

// Works out the words, buttons and closability from the state alone and builds no widgets. Button
// order here is the order on screen.
DesktopUpdateDialogTexts desktopUpdateDialogTexts(const DesktopOfflineUpdateCubit& cubit,
                                                  const QString& app) {
    using namespace update_dialog;
    const auto& s = cubit.state();
    const bool forced = s.isForced();
    const QString v = versionSuffix(s);
    DesktopUpdateDialogTexts t;
    const bool downloading = s.status == S::downloadingInBackground;
    // The starting rule for the close button; the error case below can still turn it on.
    t.closable = !forced && s.status != S::installing && !downloading;
    switch (s.status) {
        case S::error:
            t.title = QStringLiteral("Update Failed");
            // The general wording is set first and the special cases then replace it in order, so
            // an earlier install has the last word. The detail is compared with the final message,
            // which keeps the same sentence from showing twice.
            t.message =
                s.errorMessage && !s.errorMessage->isEmpty()
                    ? QStringLiteral(
                          "Could not download the update. Please check your connection and try again.")
                    : QStringLiteral("An unexpected error occurred while updating.");
            // A copy that cannot replace itself is told so, not sent to check its connection.
            if (s.errorMessage && *s.errorMessage == cannotUpdateItselfText()) t.message = *s.errorMessage;
            if (s.earlierInstall)
                t.message = QStringLiteral("The update could not be installed. ") + app +
                            QStringLiteral(" started again as it was.");
            // Which failure it was: a signature, a hash, a cut download or a refusal to install.
            if (s.errorMessage && !s.errorMessage->isEmpty() && *s.errorMessage != t.message)
                t.detail = *s.errorMessage;
            // Retrying cannot help a copy that cannot replace itself, nor bring back a release the
            // last update mode refused: those are only closed.
            if (s.earlierInstall || (s.errorMessage && *s.errorMessage == cannotUpdateItselfText())) {
                t.buttons << QStringLiteral("Cancel");
                // Set even for a forced release: with no Retry on offer, the user would otherwise
                // have no button that closes the message.
                t.closable = true;
                break;
            }
            // After a failed forced update only Retry is left, since Cancel would put it away.
            if (!forced) t.buttons << QStringLiteral("Cancel");
            t.buttons << QStringLiteral("Retry");
            break;
        case S::installing:
            t.title = QStringLiteral("Applying Update");
            // No buttons are added, and render drops the empty row.
            t.message = app + QStringLiteral(" is installing the update and will relaunch automatically...");
            break;
        case S::downloadingInBackground:
            t.title = forced ? QStringLiteral("Updating ") + app : QStringLiteral("Downloading Update");
            t.message = QStringLiteral("Please wait while the update package") + v +
                        QStringLiteral(" is being downloaded.");
            // "Later" hides the dialog and the download runs on. A forced download gets no button
            // at all.
            if (!forced) t.buttons << QStringLiteral("Later");
            break;
        case S::updateReadyPrompt:
            t.title = forced ? QStringLiteral("Update Required") : QStringLiteral("Update Ready to Install");
            t.message = QStringLiteral("An update") + v +
                        QStringLiteral(" is ready to be installed. Please restart to apply the update.");
            if (!forced) t.buttons << QStringLiteral("Later");
            t.buttons << QStringLiteral("Restart to Update");
            break;
        // Meant for the available prompt; a state that shows no dialog would get the same words if
        // asked.
        default:
            t.title = forced ? QStringLiteral("Update Required") : QStringLiteral("Update Available");
            t.message = forced ? QStringLiteral("An update") + v +
                                     QStringLiteral(" is required to continue using ") + app + u'.'
                               : QStringLiteral("A new version of ") + app + v +
                                     QStringLiteral(" is available. Would you like to update now?");
            if (!forced) t.buttons << QStringLiteral("Later");
            t.buttons << QStringLiteral("Update Now");
            break;
    }
    return t;
}

// The widget comes back without a parent. UpdateListener hands it to the modal route; another
// caller must see to its ownership.
QWidget* makeDesktopOfflineUpdateDialog(std::shared_ptr<DesktopOfflineUpdateCubit> cubit) {
    return new update_dialog::UpdateDialog(std::move(cubit));
}

// The child is put into the listener's layout and becomes its child widget, so the caller places
// the listener where the child would have stood.
QWidget* makeDesktopOfflineUpdateListener(QWidget* child, std::shared_ptr<DesktopOfflineUpdateCubit> cubit) {
    return new update_dialog::UpdateListener(child, std::move(cubit));
}

}  // namespace tovik::app_update
