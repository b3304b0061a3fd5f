#pragma once
// The placeholder texture drawn in place of a texture that could not be loaded; it lives with the
// render device.

class MissingTexture {
public:
    static void Init();
    static void Shutdown();
    static bool Is_Ready() { return Ready; }

private:
    static bool Ready;
};
