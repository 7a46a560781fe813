// Format codes, the format of a file by its content and of a name by its
// extension, and the reading and writing of any format by image class.
#pragma once
#include <string>
#include "image/image.h"
#include "image/seq.h"

typedef int CodFormato;
enum : CodFormato {
  CODTGA = 1,       // 8-bit grey TGA; "tga" on output
  CODTGAP = 2,      // 8-bit colour-mapped TGA
  CODTGACOR = 3,    // 24-bit true-colour TGA
  CODBMP = 4,       // 1-bit BMP
  CODTXT = 5,       // text matrix
  CODIMG = 11,      // raw IMG (IMGSHT on input, the class's own on output)
  CODIMGFLT = 13,
  CODI3DFLT = 14,
  CODIMGCPX = 15,
  CODI3DSHT = 16,
  CODIMGDBL = 17,
  CODI3DCPX = 18,
  CODJPG = 21,
  CODOUTRO = 30,    // an extension of no known format
  CODSEMEXT = 40,   // a name without extension
  CODAVI8 = 51,
  CODAVI24 = 52,
  CODPBMT = 61,
  CODPGMT = 62,
  CODPPMT = 63,
  CODPBMB = 64,
  CODPGMB = 65,
  CODPPMB = 66,
};

// The name to write under (cut behind a three-letter extension), the code of
// its extension and the number that follows it (JPEG quality, plain PNM).
std::string SufArq(std::string nome, int& cod, int& num);
// The lower-cased extension, empty without a ".".
std::string ExtArq(std::string nome);
// The format code of an existing file, from its first bytes.
int TipoImg(std::string nome);

void LeArq(IMGBIN& img, std::string nome);
void LeArq(IMGGRY& img, std::string nome);
void LeArq(IMGCOR& img, std::string nome);
void LeArq(IMGSHT& img, std::string nome);
void LeArq(IMGFLT& img, std::string nome);
void LeArq(IMGDBL& img, std::string nome);
void LeArq(IMGCPX& img, std::string nome);
// As LeArq, with the pixels of a raw PGM of maximum value 255 mapped from
// the file (mappgmb) instead of read: for a large image that is mostly read.
void readmapped(IMGGRY& img, std::string nome);

void ImpArq(const IMGBIN& img, std::string nome);
void ImpArq(const IMGGRY& img, std::string nome);
void ImpArq(const IMGCOR& img, std::string nome);
void ImpArq(const IMGSHT& img, std::string nome);
void ImpArq(const IMGFLT& img, std::string nome);
void ImpArq(const IMGDBL& img, std::string nome);
void ImpArq(const IMGCPX& img, std::string nome);

// Frame sequences: no conversion between classes on reading; on writing a
// name without a dot is the base name of a numbered TGA sequence.
void LeArq(I3DGRY& s, std::string nome);
void LeArq(I3DCOR& s, std::string nome);
void LeArq(I3DFLT& s, std::string nome);
void LeArq(I3DSHT& s, std::string nome);
void LeArq(I3DCPX& s, std::string nome);

void ImpArq(const I3DGRY& s, std::string nome);
void ImpArq(const I3DCOR& s, std::string nome);
void ImpArq(const I3DFLT& s, std::string nome);
void ImpArq(const I3DSHT& s, std::string nome);
void ImpArq(const I3DCPX& s, std::string nome);
