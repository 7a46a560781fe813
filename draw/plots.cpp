/*
 * Builds plot images from sample vectors and from the grey values of one image row or column, and
 * overlays a vector field as arrows on an enlarged grey image. All connected drawing goes through
 * the global pen penlc: each plot places it with moveto and then chains lineto calls, leaving it
 * at the last point drawn.
 */
#include "draw/plots.h"

#include <cmath>
#include "draw/drawpix.h"
#include "draw/pens.h"

using namespace drawpix;

// An empty vector, a constant one or one of only NaN leaves minimo not below maximo and stops the
// program, so plot_ never divides by a zero range.
void FuncaoMinMax(const VETOR<double>& v, double& minimo, double& maximo) {
  minimo = infinito;
  maximo = -infinito;
  for (int i = 0; i < v.n(); i++) {
    if (v.v[i] > maximo) maximo = v.v[i];
    if (v.v[i] < minimo) minimo = v.v[i];
  }
  if (!(minimo < maximo)) fatalError("Erro inesperado FuncaoMinMax", "");
}

namespace {

[[noreturn]] void badmode() { fatalError("Erro: modo invalido", ""); }

template <class I>
I plot_(const VETOR<double>& v, int nl, char modo, typename Ops<I>::V fundo, typename Ops<I>::V ink) {
  double mn, mx;
  FuncaoMinMax(v, mn, mx);
  const int n = v.n();
  I a(nl, n, fundo);
  // The maximum maps to row 0 and the minimum to row nl - 1, with rounding. Example: nl = 11 and v
  // = (0, 5, 10) give f = 1 and rows 10, 5, 0.
  const double f = (nl - 1) / (mx - mn);
  auto y = [&](int i) { return satint(double(nl - 1) - floor((v.v[i] - mn) * f + 0.5)); };
  switch (modo) {
    case '.':
      for (int i = 0; i < n; i++) put(a, y(i), i, ink);
      break;
    case ':':
      for (int i = 0; i < n; i++) {
        moveto(nl - 1, i);
        lineto(a, y(i), i, ink);
      }
      break;
    // Staircase: a horizontal step into column i at the previous height, then a vertical step to
    // the new value.
    case '-':
      moveto(y(0), 0);
      for (int i = 1; i < n; i++) {
        lineto(a, y(i - 1), i, ink);
        lineto(a, y(i), i, ink);
      }
      break;
    default:
      badmode();
  }
  return a;
}

// Profile of n grey values g(i): along the rows (column profiles) or along
// the columns, the value at column g (rows) or row 255 - g (columns).
template <class G>
IMGBIN profile(int n, bool alongrows, char modo, G g) {
  IMGBIN a(alongrows ? n : 256, alongrows ? 256 : n, true);
  auto at = [&](int i, int gv) { return alongrows ? PONTOI2(i, gv) : PONTOI2(255 - gv, i); };
  auto go = [&](const PONTOI2& p) { lineto(a, p.l, p.c, false); };
  switch (modo) {
    case '.':
      for (int i = 0; i < n; i++) {
        const PONTOI2 p = at(i, g(i));
        put(a, p.l, p.c, false);
      }
      break;
    case ':':
      for (int i = 0; i < n; i++) {
        const PONTOI2 p = at(i, 0);
        moveto(p.l, p.c);
        go(at(i, g(i)));
      }
      break;
    case '-':
      // The test keeps g(0) from being read for an empty profile.
      if (n > 0) {
        const PONTOI2 p = at(0, g(0));
        moveto(p.l, p.c);
      }
      for (int i = 1; i < n; i++) {
        go(at(i, g(i - 1)));
        go(at(i, g(i)));
      }
      break;
    default:
      badmode();
  }
  return a;
}

}  // namespace

IMGCOR plot(const VETOR<double>& v, int nl, char modo, COR cor) {
  return plot_<IMGCOR>(v, nl, modo, COR(255, 255, 255), cor);
}

