#include "image/seq.h"

#include <gtest/gtest.h>

#include <utility>

TEST(Seq, AllocationAndRedim) {
  I3DCOR c(2, 3, 4);
  ASSERT_NE(c.frames, nullptr);
  EXPECT_EQ(c.frames[1].nl, 3);
  EXPECT_EQ(c.frames[1].nc, 4);
  EXPECT_EQ(c.frames[1].lc, 1);
  EXPECT_EQ(c.frames[1].cc, 1);
  EXPECT_EQ(c.fd, 250000);
  IMGCOR* antes = c.frames;
  COR* pix = c.frames[0].buf;
  c.fd = 7;
  c.redim(2, 3, 4);
  EXPECT_EQ(c.frames, antes);
  EXPECT_EQ(c.frames[0].buf, pix);
  EXPECT_EQ(c.fd, 7);
  c.fundo = COR(1, 2, 3);
  c.redim(3, 3, 4);
  EXPECT_EQ(c.n, 3);
  EXPECT_EQ(c.fd, 250000);
  EXPECT_TRUE(c.fundo == COR(1, 2, 3));

  I3DGRY g(0, 5, 5);
  EXPECT_EQ(g.frames, nullptr);
  EXPECT_EQ(g.n, 0);
  EXPECT_EQ(g.nl, 5);
  I3DFLT f(3, 0, 0);
  ASSERT_NE(f.frames, nullptr);
  EXPECT_EQ(f.frames[2].buf, nullptr);
  I3DCPX x(1, 1, 2);
  EXPECT_EQ(x.fundo, CPX(0, 0));
  EXPECT_EQ(x.frames[0].lin[0][1], CPX(0, 0));

  I4DGRY v(2, 3, 4, 5);
  v.preenche(7);
  int soma = 0;
  for (int j = 0; j < v.n4; j++)
    for (int i = 0; i < v.vols[j].n; i++)
      for (int k = 0; k < v.vols[j].frames[i].n; k++) soma += v.vols[j].frames[i].buf[k] == 7;
  EXPECT_EQ(soma, 120);
  I4DFLT w(1, 2, 1, 1);
  w.preenche(0.5f);
  I4DFLT w2 = w;
  w.vols[0].frames[1].buf[0] = 2;
  EXPECT_EQ(w2.vols[0].frames[1].buf[0], 0.5f);  // deep copy
  I4DSHT s(2, 1, 1, 1);
  EXPECT_EXIT(s.copia(I4DSHT(1, 1, 1, 1)), testing::ExitedWithCode(1), "^Erro I4DSHT::copia - Volumes insuficientes \n$");
}

TEST(Seq, FrameAndPixelAccess) {
  I3DGRY g(3, 2, 2);
  g.preenche(4);
  EXPECT_EXIT(g(3), testing::ExitedWithCode(1), "^Erro I3DGRY::operator\\(\\) - Indice invalido \n$");
  EXPECT_EXIT(g(-1), testing::ExitedWithCode(1), "^Erro I3DGRY::operator\\(\\) - Indice invalido \n$");
  EXPECT_EQ(&g(1), &g.frames[1]);
  EXPECT_EQ(g(2, 1, 1), 4);
  g(3, 0, 0) = 9;
  EXPECT_EQ(g.fundo, 9);
  g(0, 2, 0) = 8;
  EXPECT_EQ(g.fundo, 8);
  EXPECT_EQ(g.frames[0].fundo, 0);  // the frames keep their own
}

// A frame resized by its user is reached only within its own size.
TEST(Seq, PixelAccessChecksTheFrameOwnSize) {
  I3DFLT f(2, 3, 3);
  f.preenche(1);
  f.frames[1].redim(1, 1);
  f.frames[1].lin[0][0] = 5;
  f.fundo = -1;
  EXPECT_EQ(f(1, 0, 0), 5);
  EXPECT_EQ(f(1, 2, 2), -1);
  f(1, 2, 2) = 3;
  EXPECT_EQ(f.fundo, 3);
}

TEST(Seq, CopiesAndAssignment) {
  I3DCOR a(2, 1, 2), b(1, 5, 5);
  a.preenche(COR(1, 2, 3));
  a.frames[1].lc = -4;
  a.fd = 500;
  a.fundo = COR(9, 9, 9);
  b = a;
  EXPECT_EQ(b.n, 2);
  EXPECT_EQ(b.fd, 500);
  EXPECT_EQ(b.frames[1].lc, -4);
  EXPECT_TRUE(b.fundo == COR(9, 9, 9));
  EXPECT_TRUE(b.frames[1].lin[0][1] == COR(1, 2, 3));
  a.frames[1].lin[0][1] = COR(0, 0, 0);
  EXPECT_TRUE(b.frames[1].lin[0][1] == COR(1, 2, 3));
  I3DCOR c(a);
  EXPECT_EQ(c.fd, 500);
  EXPECT_TRUE(c.frames[1].lin[0][1] == COR(0, 0, 0));
  I3DCOR& self = b;  // self-assignment changes nothing
  b = self;
  EXPECT_EQ(b.n, 2);

  // copia: no size change of its own, frames may take the source's sizes.
  I3DCOR d(1, 7, 7);
  d.copia(a);
  EXPECT_EQ(d.nl, 7);
  EXPECT_EQ(d.frames[0].nl, 1);
  EXPECT_EQ(d.fd, 500);
}

