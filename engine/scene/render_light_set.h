#pragma once
// The light set a render context may carry for the library that lights its objects with it (the
// shader library's light set derives from it). The engine only hands it along.

class RenderLightSetClass {
protected:
    RenderLightSetClass() = default;
    ~RenderLightSetClass() = default;
};
