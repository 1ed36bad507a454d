#pragma once

#include "rovivod_ai/src/domain/tools/system/system_records.h"

namespace tovik::rovivod_ai {

// The process table from /proc: each process's stat, status and executable link, read with size
// caps and never executed. The reads run off the UI thread.
class LinuxProcessInfoSource final : public ProcessInfoSource {
  public:
    explicit LinuxProcessInfoSource(QString procRoot = QStringLiteral("/proc"))
        : _procRoot(std::move(procRoot)) {}

    QCoro::Task<QList<RunningProcessEntry>> list() override;
    QCoro::Task<std::optional<RunningProcessEntry>> findByPid(qint64 pid) override;
    QCoro::Task<QList<RunningProcessEntry>> findByName(QString name) override;

    // One process, or none when it is gone or unreadable.
    static std::optional<RunningProcessEntry> readProcess(const QString& procRoot, qint64 pid, bool withPath);
    static QList<RunningProcessEntry> readAll(const QString& procRoot);
    // Exact names (lower case, ".exe" and ".app" dropped) when any, else names containing the query;
    // largest memory first, then by pid.
    static QList<RunningProcessEntry> matchProcessesByName(const QList<RunningProcessEntry>& entries,
                                                           const QString& query);

  private:
    QString _procRoot;
};

}  // namespace tovik::rovivod_ai
