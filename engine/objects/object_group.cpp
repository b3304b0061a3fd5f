/*
 * Loads collection definitions from model chunks and builds collections from them. A definition
 * holds model names, placeholders and a reference-counted snap-point set. A collection creates
 * each named model through NestedCreationScope and holds one reference to each, with itself as
 * container; it copies the placeholders and shares the snap points. Setting the collection's
 * transform only marks the models' transforms dirty; Render, Render_Visibility and
 * Update_Local_Bounds push the collection's transform to every model first. Local bounds are read
 * from the models' world bounds while the collection's transform is briefly the identity.
 */
#include "engine/objects/object_group.h"

#include "bytes/byte_order.h"
#include "engine/base/definition_loader.h"
#include "engine/base/model_chunk_io.h"
#include "engine/base/model_records.h"
#include "engine/hierarchy/hierarchy_model_def.h"
#include "engine/objects/bounds_merge.h"
#include "engine/objects/nested_create.h"
#include "foundation/chunks/chunk_reader.h"
#include "foundation/files/finite_numbers.h"

#include <algorithm>
#include <new>

bool PlaceholderClass::operator==(const PlaceholderClass& other) const {
    // Names and all twelve transform entries must match exactly; floats are compared with !=, not
    // within a tolerance.
    if (Name != other.Name) {
        return false;
    }
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 4; ++c) {
            if (Transform[r][c] != other.Transform[r][c]) {
                return false;
            }
        }
    }
    return true;
}

// ---- Definition ----

void ObjectGroupDefClass::Free() {
    ModelNames.clear();
    Placeholders.clear();
    if (SnapPoints != nullptr) {
        SnapPoints->Release_Ref();
        SnapPoints = nullptr;
    }
}

bool ObjectGroupDefClass::Read_Placeholder(ChunkReaderClass& reader) {
    uint8_t record[PLACEHOLDER_SIZE];
    if (!ModelRecords::Read_Record(reader, record, PLACEHOLDER_SIZE)) {
        return false;
    }
    const uint32_t length = ByteOrder::Get_U32(record + 52);
    // A name longer than what the chunk still holds is refused before the string is allocated.
    if (length > ModelChunkIO::Room_For(reader, 1)) {
        return false;
    }
    std::string name(length, '\0');
    if (length > 0 && reader.Read(name.data(), length) != length) {
        return false;
    }
    float columns[12];
    // The floats are checked after the name is read, so a record with a non-finite value still
    // consumes its name bytes but adds no placeholder.
    if (!FiniteNumbers::Get_Floats(record + 4, columns, 12)) {
        return false;
    }
    PlaceholderClass placeholder;
    placeholder.Name = name.c_str();
    // Stored by columns: X axis, Y axis, Z axis, translation.
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 4; ++c) {
            // For example, row 0, column 3 takes columns[9], the translation's x, and row 1,
            // column 0 takes columns[1], the X axis's y.
            placeholder.Transform[r][c] = columns[c * 3 + r];
        }
    }
    Placeholders.push_back(placeholder);
    return true;
}

int ObjectGroupDefClass::Load(ChunkReaderClass& reader) {
    // Load frees first, so a reload drops the earlier names, placeholders and snap points.
    Free();
    uint8_t header[HEADER_SIZE];
    if (!ModelChunkIO::Read_Chunk_Record(reader, HEADER_CHUNK, header, HEADER_SIZE)) {
        // Only a missing header returns 2; every other path returns 0, even when chunks inside
        // were skipped or failed to read.
        return 2;
    }
    ModelRecords::Copy_Name(Name, sizeof Name, header + 4, 16);
    // Each name needs at least its chunk header.
    ModelNames.reserve(
        std::min(ByteOrder::Get_U32(header + 20), ModelChunkIO::Room_For(reader, 8)));

    while (reader.Enter_Chunk()) {
        switch (reader.Get_Chunk_Id()) {
        case MODEL_NAME_CHUNK: {
            std::string name;
            if (ModelChunkIO::Read_Chunk_Name(reader, name)) {
                ModelNames.push_back(name);
            }
            break;
        }
        case PLACEHOLDER_CHUNK:
            // Its result is not checked; a bad placeholder is left out and the loop goes on with
            // the next chunk.
            Read_Placeholder(reader);
            break;
        case SNAP_POINTS_CHUNK: {
            SnapPointsClass* points = new (std::nothrow) SnapPointsClass;
            if (points != nullptr) {
                Load_Snap_Points(*points, reader);
                // A later snap-point chunk replaces the earlier one, whose reference is dropped.
                if (SnapPoints != nullptr) {
                    SnapPoints->Release_Ref();
                }
                SnapPoints = points;
            }
            break;
        }
        default:
            break;
        }
        reader.Leave_Chunk();
    }
    return 0;
}

