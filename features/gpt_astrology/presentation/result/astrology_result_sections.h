#pragma once
// The result of each kind of reading, added to the result view's column.
class QVBoxLayout;
class QWidget;

namespace tovik::gpt_astrology {

struct GptAstrologyState;

// Each reads the tab's result from `s`, which must hold one.
void numerologySection(QVBoxLayout* l, const GptAstrologyState& s, QWidget* ctx);
void natalSection(QVBoxLayout* l, const GptAstrologyState& s, QWidget* ctx);
void compatibilitySection(QVBoxLayout* l, const GptAstrologyState& s, QWidget* ctx);
void tarotSection(QVBoxLayout* l, const GptAstrologyState& s, QWidget* ctx);

}  // namespace tovik::gpt_astrology
