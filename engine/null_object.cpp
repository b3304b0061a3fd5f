#include "engine/null_object.h"

#include <new>

RenderObjectClass* EmptyPrototypeClass::Create() {
    return new (std::nothrow) EmptyObjClass(Name);
}

EmptyPrototypeClass& EmptyPrototypeClass::Built_In() {
    // Never destroyed: lookups may run from other objects' destructors at exit.
    static EmptyPrototypeClass* prototype = new EmptyPrototypeClass("NULL");
    return *prototype;
}