AssetPrototypeClass* Load_Collection_Prototype(ChunkReaderClass& reader) {
    return Load_Definition_Prototype<ObjectGroupDefClass, ObjectGroupPrototypeClass>(reader);
}

RenderObjectClass* ObjectGroupPrototypeClass::Create() {
    // The scope stays alive while the collection is built, so the models it creates are counted
    // and a model that names this one is refused.
    NestedCreationScope scope(Get_Name());
    if (!scope.Allowed()) {
        return nullptr;
    }
    return new (std::nothrow) ObjectGroupClass(*Definition);
}

// ---- Collection ----

ObjectGroupClass::ObjectGroupClass(const ObjectGroupDefClass& definition) {
    Set_Name(definition.Get_Name());
    for (int i = 0; i < definition.Get_Model_Count(); ++i) {
        RenderObjectClass* model =
            NestedCreationScope::Create_Sub_Object(definition.Get_Model_Name(i));
        if (model != nullptr) {
            Append(model);
            // Append took its own reference, so dropping the creation reference leaves the
            // collection holding exactly one.
            model->Release_Ref();
        }
    }
    for (int i = 0; i < definition.Get_Placeholder_Count(); ++i) {
        Placeholders.push_back(definition.Get_Placeholder(i));
    }
    // The snap points are shared with the definition, so a reference is added rather than a copy
    // made.
    SnapPoints = definition.Peek_Snap_Points();
    if (SnapPoints != nullptr) {
        SnapPoints->Add_Ref();
    }
    Update_Sub_Object_Bits();
    Update_Local_Bounds();
}

ObjectGroupClass::ObjectGroupClass(const ObjectGroupClass& other)
    : CompositeRenderObjClass(other), Placeholders(other.Placeholders),
      SnapPoints(other.SnapPoints) {
    for (RenderObjectClass* model : other.Models) {
        // Models are cloned, not shared; a model whose Clone fails is left out of the copy.
        RenderObjectClass* copy = model->Clone();
        if (copy != nullptr) {
            Append(copy);
            copy->Release_Ref();
        }
    }
    if (SnapPoints != nullptr) {
        SnapPoints->Add_Ref();
    }
    Update_Sub_Object_Bits();
    Update_Local_Bounds();
}

ObjectGroupClass::~ObjectGroupClass() {
    for (RenderObjectClass* model : Models) {
        // The container is cleared before the release, so a model still held elsewhere does not
        // point at this collection.
        model->Set_Container(nullptr);
        model->Release_Ref();
    }
    if (SnapPoints != nullptr) {
        SnapPoints->Release_Ref();
    }
}

RenderObjectClass* ObjectGroupClass::Clone() const {
    return new (std::nothrow) ObjectGroupClass(*this);
}

void ObjectGroupClass::Append(RenderObjectClass* object) {
    object->Add_Ref();
    object->Set_Container(this);
    // The new model takes the collection's current transform at once, before any dirty flag is
    // checked.
    object->Set_Transform(Get_Transform());
    Models.push_back(object);
}

RenderObjectClass* ObjectGroupClass::Get_Sub_Object(int index) const {
    if (index < 0 || index >= int(Models.size())) {
        return nullptr;
    }
    // The returned pointer carries a new reference that the caller must release, as
    // For_Each_Sub_Object does.
    Models[size_t(index)]->Add_Ref();
    return Models[size_t(index)];
}

int ObjectGroupClass::Add_Sub_Object(RenderObjectClass* object) {
    if (object == nullptr) {
        return 0;
    }
    Append(object);
    Update_Sub_Object_Bits();
    Update_Local_Bounds();
    // A model joining a collection that is already in a scene is told about the scene here; one
    // that joins earlier is told when the collection itself is added.
    if (Is_In_Scene()) {
        object->On_Added_To_Scene(Scene);
    }
    return 1;
}