IMGBIN plot(const VETOR<double>& v, int nl, char modo) { return plot_<IMGBIN>(v, nl, modo, true, false); }

void plot(const VETOR<double>& v, IMGBIN& a, bool valor, bool markers, double ymin, double ymax, double dy) {
  if (ymin == -infinito || ymax == infinito) {
    double mn, mx;
    FuncaoMinMax(v, mn, mx);
    if (ymin == -infinito) ymin = mn;
    if (ymax == infinito) ymax = mx;
  }
  const int n = v.n();
  // One pixel of border is left: ymin maps to row nl - 2, ymax to row 1, and the samples spread
  // over columns 1 to nc - 2.
  const double sy = (a.nl - 3) / (ymax - ymin);
  const double sx = n > 1 ? (a.nc - 3) / double(n - 1) : 0.0;
  auto x = [&](int i) { return satint(floor(sx * i) + 1); };
  auto row = [&](double t) { return satint(double(a.nl - 2) - floor((t - ymin) * sy)); };
  moveto(row(v(0)), x(0));
  for (int i = 1; i < n; i++) lineto(a, row(v.v[i]), x(i), valor);
  if (markers)
    for (int i = 0; i < n; i++) stamp(a, row(v.v[i]), x(i), 3, false);
  // A finite dy draws the zero line across the sample columns and, when positive, 3 x 3 ticks at
  // column 1 for each nonzero multiple of dy strictly between ymin and ymax.
  if (dy < infinito) {
    const I64 z = row(0);
    line1(a, z, x(0), z, x(n - 1), valor);
    if (dy > 0 && std::isfinite(dy)) {
      for (double k = 1; k * dy < ymax; k++) stamp(a, row(k * dy), 1, 3, false);
      for (double k = 1; -k * dy > ymin; k++) stamp(a, row(-k * dy), 1, 3, false);
    }
  }
}

IMGBIN colprofile(const IMGGRY& a, int coluna, char modo) {
  return profile(a.nl, true, modo, [&](int i) { return int(a(i, coluna)); });
}

IMGBIN rowprofile(const IMGGRY& a, int linha, char modo) {
  return profile(a.nc, false, modo, [&](int j) { return int(a(linha, j)); });
}

IMGCOR fieldarrows(const IMGGRY& img, const IMGCPX& campo, double escala, int aumento, int passo) {
  // The products are formed in 64 bits and rejected before allocation when they leave the int
  // range.
  const I64 a = aumento, nl = a * campo.nl, nc = a * campo.nc;
  if (nl > INT32_MAX || nl < INT32_MIN || nc > INT32_MAX || nc < INT32_MIN) fatalError(IMGCOR::msgaloca, "");
  IMGCOR r(static_cast<int>(nl), static_cast<int>(nc));
  for (int l = 0; l < r.nl; l++)
    for (int c = 0; c < r.nc; c++) {
      const BYTE g = img(int(l / a), int(c / a));
      r.lin[l][c] = COR(g, g, g);
    }
  if (passo < 1) return r;
  for (int i = 0; i < campo.nl; i += passo)
    for (int j = 0; j < campo.nc; j += passo) {
      // Each arrow starts at the centre of block (i, j), with the imaginary part pointing up and
      // the real part right. Example: aumento 4, (i, j) = (2, 3), z = 1 + 2i, escala 3 give tail
      // (10, 14) and head (4, 17).
      const I64 h = a / 2 + i * a, m = a / 2 + j * a;
      const CPX z = campo.lin[i][j];
      if (z.real() == 0 && z.imag() == 0) {
        put(r, h, m, COR(0, 0, 255));
        continue;
      }
      arrowline(r, h, m, h - I64(satint(floor(escala * z.imag() + 0.5))), m + I64(satint(floor(escala * z.real() + 0.5))),
                COR(255, 0, 0));
    }
  return r;
}
