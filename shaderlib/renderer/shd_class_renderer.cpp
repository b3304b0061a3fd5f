/*
 * Keeps one list of records per pass for a shader class; records join through Queue_Record and
 * leave as Render draws them, so every list is empty after a render.
 */
#include "shaderlib/renderer/shd_class_renderer.h"

#include "shaderlib/renderer/shd_mesh_record.h"

ShdMeshRecordClass* ShdClassRendererClass::Create_Record(ShdMeshClass* mesh,
                                                         ShdMeshPartClass* part) {
    return new ShdMeshRecordClass(this, mesh, part);
}

void ShdClassRendererClass::Queue_Record(ShdMeshRecordClass* record, int pass) {
    // A pass outside 0 to MAX_PASSES - 1 or a null record is ignored without effect.
    if (record != nullptr && pass >= 0 && pass < MAX_PASSES) {
        PassLists[pass].Append(record, true);
    }
}

bool ShdClassRendererClass::Is_Queued(const ShdMeshRecordClass* record, int pass) const {
    return pass >= 0 && pass < MAX_PASSES && PassLists[pass].Has_Member(record);
}

int ShdClassRendererClass::Get_Queued_Count(int pass) const {
    return pass >= 0 && pass < MAX_PASSES ? PassLists[pass].Count() : 0;
}

void ShdClassRendererClass::Render() {
    for (int pass = 0; pass < MAX_PASSES; ++pass) {
        TypedObjectListClass<ShdMeshRecordClass>& list = PassLists[pass];
        ShdMeshRecordClass* record = list.Remove_First();
        // An empty list is skipped, so Begin_Pass runs only for passes with at least one record.
        if (record == nullptr) {
            continue;
        }
        // Only the first record applies the pass's shared state; it is then drawn and removed like
        // the rest in the loop.
        record->Begin_Pass(pass);
        for (; record != nullptr; record = list.Remove_First()) {
            record->Render_Pass(pass);
        }
    }
}
