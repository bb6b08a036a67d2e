#pragma once
// --scene units: two unit models of the set "latingfx_2" marching, the left
// in a red owner's colours and the right in a blue one's, with the map
// effects (SceneUnitsEffects.h) in front: an arrow of three legs and a smoke
// column. The models take their time from the demo's clock, so a shot at a
// given frame is always the same.
// --bench units500: five hundred marching models in a 25 x 20 grid.
#include <memory>

#include "graphics/Matrix.h"

class CDemoScene;
class CDemoWorld;
class CSmallAvatar;
class CUnitsEffects;

// Where the tests look: points on each model's coat (its owner's first
// colour) and face (the picture's own), and a box around the left model's
// legs, in world space.
struct SUnitsProbes {
    SVector3 redCoat;
    SVector3 redFace;
    SVector3 blueCoat;
    SVector3 blueFace;
    SVector3 legsLow;
    SVector3 legsHigh;
};

class CUnitsScene;
// The units scene of the session's world, or null when another scene runs.
CUnitsScene* GetUnitsScene();
const SUnitsProbes& GetUnitsProbes(const CUnitsScene& scene);
const CUnitsEffects* GetUnitsEffects(const CUnitsScene& scene);
CSmallAvatar* GetUnitsModel(const CUnitsScene& scene, bool red);
