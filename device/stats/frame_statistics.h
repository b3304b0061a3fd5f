#pragma once
// Per-frame accounting of the renderer: polygons and vertices drawn by the mesh renderer, the
// sorting renderer and the device layer, and how textures were set on the stages. Counting runs
// from Begin_Statistics to End_Statistics; every getter answers for the frame last ended.
// Used by the rendering thread only; takes no lock.
//
// Texture report modes: 0 counts only sets and changes; 1 also counts the distinct textures of
// the frame with their memory; 2 also counts references and changes per texture and writes the
// report text at the end of the frame.

#include "foundation/containers/pod_array.h"
#include "foundation/strings/pooled_string.h"

#include <cstdint>

class TextureClass;

class FrameStatistics {
public:
    static constexpr int REPORT_OFF = 0;
    static constexpr int REPORT_COUNT = 1;
    static constexpr int REPORT_TEXT = 2;

    // One texture's use within the frame, in order of first use.
    struct TextureUseStruct {
        TextureClass* Texture;
        int32_t References;
        int32_t Changes;
    };

    static void Begin_Statistics();
    static void End_Statistics();

    static void Set_Texture_Report_Mode(int mode) { ReportMode = mode; }
    static int Get_Texture_Report_Mode() { return ReportMode; }

    // A stage texture set; null unbinds.
    static void Record_Texture(TextureClass* texture);
    static void Record_Renderer_Polygons(int polygons, int vertices);
    // N-patched words count each polygon level x level times when the device tessellates.
    static void Record_DX8_Polygons(int polygons, int vertices, uint32_t shader_bits);
    static void Record_Sorting_Polygons(int polygons, int vertices);

    static int Get_DX8_Polygons() { return Last.DX8Polygons; }
    static int Get_DX8_Vertices() { return Last.DX8Vertices; }
    static int Get_Renderer_Polygons() { return Last.RendererPolygons; }
    static int Get_Renderer_Vertices() { return Last.RendererVertices; }
    static int Get_Renderer_Batches() { return Last.RendererBatches; }
    static int Get_Sorting_Polygons() { return Last.SortingPolygons; }
    static int Get_Sorting_Vertices() { return Last.SortingVertices; }
    static int Get_Texture_Sets() { return Last.TextureSets; }
    static int Get_Texture_Count() { return Last.TextureCount; }
    static int Get_Texture_Memory() { return Last.TextureMemory; }
    static int Get_Texture_Changes() { return Last.TextureChanges; }
    static int Get_Plus_Texture_Count() { return Last.PlusTextureCount; }
    static int Get_Plus_Texture_Memory() { return Last.PlusTextureMemory; }
    static int Get_Locked_Texture_Count() { return Last.LockedTextureCount; }
    static int Get_Locked_Texture_Memory() { return Last.LockedTextureMemory; }
    static const char* Get_Texture_Report() { return ReportText.Peek_Buffer(); }

    // The current frame's per-texture table (inspection).
    static int Get_Texture_Use_Count() { return TextureUses.Get_Count(); }
    static const TextureUseStruct& Get_Texture_Use(int index) { return TextureUses[index]; }

private:
    struct CounterSet {
        int32_t TextureSets = 0;
        int32_t TextureChanges = 0;
        int32_t TextureCount = 0;
        int32_t TextureMemory = 0;
        int32_t PlusTextureCount = 0;
        int32_t PlusTextureMemory = 0;
        int32_t LockedTextureCount = 0;
        int32_t LockedTextureMemory = 0;
        int32_t RendererPolygons = 0;
        int32_t RendererVertices = 0;
        int32_t RendererBatches = 0;
        int32_t DX8Polygons = 0;
        int32_t DX8Vertices = 0;
        int32_t SortingPolygons = 0;
        int32_t SortingVertices = 0;
    };

    static int Find_Texture_Use(const TextureClass* texture);
    static void Count_New_Texture(TextureClass* texture);
    static void Write_Texture_Report();

    static CounterSet Current;
    static CounterSet Last;
    static TextureClass* LastTexture;
    static int ReportMode;
    static PodGrowArrayClass<TextureUseStruct> TextureUses;
    static PooledStringClass ReportText;
};
