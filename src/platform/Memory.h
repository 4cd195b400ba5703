#pragma once

namespace sp {

// Sets the allocator up for the program's large blocks, once at start-up before any window:
// with glibc a block of 128 KiB or more is mapped by itself and goes back to the system as it
// is freed. (Left to itself glibc raises that limit to the largest block freed so far, a PDF
// page's buffers of 16 MB, after which freed blocks below it stay resident in the heap.)
void setUpMemory();

// Gives the memory the program has freed back to the system where the allocator keeps it
// (glibc keeps freed pages of its heap resident). Called after a step that frees a large
// part of the heap at once (a sheet read, results computed); costs a few milliseconds.
void releaseFreedMemory();

} // namespace sp
