// The installed model reader, and the null reader used until the platform
// installs its own.
#include "graphics/MeshLoader.h"

namespace {

// Reads nothing: every file is an empty model.
bool LoadWithoutMeshLoader(const std::string&, SMeshFile&, std::string&) { return true; }

FMeshLoader g_meshLoader = &LoadWithoutMeshLoader;

}  // namespace

void SetMeshLoader(FMeshLoader loader) { g_meshLoader = loader ? loader : &LoadWithoutMeshLoader; }

FMeshLoader GetMeshLoader() { return g_meshLoader; }

bool LoadMeshFile(const std::string& path, SMeshFile& file, std::string& error) {
    file = SMeshFile{};
    error.clear();
    return g_meshLoader(path, file, error);
}
