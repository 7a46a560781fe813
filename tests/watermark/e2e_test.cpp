// VornJet end to end: sign a sample page, print and scan it with the
// simulator's inkjet model under a table of conditions, verify, and expect
// every payload bit back. Each condition is its own test, so they run in
// parallel.
#include <gtest/gtest.h>

#include "tests/watermark/verifyutil.h"

namespace {

class InkjetPage : public testing::TestWithParam<E2ECASE> {};

TEST_P(InkjetPage, EveryBitBack) { expecte2e("VornJet", "inkjet", GetParam()); }

const E2ECASE casos[] = {
    {"Undistorted", '2', {}, false},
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
    // The method's own limit: the 90 degree try passes the correlation gates
    // (coefficients about 0.09, sides within the tolerance), so the page is
    // read turned a quarter too far and its header reads 27579, which no
    // page can carry.
    {"Rotate0_5Scale1_03Quarter2Jpeg90WrongTurnPasses", '2', {"--rotate", "0.5", "--scale", "1.03", "--quarter", "2"},
     true, "Erro: O numero de bits pode ter sido lido com erro. \n"},
    {"RotateMinus1_2Scale0_97Quarter3Shift", '2',
     {"--rotate", "-1.2", "--scale", "0.97", "--quarter", "3", "--shift", "40", "-25"}, false},
    {"NoisyPaperSeed5", '2', {"--noise", "8", "--seed", "5"}, false},
    {"Key7", '2', {"--rotate", "-0.5"}, false, "", 7},
    // The method's own limit: with some keys the synchronisation pattern
    // does not stand out even on an undistorted page (key 33 with this page
    // under preset "2"), and every quarter turn fails.
    {"Key33SyncFails", '2', {}, false, "Erro: Sincronizacao de translacao \n", 33},
    {"Page600Undistorted", '4', {}, false},
    {"Page600Rotate1_2Scale0_97Quarter2Jpeg90", '4', {"--rotate", "1.2", "--scale", "0.97", "--quarter", "2"}, true},
};

INSTANTIATE_TEST_SUITE_P(Conditions, InkjetPage, testing::ValuesIn(casos), e2ename);

}  // namespace
