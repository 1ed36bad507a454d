#pragma once
// The progress line of an answering turn: whether it shows and which words it says.
#include "features/answer/presentation/answer_state.h"

namespace tovik::answer {

struct AnswerProgress {
    QString label;

    static bool shows(const AnswerEntry& turn);
    static AnswerProgress of(const AnswerEntry& turn);
};

}  // namespace tovik::answer
