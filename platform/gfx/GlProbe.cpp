/*
 * Reads what the OpenGL driver offers through a hidden window and a 3.3 core context, then answers
 * questions about the adapter, multisampling, device limits and display modes. Open gathers the
 * values into members, and the adapter queries answer from them, refusing while m_open is false.
 * Display modes and the desktop size are asked of SDL on each call instead. InstallGlGraphics
 * registers the probe beside the device maker, and both know one adapter, number 0.
 */
#include <SDL.h>
#include <epoxy/gl.h>

#include <algorithm>

#include "graphics/GraphicsDevice.h"
#include "platform/gfx/GlGraphics.h"
#include "platform/gfx/GlGraphicsDevice.h"
#include "platform/gfx/MeshReader.h"

namespace {

constexpr int32_t kGlProbeWindowSide = 128;

// The three limits are inclusive: 1024x768 at 50 Hz passes, 1280x720 fails on its height. A
// refresh rate of 0 fails too, so callers replace it first.
bool IsUsableGlMode(const SDisplayMode& mode) {
    return mode.width >= 1024 && mode.height >= 768 && mode.refreshRate >= 50;
}

std::string GlProbeString(GLenum name) {
    // glGetString may return null, and a std::string must not be built from a null pointer.
    const auto* text = reinterpret_cast<const char*>(glGetString(name));
    return text ? text : "";
}

}  // namespace

std::unique_ptr<CGraphicsDevice> CreateGlGraphicsDevice(const SDeviceCreation& creation, std::string& error) {
    if (creation.adapter != 0) {
        error = "there is one adapter";
        return nullptr;
    }
    return CGlGraphicsDevice::Create(static_cast<SDL_Window*>(creation.window), creation.present, error);
}

// One usable mode is enough to return the whole list, small modes included. With none, or an empty
// list, the answer is a single mode, so the result is never empty: {800x600 at 0} with a desktop
// of 1920x1080 at 0 gives {1920x1080 at 60}.
std::vector<SDisplayMode> ChooseGlDisplayModes(const std::vector<SDisplayMode>& modes, const SDisplayMode& desktop) {
    std::vector<SDisplayMode> result;
    bool usable = false;
    for (SDisplayMode mode : modes) {
        if (mode.refreshRate == 0) mode.refreshRate = 60;
        usable = usable || IsUsableGlMode(mode);
        result.push_back(mode);
    }
    if (usable) return result;
    SDisplayMode fallback = desktop;
    if (fallback.refreshRate == 0) fallback.refreshRate = 60;
    if (!IsUsableGlMode(fallback)) fallback = SDisplayMode{1024, 768, 60};
    return {fallback};
}

CGlGraphicsProbe::~CGlGraphicsProbe() { Close(); }

bool CGlGraphicsProbe::Open() {
    Close();
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
    m_videoStarted = true;
    // SDL reads these attributes when it makes the window and the context, so they have to be set
    // before both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    m_window = SDL_CreateWindow("Qel5DetectWindow", 0, 0, kGlProbeWindowSide, kGlProbeWindowSide,
                                SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (m_window) m_context = SDL_GL_CreateContext(m_window);
    // The version is major times ten plus minor, so 33 means 3.3. Asking for it needs a current
    // context, hence the null test first.
    if (!m_context || epoxy_gl_version() < 33) {
        Close();
        return false;
    }
    SDL_GL_MakeCurrent(m_window, m_context);
    KeepGlDriverForLeakCheck();
    m_open = true;
    m_renderer = GlProbeString(GL_RENDERER);
    m_version = GlProbeString(GL_VERSION);
    m_glslVersion = epoxy_glsl_version();
    m_videoMemoryBytes = -1;
    if (epoxy_has_gl_extension("GL_NVX_gpu_memory_info")) {
        GLint kilobytes = 0;
        glGetIntegerv(GL_GPU_MEMORY_INFO_DEDICATED_VIDMEM_NVX, &kilobytes);
        // Widened before multiplying: 8388608 kilobytes are 8589934592 bytes, past 32 bits. The
        // size stays -1 when the driver does not tell it.
        if (kilobytes > 0) m_videoMemoryBytes = int64_t(kilobytes) * 1024;
    }
    GLint samples = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &samples);
    m_maxSamples = samples;
    m_maxAnisotropy = 0;
    if (epoxy_gl_version() >= 46 || epoxy_has_gl_extension("GL_EXT_texture_filter_anisotropic") ||
        epoxy_has_gl_extension("GL_ARB_texture_filter_anisotropic")) {
        GLfloat anisotropy = 0.0f;
        glGetFloatv(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT, &anisotropy);
        m_maxAnisotropy = int32_t(anisotropy);
    }
    m_driverSampleCounts.clear();
    if (epoxy_gl_version() >= 42 || epoxy_has_gl_extension("GL_ARB_internalformat_query")) {
        GLint count = 0;
        glGetInternalformativ(GL_RENDERBUFFER, GL_RGBA8, GL_NUM_SAMPLE_COUNTS, 1, &count);
        if (count > 0) {
            std::vector<GLint> counts(size_t(count), 0);
            glGetInternalformativ(GL_RENDERBUFFER, GL_RGBA8, GL_SAMPLES, count, counts.data());
            m_driverSampleCounts.assign(counts.begin(), counts.end());
            std::sort(m_driverSampleCounts.begin(), m_driverSampleCounts.end());
        }
    }
    // glGetError hands out one flag at a time, so errors left by the queries are drained in a
    // loop.
    while (glGetError() != GL_NO_ERROR) {
    }
    return true;
}

