#pragma once
// A debugging table of meshes by id: a mesh marked disabled here is skipped by the mesh renderer
// while the table is enabled. Nothing in the program fills it; Add_Debug_Mesh is for tools.

#include <cstdint>
#include <string>

class Mesh;

// Turns the table on (nothing turns it off).
void Enable_Mesh_Debug_List();
bool Is_Mesh_Debug_List_Enabled();
// Adds mesh under its unique id (one reference held); false when the table cannot grow.
bool Add_Debug_Mesh(Mesh* mesh);
// With the table on: four line breaks, then one line per entry in bucket order (at most 21);
// empty while off.
void Get_Mesh_Debug_Text(std::string& text);
// Drops every entry's reference and empties the table.
void Release_Mesh_Debug_List();
// The mesh with the id, its disabled mark set or cleared; null when the table is off or the id
// is absent.
Mesh* Disable_Debug_Mesh(uint32_t id);
Mesh* Enable_Debug_Mesh(uint32_t id);
void Disable_All_Debug_Meshes();
void Enable_All_Debug_Meshes();
