// SPDX-FileCopyrightText: 2026 The Kvarnet team
// SPDX-License-Identifier: GPL-3.0-or-later

// Speed of reading and writing BMP files, each figure a ratio measured in one run on the wall
// clock against the floor of moving the file's bytes and against Qt's reader and writer, the
// contenders taking turns round by round (WallContest); MB/s count the file's bytes.
//
// - BM_Decode, BM_Encode: files of 500 × 500 and 4000 × 4000 pixels at 24, 32 and 8 bits and
//   8-bit run-length encoded, in memory, beside Qt's reader or writer on the same bytes and
//   a copy of the file's bytes into a buffer used again and again.
// - BM_Open: ReadBmpFile of a file on tmpfs (/dev/shm where there is one), beside Qt's reader
//   of the same file and the floor: read() of its bytes into a small buffer used again and
//   again; and, to show what bounds a reader, the file read into a fresh picture-sized buffer.
// - BM_Save: SaveBmpFile over an existing file, on tmpfs and on the disk (the current folder),
//   beside the floor: the same bytes, made beforehand, written with write() over a file and
//   flushed with fsync(); beside Qt's writer, its file flushed too, since a save that keeps
//   the file safe flushes it; and beside the same bytes written to a new file that is then
//   renamed over the old one, which is what keeping the old file until the new one is whole
//   costs without any encoding.
#include "BenchPictures.h"
#include "BenchSupport.h"
#include "ContestReport.h"
#include "drawing/DefaultInitAllocator.h"
#include "drawing/Diagram.h"
#include "drawing/TCanvas.h"
#include "files/BmpDecoder.h"
#include "files/BmpEncoder.h"
#include "files/BmpFile.h"
#include "files/BmpHeader.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QString>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <linux/magic.h>
#include <memory>
#include <optional>
#include <string>
#include <sys/statfs.h>
#include <unistd.h>
#include <vector>

