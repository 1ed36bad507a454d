/*
 * Builds what the person sees when a tool asks for a folder or a permission. The folder choice
 * takes its question from the call's arguments and lists the candidate folders with short codes.
 * The permission card picks title, category and description in three separate chains of cases, in
 * each of which an explicit confirmation comes first. Arguments are read through one helper that
 * treats missing and wrongly typed values alike, so malformed calls still get a card with fallback
 * texts.
 */
#include "rovivod_ai/src/presentation/bloc/tool_approval_cards.h"

#include "platform/json/json.h"
#include "rovivod_ai/src/domain/grants/folder_path.h"
#include "rovivod_ai/src/domain/tools/visible_text.h"

namespace tovik::rovivod_ai::cards {
namespace {

// An empty string in the arguments is returned as such; only a missing key, a value that is not a
// string or arguments that are not an object give none.
std::optional<QString> toolApprovalCardsTextArg(const Json& args, const char* key) {
    if (!args.is_object()) return std::nullopt;
    const auto it = args.find(key);
    if (it == args.end() || !it->is_string()) return std::nullopt;
    return json::toQString(it->get_ref<const std::string&>());
}

QString quoted(const QString& t) {
    return QStringLiteral("\"%1\"").arg(t);
}

}  // namespace

// A query of "tax" gives "Which tax folder?". Without one, the path "Invoices\2024" is split at
// its first separator and gives "Which Invoices folder?".
QString choiceTitle(const Json& arguments) {
    const QString fallback = QStringLiteral("Which folder?");
    QString q = toolApprovalCardsTextArg(arguments, "query").value_or(QString()).trimmed();
    if (q.isEmpty()) {
        const auto path = toolApprovalCardsTextArg(arguments, "path");
        if (!path || path->trimmed().isEmpty()) return fallback;
        QString p = *path;
        p.replace(u'\\', u'/');
        // A path that starts with a separator has an empty first piece and so ends in the general
        // question.
        q = p.split(u'/').first().trimmed();
        if (q.isEmpty()) return fallback;
    }
    return QStringLiteral("Which %1 folder?").arg(q);
}

// Index 25 gives "Z" and index 26 gives "27". The index must not be negative.
QString optionCode(qsizetype index) {
    if (index < 26) return QString(QChar(char16_t(u'A' + index)));
    return QString::number(index + 1);
}

AgentOptionPrompt folderChoiceCard(const QString& messageId, const QString& title,
                                   const QStringList& folders) {
    AgentOptionPrompt card;
    card.id = messageId;
    card.title = title.trimmed().isEmpty() ? QStringLiteral("Which folder?") : title;
    card.subtitle = QStringLiteral("Choose the folder to read.");
    // Codes follow the order of `folders`, so the same folder gets another code when the list is
    // ordered differently. An empty list gives a card without options.
    for (qsizetype i = 0; i < folders.size(); ++i)
        card.options.append(AgentPromptOption{folders[i], optionCode(i), folders[i]});
    return card;
}

AgentPermissionRequest permissionCard(const QString& messageId, const QString& toolName,
                                      const Json& arguments, const FolderApproval& target,
                                      const std::optional<Confirmation>& confirmation) {
    const bool confirmed = confirmation.has_value();
    const QString label = FolderPath::label(target.path);
    // A listing needs a path, as both its title and its "ls" line are made from it. It also covers
    // write access: such a card is titled "Allow access to ..." yet keeps the category "Folder
    // write", because the category chain does not look at `listing`.
    const bool listing = toolName == QLatin1String("list_directory") &&
                         (target.access == FolderAccess::read || target.access == FolderAccess::write) &&
                         !target.path.isEmpty();
    const bool search = toolName == QLatin1String("search_files");
    // Trimmed, so that " * " is recognised as the match-all query below.
    const QString query = toolApprovalCardsTextArg(arguments, "query").value_or(QString()).trimmed();

    AgentPermissionRequest card;
    card.id = messageId;
    card.icon = AgentIcon::openFolder;
    if (confirmed)
        card.title = confirmation->title;
    else if (listing)
        card.title = QStringLiteral("Allow access to ") + label;
    else if (target.access == FolderAccess::drives)
        card.title = QStringLiteral("See drives on this computer");
    else if (target.access == FolderAccess::write)
        card.title = QStringLiteral("Change files in ") + label;
    else if (search)
        card.title = QStringLiteral("Search files in ") + label;
    else
        card.title = QStringLiteral("Read files in ") + label;

    // A confirmed call says what it is about; "Trash" for every confirmation would mislabel a
    // command or a launch.
    if (confirmed)
        card.category =
            confirmation->category.isEmpty() ? QStringLiteral("Confirmation") : confirmation->category;
    else if (target.access == FolderAccess::confirm)
        card.category = QStringLiteral("Confirmation");
    else if (target.access == FolderAccess::drives)
        card.category = QStringLiteral("Drives");
    else if (target.access == FolderAccess::write)
        card.category = QStringLiteral("Folder write");
    else
        card.category = QStringLiteral("Folder access");

    // The cases come in the same order as for the title, so that both texts speak of the same one.
    // A search for "*" matches by no name and is described as plain reading.
    if (confirmed)
        card.actionDescription = confirmation->detail;
    else if (listing)
        card.actionDescription = QStringLiteral("ls -1p ") + quoted(target.path);
    else if (target.access == FolderAccess::drives)
        card.actionDescription = QStringLiteral("This shows drive letters only.");
    else if (target.access == FolderAccess::write)
        card.actionDescription =
            QStringLiteral("The agent can create, change, and move files in this folder.");
    else if (search && query == QLatin1String("*"))
        card.actionDescription = QStringLiteral("Read files in this folder.");
    else if (search && !query.isEmpty())
        card.actionDescription = QStringLiteral("Search files matching ") + quoted(query);
    else
        card.actionDescription = QStringLiteral("Read files in this folder.");

    // Drive and confirmation requests concern no folder, so their cards carry no target path.
    if (target.access != FolderAccess::drives && target.access != FolderAccess::confirm)
        card.targetPath = target.path;
    card.description = QStringLiteral("This applies to this agent. You can change it later in Settings.");
    card.decision = PermissionDecision::pending;
    // The path is checked first and the confirmation's title only when the path raised nothing, so
    // a card shows at most one notice.
    QString notice = visible::lookAlikeNotice(target.path);
    if (notice.isEmpty() && confirmed) notice = visible::lookAlikeNotice(confirmation->title);
    if (!notice.isEmpty()) card.notice = notice;
    return card;
}

// A call without a text path logs the word "null". The three values are filled in one pass, so a
// "%2" inside a name or path is printed as it stands.
QString toolRequestLogLine(const AgentChatToolRequested& request) {
    const auto path = toolApprovalCardsTextArg(request.args(), "path");
    return QStringLiteral("[RovivodAiBloc] tool_request name=%1 callId=%2 path=%3")
        .arg(request.toolName, request.callId, path.value_or(QStringLiteral("null")));
}

}  // namespace tovik::rovivod_ai::cards
