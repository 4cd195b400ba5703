#pragma once

namespace sp {

// Gives the memory the program has freed back to the system where the allocator keeps it
// (glibc keeps freed pages of its heap resident). Called after a step that frees a large
// part of the heap at once (a sheet read, results computed); costs a few milliseconds.
void releaseFreedMemory();

} // namespace sp
