#pragma once
// What the map needs of the screen it is shown on: the camera for picking.
// The in-game screen implements it; tests give their own.
#include <glm/glm.hpp>

struct SPickCamera {
    glm::mat4 view{1.0f};
    glm::mat4 projection{1.0f};
    // x, y, width, height of the viewport in screen pixels; depths 0 .. 1.
    glm::vec4 viewport{0.0f, 0.0f, 1.0f, 1.0f};
    float minDepth = 0.0f;
    float maxDepth = 1.0f;
    // The map view's origin: added to the point found on the plane y = 0.
    float originX = 0.0f;
    float originZ = 0.0f;
};

class CMapScreen {
public:
    virtual ~CMapScreen() = default;
    virtual SPickCamera GetPickCamera() const = 0;
};
