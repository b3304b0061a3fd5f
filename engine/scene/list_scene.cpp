/*
 * Implements the list scene, where each list entry holds one reference, added on insert and
 * released on removal. A render first runs Visibility_Check unless it already ran since the last
 * render. It then runs the frame updates and loads up to four lights into the device. Finally it
 * draws the visible objects through their hooks. Post_Render then takes the release list's objects
 * out of the scene. Iterators walk the object list, and Compute_Point_Visibility casts a
 * camera-to-point segment against each object in turn.
 */
#include "engine/scene/list_scene.h"

#include "device/wrapper/dx8_wrapper.h"
#include "engine/objects/camera.h"
#include "engine/objects/light_object.h"
#include "engine/objects/render_object_base.h"
#include "engine/scene/render_context.h"
#include "engine/scene/render_hook.h"
#include "math/classify/shape_classify.h"
#include "math/queries/query_records.h"

#include <new>

namespace {

// Lights past the fourth in the light list get no device slot.
constexpr int MAX_SCENE_LIGHTS = 4;
// The collision mask given to the segment cast in Compute_Point_Visibility.
constexpr int32_t POINT_VISIBILITY_MASK = 4;

class ListSceneIterator : public SceneIterator {
public:
    // The iterator starts at the head of the list at once. Flag is only stored and returned by
    // Get_Flag.
    ListSceneIterator(const RenderObjectListClass& list, bool flag) : List(list), Flag(flag) {
        First();
    }
    void First() override { Walk.Start(List); }
    void Next() override { Walk.Next(); }
    bool Is_Done() const override { return Walk.Is_Done(); }
    RenderObjectClass* Current_Item() const override {
        return static_cast<RenderObjectClass*>(Walk.Peek_Obj());
    }
    bool Get_Flag() const { return Flag; }

private:
    // A reference to the scene's list, so the iterator must not outlive the scene.
    const RenderObjectListClass& List;
    ObjectListIteratorClass Walk;
    bool Flag;
};

// Draws one object, asking its render hook first when it has one.
void Render_Through_Hook(RenderObjectClass* object, RenderContextClass& context) {
    RenderHookClass* hook = object->Peek_Render_Hook();
    if (hook == nullptr) {
        object->Render(context);
        return;
    }
    // Post_Render is still called when Pre_Render declines the draw.
    if (hook->Pre_Render(object, context)) {
        object->Render(context);
    }
    hook->Post_Render(object, context);
}

} // namespace

// Only members of the object list are told they are leaving the scene; the other three lists just
// drop their references.
ListSceneClass::~ListSceneClass() {
    Empty_List(ObjectList, this);
    Empty_List(UpdateList, nullptr);
    Empty_List(LightList, nullptr);
    Empty_List(ReleaseList, nullptr);
}

void ListSceneClass::Empty_List(RenderObjectListClass& list, ListSceneClass* scene) {
    // Objects are removed from the head until the list is empty. The scene callback runs before
    // the list's reference is dropped.
    while (RenderObjectClass* object = list.Remove_First()) {
        if (scene != nullptr) {
            object->On_Removed_From_Scene(scene);
        }
        object->Release_Ref();
    }
}

void ListSceneClass::Add_Render_Object(RenderObjectClass* object) {
    // The object is notified even when it is already listed. Only a fresh insert takes a
    // reference, so adding an object twice does not raise its count twice.
    object->On_Added_To_Scene(this);
    if (ObjectList.Prepend(object, true)) {
        object->Add_Ref();
    }
}

void ListSceneClass::Remove_Render_Object(RenderObjectClass* object) {
    // The object is notified even when it is not listed. The reference is released only when
    // Remove actually found the object.
    object->On_Removed_From_Scene(this);
    if (ObjectList.Remove(object)) {
        object->Release_Ref();
    }
}

SceneIterator* ListSceneClass::Create_Iterator(bool flag) {
    // Returns null if allocation fails. The result is freed with Destroy_Iterator.
    return new (std::nothrow) ListSceneIterator(ObjectList, flag);
}

void ListSceneClass::Destroy_Iterator(SceneIterator* iterator) {
    delete iterator;
}

// Maps a registration kind to its list. Any other kind gives null, and Register and Unregister
// then do nothing.
RenderObjectListClass* ListSceneClass::List_Of(RegType kind) {
    switch (kind) {
    case ON_FRAME_UPDATE:
        return &UpdateList;
    case LIGHT:
        return &LightList;
    case RELEASE:
        return &ReleaseList;
    }
    return nullptr;
}

