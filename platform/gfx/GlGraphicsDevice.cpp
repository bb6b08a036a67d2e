/*
 * Draws the engine's state blocks with an OpenGL 3.3 core context on an SDL window. Create makes
 * the context, the constructor asks the driver what it offers, and MakeBackBuffer builds the
 * framebuffers, as it does again at each Reset. A draw is checked first, then passes through
 * BindTarget, an effect's program or a generated one, ApplyRenderStates and the vertex array of
 * its format. Pictures collect in a framebuffer of the device's own, which Present copies to the
 * window. The methods share one SGlDeviceState, whose cache lets draws leave out GL calls.
 */
#include "platform/gfx/GlGraphicsDevice.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "graphics/Matrix.h"
#include "platform/gfx/GlDeviceState.h"
#include "platform/gfx/GlResources.h"
#include "system/Log.h"

namespace {

constexpr const char* kGlDeviceSource = "gldevice";

// Vertex field locations, as the generated programs bind them.
constexpr GLuint kGlPositionLocation = 0;
constexpr GLuint kGlNormalLocation = 1;
constexpr GLuint kGlDiffuseLocation = 2;
// The first coordinate set; further sets take the locations after it, so set 1 goes to location 4.
constexpr GLuint kGlCoordLocation = 3;

// The stream buffer's first size; a draw handing more makes it larger.
constexpr int64_t kGlStreamBytes = int64_t(1) << 20;

// Offsets of the fixed-function uniforms in a program's record of what it
// was last sent (SGlProgram::uploaded).
constexpr int32_t kGlUploadedWorld = 0;
// Each range starts where the one before it ends: a matrix takes 16 floats, so the view's record
// is 16 to 31. Overlapping ranges would overwrite each other's record, and unchanged values would
// be sent again or changed ones left out.
constexpr int32_t kGlUploadedView = 16;
constexpr int32_t kGlUploadedProjection = 32;
constexpr int32_t kGlUploadedTexture = 48;  // 16 per stage
constexpr int32_t kGlUploadedFactor = kGlUploadedTexture + 16 * SGlProgramSetting::kStages;
constexpr int32_t kGlUploadedAlphaRef = kGlUploadedFactor + 4;
constexpr int32_t kGlUploadedMaterial = kGlUploadedAlphaRef + 1;  // 4 colours, then the power
constexpr int32_t kGlUploadedLights = kGlUploadedMaterial + 17;   // the light arrays one after another
// 25 floats a light: three colours of 4, four vectors of 3 (position, direction, attenuation,
// spot) and the range.
constexpr int32_t kGlUploadedLightFloats = kDeviceLights * (4 * 3 + 3 * 4 + 1);
// Keeps GlUniformChanged, which does not check its offsets, from writing past the end of the
// program's record.
static_assert(kGlUploadedLights + kGlUploadedLightFloats <= SGlProgram::kUploadedFloats);

// A value without a case becomes GL_ONE. Handing GL an unknown factor would raise an error and
// leave the factors of an earlier draw in force.
GLenum GlBlendFactor(uint32_t blend) {
    switch (blend) {
        case BLEND_ZERO: return GL_ZERO;
        case BLEND_ONE: return GL_ONE;
        case BLEND_SRCCOLOR: return GL_SRC_COLOR;
        case BLEND_INVSRCCOLOR: return GL_ONE_MINUS_SRC_COLOR;
        case BLEND_SRCALPHA: return GL_SRC_ALPHA;
        case BLEND_INVSRCALPHA: return GL_ONE_MINUS_SRC_ALPHA;
        case BLEND_DESTALPHA: return GL_DST_ALPHA;
        case BLEND_INVDESTALPHA: return GL_ONE_MINUS_DST_ALPHA;
        case BLEND_DESTCOLOR: return GL_DST_COLOR;
        case BLEND_INVDESTCOLOR: return GL_ONE_MINUS_DST_COLOR;
        default: return GL_ONE;
    }
}

// The GL primitive and how many vertices (or indices) a count of primitives reads.
bool GlPrimitive(EPrimitive primitive, int32_t count, GLenum& mode, int64_t& vertices) {
    // The counts are widened before the arithmetic: 1,000,000,000 triangles in a list read
    // 3,000,000,000 vertices, more than 32 signed bits hold. A strip of 10 triangles reads 12
    // vertices, as each triangle after the first adds one. For an unknown primitive both outputs
    // stay as they were.
    switch (primitive) {
        case PRIM_POINTLIST: mode = GL_POINTS; vertices = count; return true;
        case PRIM_LINELIST: mode = GL_LINES; vertices = int64_t(count) * 2; return true;
        case PRIM_LINESTRIP: mode = GL_LINE_STRIP; vertices = int64_t(count) + 1; return true;
        case PRIM_TRIANGLELIST: mode = GL_TRIANGLES; vertices = int64_t(count) * 3; return true;
        case PRIM_TRIANGLESTRIP: mode = GL_TRIANGLE_STRIP; vertices = int64_t(count) + 2; return true;
        case PRIM_TRIANGLEFAN: mode = GL_TRIANGLE_FAN; vertices = int64_t(count) + 2; return true;
        default: return false;
    }
}

// Whether numbers differ from the program's record of them (or nothing is
// recorded yet); records them.
bool GlUniformChanged(SGlProgram& program, int32_t offset, const float* values, int32_t count) {
    // The record is changed before anything is sent, so a caller that gets true must send the
    // values; otherwise the next call takes them for sent. The comparison is of bytes, so 0.0 and
    // -0.0 count as different, which costs one needless send.
    float* recorded = program.uploaded + offset;
    if (program.uploadedKnown && std::memcmp(recorded, values, sizeof(float) * size_t(count)) == 0) return false;
    std::memcpy(recorded, values, sizeof(float) * size_t(count));
    return true;
}

// A negative location means that the linked program has no such uniform. Nothing is recorded or
// sent then.
void GlColorUniform(SGlProgram& program, GLint location, int32_t offset, const SColorValue& colour) {
    const float values[4] = {colour.red, colour.green, colour.blue, colour.alpha};
    if (location >= 0 && GlUniformChanged(program, offset, values, 4)) glUniform4fv(location, 1, values);
}

void GlMatrixUniform(SGlProgram& program, GLint location, int32_t offset, const SMatrix& matrix) {
    // Row-vector numbers read column by column: GLSL sees the transpose,
    // which multiplies column vectors as the engine's matrix does rows.
    if (location >= 0 && GlUniformChanged(program, offset, &matrix.m[0][0], 16))
        glUniformMatrix4fv(location, 1, GL_FALSE, &matrix.m[0][0]);
}

// Render states are 32-bit words, and a state that is a float travels as its bit pattern:
// 0x3F800000 gives 1.0. The bytes are copied because reading the word through a float pointer
// breaks the language's aliasing rules.
float GlFloatFromBits(uint32_t bits) {
    float value = 0.0f;
    std::memcpy(&value, &bits, sizeof(value));
    return value;
}

// GL can hold several error flags, and each read clears one. Emptying them first makes a later
// glGetError speak only of the calls in between. Needs a current context.
void DrainGlErrors() {
    while (glGetError() != GL_NO_ERROR) {
    }
}

// Whether a texture of the format can be drawn into on this driver.
bool GlFormatRenderable(ETextureFormat format, bool compressedOffered) {
    SGlTextureFormat gl;
    // Compressed formats and those without a GL counterpart are answered before any GL object is
    // made.
    if (IsCompressedFormat(format) || !GetGlTextureFormat(format, compressedOffered, false, gl)) return false;
    DrainGlErrors();
    GLuint texture = 0, framebuffer = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    // Settled by trial: a small texture of the format is attached to a framebuffer, and GL says
    // whether that can be drawn into.
    glTexImage2D(GL_TEXTURE_2D, 0, GLint(gl.internalFormat), 4, 4, 0, gl.format, gl.type, nullptr);
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    // The error is read first, so a format whose storage GL refused fails here without its
    // framebuffer being judged.
    const bool complete = glGetError() == GL_NO_ERROR &&
                          glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    // This leaves no framebuffer and no texture bound, whatever was bound before, and does not
    // tell the state cache. The constructor therefore does these trials before it calls
    // ForgetState.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &framebuffer);
    glDeleteTextures(1, &texture);
    return complete;
}

}  // namespace

