#pragma once
// What the map needs of the screen it is shown on: the camera for picking,
// and the queue of map refreshes the provinces ask for when what the map
// shows of them changes. The in-game screen implements it; tests give their
// own.
#include <cstdint>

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

// The point of the camera's view at a screen point and a depth (0 near, 1
// far): screen to normalised device coordinates (y down on screen), then
// back through the inverse of projection times view.
inline glm::vec3 UnprojectPick(const SPickCamera& camera, const glm::mat4& inverse, float screenX, float screenY,
                               float depth) {
    const float nx = (screenX - camera.viewport.x) / camera.viewport.z * 2.0f - 1.0f;
    const float ny = 1.0f - (screenY - camera.viewport.y) / camera.viewport.w * 2.0f;
    const float nz = camera.minDepth + depth * (camera.maxDepth - camera.minDepth);
    const glm::vec4 p = inverse * glm::vec4(nx, ny, nz, 1.0f);
    return glm::vec3(p) / p.w;
}

// The flags of a map refresh; a screen ORs them into its pending refresh.
enum EMapUpdate : int32_t {
    MAP_UPDATE_PROVINCE = 1,
    MAP_UPDATE_FOG_OF_WAR = 2,
    MAP_UPDATE_DISCOVERY = 4,
    MAP_UPDATE_WINTER_STARTED = 8,
    MAP_UPDATE_WINTER_LEVEL = 16,
    MAP_UPDATE_OWNER_COLOURS = 256,
};

// What the map shows; the in-game screen switches between them.
enum EMapMode : int32_t {
    MAP_MODE_TERRAIN = 0,
    MAP_MODE_POLITICAL = 1,
    MAP_MODE_RELIGION = 2,
    MAP_MODE_EMPIRE = 3,
    MAP_MODE_TRADE = 4,
    MAP_MODE_RELATIONS = 5,
    MAP_MODE_REGION = 6,
    MAP_MODE_CULTURE = 7,
};

class CMapScreen {
public:
    virtual ~CMapScreen() = default;
    virtual SPickCamera GetPickCamera() const = 0;
    // Queues a refresh of the flags for the province (0: none in particular);
    // a screen that draws no map ignores it.
    virtual void QueueMapUpdate(int32_t /*flags*/, int32_t /*provinceId*/) {}
    // The local player learnt of the province by the spread of knowledge; the
    // screen lists it among the newly discovered ones.
    virtual void AddDiscoveredProvince(int32_t /*provinceId*/) {}
    // Which provinces the player sees, worked out again (the player's fog of
    // war); a screen that draws no map keeps none.
    virtual void UpdateVisibility() {}
    // The map mode shown (EMapMode); a screen without map modes shows the
    // political map.
    virtual int32_t GetMapMode() const { return MAP_MODE_POLITICAL; }
    // The province whose panel the screen shows (0 while it is closed): the
    // diplomatic map mode is seen from its owner.
    virtual int32_t GetShownProvince() const { return 0; }
    // The front end's bookmark map shows every province as it is.
    virtual bool IsFrontEnd() const { return false; }
};
