#pragma once
// gfxdemo's GUI mode in 3D: a window's own 3D view, as a screen makes one
// over its window for the models and 3D buttons it shows. The script line
//   view3d WINDOW
// makes a view with CGraphics::CreateView over the window's rectangle, its
// camera at the demo's 3D place (eye (0, 1.5, -24.5) looking at (0, 0, -20),
// behind the demo's full-screen camera, which so never sees nor picks what
// stands there), lights the demo's scene with "MapSetLight" and from then on
// draws that scene through the view in every frame, under the 2D layers. The
// window's 3D buttons tell what they do as "OnClick NAME" ... lines of the
// script's dump. The 3D objects of a window made in the demo's scene stand
// there when their types place them near (0, 0, -20). Two more lines put
// the interface's sample effects into the demo's scene:
//   fountain X Y Z (the particle type "fountain", a tenth of its size; its
//     sparks drawn from the 15-bit generator seeded 1, which is seeded 1
//     again after, as the process starts it; one step a frame)
//   flare X Y Z (six points laid out by hand, drawn through the flare type
//     "muzzleflare" as its particle effects have theirs drawn)
//   lose (the device is lost at once; the next frames draw nothing until
//     the graphics have released and restored what they keep on it)
#include <functional>
#include <memory>
#include <string>
#include <vector>

class CDemoScene;
class CDemoWorld;
class CFlareType;
class CGuiObject;
class CScene;
class C3dObject;
struct SVector3;

// What the 3D lines made: the views and the observers of the 3D buttons.
class CDemo3dViews;
struct CDemo3dViewsDeleter {
    void operator()(CDemo3dViews* views) const;
};
using CDemo3dViewsPtr = std::unique_ptr<CDemo3dViews, CDemo3dViewsDeleter>;

bool IsView3dVerb(const std::string& command);
// One view3d line. The demo's scene is wrapped once, so that the frame draws
// the views; find gives the widget of a name; events receive the notes.
bool RunView3dLine(CDemoWorld& world, std::unique_ptr<CDemoScene>& scene, const std::vector<std::string>& words,
                   const std::function<CGuiObject*(const std::string&)>& find, std::vector<std::string>& events,
                   std::string& error, CDemo3dViewsPtr& views);

// The flare line's picture: six points of the flare type on a rising line,
// filled and drawn every frame as a particle effect has its points drawn,
// standing still. No particle effect is made: each seeds its own generator
// with the count of effects made in the process, which later pictures count
// on. Shown at the place in the scene, which owns it.
C3dObject* AddStillFlarePoints(CScene& scene, CFlareType& type, const SVector3& place);
