// Speed of reading and writing BMP files of 500 × 500 and 4000 × 4000 pixels at 24, 32 and 8
// bits and 8-bit run-length encoded, in MB/s of the picture held in memory (4 bytes a pixel),
// each beside a floor measured in the same run: writing a fresh buffer of the picture's size
// once. Qt's own reader decodes the same files for comparison, and Qt's writer encodes a
// photo-like 8-bit picture beside ours.
//
// Opening and saving through the file functions, as the editor's Open and Save do (files on
// tmpfs, /dev/shm where there is one), beside decoding and encoding the same bytes in memory:
// each round times both, one after the other, in processor time of the thread (the system's
// work for it included), and the figure is the median of the rounds' ratios, so that a shared
// machine's noise cancels.

#include "drawing/TCanvas.h"
#include "files/BmpDecoder.h"
#include "files/BmpEncoder.h"
#include "files/BmpFile.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <ctime>
#include <memory>
#include <random>
#include <string>
#include <unistd.h>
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

// A picture like a photograph: smooth shading in every channel with fine grain on top, so
// that neighbouring pixels differ a little and no two rows are alike.
TBitmap MakePhoto(int side, int bitsPerPixel) {
    TBitmap picture(side, side, clWhite);
    if (bitsPerPixel == 32) {
        TBitmapFormat format;
        format.BitsPerPixel = 32;
        format.RedMask = 0xFF0000;
        format.GreenMask = 0xFF00;
        format.BlueMask = 0xFF;
        picture.SetFormat(format);
    }
    std::uint32_t grain = 12345;
    for (int y = 0; y < side; ++y) {
        TBitmap::Pixel32* row = picture.ScanLine(y);
        for (int x = 0; x < side; ++x) {
            grain = grain * 1664525u + 1013904223u;
            const int noise = static_cast<int>(grain >> 28) - 8;
            const auto channel = [&](int value) {
                return static_cast<std::uint32_t>(std::clamp(value + noise, 0, 255));
            };
            const int r = 128 + static_cast<int>(100 * std::sin(x * 0.004 + y * 0.001));
            const int g = 128 + static_cast<int>(90 * std::cos(y * 0.003 - x * 0.002));
            const int b = (x + y) * 255 / (2 * side);
            row[x] = channel(r) << 16 | channel(g) << 8 | channel(b);
        }
    }
    return picture;
}

// Where the file benchmarks write: tmpfs, so that the figures show the program's own work.
std::string BenchFolder() {
    const std::filesystem::path shm("/dev/shm");
    return (std::filesystem::is_directory(shm) ? shm : std::filesystem::temp_directory_path())
        .string();
}

