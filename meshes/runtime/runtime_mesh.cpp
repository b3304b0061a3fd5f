/*
 * Builds a mesh one vertex at a time and hands it to its model for drawing. Set_Location writes
 * the slot at Vertex_Count, and Add_Vertex commits it. From the third vertex of a strip or fan
 * onwards, Add_Vertex also writes a triangle and updates the model's current counts. For each pass
 * the mesh keeps an index into the model's material list; the same template helpers serve
 * materials and textures, and switch a pass to per-element values on a second, different
 * selection. Render either defers to the static sort list or sets the world transform and lets the
 * model stream. The screen subclass maps 0..1 screen coordinates onto the mesh's units.
 */
#include "meshes/runtime/runtime_mesh.h"

#include "device/wrapper/dx8_wrapper.h"
#include "engine/objects/camera.h"
#include "engine/ov3d.h"
#include "engine/scene/render_context.h"
#include "math/matrix/mat44.h"
#include "meshes/model/material_list.h"
#include "meshes/model/vertex_color.h"
#include "meshes/runtime/runtime_mesh_model.h"

#include <cmath>

namespace {

// Valid passes are 0..3.
bool Valid_Pass(int pass) {
    return pass >= 0 && pass < RuntimeMeshClass::MAX_PASSES;
}

// The colour's channels with anything not a number taken as 0.
Float4Class Finite(const Float4Class& c) {
    // Only NaN is replaced; infinities pass through to Pack.
    const auto f = [](float v) { return std::isnan(v) ? 0.0f : v; };
    return Float4Class(f(c.x), f(c.y), f(c.z), f(c.w));
}

} // namespace

// A null list makes the model create its own empty list.
RuntimeMeshClass::RuntimeMeshClass(int32_t max_polygons, int32_t max_vertices)
    : RuntimeMeshClass(max_polygons, max_vertices, nullptr) {}

RuntimeMeshClass::RuntimeMeshClass(int32_t max_polygons, int32_t max_vertices,
                                   MaterialListClass* list)
    : Model(new RuntimeMeshModelClass(max_polygons, max_vertices, list)) {
    // -1 marks "nothing selected", so the first selection of a pass is not taken as a switch to
    // per-element values.
    Clear_Selections();
}

// The copy gets its own model; the source's selections, colours and strip state come along, so
// building continues where the source stopped.
RuntimeMeshClass::RuntimeMeshClass(const RuntimeMeshClass& other)
    : RenderObjectClass(other), Model(new RuntimeMeshModelClass(*other.Model)),
      Polygon_Count(other.Polygon_Count), Vertex_Count(other.Vertex_Count),
      Strip_Vertex_Count(other.Strip_Vertex_Count), Fan_Center(other.Fan_Center),
      Fan_Mode(other.Fan_Mode), Sort_Level(other.Sort_Level) {
    for (int pass = 0; pass < MAX_PASSES; ++pass) {
        Material_Index[pass] = other.Material_Index[pass];
        Vertex_Materials[pass] = other.Vertex_Materials[pass];
        Texture_Index[pass] = other.Texture_Index[pass];
        Polygon_Textures[pass] = other.Polygon_Textures[pass];
    }
    for (int a = 0; a < COLOR_ARRAYS; ++a) {
        Color[a] = other.Color[a];
        Color_In_Use[a] = other.Color_In_Use[a];
    }
}

RuntimeMeshClass::~RuntimeMeshClass() {
    Release_Ref_Slot(Model);
}

RenderObjectClass* RuntimeMeshClass::Clone() const {
    return new RuntimeMeshClass(*this);
}

// Polygon_Textures is not reset here, so a pass that went per-polygon stays that way after Reset.
void RuntimeMeshClass::Clear_Selections() {
    for (int pass = 0; pass < MAX_PASSES; ++pass) {
        Material_Index[pass] = -1;
        Texture_Index[pass] = -1;
        Vertex_Materials[pass] = false;
    }
}

// Finite runs first, so a NaN channel packs as 0.
uint32_t RuntimeMeshClass::Color_Word(const Float4Class& color) {
    return VertexColor::Pack(Finite(color));
}

// ---- Model and list ----

MaterialListClass* RuntimeMeshClass::Peek_Material_List() const {
    return Model->Peek_Material_List();
}

