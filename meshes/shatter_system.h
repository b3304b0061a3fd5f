#pragma once
// Breaking meshes into fragments along authored plane sets. Here the part that lives with the
// render device: the plane trees are built at device creation and released with the device.

class MeshShatterClass {
public:
    static void Init();
    static void Shutdown();

    static bool Is_Ready() { return Ready; }

private:
    static bool Ready;
};