// Processor time of this thread, the system's work for it included (on tmpfs a file's
// reading and writing are all such work), so that other programs' load does not count.
double ThreadSeconds() {
    struct timespec now {};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// Reports the median of the rounds' ratios of the file function's time to the in-memory
// step's, and the median times of both.
void ReportRatios(benchmark::State& state, std::vector<double> ratios, std::vector<double> file,
                  std::vector<double> memory) {
    const auto median = [](std::vector<double>& values) {
        if (values.empty())
            return 0.0;
        std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
        return values[values.size() / 2];
    };
    state.counters["ratio"] = median(ratios);
    state.counters["file_ms"] = median(file) * 1e3;
    state.counters["memory_ms"] = median(memory) * 1e3;
}

// ReadBmpFile of a file against DecodeBmp of the same bytes, round by round.
void OpenVsDecode(benchmark::State& state, const std::string& name, const TBitmap& source) {
    const ByteBuffer bytes = EncodeBmp(source);
    const std::string path = BenchFolder() + "/kvarnet-bench-" + std::to_string(::getpid()) + "-" +
                             std::to_string(source.Width()) + ".bmp";
    SaveBmpFile(source, path);
    std::vector<double> ratios, file, memory;
    for (auto _ : state) {
        double start = ThreadSeconds();
        {
            TBitmap picture = DecodeBmp(bytes);
            benchmark::DoNotOptimize(picture.ScanLine(0));
        }
        const double decoded = ThreadSeconds() - start;
        start = ThreadSeconds();
        {
            TBitmap picture = ReadBmpFile(path);
            benchmark::DoNotOptimize(picture.ScanLine(0));
        }
        const double read = ThreadSeconds() - start;
        ratios.push_back(read / decoded);
        file.push_back(read);
        memory.push_back(decoded);
    }
    std::remove(path.c_str());
    ReportRatios(state, std::move(ratios), std::move(file), std::move(memory));
    state.SetLabel(name + ": ReadBmpFile / DecodeBmp");
}

// SaveBmpFile of a picture against EncodeBmp of it, round by round; the file is replaced
// each round, as saving again does.
void SaveVsEncode(benchmark::State& state, const std::string& name, const TBitmap& picture) {
    const std::string path = BenchFolder() + "/kvarnet-bench-save-" + std::to_string(::getpid()) +
                             "-" + std::to_string(picture.Width()) + ".bmp";
    std::vector<double> ratios, file, memory;
    for (auto _ : state) {
        double start = ThreadSeconds();
        {
            ByteBuffer bytes = EncodeBmp(picture);
            benchmark::DoNotOptimize(bytes.data());
        }
        const double encoded = ThreadSeconds() - start;
        start = ThreadSeconds();
        SaveBmpFile(picture, path);
        const double saved = ThreadSeconds() - start;
        ratios.push_back(saved / encoded);
        file.push_back(saved);
        memory.push_back(encoded);
    }
    std::remove(path.c_str());
    ReportRatios(state, std::move(ratios), std::move(file), std::move(memory));
    state.SetLabel(name + ": SaveBmpFile / EncodeBmp");
}

// The pictures of the file benchmarks, made once and kept for the whole run.
void RegisterFileBenchmarks() {
    struct Case {
        std::string name;
        std::shared_ptr<TBitmap> picture;
    };
    const std::vector<Case> cases = {
        {"diagram24bit/500", std::make_shared<TBitmap>(DecodeBmp(MakeFile(500, Kind::Rgb24)))},
        {"photo24bit/4000", std::make_shared<TBitmap>(MakePhoto(4000, 24))},
        {"photo32bit/4000", std::make_shared<TBitmap>(MakePhoto(4000, 32))},
    };
    for (const Case& c : cases) {
        benchmark::RegisterBenchmark(
            ("BM_OpenVsDecode/" + c.name).c_str(),
            [c](benchmark::State& state) { OpenVsDecode(state, c.name, *c.picture); })
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
        benchmark::RegisterBenchmark(
            ("BM_SaveVsEncode/" + c.name).c_str(),
            [c](benchmark::State& state) { SaveVsEncode(state, c.name, *c.picture); })
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
    }
}

// A photo-like 8-bit picture: a full table of 256 colours along a winding path through the
// colour cube, neighbouring entries alike, and indexes that follow smooth waves with noise,
// so that nearly every pixel differs from the one before. Also as Qt's indexed image.
struct PhotoPicture {
    TBitmap picture;
    QImage image;
};

PhotoPicture MakePhoto8(int side) {
    TBitmapFormat format;
    format.BitsPerPixel = 8;
    QList<QRgb> qtTable;
    for (int i = 0; i < 256; ++i) {
        const double t = i / 255.0;
        const auto channel = [&](double phase, double turns) {
            return static_cast<std::uint8_t>(127.5 + 127.5 * std::sin(phase + turns * t * 6.283));
        };
        const TColor color = RgbColor(channel(0.3, 1.1), channel(1.9, 0.7), channel(4.1, 1.6));
        format.ColorTable.push_back(color);
        qtTable.push_back(qRgb(RedOf(color), GreenOf(color), BlueOf(color)));
    }
    PhotoPicture photo{TBitmap(side, side), QImage(side, side, QImage::Format_Indexed8)};
    photo.picture.SetFormat(format);
    photo.image.setColorTable(qtTable);
    std::mt19937 random(7);
    std::uniform_int_distribution<int> noise(-6, 6);
    for (int y = 0; y < side; ++y) {
        TBitmap::Pixel32* row = photo.picture.ScanLine(y);
        uchar* indexes = photo.image.scanLine(y);
        for (int x = 0; x < side; ++x) {
            const double wave = std::sin(x * 0.0041 + std::sin(y * 0.0023) * 2.0) +
                                std::sin(y * 0.0057 - x * 0.0013) * 0.8;
            const int index = std::clamp(static_cast<int>(128 + wave * 70) + noise(random), 0, 255);
            indexes[x] = static_cast<uchar>(index);
            row[x] = TBitmap::ToPixel(format.ColorTable[static_cast<std::size_t>(index)]);
        }
    }
    return photo;
}

// Our encoder against Qt's writer on its indexed image, interleaved round by round (the
// order swapped every round), so that a busy machine slows both alike: the figure is the
// median of the per-round ratios of our time to Qt's. Times are processor times of this
// thread. Beside it, the same ratio for the floor below.
void EncodePhoto8VersusQt(benchmark::State& state, int side) {
    const PhotoPicture photo = MakePhoto8(side);
    auto ours = [&] {
        const double start = ThreadSeconds();
        ByteBuffer file = EncodeBmp(photo.picture);
        benchmark::DoNotOptimize(file.data());
        return ThreadSeconds() - start;
    };
    auto qt = [&] {
        const double start = ThreadSeconds();
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        if (!photo.image.save(&buffer, "BMP"))
            state.SkipWithError("Qt could not write the picture");
        benchmark::DoNotOptimize(bytes.data());
        return ThreadSeconds() - start;
    };
    // The floor of any encoder that reads the picture's 32-bit pixels: each one cut to a byte
    // into a fresh buffer.
    auto floor = [&] {
        const double start = ThreadSeconds();
        const auto width = static_cast<std::size_t>(side);
        ByteBuffer bytes(width * width);
        for (int y = 0; y < side; ++y) {
            const TBitmap::Pixel32* row = photo.picture.ScanLine(y);
            std::uint8_t* out = bytes.data() + static_cast<std::size_t>(y) * width;
            for (std::size_t x = 0; x < width; ++x)
                out[x] = static_cast<std::uint8_t>(row[x]);
        }
        benchmark::DoNotOptimize(bytes.data());
        return ThreadSeconds() - start;
    };
    std::vector<double> ratios;
    std::vector<double> floorRatios;
    bool oursFirst = true;
    for (auto _ : state) {
        double our = 0;
        double their = 0;
        if (oursFirst) {
            our = ours();
            their = qt();
        } else {
            their = qt();
            our = ours();
        }
        oursFirst = !oursFirst;
        ratios.push_back(our / their);
        floorRatios.push_back(floor() / their);
    }
    const auto median = [](std::vector<double>& values) {
        std::sort(values.begin(), values.end());
        return values[values.size() / 2];
    };
    state.counters["ratio_to_Qt"] = median(ratios);
    state.counters["floor_ratio_to_Qt"] = median(floorRatios);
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
    RegisterFileBenchmarks();
    benchmark::RegisterBenchmark("BM_EncodePhoto8VersusQt/4000", EncodePhoto8VersusQt, 4000)
        ->Iterations(15)
        ->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
