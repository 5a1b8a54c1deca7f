// Buffers that the kernel reads into: it copies into a page-aligned one
// several times faster than into one that is not.
#pragma once

#include <cstddef>
#include <new>
#include <vector>

namespace ac {

inline constexpr size_t kPageBytes = 4096;

template <class T>
struct PageAlignedAllocator {
  using value_type = T;
  PageAlignedAllocator() = default;
  template <class U>
  PageAlignedAllocator(const PageAlignedAllocator<U>&) {}
  T* allocate(size_t n) {
    return static_cast<T*>(::operator new (n * sizeof(T), std::align_val_t{kPageBytes}));
  }
  void deallocate(T* p, size_t) { ::operator delete (p, std::align_val_t{kPageBytes}); }
  template <class U>
  bool operator==(const PageAlignedAllocator<U>&) const {
    return true;
  }
};

using PageAlignedBytes = std::vector<char, PageAlignedAllocator<char>>;

}  // namespace ac
