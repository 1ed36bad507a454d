#pragma once
// The doctor views' symbols (Material code points) and the kinds' colours and pictures.
#include "features/gpt_doctor/domain/doctor_entities.h"

#include <QColor>

namespace tovik::gpt_doctor {

namespace glyph {
inline constexpr char32_t add = 0xe43e;  // add photo
inline constexpr char32_t arrowBack = 0xe5c4;
inline constexpr char32_t bloodtype = 0xefe4;
inline constexpr char32_t check = 0xe5ca;
inline constexpr char32_t close = 0xe5cd;
inline constexpr char32_t copy = 0xe14d;
inline constexpr char32_t del = 0xe872;
inline constexpr char32_t description = 0xe873;
inline constexpr char32_t download = 0xf090;
inline constexpr char32_t error = 0xe000;
inline constexpr char32_t folder = 0xe2c8;
inline constexpr char32_t health = 0xe1d5;
inline constexpr char32_t history = 0xe889;
inline constexpr char32_t image = 0xe3f4;
inline constexpr char32_t info = 0xe88e;
inline constexpr char32_t lightbulb = 0xe0f0;
inline constexpr char32_t refresh = 0xe5d5;
inline constexpr char32_t scanner = 0xe5fa;
inline constexpr char32_t schedule = 0xe8b5;
inline constexpr char32_t upload = 0xe9fc;
}  // namespace glyph

// A record's kind colour on its card.
QColor categoryColor(DoctorAnalysisType t);
// The kinds' pictures are drawn with the platform's symbols.
char32_t kindGlyph(DoctorAnalysisType t);

}  // namespace tovik::gpt_doctor