// Each failing path fills error and returns null, so a caller has either a device with a back
// buffer or a reason.
std::unique_ptr<CGlGraphicsDevice> CGlGraphicsDevice::Create(SDL_Window* window, const SPresentParameters& parameters,
                                                             std::string& error, bool useClipControl) {
    if (!window) {
        error = "there is no window";
        return nullptr;
    }
    if (!(SDL_GetWindowFlags(window) & SDL_WINDOW_OPENGL)) {
        error = "the window was not made for OpenGL";
        return nullptr;
    }
    // SDL reads these attributes when it creates a context; set after that they would not change
    // this one.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GLContext context = SDL_GL_CreateContext(window);
    if (!context) {
        error = SDL_GetError();
        if (error.empty()) error = "no OpenGL 3.3 core context";
        return nullptr;
    }
    // The version questions below and the whole constructor speak to the current context, so it is
    // made current before them.
    SDL_GL_MakeCurrent(window, context);
    // Looks only among loaded objects, so it has to follow the context's creation, which brings
    // the driver in. It also comes before the first path that deletes the context again.
    KeepGlDriverForLeakCheck();
    // Epoxy gives versions as whole numbers: 33 is OpenGL 3.3 and 330 is GLSL 3.30.
    if (epoxy_gl_version() < 33 || epoxy_glsl_version() < 330) {
        error = "the driver offers no OpenGL 3.3";
        SDL_GL_DeleteContext(context);
        return nullptr;
    }
    // From here the device owns the context. When MakeBackBuffer fails, the destructor deletes it,
    // so that path must not delete it a second time.
    std::unique_ptr<CGlGraphicsDevice> device(new CGlGraphicsDevice(window, context, useClipControl));
    if (!device->MakeBackBuffer(parameters)) {
        error = "the back buffer cannot be made";
        return nullptr;
    }
    return device;
}

// Needs the context to be current, as Create leaves it. The back buffer is not made here: a
// constructor could report its failure only by throwing, while MakeBackBuffer returns false.
CGlGraphicsDevice::CGlGraphicsDevice(SDL_Window* window, void* context, bool useClipControl)
    : m_gl(std::make_unique<SGlDeviceState>()) {
    SGlDeviceState& gl = *m_gl;
    gl.window = window;
    gl.context = context;
    gl.clipControl =
        useClipControl && (epoxy_gl_version() >= 45 || epoxy_has_gl_extension("GL_ARB_clip_control"));
    // With this GL takes clip-space depth from 0 to 1 instead of -1 to 1. The makers of generated
    // and effect programs are told when it is missing, so the choice has to stand before the first
    // program is made and must not change afterwards.
    if (gl.clipControl) glClipControl(GL_LOWER_LEFT, GL_ZERO_TO_ONE);
    gl.compressedTextures = epoxy_has_gl_extension("GL_EXT_texture_compression_s3tc");
    // Asked only where the driver knows the name, as GL answers an unknown one with an error.
    // Otherwise maxAnisotropy stays 0.
    if (epoxy_gl_version() >= 46 || epoxy_has_gl_extension("GL_EXT_texture_filter_anisotropic") ||
        epoxy_has_gl_extension("GL_ARB_texture_filter_anisotropic"))
        glGetFloatv(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT, &gl.maxAnisotropy);
    glGetIntegerv(GL_MAX_SAMPLES, &gl.maxSamples);
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &gl.maxTextureSize);
    glGetIntegerv(GL_MAX_3D_TEXTURE_SIZE, &gl.max3dTextureSize);
    // Tried once and remembered, because each trial makes and deletes GL objects. FORMAT_UNKNOWN
    // is skipped and stays false. compressedTextures is handed on to each trial and so has to be
    // set before this loop.
    for (int32_t format = FORMAT_UNKNOWN + 1; format < FORMAT_COUNT; ++format)
        gl.renderableFormats[size_t(format)] = GlFormatRenderable(ETextureFormat(format), gl.compressedTextures);
    glGenBuffers(1, &gl.streamBuffer);
    glGenBuffers(1, &gl.streamIndexBuffer);
    gl.ForgetState();
    glGenSamplers(GLsizei(gl.samplers.size()), gl.samplers.data());
    for (GLuint sampler : gl.samplers) {
        glSamplerParameteri(sampler, GL_TEXTURE_WRAP_S, GL_REPEAT);
        glSamplerParameteri(sampler, GL_TEXTURE_WRAP_T, GL_REPEAT);
        glSamplerParameteri(sampler, GL_TEXTURE_WRAP_R, GL_REPEAT);
    }
    // Rows are taken as tightly packed. With GL's default of 4, a row of 5 bytes would be read as
    // if it took 8, and each later row would start too far on.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    DrainGlErrors();
}

CGlGraphicsDevice::~CGlGraphicsDevice() {
    SGlDeviceState& gl = *m_gl;
    // GL deletes names in whichever context is current. With another device's context current, the
    // calls below would hit that device's objects instead.
    SDL_GL_MakeCurrent(gl.window, gl.context);
    gl.programs.Clear();
    for (auto& [format, array] : gl.vertexArrays) glDeleteVertexArrays(1, &array.name);
    glDeleteBuffers(1, &gl.streamBuffer);
    glDeleteBuffers(1, &gl.streamIndexBuffer);
    glDeleteSamplers(GLsizei(gl.samplers.size()), gl.samplers.data());
    // Without multisampling both fields hold the same name, which is then deleted just once, by
    // the next statement.
    if (gl.resolveFramebuffer && gl.resolveFramebuffer != gl.drawFramebuffer)
        glDeleteFramebuffers(1, &gl.resolveFramebuffer);
    if (gl.drawFramebuffer) glDeleteFramebuffers(1, &gl.drawFramebuffer);
    const GLuint buffers[] = {gl.colorBuffer, gl.depthBuffer, gl.resolveColorBuffer};
    for (GLuint buffer : buffers)
        if (buffer) glDeleteRenderbuffers(1, &buffer);
    // The context is released first, so that it is no longer current when it is deleted, and it
    // goes last because the deletions above need it.
    SDL_GL_MakeCurrent(gl.window, nullptr);
    SDL_GL_DeleteContext(static_cast<SDL_GLContext>(gl.context));
}

