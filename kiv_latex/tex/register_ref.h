#pragma once

#include <QString>
#include <optional>
#include <variant>

#include "kiv_latex/tex/token.h"
#include "kiv_latex/tex/values.h"

namespace tovik::latex {

enum class RegisterKind : quint8 { count, dimen, skip, muskip, toks, chardef, mathchardef };

// An integer (count, chardef, mathchardef), a length (dimen), a glue (skip, muskip) or tokens (toks).
using RegisterValue = std::variant<qint64, TexLength, TexGlue, TokenList>;

// The identity of one register; its name keys the value in the macro table's state.
struct RegisterRef {
    RegisterKind kind = RegisterKind::count;
    QString name;
    std::optional<RegisterValue> initial;

    friend bool operator==(const RegisterRef& a, const RegisterRef& b) {
        return a.kind == b.kind && a.name == b.name;
    }
};

}  // namespace tovik::latex
