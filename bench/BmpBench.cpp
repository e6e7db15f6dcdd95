// SPDX-FileCopyrightText: 2026 The Kvarnet team
// SPDX-License-Identifier: GPL-3.0-or-later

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
// machine's noise cancels. The floor beside it adds to the in-memory step the system's part of
// the file's work, timed in the same round: reading the file's bytes, or writing them to a new
// file that replaces the old.

#include "BenchPictures.h"
#include "BenchSupport.h"
#include "drawing/Diagram.h"
#include "drawing/TCanvas.h"
#include "files/BmpDecoder.h"
#include "files/BmpEncoder.h"
#include "files/BmpFile.h"
#include "files/BmpHeader.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace kvarnet {
namespace {

using bench::IndexedPhoto;
using bench::MakeIndexedPhoto;
using bench::MakePhoto;
using bench::Median;
using bench::ThreadSecondsOf;
using bench::TimeBoth;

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
        picture.SetFormat(bench::Rgb32Format());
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

// Writing back. A run-length encoded picture is drawn on first: one not drawn on since it was
// opened goes out as its own file, byte for byte.
void Encode(benchmark::State& state, int side, Kind kind) {
    TBitmap picture = DecodeBmp(MakeFile(side, kind));
    if (kind == Kind::Rle8) {
        // Drawn on, as an opened picture is before it is saved: no longer its own file.
        picture.Canvas().MoveTo(0, side / 3);
        picture.Canvas().LineTo(side, side / 3);
    }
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

// Where the file benchmarks write: tmpfs, so that the figures show the program's own work.
std::string BenchFolder() {
    const std::filesystem::path shm("/dev/shm");
    return (std::filesystem::is_directory(shm) ? shm : std::filesystem::temp_directory_path())
        .string();
}

// The system's part of opening a file, which no reader avoids: the file's bytes read in order
// into a small buffer used again and again.
void ReadOnly(const std::string& path) {
    static std::uint8_t buffer[kBmpPieceBytes];
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    while (::read(fd, buffer, sizeof buffer) > 0)
        benchmark::DoNotOptimize(buffer);
    ::close(fd);
}

// The system's part of saving a file safely, which no writer avoids: the bytes written to a
// new file beside the target, put on disk and renamed over it.
void WriteOnly(const ByteBuffer& bytes, const std::string& path) {
    std::string temporary = path + ".XXXXXX";
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    for (std::size_t at = 0; at < bytes.size();) {
        const ssize_t put = ::write(fd, bytes.data() + at, bytes.size() - at);
        if (put <= 0)
            break;
        at += static_cast<std::size_t>(put);
    }
    ::fsync(fd);
    ::close(fd);
    ::rename(temporary.c_str(), path.c_str());
}

// Reports the median of the rounds' ratios of the file function's time to the in-memory
// step's, the same for the floor (the in-memory step and the system's part of the file's
// work), and the median times of both.
void ReportRatios(benchmark::State& state, std::vector<double> ratios, std::vector<double> floors,
                  std::vector<double> file, std::vector<double> memory) {
    state.counters["ratio"] = Median(std::move(ratios));
    state.counters["floor_ratio"] = Median(std::move(floors));
    state.counters["file_ms"] = Median(std::move(file)) * 1e3;
    state.counters["memory_ms"] = Median(std::move(memory)) * 1e3;
}

// ReadBmpFile of a file against DecodeBmp of the same bytes, round by round.
void OpenVsDecode(benchmark::State& state, const std::string& name, const TBitmap& source) {
    const ByteBuffer bytes = EncodeBmp(source);
    const std::string path = BenchFolder() + "/kvarnet-bench-" + std::to_string(::getpid()) + "-" +
                             std::to_string(source.Width()) + ".bmp";
    SaveBmpFile(source, path);
    std::vector<double> ratios, floors, file, memory;
    for (auto _ : state) {
        const double decoded = ThreadSecondsOf([&] {
            TBitmap picture = DecodeBmp(bytes);
            benchmark::DoNotOptimize(picture.ScanLine(0));
        });
        const double read = ThreadSecondsOf([&] {
            TBitmap picture = ReadBmpFile(path);
            benchmark::DoNotOptimize(picture.ScanLine(0));
        });
        const double system = ThreadSecondsOf([&] { ReadOnly(path); });
        ratios.push_back(read / decoded);
        floors.push_back((decoded + system) / decoded);
        file.push_back(read);
        memory.push_back(decoded);
    }
    std::remove(path.c_str());
    ReportRatios(state, std::move(ratios), std::move(floors), std::move(file), std::move(memory));
    state.SetLabel(name + ": ReadBmpFile / DecodeBmp");
}

// SaveBmpFile of a picture against EncodeBmp of it, round by round; the file is replaced
// each round, as saving again does.
void SaveVsEncode(benchmark::State& state, const std::string& name, const TBitmap& picture) {
    const std::string path = BenchFolder() + "/kvarnet-bench-save-" + std::to_string(::getpid()) +
                             "-" + std::to_string(picture.Width()) + ".bmp";
    const ByteBuffer bytes = EncodeBmp(picture);
    std::vector<double> ratios, floors, file, memory;
    for (auto _ : state) {
        const double encoded = ThreadSecondsOf([&] {
            ByteBuffer encoding = EncodeBmp(picture);
            benchmark::DoNotOptimize(encoding.data());
        });
        const double saved = ThreadSecondsOf([&] { SaveBmpFile(picture, path); });
        const double system = ThreadSecondsOf([&] { WriteOnly(bytes, path); });
        ratios.push_back(saved / encoded);
        floors.push_back((encoded + system) / encoded);
        file.push_back(saved);
        memory.push_back(encoded);
    }
    std::remove(path.c_str());
    ReportRatios(state, std::move(ratios), std::move(floors), std::move(file), std::move(memory));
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

// The photo-like 8-bit picture as the editor holds it after opening its file, also as Qt's
// indexed image.
struct PhotoPicture {
    TBitmap picture;
    QImage image;
};

PhotoPicture MakePhoto8(int side) {
    IndexedPhoto indexed = MakeIndexedPhoto(side);
    // Black and white for the diagram's outlines and background.
    indexed.ColorTable.front() = clBlack;
    indexed.ColorTable.back() = clWhite;
    PhotoPicture photo{DecodeBmp(EncodeBmp(indexed.Bitmap())),
                       QImage(side, side, QImage::Format_Indexed8)};
    QList<QRgb> qtTable;
    for (const TColor color : indexed.ColorTable)
        qtTable.push_back(qRgb(RedOf(color), GreenOf(color), BlueOf(color)));
    photo.image.setColorTable(qtTable);
    for (int y = 0; y < side; ++y)
        std::copy_n(indexed.Indexes.data() + static_cast<std::size_t>(y) * side, side,
                    photo.image.scanLine(y));
    return photo;
}

// Our encoder against Qt's writer on its indexed image, interleaved round by round (the
// order swapped every round), so that a busy machine slows both alike: the figure is the
// median of the per-round ratios of our time to Qt's. Times are processor times of this
// thread. The picture is as opened, or with the editor's diagram drawn at its top left and
// a segment of it filled; beside them, the same ratio for the floor of an encoder that reads
// the 32-bit pixels.
void EncodePhoto8VersusQt(benchmark::State& state, int side) {
    const PhotoPicture photo = MakePhoto8(side);
    PhotoPicture second = MakePhoto8(side);
    TBitmap& drawn = second.picture;
    diagram::Create(drawn.Canvas(), diagram::Parameters{});
    drawn.Canvas().Brush.Color = clRed;
    drawn.Canvas().FloodFill(300, 240, clBlack);
    auto encode = [](const TBitmap& picture) {
        return [&picture] {
            ByteBuffer file = EncodeBmp(picture);
            benchmark::DoNotOptimize(file.data());
        };
    };
    auto opened = encode(photo.picture);
    auto afterDrawing = encode(drawn);
    auto qt = [&] {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        if (!photo.image.save(&buffer, "BMP"))
            state.SkipWithError("Qt could not write the picture");
        benchmark::DoNotOptimize(bytes.data());
    };
    // Each pixel cut to a byte into a fresh buffer.
    auto floor = [&] {
        const auto width = static_cast<std::size_t>(side);
        ByteBuffer bytes(width * width);
        for (int y = 0; y < side; ++y) {
            const TBitmap::Pixel32* row = photo.picture.ScanLine(y);
            std::uint8_t* out = bytes.data() + static_cast<std::size_t>(y) * width;
            for (std::size_t x = 0; x < width; ++x)
                out[x] = static_cast<std::uint8_t>(row[x]);
        }
        benchmark::DoNotOptimize(bytes.data());
    };
    std::vector<double> ratios;
    std::vector<double> drawnRatios;
    std::vector<double> floorRatios;
    bool oursFirst = true;
    for (auto _ : state) {
        const auto [our, their] = TimeBoth(oursFirst, opened, qt);
        const auto [ourDrawn, theirAgain] = TimeBoth(!oursFirst, afterDrawing, qt);
        oursFirst = !oursFirst;
        ratios.push_back(our / their);
        drawnRatios.push_back(ourDrawn / theirAgain);
        floorRatios.push_back(ThreadSecondsOf(floor) / their);
    }
    state.counters["ratio_to_Qt"] = Median(std::move(ratios));
    state.counters["drawn_ratio_to_Qt"] = Median(std::move(drawnRatios));
    state.counters["floor_ratio_to_Qt"] = Median(std::move(floorRatios));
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