// The caller owns the added reference and must release it; Peek_Material_List adds none.
MaterialListClass* RuntimeMeshClass::Get_Material_List() const {
    MaterialListClass* list = Model->Peek_Material_List();
    list->Add_Ref();
    return list;
}

void RuntimeMeshClass::Set_Material_List(MaterialListClass* list) {
    Model->Set_Material_List(list);
}

// Reset_Model swaps in a new empty list, so the selections cleared below would otherwise index the
// old list.
void RuntimeMeshClass::Reset() {
    Model->Reset_Model();
    Polygon_Count = 0;
    Vertex_Count = 0;
    Clear_Selections();
    Restart_Strips();
    // A clear BOUNDS_VALID makes the next bounds query recompute.
    Flags &= ~BOUNDS_VALID;
}

void RuntimeMeshClass::Restart_Strips() {
    Strip_Vertex_Count = 0;
    Fan_Mode = 0;
    Fan_Center = 0;
}

// The new model is built without a list, so it creates an empty one and the old list goes with the
// old model.
void RuntimeMeshClass::Resize(int32_t max_polygons, int32_t max_vertices) {
    Reset();
    Release_Ref_Slot(Model);
    Model = new RuntimeMeshModelClass(max_polygons, max_vertices);
    Clear_Selections();
}

// Unlike Reset, this keeps the arrays, list and selections; it marks bounds, planes and normals
// stale and drops the counts to zero.
void RuntimeMeshClass::Clear() {
    Model->Set_Flags(MeshShapeClass::BOUNDS_STALE | MeshShapeClass::PLANES_STALE |
                         MeshShapeClass::NORMALS_STALE,
                     true);
    Model->Set_Current_Counts(0, 0);
    Model->Set_Flags(MeshShapeClass::SORTED, false);
    Polygon_Count = 0;
    Vertex_Count = 0;
    Restart_Strips();
    Flags &= ~BOUNDS_VALID;
}

// ---- Positions and colours ----

void RuntimeMeshClass::Set_Location(float x, float y, float z) {
    // Slot Vertex_Count is the vertex that the next Add_Vertex commits; past the maximum, the call
    // does nothing.
    Move_Vertex(Vertex_Count, x, y, z);
}

void RuntimeMeshClass::Move_Vertex(int32_t index, float x, float y, float z) {
    Float3Class* positions = Model->Get_Vertices();
    // The index is checked against the maximum, not the built count, so slots not yet added can be
    // written.
    if (positions != nullptr && index >= 0 && index < Model->Get_Max_Vertices()) {
        positions[index].Set(x, y, z);
        Flags &= ~BOUNDS_VALID;
    }
}

void RuntimeMeshClass::Get_Vertex(int32_t index, float& x, float& y, float& z) const {
    const Float3Class* positions = Model->Get_Vertices();
    const bool inside = positions != nullptr && index >= 0 && index < Model->Get_Max_Vertices();
    // Out-of-range reads yield the origin rather than failing.
    const Float3Class p = inside ? positions[index] : Float3Class(0, 0, 0);
    x = p.x;
    y = p.y;
    z = p.z;
}

void RuntimeMeshClass::Set_Vertex_Color(int32_t index, const Float4Class& color, int array) {
    if (array < 0 || array >= COLOR_ARRAYS) {
        return;
    }
    SharedColorArrayClass* colors = Model->Peek_Material_Set().Get_Color_Array(array, true);
    if (colors == nullptr) {
        return;
    }
    // The first colour set on an array writes the previous current colour (white by default) into
    // every vertex built so far. For example, with 5 vertices built, Set_Vertex_Color(5, red, 0)
    // gives vertices 0..4 white and vertex 5 red.
    if (!Color_In_Use[array]) {
        const uint32_t previous = Color_Word(Color[array]);
        for (int32_t i = 0; i < Vertex_Count && i < colors->Get_Count(); ++i) {
            (*colors)[i] = previous;
        }
        Color_In_Use[array] = true;
    }
    // The colour becomes current even when index is out of range, so later Add_Vertex calls still
    // use it.
    Color[array] = color;
    if (index >= 0 && index < colors->Get_Count()) {
        (*colors)[index] = Color_Word(color);
    }
}

