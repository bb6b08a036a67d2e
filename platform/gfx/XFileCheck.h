#pragma once
// The model library reads a .x file's indices without checking them: a face
// naming a vertex past the list, or a normal face of another size than its
// face, makes it read outside its own arrays. Before a file reaches it, this
// check reads the text form's meshes (vertices, faces, normals and their
// faces, texture coordinates, vertex colours, skin weights, material lists)
// and refuses every count and index that does not fit; binary and compressed
// .x files are refused whole (the game's models are text).
#include <cstddef>
#include <cstdint>
#include <string>

// True when the bytes may be handed to the model library; else false with why.
bool CheckXFileText(const uint8_t* bytes, size_t size, std::string& error);
