/*
 * Holds view state in two cubits that replace it whole: a scroll setter copies the fact it does
 * not change from the current state, and emits only when its own value differs.
 */
#pragma once
// The answer page's scroll facts and a question card's expansion.
#include "platform/bloc/cubit.h"

namespace tovik::answer {

struct AnswerScrollState {
    bool isAtBottom = true;
    double tailSpacer = 0;
    bool operator==(const AnswerScrollState&) const = default;
};

class AnswerScrollCubit final : public Cubit<AnswerScrollState> {
  public:
    AnswerScrollCubit() : Cubit(AnswerScrollState()) {}
    void setAtBottom(bool flag) {
        if (flag != state().isAtBottom) emitState({flag, state().tailSpacer});
    }
    // The comparison is exact, so a height that differs by a tiny fraction still emits.
    void setTailSpacer(double height) {
        if (height != state().tailSpacer) emitState({state().isAtBottom, height});
    }
};

struct AnswerQueryCardState {
    bool expanded = false;
    bool operator==(const AnswerQueryCardState&) const = default;
};

class AnswerQueryCardCubit final : public Cubit<AnswerQueryCardState> {
  public:
    AnswerQueryCardCubit() : Cubit(AnswerQueryCardState()) {}
    void toggleExpanded() { emitState({!state().expanded}); }
};

}  // namespace tovik::answer