// Serves both the first creation and each Reset, so it starts by deleting what an earlier call
// made. On failure the old back buffer is gone already and the device keeps what was made of the
// new one, until the next call or the destructor deletes it.
bool CGlGraphicsDevice::MakeBackBuffer(const SPresentParameters& parameters) {
    SGlDeviceState& gl = *m_gl;
    if (gl.resolveFramebuffer && gl.resolveFramebuffer != gl.drawFramebuffer)
        glDeleteFramebuffers(1, &gl.resolveFramebuffer);
    if (gl.drawFramebuffer) glDeleteFramebuffers(1, &gl.drawFramebuffer);
    GLuint* buffers[] = {&gl.colorBuffer, &gl.depthBuffer, &gl.resolveColorBuffer};
    for (GLuint* buffer : buffers) {
        if (*buffer) glDeleteRenderbuffers(1, buffer);
        *buffer = 0;
    }
    // Set to 0 so that neither the destructor nor a later call deletes these names again.
    gl.drawFramebuffer = gl.resolveFramebuffer = 0;
    // GL may give a deleted framebuffer's name to a new one. If the cache still held that name,
    // BindTarget would take the new framebuffer for bound and skip binding it.
    gl.ForgetState();

    // The two flags are opposites, so equal values mean that the mode has to change: windowed true
    // with fullScreen true asks to leave full screen. With windowed false and fullScreen true
    // nothing is done.
    if (parameters.windowed == gl.fullScreen) {
        SDL_SetWindowFullscreen(gl.window, parameters.windowed ? 0 : SDL_WINDOW_FULLSCREEN);
        gl.fullScreen = !parameters.windowed;
    }
    int32_t width = parameters.backBufferWidth;
    int32_t height = parameters.backBufferHeight;
    // A missing size is taken from the window, and only now, because the switch above may have
    // changed it.
    if (width <= 0 || height <= 0) SDL_GL_GetDrawableSize(gl.window, &width, &height);
    // The inner maximum keeps the upper bound from falling below the lower one, which std::clamp
    // does not allow, should the driver's limit have read as 0. With a limit of 4096, a width of
    // 5000 becomes 4096.
    width = std::clamp(width, 1, std::max(gl.maxTextureSize, 1));
    height = std::clamp(height, 1, std::max(gl.maxTextureSize, 1));
    gl.parameters = parameters;
    gl.width = width;
    gl.height = height;
    // A count of 1 or less means no multisampling. Asking for 16 where the driver's most is 8
    // gives 8.
    const int32_t asked = parameters.multiSamples >= 2 ? std::min(parameters.multiSamples, gl.maxSamples) : 0;

    DrainGlErrors();
    auto makeBuffer = [](GLenum format, int32_t samples, int32_t w, int32_t h) {
        GLuint buffer = 0;
        glGenRenderbuffers(1, &buffer);
        glBindRenderbuffer(GL_RENDERBUFFER, buffer);
        if (samples >= 2)
            glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, format, w, h);
        else
            glRenderbufferStorage(GL_RENDERBUFFER, format, w, h);
        return buffer;
    };
    // Colour and depth get the same sample count, since GL calls a framebuffer incomplete when the
    // counts of its attachments differ.
    gl.colorBuffer = makeBuffer(GL_RGBA8, asked, width, height);
    gl.depthBuffer = makeBuffer(GL_DEPTH24_STENCIL8, asked, width, height);
    gl.samples = 0;
    if (asked >= 2) {
        // The driver may round the count up to one it offers.
        GLint samples = 0;
        glBindRenderbuffer(GL_RENDERBUFFER, gl.colorBuffer);
        glGetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_SAMPLES, &samples);
        gl.samples = samples;
    }
    glGenFramebuffers(1, &gl.drawFramebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, gl.drawFramebuffer);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, gl.colorBuffer);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, gl.depthBuffer);
    bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    // Decided by the count the driver gave, not by the one asked for. This second framebuffer has
    // no depth, because Resolve copies colour only.
    if (gl.samples >= 2) {
        gl.resolveColorBuffer = makeBuffer(GL_RGBA8, 0, width, height);
        glGenFramebuffers(1, &gl.resolveFramebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, gl.resolveFramebuffer);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, gl.resolveColorBuffer);
        complete = complete && glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    } else {
        // Equal names are the sign for no multisampling: Resolve returns at once on them, and the
        // deleting code looks for them too.
        gl.resolveFramebuffer = gl.drawFramebuffer;
    }
    // A new back buffer starts black, its depth far.
    glBindFramebuffer(GL_FRAMEBUFFER, gl.drawFramebuffer);
    // GL limits a clear by the scissor box and the write masks. During a Reset these may still
    // stand as earlier draws left them, so all are opened first.
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthMask(GL_TRUE);
    glStencilMask(0xFF);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClearDepth(1.0);
    glClearStencil(0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    SDL_GL_SetSwapInterval(parameters.vsync ? 1 : 0);
    // The flags were emptied before the buffers were made, so an error here comes from this build,
    // such as too little memory for the storage.
    return complete && glGetError() == GL_NO_ERROR;
}

// ---------------------------------------------------------------------------
// Resources

std::unique_ptr<CDeviceTexture> CGlGraphicsDevice::CreateTexture(int32_t width, int32_t height, int32_t levels,
                                                                  uint32_t usage, ETextureFormat format, EPool pool) {
    // Bad sizes are refused before the context is touched. A format without a row size cannot be
    // stored, and with a limit of 4096 a width of 4097 gives null, not a smaller texture.
    if (width <= 0 || height <= 0 || levels <= 0 || levels > 32 || width > m_gl->maxTextureSize ||
        height > m_gl->maxTextureSize || GetFormatRowBytes(format, 1) == 0)
        return nullptr;
    // Drawing into the format must have passed the constructor's trial; that it can be sampled is
    // not enough.
    if ((usage & USAGE_RENDERTARGET) && !IsTextureFormatSupported(format, true)) return nullptr;
    SDL_GL_MakeCurrent(m_gl->window, m_gl->context);
    auto texture = std::make_unique<CGlTexture>(
        this, m_gl.get(), CDeviceTexture::SDescription{width, height, 1, levels, format, usage, pool, false});
    // The texture object exists even when GL refused its storage, so it is asked before it is
    // handed out.
    if (!texture->IsValid()) return nullptr;
    return texture;
}

