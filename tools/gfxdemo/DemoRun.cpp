/*
 * Runs one named demo scene for a number of frames, on a hidden OpenGL window or on a device that
 * records its calls. Options are parsed first, then a session enters the data folder, makes the
 * device, graphics, world and scene, and draws frame by frame. The session's state is shared by
 * all its steps: the clock reads its time, which moves only after a frame, and the loss of the
 * device is timed by its frame number. The session must be started successfully before a frame is
 * drawn, and it takes everything down in a fixed order. The runner reports the results as text and
 * as an exit code.
 */
#include "DemoRun.h"

#include <SDL.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <ostream>
#include <sstream>
#include <utility>

#include "data/Reader.h"
#include "data/TextLexer.h"
#include "platform/LinuxSystem.h"
#include "platform/gfx/GlGraphicsDevice.h"
#include "graphics/GraphicalObject.h"
#include "graphics/Graphics.h"
#include "graphics/GraphicsDevice.h"
#include "graphics/RecordingGraphicsDevice.h"
#include "graphics/RenderView.h"
#include "graphics/Scene.h"
#include "settings/GraphicsSettings.h"
#include "system/Clock.h"
#include "system/System.h"

namespace {

// Time moves by the fixed frame step after each frame, never by the wall clock.
class CDemoClock : public CClock {
public:
    // Keeps the pointer, not the value, so the number must outlive the clock and each change to it
    // shows at the next GetTime.
    explicit CDemoClock(const double* now) : m_now(now) {}
    void Start() override {}
    void Reset() override {}
    void Stop() override {}
    void Resume() override {}
    double GetTime() override { return *m_now; }
    bool IsRunning() override { return true; }

private:
    const double* m_now;
};

// Counts what the device's loss and reset tell it.
class CDemoListener : public CLostDeviceInterface {
public:
    void OnLostDevice() override { ++lost; }
    void OnResetDevice() override { ++reset; }
    int32_t lost = 0;
    int32_t reset = 0;
};

bool ParseDemoSize(const std::string& text, int32_t& width, int32_t& height) {
    const size_t x = text.find('x');
    if (x == std::string::npos) return false;
    char* end = nullptr;
    const long w = std::strtol(text.c_str(), &end, 10);
    // The first number must end exactly at the 'x': "800x600" passes, "80 x600" does not. An empty
    // number reads as 0 and falls to the lower bound below, as in "x600" or "800x".
    if (end != text.c_str() + x) return false;
    const long h = std::strtol(text.c_str() + x + 1, &end, 10);
    // The upper bound also catches numbers too large for long, which strtol clamps. Width and
    // height are written only once both are good, so a refused text leaves them alone.
    if (*end != '\0' || w < 1 || h < 1 || w > 8192 || h > 8192) return false;
    width = int32_t(w);
    height = int32_t(h);
    return true;
}

// A file that cannot be opened makes the constructors throw, which is turned into a message here.
// Errors in the content are collected by the reader instead, so all of them are printed before the
// result is given.
bool ReadDemoTypes(CGraphics& graphics, const std::string& path, std::ostream& out) {
    std::unique_ptr<CReader> reader;
    try {
        reader = std::make_unique<CReader>(std::make_unique<CTextLexer>(path), path);
    } catch (const std::exception&) {
        out << "gfxdemo: cannot open " << path << "\n";
        return false;
    }
    graphics.Read(*reader);
    for (const SReaderError& error : reader->GetErrors()) out << "gfxdemo: " << path << ": " << error.GetText() << "\n";
    return reader->GetErrors().empty();
}

// The window and GL device, or the recording device.
struct SDemoDevice {
    SDL_Window* window = nullptr;
    std::unique_ptr<CGraphicsDevice> device;
    CRecordingGraphicsDevice* recorder = nullptr;
    CGlGraphicsDevice* gl = nullptr;

