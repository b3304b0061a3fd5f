#pragma once
// The mesh renderer: batches every mesh drawn in a frame by vertex format and material. Here the
// parts the render device drives: its start with a device, its invalidation and its release.

class DX8MeshRenderer {
public:
    // Creates the skinned-bucket list when it is absent; run at device creation.
    static void Init();
    // Drops every cached batch and bucket so that they are rebuilt.
    static void Invalidate();
    // Invalidates and frees the batches waiting in the emptied-batch lists; run at device release.
    static void Shutdown();

    static bool Has_Skinned_List();
    static int Get_Invalidation_Count();

private:
    static bool Skinned_List_Ready;
    static int Invalidation_Count;
};
