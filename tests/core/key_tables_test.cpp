// The tables every back end maps its keys through.
#include <gtest/gtest.h>

#include "runtime/core/key_codes.h"

namespace {

namespace keys = runtime::keys;

TEST(KeyTables, AddTheShiftStatesBits) {
    // No key held gives plain zero, so a handler can compare the state with 0.
    EXPECT_EQ(keys::shiftState(false, false, false), 0);
    EXPECT_EQ(keys::shiftState(true, false, false), keys::kShiftBit);
    EXPECT_EQ(keys::shiftState(false, false, true), keys::kAltBit);
    // All three held at once must give the OR of the three bits, so one held key cannot hide
    // another.
    EXPECT_EQ(keys::shiftState(true, true, true),
              keys::kShiftBit | keys::kControlBit | keys::kAltBit);
}

// The first argument is the digit on the keypad key, or kKeypadPoint for the point, and the second
// is Num Lock. One key thus has two codes: key 0 is numpad(0) with the lock on and kInsert with it
// off.
TEST(KeyTables, GiveTheKeypadItsDigitsUnderNumLockAndTheNavigationKeysWithout) {
    EXPECT_EQ(keys::keypadCode(0, true), keys::numpad(0));
    EXPECT_EQ(keys::keypadCode(9, true), keys::numpad(9));
    EXPECT_EQ(keys::keypadCode(keys::kKeypadPoint, true), keys::kDecimal);
    EXPECT_EQ(keys::keypadCode(4, false), keys::kLeft);
    EXPECT_EQ(keys::keypadCode(6, false), keys::kRight);
    EXPECT_EQ(keys::keypadCode(5, false), keys::kClear);
    EXPECT_EQ(keys::keypadCode(0, false), keys::kInsert);
    EXPECT_EQ(keys::keypadCode(keys::kKeypadPoint, false), keys::kDelete);
}

}  // namespace
