#pragma once

#include <cstddef>
#include <functional>
#include <memory>

// Work on a million bookmarks split among threads: the copying, and the first writing of tens
// of megabytes of new memory that comes with it, which the system does a page at a time.

// How many parts to cut nItems into, each of no fewer than nLeast items, at most eight: past
// that the copying gains nothing more.
std::size_t PartsFor(std::size_t nItems, std::size_t nLeast);

// Runs work(k) for each k below nParts, the first on this thread and each other on a thread of
// its own, and returns once all have ended, raising the first exception any of them raised.
// The threads are kept for the parts of later calls.
void RunInParts(std::size_t nParts, const std::function<void(std::size_t k)>& work);

// Has the heap grow tens of megabytes at a time, for the whole process. Grown a little at a time,
// as it is by default, each step holds up every other thread that is writing new memory for
// the first time, and loading a long list has eight doing so.
void GrowHeapInLargeSteps();

// Gives the system back the pages of the memory freed so far: memory freed by a thread stays
// the process's, for that thread to use again, and work that was done on many threads once,
// such as drawing a hundred thousand icons, would keep hundreds of megabytes.
void GiveBackFreedMemory();

// Writes once to each page of a new block of memory, on several threads at once.
void TouchPages(void* pBlock, std::size_t nBytes);

// Memory for a long array whose pages have been written once already, by several threads: an
// array of a million elements is then filled at the speed of memory.
template <typename T> struct CTouchedAllocator : std::allocator<T> {
    template <typename U> struct rebind { using other = CTouchedAllocator<U>; };
    T* allocate(std::size_t n) {
        T* const p = std::allocator<T>::allocate(n);
        TouchPages(p, n * sizeof(T));
        return p;
    }
};
