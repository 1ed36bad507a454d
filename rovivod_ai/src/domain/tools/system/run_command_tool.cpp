/*
 * Runs one program named in a tool call's JSON, in a resolved working directory, and reports its
 * exit code and captured output. The refusal check, the confirmation text and the run itself each
 * derive the command and the directory again from the same arguments, through commandAndArgs and
 * resolvedDirectory, so a change to either helper changes all of them together. The run repeats
 * the refusals, finds the program, hands it to keeper on a pool thread and waits. The pool job
 * fills a shared Capture, which the coroutine reads after the job has ended.
 */
#include "rovivod_ai/src/domain/tools/system/run_command_tool.h"

#include "platform/async/pool_task.h"
#include "platform/json/json.h"
#include "platform/json/json_getters.h"
#include "platform/text/trim.h"
#include "rovivod_ai/src/domain/grants/folder_path.h"
#include "rovivod_ai/src/domain/tools/system/child_environment.h"
#include "rovivod_ai/src/domain/tools/system/process_keeper.h"
#include "rovivod_ai/src/domain/tools/visible_text.h"

#include <qcoro/qcorofuture.h>
#include <QDir>
#include <QProcessEnvironment>
#include <QSet>
#include <QStandardPaths>
#include <QStringDecoder>
#include <QThreadPool>

#include <cerrno>
#include <cstring>
#include <memory>
#include <stdexcept>

namespace tovik::rovivod_ai {
namespace {

const std::initializer_list<const char*> kCommandKeys = {"command", "executable", "program", "exec",
                                                         "cmd",     "run",        "binary",  "tool"};
// Order matters here: commandAndArgs stops at the first of these keys that holds an array or
// usable text, even if that array is empty.
const std::initializer_list<const char*> kArgumentKeys = {"args", "arguments", "params", "parameters"};
// "path" and "folder" count as the place to run in, not as a file to work on, so a call that gives
// one of them sets the working directory.
const std::initializer_list<const char*> kDirectoryKeys = {
    "working_directory", "workdir", "cwd", "directory", "path", "folder", "dir"};
// The base's path keys that the working-directory keys leave over.
const std::initializer_list<const char*> kFileKeys = {"filePath",   "file_path", "filepath", "file", "source",
                                                      "sourcePath", "from",      "pathA",    "left"};

// Entries must be lower case and without a folder, because executableBaseName reduces a name to
// that form before the lookup. The match is exact, which is why a name with an .exe ending needs
// its own entry.
const QSet<QString>& restrictedNames() {
    static const QSet<QString> names = {
        "bash",        "sh",           "zsh",       "fish",        "csh",          "tcsh",
        "ksh",         "dash",         "cmd",       "cmd.exe",     "powershell",   "powershell.exe",
        "pwsh",        "pwsh.exe",     "sudo",      "su",          "doas",         "runas",
        "kill",        "killall",      "pkill",     "taskkill",    "taskkill.exe", "curl",
        "curl.exe",    "wget",         "wget.exe",  "cscript",     "cscript.exe",  "wscript",
        "wscript.exe", "mshta",        "mshta.exe", "rundll32",    "rundll32.exe", "osascript",
        "reg",         "reg.exe",      "regedit",   "regedit.exe", "sc",           "sc.exe",
        "schtasks",    "schtasks.exe", "rm",        "rmdir",       "del",          "format",
        "mkfs",        "dd",           "shred",     "shutdown",    "shutdown.exe", "reboot",
        "halt",        "init",         "systemctl", "tcpdump",     "wireshark",    "nmap",
        "nc",          "netcat"};
    return names;
}

bool isSpace(QChar c) {
    return text::trim(QString(c)).isEmpty();
}

// Joins without quoting, so the arguments "a b" and "a", "b" look alike. It serves the result
// data; the confirmation uses visible::commandLine instead.
QString displayCommand(const QString& executable, const QStringList& args) {
    return args.isEmpty() ? executable : executable + u' ' + args.join(u' ');
}

// Both streams share one budget of characters; every chunk is decoded strictly, and both streams are
// drained to their end so that the program never blocks on a full pipe.
struct Capture {
    // The cap counts QString's UTF-16 units after decoding, not the bytes read.
    explicit Capture(qsizetype cap) : cap(cap) {}
    qsizetype cap;
    qsizetype kept = 0;
    bool truncated = false;
    bool malformed = false;
    QString out, err;
    // Each stream needs its own decoder, since a decoder remembers the first bytes of a character
    // that is split across two chunks. Sharing one would mix the halves of standard output and
    // standard error.
    QStringDecoder outDecoder{QStringDecoder::Utf8};
    QStringDecoder errDecoder{QStringDecoder::Utf8};

