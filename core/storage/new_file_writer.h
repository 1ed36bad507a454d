#pragma once
// Saving a new file next to the user's own without ever replacing one of them.
#include <QByteArray>
#include <QString>

#include <optional>

namespace tovik::core {

// Writes `bytes` into a hidden temporary file in `folder` (made when missing), then gives it
// `fileName`, else "base (1).ext", "base (2).ext", ..., in one step that never replaces an entry
// (renameat2 with RENAME_NOREPLACE, else link): a file or link that appears meanwhile is kept and
// the next name is taken. The path written, or none, and then nothing is left behind.
std::optional<QString> writeNewFile(const QString& folder, const QString& fileName, const QByteArray& bytes);

}  // namespace tovik::core