void RuntimeMeshClass::Translate(const Float3Class& offset) {
    Float3Class* positions = Model->Get_Vertices();
    // Only committed vertices move; the pending slot at Vertex_Count is not translated.
    for (int32_t i = 0; positions != nullptr && i < Vertex_Count; ++i) {
        positions[i] += offset;
    }
    // Normals are not marked stale, since a translation leaves them unchanged.
    Model->Set_Flags(MeshShapeClass::BOUNDS_STALE | MeshShapeClass::PLANES_STALE, true);
    Flags &= ~BOUNDS_VALID;
}

// ---- Selections ----

namespace {

// What selecting a lighting material and selecting a stage-0 texture differ in.
struct MaterialKind {
    using Item = LightingMaterialClass;
    // Per-vertex lighting materials: Set_All fills every slot of the pass's material array, and
    // Set_Single gives the whole pass one material.
    static int Count(const MaterialListClass& list) { return list.Material_Count(); }
    static Item* Peek(const MaterialListClass& list, int i) { return list.Peek_Material(i); }
    static int Add(MaterialListClass& list, Item* item) { return list.Add_Material(item); }
    static void Set_All(RuntimeMeshModelClass& model, int pass, Item* item) {
        model.Set_All_Vertex_Materials(pass, item);
    }
    static void Set_Single(MeshMaterialSetClass& set, Item* item, int pass) {
        set.Set_Single_Material(item, pass);
    }
};

struct TextureKind {
    using Item = TextureClass;
    // The same operations for stage-0 textures, where "per element" means per polygon.
    static int Count(const MaterialListClass& list) { return list.Texture_Count(); }
    static Item* Peek(const MaterialListClass& list, int i) { return list.Peek_Texture(i); }
    static int Add(MaterialListClass& list, Item* item) { return list.Add_Texture(item); }
    static void Set_All(RuntimeMeshModelClass& model, int pass, Item* item) {
        model.Set_All_Polygon_Textures(pass, item);
    }
    static void Set_Single(MeshMaterialSetClass& set, Item* item, int pass) {
        set.Set_Single_Texture(item, pass, 0);
    }
};

// The list's entry at index, or null outside the list.
template <typename Kind> typename Kind::Item* Entry(const MaterialListClass& list, int index) {
    // A selection of -1 yields null here.
    return index >= 0 && index < Kind::Count(list) ? Kind::Peek(list, index) : nullptr;
}

// Stores the index for the pass and, while the pass has one value for all, that value.
template <typename Kind>
int Select_Index(RuntimeMeshModelClass& model, int index, int pass, int& selected,
                 bool per_element) {
    // In per-element mode only the index is stored, and Add_Vertex applies it to each new vertex
    // or polygon. Otherwise the pass-wide value is set now, and an index outside the list sets
    // null.
    selected = index;
    if (!per_element) {
        Kind::Set_Single(model.Peek_Material_Set(), Entry<Kind>(*model.Peek_Material_List(), index),
                         pass);
    }
    return index;
}

// A second, different selection gives every element of the pass the first one and switches
// the pass to one value per element.
template <typename Kind>
int Select_Item(RuntimeMeshModelClass& model, typename Kind::Item* item, bool append, int pass,
                int& selected, bool& per_element) {
    MaterialListClass& list = *model.Peek_Material_List();
    typename Kind::Item* current = Entry<Kind>(list, selected);
    // An empty list or a -1 index counts as no selection yet.
    const bool has_selection = Kind::Count(list) > 0 && selected != -1;
    // Selecting the current item again returns its index and changes neither the list nor the
    // mode.
    if (has_selection && current == item) {
        return selected;
    }
    // Elements built so far keep the old item. For example, select A, build 10 vertices and then
    // select B: all slots get A, and each later vertex gets B.
    if (!per_element && has_selection) {
        Kind::Set_All(model, pass, current);
        per_element = true;
    }
    int index = -1;
    // With append the list is not searched, so an item already in the list is added again under a
    // new index.
    for (int i = 0; !append && i < Kind::Count(list); ++i) {
        if (Kind::Peek(list, i) == item) {
            index = i;
            break;
        }
    }
    if (index == -1) {
        index = Kind::Add(list, item);
    }
    // After a switch per_element is true, so this only records the index; on a first selection it
    // also sets the pass-wide value.
    return Select_Index<Kind>(model, index, pass, selected, per_element);
}

} // namespace

