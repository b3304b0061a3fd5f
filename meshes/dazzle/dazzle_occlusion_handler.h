#pragma once
// What tells how much of a dazzle is hidden; Dazzle::Install_Visibility_Handler replaces the
// default.

class Dazzle;
class Float3Class;
class RenderContextClass;

class DazzleOcclusionHandlerClass {
public:
    virtual ~DazzleOcclusionHandlerClass() = default;
    // 0 (hidden) .. 1 (in full view). The default asks the dazzle's scene (or the nearest
    // container's) for the point's visibility from the context's camera; 1 without a scene.
    virtual float Get_Visible_Fraction(RenderContextClass& context, Dazzle& dazzle,
                                       const Float3Class& position);
};