std::unique_ptr<CDeviceTexture> CGlGraphicsDevice::CreateVolumeTexture(int32_t width, int32_t height, int32_t depth,
                                                                        int32_t levels, ETextureFormat format,
                                                                        EPool pool) {
    // Volumes have their own limit, which holds for all three sides. They are made with
    // USAGE_NONE, so a volume cannot be asked for as a render target here.
    const int32_t limit = m_gl->max3dTextureSize;
    if (width <= 0 || height <= 0 || depth <= 0 || levels <= 0 || levels > 32 || width > limit || height > limit ||
        depth > limit || GetFormatRowBytes(format, 1) == 0)
        return nullptr;
    SDL_GL_MakeCurrent(m_gl->window, m_gl->context);
    auto texture = std::make_unique<CGlTexture>(
        this, m_gl.get(), CDeviceTexture::SDescription{width, height, depth, levels, format, USAGE_NONE, pool, true});
    if (!texture->IsValid()) return nullptr;
    return texture;
}

std::unique_ptr<CVertexBuffer> CGlGraphicsDevice::CreateVertexBuffer(int64_t bytes, uint32_t usage, uint32_t fvf,
                                                                      EPool pool) {
    // At most 1 GiB. The shift is done in 64 bits to match the type of bytes.
    if (bytes <= 0 || bytes > (int64_t(1) << 30)) return nullptr;
    SDL_GL_MakeCurrent(m_gl->window, m_gl->context);
    return std::make_unique<CGlVertexBuffer>(this, m_gl.get(), bytes, usage, fvf, pool);
}

std::unique_ptr<CIndexBuffer> CGlGraphicsDevice::CreateIndexBuffer(int32_t count, uint32_t usage, EPool pool) {
    // 2 to the 28th indices of 4 bytes each make 1 GiB, the same ceiling as for vertex buffers.
    if (count <= 0 || count > (1 << 28)) return nullptr;
    SDL_GL_MakeCurrent(m_gl->window, m_gl->context);
    return std::make_unique<CGlIndexBuffer>(this, m_gl.get(), count, usage, pool);
}

bool CGlGraphicsDevice::IsTextureFormatSupported(ETextureFormat format, bool renderTarget) const {
    // Guards the array index below, as the format may be a number from outside the enumeration.
    if (format <= FORMAT_UNKNOWN || format >= FORMAT_COUNT) return false;
    if (renderTarget) return m_gl->renderableFormats[size_t(format)];
    SGlTextureFormat gl;
    return GetGlTextureFormat(format, m_gl->compressedTextures, false, gl);
}

bool CGlGraphicsDevice::GetVideoMemoryUsage(SVideoMemoryUsage& usage) const {
    usage = m_gl->memory;
    return true;
}

SDeviceCaps CGlGraphicsDevice::GetCaps() const {
    SDeviceCaps caps;
    caps.maxTextureWidth = m_gl->maxTextureSize;
    caps.maxTextureHeight = m_gl->maxTextureSize;
    caps.maxVolumeExtent = m_gl->max3dTextureSize;
    // The fraction is dropped, and 0 tells the caller that there is no anisotropic filtering.
    caps.maxAnisotropy = int32_t(m_gl->maxAnisotropy);
    caps.maxSimultaneousTextures = kTextureStages;
    // GLSL 3.30 plays the part of shader model 3.0.
    caps.vertexShaderVersion = 0x300;
    caps.pixelShaderVersion = 0x300;
    return caps;
}

// ---------------------------------------------------------------------------
// Frame

bool CGlGraphicsDevice::BeginScene() {
    if (m_gl->lossState) return false;
    m_gl->inScene = true;
    return true;
}

void CGlGraphicsDevice::EndScene() { m_gl->inScene = false; }

// Makes the state's target and viewport current. It answers false for a target of another device,
// a texture that is no render target or a missing framebuffer, and callers then give up their draw
// or clear. After true, cache.viewport holds the box in force, which Clear depends on.
bool CGlGraphicsDevice::BindTarget(const SStateBlock& state) {
    SGlDeviceState& gl = *m_gl;
    GLuint framebuffer = gl.drawFramebuffer;
    int32_t width = gl.width, height = gl.height;
    if (state.renderTarget) {
        if (state.renderTarget->GetDevice() != this) return false;
        auto* texture = const_cast<CGlTexture*>(static_cast<const CGlTexture*>(state.renderTarget));
        if (!texture->IsRenderTarget()) return false;
        framebuffer = texture->GetFramebuffer(state.depthStencil);
        width = texture->GetWidth();
        height = texture->GetHeight();
    }
    if (!framebuffer) return false;
    SGlStateCache& cache = gl.cache;
    if (cache.framebuffer != framebuffer) {
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        cache.framebuffer = framebuffer;
    }
    SViewport viewport = state.viewport;
    // An empty viewport stands for the whole target at full depth range. The size is the target's
    // own, so a 256 x 256 texture is filled whatever the back buffer measures.
    if (viewport.width <= 0 || viewport.height <= 0) viewport = SViewport{0, 0, width, height, 0.0f, 1.0f};
    // Rows count from the top in every target, as the engine counts them.
    const int32_t box[4] = {viewport.x, viewport.y, viewport.width, viewport.height};
    if (!cache.viewportKnown || std::memcmp(cache.viewport, box, sizeof(box)) != 0) {
        glViewport(box[0], box[1], box[2], box[3]);
        std::memcpy(cache.viewport, box, sizeof(box));
    }
    if (!cache.viewportKnown || cache.depthRange[0] != viewport.minZ || cache.depthRange[1] != viewport.maxZ) {
        glDepthRange(viewport.minZ, viewport.maxZ);
        cache.depthRange[0] = viewport.minZ;
        cache.depthRange[1] = viewport.maxZ;
    }
    // One flag covers both the box and the depth range, so it is raised only after both have been
    // dealt with.
    cache.viewportKnown = true;
    return true;
}

void CGlGraphicsDevice::Clear(uint32_t flags, uint32_t argb, float z, uint32_t stencil) {
    // Binding comes first because a clear acts on the bound framebuffer, and because the viewport
    // is read from the cache next.
    if (m_gl->lossState || !BindTarget(m_state)) return;
    GLint viewport[4] = {0, 0, 0, 0};
    // Taken from the cache, not from m_state, whose viewport may be empty; BindTarget has put the
    // target's full size in its place.
    std::memcpy(viewport, m_gl->cache.viewport, sizeof(viewport));
    // The masks set here are the draws' render states: the next draw sets them again.
    m_gl->cache.renderStatesKnown = false;
    // A clear reaches the viewport only.
    glEnable(GL_SCISSOR_TEST);
    glScissor(viewport[0], viewport[1], viewport[2], viewport[3]);
    GLbitfield mask = 0;
    if (flags & CLEAR_TARGET) {
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        // The word holds alpha, red, green and blue from the top byte down: 0xFF336699 gives red
        // 0.2, green 0.4, blue 0.6 and alpha 1.
        glClearColor(float((argb >> 16) & 0xFF) / 255.0f, float((argb >> 8) & 0xFF) / 255.0f,
                     float(argb & 0xFF) / 255.0f, float(argb >> 24) / 255.0f);
        mask |= GL_COLOR_BUFFER_BIT;
    }
    if (flags & CLEAR_ZBUFFER) {
        glDepthMask(GL_TRUE);
        glClearDepth(std::clamp(z, 0.0f, 1.0f));
        mask |= GL_DEPTH_BUFFER_BIT;
    }
    if (flags & CLEAR_STENCIL) {
        glStencilMask(0xFF);
        glClearStencil(GLint(stencil & 0xFF));
        mask |= GL_STENCIL_BUFFER_BIT;
    }
    if (mask) glClear(mask);
    // Switched off again because the box limits more than clears: draws and the blits in Resolve
    // and Present would be cut to it as well.
    glDisable(GL_SCISSOR_TEST);
}

