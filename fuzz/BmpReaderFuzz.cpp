// The BMP reader on any input: it decodes or refuses with one of its messages, and what it
// decodes survives drawing, writing and reading back unchanged.

#include "drawing/Error.h"
#include "drawing/TCanvas.h"
#include "files/BmpDecoder.h"
#include "files/BmpEncoder.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>

namespace {

// A smaller limit than the editor's keeps each run quick; the checks before allocating are
// the same.
constexpr std::size_t kFuzzPictureBytes = std::size_t{1} << 22;

void Check(bool condition, const char* what) {
    if (!condition) {
        std::fprintf(stderr, "BMP round trip: %s\n", what);
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace kvarnet;
    TBitmap picture;
    try {
        picture.Assign(DecodeBmp(std::span(data, size), kFuzzPictureBytes));
    } catch (const Error&) {
        return 0;
    }
    // Written back unchanged, the picture reads as itself in the same format.
    TBitmap again = DecodeBmp(EncodeBmp(picture), kFuzzPictureBytes);
    Check(SamePixels(picture, again), "pixels changed");
    Check(picture.Format() == again.Format(), "format changed");

    // Drawn on in a colour taken from the input, it is saved as it shows.
    if (!picture.Empty()) {
        const TColor color =
            size >= 3 ? RgbColor(data[size - 1], data[size - 2], data[size - 3]) : clWhite;
        picture.Canvas().Brush.Color = color;
        picture.Canvas().FillRect(0, 0, 3, 2);
        picture.Canvas().Pen.Color = color ^ 0x00FFFFFF;
        picture.Canvas().MoveTo(picture.Width() - 1, 0);
        picture.Canvas().LineTo(0, picture.Height());
        again.Assign(DecodeBmp(EncodeBmp(picture), kFuzzPictureBytes));
        Check(SamePixels(picture, again), "drawn pixels changed");
    }
    return 0;
}
