#pragma once
// gfxdemo's run: the options read from the command line, the graphics on
// the GL device (or on the recording device with --record), the scene built
// and drawn through the real frame for the frames asked, then the shot, the
// call log and the figures.
#include <cstdint>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "DemoScene.h"

// False (with the reason in error) for an unknown option or a bad value.
bool ParseDemoOptions(const std::vector<std::string>& arguments, SDemoOptions& options, std::string& error);

// The exit code: 0 when every frame ran, 1 when the device, the data or the
// scene could not be made, or the shot not written. Reports go to out.
int RunDemo(const SDemoOptions& options, std::ostream& out);

// Whether a screen frame was drawn (false while the device is lost or being
// reset); timed objects are updated either way. With a shot, the frame's
// pixels are read before it is presented.
bool DrawDemoFrame(CDemoWorld& world, CDemoScene& scene, std::vector<uint32_t>* shot);

class CRecordingGraphicsDevice;
struct SDL_Window;

// One run: the device, the graphics with the demo's types, the scene, and
// the frames one by one on the demo's clock (tests drive it directly).
class CDemoSession {
public:
    explicit CDemoSession(const SDemoOptions& options);
    ~CDemoSession();
    CDemoSession(const CDemoSession&) = delete;
    CDemoSession& operator=(const CDemoSession&) = delete;

    // False, with the reason on out, when the device, the data or the scene
    // cannot be made.
    bool Start(std::ostream& out);
    // One frame, then the clock moves by the frame time.
    bool DrawFrame(std::vector<uint32_t>* shot);
    // The device is lost from the next frame's check on.
    void LoseDevice();

    CGraphics& GetGraphics();
    CDemoWorld& GetWorld();
    // The GL window; null on the recording device.
    SDL_Window* GetWindow() const;
    CRecordingGraphicsDevice* GetRecorder() const;
    int32_t GetLostCount() const;
    int32_t GetResetCount() const;

private:
    struct SState;
    std::unique_ptr<SState> m_state;
};