LightingMaterialClass* RuntimeMeshClass::List_Material(int index) const {
    return Entry<MaterialKind>(*Model->Peek_Material_List(), index);
}

TextureClass* RuntimeMeshClass::List_Texture(int index) const {
    return Entry<TextureKind>(*Model->Peek_Material_List(), index);
}

int RuntimeMeshClass::Select_Material(LightingMaterialClass* material, bool append, int pass) {
    return Valid_Pass(pass)
               ? Select_Item<MaterialKind>(*Model, material, append, pass, Material_Index[pass],
                                           Vertex_Materials[pass])
               : -1;
}

int RuntimeMeshClass::Select_Material_By_Index(int index, int pass) {
    return Valid_Pass(pass) ? Select_Index<MaterialKind>(*Model, index, pass, Material_Index[pass],
                                                         Vertex_Materials[pass])
                            : -1;
}

int RuntimeMeshClass::Select_Texture(TextureClass* texture, bool append, int pass) {
    return Valid_Pass(pass) ? Select_Item<TextureKind>(*Model, texture, append, pass,
                                                       Texture_Index[pass], Polygon_Textures[pass])
                            : -1;
}

int RuntimeMeshClass::Select_Texture_By_Index(int index, int pass) {
    return Valid_Pass(pass) ? Select_Index<TextureKind>(*Model, index, pass, Texture_Index[pass],
                                                        Polygon_Textures[pass])
                            : -1;
}

bool RuntimeMeshClass::Is_Vertex_Material_Pass(int pass) const {
    return Valid_Pass(pass) && Vertex_Materials[pass];
}

bool RuntimeMeshClass::Is_Polygon_Texture_Pass(int pass) const {
    return Valid_Pass(pass) && Polygon_Textures[pass];
}

bool RuntimeMeshClass::Is_Color_Array_In_Use(int array) const {
    return array >= 0 && array < COLOR_ARRAYS && Color_In_Use[array];
}

int RuntimeMeshClass::Get_Material_Index(int pass) const {
    return Valid_Pass(pass) ? Material_Index[pass] : -1;
}

int RuntimeMeshClass::Get_Texture_Index(int pass) const {
    return Valid_Pass(pass) ? Texture_Index[pass] : -1;
}

// ---- Building ----

bool RuntimeMeshClass::Add_Vertex() {
    // The polygon checks apply only when this vertex completes a triangle, that is, when the strip
    // already has two or more vertices.
    const int32_t v = Vertex_Count;
    const int32_t b = Strip_Vertex_Count;
    TriIndexStruct* triangles = Model->Get_Polygons();
    if (v >= Model->Get_Max_Vertices() ||
        (b >= 2 && (Polygon_Count >= Model->Get_Max_Polygons() || triangles == nullptr))) {
        // A refusal leaves counts, colours and materials unchanged.
        return false;
    }
    MeshMaterialSetClass& set = Model->Peek_Material_Set();
    for (int pass = MAX_PASSES - 1; pass >= 0; --pass) {
        // An index that yields no list entry leaves the vertex's slot as it was.
        if (Vertex_Materials[pass] && List_Material(Material_Index[pass]) != nullptr) {
            set.Set_Material(v, List_Material(Material_Index[pass]), pass);
        }
    }
    // A colour array released by Reset comes back when its vertex is written.
    for (int a = 0; a < COLOR_ARRAYS; ++a) {
        SharedColorArrayClass* colors = Color_In_Use[a] ? set.Get_Color_Array(a, true) : nullptr;
        if (colors != nullptr && v < colors->Get_Count()) {
            (*colors)[v] = Color_Word(Color[a]);
        }
    }
    Vertex_Count = v + 1;
    Strip_Vertex_Count = b + 1;
    Flags &= ~BOUNDS_VALID;
    // The first two vertices of a strip or fan only count; every later vertex adds one triangle.
    if (b < 2) {
        return true;
    }
    TriIndexStruct& triangle = triangles[Polygon_Count];
    // Fan triangles are (centre, previous, new). Strips alternate winding by the count after
    // increment: the third vertex gives (0,1,2), and the fourth gives (1,3,2).
    if (Fan_Mode != 0) {
        triangle = TriIndexStruct{{uint16_t(Fan_Center), uint16_t(v - 1), uint16_t(v)}};
    } else if (Is_Winding_Flipped()) {
        triangle = TriIndexStruct{{uint16_t(v - 2), uint16_t(v), uint16_t(v - 1)}};
    } else {
        triangle = TriIndexStruct{{uint16_t(v - 2), uint16_t(v - 1), uint16_t(v)}};
    }
    // Per-polygon textures are stored at this triangle's index.
    for (int pass = MAX_PASSES - 1; pass >= 0; --pass) {
        if (Polygon_Textures[pass] && List_Texture(Texture_Index[pass]) != nullptr) {
            set.Set_Texture(Polygon_Count, List_Texture(Texture_Index[pass]), pass, 0);
        }
    }
    ++Polygon_Count;
    // The model's current counts change only when a triangle is written, so a vertex without a
    // triangle is left out of bounds and drawing.
    Model->Set_Current_Counts(Polygon_Count, Vertex_Count);
    return true;
}

