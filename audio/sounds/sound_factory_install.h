#pragma once
// Installs the sound classes as the audio manager's makers of 2D, 3D and emulated sounds and its
// lookup by ID; the other creators of the manager's factory are kept.

void Install_Sound_Object_Factory();