namespace kvarnet {
namespace {

using bench::IndexedPhoto;
using bench::MakeIndexedPhoto;
using bench::MakePhoto;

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

// The rounds of a contest over pictures of side × side pixels: enough for the quartiles of
// its ratios to be known, which on a shared machine takes more of them than Google
// Benchmark's time budget gives a large picture.
int RoundsFor(int side) {
    return bench::Rounds(side >= 4000 ? 21 : 101);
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

// The place the file benchmarks write to, with a name for the figures.
struct Folder {
    std::string name;
    std::string path;
};

// tmpfs, so that the figures show the program's own work; /dev/shm where there is one.
Folder Tmpfs() {
    const std::filesystem::path shm("/dev/shm");
    return {"tmpfs",
            (std::filesystem::is_directory(shm) ? shm : std::filesystem::temp_directory_path())
                .string()};
}

// The current folder, on the disk unless it is on tmpfs: then its figures are skipped.
Folder Disk() {
    return {"disk", std::filesystem::current_path().string()};
}

bool OnTmpfs(const std::string& path) {
    struct statfs info {};
    return ::statfs(path.c_str(), &info) == 0 && info.f_type == TMPFS_MAGIC;
}

std::string BenchPath(const Folder& folder, const std::string& what) {
    return folder.path + "/kvarnet-bench-" + std::to_string(::getpid()) + "-" + what + ".bmp";
}

QByteArray AsQByteArray(const ByteBuffer& bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size())};
}

// Reports the figures of a contest over a file of `bytes`: each contender's median time and
// its MB/s over the file's bytes, the ratio of ours (contender 0) to each of the others with
// its spread (the quartiles of the rounds' ratios, `_q1` and `_q3`), and the rounds.
void ReportContest(benchmark::State& state, const bench::WallContest& contest,
                   const std::vector<std::string>& names, std::size_t bytes) {
    bench::ReportContest(state, contest, names, "_ms", 1e3);
    for (std::size_t k = 0; k < names.size(); ++k)
        state.counters[names[k] + "_MBps"] = static_cast<double>(bytes) / contest.Seconds(k) / 1e6;
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}

// A buffer of the file's size, filled once, which a copy of the file's bytes goes into.
struct CopyFloor {
    explicit CopyFloor(const ByteBuffer& file) : from(file), to(file.size()) {}
    void operator()() {
        std::memcpy(to.data(), from.data(), from.size());
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    const ByteBuffer& from;
    ByteBuffer to;
};

// Runs a contest of ours and Qt's in memory beside a copy of the file's bytes, and reports it.
void RunWithCopy(benchmark::State& state, bench::WallContest& contest, const ByteBuffer& file) {
    contest.Add(CopyFloor(file));
    for (auto _ : state)
        contest.Round();
    ReportContest(state, contest, {"ours", "qt", "copy"}, file.size());
}

// DecodeBmp against Qt's reader of the same bytes and a copy of them. Qt's reader keeps an
// 8-bit file as 8-bit indexes; it converts them to 32-bit pixels, the form this program holds
// every picture in, too.
void Decode(benchmark::State& state, int side, Kind kind) {
    const ByteBuffer file = MakeFile(side, kind);
    const QByteArray bytes = AsQByteArray(file);
    const bool indexed = kind == Kind::Pal8 || kind == Kind::Rle8;
    bench::WallContest contest;
    contest.Add([&] {
        TBitmap picture = DecodeBmp(file);
        benchmark::DoNotOptimize(picture.ScanLine(0));
    });
    contest.Add([&] {
        QImage image = QImage::fromData(bytes, "BMP");
        if (indexed)
            image = std::move(image).convertToFormat(QImage::Format_RGB32);
        if (image.isNull())
            state.SkipWithError("Qt refused the file");
        benchmark::DoNotOptimize(image.constBits());
    });
    RunWithCopy(state, contest, file);
}

// EncodeBmp of `picture` against Qt's writer of the same picture, `image`, and a copy of the
// file's bytes. Qt writes a 32-bit picture at 24 bits.
void EncodePicture(benchmark::State& state, const TBitmap& picture, const QImage& image) {
    const ByteBuffer file = EncodeBmp(picture);
    bench::WallContest contest;
    contest.Add([&] {
        ByteBuffer encoded = EncodeBmp(picture);
        benchmark::DoNotOptimize(encoded.data());
    });
    contest.Add([&] {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        if (!image.save(&buffer, "BMP"))
            state.SkipWithError("Qt could not write the picture");
        benchmark::DoNotOptimize(bytes.data());
    });
    RunWithCopy(state, contest, file);
}

// EncodeBmp of a file's picture against Qt's writer and a copy of the file's bytes. A
// run-length encoded picture is drawn on first: one not drawn on since it was opened goes out
// as its own file, byte for byte.
void Encode(benchmark::State& state, int side, Kind kind) {
    TBitmap picture = DecodeBmp(MakeFile(side, kind));
    if (kind == Kind::Rle8) {
        picture.Canvas().MoveTo(0, side / 3);
        picture.Canvas().LineTo(side, side / 3);
    }
    EncodePicture(state, picture, QImage::fromData(AsQByteArray(EncodeBmp(picture)), "BMP"));
}

// The floor of opening: the file's bytes read in order into a small buffer used again and
// again, which no reader avoids.
void ReadOnly(const std::string& path, std::uint8_t* buffer, std::size_t size) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    while (::read(fd, buffer, size) > 0)
        benchmark::DoNotOptimize(buffer);
    ::close(fd);
}

// What ReadBmpFile does but the decoding: the file's bytes read a piece at a time, as the
// reader reads them, and new memory for the picture taken as the reader takes it, a bitmap's
// pixels and, for a picture of 8 bits or fewer, the colour-table indexes it keeps, each with
// large pages asked for; every byte of that memory is written. On a virtual machine the
// system's faulting in of new pages bounds opening a large picture.
void ReadIntoFreshPicture(const std::string& path, const TBitmap& source, std::uint8_t* piece) {
    const auto pixels =
        static_cast<std::size_t>(source.Width()) * static_cast<std::size_t>(source.Height());
    TBitmap picture;
    picture.Allocate(source.Width(), source.Height());
    PreferLargePages(picture.ScanLine(0), pixels * sizeof(TBitmap::Pixel32));
    std::vector<std::uint8_t, DefaultInitAllocator<std::uint8_t>> indexes;
    if (source.Format().BitsPerPixel <= 8) {
        indexes.resize(pixels);
        PreferLargePages(indexes.data(), pixels);
    }
    ReadOnly(path, piece, kBmpPieceBytes);
    std::memset(picture.ScanLine(0), 0xFF, pixels * sizeof(TBitmap::Pixel32));
    std::memset(indexes.data(), 0, indexes.size());
    benchmark::DoNotOptimize(picture.ScanLine(0));
    benchmark::DoNotOptimize(indexes.data());
    benchmark::ClobberMemory();
}

// ReadBmpFile of a file on tmpfs against Qt's reader, the floor of reading its bytes and the
// floor of reading them as the reader does into a fresh picture.
void Open(benchmark::State& state, const TBitmap& source) {
    const std::string path = BenchPath(Tmpfs(), "open");
    SaveBmpFile(source, path);
    const std::size_t bytes = std::filesystem::file_size(path);
    std::vector<std::uint8_t> piece(kBmpPieceBytes);
    bench::WallContest contest;
    contest.Add([&] {
        TBitmap picture = ReadBmpFile(path);
        benchmark::DoNotOptimize(picture.ScanLine(0));
    });
    contest.Add([&] {
        QImageReader reader(QString::fromStdString(path), "BMP");
        const QImage image = reader.read();
        if (image.isNull())
            state.SkipWithError("Qt refused the file");
        benchmark::DoNotOptimize(image.constBits());
    });
    contest.Add([&] { ReadOnly(path, piece.data(), piece.size()); });
    contest.Add([&] { ReadIntoFreshPicture(path, source, piece.data()); });
    for (auto _ : state)
        contest.Round();
    std::remove(path.c_str());
    ReportContest(state, contest, {"ours", "qt", "read", "read_fresh"}, bytes);
}

// Puts the file at `path` on the disk.
void Flush(const std::string& path) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
    ::fsync(fd);
    ::close(fd);
}

