// The program's icons, drawn from a few shapes: a ringed planet (128), a graphics card (132), a
// monitor (133) and a loudspeaker (134).

#include "resources/icons.h"

#include <algorithm>
#include <cmath>

namespace resources {

namespace {

// Alpha byte zero, so any pixel no shape touches stays transparent.
constexpr uint32_t CLEAR = 0x00000000;
constexpr uint32_t OUTLINE = 0xFF202830;

// Draws into a caller's ICON_SIZE by ICON_SIZE buffer. Every shape writes through Put, which drops
// pixels outside the square, so shapes may run past the edges without harm.
class Canvas {
public:
    // Clears the whole buffer first, so each icon starts transparent; pixels must hold ICON_SIZE *
    // ICON_SIZE entries.
    explicit Canvas(uint32_t* pixels) : pixels_(pixels) {
        std::fill(pixels_, pixels_ + ICON_SIZE * ICON_SIZE, CLEAR);
    }

    void Put(int x, int y, uint32_t colour) {
        if (x >= 0 && y >= 0 && x < ICON_SIZE && y < ICON_SIZE) {
            pixels_[y * ICON_SIZE + x] = colour;
        }
    }

    // Corners are inclusive; border pixels take edge and inner ones take fill, so a rectangle one
    // pixel wide, such as Rect(x, 24, x, 27), is all edge. Nothing is drawn when x0 > x1 or y0 >
    // y1.
    void Rect(int x0, int y0, int x1, int y1, uint32_t fill, uint32_t edge) {
        for (int y = y0; y <= y1; ++y) {
            for (int x = x0; x <= x1; ++x) {
                Put(x, y, (x == x0 || x == x1 || y == y0 || y == y1) ? edge : fill);
            }
        }
    }

    // Ellipse centred at (cx, cy) with radii rx, ry, edge one pixel wide.
    void Ellipse(float cx, float cy, float rx, float ry, uint32_t fill, uint32_t edge) {
        for (int y = 0; y < ICON_SIZE; ++y) {
            for (int x = 0; x < ICON_SIZE; ++x) {
                // Pixel centres are tested in units of the radii. The edge band is d between 0.78
                // and 1, which for a radius of 10 is roughly the outer 1.2 pixels.
                const float dx = (x + 0.5f - cx) / rx;
                const float dy = (y + 0.5f - cy) / ry;
                const float d = dx * dx + dy * dy;
                if (d <= 1.0f) {
                    Put(x, y, d > 0.78f ? edge : fill);
                }
            }
        }
    }

