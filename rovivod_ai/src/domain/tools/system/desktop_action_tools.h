#pragma once

#include "rovivod_ai/src/domain/tools/agent_tool.h"
#include "rovivod_ai/src/domain/tools/system/settings_and_permissions.h"

#include <memory>

namespace tovik::rovivod_ai {

// Acting on the desktop outside the file system; none asks the user first.
class DesktopActionTool : public AgentTool {
  public:
    bool requiresApproval() const override { return false; }
    bool alwaysConfirm() const override { return false; }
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

class RequestPermissionTool final : public DesktopActionTool {
  public:
    explicit RequestPermissionTool(std::shared_ptr<PermissionHandler> handler)
        : _handler(std::move(handler)) {}
    QString name() const override { return QStringLiteral("request_permission"); }
    bool alwaysConfirm() const override { return true; }
    std::optional<QString> refusal(const ToolArguments& arguments) const override;
    QCoro::Task<AgentToolResult> execute(ToolArguments arguments) override;

  private:
    std::shared_ptr<PermissionHandler> _handler;
};

class GetClipboardTextTool final : public DesktopActionTool {
  public:
    explicit GetClipboardTextTool(std::shared_ptr<ClipboardTextSource> source) : _source(std::move(source)) {}
    QString name() const override { return QStringLiteral("get_clipboard_text"); }
    QCoro::Task<AgentToolResult> execute(ToolArguments arguments) override;

  private:
    std::shared_ptr<ClipboardTextSource> _source;
};

class SetClipboardTextTool final : public DesktopActionTool {
  public:
    explicit SetClipboardTextTool(std::shared_ptr<ClipboardTextSource> source) : _source(std::move(source)) {}
    QString name() const override { return QStringLiteral("set_clipboard_text"); }
    std::optional<QString> refusal(const ToolArguments& arguments) const override;
    QCoro::Task<AgentToolResult> execute(ToolArguments arguments) override;

  private:
    std::shared_ptr<ClipboardTextSource> _source;
};

class CaptureScreenTool final : public DesktopActionTool {
  public:
    explicit CaptureScreenTool(std::shared_ptr<ScreenCapturer> capturer) : _capturer(std::move(capturer)) {}
    QString name() const override { return QStringLiteral("capture_screen"); }
    bool alwaysConfirm() const override { return true; }
    QCoro::Task<AgentToolResult> execute(ToolArguments arguments) override;

  private:
    std::shared_ptr<ScreenCapturer> _capturer;
};

// Nothing in this application registers a long operation yet, so every id is unknown.
class GetOperationStatusTool final : public DesktopActionTool {
  public:
    QString name() const override { return QStringLiteral("get_operation_status"); }
    QCoro::Task<AgentToolResult> execute(ToolArguments arguments) override;
};

class CancelOperationTool final : public DesktopActionTool {
  public:
    QString name() const override { return QStringLiteral("cancel_operation"); }
    bool alwaysConfirm() const override { return true; }
    std::optional<QString> refusal(const ToolArguments& arguments) const override;
    QCoro::Task<AgentToolResult> execute(ToolArguments arguments) override;
};

}  // namespace tovik::rovivod_ai