// Writes all of `bytes` to the open file `fd` and flushes it, then closes it.
void WriteFlushAndClose(int fd, const ByteBuffer& bytes) {
    for (std::size_t at = 0; at < bytes.size();) {
        const ssize_t put = ::write(fd, bytes.data() + at, bytes.size() - at);
        if (put <= 0)
            break;
        at += static_cast<std::size_t>(put);
    }
    ::fsync(fd);
    ::close(fd);
}

// The floor of saving: the file's bytes, made beforehand, written over a file and flushed.
void WriteOver(const ByteBuffer& bytes, const std::string& path) {
    WriteFlushAndClose(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644), bytes);
}

// The same, written to a new file beside the old one and renamed over it, as a save that
// keeps the old file until the new one is whole does: what that safety costs on its own.
void WriteBesideAndRename(const ByteBuffer& bytes, const std::string& path) {
    std::string temporary = path + ".XXXXXX";
    WriteFlushAndClose(::mkostemp(temporary.data(), O_CLOEXEC), bytes);
    ::rename(temporary.c_str(), path.c_str());
}

// SaveBmpFile over an existing file against the floor and Qt's writer of the same picture,
// which writes a 32-bit picture at 24 bits (a smaller file). Each contender replaces its own
// file every round, as saving again does.
void Save(benchmark::State& state, const Folder& folder, const std::string& name,
          const TBitmap& picture, const QImage& image) {
    if (folder.name == "disk" && OnTmpfs(folder.path)) {
        state.SkipWithError("the current folder is on tmpfs, not on a disk");
        return;
    }
    const std::string ours = BenchPath(folder, name + "-ours");
    const std::string floor = BenchPath(folder, name + "-floor");
    const std::string qt = BenchPath(folder, name + "-qt");
    const std::string beside = BenchPath(folder, name + "-beside");
    const ByteBuffer bytes = EncodeBmp(picture);
    SaveBmpFile(picture, ours);
    WriteOver(bytes, floor);
    bench::WallContest contest;
    contest.Add([&] { SaveBmpFile(picture, ours); });
    contest.Add([&] { WriteOver(bytes, floor); });
    contest.Add([&] {
        QImageWriter writer(QString::fromStdString(qt), "BMP");
        if (!writer.write(image))
            state.SkipWithError("Qt could not write the picture");
        Flush(qt);
    });
    contest.Add([&] { WriteBesideAndRename(bytes, beside); });
    for (auto _ : state)
        contest.Round();
    for (const std::string& path : {ours, floor, qt, beside})
        std::remove(path.c_str());
    ReportContest(state, contest, {"ours", "write_fsync", "qt", "beside_rename"}, bytes.size());
}

// A picture as the editor holds it and the same as Qt's image.
struct PhotoPicture {
    TBitmap picture;
    QImage image;
};

// The photo-like 8-bit picture as the editor holds it after opening its file, and as Qt's
// indexed image.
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

// The picture as Qt's 32-bit image, the same pixels.
QImage AsQImage(const TBitmap& picture) {
    QImage image(picture.Width(), picture.Height(), QImage::Format_RGB32);
    for (int y = 0; y < picture.Height(); ++y)
        std::copy_n(picture.ScanLine(y), picture.Width(),
                    reinterpret_cast<TBitmap::Pixel32*>(image.scanLine(y)));
    return image;
}

// A picture of the file benchmarks and the same as Qt's image, made when a benchmark first
// needs it and kept for the others, so that a run of a few makes only theirs.
class CasePicture {
public:
    using Make = std::function<PhotoPicture()>;
    explicit CasePicture(Make make) : make_(std::move(make)) {}
    const PhotoPicture& Get() {
        if (!made_)
            made_.emplace(make_());
        return *made_;
    }

private:
    Make make_;
    std::optional<PhotoPicture> made_;
};

PhotoPicture WithQImage(TBitmap picture) {
    QImage image = AsQImage(picture);
    return {std::move(picture), std::move(image)};
}

