#pragma once

namespace sp {

// Gives the memory the program has freed back to the system where the allocator keeps it
// (glibc keeps freed pages of its heap resident). Called after a step that frees a large
// part of the heap at once (a sheet read, results computed); costs a few milliseconds.
void releaseFreedMemory();

// A job that allocates and frees large blocks all through (a print job: the PDF engine's
// buffers of 16 MB every page) gives each block of 128 KiB or more back to the system as it
// frees it, from begin to end; the heap's freed pages go at its beginning. Outside such a job
// freed blocks stay with the allocator for the next use, as glibc keeps them once a block
// that large was freed, so a step done again (results, a read) does not map them anew.
void beginFreeingLargeBlocks();
void endFreeingLargeBlocks();

} // namespace sp
