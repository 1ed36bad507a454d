/*
 * Puts the running application through a long session from inside its own process and prints what
 * the process holds early on and at the end, so that growth can be read off the difference. An
 * environment variable starts one coroutine on the event loop; it prepares a file, signs in, then
 * asks questions one after another with agent chats, theme changes and route visits in between.
 * The steps act on the live widgets and the router, and most then poll until the expected state
 * shows. A failed sign-in, question or agent chat prints where it happened and ends the
 * application with code 1; a full run ends with 0.
 */
#include "features/soak_drive.h"

#include "core/routes/app_router.h"
#include "core/theme/theme_cubit.h"
#include "core/user/user_provider.h"
#include "features/prompt_bar/public/answer_prompt.h"
#include "features/prompt_bar/public/home_prompt_bar.h"
#include "features/routes/feature_routes.h"
#include "platform/locator/service_locator.h"
#include "rovivod_ai/src/domain/grants/folder_grant_store.h"
#include "rovivod_ai/src/presentation/bloc/rovivod_ai_bloc.h"
#include "rovivod_ai/src/views/operator_workspace_view.h"
#include "rovivod_ai/src/widgets/chat/message_composer.h"
#include "ui_kit/src/widgets/tovik_text.h"

#include <unistd.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCoroTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QPointer>
#include <QTextStream>
#include <QTimer>

#include <functional>

namespace tovik::app {

// Reads the counts one after another, so they are not one instant's picture. A figure whose source
// cannot be opened stays 0.
ProcessFigures processFigures() {
    ProcessFigures f;
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly)) {
        for (const QByteArray& line : status.readAll().split('\n')) {
            // For "VmRSS:   51200 kB" the label is cut, the padding trimmed, and the part before
            // the next space gives 51200.
            if (line.startsWith("VmRSS:")) f.residentKb = line.mid(6).trimmed().split(' ').value(0).toLong();
            if (line.startsWith("Threads:")) f.threads = line.mid(8).trimmed().toInt();
        }
    }
    f.descriptors =
        int(QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).size());
    // No single figure is read for the children: the whole process table is walked and the
    // processes naming this one as their parent are counted. Children of children are therefore
    // not in the count.
    const QByteArray self = QByteArray::number(::getpid());
    for (const QString& pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        // /proc also holds entries such as "meminfo"; the process directories are the ones named
        // by a number.
        if (!pid.front().isDigit()) continue;
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        // A process may end between the listing and this open; it is then passed over.
        if (!stat.open(QIODevice::ReadOnly)) continue;
        // "pid (name) state ppid ...": the name may hold spaces, so from its closing parenthesis.
        const QByteArray text = stat.readAll();
        // For "42 (my app) S 7 ..." the text from two places after the last parenthesis splits
        // into "S", "7", so index 1 is the parent's id. On a short or empty text value() gives an
        // empty array, which equals no id.
        const QList<QByteArray> rest = text.mid(text.lastIndexOf(')') + 2).split(' ');
        if (rest.value(1) == self) ++f.children;
    }
    // Windows without a parent are not children of the application object, so they have to be
    // searched as roots of their own.
    QList<QObject*> roots{qApp};
    for (QWidget* w : QApplication::topLevelWidgets()) roots.append(w);
    for (QObject* root : roots) f.timers += int(root->findChildren<QTimer*>().size());
    return f;
}

namespace {

using namespace std::chrono_literals;

// Runs the event loop until `done` answers true or the time is up; answers `done`'s last word.
QCoro::Task<bool> until(std::function<bool()> done, std::chrono::milliseconds limit = 30s) {
    // The condition is tested before the time, so one that already holds returns without any wait.
    // The sleep hands control back to the event loop, without which the awaited change could not
    // happen. Callers' lambdas capture locals by reference, which holds because they await this
    // task at once.
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > limit.count()) co_return false;
        co_await QCoro::sleepFor(20ms);
    }
    co_return true;
}

// The first visible descendant of the type, at any depth; hidden ones are passed over, and null
// means none is on screen now.
template <class T>
T* shown(QWidget* root) {
    for (T* w : root->findChildren<T*>())
        if (w->isVisible()) return w;
    return nullptr;
}

// The same search narrowed by object name, so renaming a widget in the pages breaks the steps that
// look for it here.
template <class T>
T* shownNamed(QWidget* root, const QString& name) {
    for (T* w : root->findChildren<T*>(name))
        if (w->isVisible()) return w;
    return nullptr;
}

// Null until a main window is visible, so the result has to be checked or the call made after
// start-up.
QWidget* mainWindow() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->inherits("QMainWindow") && w->isVisible()) return w;
    return nullptr;
}

