/*
 * Declares read-only system tools on a shared base that switches off approval and confirmation.
 * Each tool is given its clock or source when it is constructed, and execute reads it afresh on
 * every call, keeping no result between calls. RecordTool covers sources whose answer can be
 * reported as it stands, while the other tools add their own formatting, failure or argument
 * handling.
 */
#pragma once

#include "rovivod_ai/src/domain/tools/agent_tool.h"
#include "rovivod_ai/src/domain/tools/system/settings_and_permissions.h"
#include "rovivod_ai/src/domain/tools/system/system_snapshots.h"

#include <QDateTime>
#include <functional>
#include <memory>

namespace tovik::rovivod_ai {

// Read-only tools that turn one record into a result; none asks the user first.
class ReadOnlySystemTool : public AgentTool {
  public:
    bool requiresApproval() const override { return false; }
    bool alwaysConfirm() const override { return false; }
};

class GetCurrentTimeTool final : public ReadOnlySystemTool {
  public:
    // The clock can be replaced, so a fixed time gives repeatable text. It must not be an empty
    // function, since execute calls it unchecked.
    explicit GetCurrentTimeTool(std::function<QDateTime()> clock =
                                    [] { return QDateTime::currentDateTime(); })
        : _clock(std::move(clock)) {}
    QString name() const override { return QStringLiteral("get_current_time"); }
    QCoro::Task<AgentToolResult> execute(ToolArguments arguments) override;
    // 2025-03-09T14:05:07+05:30
    static QString localTimeText(const QDateTime& time);

  private:
    std::function<QDateTime()> _clock;
};

// A tool over one source whose record has `summary` and `toMap`.
template <typename Source>
class RecordTool final : public ReadOnlySystemTool {
  public:
    RecordTool(QString name, std::shared_ptr<Source> source)
        : _name(std::move(name)), _source(std::move(source)) {}
    QString name() const override { return _name; }
    // Source needs a read() without arguments whose awaited record has both methods, as
    // NetworkStatusSource does; DiskUsageSource does not fit, because it takes a drive and answers
    // with a list. The coroutine reaches _source through this, so the tool must outlive the task.
    QCoro::Task<AgentToolResult> execute(ToolArguments) override {
        auto reading = _source->read();
        const auto record = co_await std::move(reading);
        co_return AgentToolResult::ok(record.summary(), record.toMap());
    }

  private:
    QString _name;
    std::shared_ptr<Source> _source;
};

// Not a RecordTool, because the answer may hold no window, and that has to become a failure.
class GetActiveWindowTool final : public ReadOnlySystemTool {
  public:
    explicit GetActiveWindowTool(std::shared_ptr<ActiveWindowSource> source) : _source(std::move(source)) {}
    QString name() const override { return QStringLiteral("get_active_window"); }
    QCoro::Task<AgentToolResult> execute(ToolArguments arguments) override;

  private:
    std::shared_ptr<ActiveWindowSource> _source;
};

class GetPermissionStatusTool final : public ReadOnlySystemTool {
  public:
    explicit GetPermissionStatusTool(std::shared_ptr<PermissionStatusSource> source)
        : _source(std::move(source)) {}
    QString name() const override { return QStringLiteral("get_permission_status"); }
    // Gives the reason for a missing or unknown permission; execute applies the same check itself.
    std::optional<QString> refusal(const ToolArguments& arguments) const override;
    QCoro::Task<AgentToolResult> execute(ToolArguments arguments) override;

  private:
    std::shared_ptr<PermissionStatusSource> _source;
};

}  // namespace tovik::rovivod_ai
