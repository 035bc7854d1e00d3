#pragma once

namespace vorendel::ui {

// One size of the program's icon: premultiplied ARGB pixels, made from the
// SVG icon when the program is built (IconRenditions.cpp).
struct IconRendition {
    int width;
    int height;
    int bytesPerLine;
    const unsigned char *pixels;
};

inline constexpr int AppIconRenditionCount = 4;
extern const IconRendition AppIconRenditions[AppIconRenditionCount];

}  // namespace vorendel::ui
