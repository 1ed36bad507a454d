#pragma once
// How an assistant's page leaves: a back button only when the router can go back.
#include <functional>

namespace tovik::assistant_kit {

struct AssistantNavigation {
    std::function<bool()> canPop;
    std::function<void()> pop;
    bool canGoBack() const { return canPop && canPop(); }
    void goBack() const {
        if (pop) pop();
    }
};

// Over the application's router.
AssistantNavigation routerNavigation();

}  // namespace tovik::assistant_kit
