/*
 * Prepares the application's main window, fills its menu bar and shows the About dialog. Size and
 * position are settled at once from the remembered state, while showing the window and starting to
 * record its size wait for the event loop. Menu commands keep no state here: they look up the
 * current router, the focused text field or the window at the moment they are triggered. The key
 * handling installed during set-up is also attached to the menu bar, so Tab continues from the
 * menus into the page.
 */
#include "sidebar/ui/desktop/desktop_window.h"

#include "sidebar/ui/desktop/back_keys.h"
#include "sidebar/ui/desktop/keyboard_walk.h"
#include "sidebar/ui/desktop/window_size_memory.h"

#include "core/config/app_info.h"
#include "core/routes/app_router.h"
#include "kiv_latex_ui/third_party_notices.h"
#include "ui_kit/components/buttons/tovik_app_button.h"
#include "ui_kit/components/dialogs/tovik_app_dialog.h"
#include "ui_kit/src/theme/typography/app_text_style.h"

#include <QAction>
#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScreen>
#include <QTextEdit>
#include <QTimer>
#include <QVBoxLayout>

namespace tovik::sidebar {

void configureDesktopWindow(QMainWindow* window, const QString& title) {
    configureDesktopWindow(window, title, WindowSizeMemory::defaultFile());
}

// The window must not be null. A remembered size is first raised to the minimum and then cut to
// the screen: 700 x 500 becomes 800 x 600, and 1600 x 900 on a free area of 1366 x 728 becomes
// 1366 x 728.
void configureDesktopWindow(QMainWindow* window, const QString& title, const QString& sizeFile) {
    window->setWindowTitle(title);
    window->setMinimumSize(kMinimumWidth, kMinimumHeight);
    // The size of the last run, within the screen and never under the minimum.
    const std::optional<RememberedWindow> remembered = WindowSizeMemory::read(sizeFile);
    QSize size(kInitialWidth, kInitialHeight);
    // Both lookups can come back null, when no screen is attached; bounding and centring are then
    // skipped.
    QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (remembered) {
        size = remembered->size.expandedTo(QSize(kMinimumWidth, kMinimumHeight));
        if (screen) size = size.boundedTo(screen->availableGeometry().size());
    }
    window->resize(size);
    // Both installers look for their own named child of the window first, so configuring the same
    // window again does not add a second set of filters.
    installBackKeys(window);
    installKeyboardWalk(window);
    if (screen) {
        const QRect area = screen->availableGeometry();
        // Works from the free area's own centre, so panels and a screen that does not start at 0,0
        // are allowed for. With a free area of 1920 x 1040 at 0,0 the centre is 959,519, and a
        // 1000 x 600 window goes to 459,219.
        window->move(area.center() - QPoint(size.width() / 2, size.height() / 2));
    }
    const bool maximized = remembered && remembered->maximized;
    // Shown once the event loop runs, so that start-up goes on while the window comes up.
    QTimer::singleShot(0, window, [window, maximized, sizeFile] {
        // The window is the timer's context, so none of this runs if it is destroyed first. The
        // flag and the path are captured by value, since the outer call has returned by now.
        window->setMinimumSize(kMinimumWidth, kMinimumHeight);
        new WindowSizeMemory(window, sizeFile);
        // Added to the existing state flags before the first show, over the normal size set
        // earlier, so the window comes up maximized at once.
        if (maximized) window->setWindowState(window->windowState() | Qt::WindowMaximized);
        window->show();
        window->raise();
        window->activateWindow();
    });
}

QKeySequence AppDesktopMenuActions::activator(Qt::Key key) {
    return QKeySequence(Qt::ControlModifier | key);
}

// Asks the window to close instead of ending the application directly, so a close event handler
// can still refuse.
void AppDesktopMenuActions::onQuit(QMainWindow* window) {
    if (window) window->close();
}

void AppDesktopMenuActions::onNewChat() {
    if (auto* router = core::AppRouter::router()) router->go(QStringLiteral("/home"));
}

void AppDesktopMenuActions::onAbout(QWidget* context) {
    const auto& key = core::AppRouter::rootNavigatorKey();
    // The navigator's widget is preferred as host; the caller's widget serves only while the
    // navigator is not mounted. With neither, no dialog opens.
    QWidget* host = key->isMounted() ? key->currentWidget() : context;
    if (!host) return;
    // The host is a parameter, not a capture: a coroutine copies its parameters into its frame,
    // while captures live in the lambda object, a temporary that is gone once the coroutine first
    // suspends. The task is not awaited, so onAbout returns while the dialog is still open.
    [](QWidget* host) -> QCoro::Task<void> {
        co_await ui::TovikAppDialog::show(host, [] {
            auto* content = new QWidget;
            auto* column = new QVBoxLayout(content);
            auto* logo = new QLabel(QStringLiteral("Tovik.com"));
            logo->setFont(ui::AppTypography::textStyle(700, 28, 1.2, 0).font());
            logo->setAlignment(Qt::AlignCenter);
            logo->setObjectName(QStringLiteral("about-logo"));
            column->addWidget(logo);
            column->addSpacing(16);
            const QString version = core::AppInfo::version().value_or(QString());
            auto* text = new QLabel(QStringLiteral("App version: ") +
                                    (version.isEmpty() ? QStringLiteral("unknown") : version));
            text->setObjectName(QStringLiteral("about-version"));
            text->setAlignment(Qt::AlignCenter);
            column->addWidget(text);
            // The notices of the bundled third-party works (math fonts, Unicode data), on request.
            auto* licences = new QPlainTextEdit;
            licences->setObjectName(QStringLiteral("about-licence-text"));
            licences->setReadOnly(true);
            // It scrolls within itself and gives up height to keep Close in view on a low window.
            licences->setMinimumHeight(96);
            licences->setMaximumHeight(260);
            licences->hide();
            auto* showLicences = ui::TovikAppButton::text(QStringLiteral("Licences"), [licences] {
                // The text is gathered on the first press only; later presses in the same dialog
                // find it filled and just show or hide it.
                if (licences->document()->isEmpty()) {
                    latex_ui::registerKivLatexLicenses();
                    QStringList parts;
                    for (const latex_ui::LicenseEntry& e : latex_ui::licenseEntries())
                        parts << e.package + QStringLiteral("\n\n") + e.text;
                    licences->setPlainText(parts.join(QStringLiteral("\n\n----------\n\n")));
                }
                licences->setVisible(!licences->isVisible());
            });
            showLicences->setObjectName(QStringLiteral("about-licences"));
            column->addWidget(showLicences, 0, Qt::AlignCenter);
            column->addWidget(licences);
            ui::TovikAppDialog::Options o;
            o.content = content;
            ui::TovikAppButton::Options b;
            b.size = ui::TovikAppButtonSize::medium;
            b.expand = false;
            // A button without an action is disabled: Close pops the dialog it sits in.
            auto shown = std::make_shared<QPointer<QWidget>>();
            // The button has to exist before the dialog that takes it as an action, so its handler
            // holds a shared slot that is filled once the dialog is built. The slot is a QPointer
            // and turns null if the dialog is destroyed, which makes a late press do nothing.
            auto* close = ui::TovikAppButton::outlined(
                QStringLiteral("Close"),
                [shown] {
                    if (*shown) ui::popRoute(*shown);
                },
                b);
            close->setObjectName(QStringLiteral("about-close"));
            o.actions = {close};
            o.actionsAlignment = Qt::AlignCenter;
            o.maxWidth = 480;
            auto* dialog = new ui::TovikAppDialog(o);
            *shown = dialog;
            return dialog;
        });
    }(host);
}

namespace {

// The editing commands go to the focused element, as a keyboard shortcut would.
template <typename L, typename T, typename P>
void sendEdit(L line, T text, P plain) {
    // The three editor classes have no common base offering these commands, hence one member
    // pointer for each. With no focus, or focus on another kind of widget, the command does
    // nothing.
    QWidget* focused = QApplication::focusWidget();
    if (auto* l = qobject_cast<QLineEdit*>(focused)) return (void)(l->*line)();
    if (auto* t = qobject_cast<QTextEdit*>(focused)) return (void)(t->*text)();
    if (auto* p = qobject_cast<QPlainTextEdit*>(focused)) return (void)(p->*plain)();
}

}  // namespace

QMenuBar* installAppPlatformMenuBar(QMainWindow* window) {
    // QMainWindow creates the bar on the first request. Either set-up order works:
    // installKeyboardWalk attaches itself to a bar that already exists, and the lookup below
    // covers a bar made after it.
    QMenuBar* bar = window->menuBar();
    // Tab from the menu bar goes on in the window's reading order (see installKeyboardWalk).
    if (QObject* keys =
            window->findChild<QObject*>(QStringLiteral("keyboard-walk"), Qt::FindDirectChildrenOnly))
        bar->installEventFilter(keys);
    // Removes the menus of an earlier call, so that installing again does not show File, Edit and
    // Help twice.
    bar->clear();
    QMenu* file = bar->addMenu(QStringLiteral("File"));
    QAction* newChat =
        file->addAction(QStringLiteral("New Chat"), [] { AppDesktopMenuActions::onNewChat(); });
    newChat->setShortcut(AppDesktopMenuActions::activator(Qt::Key_N));
    // The research workspace has no place in the sidebar; the menu opens it.
    QAction* research = file->addAction(QStringLiteral("Research Workspace"), [] {
        if (auto* router = core::AppRouter::router()) router->push(QStringLiteral("/razaravev"));
    });
    // The activator holds a single key combination; [0] takes it out so that Shift can be added,
    // turning Ctrl+R into Ctrl+Shift+R.
    research->setShortcut(
        QKeySequence(AppDesktopMenuActions::activator(Qt::Key_R)[0].toCombined() | Qt::ShiftModifier));
    file->addSeparator();
    QAction* quit =
        file->addAction(QStringLiteral("Quit"), window, [window] { AppDesktopMenuActions::onQuit(window); });
    quit->setShortcut(AppDesktopMenuActions::activator(Qt::Key_Q));
    // On macOS the role moves the entry into the application menu; elsewhere it stays under File.
    quit->setMenuRole(QAction::QuitRole);

    QMenu* edit = bar->addMenu(QStringLiteral("Edit"));
    edit->addAction(QStringLiteral("Cut"),
                    [] { sendEdit(&QLineEdit::cut, &QTextEdit::cut, &QPlainTextEdit::cut); })
        ->setShortcut(AppDesktopMenuActions::activator(Qt::Key_X));
    edit->addAction(QStringLiteral("Copy"),
                    [] { sendEdit(&QLineEdit::copy, &QTextEdit::copy, &QPlainTextEdit::copy); })
        ->setShortcut(AppDesktopMenuActions::activator(Qt::Key_C));
    edit->addAction(QStringLiteral("Paste"),
                    [] { sendEdit(&QLineEdit::paste, &QTextEdit::paste, &QPlainTextEdit::paste); })
        ->setShortcut(AppDesktopMenuActions::activator(Qt::Key_V));
    edit->addSeparator();
    edit->addAction(
            QStringLiteral("Select All"),
            [] { sendEdit(&QLineEdit::selectAll, &QTextEdit::selectAll, &QPlainTextEdit::selectAll); })
        ->setShortcut(AppDesktopMenuActions::activator(Qt::Key_A));
    // The default context would answer only while this window is active; the application context
    // keeps the editing keys working from its other windows too. It must run after the entries are
    // added, as it covers just those present.
    for (QAction* a : edit->actions()) a->setShortcutContext(Qt::ApplicationShortcut);

    QMenu* help = bar->addMenu(QStringLiteral("Help"));
    QAction* about = help->addAction(QStringLiteral("About"), window,
                                     [window] { AppDesktopMenuActions::onAbout(window); });
    // The role places the entry in the application menu on macOS, as for Quit.
    about->setMenuRole(QAction::AboutRole);
    return bar;
}

}  // namespace tovik::sidebar