// Brings the multisampled picture into the single-sample framebuffer that Present and
// ReadBackBuffer read. Without multisampling they read the drawing framebuffer itself, and nothing
// needs copying.
void CGlGraphicsDevice::Resolve() {
    SGlDeviceState& gl = *m_gl;
    if (gl.resolveFramebuffer == gl.drawFramebuffer) return;
    // The cache keeps one name for reading and drawing together and cannot describe the split
    // binding below.
    gl.cache.framebuffer = kGlUnknown;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, gl.drawFramebuffer);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, gl.resolveFramebuffer);
    // Both rectangles are the same size, as GL demands when it resolves samples.
    glBlitFramebuffer(0, 0, gl.width, gl.height, 0, 0, gl.width, gl.height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, gl.drawFramebuffer);
}

EDeviceResult CGlGraphicsDevice::Present() {
    SGlDeviceState& gl = *m_gl;
    if (gl.lossState) return DEVICE_LOST;
    Resolve();
    // Repeated here because Resolve returns before its own reset when there is no multisampling,
    // and the bindings below change in either case.
    gl.cache.framebuffer = kGlUnknown;
    int32_t windowWidth = 0, windowHeight = 0;
    // Asked at each frame, since the window can change size without a Reset. The picture is then
    // stretched to fit.
    SDL_GL_GetDrawableSize(gl.window, &windowWidth, &windowHeight);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, gl.resolveFramebuffer);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    // At equal size each pixel maps to exactly one, so the nearest is an exact copy. Otherwise
    // linear filtering smooths the scaling.
    const bool sameSize = windowWidth == gl.width && windowHeight == gl.height;
    // The one flip: the back buffer's top row goes to the window's top.
    glBlitFramebuffer(0, 0, gl.width, gl.height, 0, windowHeight, windowWidth, 0, GL_COLOR_BUFFER_BIT,
                      sameSize ? GL_NEAREST : GL_LINEAR);
    SDL_GL_SwapWindow(gl.window);
    glBindFramebuffer(GL_FRAMEBUFFER, gl.drawFramebuffer);
    return DEVICE_OK;
}

bool CGlGraphicsDevice::ReadBackBuffer(std::vector<uint32_t>& pixels, int32_t& width, int32_t& height) {
    SGlDeviceState& gl = *m_gl;
    // GL cannot read pixels straight from a multisampled framebuffer, so the samples are brought
    // together first.
    Resolve();
    gl.cache.framebuffer = kGlUnknown;
    width = gl.width;
    height = gl.height;
    // glReadPixels writes into memory the caller provides, so the vector must have its full size
    // before the call.
    pixels.assign(size_t(width) * size_t(height), 0);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, gl.resolveFramebuffer);
    glReadBuffer(GL_COLOR_ATTACHMENT0);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    // Row 0 is the top row; each pixel one ARGB word.
    glReadPixels(0, 0, width, height, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, pixels.data());
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glBindFramebuffer(GL_FRAMEBUFFER, gl.drawFramebuffer);
    return glGetError() == GL_NO_ERROR;
}

void CGlGraphicsDevice::GetBackBufferSize(int32_t& width, int32_t& height) const {
    width = m_gl->width;
    height = m_gl->height;
}

bool CGlGraphicsDevice::SaveShot(const std::string& path) {
    std::vector<uint32_t> pixels;
    int32_t width = 0, height = 0;
    return ReadBackBuffer(pixels, width, height) && WriteArgbPng(path, pixels, width, height);
}

// ---------------------------------------------------------------------------
// Lost device

void CGlGraphicsDevice::SimulateDeviceLoss() { m_gl->lossState = 1; }

// Plays the steps of a loss. After SimulateDeviceLoss the first call answers DEVICE_LOST and moves
// on, later calls answer DEVICE_NOT_RESET, and only a Reset that succeeds brings back DEVICE_OK.
// Asking therefore changes the state.
EDeviceResult CGlGraphicsDevice::TestCooperativeLevel() {
    switch (m_gl->lossState) {
        case 1: m_gl->lossState = 2; return DEVICE_LOST;
        case 2: return DEVICE_NOT_RESET;
        default: return DEVICE_OK;
    }
}

bool CGlGraphicsDevice::Reset(const SPresentParameters& parameters) {
    SDL_GL_MakeCurrent(m_gl->window, m_gl->context);
    // A failed build leaves lossState alone, so a device that was lost stays lost and the caller
    // can try Reset again.
    if (!MakeBackBuffer(parameters)) return false;
    m_gl->lossState = 0;
    return true;
}

void CGlGraphicsDevice::SetGammaRamp(const SGammaRamp& ramp) {
    if (SDL_SetWindowGammaRamp(m_gl->window, ramp.red.data(), ramp.green.data(), ramp.blue.data()) == 0) return;
    // A refusal is logged once for the life of the device, as a caller fading the screen may set a
    // ramp at every frame.
    if (m_gl->gammaRefusalLogged) return;
    m_gl->gammaRefusalLogged = true;
    const std::string why = SDL_GetError();
    LogLine(LOG_KERNEL_RELEASE, kGlDeviceSource, 1)
        << "The display does not take a gamma ramp" << (why.empty() ? "" : ": ") << why << "\n";
}

int32_t CGlGraphicsDevice::GetMultiSamples() const { return m_gl->samples; }
size_t CGlGraphicsDevice::GetProgramCount() const { return m_gl->programs.GetCount(); }
bool CGlGraphicsDevice::HasClipControl() const { return m_gl->clipControl; }
bool CGlGraphicsDevice::HasCompressedTextures() const { return m_gl->compressedTextures; }

// ---------------------------------------------------------------------------
// Draws

