#include "platform/Memory.h"

#include <cstdlib> // defines __GLIBC__ where the C library is glibc

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace sp {

namespace {

// The limit of a block mapped by itself while a job runs (glibc's own starting limit), and
// after it: where glibc leaves the limit once it has freed a PDF page's buffers of 16 MB, with
// the free top of the heap kept up to twice that.
constexpr int kMappedDuringJob = 128 * 1024;
constexpr int kMappedOutside = 16 * 1024 * 1024;

} // namespace

void releaseFreedMemory()
{
#if defined(__GLIBC__)
    ::malloc_trim(0);
#endif
}

void beginFreeingLargeBlocks()
{
#if defined(__GLIBC__)
    ::malloc_trim(0);
    ::mallopt(M_MMAP_THRESHOLD, kMappedDuringJob);
    ::mallopt(M_TRIM_THRESHOLD, kMappedDuringJob);
#endif
}

void endFreeingLargeBlocks()
{
#if defined(__GLIBC__)
    ::mallopt(M_MMAP_THRESHOLD, kMappedOutside);
    ::mallopt(M_TRIM_THRESHOLD, 2 * kMappedOutside);
#endif
}

} // namespace sp
