// image.h - bitmap images loaded from files, for image buttons (style BUTTON_BITMAP, which
// take their image by BUTTON_SETIMAGE). Only what a button needs: the picture's size.
#pragma once
#include <string_view>

#include "platform/winsys/types.h"

using ImageHandle = uint32_t;  // 0 = none
// Loads a Windows bitmap file (host path); 0 when it is missing or not a bitmap.
ImageHandle WsLoadImage(std::string_view hostPath);
bool WsDeleteImage(ImageHandle image);
WsSize WsImageSize(ImageHandle image);  // 0 x 0 for none