// Undoes Open in reverse order, since the context belongs to the window and both need SDL video.
// The cleared pointers and flags make a second call do nothing.
void CGlGraphicsProbe::Close() {
    if (m_context) {
        SDL_GL_MakeCurrent(m_window, nullptr);
        SDL_GL_DeleteContext(static_cast<SDL_GLContext>(m_context));
        m_context = nullptr;
    }
    if (m_window) {
        SDL_DestroyWindow(m_window);
        m_window = nullptr;
    }
    if (m_videoStarted) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        m_videoStarted = false;
    }
    m_open = false;
}

SAdapterIdentifier CGlGraphicsProbe::GetAdapterIdentifier(int32_t adapter) {
    SAdapterIdentifier identifier;
    if (!m_open || adapter != 0) return identifier;
    identifier.description = m_renderer;
    identifier.driver = m_version;
    return identifier;
}

bool CGlGraphicsProbe::CheckMultisample(int32_t adapter, int32_t samples, bool, int32_t& qualityLevels) {
    qualityLevels = 0;
    // With a limit of 8, asking for 4 samples gives true and one quality level; 1 and 16 give
    // false and zero levels.
    if (!m_open || adapter != 0 || samples < 2 || samples > m_maxSamples) return false;
    qualityLevels = 1;
    return true;
}

// No device is made: the caps come from values saved by Open, and they stay untouched when the
// call returns false.
bool CGlGraphicsProbe::CreateTestDevice(int32_t adapter, bool, SProbeDeviceCaps& caps) {
    if (!m_open || adapter != 0) return false;
    caps = SProbeDeviceCaps{};
    caps.hardwareTransformAndLighting = true;
    caps.maxAnisotropy = m_maxAnisotropy;
    caps.maxSimultaneousTextures = kTextureStages;
    caps.maxTextureBlendStages = kTextureStages;
    // GLSL 3.30 plays the part of shader model 3.0.
    const int32_t shader = m_glslVersion >= 330 ? 0x300 : 0;
    caps.vertexShaderVersion = shader;
    caps.pixelShaderVersion = shader;
    return true;
}

std::vector<SDisplayMode> CGlGraphicsProbe::GetDisplayModes() {
    std::vector<SDisplayMode> modes;
    const int32_t count = SDL_GetNumDisplayModes(0);
    for (int32_t i = 0; i < count; ++i) {
        SDL_DisplayMode mode{};
        if (SDL_GetDisplayMode(0, i, &mode) != 0) continue;
        // 32-bit colour only (a mode of unknown format is taken as it).
        if (mode.format != SDL_PIXELFORMAT_UNKNOWN && SDL_BYTESPERPIXEL(mode.format) != 4) continue;
        modes.push_back(SDisplayMode{mode.w, mode.h, mode.refresh_rate});
    }
    SDL_DisplayMode desktop{};
    SDisplayMode desktopMode;
    if (SDL_GetDesktopDisplayMode(0, &desktop) == 0) desktopMode = SDisplayMode{desktop.w, desktop.h, desktop.refresh_rate};
    return ChooseGlDisplayModes(modes, desktopMode);
}

void CGlGraphicsProbe::GetDesktopSize(int32_t& width, int32_t& height) {
    SDL_DisplayMode desktop{};
    // Both sides must reach the minimum, so a 1280x720 desktop is answered with 1024x768.
    if (SDL_GetDesktopDisplayMode(0, &desktop) == 0 && desktop.w >= 1024 && desktop.h >= 768) {
        width = desktop.w;
        height = desktop.h;
        return;
    }
    width = 1024;
    height = 768;
}

void InstallGlGraphics() {
    SetGraphicsDeviceMaker(&CreateGlGraphicsDevice);
    SetGraphicsProbe(std::make_unique<CGlGraphicsProbe>());
    InstallMeshReader();
}
