#pragma once

namespace tovik {

// How one handler of a Bloc takes events that arrive while an earlier run of it is still going.
class EventTransformer {
  public:
    enum class Kind {
        Concurrent,   // every event starts a run at once
        Sequential,   // events wait and run one after the other, in order
        Droppable,    // an event that arrives while a run is going is dropped
        Restartable,  // a new event cancels the running one (its later emits are refused) and starts
    };
    constexpr explicit EventTransformer(Kind kind) : _kind(kind) {}
    constexpr Kind kind() const { return _kind; }
    constexpr bool operator==(const EventTransformer&) const = default;

  private:
    Kind _kind;
};

constexpr EventTransformer concurrent() {
    return EventTransformer(EventTransformer::Kind::Concurrent);
}
constexpr EventTransformer sequential() {
    return EventTransformer(EventTransformer::Kind::Sequential);
}
constexpr EventTransformer droppable() {
    return EventTransformer(EventTransformer::Kind::Droppable);
}
constexpr EventTransformer restartable() {
    return EventTransformer(EventTransformer::Kind::Restartable);
}

}  // namespace tovik
