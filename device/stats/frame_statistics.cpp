/*
 * Counts one frame's work in Current between Begin_Statistics and End_Statistics; End_Statistics
 * copies it into Last, and every getter reads Last. Record_Texture counts every set and every
 * change from the previous texture. When reporting is on, it adds each non-null texture to
 * TextureUses on its first use in the frame and charges that texture's memory through
 * Count_New_Texture. In text mode it also counts later references and changes per texture.
 * Device-layer polygons are scaled for N-patch tessellation, and both ends of the frame also open
 * and close the wrapper's own statistics frame.
 */
#include "device/stats/frame_statistics.h"

#include "device/caps/device_caps.h"
#include "device/state/shader_bits.h"
#include "device/wrapper/dx8_wrapper.h"

FrameStatistics::CounterSet FrameStatistics::Current;
FrameStatistics::CounterSet FrameStatistics::Last;
TextureClass* FrameStatistics::LastTexture = nullptr;
int FrameStatistics::ReportMode = FrameStatistics::REPORT_OFF;
PodGrowArrayClass<FrameStatistics::TextureUseStruct> FrameStatistics::TextureUses;
PooledStringClass FrameStatistics::ReportText;

void FrameStatistics::Begin_Statistics() {
    // Only Current is zeroed here, so the getters keep answering for the previous frame until
    // End_Statistics.
    Current = CounterSet{};
    // With no previous texture, the first non-null set of the frame counts as a change.
    LastTexture = nullptr;
    TextureUses.Remove_All();
    TextureUses.Resize(0);
    DX8Wrapper::Begin_Statistics_Frame();
}

void FrameStatistics::End_Statistics() {
    // TextureUses is left as it is, so the table of the frame just ended stays readable until the
    // next Begin_Statistics.
    Last = Current;
    // Cleared every frame, so the text holds at most this frame's report and stays empty outside
    // text mode.
    ReportText = "";
    if (ReportMode == REPORT_TEXT) {
        Write_Texture_Report();
    }
    DX8Wrapper::End_Statistics_Frame();
}

// A linear search over the textures of the frame; -1 when the texture has not been used yet.
int FrameStatistics::Find_Texture_Use(const TextureClass* texture) {
    for (int i = 0; i < TextureUses.Get_Count(); ++i) {
        if (TextureUses[i].Texture == texture) {
            return i;
        }
    }
    return -1;
}

void FrameStatistics::Record_Texture(TextureClass* texture) {
    ++Current.TextureSets;
    // Null takes part in the comparison, so with no previous texture the sequence A, null, A gives
    // 3 sets and 3 changes.
    const bool changed = texture != LastTexture;
    if (changed) {
        ++Current.TextureChanges;
    }
    // LastTexture is still updated on these early exits, so change counting stays right when
    // reporting is off or a texture is unbound.
    if (ReportMode == REPORT_OFF || texture == nullptr) {
        LastTexture = texture;
        return;
    }
    const int found = Find_Texture_Use(texture);
    if (found >= 0) {
        // In count mode an entry already in the table is left at its first-use values.
        if (ReportMode == REPORT_TEXT) {
            ++TextureUses[found].References;
            if (changed) {
                ++TextureUses[found].Changes;
            }
        }
    } else {
        // A first use starts at one reference and one change, and its memory is counted once for
        // the frame.
        TextureUses.Add(TextureUseStruct{texture, 1, 1});
        Count_New_Texture(texture);
    }
    LastTexture = texture;
}

void FrameStatistics::Record_Renderer_Polygons(int polygons, int vertices) {
    Current.RendererPolygons += polygons;
    Current.RendererVertices += vertices;
    // Each call counts as one batch, whatever its size.
    ++Current.RendererBatches;
}

void FrameStatistics::Record_DX8_Polygons(int polygons, int vertices, uint32_t shader_bits) {
    const DeviceCapsClass* caps = DX8Wrapper::Peek_Current_Caps();
    // Without caps the count is not scaled.
    if (ShaderBitsClass(shader_bits).Get_NPatch_Enable() != 0 && caps != nullptr &&
        caps->Support_NPatches()) {
        const int level = ShaderBitsClass::Get_NPatch_Level();
        // Only polygons are scaled: at level 3, 100 polygons count as 900, while the vertices are
        // added unchanged.
        polygons *= level * level;
    }
    Current.DX8Polygons += polygons;
    Current.DX8Vertices += vertices;
}

// Sorting calls add no batch count.
void FrameStatistics::Record_Sorting_Polygons(int polygons, int vertices) {
    Current.SortingPolygons += polygons;
    Current.SortingVertices += vertices;
}
