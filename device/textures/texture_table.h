#pragma once
// Work over every live texture (live_textures.h): the idle release, and the texture memory sums
// and counts. A size is the sum of the level sizes of a texture's Direct3D texture.

// Unloads every initialised texture with an inactivation time that was not used for the given
// number of milliseconds (0: its own inactivation time and extra allowance), unless a loader
// job holds it or it is locked; every idle texture records the time as its idle-unload time.
void Release_Idle_Textures(unsigned int idle_milliseconds);

// Textures not initialised (showing a preview).
int Get_Total_Preview_Texture_Size();
int Get_Total_Texture_Size();
int Get_Total_Plus_Texture_Size();
int Get_Total_Locked_Texture_Size();
int Get_Texture_Count();
int Get_Plus_Texture_Count();
int Get_Locked_Texture_Count();
int Get_Initialized_Texture_Count();