// Every path of the route table that opens without arguments of its own.
void collectPaths(const std::vector<Route>& routes, const QString& parent, QStringList& out) {
    for (const Route& r : routes) {
        if (const auto* go = std::get_if<GoRoute>(&r.node)) {
            // A path with a leading slash stands as it is; another is joined to its parent, so "b"
            // under "/a" becomes "/a/b".
            const QString path = go->path.startsWith(u'/') ? go->path : parent + u'/' + go->path;
            // A route without a builder, or with a ":" parameter, is not listed itself, but its
            // children are still walked below.
            if (go->builder && !path.contains(u':')) out.append(path);
            collectPaths(go->routes, path, out);
        } else if (const auto* shell = std::get_if<ShellRoute>(&r.node)) {
            // A shell adds no path segment, so its children keep the parent they were given.
            collectPaths(shell->routes, parent, out);
        }
    }
}

// Points into the bloc's current state and is null in any other state. Fetch it anew after an
// await rather than keeping it, since the state may have changed meanwhile.
const rovivod_ai::RovivodAiLoaded* loadedOf(rovivod_ai::OperatorWorkspaceView* view) {
    return std::get_if<rovivod_ai::RovivodAiLoaded>(&view->bloc().state());
}

// The order of the fields is the order of the values in TOVIK_SOAK: they are filled by position,
// so moving one changes the meaning of the variable.
struct Sizes {
    int questions = 300;
    int chats = 50;
    int themes = 20;
    int rounds = 10;
};

// Holds the run's sizes and the path of the file the agent reads. Its coroutines use the object
// across awaits, so it must outlive them.
class SoakDrive {
  public:
    explicit SoakDrive(Sizes sizes) : _sizes(sizes) {}
    QCoro::Task<void> run();

  private:
    QCoro::Task<bool> ask(int n);
    QCoro::Task<bool> agentChat(int n);
    QCoro::Task<void> routeRound();
    void report(const char* mark, int questions);
    // Fails the run with a line that says where.
    void fail(const QString& what) {
        // The flush gets the line out before the process ends. exit() only asks the event loop to
        // stop, so the caller still has to co_return after this.
        QTextStream(stdout) << "tovik-soak failed " << what << Qt::endl;
        QApplication::exit(1);
    }

    Sizes _sizes;
    // Set by run() before the first agent chat, which puts it into its message.
    QString _notes;
};

void SoakDrive::report(const char* mark, int questions) {
    // With TOVIK_SHOTS_DIR set, the window as it stands, for a person to look at.
    if (const QString shots = qEnvironmentVariable("TOVIK_SHOTS_DIR"); !shots.isEmpty() && mainWindow()) {
        // The mark is part of the file name ("first" gives soak-first.png), so a later run with
        // the same folder replaces the pictures.
        QDir().mkpath(shots);
        mainWindow()->grab().save(shots + QStringLiteral("/soak-%1.png").arg(QLatin1String(mark)));
    }
    const ProcessFigures f = processFigures();
    QTextStream(stdout) << "tovik-soak " << mark << " questions=" << questions << " rss_kb=" << f.residentKb
                        << " fds=" << f.descriptors << " threads=" << f.threads << " children=" << f.children
                        << " timers=" << f.timers << Qt::endl;
}

}  // namespace

QCoro::Task<bool> signInOnThePage() {
    QWidget* window = mainWindow();
    if (!window) co_return false;
    core::AppRouter::router()->push(QStringLiteral("/login"));
    QLineEdit* email = nullptr;
    QLineEdit* password = nullptr;
    QAbstractButton* send = nullptr;
    // The page may be built some time after the push, so all three are looked up again on each
    // pass. They are used right after the wait, with no await in between that could let the page
    // go.
    const bool formShown = co_await until([&] {
        email = shownNamed<QLineEdit>(window, QStringLiteral("email"));
        password = shownNamed<QLineEdit>(window, QStringLiteral("password"));
        send = shownNamed<QAbstractButton>(window, QStringLiteral("submit"));
        return email && password && send;
    });
    if (!formShown) co_return false;
    email->setText(QStringLiteral("demo@tovik.test"));
    password->setText(QStringLiteral("Password1!"));
    send->click();
    // Arriving at "/home" is not enough by itself; the user provider must also say that someone is
    // signed in.
    const bool home = co_await until([] { return core::AppRouter::router()->location() == u"/home"; });
    co_return home&& core::UserProvider::isLoggedIn();
}

