#pragma once

#include <cstdint>

// The enter/exit walk over a plain tree: nodes in one container, found by an integer id through
// tree.node(id), each with the links parent, firstChild and next (-1 for none). It follows the
// links, never recursion, so the depth of the tree never reaches the stack.
namespace tovik {

template <typename Tree>
class TreeWalker {
  public:
    using Id = std::int32_t;
    enum class Event { enter, exit, done };

    // Walks the subtree of `from` (nothing when it is -1); a leaf gives an enter and an exit.
    TreeWalker(const Tree& tree, Id from) : _tree(tree), _from(from) {}

    Event next() {
        if (!_started) {
            _started = true;
            if (_from < 0) return _event = Event::done;
            _current = _from;
            return _event = Event::enter;
        }
        if (_event == Event::done) return _event;
        const auto& n = _tree.node(_current);
        if (_event == Event::enter) {
            if (n.firstChild >= 0) {
                _current = n.firstChild;
                return _event = Event::enter;
            }
            return _event = Event::exit;
        }
        // After an exit: the next sibling, else the parent's exit.
        if (_current == _from) return _event = Event::done;
        if (n.next >= 0) {
            _current = n.next;
            return _event = Event::enter;
        }
        _current = n.parent;
        return _event = Event::exit;
    }

    Id node() const { return _current; }
    const auto& current() const { return _tree.node(_current); }

  private:
    const Tree& _tree;
    Id _from;
    Id _current = -1;
    Event _event = Event::done;
    bool _started = false;
};

}  // namespace tovik
