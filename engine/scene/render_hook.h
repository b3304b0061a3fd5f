#pragma once
// A render object's optional render hook: owned by the object, asked before the scene or the
// static sort list draws it, and told afterwards in every case.

class RenderContextClass;
class RenderObjectClass;

class RenderHookClass {
public:
    virtual ~RenderHookClass() = default;
    // Whether the object is drawn this time.
    virtual bool Pre_Render(RenderObjectClass* /*object*/, RenderContextClass& /*context*/) {
        return true;
    }
    virtual void Post_Render(RenderObjectClass* /*object*/, RenderContextClass& /*context*/) {}
};