    // Adds one chunk to a stream's text as far as the shared budget allows. With a cap of 10 and 7
    // kept, a chunk of 5 adds 3 and sets truncated. Output that ends exactly at the cap does not
    // count as truncated; the next non-empty chunk does. There is no lock, so calls must not
    // overlap.
    void take(QStringDecoder& decoder, QString& buffer, const QByteArray& bytes) {
        // Decoding comes before the budget check so that invalid bytes past the cap are still
        // noticed.
        QString chunk = decoder.decode(bytes);
        if (decoder.hasError()) malformed = true;
        const qsizetype remaining = cap - kept;
        if (remaining <= 0) {
            if (!chunk.isEmpty()) truncated = true;
            return;
        }
        if (chunk.size() > remaining) {
            chunk.truncate(remaining);
            truncated = true;
        }
        kept += chunk.size();
        buffer += chunk;
    }
};

}  // namespace

// Splits a line into words without expanding variables, wildcards or pipes. Quotes group and are
// removed: git commit -m "a b" gives git, commit, -m and a b. A backslash takes the next character
// literally, within either kind of quote too. An unclosed quote runs to the end of the line.
QStringList RunCommandTool::tokenize(const QString& line) {
    QStringList words;
    QString buffer;
    bool escape = false;
    QChar quote;
    for (const QChar c : line) {
        if (escape) {
            buffer += c;
            escape = false;
        } else if (c == u'\\') {
            escape = true;
        } else if (quote.isNull()) {
            if (c == u'"' || c == u'\'') {
                quote = c;
            } else if (isSpace(c)) {
                // Runs of spaces yield no empty words, because a word is stored only when it has
                // text; exchange also empties the buffer for the next one.
                if (!buffer.isEmpty()) words.append(std::exchange(buffer, QString()));
            } else {
                buffer += c;
            }
        } else if (c == quote) {
            quote = QChar();
        } else {
            buffer += c;
        }
    }
    if (!buffer.isEmpty()) words.append(buffer);
    return words;
}

std::pair<QString, QStringList> RunCommandTool::commandAndArgs(const ToolArguments& arguments) {
    const QString command = firstString(arguments, kCommandKeys).value_or(QString());
    QStringList list;
    bool found = false;
    if (arguments.is_object()) {
        for (const char* key : kArgumentKeys) {
            const auto it = arguments.find(key);
            if (it == arguments.end()) continue;
            if (it->is_array()) {
                for (const Json& item : *it) {
                    if (item.is_null()) continue;
                    const QString text = json::asText(item);
                    if (!text.isEmpty()) list.append(text);
                }
                found = true;
            } else if (auto text = optionalString(*it)) {
                list.append(*text);
                found = true;
            }
            if (found) break;
        }
    }
    // With separate arguments the command is taken whole, so a program path may contain spaces.
    // Without them, or with an empty list, the command is split as a line: "ls -l" becomes ls with
    // the argument -l.
    if (!list.isEmpty()) return {command, list};
    QStringList words = tokenize(command);
    if (words.isEmpty()) return {command, {}};
    const QString executable = words.takeFirst();
    return {executable, words};
}

// Turns "/usr/bin/Bash" into "bash" and "C:\Windows\CMD.EXE" into "cmd.exe". Without a slash,
// lastIndexOf gives -1 and the whole name is kept.
QString RunCommandTool::executableBaseName(const QString& executable) {
    QString base = text::trim(executable);
    base.replace(u'\\', u'/');
    return base.mid(base.lastIndexOf(u'/') + 1).toLower();
}

bool RunCommandTool::isRestricted(const QString& baseName) {
    return restrictedNames().contains(baseName);
}

QString RunCommandTool::timedOutText(std::chrono::milliseconds limit) {
    const qint64 ms = limit.count();
    QString amount;
    if (ms % 1000 == 0) {
        amount = QString::number(ms / 1000) +
                 (ms == 1000 ? QStringLiteral(" second") : QStringLiteral(" seconds"));
    } else {
        // 1500 ms becomes "1.500" and then "1.5". The loop cannot reach the decimal point, since a
        // remainder below a full second leaves at least one digit that is not zero.
        amount = QString::number(double(ms) / 1000.0, 'f', 3);
        while (amount.endsWith(u'0')) amount.chop(1);
        amount += QStringLiteral(" seconds");
    }
    return QStringLiteral("Command timed out after ") + amount + u'.';
}

// Picks the folder to run in: the one named, else the single folder located for a file argument,
// else the last granted folder. Nothing is returned for a relative path other than "." or "./",
// which refusal then turns into a message.
std::optional<QString> RunCommandTool::resolvedDirectory(const ToolArguments& arguments) const {
    const auto given = firstString(arguments, kDirectoryKeys);
    const QStringList grants = grantFolders();
    if (!given) {
        if (auto file = firstString(arguments, kFileKeys)) {
            const ResolvedFolders found = locate(file);
            // Several folders, or a refusal, leave no clear choice, so the search moves on to the
            // grants.
            if (found.folders.size() == 1 && !found.refusal) return found.folders.front();
        }
        if (!grants.isEmpty()) return grants.last();
        return std::nullopt;
    }
    if (*given == u"." || *given == u"./") return fallbackFolder();
    if (!FolderPath::isAbsolute(*given)) return std::nullopt;
    return FolderPath::normalize(*given);
}

// Gives the reason a call cannot run, or nothing if it may go on. The command is checked before
// the directory, so a call wrong in both respects reports the command.
std::optional<QString> RunCommandTool::refusal(const ToolArguments& arguments) const {
    if (!firstString(arguments, kCommandKeys))
        return QStringLiteral("Missing required \"command\" argument.");
    const QString base = executableBaseName(commandAndArgs(arguments).first);
    if (isRestricted(base))
        return QStringLiteral("Refusing to run \"") + base +
               QStringLiteral("\" \u2014 it is a restricted command.");
    const auto given = firstString(arguments, kDirectoryKeys);
    const auto directory = resolvedDirectory(arguments);
    if (!given && !directory)
        return QStringLiteral("Specify an allowed \"working_directory\" or approve a folder first.");
    if (given && *given != u"." && *given != u"./" && !FolderPath::isAbsolute(*given))
        return QStringLiteral("working_directory must be an absolute path, got: \"") + *given + u'"' + u'.';
    if (given && directory && FolderPath::isBlockedRoot(*directory))
        return QStringLiteral("Refusing to use a restricted system directory.");
    return std::nullopt;
}

QList<FolderApproval> RunCommandTool::approvalTargets(const ToolArguments& arguments) const {
    // A call that will be refused asks for no approval, so the user is not shown a card for
    // something that cannot run.
    if (refusal(arguments)) return {};
    return writeOf(resolvedDirectory(arguments));
}

QString RunCommandTool::confirmTitle(const ToolArguments&) const {
    return QStringLiteral("Run Command");
}

QString RunCommandTool::confirmDetail(const ToolArguments& arguments) const {
    if (!firstString(arguments, kCommandKeys)) return QStringLiteral("Run a shell command.");
    const auto [executable, args] = commandAndArgs(arguments);
    QString detail = visible::commandLine(executable, args);
    if (const auto directory = resolvedDirectory(arguments))
        detail += QStringLiteral("\nin ") + visible::escaped(*directory);
    return detail;
}

QCoro::Task<AgentToolResult> RunCommandTool::execute(ToolArguments arguments) {
    if (auto refused = refusal(arguments)) co_return AgentToolResult::failure(*refused);
    const auto [executable, args] = commandAndArgs(arguments);
    const auto directory = resolvedDirectory(arguments);
    if (directory) {
        // The directory was resolved just above from the grants as they are now, so this check
        // covers the very folder used below.
        if (auto refused = refusalForFolder(directory, true)) co_return AgentToolResult::failure(*refused);
    }

    // Built before the lookup because the program is searched on this environment's PATH, which
    // need not equal that of the application.
    const QProcessEnvironment environment =
        childEnvironment(QProcessEnvironment::systemEnvironment(), ChildKind::command);
    // The program is found as the child would find it: on the child's PATH, or from its folder.
    QString program = executable;
    if (!program.contains(u'/')) {
        program = QStandardPaths::findExecutable(
            program, environment.value(QStringLiteral("PATH")).split(u':', Qt::SkipEmptyParts));
    } else if (!program.startsWith(u'/')) {
        program = directory ? FolderPath::join(*directory, program) : QDir::current().filePath(program);
    }
    // An empty name means the PATH search found nothing; the answer uses the system's own text for
    // a missing file.
    if (program.isEmpty()) co_return AgentToolResult::failure(QString::fromLocal8Bit(::strerror(ENOENT)));

    keeper::Request request;
    request.program = program;
    request.arguments = args;
    request.workingDirectory = directory.value_or(QString());
    request.environment = environment.toStringList();
    request.timeLimit = _limits.timeLimit;
    request.graceAfterCap = _limits.graceAfterCap;
    // Shared ownership keeps the buffers alive for the pool job even if the coroutine is destroyed
    // while it waits.
    auto capture = std::make_shared<Capture>(_limits.outputCap);
    // keeper::run returns the finished outcome, so it holds a pool thread for as long as it works
    // and keeps the calling thread free. The request is copied into the job.
    auto running = onPool(*QThreadPool::globalInstance(), [request, capture] {
        return keeper::run(request, [&capture](const QByteArray& chunk, bool toError) {
            if (toError)
                capture->take(capture->errDecoder, capture->err, chunk);
            else
                capture->take(capture->outDecoder, capture->out, chunk);
            // Tells keeper, after each chunk, whether the output has gone past the cap.
            return capture->truncated;
        });
    });
    const keeper::Outcome outcome = co_await running;
    if (outcome.end == keeper::Outcome::End::failedToStart)
        co_return AgentToolResult::failure(outcome.startError.isEmpty()
                                               ? QStringLiteral("Could not run \"") + executable +
                                                     QStringLiteral("\".")
                                               : outcome.startError);
    // A timeout is reported without the output gathered so far, and it takes precedence over
    // malformed output.
    if (outcome.end == keeper::Outcome::End::timedOut)
        co_return AgentToolResult::failure(timedOutText(_limits.timeLimit));
    // Undecodable output leaves as an exception to whoever awaits the call, not as a failed
    // result.
    if (capture->malformed) throw std::runtime_error("the command's output is not UTF-8");

    const int exitCode = outcome.exitCode;
    // Output of nothing but white space becomes empty here and is then left out of both the
    // message and the data.
    const QString out = text::trimRight(capture->out);
    const QString err = text::trimRight(capture->err);
    QStringList parts;
    if (!out.isEmpty()) parts.append(out);
    if (!err.isEmpty()) parts.append(QStringLiteral("stderr:\n") + err);
    if (capture->truncated)
        parts.append(QStringLiteral("[Output truncated at ") + QString::number(_limits.outputCap) +
                     QStringLiteral(" characters]"));
    QString message;
    if (exitCode == 0) {
        message = parts.isEmpty() ? QStringLiteral("Command completed successfully.") : parts.join(u'\n');
    } else {
        // With code 2 and "no such file" on standard error, the message reads "Command exited with
        // code 2.", then "stderr:", then "no such file", each on its own line.
        message = QStringLiteral("Command exited with code ") + QString::number(exitCode) + u'.';
        if (!parts.isEmpty()) message += u'\n' + parts.join(u'\n');
    }
    Json data = Json::object();
    data["command"] = json::toStdString(displayCommand(executable, args));
    data["exit_code"] = exitCode;
    data["working_directory"] = json::toStdString(directory.value_or(QStringLiteral("(current directory)")));
    if (!out.isEmpty()) data["stdout"] = json::toStdString(out);
    if (!err.isEmpty()) data["stderr"] = json::toStdString(err);
    if (capture->truncated) data["truncated"] = true;
    // A non-zero exit code marks the result as unsuccessful but still carries the full data,
    // unlike the failures above.
    co_return AgentToolResult{exitCode == 0, message, std::move(data)};
}

}  // namespace tovik::rovivod_ai