QCoro::Task<bool> askOnThePage(QString question, bool followUp) {
    QWidget* window = mainWindow();
    // Both lookups run anew at each use, because navigation can replace the page and its widgets.
    // The bar is searched inside the visible answer page, so one on another page is not taken for
    // it.
    const auto page = [window] { return shownNamed<QWidget>(window, QStringLiteral("answer")); };
    const auto field = [&page]() -> prompt_bar::HomePromptBar* {
        QWidget* p = page();
        return p ? shown<prompt_bar::HomePromptBar>(p) : nullptr;
    };
    // A follow-up with no answer field on screen becomes a new thread, which is what happens to
    // the first question and to one asked after the application went back to "/home".
    if (!followUp || !field()) {
        prompt_bar::AnswerPrompt prompt;
        prompt.query = question;
        core::AppRouter::router()->go(QStringLiteral("/answer"), prompt);
    } else {
        auto sending = field()->submit(question);
        co_await sending;
    }
    // The answer begins (or it was over between two looks), then ends.
    co_await until([&] { return field() && field()->settings().isResponding; }, 3s);
    // Without the wait above, this could hold before the answer has even begun. A missing bar does
    // not count as an end.
    co_return co_await until([&] { return field() && !field()->settings().isResponding; });
}

QCoro::Task<rovivod_ai::OperatorWorkspaceView*> openTheAgentChatOnThePage() {
    QWidget* window = mainWindow();
    if (!window) co_return nullptr;
    core::AppRouter::router()->go(QStringLiteral("/rovivod-ai"));
    rovivod_ai::OperatorWorkspaceView* view = nullptr;
    // The workspace can be visible while showing another area, so both the view and its area are
    // waited for.
    const bool chat = co_await until([&] {
        view = shown<rovivod_ai::OperatorWorkspaceView>(window);
        return view && view->shownArea() == u"chat";
    });
    if (!chat) co_return nullptr;
    // The introduction need not be there; then no button matches and the view is answered as it
    // is.
    for (QAbstractButton* b : window->findChildren<QAbstractButton*>())
        if (b->isVisible() &&
            (b->text().startsWith(QStringLiteral("Try it")) || b->accessibleName() == u"Try it"))
            b->click();
    co_return view;
}

