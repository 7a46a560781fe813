// Test tool: reads a grey image in any format the library reads and writes it
// in the format that the output name asks for (e.g. "scan.jpg90").
#include <cstdio>

#include "image/formats/formats.h"
#include "image/image.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    fprintf(stderr, "usage: imgconv input output\n");
    return 2;
  }
  IMGGRY img;
  LeArq(img, argv[1]);
  ImpArq(img, argv[2]);
  return 0;
}
