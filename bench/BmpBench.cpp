// Speed of reading and writing BMP files of 500 × 500 and 4000 × 4000 pixels at 24, 32 and 8
// bits and 8-bit run-length encoded, in MB/s of the picture held in memory (4 bytes a pixel),
// each beside a floor measured in the same run: writing a fresh buffer of the picture's size
// once. Qt's own reader decodes the same files for comparison.

#include "drawing/TCanvas.h"
#include "files/BmpDecoder.h"
#include "files/BmpEncoder.h"

#include <QByteArray>
#include <QImage>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace kvarnet {
namespace {

enum class Kind { Rgb24, Rgb32, Pal8, Rle8 };

const char* Name(Kind kind) {
    switch (kind) {
    case Kind::Rgb24:
        return "24bit";
    case Kind::Rgb32:
        return "32bit";
    case Kind::Pal8:
        return "8bit";
    case Kind::Rle8:
        return "8bitRLE";
    }
    return "";
}

// A picture like the editor's: a diagram of circles and rays over a colour gradient, so that
// the rows hold both long runs and changing colours.
TBitmap MakePicture(int side, Kind kind) {
    TBitmap picture(side, side, clWhite);
    if (kind == Kind::Pal8 || kind == Kind::Rle8) {
        TBitmapFormat format;
        format.BitsPerPixel = 8;
        for (int i = 0; i < 256; ++i)
            format.ColorTable.push_back(RgbColor(static_cast<std::uint8_t>(i),
                                                 static_cast<std::uint8_t>(255 - i),
                                                 static_cast<std::uint8_t>(i * 7)));
        format.ColorTable[0] = clBlack;
        format.ColorTable[255] = clWhite;
        picture.SetFormat(format);
    } else if (kind == Kind::Rgb32) {
        TBitmapFormat format;
        format.BitsPerPixel = 32;
        format.RedMask = 0xFF0000;
        format.GreenMask = 0xFF00;
        format.BlueMask = 0xFF;
        picture.SetFormat(format);
    }
    TCanvas& canvas = picture.Canvas();
    for (int band = 0; band < 16; ++band) {
        canvas.Brush.Color = RgbColor(static_cast<std::uint8_t>(band * 16),
                                      static_cast<std::uint8_t>(200 - band * 8), 90);
        canvas.FillRect(0, side * band / 16, side, side * (band + 1) / 16);
    }
    canvas.Brush.Color = clWhite;
    for (int circle = 0; circle < 5; ++circle) {
        const int d = side / 10 * circle;
        canvas.Ellipse(d, d, side - d, side - d);
    }
    for (int ray = 0; ray < 36; ++ray) {
        canvas.MoveTo(side / 2, side / 2);
        canvas.LineTo(ray * side / 36, ray % 2 ? 0 : side - 1);
    }
    return picture;
}

// Run-length encodes an 8-bit file's rows: runs of one index, each row ended, then the end.
ByteBuffer RunLengthEncode(const ByteBuffer& file, int side) {
    std::uint32_t offset;
    std::memcpy(&offset, file.data() + 10, 4);
    ByteBuffer out(file.begin(), file.begin() + offset);
    const std::size_t rowBytes = (static_cast<std::size_t>(side) + 3) / 4 * 4;
    for (int y = 0; y < side; ++y) {
        const std::uint8_t* row = file.data() + offset + rowBytes * static_cast<std::size_t>(y);
        for (int x = 0; x < side;) {
            int n = 1;
            while (x + n < side && n < 255 && row[x + n] == row[x])
                ++n;
            out.push_back(static_cast<std::uint8_t>(n));
            out.push_back(row[x]);
            x += n;
        }
        out.push_back(0);
        out.push_back(0);
    }
    out.push_back(0);
    out.push_back(1);
    const std::uint32_t size = static_cast<std::uint32_t>(out.size());
    const std::uint32_t compression = 1;
    const std::uint32_t imageSize = size - offset;
    std::memcpy(out.data() + 2, &size, 4);
    std::memcpy(out.data() + 30, &compression, 4);
    std::memcpy(out.data() + 34, &imageSize, 4);
    return out;
}

ByteBuffer MakeFile(int side, Kind kind) {
    const ByteBuffer file = EncodeBmp(MakePicture(side, kind));
    return kind == Kind::Rle8 ? RunLengthEncode(file, side) : file;
}

// The floor: a fresh buffer of the picture's size, written once, as decoding must.
double FloorMBps(std::size_t bytes) {
    const int rounds = bytes > (std::size_t{16} << 20) ? 5 : 200;
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < rounds; ++i) {
        std::unique_ptr<std::uint8_t[]> buffer(new std::uint8_t[bytes]);
        std::memset(buffer.get(), i & 0xFF, bytes);
        benchmark::DoNotOptimize(buffer.get());
        benchmark::ClobberMemory();
    }
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    return static_cast<double>(bytes) * rounds / elapsed.count() / 1e6;
}

