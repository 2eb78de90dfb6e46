#include "plantgen/DemoLogo.h"

#include <QtEndian>

namespace DemoLogo {

namespace {

constexpr int width = 240;
constexpr int height = 80;

struct Rgb
{
    unsigned char r, g, b;
};

// A round emblem in the company's colour on the left, three bars standing for the name on the
// right, and a frame.
Rgb pixel(int x, int y, Rgb accent)
{
    const Rgb white{255, 255, 255};
    if (x < 2 || y < 2 || x >= width - 2 || y >= height - 2)
        return accent;
    const int dx = x - 40, dy = y - 40;
    if (dx * dx + dy * dy <= 30 * 30)
        return (dx * dx + dy * dy <= 12 * 12) ? white : accent;
    const bool bar =
        x >= 82 && x < 228 && ((y >= 18 && y < 30) || (y >= 36 && y < 44 && x < 200) || (y >= 50 && y < 58 && x < 170));
    return bar ? Rgb{40, 40, 40} : white;
}

void put16(QByteArray &out, quint16 value)
{
    char bytes[2];
    qToLittleEndian(value, bytes);
    out.append(bytes, 2);
}

void put32(QByteArray &out, quint32 value)
{
    char bytes[4];
    qToLittleEndian(value, bytes);
    out.append(bytes, 4);
}

} // namespace

QByteArray bmp(int company)
{
    static const Rgb accents[] = {{150, 20, 30}, {20, 90, 160}, {30, 120, 60}, {200, 120, 20}};
    const Rgb accent = accents[(company - 1) & 3];
    const int rowBytes = (width * 3 + 3) & ~3;
    const quint32 imageBytes = quint32(rowBytes * height);

    QByteArray out;
    out.reserve(54 + int(imageBytes));
    out.append("BM", 2);
    put32(out, 54 + imageBytes); // file size
    put32(out, 0); // reserved
    put32(out, 54); // offset of the pixels
    put32(out, 40); // BITMAPINFOHEADER
    put32(out, width);
    put32(out, height); // positive: rows bottom-up
    put16(out, 1); // planes
    put16(out, 24); // bits per pixel
    put32(out, 0); // no compression
    put32(out, imageBytes);
    put32(out, 2835); // 72 dpi
    put32(out, 2835);
    put32(out, 0);
    put32(out, 0);
    for (int y = height - 1; y >= 0; --y) {
        for (int x = 0; x < width; ++x) {
            const Rgb p = pixel(x, y, accent);
            out.append(char(p.b)).append(char(p.g)).append(char(p.r));
        }
        out.append(QByteArray(rowBytes - width * 3, '\0'));
    }
    return out;
}

} // namespace DemoLogo