void CGlGraphicsDevice::SubmitDraw(const SDrawCall& call, const SStateBlock& state) {
    // Up to BindTarget the method only reads, so a draw refused by a check leaves GL and the cache
    // as they were. The caller is not told of a dropped draw.
    SGlDeviceState& gl = *m_gl;
    if (gl.lossState) return;
    const uint32_t fvf = state.vertexFormat;
    GLenum mode = GL_TRIANGLES;
    int64_t vertices = 0;
    if (!(fvf & FVF_XYZ) || !GlPrimitive(call.primitive, call.primitiveCount, mode, vertices)) return;
    const int32_t formatStride = GetVertexFormatStride(fvf);
    const bool user = call.kind == SDrawCall::DRAW_USER_VERTICES;
    // A stream stride of 0 or less means closely packed vertices. For vertices handed with the
    // call, its own stride counts as it is.
    const int32_t stride = user ? call.userStride : (state.streamStride > 0 ? state.streamStride : formatStride);
    // A larger stride only skips bytes between vertices. With a smaller one the fields of one
    // vertex would reach into the next, and past the end at the last.
    if (stride < formatStride) return;

    // What the draw reads, checked against the buffers before GL sees it.
    GLuint vertexBuffer = gl.streamBuffer;
    const CGlIndexBuffer* indices = nullptr;
    if (!user) {
        if (!state.stream || state.stream->GetDevice() != this) return;
        const auto* buffer = static_cast<const CGlVertexBuffer*>(state.stream);
        vertexBuffer = buffer->GetName();
        // Counts whole vertices: 1000 bytes at a stride of 24 hold 41, and the 16 bytes left over
        // are out of reach.
        const int64_t available = buffer->GetSize() / stride;
        if (call.kind == SDrawCall::DRAW_VERTICES) {
            // With 41 vertices available, a triangle that starts at vertex 39 would need 42 and is
            // dropped.
            if (call.startVertex < 0 || call.startVertex + vertices > available) return;
        } else {
            if (!state.indices || state.indices->GetDevice() != this) return;
            indices = static_cast<const CGlIndexBuffer*>(state.indices);
            if (call.startIndex < 0 || call.startIndex + vertices > indices->GetCount()) return;
            // Each index is looked up here, because a vertex fetched from outside its buffer has
            // no defined result in GL. The work grows with the index count. startVertex is added
            // as the draw call below adds it, so it may be negative as long as no sum falls below
            // 0.
            for (int64_t i = call.startIndex; i < call.startIndex + vertices; ++i) {
                const int64_t vertex = int64_t(indices->GetIndex(i)) + call.startVertex;
                if (vertex < 0 || vertex >= available) return;
            }
        }
    }
    if (!BindTarget(state)) return;

    SGlStateCache& cache = gl.cache;
    // A program of another device is passed over, since its name means nothing in this context,
    // and the draw falls back to a generated one.
    if (state.program && state.program->GetDevice() == this) {
        // An effect pass: its own program and parameters.
        auto* program = static_cast<CGlEffectProgram*>(state.program);
        if (cache.program != program->GetName()) {
            glUseProgram(program->GetName());
            cache.program = program->GetName();
        }
        // Follows glUseProgram because GL sends uniforms to the program in use.
        program->Apply(state);
    } else if (!UseFixedFunctionProgram(state, fvf)) {
        return;
    }

    ApplyRenderStates(state);

    // The hand-passed vertices go after the last ones in the stream buffer,
    // at a multiple of their stride so the draw starts at a whole vertex and
    // the vertex array's fields keep pointing at the buffer's start.
    int64_t firstVertex = user ? 0 : call.startVertex;
    if (user) {
        const int64_t bytes = vertices * stride;
        glBindBuffer(GL_ARRAY_BUFFER, gl.streamBuffer);
        // Rounds the offset up to a whole vertex: offset 100 at a stride of 24 gives vertex 5,
        // byte 120. Three vertices then fill 72 bytes and leave the offset at 192.
        int64_t first = (gl.streamOffset + stride - 1) / stride;
        if (gl.streamCapacity < bytes || first * stride + bytes > gl.streamCapacity) {
            // Full: fresh storage, while queued draws keep reading the old.
            gl.streamCapacity = std::max(gl.streamCapacity, std::max(kGlStreamBytes, bytes));
            glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(gl.streamCapacity), nullptr, GL_STREAM_DRAW);
            first = 0;
        }
        const int64_t start = first * stride;
        // Nothing queued reads this range, so the driver need not wait.
        void* target = glMapBufferRange(GL_ARRAY_BUFFER, GLintptr(start), GLsizeiptr(bytes),
                                        GL_MAP_WRITE_BIT | GL_MAP_INVALIDATE_RANGE_BIT | GL_MAP_UNSYNCHRONIZED_BIT);
        // Mapping can fail, and the vertices are then sent through an ordinary copy, slower but
        // with the same result.
        if (target) {
            std::memcpy(target, call.userVertices, size_t(bytes));
            glUnmapBuffer(GL_ARRAY_BUFFER);
        } else {
            glBufferSubData(GL_ARRAY_BUFFER, GLintptr(start), GLsizeiptr(bytes), call.userVertices);
        }
        gl.streamOffset = start + bytes;
        firstVertex = first;
    }

    // The vertex array of the format, pointed at this draw's buffer. It
    // stays bound after the draw: unbinding and binding it again would have
    // the driver take up every field anew at each draw.
    SGlVertexArray& array = gl.vertexArrays[fvf];
    // The map makes an entry with name 0 when a format is first used. Which fields are enabled is
    // stored in the vertex array and depends only on the format, so it is set this once.
    if (!array.name) {
        glGenVertexArrays(1, &array.name);
        glBindVertexArray(array.name);
        cache.vertexArray = array.name;
        glEnableVertexAttribArray(kGlPositionLocation);
        if (fvf & FVF_NORMAL) glEnableVertexAttribArray(kGlNormalLocation);
        if (fvf & FVF_DIFFUSE) glEnableVertexAttribArray(kGlDiffuseLocation);
        const int32_t sets = (fvf & FVF_TEX2) ? 2 : (fvf & FVF_TEX1) ? 1 : 0;
        for (int32_t set = 0; set < sets; ++set) glEnableVertexAttribArray(kGlCoordLocation + GLuint(set));
    }
    if (cache.vertexArray != array.name) {
        glBindVertexArray(array.name);
        cache.vertexArray = array.name;
    }
    // A field keeps the buffer that was bound when it was pointed, so a new buffer or stride means
    // pointing them all again. Hand-passed vertices of one stride skip this, as they all lie in
    // the stream buffer.
    if (array.buffer != vertexBuffer || array.stride != stride) {
        glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer);
        // Fields follow one another in a fixed order. With a normal, a colour and one coordinate
        // set they start at bytes 0, 12, 24 and 28, and the vertex takes 36.
        size_t offset = 0;
        auto pointer = [stride, &offset](GLuint location, GLint size, GLenum type, GLboolean normalised,
                                         size_t bytes) {
            glVertexAttribPointer(location, size, type, normalised, stride, reinterpret_cast<const void*>(offset));
            offset += bytes;
        };
        pointer(kGlPositionLocation, 3, GL_FLOAT, GL_FALSE, 12);
        if (fvf & FVF_NORMAL) pointer(kGlNormalLocation, 3, GL_FLOAT, GL_FALSE, 12);
        // ARGB words: blue, green, red, alpha in memory.
        if (fvf & FVF_DIFFUSE) pointer(kGlDiffuseLocation, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, 4);
        const int32_t sets = (fvf & FVF_TEX2) ? 2 : (fvf & FVF_TEX1) ? 1 : 0;
        for (int32_t set = 0; set < sets; ++set) pointer(kGlCoordLocation + GLuint(set), 2, GL_FLOAT, GL_FALSE, 8);
        array.buffer = vertexBuffer;
        array.stride = stride;
    }

    if (indices) {
        // The index buffer's binding belongs to the vertex array in GL, so it has to come after
        // the array is bound. The array serves draws with different index buffers, so the binding
        // is made at each draw.
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indices->GetName());
        // GL wants the start in bytes: index 6 of 2-byte indices is offset 12. GL adds startVertex
        // to each index, which leaves the index buffer and the field pointers unchanged.
        glDrawElementsBaseVertex(mode, GLsizei(vertices), indices->IsWide() ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT,
                                 reinterpret_cast<const void*>(size_t(call.startIndex) * size_t(indices->GetIndexSize())),
                                 call.startVertex);
    } else {
        // The fields point at the buffer's start, so the first vertex alone picks the place, in
        // the stream buffer as in any other.
        glDrawArrays(mode, GLint(firstVertex), GLsizei(vertices));
    }
}

