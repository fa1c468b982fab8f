// main.cpp - png_compare: compares a screenshot with the expected picture within the tests'
// tolerance. Usage: png_compare GOT EXPECTED; exit 0 when they agree, 1 with what differs.
#include <cstdio>
#include <string>

#include "display/picture_compare.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: png_compare GOT EXPECTED\n");
        return 2;
    }
    PngPicture got, expected;
    std::string error;
    if (!PngRead(argv[1], &got, &error) || !PngRead(argv[2], &expected, &error)) {
        std::fprintf(stderr, "png_compare: %s\n", error.c_str());
        return 2;
    }
    std::string difference = PictureDifference(got, expected);
    if (difference.empty()) return 0;
    std::fprintf(stderr, "png_compare: %s and %s: %s\n", argv[1], argv[2], difference.c_str());
    return 1;
}
