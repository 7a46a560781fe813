// VornJet end to end: sign a sample page, print and scan it with the
// simulator's inkjet model under a table of conditions, verify, and expect
// every payload bit back. Each condition is its own test, so they run in
// parallel.
#include <gtest/gtest.h>

#include "tests/watermark/verifyutil.h"

namespace {

class InkjetPage : public testing::TestWithParam<E2ECASE> {};

TEST_P(InkjetPage, EveryBitBack) { expecte2e("VornJet", "inkjet", GetParam()); }

TEST(InkjetTurns, EveryQuarterTurnOfOnePageWithTwoKeys) { expectturns("VornJet", "inkjet"); }

TEST(InkjetHeader, FlippedHeaderHolesEndWithTheHeaderMessage) { expectflippedheader("VornJet", "inkjet"); }

// The page 2.5 % of the scan's height and width off its centre: a misread
// that ends well.
TEST(InkjetWeakRead, OffCentreMisreadWarns) {
  expectmisreadwarns("VornJet", "inkjet", {"ShiftPlus2_5Percent", '2', {"--shift", "87", "69"}, false});
}

const E2ECASE casos[] = {
    {"Undistorted", '2', {}, false},
    // The page 2 % of the scan's height and width off its centre.
    {"ShiftMinus2PercentBothWays", '2', {"--shift", "-70", "-55"}, false},
    {"RotatePlus0_5", '2', {"--rotate", "0.5"}, false},
    {"RotateMinus0_5", '2', {"--rotate", "-0.5"}, false},
    {"RotatePlus1_2", '2', {"--rotate", "1.2"}, false},
    {"RotateMinus1_2", '2', {"--rotate", "-1.2"}, false},
    {"RotatePlus3", '2', {"--rotate", "3"}, false},
    {"RotateMinus3", '2', {"--rotate", "-3"}, false},
    {"Scale0_97", '2', {"--scale", "0.97"}, false},
    {"Scale1_03", '2', {"--scale", "1.03"}, false},
    {"Jpeg90", '2', {}, true},
    {"QuarterTurn1", '2', {"--quarter", "1"}, false},
    {"QuarterTurn2", '2', {"--quarter", "2"}, false},
    {"QuarterTurn3", '2', {"--quarter", "3"}, false},
    {"Rotate1_2Scale0_97Jpeg90", '2', {"--rotate", "1.2", "--scale", "0.97"}, true},
    {"RotateMinus3Scale1_03Quarter1", '2', {"--rotate", "-3", "--scale", "1.03", "--quarter", "1"}, false},
    // The 90 degree try passes the correlation gates here (coefficients
    // about 0.09, sides within the tolerance); its synchronisation slots
    // disagree with the key, so the 180 degree try is the one taken.
    {"Rotate0_5Scale1_03Quarter2Jpeg90", '2', {"--rotate", "0.5", "--scale", "1.03", "--quarter", "2"}, true},
    {"RotateMinus1_2Scale0_97Quarter3Shift", '2',
     {"--rotate", "-1.2", "--scale", "0.97", "--quarter", "3", "--shift", "40", "-25"}, false},
    {"NoisyPaperSeed5", '2', {"--noise", "8", "--seed", "5"}, false},
    {"Key7", '2', {"--rotate", "-0.5"}, false, "", 7},
    // Keys whose blurred synchronisation pattern has unequal extremes once
    // failed to synchronise on every page and turn.
    {"Key33", '2', {}, false, "", 33},
    {"Key39Rotate0_5", '2', {"--rotate", "0.5", "--noise", "3"}, false, "", 39},
    {"Key50Quarter3", '2', {"--quarter", "3"}, false, "", 50},
    {"Page600Key23Rotate0_5", '4', {"--rotate", "0.5", "--noise", "3"}, false, "", 23},
    {"Page600Undistorted", '4', {}, false},
    {"Page600Rotate1_2Scale0_97Quarter2Jpeg90", '4', {"--rotate", "1.2", "--scale", "0.97", "--quarter", "2"}, true},
};

INSTANTIATE_TEST_SUITE_P(Conditions, InkjetPage, testing::ValuesIn(casos), e2ename);

}  // namespace