void ListSceneClass::Register(RenderObjectClass* object, RegType kind) {
    RenderObjectListClass* list = List_Of(kind);
    if (list == nullptr || object == nullptr) {
        return;
    }
    // Lights are appended, so the lights registered first keep the first device slots; other kinds
    // are placed at the head.
    const bool added = kind == LIGHT ? list->Append(object, true) : list->Prepend(object, true);
    if (added) {
        object->Add_Ref();
    }
}

void ListSceneClass::Unregister(RenderObjectClass* object, RegType kind) {
    RenderObjectListClass* list = List_Of(kind);
    if (list != nullptr && object != nullptr && list->Remove(object)) {
        object->Release_Ref();
    }
}

void ListSceneClass::Remove_All_Render_Objects() {
    Empty_List(ObjectList, this);
}

void ListSceneClass::Visibility_Check(CameraObjClass& camera) {
    for (TypedObjectListIteratorClass<RenderObjectClass> it(ObjectList); !it.Is_Done(); it.Next()) {
        RenderObjectClass* object = it.Peek_Obj();
        // Objects flagged always-in-view skip the frustum test.
        if (object->Is_Always_In_View() != 0) {
            object->Set_In_View(true);
        } else {
            const int32_t side =
                ShapeTestClass::Classify(camera.Get_Frustum(), object->Get_World_Bounding_Sphere());
            // Any classification except SIDE_FRONT marks the object as in view.
            object->Set_In_View(side != SIDE_FRONT);
        }
        if (object->Is_Visible() &&
            (object->Get_Flags() & RenderObjectClass::SKIP_PREPARE_LOD) == 0) {
            object->Prepare_Lod(camera);
        }
    }
    // Lets the next Customized_Render skip its own check; that render then clears the flag again.
    VisibilityChecked = true;
}

void ListSceneClass::Customized_Render(RenderContextClass& context) {
    if (!VisibilityChecked) {
        Visibility_Check(context.Camera);
    }
    // The flag is cleared at once, so an earlier check serves at most one render.
    VisibilityChecked = false;

    for (TypedObjectListIteratorClass<RenderObjectClass> it(UpdateList); !it.Is_Done(); it.Next()) {
        it.Peek_Obj()->On_Frame_Update();
    }

    DeviceStateBlock& pending = DX8Wrapper::Peek_Pending_State();
    // All device lights are switched off and marked changed before the scene's lights are set, so
    // lights from the previous frame do not stay on.
    for (int i = 0; i < DeviceStateBlock::LIGHT_COUNT; ++i) {
        pending.Light_Enabled[i] = 0;
    }
    pending.Dirty |= DeviceStateBlock::LIGHTS_CHANGED;
    int index = 0;
    for (TypedObjectListIteratorClass<RenderObjectClass> it(LightList);
         !it.Is_Done() && index < MAX_SCENE_LIGHTS; it.Next()) {
        // A list member that is not a LightClass still uses up a slot. For example, [light, mesh,
        // light] sets slots 0 and 2 and leaves slot 1 disabled.
        if (const LightClass* light = dynamic_cast<const LightClass*>(it.Peek_Obj())) {
            DX8Wrapper::Set_Light(index, light->Get_Light_Values());
        }
        ++index;
    }

    for (TypedObjectListIteratorClass<RenderObjectClass> it(ObjectList); !it.Is_Done(); it.Next()) {
        RenderObjectClass* object = it.Peek_Obj();
        if (object->Is_Visible()) {
            Render_Through_Hook(object, context);
        }
    }
}

void ListSceneClass::Post_Render(RenderContextClass& /*context*/) {
    for (TypedObjectListIteratorClass<RenderObjectClass> it(ReleaseList); !it.Is_Done();
         it.Next()) {
        RenderObjectClass* object = it.Peek_Obj();
        // Objects inside a container are removed through the container; all others leave the scene
        // directly.
        if (RenderObjectClass* container = object->Get_Container()) {
            container->Remove_Sub_Object(object);
        } else {
            object->Remove_From_Scene();
        }
    }
    // The list is emptied after the walk, which drops its references without a scene callback.
    Empty_List(ReleaseList, nullptr);
}

float ListSceneClass::Compute_Point_Visibility(RenderContextClass& context,
                                               const Float3Class& point) {
    SweepHitStruct hit;
    SegmentSweepTestClass test;
    test.Result = &hit;
    test.Mask = POINT_VISIBILITY_MASK;
    test.Hit_Object = nullptr;
    test.Segment = SegmentClass(context.Camera.Get_Position(), point);
    test.User_Word = 0;
    for (TypedObjectListIteratorClass<RenderObjectClass> it(ObjectList); !it.Is_Done(); it.Next()) {
        it.Peek_Obj()->Cast_Ray(test);
        // A hit fraction other than 1.0 counts as blocked, and the first such object ends the
        // search.
        if (hit.Fraction != 1.0f) {
            return 0.0f;
        }
    }
    return 1.0f;
}
