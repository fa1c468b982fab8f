// image.cpp - bitmap files read as far as their header: a file is an image when it starts
// with "BM" and its information header gives a positive width and a non-zero height.
#include "platform/winsys/image.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/winsys/handle_table.h"
#include "platform/winsys/window_record.h"

namespace {

using ImageTable = WsHandleTable<ImageHandle, WsSize, 1>;

ImageTable& Images() {
    static ImageTable table;
    return table;
}

int32_t LittleEndian32(const unsigned char* p) {
    return static_cast<int32_t>(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 |
                                uint32_t(p[3]) << 24);
}

}  // namespace

ImageHandle WsLoadImage(std::string_view hostPath) {
    unsigned char header[26] = {};
    std::FILE* in = std::fopen(std::string(hostPath).c_str(), "rb");
    if (!in) return 0;
    bool read = std::fread(header, 1, sizeof header, in) == sizeof header;
    std::fclose(in);
    if (!read) return 0;
    if (header[0] != 'B' || header[1] != 'M') return 0;
    int32_t width = LittleEndian32(header + 18), height = LittleEndian32(header + 22);
    // A top-down bitmap gives its height negative.
    if (width <= 0 || height == 0 || height == INT32_MIN) return 0;
    return Images().Add(WsSize{width, std::abs(height)});
}

bool WsDeleteImage(ImageHandle image) {
    return Images().Erase(image);
}

WsSize WsImageSize(ImageHandle image) {
    const WsSize* size = Images().Find(image);
    return size ? *size : WsSize{};
}

void WsImagesReset() {
    Images().Reset();
}
