// SPDX-License-Identifier: GPL-3.0-or-later
#include "session/PtrVector.h"

#include <vector>

#include <gtest/gtest.h>

namespace {

// Distinct pointers that the vector never dereferences.
struct Items {
    int values[8] = {};
    // Valid for i from 0 to 7. The address alone identifies an element, so lists can be compared
    // pointer by pointer.
    void *operator[](int i) { return &values[i]; }
};

// Reads through GetAt and stops at count, so a comparison checks both order and length but says
// nothing of spare capacity.
std::vector<void *> contents(const CPtrVector &v)
{
    std::vector<void *> out;
    for (int i = 0; i < v.count; ++i)
        out.push_back(v.GetAt(i));
    return out;
}

} // namespace

TEST(PtrVector, GrowsInStepsOf1024AndNeverShrinks)
{
    CPtrVector v;
    EXPECT_EQ(v.growBy, 1024);
    EXPECT_EQ(v.capacity, 0);
    EXPECT_EQ(v.data, nullptr);

    int dummy = 0;
    // Add returns the index of the new element. Storing the same pointer again is allowed, so one
    // dummy fills the whole vector.
    EXPECT_EQ(v.Add(&dummy), 0);
    EXPECT_EQ(v.capacity, 1024);
    for (int i = 1; i < 1024; ++i)
        ASSERT_EQ(v.Add(&dummy), i);
    EXPECT_EQ(v.capacity, 1024);
    // Element 1025 no longer fits into 1024 places, so the capacity rises by one growBy step.
    EXPECT_EQ(v.Add(&dummy), 1024);
    EXPECT_EQ(v.capacity, 2048);
    EXPECT_EQ(v.count, 1025);

    EXPECT_EQ(v.SetSize(0), 1);
    EXPECT_EQ(v.count, 0);
    EXPECT_EQ(v.capacity, 2048);
    EXPECT_NE(v.data, nullptr);

    // Growing the count again exposes no stale element.
    EXPECT_EQ(v.SetSize(3), 1);
    EXPECT_EQ(v.GetAt(0), nullptr);
    // 2049 is one more than the 2048 places at hand, so one more step gives 3072. Doubling would
    // give 4096, which is what tells the two ways of growing apart.
    EXPECT_EQ(v.SetSize(2049), 1);
    EXPECT_EQ(v.capacity, 3072);
    // A negative size is refused with 0 and leaves the count alone.
    EXPECT_EQ(v.SetSize(-1), 0);
    EXPECT_EQ(v.count, 2049);
}

TEST(PtrVector, InsertRemoveAndAccessKeepOrder)
{
    Items it;
    CPtrVector v;
    v.Add(it[0]);
    v.Add(it[2]);
    EXPECT_EQ(v.InsertAt(1, it[1]), 1);
    EXPECT_EQ(v.InsertAt(0, it[3]), 0);
    EXPECT_EQ(v.InsertAt(4, it[4]), 4); // at count: appends
    EXPECT_EQ(contents(v), (std::vector<void *>{it[3], it[0], it[1], it[2], it[4]}));

    EXPECT_EQ(v.RemoveAt(1), it[0]);
    // After the first removal the list is 3, 0's place closed up, 1, 2, 4, so index 3 is now the
    // last element.
    EXPECT_EQ(v.RemoveAt(3), it[4]); // the last one
    EXPECT_EQ(contents(v), (std::vector<void *>{it[3], it[1], it[2]}));
}

TEST(PtrVector, OutOfRangeIndicesChangeNothing)
{
    Items it;
    CPtrVector v;
    v.Add(it[0]);
    v.Add(it[1]);
    const std::vector<void *> before = contents(v);

    // With two elements, index 2 would still append, so 3 is the first index InsertAt refuses.
    // GetAt and RemoveAt need an existing element and refuse 2 already.
    EXPECT_EQ(v.InsertAt(3, it[2]), -1); // count + 1
    EXPECT_EQ(v.InsertAt(-1, it[2]), -1);
    EXPECT_EQ(v.GetAt(2), nullptr);
    EXPECT_EQ(v.GetAt(-1), nullptr);
    EXPECT_EQ(v.RemoveAt(2), nullptr);
    EXPECT_EQ(v.RemoveAt(-1), nullptr);
    EXPECT_EQ(v.Swap(0, 2), 0);
    EXPECT_EQ(v.Swap(-1, 0), 0);
    // Both indices of Move must name existing elements; the append position that InsertAt accepts
    // is refused here.
    EXPECT_EQ(v.Move(0, 2), 0);
    EXPECT_EQ(contents(v), before);
    EXPECT_EQ(v.count, 2);
}

TEST(PtrVector, SwapAndMove)
{
    Items it;
    CPtrVector v;
    for (int i = 0; i < 5; ++i)
        v.Add(it[i]);
    EXPECT_EQ(v.Swap(1, 1), 1);
    EXPECT_EQ(contents(v), (std::vector<void *>{it[0], it[1], it[2], it[3], it[4]}));
    EXPECT_EQ(v.Swap(0, 4), 1);
    EXPECT_EQ(contents(v), (std::vector<void *>{it[4], it[1], it[2], it[3], it[0]}));

    // Move takes the element out and puts it in front of the one at "to".
    EXPECT_EQ(v.Move(1, 3), 1);
    // The first argument is the destination: the element at index 3 ends at index 1, and those at
    // 1 and 2 shift up by one.
    EXPECT_EQ(contents(v), (std::vector<void *>{it[4], it[3], it[1], it[2], it[0]}));
    // The element at index 0 ends at index 4, the last place, and the other four shift down by
    // one.
    EXPECT_EQ(v.Move(4, 0), 1);
    EXPECT_EQ(contents(v), (std::vector<void *>{it[3], it[1], it[2], it[0], it[4]}));
    EXPECT_EQ(v.Move(2, 2), 1);
    EXPECT_EQ(contents(v), (std::vector<void *>{it[3], it[1], it[2], it[0], it[4]}));
}

namespace {
struct Counted {
    // Static, because the instances are gone by the time the count is read.
    static inline int destroyed = 0;
    ~Counted() { ++destroyed; }
};
} // namespace

TEST(PtrVector, OwnersReleaseTheirElements)
{
    CPtrVector v;
    for (int i = 0; i < 3; ++i)
        v.Add(new Counted);
    Counted::destroyed = 0;
    // The vector holds void pointers, so the caller must name the type for the destructors to run.
    // The call also frees the array itself.
    v.DeleteAllAndFree<Counted>();
    EXPECT_EQ(Counted::destroyed, 3);
    EXPECT_EQ(v.count, 0);
    EXPECT_EQ(v.capacity, 0);
    EXPECT_EQ(v.data, nullptr);

    // Plain records go with the untyped release.
    struct Plain {
        int a, b;
    };
    // The vector takes new elements again after its array was freed.
    v.Add(new Plain{1, 2});
    v.DeleteAllAndFree();
    EXPECT_EQ(v.data, nullptr);
}
