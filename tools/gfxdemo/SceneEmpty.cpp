// --scene empty: nothing to draw; the frame's own cost (clear, the empty
// passes, present).
#include "DemoScene.h"

namespace {

class CEmptyDemoScene : public CDemoScene {
public:
    bool Build(CDemoWorld& world) override {
        world.MakeView(0, 10, -10, 0, 0, 0);
        return true;
    }
};

const CDemoSceneRegistration kEmptyDemoScene("empty", [] { return std::unique_ptr<CDemoScene>(new CEmptyDemoScene); });

}  // namespace
