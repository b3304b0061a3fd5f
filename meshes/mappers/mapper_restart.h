#pragma once
// Restarting the texture-coordinate animations of a whole object.

class RenderObjectClass;

// Every mesh in object's tree whose materials hold an animated mapper has all of its mappers
// restarted. With make_unique the mesh first takes its own model and materials, so that only its
// own animations restart and only its own material keys change.
void Restart_Animated_Mappers(RenderObjectClass* object, bool make_unique);
