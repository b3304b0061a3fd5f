#pragma once
// The records of one shader class waiting to be drawn, one list per pass. Drawn by class, then
// by pass, then in the order queued; the first record of a pass applies the pass's shared state.

#include "foundation/containers/multi_list.h"
#include "foundation/refcount/ref_counted.h"

class ShdMeshClass;
class ShdMeshPartClass;
class ShdMeshRecordClass;

class ShdClassRendererClass : public RefCountedClass {
public:
    static constexpr int MAX_PASSES = 4;

    ShdClassRendererClass() = default;
    // Empties the pass lists; the records stay with their meshes.
    ~ShdClassRendererClass() override = default;

    // A new record of the mesh's part in this class, owned by the caller.
    ShdMeshRecordClass* Create_Record(ShdMeshClass* mesh, ShdMeshPartClass* part);
    // Appends the record to the pass's list unless it is there already.
    void Queue_Record(ShdMeshRecordClass* record, int pass);
    // Draws and empties every pass list in pass order.
    void Render();

    bool Is_Queued(const ShdMeshRecordClass* record, int pass) const;
    int Get_Queued_Count(int pass) const;

private:
    TypedObjectListClass<ShdMeshRecordClass> PassLists[MAX_PASSES];
};