// A picture drawn on and Qt's image of the same pixels: for one of 8 bits or fewer, Qt's
// indexed image of the same colour table and indexes, which Qt's writer writes as they are.
PhotoPicture Drawn(TBitmap picture) {
    QImage image = QImage::fromData(AsQByteArray(EncodeBmp(picture)), "BMP");
    return {std::move(picture), std::move(image)};
}

// The 8-bit photo with the editor's diagram drawn at its top left and a segment filled: the
// rows drawn on, an eighth of them, are looked up in the colour table, the others copied.
PhotoPicture DrawnPhoto8(int side) {
    TBitmap picture = std::move(MakePhoto8(side).picture);
    diagram::Create(picture.Canvas(), diagram::Parameters{});
    picture.Canvas().Brush.Color = clRed;
    picture.Canvas().FloodFill(300, 240, clBlack);
    return Drawn(std::move(picture));
}

// The 8-bit photo under a hatched fill from its middle, which reaches every pixel but the
// photo's few black ones: every row is drawn on and looked up in the colour table, nearly
// every pixel of it differing from the one before.
PhotoPicture FilledPhoto8(int side) {
    TBitmap picture = std::move(MakePhoto8(side).picture);
    TCanvas& canvas = picture.Canvas();
    canvas.Brush.Color = clRed;
    canvas.Brush.Style = TBrushStyle::bsFDiagonal;
    canvas.FloodFill(side / 2, side / 2, clBlack);
    return Drawn(std::move(picture));
}

void RegisterFileBenchmarks() {
    struct Case {
        std::string name;
        CasePicture::Make make;
        bool open = true;
        bool encode = false;
    };
    const std::vector<Case> cases = {
        {"diagram24bit/500", [] { return WithQImage(DecodeBmp(MakeFile(500, Kind::Rgb24))); }},
        {"photo32bit/500", [] { return WithQImage(MakePhoto(500, 32)); }},
        {"photo24bit/4000", [] { return WithQImage(MakePhoto(4000, 24)); }},
        {"photo32bit/4000", [] { return WithQImage(MakePhoto(4000, 32)); }},
        {"photo8bit/500", [] { return MakePhoto8(500); }},
        {"photo8bit/4000", [] { return MakePhoto8(4000); }},
        {"photo8bitDrawn/4000", [] { return DrawnPhoto8(4000); }, false, true},
        {"photo8bitFilled/4000", [] { return FilledPhoto8(4000); }, false, true},
    };
    for (const Case& c : cases) {
        auto picture = std::make_shared<CasePicture>(c.make);
        const int rounds = RoundsFor(std::stoi(c.name.substr(c.name.find('/') + 1)));
        if (c.open)
            benchmark::RegisterBenchmark(
                ("BM_Open/" + c.name).c_str(),
                [picture](benchmark::State& state) { Open(state, picture->Get().picture); })
                ->Iterations(rounds)
                ->Unit(benchmark::kMillisecond);
        if (c.encode)
            benchmark::RegisterBenchmark(("BM_Encode/" + c.name).c_str(),
                                         [picture](benchmark::State& state) {
                                             const PhotoPicture& made = picture->Get();
                                             EncodePicture(state, made.picture, made.image);
                                         })
                ->Iterations(rounds)
                ->Unit(benchmark::kMillisecond);
        std::string file = c.name;
        std::replace(file.begin(), file.end(), '/', '-');
        for (const Folder& folder : {Tmpfs(), Disk()})
            benchmark::RegisterBenchmark(("BM_Save/" + folder.name + "/" + c.name).c_str(),
                                         [picture, folder, file](benchmark::State& state) {
                                             const PhotoPicture& made = picture->Get();
                                             Save(state, folder, file, made.picture, made.image);
                                         })
                ->Iterations(rounds)
                ->Unit(benchmark::kMillisecond);
    }
}

} // namespace
} // namespace kvarnet

int main(int argc, char** argv) {
    using namespace kvarnet;
    for (const int side : {500, 4000}) {
        for (const Kind kind : {Kind::Rgb24, Kind::Rgb32, Kind::Pal8, Kind::Rle8}) {
            const std::string suffix = std::string(Name(kind)) + "/" + std::to_string(side);
            benchmark::RegisterBenchmark(("BM_Decode/" + suffix).c_str(), Decode, side, kind)
                ->Iterations(RoundsFor(side))
                ->Unit(benchmark::kMillisecond);
            benchmark::RegisterBenchmark(("BM_Encode/" + suffix).c_str(), Encode, side, kind)
                ->Iterations(RoundsFor(side))
                ->Unit(benchmark::kMillisecond);
        }
    }
    RegisterFileBenchmarks();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
