#pragma once
// A list that keeps its first `N` elements inside itself and moves to the
// heap only when it grows past them. An object that usually holds one or
// two items (a tween's steps) then has them beside its other fields instead
// of behind a pointer: one cache line less to wait for when a big tree is
// walked. The list cannot be copied or moved (it lives in its owner);
// growing past the inline places moves the elements, so pointers and
// references to them are valid only until the next push_back, as with
// std::vector.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <utility>

namespace dl {

template <class T, size_t N> class SmallVector {
    static_assert(N > 0);

public:
    SmallVector() = default;
    ~SmallVector() {
        clear();
        release();
    }
    SmallVector(const SmallVector&) = delete;
    SmallVector& operator=(const SmallVector&) = delete;

    size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    size_t capacity() const { return cap_; }
    bool is_inline() const { return data_ == inline_data(); }

    T* begin() { return data_; }
    T* end() { return data_ + size_; }
    const T* begin() const { return data_; }
    const T* end() const { return data_ + size_; }
    T& operator[](size_t i) { return data_[i]; }
    const T& operator[](size_t i) const { return data_[i]; }
    T& front() { return data_[0]; }
    const T& front() const { return data_[0]; }
    T& back() { return data_[size_ - 1]; }
    const T& back() const { return data_[size_ - 1]; }

    void push_back(T&& value) {
        if (size_ == cap_) grow();
        new (data_ + size_) T(std::move(value));
        ++size_;
    }

    void clear() {
        std::destroy(begin(), end());
        size_ = 0;
    }

    // Removes the elements for which `pred` holds, keeping the others in
    // order; gives the number removed.
    template <class Pred> size_t erase_if(Pred pred) {
        T* kept_end = std::remove_if(begin(), end(), pred);
        const size_t removed = static_cast<size_t>(end() - kept_end);
        std::destroy(kept_end, end());
        size_ -= static_cast<uint32_t>(removed);
        return removed;
    }

private:
    T* inline_data() { return std::launder(reinterpret_cast<T*>(storage_)); }
    const T* inline_data() const { return std::launder(reinterpret_cast<const T*>(storage_)); }

    void grow() {
        const uint32_t cap = cap_ * 2;
        T* fresh = static_cast<T*>(::operator new(cap * sizeof(T), std::align_val_t(alignof(T))));
        std::uninitialized_move(begin(), end(), fresh);
        std::destroy(begin(), end());
        release();
        data_ = fresh;
        cap_ = cap;
    }
    void release() {
        if (!is_inline()) ::operator delete(data_, std::align_val_t(alignof(T)));
    }

    T* data_ = inline_data();
    uint32_t size_ = 0;
    uint32_t cap_ = N;
    alignas(T) unsigned char storage_[N * sizeof(T)];
};

} // namespace dl