    void Line(int x0, int y0, int x1, int y1, uint32_t colour) {
        // One step per pixel along the longer axis leaves no gaps; when both ends are equal, steps
        // is 0 and t stays 0, which avoids dividing by zero and draws one pixel.
        const int steps = std::max(std::abs(x1 - x0), std::abs(y1 - y0));
        for (int i = 0; i <= steps; ++i) {
            const float t = steps ? static_cast<float>(i) / static_cast<float>(steps) : 0.0f;
            Put(static_cast<int>(std::lround(x0 + (x1 - x0) * t)),
                static_cast<int>(std::lround(y0 + (y1 - y0) * t)), colour);
        }
    }

private:
    uint32_t* pixels_;
};

void Draw_Planet(Canvas& canvas) {
    // Ring behind, planet, ring in front (lower half of the ellipse).
    for (int x = 1; x < 31; ++x) {
        // dy is the half height of a ring ellipse with radii 15 and 5 centred at (16, 18). The
        // back half (18 - dy) is drawn before the planet, which covers its middle. Example: x = 16
        // gives dy ≈ 4.997 and row 13.
        const float dx = (x + 0.5f - 16.0f) / 15.0f;
        const float dy = std::sqrt(std::max(0.0f, 1.0f - dx * dx)) * 5.0f;
        canvas.Put(x, static_cast<int>(18.0f - dy), 0xFFD8B050);
    }
    // A planet of radius 10 at the centre; the highlight below uses the same colour for fill and
    // edge, so it has no rim.
    canvas.Ellipse(16.0f, 16.0f, 10.0f, 10.0f, 0xFF3A70C8, 0xFF1C3C78);
    canvas.Ellipse(13.0f, 12.0f, 3.0f, 2.5f, 0xFF6A9AE8, 0xFF6A9AE8);
    for (int x = 1; x < 31; ++x) {
        const float dx = (x + 0.5f - 16.0f) / 15.0f;
        const float dy = std::sqrt(std::max(0.0f, 1.0f - dx * dx)) * 5.0f;
        // The front half is drawn after the planet, two rows thick; at x = 16 it falls on rows 22
        // and 23.
        canvas.Put(x, static_cast<int>(18.0f + dy), 0xFFF0C860);
        canvas.Put(x, static_cast<int>(18.0f + dy) + 1, 0xFFB08830);
    }
}

void Draw_Card(Canvas& canvas) {
    canvas.Rect(2, 8, 29, 23, 0xFF2E8B57, OUTLINE);     // board
    canvas.Rect(6, 11, 15, 19, 0xFF303030, 0xFF101010); // chip
    canvas.Rect(18, 11, 21, 14, 0xFF9090A0, OUTLINE);   // memory
    canvas.Rect(23, 11, 26, 14, 0xFF9090A0, OUTLINE);
    canvas.Rect(18, 16, 21, 19, 0xFF9090A0, OUTLINE);
    canvas.Rect(23, 16, 26, 19, 0xFF9090A0, OUTLINE);
    // Eleven one-pixel columns at x = 5, 7, …, 25.
    for (int x = 5; x <= 25; x += 2) {
        canvas.Rect(x, 24, x, 27, 0xFFE0B040, 0xFFE0B040); // contacts
    }
    canvas.Rect(0, 8, 1, 23, 0xFFB0B0B8, OUTLINE); // bracket
}

void Draw_Monitor(Canvas& canvas) {
    canvas.Rect(2, 3, 29, 22, 0xFFC8C8D0, OUTLINE);    // casing
    canvas.Rect(4, 5, 27, 20, 0xFF1E50A0, 0xFF102848); // screen
    canvas.Line(6, 18, 13, 10, 0xFF80C0FF);            // a mountain on the screen
    canvas.Line(13, 10, 18, 15, 0xFF80C0FF);
    canvas.Line(18, 15, 21, 12, 0xFF80C0FF);
    canvas.Line(21, 12, 25, 18, 0xFF80C0FF);
    // The sun uses one colour for fill and edge, so it has no rim.
    canvas.Ellipse(22.0f, 8.5f, 1.8f, 1.8f, 0xFFFFE070, 0xFFFFE070);
    canvas.Rect(13, 23, 18, 26, 0xFFA0A0A8, OUTLINE); // neck
    canvas.Rect(8, 27, 23, 29, 0xFFB8B8C0, OUTLINE);  // foot
}

void Draw_Speaker(Canvas& canvas) {
    canvas.Rect(3, 11, 9, 20, 0xFF505860, OUTLINE); // magnet
    for (int x = 10; x <= 18; ++x) {                // cone
        const int half = 5 + (x - 10);
        canvas.Line(x, 16 - half, x, 15 + half, x == 18 ? OUTLINE : 0xFF808890);
    }
    canvas.Line(10, 11, 18, 3, OUTLINE);
    canvas.Line(10, 20, 18, 28, OUTLINE);
    for (int wave = 0; wave < 3; ++wave) { // sound waves
        // Radii 4, 7.5 and 11. Seventeen angles run from -0.72 to 0.72 radians, and the vertical
        // is stretched by 1.6, so the arcs around (19, 15.5) are taller than wide.
        const float radius = 4.0f + 3.5f * static_cast<float>(wave);
        for (int step = -8; step <= 8; ++step) {
            const float angle = static_cast<float>(step) * 0.09f;
            canvas.Put(static_cast<int>(std::lround(19.0f + radius * std::cos(angle))),
                       static_cast<int>(std::lround(15.5f + radius * std::sin(angle) * 1.6f)),
                       0xFF2070D0);
        }
    }
}

} // namespace

// A Canvas is built only for a known id, so an unknown id or null pixels returns false with the
// buffer left as it was.
bool Draw_Icon(unsigned id, uint32_t* pixels) {
    if (!pixels) {
        return false;
    }
    switch (id) {
    case 128: {
        Canvas canvas(pixels);
        Draw_Planet(canvas);
        return true;
    }
    case 132: {
        Canvas canvas(pixels);
        Draw_Card(canvas);
        return true;
    }
    case 133: {
        Canvas canvas(pixels);
        Draw_Monitor(canvas);
        return true;
    }
    case 134: {
        Canvas canvas(pixels);
        Draw_Speaker(canvas);
        return true;
    }
    default:
        return false;
    }
}

} // namespace resources