// The render states as GL states, each set only when it differs from what
// the last draw left.
void CGlGraphicsDevice::ApplyRenderStates(const SStateBlock& state) {
    SGlStateCache& cache = m_gl->cache;
    const auto& rs = state.renderStates;
    const bool known = cache.renderStatesKnown;
    if (!known) {
        // Rows run downwards in every target, so a face clockwise on the
        // screen is counter-clockwise to GL.
        glFrontFace(GL_CCW);
    }
    const bool blend = rs[RS_ALPHABLENDENABLE] != 0;
    if (!known || cache.blend != blend) {
        if (blend) glEnable(GL_BLEND);
        else glDisable(GL_BLEND);
        cache.blend = blend;
    }
    if (blend) {
        const uint32_t source = GlBlendFactor(rs[RS_SRCBLEND]), destination = GlBlendFactor(rs[RS_DESTBLEND]);
        if (!known || cache.sourceBlend != source || cache.destinationBlend != destination) {
            glBlendFunc(source, destination);
            cache.sourceBlend = source;
            cache.destinationBlend = destination;
        }
    }
    // CULL_CW becomes GL_FRONT because faces clockwise on the screen are the ones that GL counts
    // as front here.
    const uint32_t cull = rs[RS_CULLMODE] == CULL_CW ? GL_FRONT : rs[RS_CULLMODE] == CULL_CCW ? GL_BACK : 0;
    if (!known || cache.cullFace != cull) {
        if (cull) {
            // Going from front to back or the reverse needs only glCullFace, as culling is enabled
            // already.
            if (!known || !cache.cullFace) glEnable(GL_CULL_FACE);
            glCullFace(cull);
        } else {
            glDisable(GL_CULL_FACE);
        }
        cache.cullFace = cull;
    }
    const uint32_t polygonMode = rs[RS_FILLMODE] == FILL_POINT       ? GL_POINT
                                 : rs[RS_FILLMODE] == FILL_WIREFRAME ? GL_LINE
                                                                     : GL_FILL;
    if (!known || cache.polygonMode != polygonMode) {
        glPolygonMode(GL_FRONT_AND_BACK, polygonMode);
        cache.polygonMode = polygonMode;
    }
    // Without a depth buffer the test stays off, whatever the render state asks.
    const bool depthTest = rs[RS_ZENABLE] && state.depthStencil;
    if (!known || cache.depthTest != depthTest) {
        if (depthTest) {
            glEnable(GL_DEPTH_TEST);
            // GL's own default is less-than. Less-or-equal lets a second pass over the same
            // surface show at equal depth.
            glDepthFunc(GL_LEQUAL);
        } else {
            glDisable(GL_DEPTH_TEST);
        }
        cache.depthTest = depthTest;
    }
    if (depthTest) {
        const bool depthWrite = rs[RS_ZWRITEENABLE] != 0;
        if (!known || cache.depthWrite != depthWrite) {
            glDepthMask(depthWrite ? GL_TRUE : GL_FALSE);
            cache.depthWrite = depthWrite;
        }
    }
    // The state is a float kept as bits. GL takes no size of 0 or less, and a state left at 0
    // gives points of size 1.
    const float pointSize = std::clamp(GlFloatFromBits(rs[RS_POINTSIZE]), 1.0f, 64.0f);
    if (!known || cache.pointSize != pointSize) {
        glPointSize(pointSize);
        cache.pointSize = pointSize;
    }
    cache.renderStatesKnown = true;
}

