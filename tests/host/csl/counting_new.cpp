// The global operator new and delete, counting. Kept out of line: where the
// compiler sees both a new-expression and these bodies it warns of a
// mismatch that is none.
#include "tests/host/csl/counting_new.h"

#include <cstddef>
#include <cstdlib>
#include <new>

namespace xwemp::counting_new {
namespace {
thread_local long long threadAllocations = 0;
} // namespace

long long allocations() {
    return threadAllocations;
}

void* allocate(std::size_t size) {
    ++threadAllocations;
    return std::malloc(size ? size : 1);
}

void* allocateAligned(std::size_t size, std::size_t align) {
    ++threadAllocations;
    // aligned_alloc wants a multiple of the alignment.
    return std::aligned_alloc(align, (size + align - 1) / align * align);
}
} // namespace xwemp::counting_new

void* operator new(std::size_t size) {
    if (void* p = xwemp::counting_new::allocate(size)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
    if (void* p = xwemp::counting_new::allocate(size)) return p;
    throw std::bad_alloc();
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return xwemp::counting_new::allocate(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    return xwemp::counting_new::allocate(size);
}
void* operator new(std::size_t size, std::align_val_t align) {
    if (void* p = xwemp::counting_new::allocateAligned(size, std::size_t(align))) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size, std::align_val_t align) {
    if (void* p = xwemp::counting_new::allocateAligned(size, std::size_t(align))) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
