#pragma once
// Where gfxdemo's meshes scene (SceneMeshes.cpp) puts its objects, for the
// tests that probe its pictures: the types it reads from gfxdemo_meshes.gfx
// and each object's place (the crates' and the panel's centres, the water's
// origin).
#include "graphics/Matrix.h"

inline constexpr const char* kMeshesTypesFile = "gfx/gfxdemo_meshes.gfx";
inline constexpr const char* kMeshesCrateType = "GfxDemoCrate";
inline constexpr const char* kMeshesPanelType = "GfxDemoPanel";
inline constexpr const char* kMeshesWaterType = "GfxDemoWater";

inline constexpr SVector3 kMeshesLitCrate{-2.2f, 0.0f, 1.5f};
inline constexpr SVector3 kMeshesNormalMapCrate{0.0f, 0.0f, 1.5f};
inline constexpr SVector3 kMeshesRedCrate{2.2f, 0.0f, 1.5f};
inline constexpr SVector3 kMeshesPanel{-1.5f, 0.3f, -2.5f};
inline constexpr SVector3 kMeshesWater{1.5f, 0.3f, -2.5f};
