#pragma once
// The answer screen's motion switch and its step clock. Reduced motion comes from the
// TOVIK_REDUCED_MOTION environment variable (any value but "0") unless a test sets it; every
// animation of the screen reads it when it starts.
#include <QObject>

#include <functional>
#include <memory>

namespace tovik::answer {

struct AnswerMotion {
    static bool reduced();
    static void setReduced(bool reduced);
    // The duration to use for an animation of `ms` milliseconds: 0 under reduced motion.
    static int duration(int ms) { return reduced() ? 0 : ms; }
};

// Drives the reveal's steps: start() begins one step, which ends by calling the handler given to
// setHandler (never from inside start()). Tests inject a manual ticker to step by hand.
class RevealTicker {
  public:
    virtual ~RevealTicker() = default;
    virtual void start() = 0;
    virtual void stop() = 0;
    virtual bool isRunning() const = 0;
    void setHandler(std::function<void()> onStepEnd) { _onStepEnd = std::move(onStepEnd); }

  protected:
    void stepEnded() {
        if (_onStepEnd) _onStepEnd();
    }

  private:
    std::function<void()> _onStepEnd;
};

// The real ticker: one step every 120 ms on a precise timer.
std::unique_ptr<RevealTicker> makeTimerTicker(int stepMs = 120);

// Where new reveals get their ticker; tests swap it for manual ones.
using RevealTickerFactory = std::function<std::unique_ptr<RevealTicker>()>;
RevealTickerFactory& revealTickerFactory();

}  // namespace tovik::answer
