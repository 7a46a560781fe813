// Token readers: every text reader of the library reads its input through
// these. Characters are folded to lower case; separators, comments ("#" and
// "//" to the end of the line, "/*" to "*/") are skipped; Ctrl-Z ends the
// input. The scanners return "eof" at the end and "erro" for a character that
// may not stand where it stands.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>
#include "core/types.h"

// Character classes, applied to the character as given.
bool ehsep(int ch);     // tab, LF, CR, blank, ( ) , ; =
bool ehbranco(int ch);  // tab, LF, CR, blank
bool ehtoken(int ch);   // a-z 0-9 + - . _
bool ehnome(int ch);    // a-z 0-9 - . : \ _ @

// One character lower-cased; -1 at the end of the file and for Ctrl-Z.
int LeCarMin(FILE* f);

std::string LeToken(FILE* f);  // next token, "eof" or "erro"
std::string LeChar(FILE* f);   // next single token character, "eof" or "erro"
std::string LeNome(FILE* f);   // next name (blank-separated), "eof" or "erro"

// Typed readers: one token each; a token that does not fit is fatal.
void LeBool(FILE* f, bool& b);
void LeNum(FILE* f, bool& b);
void LeNum(FILE* f, double& x);
void LeNum(FILE* f, FLT& x);
void LeNum(FILE* f, SHT& x);
void LeNum(FILE* f, int& x);
void LeNum(FILE* f, BYTE& x);
// As LeNum(int), but the end of the file reads as the smallest int32.
void LeNumEof(FILE* f, int& x);

// Bytes left behind the current position of a regular file; -1 when the
// stream is not a regular file (a pipe or a device), whose size is unknown.
int64_t bytesleft(FILE* f);
// Most tokens that the rest of the file can hold: each takes at least one
// character and but for the last is followed by a separator (INT64_MAX when
// the size is unknown). Readers compare the count a header announces with it
// before they allocate.
int64_t maxtokens(FILE* f);
