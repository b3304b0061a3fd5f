#pragma once
// The scene that keeps its objects in lists: every object, the objects updated each render, the
// lights (the first four go to the device) and the objects to take out after the render. Each
// list holds a reference to its members. The render culls against the camera, prepares the level
// of detail of what is visible and draws the visible objects through their render hooks.

#include "engine/scene/scene.h"
#include "foundation/containers/multi_list.h"

class CameraObjClass;

using RenderObjectListClass = TypedObjectListClass<RenderObjectClass>;

class ListSceneClass : public SceneBaseClass {
public:
    ListSceneClass() = default;
    // Empties all four lists, dropping every reference.
    ~ListSceneClass() override;

    // At the head of the object list, with a reference when not listed yet.
    void Add_Render_Object(RenderObjectClass* object) override;
    void Remove_Render_Object(RenderObjectClass* object) override;
    SceneIterator* Create_Iterator(bool flag = false) override;
    void Destroy_Iterator(SceneIterator* iterator) override;
    void Register(RenderObjectClass* object, RegType kind) override;
    void Unregister(RenderObjectClass* object, RegType kind) override;
    // 1.0 when a ray from the camera to the point hits no object of the scene, else 0.0.
    float Compute_Point_Visibility(RenderContextClass& context, const Float3Class& point) override;

    virtual int Get_List_Scene_Kind() const { return 1; }
    virtual void Remove_All_Render_Objects();
    // Sets each object's in-view flag from the camera's frustum and prepares the level of detail
    // of the visible ones. The next render then skips its own check.
    virtual void Visibility_Check(CameraObjClass& camera);

    int Get_Object_Count() const { return ObjectList.Count(); }
    const RenderObjectListClass& Peek_Object_List() const { return ObjectList; }
    const RenderObjectListClass& Peek_Light_List() const { return LightList; }

protected:
    void Customized_Render(RenderContextClass& context) override;
    // Takes every object of the release list out of the scene.
    void Post_Render(RenderContextClass& context) override;

private:
    static void Empty_List(RenderObjectListClass& list, ListSceneClass* scene);
    RenderObjectListClass* List_Of(RegType kind);

    bool VisibilityChecked = false;
    RenderObjectListClass ObjectList;
    RenderObjectListClass UpdateList;
    RenderObjectListClass LightList;
    RenderObjectListClass ReleaseList;
};
