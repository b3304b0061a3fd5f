#pragma once
// The texture loader: loads textures in the background once a device exists. Here its start with
// the device and its stop with the device's release.

class TextureLoader {
public:
    static void Init();
    static void Deinit();
    static bool Is_Running() { return Running; }

private:
    static bool Running;
};
