// SPDX-License-Identifier: GPL-3.0-or-later
#include "session/PtrVector.h"

#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>

// Keeps an array of raw pointers in one malloc block that grows in steps. Adding, inserting and
// resizing go through Grow first and change nothing if it fails. The destructor frees the block
// only, so an owner has to call one of the DeleteAllAndFree forms before it.
CPtrVector::~CPtrVector()
{
    FreeStorage();
}

bool CPtrVector::Grow(int n)
{
    // The upper limit keeps the rounding below from overflowing int.
    if (n < 0 || n > std::numeric_limits<int>::max() - growBy)
        return false;
    // Rounds up to whole steps: with growBy 1024, n = 1025 gives 2 * 1024 = 2048. growBy is the
    // divisor and must be positive.
    const int needed = growBy * ((n + growBy - 1) / growBy);
    if (capacity >= needed)
        return true;
    const size_t bytes = size_t(needed) * sizeof(void *);
    void **block = static_cast<void **>(data ? std::realloc(data, bytes) : std::malloc(bytes));
    if (!block && data) {
        // The block could not be extended in place or moved: try a fresh one.
        block = static_cast<void **>(std::calloc(size_t(needed), sizeof(void *)));
        if (block) {
            std::memcpy(block, data, size_t(capacity) * sizeof(void *));
            std::free(data);
        }
    }
    if (!block)
        return false; // the old block and its contents stay as they were
    std::memset(block + capacity, 0, size_t(needed - capacity) * sizeof(void *));
    data = block;
    capacity = needed;
    return true;
}

int CPtrVector::SetSize(int n)
{
    if (!Grow(n))
        return 0;
    // After a shrink, slots past count still hold old pointers, so they are cleared here when the
    // count rises again.
    for (int i = count; i < n; ++i)
        data[i] = nullptr;
    count = n;
    return 1;
}

int CPtrVector::Add(void *p)
{
    if (!Grow(count + 1))
        return -1;
    data[count] = p;
    return count++;
}

int CPtrVector::InsertAt(int i, void *p)
{
    if (i < 0 || i > count || !Grow(count + 1))
        return -1;
    std::memmove(data + i + 1, data + i, size_t(count - i) * sizeof(void *));
    data[i] = p;
    ++count;
    return i;
}

void *CPtrVector::GetAt(int i) const
{
    return (i >= 0 && i < count) ? data[i] : nullptr;
}

void *CPtrVector::RemoveAt(int i)
{
    if (i < 0 || i >= count)
        return nullptr;
    void *p = data[i];
    std::memmove(data + i, data + i + 1, size_t(count - i - 1) * sizeof(void *));
    --count;
    return p;
}

int CPtrVector::Swap(int i, int j)
{
    if (i < 0 || i >= count || j < 0 || j >= count)
        return 0;
    void *p = data[i];
    data[i] = data[j];
    data[j] = p;
    return 1;
}

int CPtrVector::Move(int to, int from)
{
    if (to < 0 || to >= count || from < 0 || from >= count)
        return 0;
    void *p = data[from];
    // With A B C D, moving from 3 to 1 shifts B and C up and gives A D B C; moving from 1 to 3
    // shifts C and D down and gives A C D B.
    if (to < from)
        std::memmove(data + to + 1, data + to, size_t(from - to) * sizeof(void *));
    else
        std::memmove(data + from, data + from + 1, size_t(to - from) * sizeof(void *));
    data[to] = p;
    return 1;
}

void CPtrVector::DeleteAllAndFree()
{
    // Null entries do no harm, but a pointer listed twice would be released twice.
    for (int i = 0; i < count; ++i)
        ::operator delete(data[i]);
    FreeStorage();
}

void CPtrVector::FreeStorage()
{
    std::free(data);
    data = nullptr;
    capacity = 0;
    count = 0;
}
