// Drawing the hierarchical level-of-detail model: the current level and the aggregates, and the
// pose and scene changes that reach its models.
#include "engine/lod/lod_hierarchy_obj.h"

#include "engine/scene/render_context.h"

int LodHierarchyObjClass::Get_Polygon_Count() const {
    int count = 0;
    if (Valid_Level(CurrentLevel)) {
        for (const ModelNode& node : Levels[size_t(CurrentLevel)].Models) {
            // Hidden models add nothing. Only the current level and the aggregates count, since
            // only they are drawn.
            count += node.Model->Is_Shown() ? node.Model->Get_Polygon_Count() : 0;
        }
    }
    for (const ModelNode& node : Aggregates.Models) {
        count += node.Model->Is_Shown() ? node.Model->Get_Polygon_Count() : 0;
    }
    return count;
}

void LodHierarchyObjClass::Render(RenderContextClass& context) {
    // A hidden model draws nothing, neither its levels nor its aggregates.
    if (!Is_Shown()) {
        return;
    }
    AnimatedRenderObjClass::Render(context);
    if (Valid_Level(CurrentLevel)) {
        for (const ModelNode& node : Levels[size_t(CurrentLevel)].Models) {
            node.Model->Render(context);
        }
    }
    for (const ModelNode& node : Aggregates.Models) {
        // With AGGREGATES_FOLLOW_LOD, each aggregate is set to this model's level number before
        // every draw, so an aggregate with levels of its own stays in step.
        if ((Flags & AGGREGATES_FOLLOW_LOD) != 0) {
            node.Model->Set_Lod_Level(CurrentLevel);
        }
        node.Model->Render(context);
    }
}

void LodHierarchyObjClass::Render_Visibility(RenderContextClass& context) {
    if (!Is_Shown()) {
        return;
    }
    AnimatedRenderObjClass::Render_Visibility(context);
    // The visibility-mask rasterizer always gets the most detailed level, whatever level is drawn.
    // With no levels the index is -1 and Valid_Level skips it.
    const int level = context.Visibility_Mode == RenderContextClass::VISIBILITY_MASK_RASTERIZER
                          ? int(Levels.size()) - 1
                          : CurrentLevel;
    if (Valid_Level(level)) {
        for (const ModelNode& node : Levels[size_t(level)].Models) {
            node.Model->Render_Visibility(context);
        }
    }
    for (const ModelNode& node : Aggregates.Models) {
        if ((Flags & AGGREGATES_FOLLOW_LOD) != 0) {
            node.Model->Set_Lod_Level(CurrentLevel);
        }
        node.Model->Render_Visibility(context);
    }
}

void LodHierarchyObjClass::Set_Transform(const Mat34Class& transform) {
    AnimatedRenderObjClass::Set_Transform(transform);
    // Models are not moved here. The dirty flag defers the work to Update_Sub_Object_Transforms,
    // which the collision tests call before using the models.
    Flags |= SUB_OBJECT_TRANSFORMS_DIRTY;
}

void LodHierarchyObjClass::Set_Position(const Float3Class& position) {
    AnimatedRenderObjClass::Set_Position(position);
    Flags |= SUB_OBJECT_TRANSFORMS_DIRTY;
}

void LodHierarchyObjClass::Set_Combo_Animation(AnimBlendSetClass* set) {
    // A new animation changes the bone poses, so the models on those bones must be placed again,
    // as with a new transform.
    AnimatedRenderObjClass::Set_Combo_Animation(set);
    Flags |= SUB_OBJECT_TRANSFORMS_DIRTY;
}

void LodHierarchyObjClass::Set_Blend_Animation(HAnimClass* anim0, float frame0, HAnimClass* anim1,
                                               float frame1, float percentage) {
    AnimatedRenderObjClass::Set_Blend_Animation(anim0, frame0, anim1, frame1, percentage);
    Flags |= SUB_OBJECT_TRANSFORMS_DIRTY;
}

void LodHierarchyObjClass::Set_Animation(HAnimClass* anim, float frame, int play_mode) {
    AnimatedRenderObjClass::Set_Animation(anim, frame, play_mode);
    Flags |= SUB_OBJECT_TRANSFORMS_DIRTY;
}

void LodHierarchyObjClass::Clear_Animation() {
    AnimatedRenderObjClass::Clear_Animation();
    Flags |= SUB_OBJECT_TRANSFORMS_DIRTY;
}

void LodHierarchyObjClass::On_Added_To_Scene(SceneClass* scene) {
    RenderObjectClass::On_Added_To_Scene(scene);
    // Only the current level's models are registered with the scene, and Change_Level moves that
    // registration when the level changes. Aggregates are always registered.
    if (Valid_Level(CurrentLevel)) {
        for (const ModelNode& node : Levels[size_t(CurrentLevel)].Models) {
            node.Model->On_Added_To_Scene(scene);
        }
    }
    for (const ModelNode& node : Aggregates.Models) {
        node.Model->On_Added_To_Scene(scene);
    }
}

void LodHierarchyObjClass::On_Removed_From_Scene(SceneClass* scene) {
    // Models are taken out before this object itself, the reverse of the order used when adding.
    if (Valid_Level(CurrentLevel)) {
        for (const ModelNode& node : Levels[size_t(CurrentLevel)].Models) {
            node.Model->On_Removed_From_Scene(scene);
        }
    }
    for (const ModelNode& node : Aggregates.Models) {
        node.Model->On_Removed_From_Scene(scene);
    }
    RenderObjectClass::On_Removed_From_Scene(scene);
}