int ObjectGroupClass::Remove_Sub_Object(RenderObjectClass* object) {
    const auto it = std::find(Models.begin(), Models.end(), object);
    if (it == Models.end()) {
        return 0;
    }
    if (Is_In_Scene()) {
        object->On_Removed_From_Scene(Scene);
    }
    // The removed model gets the collection's current transform, the one every model is given, so
    // it stays in place once detached.
    const Mat34Class world = Get_Transform();
    object->Set_Container(nullptr);
    object->Set_Transform(world);
    Models.erase(it);
    // The release comes last because it may drop the model's final reference.
    object->Release_Ref();
    Update_Sub_Object_Bits();
    Update_Local_Bounds();
    return 1;
}

int ObjectGroupClass::Get_Polygon_Count() const {
    int count = 0;
    for (const RenderObjectClass* model : Models) {
        count += model->Get_Polygon_Count();
    }
    return count;
}

void ObjectGroupClass::Render(RenderContextClass& context) {
    if (!Is_Shown()) {
        return;
    }
    if ((Flags & SUB_OBJECT_TRANSFORMS_DIRTY) != 0) {
        Update_Sub_Object_Transforms();
    }
    for (RenderObjectClass* model : Models) {
        model->Render(context);
    }
}

void ObjectGroupClass::Render_Visibility(RenderContextClass& context) {
    if (!Is_Shown()) {
        return;
    }
    if ((Flags & SUB_OBJECT_TRANSFORMS_DIRTY) != 0) {
        Update_Sub_Object_Transforms();
    }
    for (RenderObjectClass* model : Models) {
        model->Render_Visibility(context);
    }
}

void ObjectGroupClass::Set_Transform(const Mat34Class& transform) {
    RenderObjectClass::Set_Transform(transform);
    Flags |= SUB_OBJECT_TRANSFORMS_DIRTY;
}

void ObjectGroupClass::Set_Position(const Float3Class& position) {
    RenderObjectClass::Set_Position(position);
    Flags |= SUB_OBJECT_TRANSFORMS_DIRTY;
}

void ObjectGroupClass::Update_Sub_Object_Transforms() {
    const Mat34Class world = Get_Transform();
    // Cleared first: the models' own validation must not come back here.
    Flags &= ~SUB_OBJECT_TRANSFORMS_DIRTY;
    for (RenderObjectClass* model : Models) {
        // Each model takes the collection's transform and passes it on through its own
        // Update_Sub_Object_Transforms, so nested collections follow.
        model->Set_Transform(world);
        model->Update_Sub_Object_Transforms();
    }
}

void ObjectGroupClass::Update_Local_Bounds() {
    if (Models.empty()) {
        LocalSphere = BallClass(Float3Class(0, 0, 0), 0.0f);
        LocalBox = CenterBoxClass(Float3Class(0, 0, 0), Float3Class(0, 0, 0));
        return;
    }
    const Mat34Class saved = Get_Transform();
    // Under the identity transform, the models' world bounds are their bounds in the collection's
    // own frame.
    Set_Transform(Mat34Class::IDENTITY);
    Update_Sub_Object_Transforms();
    LocalSphere = Models.front()->Get_World_Bounding_Sphere();
    BoundsMerge::BoxExtremes extremes;
    extremes.Start(Models.front()->Get_World_Bounding_Box());
    for (size_t i = 1; i < Models.size(); ++i) {
        BoundsMerge::Add_Sphere(LocalSphere, Models[i]->Get_World_Bounding_Sphere());
        extremes.Add(Models[i]->Get_World_Bounding_Box());
    }
    LocalBox = extremes.Get();
    Local_Bounds_Changed();
    // Restoring the transform sets the dirty flag again, so the next render pushes the real
    // transform back to the models.
    Set_Transform(saved);
}

bool ObjectGroupClass::Get_Placeholder(int index, PlaceholderClass& out) const {
    if (index < 0 || index >= int(Placeholders.size())) {
        return false;
    }
    out = Placeholders[size_t(index)];
    return true;
}

int ObjectGroupClass::Get_Snap_Point_Count() const {
    return SnapPoints != nullptr ? SnapPoints->Get_Count() : 0;
}

void ObjectGroupClass::Get_Snap_Point(int index, Float3Class& out) const {
    // An index out of range, or no snap points at all, gives the zero vector.
    out = SnapPoints != nullptr && index >= 0 && index < SnapPoints->Get_Count()
              ? (*SnapPoints)[index]
              : Float3Class(0, 0, 0);
}

void ObjectGroupClass::Scale_Xyz(float x, float y, float z) {
    for (RenderObjectClass* model : Models) {
        model->Scale_Xyz(x, y, z);
    }
}

void ObjectGroupClass::Scale(float factor) {
    for (RenderObjectClass* model : Models) {
        model->Scale(factor);
    }
}