void Report(benchmark::State& state, int side) {
    const std::size_t bytes = static_cast<std::size_t>(side) * static_cast<std::size_t>(side) * 4;
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
    state.counters["floor_MBps"] = FloorMBps(bytes);
}

void Decode(benchmark::State& state, int side, Kind kind) {
    const ByteBuffer file = MakeFile(side, kind);
    for (auto _ : state) {
        TBitmap picture = DecodeBmp(file);
        benchmark::DoNotOptimize(picture.ScanLine(0));
    }
    Report(state, side);
}

// Writing back: a run-length encoded picture not drawn on goes out as its own file.
void Encode(benchmark::State& state, int side, Kind kind) {
    const TBitmap picture = DecodeBmp(MakeFile(side, kind));
    for (auto _ : state) {
        ByteBuffer file = EncodeBmp(picture);
        benchmark::DoNotOptimize(file.data());
    }
    Report(state, side);
}

// Qt's reader keeps an 8-bit file as 8-bit indexes; `toRgb32` converts the result to 32-bit
// pixels, the form this program holds every picture in.
void QtDecode(benchmark::State& state, int side, Kind kind, bool toRgb32) {
    const ByteBuffer file = MakeFile(side, kind);
    const QByteArray bytes(reinterpret_cast<const char*>(file.data()),
                           static_cast<qsizetype>(file.size()));
    for (auto _ : state) {
        QImage image = QImage::fromData(bytes, "BMP");
        if (image.isNull())
            state.SkipWithError("Qt refused the file");
        if (toRgb32)
            image = std::move(image).convertToFormat(QImage::Format_RGB32);
        benchmark::DoNotOptimize(image.constBits());
    }
    Report(state, side);
}

} // namespace
} // namespace kvarnet

int main(int argc, char** argv) {
    using namespace kvarnet;
    for (const int side : {500, 4000}) {
        for (const Kind kind : {Kind::Rgb24, Kind::Rgb32, Kind::Pal8, Kind::Rle8}) {
            const std::string suffix = std::string(Name(kind)) + "/" + std::to_string(side);
            benchmark::RegisterBenchmark(("BM_Decode/" + suffix).c_str(), Decode, side, kind)
                ->Unit(benchmark::kMillisecond);
            benchmark::RegisterBenchmark(("BM_Encode/" + suffix).c_str(), Encode, side, kind)
                ->Unit(benchmark::kMillisecond);
            benchmark::RegisterBenchmark(("BM_QtDecode/" + suffix).c_str(), QtDecode, side, kind,
                                         false)
                ->Unit(benchmark::kMillisecond);
            if (kind == Kind::Pal8 || kind == Kind::Rle8)
                benchmark::RegisterBenchmark(("BM_QtDecodeToRgb32/" + suffix).c_str(), QtDecode,
                                             side, kind, true)
                    ->Unit(benchmark::kMillisecond);
        }
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
