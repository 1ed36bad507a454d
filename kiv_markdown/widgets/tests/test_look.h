#pragma once

#include "kiv_markdown/widgets/render_config.h"

namespace tovik::markdown::test {

// A light look with every role the renderer reads set; the tests need valid colours that differ
// from each other, not the application's own.
inline RenderConfig lightLook() {
    RenderConfig r;
    r.primary = QColor(0x20, 0x20, 0xA0);
    r.surface = QColor(0xFF, 0xFF, 0xFF);
    r.onSurface = QColor(0x0D, 0x0D, 0x0D);
    r.surfaceContainer = QColor(0xF4, 0xF4, 0xF4);
    r.surfaceContainerHighest = QColor(0xE6, 0xE6, 0xE6);
    r.onSurfaceVariant = QColor(0x55, 0x55, 0x55);
    r.outline = QColor(0x79, 0x79, 0x79);
    r.outlineVariant = QColor(0xC4, 0xC4, 0xC4);
    r.onBackground = QColor(0x1A, 0x1A, 0x1A);
    r.onInverseSurface = QColor(0xF0, 0xF0, 0xF0);
    r.headings = {RenderTextRole{24}, RenderTextRole{20}, RenderTextRole{18},
                  RenderTextRole{24}, RenderTextRole{20}, RenderTextRole{18}};
    r.bodyMediumSize = 16;
    return r;
}

}  // namespace tovik::markdown::test
