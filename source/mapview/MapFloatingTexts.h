#pragma once
// Texts that rise from a province on the 3D map and fade (the money of a
// looted province, a battle's losses, a siege's news): a rising map text of
// the named "animatedmaptext" type carrying the text given, standing over
// the province's unit position, the given height above the ground. The
// graphics' timed objects move it and delete it once it has risen.
#include <string>

class C3dObject;
class CKT7GraphicalMap;
class CGraphics;
class CProvince;
class CScene;

// The text made (shown, timed), or null: no rising text type of the name (an
// error line once per name) or no map object for the province.
C3dObject* ShowFloatingText(CKT7GraphicalMap& holder, CGraphics& graphics, CScene& scene, const CProvince& province,
                            const std::string& textType, const std::string& text, float height);
