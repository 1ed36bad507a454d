/*
 * Builds agent items and a chat reply on this computer, without any network call. Nothing is
 * stored: the agent methods make an item from their arguments, a clock time and a time-based id,
 * and hand it back to the caller. The permission reply first waits out the configured delay, then
 * lists PDFs from the Downloads folder or reports a refusal.
 */
#include "rovivod_ai/src/data/datasources/rovivod_ai_static_data_provider.h"

#include <qcoro/qcorotimer.h>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

namespace tovik::rovivod_ai {
namespace {

QString timeText() {
    return QTime::currentTime().toString(QStringLiteral("HH:mm"));
}

// Milliseconds since the epoch, appended to a prefix that keeps the ids of groups, custom agents
// and replies apart.
QString stamp() {
    return QString::number(QDateTime::currentMSecsSinceEpoch());
}

// At most eight names, in directory order and unsorted; a missing folder gives an empty list.
QStringList downloadPdfs() {
    const QString home = qEnvironmentVariable("HOME");
    const QDir dir(home + QStringLiteral("/Downloads"));
    QStringList names;
    if (!dir.exists()) return names;
    // Without the Subdirectories flag the iterator stays in the top folder.
    QDirIterator it(dir.path(),
                    QDir::Files | QDir::Dirs | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    while (it.hasNext() && names.size() < 8) {
        const QFileInfo info(it.next());
        // isFile follows links, so links need their own test to be left out. Lowering the path
        // lets "A.PDF" match too.
        if (!info.isSymLink() && info.isFile() && info.filePath().toLower().endsWith(QLatin1String(".pdf")))
            names.append(info.fileName());
    }
    return names;
}

}  // namespace

QCoro::Task<AgentItem> RovivodAiStaticDataProvider::addGroupChat(int number, QString name) {
    const auto& colors = AgentAvatarPalette::colors();
    // The second modulo keeps the index in 0 to 10 for negative numbers: -1 gives -3, then 8,
    // while 5 gives 4. The 64-bit factor prevents overflow, and the palette must hold at least 11
    // colors.
    const int i = int((3LL * number % 11 + 11) % 11);
    co_return AgentItem{QStringLiteral("group_chat_") + stamp(),
                        name,
                        QStringLiteral("Multi-agent room with shared context and team tools."),
                        timeText(),
                        AgentIcon::group,
                        colors[std::size_t(i)],
                        avatarShapeAt(int(3LL * number % 12)),
                        true};
}

QCoro::Task<AgentItem> RovivodAiStaticDataProvider::addCustomAgent(ArgbColor color, QString name,
                                                                   AgentAvatarShape shape) {
    co_return AgentItem{QStringLiteral("custom_agent_") + stamp(),
                        name,
                        QStringLiteral("Custom prompt, tools & system directives ready."),
                        timeText(),
                        AgentIcon::robot,
                        color,
                        shape,
                        false};
}

// Keeps the given id and looks up no earlier item; the time text is left empty.
QCoro::Task<AgentItem> RovivodAiStaticDataProvider::updateAgent(QString agentId, ArgbColor color,
                                                                QString name, AgentAvatarShape shape) {
    co_return AgentItem{
        agentId, name, QStringLiteral("Updated agent configuration."), QString(), AgentIcon::robot, color,
        shape,   false};
}

QCoro::Task<ChatMessage> RovivodAiStaticDataProvider::executePermission(PermissionDecision decision) {
    // Suspends the coroutine rather than blocking the thread, so the folder is read only after the
    // delay.
    co_await QCoro::sleepFor(_permissionDelay);
    QString text;
    if (decision == PermissionDecision::allowOnce || decision == PermissionDecision::alwaysAllow) {
        const QStringList names = downloadPdfs();
        // The count is filled in before the names are joined on, so a "%1" inside a file name
        // stays as it is.
        text =
            names.isEmpty()
                ? QStringLiteral("Accessed your Downloads directory. No PDF documents were found.")
                : QStringLiteral("Found %1 PDF file(s) in your Downloads directory:\n• ").arg(names.size()) +
                      names.join(QStringLiteral("\n• "));
    } else {
        text = QStringLiteral("Permission request declined. Operating in restricted mode.");
    }
    ChatMessage m;
    m.id = QStringLiteral("agent_reply_") + stamp();
    m.sender = MessageSender::agent;
    m.text = text;
    m.time = timeText();
    m.state = AgentActionState::idle;
    co_return m;
}

}  // namespace tovik::rovivod_ai