// The centre is the next vertex to be added. Fan_Mode is cleared only by Reset and Clear, not by
// End_Strip.
void RuntimeMeshClass::Begin_Fan() {
    Strip_Vertex_Count = 0;
    Fan_Mode = 1;
    Fan_Center = Vertex_Count;
}

// ---- Bounds, sorting and drawing ----

void RuntimeMeshClass::Get_Local_Bounding_Sphere(BallClass& out) const {
    // The model's Compute_Bounds override covers only the current vertices.
    if ((Flags & BOUNDS_VALID) == 0) {
        Model->Compute_Bounds(nullptr);
    }
    out = Model->Get_Local_Bounding_Sphere();
}

void RuntimeMeshClass::Get_Local_Bounding_Box(CenterBoxClass& out) const {
    if ((Flags & BOUNDS_VALID) == 0) {
        Model->Compute_Bounds(nullptr);
    }
    out = Model->Get_Local_Bounding_Box();
}

void RuntimeMeshClass::Set_Sort_Level(int level) {
    // The level is stored as int8_t.
    Sort_Level = int8_t(level);
    if (level != 0) {
        Model->Set_Flags(MeshShapeClass::SORTED, false);
    }
}

void RuntimeMeshClass::Render(RenderContextClass& context) {
    if (!Is_Shown() || Polygon_Count == 0) {
        return;
    }
    // Deferred meshes are neither culled nor drawn here.
    if (OV3D::Are_Static_Sort_Lists_Enabled() && Sort_Level != 0) {
        OV3D::Add_To_Static_Sort_List(this, Sort_Level);
        return;
    }
    // A box that the camera culls skips the draw.
    if (context.Camera.Cull_Box(Get_World_Bounding_Box())) {
        return;
    }
    DX8Wrapper::Set_Transform(D3DTS_WORLD, Mat44Class(Get_Transform()));
    Model->Render();
}

// ---- Screen-space form ----

ScreenRuntimeMeshClass::ScreenRuntimeMeshClass(int32_t max_polygons, int32_t max_vertices,
                                               float half_height)
    : RuntimeMeshClass(max_polygons, max_vertices), Half_Height(half_height) {}

// The defaulted copy constructor carries Half_Height into the clone.
RenderObjectClass* ScreenRuntimeMeshClass::Clone() const {
    return new ScreenRuntimeMeshClass(*this);
}

void ScreenRuntimeMeshClass::Set_Location_Screen(float x, float y) {
    // x 0..1 maps to -1..1, and y 0..1 maps to h..-h. With h = 0.75, (0.5, 0) becomes (0, 0.75, 0)
    // and (1, 1) becomes (1, -0.75, 0).
    Set_Location(2.0f * x - 1.0f, Half_Height - 2.0f * Half_Height * y, 0.0f);
}

void ScreenRuntimeMeshClass::Move_Vertex_Screen(int32_t index, float x, float y) {
    Move_Vertex(index, 2.0f * x - 1.0f, Half_Height - 2.0f * Half_Height * y, 0.0f);
}

void ScreenRuntimeMeshClass::Translate_Screen(float dx, float dy) {
    // Screen deltas scale as the positions do: dx 0.5 moves 1 unit, and a positive dy moves down.
    Translate(Float3Class(2.0f * dx, -2.0f * Half_Height * dy, 0.0f));
}
