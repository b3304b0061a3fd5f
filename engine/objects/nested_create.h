#pragma once
// Creation of the models that composite models name. A model that names itself, directly or
// through others, is refused, and one outermost creation makes at most MAX_OBJECTS objects, so a
// malformed model file can neither recurse without end nor multiply its objects without bound.

class RenderObjectClass;

class NestedCreationScope {
public:
    static constexpr int MAX_DEPTH = 64;
    static constexpr int MAX_OBJECTS = 1 << 18;

    // Enters the creation of the named model.
    explicit NestedCreationScope(const char* name);
    ~NestedCreationScope();
    NestedCreationScope(const NestedCreationScope&) = delete;
    NestedCreationScope& operator=(const NestedCreationScope&) = delete;

    // False when the model is already being created further out, or a limit is reached.
    bool Allowed() const { return IsAllowed; }

    // The asset manager's object of that name, counted against the limit; null when refused.
    static RenderObjectClass* Create_Sub_Object(const char* name);

private:
    bool IsAllowed = false;
};
