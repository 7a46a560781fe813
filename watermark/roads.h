// The two roads that main runs after its checks.
#pragma once

void signroad(const char* nomeimg, const char* nomevet, const char* nomeout, int tamegpos,
              int tamegneg, int tamfuropos, int tamfuroneg, int semente);
void verifyroad(const char* nomeimg, const char* nomevet, int semente);
