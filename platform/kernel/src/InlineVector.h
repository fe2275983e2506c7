#pragma once
#include "SmallBlocks.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <type_traits>

/// The arrays entities hold (a loop's coedges, a face's loops, ...): room for `N` elements
/// inside the entity itself, the small-block store beyond. An entity with the usual number of
/// children therefore reaches them without a second block, so a walk down a body that is out
/// of the cache waits on one memory load per level instead of two. For trivially copyable
/// elements (pointers); a vector-like subset of operations. Not counted kernel memory.
template <class T, std::size_t N> class quor_inline_vector {
    static_assert(std::is_trivially_copyable<T>::value, "elements are copied as bytes");
    static_assert(N > 0 && N < 1024, "a small inline capacity");

public:
    using value_type = T;
    using size_type = std::size_t;
    using iterator = T*;
    using const_iterator = const T*;

    quor_inline_vector() noexcept {}
    quor_inline_vector(const quor_inline_vector& other) { append(other.begin(), other.size()); }
    quor_inline_vector& operator=(const quor_inline_vector& other) {
        if (this != &other) {
            clear();
            append(other.begin(), other.size());
        }
        return *this;
    }
    ~quor_inline_vector() { release(); }

    T* data() noexcept { return spilled() ? heap_ : inline_; }
    const T* data() const noexcept { return spilled() ? heap_ : inline_; }
    size_type size() const noexcept { return size_; }
    size_type capacity() const noexcept { return capacity_; }
    bool empty() const noexcept { return size_ == 0; }

    iterator begin() noexcept { return data(); }
    iterator end() noexcept { return data() + size_; }
    const_iterator begin() const noexcept { return data(); }
    const_iterator end() const noexcept { return data() + size_; }

    T& operator[](size_type i) noexcept { return data()[i]; }
    const T& operator[](size_type i) const noexcept { return data()[i]; }
    T& at(size_type i) {
        if (i >= size_) throw std::out_of_range("quor_inline_vector::at");
        return data()[i];
    }
    const T& at(size_type i) const {
        if (i >= size_) throw std::out_of_range("quor_inline_vector::at");
        return data()[i];
    }
    T& front() noexcept { return data()[0]; }
    const T& front() const noexcept { return data()[0]; }
    T& back() noexcept { return data()[size_ - 1]; }
    const T& back() const noexcept { return data()[size_ - 1]; }

    void push_back(const T& value) {
        if (size_ == capacity_) {
            const T copy = value; // `value` may live in this array
            grow(size_ + 1);
            data()[size_++] = copy;
            return;
        }
        data()[size_++] = value;
    }
    void pop_back() noexcept { --size_; }
    /// Removes the element at `at`; the later ones move up. The iterator that follows it.
    iterator erase(const_iterator at) noexcept {
        T* base = data();
        const size_type i = static_cast<size_type>(at - base);
        std::memmove(base + i, base + i + 1, (size_ - i - 1) * sizeof(T));
        --size_;
        return base + i;
    }
    void clear() noexcept { size_ = 0; }
    void reserve(size_type count) {
        if (count > capacity_) grow(count);
    }

private:
    using Count = std::uint32_t;

    bool spilled() const noexcept { return capacity_ > N; }

    void append(const T* items, size_type count) {
        reserve(size_ + count);
        if (count != 0) std::memcpy(data() + size_, items, count * sizeof(T));
        size_ += static_cast<Count>(count);
    }

    /// Room for at least `count` elements, twice the old room at least.
    void grow(size_type count) {
        if (count > std::numeric_limits<Count>::max() / 2) throw std::length_error("quor_inline_vector too long");
        const size_type room = count > 2 * size_type(capacity_) ? count : 2 * size_type(capacity_);
        T* moved = static_cast<T*>(quor_block_take(room * sizeof(T)));
        if (size_ != 0) std::memcpy(moved, data(), size_ * sizeof(T));
        release();
        heap_ = moved;
        capacity_ = static_cast<Count>(room);
    }

    void release() noexcept {
        if (spilled()) quor_block_give(heap_, capacity_ * sizeof(T));
    }

    union {
        T inline_[N];
        T* heap_;
    };
    Count size_ = 0;
    Count capacity_ = N;
};
