#pragma once
// A rectangle of four floats: left, top, right, bottom. Carries screen rectangles and
// texture-coordinate rectangles alike.

class RectClass {
public:
    RectClass() = default;
    RectClass(float left, float top, float right, float bottom)
        : Left(left), Top(top), Right(right), Bottom(bottom) {}

    float Width() const { return Right - Left; }
    float Height() const { return Bottom - Top; }

    bool operator==(const RectClass& other) const {
        return Left == other.Left && Top == other.Top && Right == other.Right &&
               Bottom == other.Bottom;
    }
    bool operator!=(const RectClass& other) const { return !(*this == other); }

    float Left = 0.0f;
    float Top = 0.0f;
    float Right = 0.0f;
    float Bottom = 0.0f;
};
