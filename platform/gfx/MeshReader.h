#pragma once
// The model reader the GL back end installs (graphics/MeshLoader.h): .x files
// through the model library, whose headers only MeshReader.cpp includes.
// Coordinates, texture coordinates, winding and matrices come back as the
// file writes them (left-handed, row vectors).
#include <cstddef>
#include <cstdint>
#include <string>

struct SMeshFile;

bool ReadMeshFile(const std::string& path, SMeshFile& file, std::string& error);
// The same from bytes in memory (the fuzz target's way in); hint is the
// format's extension, such as "x".
bool ReadMeshMemory(const uint8_t* bytes, size_t size, const char* hint, SMeshFile& file, std::string& error);
// Installs ReadMeshFile as the engine's model reader.
void InstallMeshReader();
