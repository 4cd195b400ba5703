#include "platform/Memory.h"

#include <cstdlib> // defines __GLIBC__ where the C library is glibc

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace sp {

namespace {

// glibc's own starting value, kept fixed: setting it also keeps the top of the heap trimmed
// at glibc's default 128 KiB instead of twice the raised limit.
constexpr int kMappedBlock = 128 * 1024;

} // namespace

void setUpMemory()
{
#if defined(__GLIBC__)
    ::mallopt(M_MMAP_THRESHOLD, kMappedBlock);
#endif
}

void releaseFreedMemory()
{
#if defined(__GLIBC__)
    ::malloc_trim(0);
#endif
}

} // namespace sp
