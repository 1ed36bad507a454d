#pragma once

#include "rovivod_ai/src/domain/tools/agent_tool.h"
#include "rovivod_ai/src/domain/tools/file/desktop_folder_tool.h"
#include "rovivod_ai/src/domain/tools/system/settings_and_permissions.h"

#include <memory>

namespace tovik::rovivod_ai {

// Acting on the desktop outside the file system. Those whose result takes the screen or the
// clipboard off the computer, or that change the system's state, confirm every call on a card.
class DesktopActionTool : public AgentTool {
  public:
    bool requiresApproval() const override { return false; }
    bool alwaysConfirm() const override { return false; }
};

// A desktop action that the user confirms on every call (one confirm card, no folder).
class ConfirmedDesktopActionTool : public DesktopActionTool {
  public:
    bool requiresApproval() const override { return true; }
    bool alwaysConfirm() const override { return true; }
    QList<FolderApproval> approvalTargets(const ToolArguments& arguments) const override;
};

class ShowDesktopNotificationTool final : public DesktopActionTool {
  public:
    explicit ShowDesktopNotificationTool(std::shared_ptr<DesktopNotifier> notifier)
        : _notifier(std::move(notifier)) {}
    QString name() const override { return QStringLiteral("show_desktop_notification"); }
    std::optional<QString> refusal(const ToolArguments& arguments) const override;
    QCoro::Task<AgentToolResult> execute(ToolArguments arguments) override;

  private:
    std::shared_ptr<DesktopNotifier> _notifier;
};

class OpenSystemSettingsTool final : public DesktopActionTool {
  public:
    explicit OpenSystemSettingsTool(std::shared_ptr<SystemSettings> settings)
        : _settings(std::move(settings)) {}
    QString name() const override { return QStringLiteral("open_system_settings"); }
    std::optional<QString> refusal(const ToolArguments& arguments) const override;
    QCoro::Task<AgentToolResult> execute(ToolArguments arguments) override;

  private:
    std::shared_ptr<SystemSettings> _settings;
};

// Hands an http or https address to the desktop's opener, as one argument and without a shell.
class OpenUrlTool final : public DesktopActionTool {
  public:
    explicit OpenUrlTool(std::optional<QString> alias = std::nullopt,
                         QString opener = QStringLiteral("xdg-open"))
        : _alias(std::move(alias)), _opener(std::move(opener)) {}
    QString name() const override { return _alias.value_or(QStringLiteral("open_url")); }
    std::optional<QString> refusal(const ToolArguments& arguments) const override;
    QCoro::Task<AgentToolResult> execute(ToolArguments arguments) override;

  private:
    std::optional<QString> _alias;
    QString _opener;
};

class RequestPermissionTool final : public ConfirmedDesktopActionTool {
  public:
    explicit RequestPermissionTool(std::shared_ptr<PermissionHandler> handler)
        : _handler(std::move(handler)) {}
    QString name() const override { return QStringLiteral("request_permission"); }
    std::optional<QString> refusal(const ToolArguments& arguments) const override;
    QString confirmTitle(const ToolArguments& arguments) const override;
    QString confirmDetail(const ToolArguments& arguments) const override;
    QString confirmCategory(const ToolArguments&) const override { return QStringLiteral("Permission"); }
    QCoro::Task<AgentToolResult> execute(ToolArguments arguments) override;

  private:
    std::shared_ptr<PermissionHandler> _handler;
};

// The clipboard's text goes to the agent service: confirmed on every call.
class GetClipboardTextTool final : public ConfirmedDesktopActionTool {
  public:
    explicit GetClipboardTextTool(std::shared_ptr<ClipboardTextSource> source) : _source(std::move(source)) {}
    QString name() const override { return QStringLiteral("get_clipboard_text"); }
    QString confirmTitle(const ToolArguments&) const override;
    QString confirmDetail(const ToolArguments&) const override;
    QString confirmCategory(const ToolArguments&) const override { return QStringLiteral("Clipboard"); }
    QCoro::Task<AgentToolResult> execute(ToolArguments arguments) override;

  private:
    std::shared_ptr<ClipboardTextSource> _source;
};

// What the user pastes next is the agent's text: the card shows it, escapes and all.
class SetClipboardTextTool final : public ConfirmedDesktopActionTool {
  public:
    explicit SetClipboardTextTool(std::shared_ptr<ClipboardTextSource> source) : _source(std::move(source)) {}
    QString name() const override { return QStringLiteral("set_clipboard_text"); }
    std::optional<QString> refusal(const ToolArguments& arguments) const override;
    QString confirmTitle(const ToolArguments&) const override;
    QString confirmDetail(const ToolArguments& arguments) const override;
    QString confirmCategory(const ToolArguments&) const override { return QStringLiteral("Clipboard"); }
    QCoro::Task<AgentToolResult> execute(ToolArguments arguments) override;

  private:
    std::shared_ptr<ClipboardTextSource> _source;
};

// A picture of the whole screen, saved like any file a tool writes: in an existing folder that the
// user approves for writing on the card of this very call, never over a file, no folder created.
// Without a path it goes to ~/Desktop under a new name.
class CaptureScreenTool final : public DesktopFolderTool {
  public:
    explicit CaptureScreenTool(std::shared_ptr<ScreenCapturer> capturer, GrantFolderProvider grants = {})
        : DesktopFolderTool(std::move(grants)), _capturer(std::move(capturer)) {}
    QString toolId() const override { return QStringLiteral("capture_screen"); }
    bool requiresApproval() const override { return true; }
    bool alwaysConfirm() const override { return true; }
    QStringList folderChoices(const ToolArguments&) const override { return {}; }
    std::optional<QString> refusal(const ToolArguments& arguments) const override;
    QList<FolderApproval> approvalTargets(const ToolArguments& arguments) const override;
    QString confirmTitle(const ToolArguments&) const override;
    QString confirmDetail(const ToolArguments& arguments) const override;
    QString confirmCategory(const ToolArguments&) const override { return QStringLiteral("Screen capture"); }
    QCoro::Task<AgentToolResult> execute(ToolArguments arguments) override;

    // "screenshot_<local time>.png", the name of a capture without a path.
    static QString defaultName();

  private:
    struct Place {
        std::optional<QString> refusal;
        QString folder;
        std::optional<QString> name;  // none: a new name at capture time
    };
    Place placeOf(const ToolArguments& arguments) const;

    std::shared_ptr<ScreenCapturer> _capturer;
};

// Nothing in this application registers a long operation yet, so every id is unknown.
class GetOperationStatusTool final : public DesktopActionTool {
  public:
    QString name() const override { return QStringLiteral("get_operation_status"); }
    QCoro::Task<AgentToolResult> execute(ToolArguments arguments) override;
};

class CancelOperationTool final : public ConfirmedDesktopActionTool {
  public:
    QString name() const override { return QStringLiteral("cancel_operation"); }
    std::optional<QString> refusal(const ToolArguments& arguments) const override;
    QString confirmTitle(const ToolArguments&) const override;
    QString confirmDetail(const ToolArguments& arguments) const override;
    QString confirmCategory(const ToolArguments&) const override { return QStringLiteral("Operation"); }
    QCoro::Task<AgentToolResult> execute(ToolArguments arguments) override;
};

}  // namespace tovik::rovivod_ai
