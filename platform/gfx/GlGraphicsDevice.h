#pragma once
// The drawing device on OpenGL 3.3 core (through libepoxy) in an SDL2 window
// made with SDL_WINDOW_OPENGL.
//
// The engine's conventions stay on its side of this one boundary:
// - matrices are row-vector 4x4 floats; their 16 numbers go to GLSL as they
//   are, which reads them as the transposed (column-vector) matrix;
// - rows count from the top: every target (the back buffer, which is a
//   framebuffer of the device's own, and every render-target texture) is
//   drawn top row first, so viewports, read-backs, shots and render-target
//   textures need no further flip and v = 0 is a rendered texture's top; the
//   flip happens once, when Present copies the back buffer to the window;
// - clip depth runs 0 to 1 (glClipControl when the driver offers it, else one
//   remap in the generated vertex programs);
// - vertex colours are ARGB words, read as GL_BGRA normalised bytes.
//
// Each draw applies the state block: render states become GL states, and the
// texture stages, lights, material, texture factor and alpha test become a
// generated GLSL program, one per distinct setting, cached. A draw calls GL
// only for the states, bindings and uniforms that differ from what the last
// draw left, and hand-passed vertices stream one after another through one
// buffer (fresh storage only when it is full). Multisampling
// draws into a multisampled framebuffer resolved at Present. The device is
// never really lost; SimulateDeviceLoss plays a loss through the
// cooperative-level test (lost, then resettable until Reset).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "graphics/GraphicsDevice.h"
#include "graphics/PngWriter.h"

struct SDL_Window;
struct SGlDeviceState;

class CGlGraphicsDevice : public CGraphicsDevice {
public:
    // A 3.3 core context on the window and the back buffer of the
    // parameters; null and why when the context cannot be made. Tests turn
    // the driver's clip control down to try the depth remap of drivers
    // without it.
    static std::unique_ptr<CGlGraphicsDevice> Create(SDL_Window* window, const SPresentParameters& parameters,
                                                     std::string& error, bool useClipControl = true);
    ~CGlGraphicsDevice() override;

    std::unique_ptr<CDeviceTexture> CreateTexture(int32_t width, int32_t height, int32_t levels, uint32_t usage,
                                                  ETextureFormat format, EPool pool) override;
    std::unique_ptr<CDeviceTexture> CreateVolumeTexture(int32_t width, int32_t height, int32_t depth, int32_t levels,
                                                        ETextureFormat format, EPool pool) override;
    std::unique_ptr<CVertexBuffer> CreateVertexBuffer(int64_t bytes, uint32_t usage, uint32_t fvf, EPool pool) override;
    std::unique_ptr<CIndexBuffer> CreateIndexBuffer(int32_t count, uint32_t usage, EPool pool) override;
    bool IsTextureFormatSupported(ETextureFormat format, bool renderTarget) const override;
    // The bytes of the live textures and buffers, as their copies hold them.
    bool GetVideoMemoryUsage(SVideoMemoryUsage& usage) const override;
    SDeviceCaps GetCaps() const override;

    bool BeginScene() override;
    void EndScene() override;
    void Clear(uint32_t flags, uint32_t argb, float z, uint32_t stencil) override;
    EDeviceResult Present() override;
    bool ReadBackBuffer(std::vector<uint32_t>& pixels, int32_t& width, int32_t& height) override;
    void GetBackBufferSize(int32_t& width, int32_t& height) const override;
    EDeviceResult TestCooperativeLevel() override;
    bool Reset(const SPresentParameters& parameters) override;
    void SetGammaRamp(const SGammaRamp& ramp) override;
    // Presents answer lost until the reset.
    void SimulateDeviceLoss() override;
    // GLSL 330 sources of an effect pass; null and the GLSL log when they do
    // not build.
    std::unique_ptr<CDeviceProgram> CreateProgram(const std::string& vertexSource, const std::string& fragmentSource,
                                                  std::string& error) override;
    // The samples the back buffer really has (the driver may round a count
    // up to one it offers), 0 without multisampling.
    int32_t GetMultiSamples() const;
    // Generated programs so far: one per distinct drawing setting.
    size_t GetProgramCount() const;
    // Whether depth 0..1 comes from the driver's clip control.
    bool HasClipControl() const;
    // Whether DXT textures stay compressed on the driver (else decoded).
    bool HasCompressedTextures() const;
    // Writes the back buffer as a PNG; false when it cannot.
    bool SaveShot(const std::string& path);

protected:
    void SubmitDraw(const SDrawCall& call, const SStateBlock& state) override;

private:
    CGlGraphicsDevice(SDL_Window* window, void* context, bool useClipControl);
    bool MakeBackBuffer(const SPresentParameters& parameters);
    // Binds the framebuffer the state names (the back buffer or a texture)
    // and its viewport; false when nothing can be drawn into it.
    bool BindTarget(const SStateBlock& state);
    // Copies the multisampled back buffer into the resolved one.
    void Resolve();
    bool UseFixedFunctionProgram(const SStateBlock& state, uint32_t fvf);
    void ApplyRenderStates(const SStateBlock& state);

    std::unique_ptr<SGlDeviceState> m_gl;
};


// In a LeakSanitizer build, keeps the GL driver that the current context
// loaded mapped to the end of the program (elsewhere it does nothing).
// The driver holds a few blocks of its own for the process's life (its
// processor-cache map, for one) in its globals; SDL unloads it when video
// stops, after which the leak check can no longer see those globals and
// reports the blocks as lost, in a library it can no longer even name.
void KeepGlDriverForLeakCheck();
