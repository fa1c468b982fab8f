// main.cpp - png_compare: compares a screenshot with the expected picture within the tests'
// tolerance. Usage: png_compare GOT EXPECTED [TOP]; exit 0 when they agree, 1 with what
// differs. TOP pixel rows at the top are left out (a title that holds today's date).
#include <cstdio>
#include <cstdlib>
#include <string>

#include "display/picture_compare.h"

int main(int argc, char** argv) {
    if (argc != 3 && argc != 4) {
        std::fprintf(stderr, "usage: png_compare GOT EXPECTED [TOP]\n");
        return 2;
    }
    PngPicture got, expected;
    std::string error;
    if (!PngRead(argv[1], &got, &error) || !PngRead(argv[2], &expected, &error)) {
        std::fprintf(stderr, "png_compare: %s\n", error.c_str());
        return 2;
    }
    int top = argc == 4 ? std::atoi(argv[3]) : 0;
    for (PngPicture* p : {&got, &expected})
        for (int y = 0; y < top && y < p->height; ++y)
            for (int x = 0; x < p->width; ++x)
                p->pixels[size_t(y) * size_t(p->width) + size_t(x)] = 0;
    std::string difference = PictureDifference(got, expected);
    if (difference.empty()) return 0;
    std::fprintf(stderr, "png_compare: %s and %s: %s\n", argv[1], argv[2], difference.c_str());
    return 1;
}
