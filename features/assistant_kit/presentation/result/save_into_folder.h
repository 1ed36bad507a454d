#pragma once
// A result's download without a dialog: the bytes written into a folder under the name given.
#include <QByteArray>
#include <QString>

#include <optional>

namespace tovik::assistant_kit {

// Writes "name.suffix" into the folder (made when missing), or "name (1).suffix", ... when taken;
// the path, or none for no bytes, an unsafe suffix or a failed write.
std::optional<QString> saveIntoFolder(const QString& folder, const QByteArray& bytes, const QString& suffix,
                                      const QString& name);

}  // namespace tovik::assistant_kit
