// SPDX-FileCopyrightText: 2026 The Kvarnet team
// SPDX-License-Identifier: GPL-3.0-or-later

// bmpconv: the editor's BMP reader and writer on the command line, for looking into files.
//
//   bmpconv info FILE           the header fields and the picture's format
//   bmpconv topam FILE OUT.pam  the decoded picture as a PAM file (P7, RGB, maxval 255)
//   bmpconv copy IN.bmp OUT.bmp read and write back as the editor's Save would
//
// A file the editor refuses gives its message on standard error and exit status 1; info
// also prints the defect found on standard output, as "refused             <defect>".

#include "drawing/Error.h"
#include "files/BmpDecoder.h"
#include "files/BmpFile.h"
#include "files/BmpHeader.h"
#include "files/BmpLayout.h"
#include "files/FileErrors.h"

#include <csignal>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

using namespace kvarnet;

namespace {

int Usage() {
    std::cerr << "usage: bmpconv info FILE\n"
                 "       bmpconv topam FILE OUT.pam\n"
                 "       bmpconv copy IN.bmp OUT.bmp\n";
    return 2;
}

const char* CompressionName(std::uint32_t compression) {
    switch (compression) {
    case biRgb:
        return "none";
    case biRle8:
        return "RLE8";
    case biRle4:
        return "RLE4";
    case biBitFields:
        return "bit fields";
    default:
        return "unknown";
    }
}

void PrintInfo(const std::string& path);

// The header fields and format, and for a refused file the defect found before the error
// goes on to standard error.
void Info(const std::string& path) {
    try {
        PrintInfo(path);
    } catch (const FileError& error) {
        std::printf("refused             %s\n", DefectName(error.Defect()));
        std::fflush(stdout);
        throw;
    }
}

void PrintInfo(const std::string& path) {
    const ByteBuffer file = ReadFileBytes(path);
    std::printf("file size           %zu bytes\n", file.size());
    if (file.empty()) {
        std::printf("picture             0 x 0, empty\n");
        return;
    }
    const BmpHeader h = ParseBmpHeader(file);
    std::printf("file header         size field %u, pixel data offset field %u\n", h.fileSize,
                h.dataOffset);
    std::printf("info header         %u bytes (%s)\n", h.headerSize,
                h.IsCore()            ? "OS/2 core"
                : h.headerSize == 40  ? "Windows info"
                : h.headerSize == 108 ? "Windows V4"
                : h.headerSize == 124 ? "Windows V5"
                                      : "Windows info, longer");
    std::printf("width x height      %lld x %lld, %s\n", static_cast<long long>(h.width),
                static_cast<long long>(h.height), h.topDown ? "top-down" : "bottom-up");
    std::printf("planes              %u\n", h.planes);
    std::printf("bits per pixel      %u\n", h.bitCount);
    std::printf("compression         %u (%s)\n", h.compression, CompressionName(h.compression));
    std::printf("image size field    %u\n", h.imageSize);
    std::printf("pixels per metre    %d x %d\n", h.xPelsPerMeter, h.yPelsPerMeter);
    std::printf("colours used        %u, important %u\n", h.colorsUsed, h.colorsImportant);
    if (h.bitCount == 16 || h.bitCount == 32)
        std::printf("masks               red %08X green %08X blue %08X\n", h.redMask, h.greenMask,
                    h.blueMask);
    std::printf("colour table        %zu entries of %zu bytes at %zu\n", h.tableEntries,
                h.entrySize, h.tableOffset);
    std::printf("pixel data          %zu bytes read at %zu\n", h.pixelBytes, h.pixelOffset);

    const TBitmap picture = DecodeBmp(file);
    const TBitmapFormat& format = picture.Format();
    std::printf("picture format      %d bits per pixel", format.BitsPerPixel);
    if (!format.ColorTable.empty())
        std::printf(", %zu table colours", format.ColorTable.size());
    const BmpLayout& layout = LayoutOf(format);
    if (layout.BitFields)
        std::printf(", masks written");
    if (layout.Header == THeaderKind::hkCore)
        std::printf(", core header");
    if (KeptFileOf(format) != nullptr)
        std::printf(", written back byte for byte until drawn on");
    std::printf("\n");
}

void ToPam(const std::string& path, const std::string& out) {
    const TBitmap picture = ReadBmpFile(path);
    std::ofstream pam(out, std::ios::binary);
    pam << "P7\nWIDTH " << picture.Width() << "\nHEIGHT " << picture.Height()
        << "\nDEPTH 3\nMAXVAL 255\nTUPLTYPE RGB\nENDHDR\n";
    std::vector<char> row(static_cast<std::size_t>(picture.Width()) * 3);
    for (int y = 0; y < picture.Height(); ++y) {
        for (int x = 0; x < picture.Width(); ++x) {
            const TColor color = picture.Pixel(x, y);
            row[3 * x] = static_cast<char>(RedOf(color));
            row[3 * x + 1] = static_cast<char>(GreenOf(color));
            row[3 * x + 2] = static_cast<char>(BlueOf(color));
        }
        pam.write(row.data(), static_cast<std::streamsize>(row.size()));
    }
    if (!pam.flush())
        throw Error("Cannot write \"" + out + "\"");
}

} // namespace

int main(int argc, char** argv) {
    // As in the program: a write to a pipe whose reader has left (its output piped to a
    // program that ended) fails with EPIPE instead of ending it.
    std::signal(SIGPIPE, SIG_IGN);
    if (argc < 3)
        return Usage();
    const std::string command = argv[1];
    try {
        if (command == "info" && argc == 3)
            Info(argv[2]);
        else if (command == "topam" && argc == 4)
            ToPam(argv[2], argv[3]);
        else if (command == "copy" && argc == 4)
            SaveBmpFile(ReadBmpFile(argv[2]), argv[3]);
        else
            return Usage();
    } catch (const Error& error) {
        std::cerr << error.what() << '\n';
        return 1;
    }
    return 0;
}
