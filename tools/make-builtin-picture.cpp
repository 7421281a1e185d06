// Draws the picture the program starts with, a full moon rising over mountains and a lake, and
// writes it as a 440 x 611, 24-bit, bottom-up BMP file and as a C++ source file holding those
// bytes.
//
//   make-builtin-picture OUT.cpp [OUT.bmp]
//
// Everything is computed from formulas, so the same bytes come out on every machine.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr int Width = 440;
constexpr int Height = 611;
constexpr int Horizon = 420;
constexpr double MoonX = 290, MoonY = 150, MoonRadius = 62;

struct Colour {
    double R, G, B;
};

Colour Mix(Colour a, Colour b, double t) {
    t = std::clamp(t, 0.0, 1.0);
    return {a.R + (b.R - a.R) * t, a.G + (b.G - a.G) * t, a.B + (b.B - a.B) * t};
}

double Smooth(double edge0, double edge1, double x) {
    const double t = std::clamp((x - edge0) / (edge1 - edge0), 0.0, 1.0);
    return t * t * (3 - 2 * t);
}

double Ridge(double x, double base, double a1, double f1, double a2, double f2, double a3,
             double f3) {
    return base + a1 * std::sin(x * f1) + a2 * std::sin(x * f2 + 1.7) + a3 * std::sin(x * f3 + 0.4);
}

double FarRidge(double x) {
    return Ridge(x, 300, 34, 0.011, 16, 0.029, 6, 0.083);
}
double NearRidge(double x) {
    return Ridge(x, 362, 26, 0.017, 14, 0.041, 5, 0.11) +
           40 * std::exp(-std::pow((x - 80) / 70, 2)) * -1.6;
}

Colour Sky(double x, double y) {
    const Colour top{24, 30, 64}, low{222, 204, 188};
    Colour c = Mix(top, low, std::pow(y / Horizon, 1.6));
    const double d = std::hypot(x - MoonX, y - MoonY);
    const double glow = std::exp(-std::pow((d - MoonRadius) / 45, 2) * 1.0) * (d > MoonRadius);
    c = Mix(c, Colour{200, 196, 190}, 0.3 * glow);
    if (d <= MoonRadius + 1.5) {
        // A lit sphere: brighter towards the upper left, with a few soft craters.
        const double nx = (x - MoonX) / MoonRadius, ny = (y - MoonY) / MoonRadius;
        const double nz = std::sqrt(std::max(0.0, 1 - nx * nx - ny * ny));
        double light = 0.78 + 0.22 * std::clamp(-0.45 * nx - 0.45 * ny + 0.77 * nz, 0.0, 1.0);
        const double craters[][3] = {
            {-0.3, -0.2, 0.22}, {0.25, 0.3, 0.28}, {0.35, -0.35, 0.14}, {-0.15, 0.45, 0.12}};
        for (const auto& k : craters)
            light -=
                0.16 * std::exp(-(std::pow(nx - k[0], 2) + std::pow(ny - k[1], 2)) / (k[2] * k[2]));
        const Colour moon{255 * light, 252 * light, 238 * light};
        c = Mix(c, moon, Smooth(MoonRadius + 1.5, MoonRadius - 1.5, d));
        if (light > 0.97)
            c = Mix(c, Colour{255, 255, 255}, 1);
    }
    return c;
}

Colour Land(double x, double y) {
    if (y >= NearRidge(x)) {
        const double depth = (y - NearRidge(x)) / 60;
        return Mix(Colour{62, 58, 66}, Colour{14, 12, 18}, depth);
    }
    if (y >= FarRidge(x)) {
        // Moonlight catches the slopes that face the moon.
        const double slope = FarRidge(x + 1) - FarRidge(x - 1);
        const double lit = std::clamp(0.5 - slope * 0.35, 0.0, 1.0);
        const double depth = (y - FarRidge(x)) / 120;
        return Mix(Mix(Colour{112, 112, 138}, Colour{176, 170, 182}, lit), Colour{84, 84, 104},
                   depth);
    }
    return Sky(x, y);
}

Colour Pixel(int px, int py) {
    const double x = px, y = py;
    if (y < Horizon)
        return Land(x, y);
    // The lake mirrors the scene above the horizon, rippled and darkened with distance.
    const double below = y - Horizon;
    const double ripple = 3.5 * std::sin(below * 0.9 + x * 0.05) * (0.3 + below / 190);
    const double mirrored = std::max(0.0, Horizon - below * 1.08 - 2);
    Colour c = Land(std::clamp(x + ripple, 0.0, Width - 1.0), mirrored);
    const double fade = 0.82 - 0.3 * below / (Height - Horizon);
    c = {c.R * fade, c.G * fade, c.B * std::min(1.0, fade + 0.05)};
    // The moon's path of light on the water.
    const double path = std::exp(-std::pow((x - MoonX) / (18 + below * 0.25), 2));
    const double sparkle = 0.5 + 0.5 * std::sin(below * 1.3 + std::sin(x * 0.21) * 3);
    return Mix(c, Colour{245, 240, 220}, path * sparkle * 0.85);
}

void Put16(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}
void Put32(std::vector<uint8_t>& out, uint32_t v) {
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

std::vector<uint8_t> MakeBmp() {
    constexpr uint32_t Stride = Width * 3; // 1320, already a multiple of 4
    constexpr uint32_t PixelBytes = Stride * Height;
    std::vector<uint8_t> out;
    out.push_back('B');
    out.push_back('M');
    Put32(out, 54 + PixelBytes);
    Put32(out, 0);
    Put32(out, 54);
    Put32(out, 40);
    Put32(out, Width);
    Put32(out, Height);
    Put16(out, 1);
    Put16(out, 24);
    Put32(out, 0);
    Put32(out, PixelBytes);
    Put32(out, 3780);
    Put32(out, 3780);
    Put32(out, 0);
    Put32(out, 0);
    for (int row = Height - 1; row >= 0; --row)
        for (int x = 0; x < Width; ++x) {
            const Colour c = Pixel(x, row);
            auto byte = [](double v) {
                return static_cast<uint8_t>(std::clamp(std::lround(v), 0L, 255L));
            };
            out.push_back(byte(c.B));
            out.push_back(byte(c.G));
            out.push_back(byte(c.R));
        }
    return out;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: make-builtin-picture OUT.cpp [OUT.bmp]\n");
        return 2;
    }
    const std::vector<uint8_t> bmp = MakeBmp();
    std::ofstream source(argv[1], std::ios::binary);
    source << "// Made by tools/make-builtin-picture; do not edit.\n"
              "#include \"BuiltinPicture.h\"\n\n"
              "namespace {\nconst unsigned char Bytes["
           << bmp.size() << "] = {\n";
    for (size_t i = 0; i < bmp.size(); ++i)
        source << static_cast<int>(bmp[i]) << ((i + 1) % 32 == 0 ? ",\n" : ",");
    source << "\n};\n}\n\nByteArray BuiltinPictureBytes() {\n"
              "    return ByteArray(Bytes, Bytes + sizeof Bytes);\n}\n";
    if (!source)
        return 1;
    if (argc == 3) {
        std::ofstream file(argv[2], std::ios::binary);
        file.write(reinterpret_cast<const char*>(bmp.data()),
                   static_cast<std::streamsize>(bmp.size()));
        if (!file)
            return 1;
    }
    return 0;
}
