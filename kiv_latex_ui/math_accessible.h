#pragma once
// Formulas for assistive technology: each RenderMath is an equation whose name is its spoken
// sentence, with one child per top-level part, each named by the part's own spoken form.
namespace tovik::latex_ui {

// Installs the accessibility factory for formulas (once per process).
void installMathAccessibility();

}  // namespace tovik::latex_ui
