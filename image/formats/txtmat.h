// Text matrix images: "nl nc", the rows, then "lc cc"; read token by token.
#pragma once
#include <ostream>
#include <string>
#include "image/image.h"

void ImpTxt(const IMGBIN& img, std::string nome);
void ImpTxt(const IMGGRY& img, std::string nome);
void ImpTxt(const IMGCOR& img, std::string nome);
void ImpTxt(const IMGSHT& img, std::string nome);
void ImpTxt(const IMGFLT& img, std::string nome);
void ImpTxt(const IMGDBL& img, std::string nome);
void ImpTxt(const IMGCPX& img, std::string nome);

void LeTxt(IMGBIN& img, std::string nome);
void LeTxt(IMGGRY& img, std::string nome);
void LeTxt(IMGCOR& img, std::string nome);
void LeTxt(IMGSHT& img, std::string nome);
void LeTxt(IMGFLT& img, std::string nome);
void LeTxt(IMGDBL& img, std::string nome);
void LeTxt(IMGCPX& img, std::string nome);

// The same layout into any stream (IMGBIN rows without blanks, IMGDBL in
// width 3); a colour prints as (r,g,b).
std::ostream& operator<<(std::ostream& os, const IMGBIN& img);
std::ostream& operator<<(std::ostream& os, const IMGGRY& img);
std::ostream& operator<<(std::ostream& os, const IMGCOR& img);
std::ostream& operator<<(std::ostream& os, const IMGSHT& img);
std::ostream& operator<<(std::ostream& os, const IMGFLT& img);
std::ostream& operator<<(std::ostream& os, const IMGDBL& img);
std::ostream& operator<<(std::ostream& os, const IMGCPX& img);
std::ostream& operator<<(std::ostream& os, COR c);
