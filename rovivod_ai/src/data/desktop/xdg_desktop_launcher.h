#pragma once

#include "rovivod_ai/src/domain/tools/file/document_readers.h"

namespace tovik::rovivod_ai {

// Opens files with xdg-open and reveals them through the file manager's D-Bus interface
// (org.freedesktop.FileManager1.ShowItems), falling back to opening the folder.
class XdgDesktopLauncher final : public DesktopLauncher {
  public:
    std::optional<QString> open(const QString& path) override;
    std::optional<QString> reveal(const QString& path) override;
};

}  // namespace tovik::rovivod_ai
