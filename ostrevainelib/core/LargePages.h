#pragma once
// Large pages for large tables. Touching fresh memory a page of 4 KB at a
// time costs a fault per page, and on a virtual machine a fault is dear: the
// start of a full-size world touched some hundreds of megabytes that way and
// spent a quarter of its time in the faults. Memory advised for large pages
// (2 MB, where the system grants them on request) takes one fault per 2 MB.
// Nothing the memory holds changes; a system without them ignores the advice.
#include <cstddef>
#include <vector>

// Advises the whole 2 MB pages inside [data, data + bytes) for large pages;
// smaller ranges are left as they are. Call it before the memory is first
// written: pages already there stay small.
void AdviseLargePages(void* data, size_t bytes);

// Makes room for count elements in fresh memory advised for large pages (the
// vector is emptied first; what it held is gone). Then resize or assign fills
// it without a reallocation.
template <class T>
void ReserveAdvised(std::vector<T>& vector, size_t count) {
    std::vector<T>().swap(vector);
    vector.reserve(count);
    AdviseLargePages(vector.data(), count * sizeof(T));
}

// Grows the program's main heap by this many bytes of address space at once
// (nothing is touched, so nothing is held yet), advised for large pages, and
// keeps the heap from giving it back when blocks are freed; blocks up to
// 32 MB come from the heap, not from a mapping of their own. Called once,
// before the start-up's loads; a second call does nothing. Where the heap
// cannot be grown so it stays as it was.
void ReserveLargePageHeap(size_t bytes);

// Hands the pages the heap holds free back to the system, wherever they lie
// in it; live blocks stay where they are. The reserve above keeps every page
// the heap ever touched, and over decades of play the free holes between
// blocks that live long grew a full-size world's memory from 400 MB to
// 1.8 GB while the live blocks stayed near 250 MB.
void ReleaseFreeHeap();

// The same hand-back, made only once the process's resident memory has grown
// by at least `growth` bytes since the last one this call made; its first
// call only takes the measure. Answers whether pages went back. The game
// calls it once a game month: handing the pages back every month cut holes
// into the heap's large pages each time, so the blocks reused there were
// faulted in again a small page at a time and zeroed, and the heap's large
// pages dwindled; waiting for the growth keeps the memory within that much
// of what a monthly hand-back keeps. Where the resident size cannot be read
// it hands the pages back every time.
bool ReleaseFreeHeapOnceGrown(size_t growth);
