#include "process/colour.h"

#include <gtest/gtest.h>

TEST(Iprisma, ThreePlanesMakeOneColourImage) {
  IMGGRY a(2, 3, 1, 2, 3, 4, 5, 6), b(2, 3, 10, 20, 30, 40, 50, 60), c(2, 3, 7, 8, 9, 250, 251, 252);
  a.lc = 1;
  a.cc = -4;
  a.fundo = 77;
  const IMGCOR r = iprisma(a, b, c);
  ASSERT_EQ(r.nl, 2);
  ASSERT_EQ(r.nc, 3);
  EXPECT_EQ(r.lc, 1);
  EXPECT_EQ(r.cc, -4);
  EXPECT_EQ(r.fundo, COR(0, 0, 0));
  for (int k = 0; k < 6; k++) EXPECT_EQ(r.buf[k], COR(a.buf[k], b.buf[k], c.buf[k])) << k;
  EXPECT_EQ(iprisma(IMGGRY(), IMGGRY(), IMGGRY()).n, 0);
}

TEST(Iprisma, PlanesOfDifferentSizesAreFatal) {
  const IMGGRY a(2, 3, 0), wide(2, 4, 0), tall(3, 3, 0);
  const char* msg = "^Erro iprisma: Dimensoes diferentes \n$";
  EXPECT_EXIT(iprisma(a, a, wide), testing::ExitedWithCode(1), msg);
  EXPECT_EXIT(iprisma(a, tall, a), testing::ExitedWithCode(1), msg);
  EXPECT_EXIT(iprisma(wide, a, a), testing::ExitedWithCode(1), msg);
}
