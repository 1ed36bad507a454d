#pragma once

#include "rovivod_ai/src/domain/tools/system/system_records.h"

namespace tovik::rovivod_ai {

// The clipboard of the running session through QClipboard (needs the GUI application).
class QtClipboardSource final : public ClipboardTextSource {
  public:
    QCoro::Task<ClipboardText> readText() override;
    QCoro::Task<ClipboardText> writeText(QString text) override;
};

// The screen as the windowing system gives it to us (the X11 root window, also under Xvfb), as PNG.
class QtScreenCapturer final : public ScreenCapturer {
  public:
    QCoro::Task<ScreenGrab> grab() override;
};

}  // namespace tovik::rovivod_ai
