// Natives' uprisings are recorded, in the order asked, until the natives
// raise armies of their own.
#include <gtest/gtest.h>

#include "map/NativeUprising.h"
#include "source/map/ProvinceWorld.h"

namespace {

using NativeUprisingTest = CProvinceWorld;

TEST_F(NativeUprisingTest, UprisingsAreRecordedInOrder) {
    ClearRecordedNativeUprisings();
    RaiseNativeUprising(P(4), true, 1);
    RaiseNativeUprising(P(2), false, 3);
    const auto& uprisings = GetRecordedNativeUprisings();
    ASSERT_EQ(uprisings.size(), 2u);
    EXPECT_EQ(uprisings[0].province, 4);
    EXPECT_TRUE(uprisings[0].notify);
    EXPECT_EQ(uprisings[1].province, 2);
    EXPECT_EQ(uprisings[1].multiplier, 3);
    ClearRecordedNativeUprisings();
}

}  // namespace
