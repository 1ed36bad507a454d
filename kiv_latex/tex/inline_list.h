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
        for (const T& t : items) new (data_ + size_++) T(t);
    }
    // From a vector the callers built: its elements move.
    InlineList(std::vector<T>&& items) {  // NOLINT(google-explicit-constructor): a drop-in for the vector
        reserve(items.size());
        for (T& t : items) new (data_ + size_++) T(std::move(t));
    }
    InlineList(const InlineList& o) {
        reserve(o.size_);
        for (const T& t : o) new (data_ + size_++) T(t);
    }
    InlineList(InlineList&& o) noexcept { take(std::move(o)); }
    InlineList& operator=(const InlineList& o) {
        if (this != &o) {
            clear();
            reserve(o.size_);
            for (const T& t : o) new (data_ + size_++) T(t);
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
        std::destroy(data_, data_ + size_);
        if (!isInline()) ::operator delete(data_);
    }

    size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    T* data() { return data_; }
    const T* data() const { return data_; }
    T* begin() { return data_; }
    T* end() { return data_ + size_; }
    const T* begin() const { return data_; }
    const T* end() const { return data_ + size_; }
    const T* cbegin() const { return data_; }
    const T* cend() const { return data_ + size_; }
    T& operator[](size_t i) { return data_[i]; }
    const T& operator[](size_t i) const { return data_[i]; }
    T& front() { return data_[0]; }
    const T& front() const { return data_[0]; }
    T& back() { return data_[size_ - 1]; }
    const T& back() const { return data_[size_ - 1]; }

    void reserve(size_t n) {
        if (n <= cap_) return;
        moveTo(static_cast<T*>(::operator new(n * sizeof(T))));
        cap_ = std::uint32_t(n);
    }
    template <typename... A>
    T& emplace_back(A&&... args) {
        if (size_ < cap_) {
            T* t = new (data_ + size_) T(std::forward<A>(args)...);
            ++size_;
            return *t;
        }
        // The new element is made before the old ones move: the arguments may refer to one of them.
        const size_t n = std::max<size_t>(cap_ * 2, 4);
        T* fresh = static_cast<T*>(::operator new(n * sizeof(T)));
        T* t = new (fresh + size_) T(std::forward<A>(args)...);
        moveTo(fresh);
        cap_ = std::uint32_t(n);
        ++size_;
        return *t;
    }
    void push_back(const T& t) { emplace_back(t); }
    void push_back(T&& t) { emplace_back(std::move(t)); }
    void clear() {
        std::destroy(data_, data_ + size_);
        size_ = 0;
    }

  private:
    bool isInline() const { return data_ == inlineData(); }
    T* inlineData() { return std::launder(reinterpret_cast<T*>(buffer_)); }
    const T* inlineData() const { return std::launder(reinterpret_cast<const T*>(buffer_)); }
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
        relocate(data_, size_, fresh);
        if (!isInline()) ::operator delete(data_);
        data_ = fresh;
    }
    void release() {
        clear();
        if (!isInline()) ::operator delete(data_);
        data_ = inlineData();
        cap_ = N;
    }
    // Takes o's elements; o is left empty and inline. This list holds nothing before.
    void take(InlineList&& o) {
        if (o.isInline()) {
            // The whole buffer at a fixed size: a few wide moves instead of a call sized at run time.
            if constexpr (IsRelocatable<T>::value)
                std::memcpy(static_cast<void*>(buffer_), static_cast<const void*>(o.buffer_),
                            sizeof(buffer_));
            else
                relocate(o.data_, o.size_, data_);
        } else {
            data_ = o.data_;
            cap_ = o.cap_;
            o.data_ = o.inlineData();
            o.cap_ = N;
        }
        size_ = o.size_;
        o.size_ = 0;
    }

    alignas(T) unsigned char buffer_[N * sizeof(T)];
    T* data_ = inlineData();
    std::uint32_t size_ = 0;  // 32 bits: a node holds two lists, and its size counts per node
    std::uint32_t cap_ = N;
};

}  // namespace tovik::latex
