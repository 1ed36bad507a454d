#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

namespace tovik::latex {

// Whether a T may be moved by copying its bytes and forgetting the source (true of Qt's implicitly
// shared values, which hold no pointer into themselves). Specialised next to the types that are.
template <typename T>
struct IsRelocatable : std::is_trivially_copyable<T> {};

// A vector that keeps its first N elements inside itself. Nodes hold their props and slots in
// these: most nodes have a few of each, and a heap block per list and node was the parser's
// largest single cost. Only what the node code uses of std::vector is offered.
template <typename T, size_t N>
class InlineList {
  public:
    using value_type = T;
    using iterator = T*;
    using const_iterator = const T*;
    using size_type = size_t;

    InlineList() noexcept = default;
    InlineList(std::initializer_list<T> items) {
        reserve(items.size());
        for (const T& t : items) new (_data + _size++) T(t);
    }
    // From a vector the callers built: its elements move.
    InlineList(std::vector<T>&& items) {  // NOLINT(google-explicit-constructor): a drop-in for the vector
        reserve(items.size());
        for (T& t : items) new (_data + _size++) T(std::move(t));
    }
    InlineList(const InlineList& o) {
        reserve(o._size);
        for (const T& t : o) new (_data + _size++) T(t);
    }
    InlineList(InlineList&& o) noexcept { take(std::move(o)); }
    InlineList& operator=(const InlineList& o) {
        if (this != &o) {
            clear();
            reserve(o._size);
            for (const T& t : o) new (_data + _size++) T(t);
        }
        return *this;
    }
    InlineList& operator=(InlineList&& o) noexcept {
        if (this != &o) {
            release();
            take(std::move(o));
        }
        return *this;
    }
    ~InlineList() {
        std::destroy(_data, _data + _size);
        if (!isInline()) ::operator delete(_data);
    }

    size_t size() const { return _size; }
    bool empty() const { return _size == 0; }
    // Whether the elements are kept inside the list (no heap block of its own).
    bool isInline() const { return _data == inlineData(); }
    T* data() { return _data; }
    const T* data() const { return _data; }
    T* begin() { return _data; }
    T* end() { return _data + _size; }
    const T* begin() const { return _data; }
    const T* end() const { return _data + _size; }
    const T* cbegin() const { return _data; }
    const T* cend() const { return _data + _size; }
    T& operator[](size_t i) { return _data[i]; }
    const T& operator[](size_t i) const { return _data[i]; }
    T& front() { return _data[0]; }
    const T& front() const { return _data[0]; }
    T& back() { return _data[_size - 1]; }
    const T& back() const { return _data[_size - 1]; }

    void reserve(size_t n) {
        if (n <= _cap) return;
        moveTo(static_cast<T*>(::operator new(n * sizeof(T))));
        _cap = std::uint32_t(n);
    }
    template <typename... A>
    T& emplace_back(A&&... args) {
        if (_size < _cap) [[likely]] {
            T* t = new (_data + _size) T(std::forward<A>(args)...);
            ++_size;
            return *t;
        }
        return growAndEmplace(std::forward<A>(args)...);
    }
    // Room for n more elements past the end, counted in the size at once: the caller constructs
    // every one of them in place before the list is used again, with constructors that do not
    // throw. For builders that know their count, which then check the room once, not per element.
    T* extendUninitialized(size_t n) {
        if (_size + n > _cap) [[unlikely]]
            reserve(std::max<size_t>(_size + n, size_t(_cap) * 2));
        T* at = _data + _size;
        _size += std::uint32_t(n);
        return at;
    }
    void push_back(const T& t) { emplace_back(t); }
    void push_back(T&& t) { emplace_back(std::move(t)); }
    void pop_back() { std::destroy_at(_data + --_size); }
    void clear() {
        std::destroy(_data, _data + _size);
        _size = 0;
    }

  private:
    // Out of line and cold: most lists never leave their inline room, and every node builder adds
    // elements in several places, whose code stays small without the growth inside it.
    template <typename... A>
    [[gnu::noinline, gnu::cold]] T& growAndEmplace(A&&... args) {
        // The new element is made before the old ones move: the arguments may refer to one of them.
        const size_t n = std::max<size_t>(_cap * 2, 4);
        T* fresh = static_cast<T*>(::operator new(n * sizeof(T)));
        T* t = new (fresh + _size) T(std::forward<A>(args)...);
        moveTo(fresh);
        _cap = std::uint32_t(n);
        ++_size;
        return *t;
    }
    T* inlineData() { return std::launder(reinterpret_cast<T*>(_buffer)); }
    const T* inlineData() const { return std::launder(reinterpret_cast<const T*>(_buffer)); }
    // Moves n elements from one place to another that holds none; the source is left without them.
    static void relocate(T* from, size_t n, T* to) {
        if constexpr (IsRelocatable<T>::value) {
            if (n) std::memcpy(static_cast<void*>(to), static_cast<const void*>(from), n * sizeof(T));
        } else {
            for (size_t i = 0; i < n; ++i) {
                new (to + i) T(std::move(from[i]));
                from[i].~T();
            }
        }
    }
    // Moves the elements into fresh heap storage, which becomes this list's.
    void moveTo(T* fresh) {
        relocate(_data, _size, fresh);
        if (!isInline()) ::operator delete(_data);
        _data = fresh;
    }
    void release() {
        clear();
        if (!isInline()) ::operator delete(_data);
        _data = inlineData();
        _cap = N;
    }
    // Takes o's elements; o is left empty and inline. This list holds nothing before.
    void take(InlineList&& o) {
        if (o.isInline()) {
            // The whole buffer at a fixed size: a few wide moves instead of a call sized at run time.
            if constexpr (IsRelocatable<T>::value)
                std::memcpy(static_cast<void*>(_buffer), static_cast<const void*>(o._buffer),
                            sizeof(_buffer));
            else
                relocate(o._data, o._size, _data);
        } else {
            _data = o._data;
            _cap = o._cap;
            o._data = o.inlineData();
            o._cap = N;
        }
        _size = o._size;
        o._size = 0;
    }

    alignas(T) unsigned char _buffer[N * sizeof(T)];
    T* _data = inlineData();
    std::uint32_t _size = 0;  // 32 bits: a node holds two lists, and its size counts per node
    std::uint32_t _cap = N;
};

}  // namespace tovik::latex