    // The GL device needs its window, so it goes first. It is still held here only if the graphics
    // never took it over. A window also means the video subsystem was started, hence the same test
    // for both.
    ~SDemoDevice() {
        device.reset();
        if (window) SDL_DestroyWindow(window);
        if (window) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
};

bool MakeDemoDevice(const SDemoOptions& options, SDemoDevice& made, std::ostream& out) {
    // A record path alone decides for the recording device, and SDL video is then never started.
    // The plain pointer is kept because the owner is about to pass to the graphics, while the call
    // log and the loss steps still need the recorder.
    if (!options.record.empty()) {
        auto recorder = std::make_unique<CRecordingGraphicsDevice>(options.width, options.height);
        made.recorder = recorder.get();
        made.device = std::move(recorder);
        return true;
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        out << "gfxdemo: no video: " << SDL_GetError() << "\n";
        return false;
    }
    made.window = SDL_CreateWindow("gfxdemo", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, options.width,
                                   options.height, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (!made.window) {
        out << "gfxdemo: no window: " << SDL_GetError() << "\n";
        // With no window, the destructor of SDemoDevice would not stop the subsystem, so it is
        // stopped here. If the GL device fails later, the window is set and the destructor does
        // both.
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return false;
    }
    SPresentParameters parameters;
    parameters.backBufferWidth = options.width;
    parameters.backBufferHeight = options.height;
    // Without vsync the frame times are not stretched to the display's refresh rate.
    parameters.vsync = false;
    std::string error;
    std::unique_ptr<CGlGraphicsDevice> gl = CGlGraphicsDevice::Create(made.window, parameters, error);
    if (!gl) {
        out << "gfxdemo: no GL device: " << error << "\n";
        return false;
    }
    made.gl = gl.get();
    made.device = std::move(gl);
    return true;
}

}  // namespace

// Options are applied from left to right, so a later one overrides an earlier one. On failure
// `options` may already hold the values read before the bad argument.
bool ParseDemoOptions(const std::vector<std::string>& arguments, SDemoOptions& options, std::string& error) {
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string& option = arguments[i];
        // Takes the next argument and moves the loop past it. It is taken whatever it looks like:
        // "--shot --record" makes "--record" the shot's path.
        auto value = [&](std::string& out) {
            if (i + 1 >= arguments.size()) {
                error = option + " needs a value";
                return false;
            }
            out = arguments[++i];
            return true;
        };
        std::string text;
        if (option == "--simulate-lost") {
            options.simulateLost = true;
        } else if (option == "--scene" || option == "--bench") {
            if (!value(text)) return false;
            // The scene is made only to see whether the name is known and dropped at once; the
            // session makes its own.
            if (!MakeDemoScene(text)) {
                error = "no scene is named \"" + text + "\"";
                return false;
            }
            options.scene = text;
            // A bench also picks the scene, but a later --scene changes only the scene, not the
            // name printed with the bench result.
            if (option == "--bench") options.bench = text;
        } else if (option == "--size") {
            if (!value(text)) return false;
            if (!ParseDemoSize(text, options.width, options.height)) {
                error = "--size takes WxH, each 1 to 8192";
                return false;
            }
        } else if (option == "--frames") {
            if (!value(text)) return false;
            char* end = nullptr;
            const long frames = std::strtol(text.c_str(), &end, 10);
            if (*end != '\0' || frames < 1 || frames > 1000000) {
                error = "--frames takes 1 to 1000000";
                return false;
            }
            options.frames = int32_t(frames);
        } else if (option == "--shot") {
            if (!value(options.shot)) return false;
        } else if (option == "--record") {
            if (!value(options.record)) return false;
        } else if (option == "--data") {
            if (!value(options.data)) return false;
        } else if (option == "--gui") {
            if (!value(options.gui)) return false;
        } else if (option == "--script") {
            if (!value(options.script)) return false;
        } else if (option == "--shadows") {
            if (!value(text)) return false;
            if (text != "on" && text != "off") {
                error = "--shadows takes on or off";
                return false;
            }
            options.shadows = text == "on";
        } else if (option == "--frame-time") {
            if (!value(text)) return false;
            std::istringstream in(text);
            in.imbue(std::locale::classic());
            double seconds = 0.0;
            // Reading must stop at the end of the text, so "0.5s" is refused. The range is tested
            // as a negated "within", which also refuses a NaN. The classic locale above keeps the
            // point as the decimal sign.
            if (!(in >> seconds) || !in.eof() || !(seconds >= 0.0 && seconds <= 10.0)) {
                error = "--frame-time takes seconds, 0 to 10";
                return false;
            }
            options.frameTime = seconds;
        } else {
            error = "unknown option " + option;
            return false;
        }
    }
    // The two sides differ exactly when one of the pair is given without the other.
    if (options.gui.empty() != options.script.empty()) {
        error = "--gui and --script go together";
        return false;
    }
    return true;
}

// Updates and queues the objects even when the device cannot draw, and returns whether the frame
// was drawn. `shot` is filled only on a drawn frame, so the caller has to expect it untouched.
bool DrawDemoFrame(CDemoWorld& world, CDemoScene& scene, std::vector<uint32_t>* shot) {
    CGraphics& graphics = world.GetGraphics();
    CScene& objects = world.GetScene();
    if (CRenderView* view = world.GetView()) view->ComputeFrustum();
    objects.Update();
    // The queue is filled anew each frame; without clearing it, objects of the frame before would
    // stay in it.
    objects.ClearQueue();
    for (C3dObject* object : objects.GetObjects()) objects.QueueObject(object);

    bool drawn = false;
    if (graphics.CheckLostDevice()) {
        scene.BeforeFrame(world);
        graphics.BeginScene(false);
        graphics.Clear();
        // Between the clear and the scene, so that what is drawn here lies under the 3D objects,
        // with the screen layers after them.
        scene.DrawUnderLayers(world);
        if (CRenderView* view = world.GetView()) graphics.RenderScene(*view, objects, false);
        graphics.RenderScreen(false);
        graphics.RenderTopLayer(false);
        graphics.EndScene();
        // Read before Present, after which the content of the back buffer is no longer guaranteed.
        if (shot) {
            int32_t width = 0, height = 0;
            graphics.GetDevice().ReadBackBuffer(*shot, width, height);
        }
        graphics.Present();
        drawn = true;
    }
    // Outside the branch, so timed objects move on through frames that were not drawn.
    graphics.UpdateTimedObjects();
    return drawn;
}

// Held on the heap by the session, so the addresses of `now` and `listener` that the graphics is
// given stay the same as long as the session lives.
struct CDemoSession::SState {
    SDemoOptions options;
    // The working folder before the run entered the data folder.
    std::filesystem::path previousFolder;
    // The platform's system the run installed for the texture handler's file
    // checks; shut down with the session.
    bool systemInstalled = false;
    double now = 0.0;
    int32_t frame = 0;
    // The frame number at which the loss was asked for; -1 while there was none.
    int32_t lossFrame = -1;
    SDemoDevice device;
    std::unique_ptr<CGraphics> graphics;
    CDemoListener listener;
    std::unique_ptr<CDemoWorld> world;
    std::unique_ptr<CDemoScene> scene;
};

CDemoSession::CDemoSession(const SDemoOptions& options) : m_state(std::make_unique<SState>()) {
    m_state->options = options;
}

CDemoSession::~CDemoSession() {
    // The scene's objects and the world's go before the graphics, the
    // graphics before its device's window.
    m_state->scene.reset();
    m_state->world.reset();
    // A start that failed early has no graphics, hence the test. The listener is taken off while
    // the graphics still exists.
    if (m_state->graphics) m_state->graphics->RemoveLostDeviceListener(&m_state->listener);
    m_state->graphics.reset();
    // Empty means the start never came as far as changing the folder. The error code keeps the
    // destructor from throwing when the old folder is gone.
    if (!m_state->previousFolder.empty()) {
        std::error_code ignored;
        std::filesystem::current_path(m_state->previousFolder, ignored);
    }
    if (m_state->systemInstalled) ShutdownSystem();
}

// Any step may fail and return false with a message, leaving the earlier steps in place; the
// destructor undoes what was done, so the session needs no cleanup by the caller.
bool CDemoSession::Start(std::ostream& out) {
    SState& s = *m_state;
    s.scene = MakeDemoScene(s.options.scene);
    if (!s.scene) {
        out << "gfxdemo: no scene is named \"" << s.options.scene << "\"\n";
        return false;
    }
    // The data folder is the working folder, as for the game: effects and
    // textures are named from there.
    std::error_code failed;
    // Remembered before the folder changes, as the destructor goes back to it. An empty data
    // option stays in the current folder.
    s.previousFolder = std::filesystem::current_path(failed);
    std::filesystem::current_path(s.options.data.empty() ? std::string(".") : s.options.data, failed);
    if (failed) {
        out << "gfxdemo: no data folder " << s.options.data << "\n";
        return false;
    }
    // Textures are looked for through the system's file services: without the
    // platform's system every picture (a font's glyphs too) reads as missing.
    InstallLinuxSystem();
    s.systemInstalled = true;
    if (!MakeDemoDevice(s.options, s.device, out)) return false;
    // Ownership of the device moves to the graphics here, so from now on it is reached through the
    // graphics or the recorder pointer. The clock gets the address of the session's time.
    s.graphics = std::make_unique<CGraphics>(std::move(s.device.device), s.options.width, s.options.height,
                                             std::make_unique<CDemoClock>(&s.now));
    s.graphics->GetSettings().SetShadows(s.options.shadows);
    bool read = ReadDemoTypes(*s.graphics, "interface/lights.gfx", out);
    // The call stands before `&& read`, so the second file is read even when the first failed and
    // the errors of both are printed.
    read = ReadDemoTypes(*s.graphics, "gfx/gfxdemo.gfx", out) && read;
    if (!read) return false;
    if (s.options.shadows) s.graphics->CreateShadowResources();
    s.graphics->AddLostDeviceListener(&s.listener);
    s.world = std::make_unique<CDemoWorld>(*s.graphics, s.options);
    // Built last, since the scene needs the graphics with its types read and the world around it.
    if (!s.scene->Build(*s.world)) {
        out << "gfxdemo: the scene \"" << s.options.scene << "\" cannot be built\n";
        return false;
    }
    return true;
}

// Call it before the DrawFrame that is to meet the loss: it notes the current frame number, from
// which DrawFrame counts the recorder's further steps. Any other device simulates the loss by
// itself.
void CDemoSession::LoseDevice() {
    SState& s = *m_state;
    s.lossFrame = s.frame;
    if (s.device.recorder) s.device.recorder->SetCooperativeLevel(DEVICE_LOST);
    else s.graphics->GetDevice().SimulateDeviceLoss();
}

bool CDemoSession::DrawFrame(std::vector<uint32_t>* shot) {
    SState& s = *m_state;
    const bool drawn = DrawDemoFrame(*s.world, *s.scene, shot);
    // The recording device plays the loss through by hand: lost once, then
    // resettable.
    if (s.device.recorder && s.lossFrame == s.frame) s.device.recorder->SetCooperativeLevel(DEVICE_NOT_RESET);
    if (s.device.recorder && s.lossFrame + 1 == s.frame) s.device.recorder->SetCooperativeLevel(DEVICE_OK);
    ++s.frame;
    // Added after the frame, so the first one is drawn at time 0; with a frame time of 0.5 the
    // third sees 1.0.
    s.now += s.options.frameTime;
    return drawn;
}

// This and GetWorld dereference without a test, so they may be used only after Start has
// succeeded.
CGraphics& CDemoSession::GetGraphics() { return *m_state->graphics; }
CDemoWorld& CDemoSession::GetWorld() { return *m_state->world; }
SDL_Window* CDemoSession::GetWindow() const { return m_state->device.window; }
CRecordingGraphicsDevice* CDemoSession::GetRecorder() const { return m_state->device.recorder; }
int32_t CDemoSession::GetLostCount() const { return m_state->listener.lost; }
int32_t CDemoSession::GetResetCount() const { return m_state->listener.reset; }

// Returns 1 when the session does not start or a file asked for cannot be written, else 0. A
// failed shot does not keep the call log from being written.
int RunDemo(const SDemoOptions& given, std::ostream& out) {
    // The files asked for are named from where the program started.
    SDemoOptions options = given;
    std::error_code failed;
    // Made absolute now, because Start changes the working folder and a relative path would then
    // lead into the data folder.
    if (!options.shot.empty()) options.shot = std::filesystem::absolute(options.shot, failed).string();
    if (!options.record.empty()) options.record = std::filesystem::absolute(options.record, failed).string();
    CDemoSession session(options);
    if (!session.Start(out)) return 1;
    CGraphics& graphics = session.GetGraphics();
    out << "shadows " << (graphics.AreShadowsEnabled() ? "on" : "off") << "\n";
    int exitCode = 0;
    std::vector<uint32_t> pixels;
    int32_t drawnFrames = 0;
    // Taken after the start, so loading does not count towards the time per frame.
    const auto started = std::chrono::steady_clock::now();
    for (int32_t frame = 0; frame < options.frames; ++frame) {
        // The loss comes with the second frame, after one ordinary frame; a run of a single frame
        // never gets there.
        if (options.simulateLost && frame == 1) session.LoseDevice();
        const bool last = frame + 1 == options.frames;
        // Pixels are asked for on the last frame alone, which spares the others the cost of
        // reading the buffer back.
        const bool drawn = session.DrawFrame(last && !options.shot.empty() ? &pixels : nullptr);
        if (drawn) ++drawnFrames;
        if (options.bench.empty()) out << "frame " << frame + 1 << (drawn ? " drawn" : " not drawn") << "\n";
    }
    const double elapsedMs =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
    out << "frames drawn " << drawnFrames << " of " << options.frames << "\n";
    if (options.simulateLost)
        out << "listener lost " << session.GetLostCount() << " reset " << session.GetResetCount() << "\nwas reset "
            << (graphics.WasReset() ? 1 : 0) << "\n";
    // Divides by the frames asked for, drawn or not: 400 ms over 200 frames is 2 ms per frame.
    if (!options.bench.empty())
        out << "bench " << options.bench << " " << options.width << "x" << options.height << ": "
            << elapsedMs / double(options.frames) << " ms per frame over " << options.frames << " frames\n";
    // If the last frame was not drawn, `pixels` is still empty and the size test reports the shot
    // as failed. An 800x600 run needs exactly 480000 pixels.
    if (!options.shot.empty() && (pixels.size() != size_t(options.width) * size_t(options.height) ||
                                  !WriteArgbPng(options.shot, pixels, options.width, options.height))) {
        out << "gfxdemo: the shot " << options.shot << " cannot be written\n";
        exitCode = 1;
    }
    if (CRecordingGraphicsDevice* recorder = session.GetRecorder()) {
        // Opened in binary mode so that the line ends are written just as given. A file that could
        // not be opened leaves the stream failed, which the test after the loop catches.
        std::ofstream log(options.record, std::ios::binary);
        for (const std::string& line : recorder->GetCalls()) log << line << "\r\n";
        if (!log) {
            out << "gfxdemo: the call log " << options.record << " cannot be written\n";
            exitCode = 1;
        }
    }
    return exitCode;
}
