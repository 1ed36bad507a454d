/*
 * Implements the tools that act on the user's desktop: clipboard, screenshot, notification, system
 * settings, web links, permission requests and operation lookups. Argument helpers accept several
 * spellings of a key, and the refusal, card and execute methods of a tool go through the same
 * helper so that they agree on the value. execute methods that need an argument check it again
 * before dereferencing it, then await the clipboard, notifier, settings, capturer or permission
 * handler held by the tool and report its outcome. The screenshot tool has one more shared step,
 * which works out the folder and file name and is repeated at each stage.
 */
#include "rovivod_ai/src/domain/tools/system/desktop_action_tools.h"

#include "platform/json/json_getters.h"
#include "platform/text/iso_time.h"
#include "platform/text/trim.h"
#include "rovivod_ai/src/domain/grants/folder_path.h"
#include "rovivod_ai/src/domain/tools/file/contained_files.h"
#include "rovivod_ai/src/domain/tools/visible_text.h"

#include <qcoro/qcoroprocess.h>
#include <QDateTime>
#include <QProcess>

namespace tovik::rovivod_ai {
namespace {

// Returns the text of the first key, in list order, that holds a usable string. The order of a key
// list is thus a priority: with title keys, {"name": "A", "title": "B"} gives "B". The text comes
// back untrimmed, so a caller that needs a clean value trims it.
std::optional<QString> desktopActionFirstText(const ToolArguments& arguments,
                                              std::initializer_list<const char*> keys,
                                              bool allowBlank = false) {
    if (!arguments.is_object()) return std::nullopt;
    for (const char* key : keys) {
        const auto it = arguments.find(key);
        // Non-string values are passed over rather than converted, so {"id": 7} counts as having
        // no id.
        if (it == arguments.end() || !it->is_string()) continue;
        const QString text = json::toQString(it->get_ref<const std::string&>());
        // With allowBlank the first string wins even if it is empty, and later keys are not tried:
        // {"body": "", "message": "Hi"} gives the empty text.
        if (allowBlank) return text;
        if (!text::trim(text).isEmpty()) return text;
    }
    return std::nullopt;
}

// Makes text fit on one line by turning each control character below 0x20 into a space, then
// trimming the ends. Runs are not collapsed: "Done\r\nNow" ends with two spaces between the words.
QString singleLine(const QString& text) {
    QString out = text;
    for (QChar& c : out)
        if (c.unicode() < 0x20) c = u' ';
    return text::trim(out);
}

// Title and body keys have no name in common, so one argument cannot be taken for both.
const std::initializer_list<const char*> kTitleKeys = {"title",   "header", "heading",
                                                       "subject", "name",   "summary"};
const std::initializer_list<const char*> kBodyKeys = {"body",    "message", "text", "content",    "detail",
                                                      "details", "msg",     "desc", "description"};
const std::initializer_list<const char*> kPaneKeys = {"pane",     "section", "page",       "setting",
                                                      "settings", "name",    "tab",        "panel",
                                                      "target",   "window",  "preference", "preferences"};
const std::initializer_list<const char*> kOperationKeys = {"operation_id", "id",     "op_id",
                                                           "task_id",      "job_id", "name"};

// Unlike the string lookup above, this converts a non-string value to text and trims the result.
// Null and blank values are skipped, so an empty "url" still lets "link" be used.
std::optional<QString> urlArgument(const ToolArguments& arguments) {
    if (!arguments.is_object()) return std::nullopt;
    for (const char* key : {"url", "link", "uri", "address", "target"}) {
        const auto it = arguments.find(key);
        if (it == arguments.end() || it->is_null()) continue;
        const QString text = text::trim(json::asText(*it));
        if (!text.isEmpty()) return text;
    }
    return std::nullopt;
}

// The names a permission request may use. They must be lower case, because the argument is lowered
// before the comparison, and their order is the one shown in the refusal message.
const QStringList& allowedResources() {
    static const QStringList names = {"screen_capture", "camera",        "microphone", "location",
                                      "notifications",  "accessibility", "contacts",   "calendar",
                                      "photos",         "files",         "bluetooth"};
    return names;
}

// Trims and lowers the name, so " Camera " becomes "camera" and matches the allowed list.
std::optional<QString> resourceArgument(const ToolArguments& arguments) {
    const auto text = desktopActionFirstText(
        arguments, {"resource", "permission", "capability", "access", "type", "name", "target"});
    if (!text) return std::nullopt;
    return text::trim(*text).toLower();
}

}  // namespace

// Counted in UTF-16 units, as QString::size does, so a character outside the basic plane uses two.
// Reading cuts at this limit, whereas writing refuses longer text; the number is also written out
// in that refusal message.
constexpr qsizetype kClipboardLimit = 100000;
const std::initializer_list<const char*> kClipboardKeys = {"text",    "value", "content",   "string", "data",
                                                           "message", "msg",   "clipboard", "copy"};

QCoro::Task<AgentToolResult> GetClipboardTextTool::execute(ToolArguments) {
    auto reading = _source->readText();
    const ClipboardText read = co_await std::move(reading);
    if (read.error) co_return AgentToolResult::failure(*read.error);
    const QString text = read.text.value_or(QString());
    // An empty clipboard and one without text are reported alike, as a failure, so the agent does
    // not mistake either for a successful read.
    if (text.isEmpty()) co_return AgentToolResult::failure(QStringLiteral("Clipboard has no text."));
    const bool truncated = text.size() > kClipboardLimit;
    const QString shown = truncated ? text.left(kClipboardLimit) : text;
    // "length" is the size before the cut. A clipboard of 100250 units returns 100000 of them with
    // length 100250 and truncated true, which tells the agent that 250 are left out.
    co_return AgentToolResult::ok(
        shown, Json{{"text", json::toStdString(shown)}, {"length", text.size()}, {"truncated", truncated}});
}

// A call that would be refused gets no target, so nobody is asked to confirm something that cannot
// run. Otherwise there is one confirm target, with an empty path because the action is not tied to
// a folder.
QList<FolderApproval> ConfirmedDesktopActionTool::approvalTargets(const ToolArguments& arguments) const {
    if (refusal(arguments)) return {};
    return {FolderApproval{FolderAccess::confirm, QString()}};
}

QString GetClipboardTextTool::confirmTitle(const ToolArguments&) const {
    return QStringLiteral("Share your clipboard");
}

QString GetClipboardTextTool::confirmDetail(const ToolArguments&) const {
    return QStringLiteral("The text on your clipboard goes to the agent and its service.");
}

QString SetClipboardTextTool::confirmTitle(const ToolArguments&) const {
    return QStringLiteral("Copy text to your clipboard");
}

// Reads the text with the same keys and the same blank rule as execute, so the card is built from
// what will be written.
QString SetClipboardTextTool::confirmDetail(const ToolArguments& arguments) const {
    return visible::pasteCardDetail(
        desktopActionFirstText(arguments, kClipboardKeys, true).value_or(QString()));
}

// Blank text is allowed on purpose: an empty string is the way to clear the clipboard. Only the
// lack of any string under the accepted keys is refused.
std::optional<QString> SetClipboardTextTool::refusal(const ToolArguments& arguments) const {
    if (!desktopActionFirstText(arguments, kClipboardKeys, true))
        return QStringLiteral("Missing required \"text\" argument.");
    return std::nullopt;
}

QCoro::Task<AgentToolResult> SetClipboardTextTool::execute(ToolArguments arguments) {
    if (auto refused = refusal(arguments)) co_return AgentToolResult::failure(*refused);
    const QString text = *desktopActionFirstText(arguments, kClipboardKeys, true);
    // Text of exactly 100000 units is accepted and 100001 is refused. It is not cut, so the
    // clipboard never receives a part of what was asked for.
    if (text.size() > kClipboardLimit)
        co_return AgentToolResult::failure(
            QStringLiteral("Clipboard text is longer than 100000 characters."));
    auto writing = _source->writeText(text);
    const ClipboardText written = co_await std::move(writing);
    if (written.error) co_return AgentToolResult::failure(*written.error);
    co_return AgentToolResult::ok(
        text.isEmpty() ? QStringLiteral("Clipboard cleared.") : QStringLiteral("Clipboard updated."),
        Json{{"length", text.size()}});
}

const std::initializer_list<const char*> kCaptureKeys = {
    "output_path", "path", "file", "filename", "file_path", "output", "destination", "save_to", "target"};

// Colons are replaced because some file systems do not allow them in names: the time part 10:20:30
// becomes 10-20-30.
QString CaptureScreenTool::defaultName() {
    QString stamp = text::toIso8601String(QDateTime::currentDateTime());
    stamp.replace(u':', u'-');
    return QStringLiteral("screenshot_") + stamp + QStringLiteral(".png");
}

// Works out where the picture goes, or why it can't go there. If refusal is set, the other fields
// may be unfilled and must not be used. An unset name means that the caller gave no path, and
// execute then makes one up. The result is not cached, so each stage looks at the file system as
// it is at that moment.
CaptureScreenTool::Place CaptureScreenTool::placeOf(const ToolArguments& arguments) const {
    Place place;
    const auto output = firstString(arguments, kCaptureKeys);
    if (!output) {
        const auto home = FolderPath::homeText();
        if (!home) {
            place.refusal = QStringLiteral("Name the folder for the screenshot.");
            return place;
        }
        // Without a path the picture goes to Desktop in the home folder. If that path can't be
        // normalized the folder is left empty, and it still goes through the folder checks below.
        place.folder = FolderPath::normalize(*home + QStringLiteral("/Desktop")).value_or(QString());
    } else {
        const auto [refused, placed] = placePath(output);
        if (refused || !placed) {
            place.refusal = refused.value_or(
                QStringLiteral("Pass the folder in the path, such as Desktop/screenshot.png."));
            return place;
        }
        // The extension is checked without regard to case, so "Shot.PNG" passes, while "shot.jpg"
        // or a name with no extension is refused.
        if (!placed->endsWith(u".png", Qt::CaseInsensitive)) {
            place.refusal = QStringLiteral("A screenshot is saved as a .png file.");
            return place;
        }
        place.folder = parentOf(placed).value_or(QString());
        place.name = fileNameOf(*placed);
    }
    // An existing folder only: a capture creates none.
    if (auto refused = refusalForFolder(place.folder, true)) {
        place.refusal = refused;
        return place;
    }
    // Comes after the folder check and before the probe, so a file name is looked up only in a
    // folder that both checks let through.
    if (auto escape = containmentRefusal(place.folder)) {
        place.refusal = escape;
        return place;
    }
    if (place.name) {
        const QString path = FolderPath::join(place.folder, *place.name);
        // Anything other than "missing" counts as taken, whatever kind of entry it is. A generated
        // name is not known yet, so it can't be tested here.
        if (contained::probe(path).kind != contained::EntryKind::missing)
            place.refusal = QStringLiteral("A file already exists at ") + path + u'.';
    }
    return place;
}

std::optional<QString> CaptureScreenTool::refusal(const ToolArguments& arguments) const {
    return placeOf(arguments).refusal;
}

// Asks for write access to the folder and not to the single file, which also covers a name that is
// generated later.
QList<FolderApproval> CaptureScreenTool::approvalTargets(const ToolArguments& arguments) const {
    const Place place = placeOf(arguments);
    if (place.refusal) return {};
    return writeOf(place.folder);
}

QString CaptureScreenTool::confirmTitle(const ToolArguments&) const {
    return QStringLiteral("Capture your screen");
}

QString CaptureScreenTool::confirmDetail(const ToolArguments& arguments) const {
    const Place place = placeOf(arguments);
    // Without a given name the card can state only the folder, since the file name takes its time
    // stamp after the capture. Paths are escaped because they may come from the agent's arguments.
    const QString where = place.name ? QStringLiteral("saved as ") +
                                           visible::escaped(FolderPath::join(place.folder, *place.name))
                                     : QStringLiteral("saved in ") + visible::escaped(place.folder);
    return QStringLiteral("A picture of your whole screen will be ") + where +
           QStringLiteral(". The agent can then read it and send it to its service.");
}

QCoro::Task<AgentToolResult> CaptureScreenTool::execute(ToolArguments arguments) {
    // Worked out again because folders and files can change between the card and this call.
    const Place place = placeOf(arguments);
    if (place.refusal) co_return AgentToolResult::failure(*place.refusal);
    if (!_capturer) co_return AgentToolResult::failure(QStringLiteral("Could not capture the screen."));
    auto grabbing = _capturer->grab();
    const ScreenGrab grab = co_await std::move(grabbing);
    // An empty picture is a failure even when the capturer reports no error; otherwise an empty
    // file would be saved as a screenshot.
    if (grab.error || grab.png.isEmpty())
        co_return AgentToolResult::failure(
            grab.error.value_or(QStringLiteral("Could not capture the screen.")));
    const QString name = place.name.value_or(defaultName());
    const QString path = FolderPath::join(place.folder, name);
    // Needed although a given name was probed earlier: the grab suspends this coroutine, so a file
    // may have appeared meanwhile, and a generated name gets its first test here.
    if (contained::probe(path).kind != contained::EntryKind::missing)
        co_return AgentToolResult::failure(QStringLiteral("A file already exists at ") + path + u'.');
    const contained::WriteResult written =
        contained::replace(place.folder, name, grab.png, grantFolders(), false);
    // The write's own refusal text is preferred, as it can say more than the general message.
    if (written.status != contained::Status::ok)
        co_return AgentToolResult::failure(written.refusal.value_or(
            QStringLiteral("IO error during screen capture: cannot write the file.")));
    const ScreenCaptureResult result{true, path, std::nullopt};
    co_return AgentToolResult::ok(QStringLiteral("Screenshot saved to ") + path + u'.', result.toMap());
}

std::optional<QString> ShowDesktopNotificationTool::refusal(const ToolArguments& arguments) const {
    const auto title = desktopActionFirstText(arguments, kTitleKeys);
    if (!title) return QStringLiteral("Missing required \"title\" argument.");
    // Tested again on the single-line form, because that is the text to be shown and its control
    // characters have become spaces.
    if (singleLine(*title).isEmpty()) return QStringLiteral("Notification title is empty.");
    return std::nullopt;
}

QCoro::Task<AgentToolResult> ShowDesktopNotificationTool::execute(ToolArguments arguments) {
    if (auto refused = refusal(arguments)) co_return AgentToolResult::failure(*refused);
    const QString title = singleLine(*desktopActionFirstText(arguments, kTitleKeys));
    // A missing body falls back to the title at once, while a blank one stays blank until the test
    // further down. Both ways the notification ends with a body equal to its title.
    QString body = singleLine(desktopActionFirstText(arguments, kBodyKeys, true).value_or(title));
    // Lengths are measured after the clean-up, on the text that is shown: 80 units for a title and
    // 240 for a body still pass.
    if (title.size() > 80)
        co_return AgentToolResult::failure(
            QStringLiteral("Notification title is longer than 80 characters."));
    if (body.size() > 240)
        co_return AgentToolResult::failure(
            QStringLiteral("Notification body is longer than 240 characters."));
    if (body.isEmpty()) body = title;
    auto showing = _notifier->show(title, body);
    if (const auto error = co_await std::move(showing)) co_return AgentToolResult::failure(*error);
    co_return AgentToolResult::ok(
        QStringLiteral("Showed a notification: ") + title,
        Json{{"title", json::toStdString(title)}, {"body", json::toStdString(body)}});
}

// The settings object judges the pane name, including the case where no name was given, so the
// list of valid panes is kept in one place.
std::optional<QString> OpenSystemSettingsTool::refusal(const ToolArguments& arguments) const {
    return _settings->rejection(desktopActionFirstText(arguments, kPaneKeys));
}

QCoro::Task<AgentToolResult> OpenSystemSettingsTool::execute(ToolArguments arguments) {
    if (auto refused = refusal(arguments)) co_return AgentToolResult::failure(*refused);
    const auto command = _settings->resolve(desktopActionFirstText(arguments, kPaneKeys));
    if (!command) co_return AgentToolResult::failure(QStringLiteral("Could not open System Settings."));
    auto opening = _settings->open(*command);
    if (const auto error = co_await std::move(opening)) co_return AgentToolResult::failure(*error);
    // The result reports the command's last argument as the target if it has arguments, and
    // otherwise the command's own target.
    const QString target = command->arguments.isEmpty() ? command->target : command->arguments.back();
    co_return AgentToolResult::ok(
        command->pane == u"general"
            ? QStringLiteral("Opened System Settings.")
            : QStringLiteral("Opened System Settings (") + command->pane + QStringLiteral(")."),
        Json{{"pane", json::toStdString(command->pane)}, {"target", json::toStdString(target)}});
}

std::optional<QString> OpenUrlTool::refusal(const ToolArguments& arguments) const {
    const auto url = urlArgument(arguments);
    if (!url) return QStringLiteral("Missing required \"url\" argument.");
    if (!url->startsWith(u"http://") && !url->startsWith(u"https://"))
        return QStringLiteral("URL must begin with http:// or https://");
    return std::nullopt;
}

QCoro::Task<AgentToolResult> OpenUrlTool::execute(ToolArguments arguments) {
    if (auto refused = refusal(arguments)) co_return AgentToolResult::failure(*refused);
    const QString url = *urlArgument(arguments);
    const std::string urlText = json::toStdString(url);
    QProcess process;
    // The address is passed as a single argument and no shell is involved, so characters such as &
    // or spaces in it are not interpreted or split.
    process.start(_opener, {url});
    if (!process.waitForStarted(10000)) {
        const QString error = process.errorString();
        co_return AgentToolResult{false,
                                  QStringLiteral("Failed to open ") + url + QStringLiteral(": ") + error,
                                  Json{{"url", urlText}, {"error", json::toStdString(error)}}};
    }
    // The state is checked first because waiting on a process that has already ended returns
    // false, which would make a quick opener look like a timeout. One that is still running gets
    // 30 seconds.
    const bool finished = process.state() == QProcess::NotRunning ||
                          co_await qCoro(process).waitForFinished(std::chrono::seconds(30));
    // Success means that the opener itself exited normally with code 0. Whether the page loaded is
    // not known here.
    if (!finished || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        co_return AgentToolResult{
            false, QStringLiteral("Could not open ") + url + QStringLiteral(" in external browser."),
            Json{{"url", urlText}, {"opened", false}}};
    co_return AgentToolResult::ok(QStringLiteral("Opened ") + url + QStringLiteral(" in external browser."),
                                  Json{{"url", urlText}, {"opened", true}});
}

std::optional<QString> RequestPermissionTool::refusal(const ToolArguments& arguments) const {
    const auto resource = resourceArgument(arguments);
    if (!resource) return QStringLiteral("Missing required \"resource\" argument.");
    // An unknown name is answered with the full list of allowed ones, so the agent can correct its
    // next call.
    if (!allowedResources().contains(*resource))
        return QStringLiteral("Unknown or disallowed resource: \"") + *resource +
               QStringLiteral("\". Allowed: ") + allowedResources().join(QStringLiteral(", ")) + u'.';
    return std::nullopt;
}

// The title is built from the agent's argument, hence the escaping before it is put on a card.
QString RequestPermissionTool::confirmTitle(const ToolArguments& arguments) const {
    return QStringLiteral("Ask for access: ") +
           visible::escaped(resourceArgument(arguments).value_or(QString()));
}

QString RequestPermissionTool::confirmDetail(const ToolArguments& arguments) const {
    return QStringLiteral("The agent asks for access to ") +
           visible::quotedArgument(resourceArgument(arguments).value_or(QString())) +
           QStringLiteral(". The system settings where it is granted will open.");
}

QCoro::Task<AgentToolResult> RequestPermissionTool::execute(ToolArguments arguments) {
    if (auto refused = refusal(arguments)) co_return AgentToolResult::failure(*refused);
    auto asking = _handler->request(*resourceArgument(arguments));
    const PermissionResult result = co_await std::move(asking);
    // The user's answer decides the success flag, so a denied request comes back as a failed tool
    // result that still carries the handler's message and data.
    co_return AgentToolResult{result.granted, result.message, result.toMap()};
}

// No record of operations is consulted, so a given id is answered as not found, while a call
// without one succeeds with the plain statement that nothing is tracked.
QCoro::Task<AgentToolResult> GetOperationStatusTool::execute(ToolArguments arguments) {
    if (const auto id = desktopActionFirstText(arguments, kOperationKeys))
        co_return AgentToolResult::failure(QStringLiteral("No operation found with ID \"") + text::trim(*id) +
                                           QStringLiteral("\"."));
    co_return AgentToolResult::ok(QStringLiteral("No tracked operations."));
}

// An id is required here, unlike in the status tool. It has to be a string that is not blank; a
// numeric id is treated as missing.
std::optional<QString> CancelOperationTool::refusal(const ToolArguments& arguments) const {
    if (!desktopActionFirstText(arguments, kOperationKeys))
        return QStringLiteral("Missing required \"operation_id\" argument.");
    return std::nullopt;
}

QString CancelOperationTool::confirmTitle(const ToolArguments&) const {
    return QStringLiteral("Cancel an operation");
}

QString CancelOperationTool::confirmDetail(const ToolArguments& arguments) const {
    return QStringLiteral("The operation ") +
           visible::quotedArgument(
               text::trim(desktopActionFirstText(arguments, kOperationKeys).value_or(QString()))) +
           QStringLiteral(" will be cancelled.");
}

QCoro::Task<AgentToolResult> CancelOperationTool::execute(ToolArguments arguments) {
    if (auto refused = refusal(arguments)) co_return AgentToolResult::failure(*refused);
    co_return AgentToolResult::failure(QStringLiteral("No operation found with ID \"") +
                                       text::trim(*desktopActionFirstText(arguments, kOperationKeys)) +
                                       QStringLiteral("\"."));
}

}  // namespace tovik::rovivod_ai