// The generated program of the draw's setting, in use with its textures,
// samplers and uniforms; false when it does not build.
bool CGlGraphicsDevice::UseFixedFunctionProgram(const SStateBlock& state, uint32_t fvf) {
    SGlDeviceState& gl = *m_gl;
    // One entry a stage: 0 for no usable texture, 1 for a flat one, 2 for a volume. The choice of
    // program depends on these kinds, because a shader needs a different sampler type for each.
    std::array<uint8_t, SGlProgramSetting::kStages> kinds{};
    for (int32_t stage = 0; stage < kTextureStages; ++stage) {
        const CDeviceTexture* texture = state.textures[size_t(stage)];
        // A texture that is also the target being drawn into counts as absent, since GL leaves
        // reading and writing the same image undefined.
        if (!texture || texture->GetDevice() != this || texture == state.renderTarget) continue;
        const auto* glTexture = static_cast<const CGlTexture*>(texture);
        if (!glTexture->IsValid()) continue;
        kinds[size_t(stage)] = glTexture->IsVolume() ? 2 : 1;
    }
    const SGlProgramSetting setting = MakeGlProgramSetting(state, fvf, kinds, !gl.clipControl);
    // Comparing the count before and after Get shows whether a program was added, in which case
    // the cached program name no longer holds.
    const size_t programsBefore = gl.programs.GetCount();
    SGlProgram* found = gl.programs.Get(setting);
    // A program made just now was put in use to set its samplers.
    if (gl.programs.GetCount() != programsBefore) gl.cache.program = kGlUnknown;
    if (!found) return false;
    SGlProgram& program = *found;
    if (gl.cache.program != program.name) {
        glUseProgram(program.name);
        gl.cache.program = program.name;
    }
    // The cast to CGlTexture depends on the loop above, which let only valid textures of this
    // device have a kind.
    for (int32_t stage = 0; stage < setting.stageCount; ++stage) {
        if (!setting.stages[size_t(stage)].textureKind) continue;
        const auto* texture = static_cast<const CGlTexture*>(state.textures[size_t(stage)]);
        BindGlTextureUnit(gl, stage, texture->GetTarget(), texture->GetName(), state.samplerStates[size_t(stage)]);
    }

    // From here on the uniforms go to the program in use, and GL keeps them with that program. The
    // record of what was sent therefore lies in the program and not in the state cache.
    GlMatrixUniform(program, program.world, kGlUploadedWorld, state.transforms[TRANSFORM_WORLD]);
    GlMatrixUniform(program, program.view, kGlUploadedView, state.transforms[TRANSFORM_VIEW]);
    GlMatrixUniform(program, program.projection, kGlUploadedProjection, state.transforms[TRANSFORM_PROJECTION]);
    for (int32_t stage = 0; stage < setting.stageCount; ++stage)
        GlMatrixUniform(program, program.textureMatrix[stage], kGlUploadedTexture + 16 * stage,
                        state.transforms[size_t(TRANSFORM_TEXTURE0 + stage)]);
    if (program.factor >= 0) {
        const uint32_t factor = state.renderStates[RS_TEXTUREFACTOR];
        // The ARGB word is put into the shader's red, green, blue, alpha order: 0x80FF0000 gives
        // 1, 0, 0 and about 0.5.
        const float values[4] = {float((factor >> 16) & 0xFF) / 255.0f, float((factor >> 8) & 0xFF) / 255.0f,
                                 float(factor & 0xFF) / 255.0f, float(factor >> 24) / 255.0f};
        if (GlUniformChanged(program, kGlUploadedFactor, values, 4)) glUniform4fv(program.factor, 1, values);
    }
    if (program.alphaRef >= 0) {
        // Goes out as a number from 0 to 255 and, unlike the factor above, is not divided by 255.
        const float alphaRef = float(state.renderStates[RS_ALPHAREF] & 0xFF);
        if (GlUniformChanged(program, kGlUploadedAlphaRef, &alphaRef, 1)) glUniform1f(program.alphaRef, alphaRef);
    }
    if (!setting.lighting) {
        // Raised only after the uniforms have been gone through, because GlUniformChanged compares
        // nothing while it is false. On a program's first use everything is therefore sent, even
        // values equal to what the record happened to hold.
        program.uploadedKnown = true;
        return true;
    }
    GlColorUniform(program, program.materialDiffuse, kGlUploadedMaterial, state.material.diffuse);
    GlColorUniform(program, program.materialAmbient, kGlUploadedMaterial + 4, state.material.ambient);
    GlColorUniform(program, program.materialSpecular, kGlUploadedMaterial + 8, state.material.specular);
    GlColorUniform(program, program.materialEmissive, kGlUploadedMaterial + 12, state.material.emissive);
    if (program.materialPower >= 0 &&
        GlUniformChanged(program, kGlUploadedMaterial + 16, &state.material.power, 1))
        glUniform1f(program.materialPower, state.material.power);
    // Lights go in camera space, where the program lights. The arrays lie
    // one after another as they are recorded.
    float lights[kGlUploadedLightFloats];
    // The pointers cut one block into the arrays named here. If kDeviceLights were 8, specular
    // would start at 32, ambient at 64, position at 96, direction at 120, attenuation at 144, spot
    // at 168 and range at 192, for 200 floats in all.
    float* diffuse = lights;
    float* specular = diffuse + kDeviceLights * 4;
    float* ambient = specular + kDeviceLights * 4;
    float* position = ambient + kDeviceLights * 4;
    float* direction = position + kDeviceLights * 3;
    float* attenuation = direction + kDeviceLights * 3;
    float* spot = attenuation + kDeviceLights * 3;
    float* range = spot + kDeviceLights * 3;
    const SMatrix& view = state.transforms[TRANSFORM_VIEW];
    // Fills each slot, whether or not its light is in use, so the block holds no unset numbers
    // when it is compared with the record.
    for (int32_t i = 0; i < kDeviceLights; ++i) {
        const SLight& light = state.lights[size_t(i)];
        auto colour = [i](float* out, const SColorValue& c) {
            out[i * 4] = c.red;
            out[i * 4 + 1] = c.green;
            out[i * 4 + 2] = c.blue;
            out[i * 4 + 3] = c.alpha;
        };
        auto vector = [i](float* out, float x, float y, float z) {
            out[i * 3] = x;
            out[i * 3 + 1] = y;
            out[i * 3 + 2] = z;
        };
        colour(diffuse, light.diffuse);
        colour(specular, light.specular);
        colour(ambient, light.ambient);
        // The view is part of these numbers, so when the camera moves they change and are sent
        // again even for lights that stand still.
        const SVector3 p = TransformCoord(light.position, view);
        const SVector3 d = TransformNormal(light.direction, view);
        vector(position, p.x, p.y, p.z);
        vector(direction, d.x, d.y, d.z);
        vector(attenuation, light.attenuation0, light.attenuation1, light.attenuation2);
        // theta and phi are whole cone angles, while a shader compares the cosine of the angle
        // from the axis, so the halves are taken. A phi of 90 degrees, given in radians, is sent
        // as cos 45, about 0.707.
        vector(spot, std::cos(light.theta * 0.5f), std::cos(light.phi * 0.5f), light.falloff);
        range[i] = light.range;
    }
    auto upload = [&program, &lights](GLint location, const float* values, int32_t size, auto send) {
        // The distance from the block's start is also the place in the record, so the order of the
        // pointers above and the layout of the record are one and the same. size is the number of
        // floats for one light.
        const int32_t offset = int32_t(values - lights);
        if (location >= 0 && GlUniformChanged(program, kGlUploadedLights + offset, values, kDeviceLights * size))
            send(location, kDeviceLights, values);
    };
    upload(program.lightDiffuse, diffuse, 4, glUniform4fv);
    upload(program.lightSpecular, specular, 4, glUniform4fv);
    upload(program.lightAmbient, ambient, 4, glUniform4fv);
    upload(program.lightPosition, position, 3, glUniform3fv);
    upload(program.lightDirection, direction, 3, glUniform3fv);
    upload(program.lightAttenuation, attenuation, 3, glUniform3fv);
    upload(program.lightSpot, spot, 3, glUniform3fv);
    upload(program.lightRange, range, 1, glUniform1fv);
    program.uploadedKnown = true;
    return true;
}

std::unique_ptr<CDeviceProgram> CGlGraphicsDevice::CreateProgram(const std::string& vertexSource,
                                                                 const std::string& fragmentSource,
                                                                 std::string& error) {
    // Programs are made in the current context, and another device may have made its own current
    // since the last call.
    SDL_GL_MakeCurrent(m_gl->window, m_gl->context);
    const uint32_t name =
        CompileGlProgram(WrapGlEffectVertexSource(vertexSource, !m_gl->clipControl),
                         WrapGlEffectFragmentSource(fragmentSource), error);
    if (!name) return nullptr;
    // The new object receives the GL name, and only a program that did build gets this far.
    return std::make_unique<CGlEffectProgram>(this, m_gl.get(), name);
}
