// VornBeam end to end: the sample page signed, printed and scanned with the
// simulator's laser model (toner specks, sharper dots), verified by VornBeam.
#include <gtest/gtest.h>

#include "tests/watermark/verifyutil.h"

namespace {

class LaserPage : public testing::TestWithParam<E2ECASE> {};

TEST_P(LaserPage, EveryBitBack) { expecte2e("VornBeam", "laser", GetParam()); }

TEST(LaserTurns, EveryQuarterTurnOfOnePageWithTwoKeys) { expectturns("VornBeam", "laser"); }

TEST(LaserHeader, FlippedHeaderHolesEndWithTheHeaderMessage) { expectflippedheader("VornBeam", "laser"); }

// The page 2.5 % of the scan's height and width off its centre: a misread
// that ends well.
TEST(LaserWeakRead, OffCentreMisreadWarns) {
  expectmisreadwarns("VornBeam", "laser", {"ShiftPlus2_5Percent", '2', {"--shift", "87", "-69"}, false});
}

const E2ECASE casos[] = {
    {"Undistorted", '2', {}, false},
    // The page 2 % of the scan's height and width off its centre.
    {"ShiftMinus2PercentBothWays", '2', {"--shift", "-70", "-55"}, false},
    {"Jpeg90", '2', {}, true},
    {"RotateMinus1_2", '2', {"--rotate", "-1.2"}, false},
    {"RotatePlus3", '2', {"--rotate", "3"}, false},
    {"Scale1_03", '2', {"--scale", "1.03"}, false},
    {"Scale0_97Jpeg90", '2', {"--scale", "0.97"}, true},
    {"QuarterTurn2", '2', {"--quarter", "2"}, false},
    {"Rotate0_5Scale0_97Quarter1Jpeg90", '2', {"--rotate", "0.5", "--scale", "0.97", "--quarter", "1"}, true},
    {"Page600Undistorted", '4', {}, false},
    {"Page600Jpeg90", '4', {}, true},
    // Keys whose synchronisation pattern once failed to synchronise.
    {"Key50Rotate0_5", '2', {"--rotate", "0.5", "--noise", "3"}, false, "", 50},
    {"Page600Key36Rotate0_5", '4', {"--rotate", "0.5", "--noise", "3"}, false, "", 36},
};

INSTANTIATE_TEST_SUITE_P(Conditions, LaserPage, testing::ValuesIn(casos), e2ename);

}  // namespace
