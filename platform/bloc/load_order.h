#pragma once
// The order of a state holder's overlapping loads: each takes a number as it is asked for, and one
// that lands after a later one has landed brings older data (a pull asked before an action, answered
// after the action's own reload), so its holder drops it.
#include <QtGlobal>

namespace tovik {

class LoadOrder {
  public:
    // The number of the load asked for now.
    quint64 ask() { return ++_asked; }
    // Whether load `n`, landing now, is still worth showing: no later one has landed. It is then
    // the newest landed.
    bool lands(quint64 n) {
        if (n < _newestLanded) return false;
        _newestLanded = n;
        return true;
    }

  private:
    quint64 _asked = 0;
    quint64 _newestLanded = 0;
};

}  // namespace tovik
