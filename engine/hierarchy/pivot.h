#pragma once
// One bone of a hierarchy tree: its place in the tree, its rest transform relative to its
// parent and the world transform of the last update, with the game's optional control.

#include "math/matrix/mat34.h"

class PivotClass {
public:
    static constexpr int NAME_SIZE = 16;

    PivotClass() = default;

    // Applies the capture transform after an update.
    void Capture_Update();

    char Name[NAME_SIZE] = {};
    int Index = 0;
    // A pivot of the same tree; null only for the root.
    PivotClass* Parent = nullptr;
    Mat34Class BaseTransform = Mat34Class::IDENTITY;
    Mat34Class Transform = Mat34Class::IDENTITY;
    bool IsVisible = true;
    bool IsCaptured = false;
    Mat34Class CapTransform = Mat34Class::IDENTITY;
    bool WorldSpaceTranslation = false;
};
