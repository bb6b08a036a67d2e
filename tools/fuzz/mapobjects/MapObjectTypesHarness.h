#pragma once
// The map object types' fuzz target: the input as the text of a .gfx file
// read into the game's graphics on the recording device, whose "flagType",
// "projectionType" and "maskedShieldType" blocks become the game's types;
// each flag type builds its cloth, each projection type is evaluated at
// times before, during and long after its life and drawn onto a target, and
// each masked shield type (its pictures never read: the names must not reach
// the disc) is picked on, inside and outside its box. Promises: no crash; the
// cloth always has its 80 vertices and 78 triangles; a decal once done stays
// done; no point on a masked shield's border or outside it is inside it.
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// An empty string when the run kept its promises, else what broke.
std::string FuzzMapObjectTypes(const uint8_t* data, size_t size);

// Hand-written seeds: file name and bytes.
std::vector<std::pair<std::string, std::string>> MakeMapObjectTypesSeeds();
