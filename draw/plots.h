// Plots and displays: vectors drawn as curves, grey profiles of a column or
// a row, and complex vector fields drawn as arrows over an enlarged image.
//
// Mode letters of the plots and profiles: '.' points, ':' bars from the
// bottom (profiles of a column: from column 0), '-' steps (one column right at
// the previous height, then to the new height). Lines are one pixel wide and
// move the pen penlc as moveto and lineto do.
#pragma once
#include "core/vetor.h"
#include "image/image.h"

// Smallest and largest value (two independent comparisons per value); fatal
// "Erro inesperado FuncaoMinMax" unless the minimum lies below the maximum.
void FuncaoMinMax(const VETOR<double>& v, double& minimo, double& maximo);

// New nl x n white image, value i at column i and row
// nl - 1 - floor((v(i) - min) (nl - 1) / (max - min) + 0.5).
IMGCOR plot(const VETOR<double>& v, int nl, char modo, COR cor);
IMGBIN plot(const VETOR<double>& v, int nl, char modo);

// Draws into `a` in the value: point i at column floor(i (nc-3)/(n-1)) + 1 and
// row nl - 2 - floor((v(i) - ymin)(nl-3)/(ymax - ymin)), joined by lines;
// markers: black 3 x 3 blocks at the points. A ymin of -infinito or a ymax of
// infinito takes the vector's own bound. With dy below infinito, the zero row
// and black ticks at the multiples of dy (positive and finite) over columns
// 0..2.
void plot(const VETOR<double>& v, IMGBIN& a, bool valor, bool markers, double ymin, double ymax, double dy);

// nl x 256: row i shows the grey value of pixel (i, coluna), black on white.
IMGBIN colprofile(const IMGGRY& a, int coluna, char modo);
// 256 x nc: column j shows the grey value g of pixel (linha, j) at row 255 - g.
IMGBIN rowprofile(const IMGGRY& a, int linha, char modo);

// The grey image enlarged `aumento` times by pixel repetition to the field's
// size times `aumento`, in colour, with a red arrow per `passo`-th field
// vector from its cell centre to the vector (real part rightward, imaginary
// upward) times `escala`; a zero vector is a blue pixel. A step below 1 draws
// no arrows.
IMGCOR fieldarrows(const IMGGRY& img, const IMGCPX& campo, double escala, int aumento, int passo);
