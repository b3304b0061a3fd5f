#pragma once
// What logical sounds and logical listeners share: a bare point in space that is never culled,
// with an identity rotation and no listener of its own.

#include "audio/sounds/sound_object_base.h"

class LogicalPointClass : public SoundObjectBaseClass {
public:
    void Set_Position(const Float3Class& position) override { Position = position; }
    Float3Class Get_Position() const override { return Position; }
    void Set_Listener_Transform(const Mat34Class&) override {}
    // The position becomes the transform's translation.
    void Set_Transform(const Mat34Class& transform) override {
        Position = transform.Get_Translation();
    }
    // Identity rotation, the position as translation.
    Mat34Class Get_Transform() const override {
        return Mat34Class({1, 0, 0, Position.x}, {0, 1, 0, Position.y}, {0, 0, 1, Position.z});
    }
    void Set_Culled(bool) override {}
    bool Is_Culled() const override { return false; }

protected:
    Float3Class Position{0.0f, 0.0f, 0.0f};
};
