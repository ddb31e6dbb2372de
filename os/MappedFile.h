#pragma once

#include <cstddef>
#include <memory>

// The first nBytes of the open file fd in memory, read from the system's cache of its pages
// without a copy; nothing when the file cannot be mapped. Until they are copied into memory
// (CopyMappedIntoMemory), another program's write to the file reaches them, and a byte that
// it cuts from the file, or that the system cannot read back, reads as zero instead of
// ending this program.
std::shared_ptr<const char[]> MapFile(int fd, std::size_t nBytes);
// Whether some byte of the memory that MapFile returned as pMapped has read as zero so far
// for that reason.
bool MappedBytesLost(const char* pMapped);
// Copies the bytes that MapFile returned as pMapped into this program's own memory, where
// they stay at the same place, on a thread of its own: from then on the file's changes no
// longer reach them. Nothing for other memory, or once they were copied.
void CopyMappedIntoMemory(const char* pMapped);