namespace {

// A question: every third starts a thread on a page of its own, the others follow up.
QCoro::Task<bool> SoakDrive::ask(int n) {
    // Questions 3, 6, 9 and so on start a thread. The number in the text keeps the questions
    // different from one another.
    if (n % 3 == 0)
        co_return co_await askOnThePage(QStringLiteral("Cafes by the river in Lisbon, take %1").arg(n),
                                        false);
    co_return co_await askOnThePage(QStringLiteral("And which of them open early? (%1)").arg(n), true);
}

// The agent workspace opened, a message whose run reads a file of a granted folder (the tool runs
// on this computer and its result goes back), the answer awaited, the workspace left.
QCoro::Task<bool> SoakDrive::agentChat(int n) {
    QWidget* window = mainWindow();
    auto opening = openTheAgentChatOnThePage();
    rovivod_ai::OperatorWorkspaceView* view = co_await opening;
    if (!view) co_return false;
    // The view may already hold messages, so the count before sending is what tells a new answer
    // from an old one.
    const int before = int(loadedOf(view) ? loadedOf(view)->currentMessages().size() : 0);
    // Raises the composer's own signal, so the message enters where the workspace listens for one,
    // with no typing into the field.
    emit view->composer()->sendRequested(QStringLiteral("Read my notes %1 (%2)").arg(_notes).arg(n), {});
    // With no messages before, at least two are needed, the question and a reply, and the last
    // must come from the agent and speak of the notes. View and state are fetched on each pass, as
    // either may be replaced during the run.
    const bool answered = co_await until([&] {
        view = shown<rovivod_ai::OperatorWorkspaceView>(window);
        const auto* loaded = view ? loadedOf(view) : nullptr;
        if (!loaded) return false;
        const QList<rovivod_ai::ChatMessage> messages = loaded->currentMessages();
        return messages.size() > before + 1 && messages.last().sender == rovivod_ai::MessageSender::agent &&
               messages.last().text.contains(QStringLiteral("your notes"));
    });
    // Done after a timeout too, so the workspace is left either way before the result is returned.
    core::AppRouter::router()->go(QStringLiteral("/home"));
    co_return answered;
}

QCoro::Task<void> SoakDrive::routeRound() {
    QStringList paths;
    collectPaths(routes::featureRoutes(), QString(), paths);
    // TOVIK_SOAK_ROUTES="/a,/b" keeps those alone (to find which page grows).
    if (const QString only = qEnvironmentVariable("TOVIK_SOAK_ROUTES"); !only.isEmpty())
        paths = only.split(u',', Qt::SkipEmptyParts);
    // Off by default: each line takes a full set of figures, which walks the process table again.
    const bool trace = qEnvironmentVariableIntValue("TOVIK_SOAK_TRACE") == 1;
    for (const QString& path : paths) {
        core::AppRouter::router()->go(path);
        // A fixed pause, since the routes share no sign of being ready. Nothing about the page is
        // checked, so a round cannot fail the run.
        co_await QCoro::sleepFor(150ms);
        if (trace)
            QTextStream(stdout) << "tovik-soak route " << path << " rss_kb=" << processFigures().residentKb
                                << " widgets=" << QApplication::allWidgets().size() << Qt::endl;
    }
    core::AppRouter::router()->go(QStringLiteral("/home"));
}

QCoro::Task<void> SoakDrive::run() {
    // A granted folder with a file the agent's run reads.
    const QString folder = QDir::tempPath() + QStringLiteral("/tovik-soak-%1").arg(::getpid());
    // The process id in the name keeps runs going on at the same time apart.
    QDir().mkpath(folder);
    _notes = folder + QStringLiteral("/notes.txt");
    QFile notes(_notes);
    if (notes.open(QIODevice::WriteOnly)) notes.write("Buy bread. Call the plumber on Tuesday.\n");
    notes.close();
    // The grant has to be stored before the first agent chat, whose run reads the file in this
    // folder.
    auto granting = locator().get<rovivod_ai::FolderReadGrantStore>()->remember(folder);
    co_await granting;

    const bool signedIn = co_await signInOnThePage();
    if (!signedIn) {
        fail(QStringLiteral("at the sign-in"));
        co_return;
    }
    // A run shorter than 30 questions reports its first figures at its last question instead.
    const int first = std::min(30, _sizes.questions);
    int chats = 0, themes = 0, rounds = 0;
    auto theme = locator().get<core::ThemeCubit>();
    // Counting from 1 makes the share below reach exactly 1 at the last question, so the full
    // number of chats, themes and rounds is run.
    for (int q = 1; q <= _sizes.questions; ++q) {
        const bool answered = co_await ask(q);
        if (!answered) {
            fail(QStringLiteral("at question %1").arg(q));
            co_return;
        }
        // The rest spread evenly over the questions, so that the first 30 hold one of each kind
        // (what a first use loads once is then in the figures at question 30).
        const double part = double(q) / double(_sizes.questions);
        // With the default sizes question 30 gives a share of 0.1, so 5 chats, 2 themes and 1
        // round are due by then. A loop and not a single test, because 50 chats over 10 questions
        // need 5 after each.
        while (chats < int(part * _sizes.chats)) {
            const bool ran = co_await agentChat(++chats);
            if (!ran) {
                fail(QStringLiteral("at agent chat %1").arg(chats));
                co_return;
            }
        }
        while (themes < int(part * _sizes.themes)) {
            ++themes;
            // Steps through the first four types. When the picked one is already in use the next
            // is taken, so that the step does not ask for the current theme again.
            const core::AppThemeType type = core::kAppThemeTypes[themes % 4];
            auto switching =
                theme->setTheme(type == theme->state().type ? core::kAppThemeTypes[(themes + 1) % 4] : type);
            co_await switching;
        }
        while (rounds < int(part * _sizes.rounds)) {
            ++rounds;
            auto round = routeRound();
            co_await round;
        }
        // Comes after the steps due at this question, so that what they loaded is in the first
        // figures.
        if (q == first) report("first", q);
    }
    // Timers and replies of the last steps settle before the count.
    co_await QCoro::sleepFor(2s);
    report("last", _sizes.questions);
    QTextStream(stdout) << "tovik-soak done chats=" << chats << " themes=" << themes << " rounds=" << rounds
                        << Qt::endl;
    QDir(folder).removeRecursively();
    QApplication::exit(0);
}

}  // namespace

void startSoakDriveIfAsked() {
    const QString spec = qEnvironmentVariable("TOVIK_SOAK");
    if (spec.isEmpty()) return;
    const QStringList parts = spec.split(u',');
    Sizes sizes;
    // Only a list of exactly four replaces the defaults. A part that is not a number reads as 0,
    // which leaves that kind of step out.
    if (parts.size() == 4) sizes = {parts[0].toInt(), parts[1].toInt(), parts[2].toInt(), parts[3].toInt()};
    // The drive lives as long as the process.
    auto* drive = new SoakDrive(sizes);
    // The drive comes in as a parameter because parameters are copied into the coroutine's frame,
    // while a capture would go with the temporary lambda at the end of this statement. The task is
    // not awaited: the coroutine starts at once and goes on from the event loop.
    [](SoakDrive* d) -> QCoro::Task<void> {
        auto running = d->run();
        co_await running;
    }(drive);
}

}  // namespace tovik::app
