// The upload tools. A file goes into a page only from a folder the user granted for reading: each
// call names the folder of every file (symbolic links followed) as a read target, so it passes the
// grant stores and cards like the file tools; relative paths, devices and the private folders (keys,
// keyrings, browser profiles, shell start files, this application's data) are refused outright.
#include "rovivod_ai/src/domain/tools/browser/browser_tool.h"

#include "rovivod_ai/src/domain/grants/folder_path.h"

#include <QDir>
#include <QFileInfo>

namespace tovik::rovivod_ai {

namespace {

// The file's real place, links resolved (the path itself when it does not exist).
QString realPath(const QString& path) {
    // canonicalFilePath is empty for a path that does not exist; cleanPath then only folds `.` and
    // `..` in the text and follows no link.
    const QString canonical = QFileInfo(path).canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(path) : canonical;
}

// The first refusal in list order, or nullopt when no path is refused, which includes an empty
// list. Both the tool's refusal() and the bodies ask this, so a call gets the same wording from
// either.
std::optional<QString> uploadRefusal(const QStringList& paths) {
    for (const QString& p : paths) {
        if (!QDir::isAbsolutePath(p)) return QStringLiteral("File path must be absolute: ") + p;
        const QString real = realPath(p);
        // Both spellings are tested because a link can hide either end: an ordinary-looking link
        // into a restricted folder is caught by its real place, and a link inside a restricted
        // folder that points out of it is caught by the path as written.
        for (const QString& place : {QDir::cleanPath(p), real})
            if (FolderPath::isBlockedRoot(place))
                return QStringLiteral("Refusing to upload a file from a restricted folder: ") + p;
        // Folders and devices stop here, judged after links are followed. A path that does not
        // exist passes, so a missing file is left to the driver call.
        const QFileInfo info(real);
        if (info.exists() && !info.isFile()) return QStringLiteral("Not a regular file: ") + p;
    }
    return std::nullopt;
}

// One read approval for each distinct folder, in order of first appearance: /a/x.txt, /a/y.txt and
// /b/z.txt ask for /a and /b.
QList<FolderApproval> uploadTargets(const QStringList& paths) {
    QList<FolderApproval> out;
    for (const QString& p : paths) {
        // A relative path would resolve against the process's working directory and name a folder
        // the caller never wrote. It yields no target here; uploadRefusal turns the call down.
        if (!QDir::isAbsolutePath(p)) continue;
        // The folder is taken after the link is resolved: for /a/link pointing to /b/file the
        // approval is for /b, where the content lies, not for /a.
        const FolderApproval a{FolderAccess::read, QFileInfo(realPath(p)).path()};
        if (!out.contains(a)) out.append(a);
    }
    return out;
}

// A list gives its non-empty trimmed texts; a string is split at commas; anything else is empty.
QStringList pathList(const Json& args) {
    // The first key that is present and not null wins even when it holds nothing: an empty `paths`
    // list gives an empty result, and `files` is not looked at.
    const Json* v = browser_args::pick(args, {"paths", "files", "file_paths"});
    QStringList out;
    if (!v) return out;
    if (v->is_array()) {
        for (const Json& item : *v) {
            if (item.is_null()) continue;
            // An item that is not a string is taken as its JSON text, so 42 becomes "42", a
            // relative path that uploadRefusal then names in its message.
            const QString t = (item.is_string() ? json::toQString(item.get_ref<const std::string&>())
                                                : json::toQString(json::dump(item)))
                                  .trimmed();
            if (!t.isEmpty()) out.append(t);
        }
    } else if (v->is_string()) {
        // "/a/x.txt, /a/y.txt" gives two paths. A comma inside a file name would split it too, so
        // such a path has to come in a list.
        for (const QString& piece : json::toQString(v->get_ref<const std::string&>()).split(u','))
            if (!piece.trimmed().isEmpty()) out.append(piece.trimmed());
    }
    return out;
}

// The body and onePath both read the path here, so the file that is checked and approved is the
// one uploaded. An alias added in only one of them would part the two.
QString uploadPath(const ToolArguments& args) {
    return browser_args::text(args, {"path", "file", "file_path", "filePath"});
}

// Not a coroutine itself: it reads the arguments, settles a refusal at once, and otherwise hands
// back the task of `reported`. The lambdas therefore own copies of what they need, since these
// locals are gone once it returns.
QCoro::Task<AgentToolResult> uploadFile(BrowserCall call) {
    using namespace browser_tools;
    const QString path = uploadPath(call.args);
    const QString selector = browser_args::text(call.args, {"selector", "element"});
    if (path.isEmpty())
        return settled(failed(QStringLiteral("path must be provided with a file path to upload."),
                              QStringLiteral("file path is required")));
    const Json echo{{"file_path", json::toStdString(path)}, {"selector", json::toStdString(selector)}};
    // The body checks for itself, whether or not refusal() was asked before, and this must stay
    // ahead of the driver call.
    if (const auto refused = uploadRefusal({path})) return settled(failed(*refused, *refused, echo));
    return reported<BrowserUploadMultipleFilesResult>(
        [call, path, selector] { return call.driver->uploadFiles(call.agentId, {path}, selector); },
        [](const BrowserUploadMultipleFilesResult& m) {
            // The single upload goes through the driver's list call and is reduced to its first
            // entry. value(0) gives an empty string when a list is empty, where at(0) would be out
            // of range.
            const BrowserUploadFileResult r{m.fileNames.value(0), m.filePaths.value(0), m.selector, m.url,
                                            m.title};
            return AgentToolResult::ok(QStringLiteral("Uploaded ") + quotedText(r.fileName) +
                                           QStringLiteral(" into ") + quotedText(r.selector) +
                                           QStringLiteral(" on ") + r.url + QStringLiteral(" (") +
                                           quotedText(pageText(r.title)) + u')',
                                       r.toJson());
        },
        QStringLiteral("Failed to upload file: "), echo);
}

// The list form of uploadFile, with the same order: read, reject an empty list, check the paths,
// then call the driver once with the whole list.
QCoro::Task<AgentToolResult> uploadMultipleFiles(BrowserCall call) {
    using namespace browser_tools;
    const QStringList list = pathList(call.args);
    const QString selector = browser_args::text(call.args, {"selector", "element"});
    if (list.isEmpty())
        return settled(
            failed(QStringLiteral("paths or files must be provided with at least one file path to upload."),
                   QStringLiteral("paths or files list is required")));
    Json files = Json::array();
    for (const QString& p : list) files.push_back(json::toStdString(p));
    const Json echo{{"file_paths", files}, {"selector", json::toStdString(selector)}};
    // One refused path refuses the whole call, so no part of the list is uploaded.
    if (const auto refused = uploadRefusal(list)) return settled(failed(*refused, *refused, echo));
    return answered<BrowserUploadMultipleFilesResult>(
        [call, list, selector] { return call.driver->uploadFiles(call.agentId, list, selector); },
        [](const BrowserUploadMultipleFilesResult& r) {
            // arg() applies to the first literal alone, before the names are appended, so a file
            // name containing "%1" is not taken for a placeholder.
            return QStringLiteral("Uploaded %1 file(s) [").arg(r.uploadedCount) +
                   r.fileNames.join(QStringLiteral(", ")) + QStringLiteral("] into ") +
                   quotedText(r.selector) + QStringLiteral(" on ") + r.url + QStringLiteral(" (") +
                   quotedText(pageText(r.title)) + u')';
        },
        QStringLiteral("Failed to upload files: "), echo);
}

// An empty path gives an empty list, not a list of one empty string. refusal() and
// approvalTargets() then have nothing to say, and the body answers with its message about the
// missing path.
QStringList onePath(const ToolArguments& args) {
    const QString p = uploadPath(args);
    return p.isEmpty() ? QStringList() : QStringList{p};
}

// Both upload tools: `paths` reads the files a call names.
class UploadTool final : public BrowserTool {
  public:
    using Paths = QStringList (*)(const ToolArguments&);
    // `paths` must read the same files as `body`; otherwise the approval would cover other files
    // than the ones sent.
    UploadTool(QString name, std::shared_ptr<BrowserService> d, browser_tools::Body body, Paths paths)
        : BrowserTool(std::move(name), std::move(d), std::move(body)), _paths(paths) {}
    bool requiresApproval() const override { return true; }
    std::optional<QString> refusal(const ToolArguments& args) const override {
        return uploadRefusal(_paths(args));
    }
    QList<FolderApproval> approvalTargets(const ToolArguments& args) const override {
        return uploadTargets(_paths(args));
    }
    QString deniedMessage() const override {
        return QStringLiteral("The user did not allow uploading these files.");
    }

  private:
    // A plain function pointer is enough because neither reader, onePath nor pathList, keeps
    // state.
    const Paths _paths;
};

}  // namespace

std::shared_ptr<AgentTool> makeBrowserUploadFileTool(std::shared_ptr<BrowserService> d) {
    return std::make_shared<UploadTool>("browser_upload_file", std::move(d), uploadFile, onePath);
}
std::shared_ptr<AgentTool> makeBrowserUploadMultipleFilesTool(std::shared_ptr<BrowserService> d) {
    return std::make_shared<UploadTool>("browser_upload_multiple_files", std::move(d), uploadMultipleFiles,
                                        pathList);
}

}  // namespace tovik::rovivod_ai
