// SPDX-License-Identifier: GPL-3.0-or-later
// The growable array of untyped pointers in which the program keeps its lists
// of records. It grows in steps of 1024 entries and never shrinks while it
// lives. It does not own its elements: removing, clearing or destroying the
// vector leaves them alone (DeleteAllAndFree is the owner's clean-up).
// Out-of-range indices give neutral results (-1, null, 0) and change nothing.
#pragma once

class CPtrVector {
public:
    CPtrVector() = default;
    ~CPtrVector();
    CPtrVector(const CPtrVector &) = delete;
    CPtrVector &operator=(const CPtrVector &) = delete;

    // Sets the element count, growing the storage when needed; never shrinks
    // it. Entries between the old and the new count are null. Returns 0 when
    // the storage could not grow (the vector is then unchanged), else 1.
    int SetSize(int n);
    // Appends p; returns its index, or -1 when the storage could not grow.
    int Add(void *p);
    // Inserts p at i (0..count); returns i, or -1 for any other index.
    int InsertAt(int i, void *p);
    // The element at i, or null outside 0..count-1.
    void *GetAt(int i) const;
    // Removes and returns the element at i; null outside 0..count-1.
    void *RemoveAt(int i);
    // Exchanges two elements: 1, or 0 when either index is out of range.
    int Swap(int i, int j);
    // Takes the element at from out and puts it back at index to, the ones in
    // between moving by one place: 1, or 0 when either index is out of range.
    int Move(int to, int from);
    int GetCount() const { return count; }

    // Releases every element with the plain operator delete (no destructor
    // runs: for plain records only), empties the vector and frees the storage.
    void DeleteAllAndFree();
    // The same for elements of type T, whose destructors do run.
    template <class T> void DeleteAllAndFree()
    {
        for (int i = 0; i < count; ++i)
            delete static_cast<T *>(data[i]);
        FreeStorage();
    }

    // Allocation step in entries.
    int growBy = 1024;
    // Entries the storage holds: 0 or a multiple of growBy.
    int capacity = 0;
    // Elements in use, indices 0..count-1.
    int count = 0;
    // The storage; null until the first growth.
    void **data = nullptr;

private:
    bool Grow(int n);
    void FreeStorage();
};