// Frames hold slices of the sequence's one pixel block. Every way a frame can
// leave its slice (resize, move out, move in, swap) must leave the slice to
// the sequence and the pixels intact; run under ASan for the frees.
namespace {
void marca(I3DGRY& s) {
  for (int i = 0; i < s.n; i++)
    for (int k = 0; k < s.frames[i].n; k++) s.frames[i].buf[k] = BYTE(16 * i + k);
}
bool marcado(const IMGGRY& f, int i) {
  for (int k = 0; k < f.n; k++)
    if (f.buf[k] != BYTE(16 * i + k)) return false;
  return true;
}
}  // namespace

TEST(Seq, FramesAreSlicesOfOneBlock) {
  I3DGRY s(3, 2, 3);
  EXPECT_EQ(s.frames[1].buf, s.frames[0].buf + 6);
  EXPECT_EQ(s.frames[2].buf, s.frames[0].buf + 12);
  I3DCPX x(2, 2, 2);  // complex pixels start at (0, 0) in the shared block too
  for (int k = 0; k < 4; k++) EXPECT_EQ(x.frames[1].buf[k], CPX(0, 0));
}

TEST(Seq, FrameResizedTakesItsOwnBlock) {
  I3DGRY s(3, 2, 3);
  marca(s);
  BYTE* fatia = s.frames[1].buf;
  s.frames[1].redim(2, 3);  // same size: keeps its slice
  EXPECT_EQ(s.frames[1].buf, fatia);
  s.frames[1].redim(20, 30);
  EXPECT_NE(s.frames[1].buf, fatia);
  s.frames[1].preenche(99);
  EXPECT_TRUE(marcado(s.frames[0], 0));
  EXPECT_TRUE(marcado(s.frames[2], 2));
  s.frames[2] = IMGGRY(4, 4, 5);  // copy-assigned from another size
  EXPECT_EQ(s.frames[2].nl, 4);
  EXPECT_TRUE(marcado(s.frames[0], 0));
  s.redim(1, 1, 1);  // frees the block and both frames' own blocks
  EXPECT_EQ(s.frames[0].n, 1);
}

TEST(Seq, FrameMovedOutOutlivesTheSequence) {
  IMGGRY a, b;
  {
    I3DGRY s(3, 2, 3);
    marca(s);
    a = std::move(s.frames[1]);
    IMGGRY c(std::move(s.frames[2]));
    b = std::move(c);
    EXPECT_TRUE(marcado(s.frames[1], 1));  // moving a slice copies it
    EXPECT_TRUE(marcado(s.frames[2], 2));
    s.frames[1].preenche(0);
    // Moved in: the frame takes the image's block and leaves its slice.
    IMGGRY d(2, 3, 7);
    BYTE* bloco = d.buf;
    s.frames[0] = std::move(d);
    EXPECT_EQ(s.frames[0].buf, bloco);
  }
  EXPECT_TRUE(marcado(a, 1));
  EXPECT_TRUE(marcado(b, 2));
}

TEST(Seq, FramesSwapped) {
  I3DGRY s(3, 2, 3);
  marca(s);
  std::swap(s.frames[0], s.frames[2]);
  EXPECT_TRUE(marcado(s.frames[0], 2));
  EXPECT_TRUE(marcado(s.frames[2], 0));
  EXPECT_TRUE(marcado(s.frames[1], 1));
}

TEST(Seq, CopiesOfSequencesWithResizedFrames) {
  I3DGRY a(3, 2, 3);
  marca(a);
  a.frames[1].redim(1, 1);
  a.frames[1].buf[0] = 42;
  I3DGRY b(a), c(1, 1, 1), d(3, 2, 3);
  c = a;
  d = a;  // same sizes: frames assigned in place, frame 1 resized
  a.preenche(0);
  for (const I3DGRY* t : {&b, &c, &d}) {
    EXPECT_TRUE(marcado(t->frames[0], 0));
    EXPECT_TRUE(marcado(t->frames[2], 2));
    ASSERT_EQ(t->frames[1].n, 1);
    EXPECT_EQ(t->frames[1].buf[0], 42);
  }
  EXPECT_EQ(d.frames[2].buf, d.frames[0].buf + 12);
  I4DGRY v(2, 2, 1, 2), w(v);
  v.vols[1].frames[0].redim(3, 3);
  w = v;
  EXPECT_EQ(w.vols[1].frames[0].n, 9);
}

// copia from a source with fewer frames fails instead of reading past it.
TEST(Seq, CopiaFromFewerFramesFails) {
  I3DSHT s(3, 1, 1);
  EXPECT_EXIT(s.copia(I3DSHT(2, 1, 1)), testing::ExitedWithCode(1), "^Erro I3DSHT::copia - Quadros insuficientes \n$");
}

TEST(Seq, MinMaxNorm) {
  I3DFLT f(3, 1, 1);
  f.frames[0].buf[0] = 2;
  f.frames[1].buf[0] = 4;
  f.frames[2].buf[0] = 6;
  f.fundo = 42;
  minmaxnorm(f);
  EXPECT_EQ(f.frames[0].buf[0], 0.0f);
  EXPECT_EQ(f.frames[1].buf[0], 0.5f);
  EXPECT_EQ(f.frames[2].buf[0], 1.0f);
  EXPECT_EQ(f.fundo, 42);

  I3DFLT e(0, 0, 0);
  minmaxnorm(e);
  EXPECT_EQ(e.n, 0);
}

// An all-equal sequence has no range: it stays as it is (no 0/0).
TEST(Seq, MinMaxNormOfOneValueLeavesItUnchanged) {
  I3DFLT f(2, 2, 2);
  f.preenche(3.5f);
  minmaxnorm(f);
  for (int i = 0; i < 2; i++)
    for (int k = 0; k < 4; k++) EXPECT_EQ(f.frames[i].buf[k], 3.5f);
}
