/*
 * Holds the GL side of textures, buffers, effect programs and samplers. Textures and buffers keep
 * a copy of their bytes in memory: Lock hands out the copy, and the change reaches GL when Unlock
 * uploads it. Binding for draws goes through the cache in SGlDeviceState, which skips calls whose
 * state is already set; texture code that binds directly calls ForgetState so that the cache does
 * not rely on old bindings. The resources also add their sizes to the shared memory counts and
 * take them off when destroyed, so the SGlDeviceState must outlive them.
 */
#include "platform/gfx/GlResources.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <regex>

#include "graphics/TextureImage.h"
#include "platform/gfx/GlDeviceState.h"

namespace {

// The DXT blocks of a level as A8R8G8B8 bytes (blue, green, red, alpha).
std::vector<uint8_t> DecodeGlDxtLevel(ETextureFormat format, const uint8_t* blocks, int32_t width, int32_t height,
                                      int32_t depth) {
    std::vector<uint8_t> pixels(size_t(width) * size_t(height) * size_t(depth) * 4, 0);
    // A block covers 4 by 4 pixels in 8 bytes for DXT1 and in 16 for the other formats.
    const int64_t blockBytes = format == FORMAT_DXT1 ? 8 : 16;
    // Rounded up, since a level's edge may cut through a block: a width of 5 takes two blocks, and
    // a width of 1 still takes one.
    const int32_t across = (width + 3) / 4;
    const int32_t down = (height + 3) / 4;
    for (int32_t z = 0; z < depth; ++z) {
        for (int32_t by = 0; by < down; ++by) {
            for (int32_t bx = 0; bx < across; ++bx) {
                uint32_t block[16];
                // Blocks lie slice by slice, then row by row. With two blocks across and two down,
                // slice 1, row 0, column 1 is block (1 * 2 + 0) * 2 + 1 = 5, at byte 80 for DXT5.
                DecodeDxtBlock(format, blocks + ((int64_t(z) * down + by) * across + bx) * blockBytes, block);
                for (int32_t py = 0; py < 4; ++py) {
                    const int32_t y = by * 4 + py;
                    // The rest of a block beyond the level's edge is padding; writing it would run
                    // into the next row or past the end.
                    if (y >= height) break;
                    for (int32_t px = 0; px < 4; ++px) {
                        const int32_t x = bx * 4 + px;
                        if (x >= width) break;
                        const uint32_t argb = block[py * 4 + px];
                        uint8_t* out = &pixels[((size_t(z) * height + y) * width + x) * 4];
                        // Written byte by byte, the order does not depend on the machine:
                        // 0x80FF4020 is stored as 20, 40, FF, 80, which is what a GL_BGRA upload
                        // of bytes expects.
                        out[0] = uint8_t(argb);
                        out[1] = uint8_t(argb >> 8);
                        out[2] = uint8_t(argb >> 16);
                        out[3] = uint8_t(argb >> 24);
                    }
                }
            }
        }
    }
    return pixels;
}

}  // namespace

// Chooses how GL stores a format, how the bytes in memory are laid out, and which channel each
// sampled component comes from. An unknown format returns false with out reset to its defaults.
// The swizzle makes formats with missing channels read the same in every shader, so the shaders
// need no cases for them.
bool GetGlTextureFormat(ETextureFormat format, bool compressedOffered, bool volume, SGlTextureFormat& out) {
    out = SGlTextureFormat{};
    auto set = [&out](GLenum internal, GLenum layout, GLenum type) {
        out.internalFormat = internal;
        out.format = layout;
        out.type = type;
    };
    auto swizzle = [&out](GLint r, GLint g, GLint b, GLint a) {
        out.swizzle[0] = r;
        out.swizzle[1] = g;
        out.swizzle[2] = b;
        out.swizzle[3] = a;
        out.swizzled = true;
    };
    switch (format) {
        case FORMAT_A8R8G8B8: set(GL_RGBA8, GL_BGRA, GL_UNSIGNED_BYTE); break;
        case FORMAT_X8R8G8B8:
            set(GL_RGBA8, GL_BGRA, GL_UNSIGNED_BYTE);
            // The unused bits may hold anything, so alpha is read as one.
            swizzle(GL_RED, GL_GREEN, GL_BLUE, GL_ONE);
            break;
        case FORMAT_R5G6B5: set(GL_RGB8, GL_RGB, GL_UNSIGNED_SHORT_5_6_5); break;
        // The _REV types count from the low bits up, so together with GL_BGRA blue is lowest and
        // alpha is the top bit.
        case FORMAT_A1R5G5B5: set(GL_RGB5_A1, GL_BGRA, GL_UNSIGNED_SHORT_1_5_5_5_REV); break;
        case FORMAT_X1R5G5B5:
            set(GL_RGB5_A1, GL_BGRA, GL_UNSIGNED_SHORT_1_5_5_5_REV);
            swizzle(GL_RED, GL_GREEN, GL_BLUE, GL_ONE);
            break;
        case FORMAT_A4R4G4B4: set(GL_RGBA4, GL_BGRA, GL_UNSIGNED_SHORT_4_4_4_4_REV); break;
        case FORMAT_X4R4G4B4:
            set(GL_RGBA4, GL_BGRA, GL_UNSIGNED_SHORT_4_4_4_4_REV);
            swizzle(GL_RED, GL_GREEN, GL_BLUE, GL_ONE);
            break;
        case FORMAT_L8:
            set(GL_R8, GL_RED, GL_UNSIGNED_BYTE);
            // One stored channel serves as red, green and blue.
            swizzle(GL_RED, GL_RED, GL_RED, GL_ONE);
            break;
        case FORMAT_A8:
            set(GL_R8, GL_RED, GL_UNSIGNED_BYTE);
            // The only stored channel is alpha; the colour reads as black.
            swizzle(GL_ZERO, GL_ZERO, GL_ZERO, GL_RED);
            break;
        case FORMAT_R16F:
            set(GL_R16F, GL_RED, GL_HALF_FLOAT);
            // Channels the format does not hold read as one.
            swizzle(GL_RED, GL_ONE, GL_ONE, GL_ONE);
            break;
        case FORMAT_R32F:
            set(GL_R32F, GL_RED, GL_FLOAT);
            swizzle(GL_RED, GL_ONE, GL_ONE, GL_ONE);
            break;
        case FORMAT_DXT1:
        case FORMAT_DXT3:
        case FORMAT_DXT5:
            // Blocks go to the driver as they are only for flat textures, and only when it offers
            // the S3TC formats. A volume is decoded even then.
            if (compressedOffered && !volume) {
                const GLenum compressed = format == FORMAT_DXT1   ? GL_COMPRESSED_RGBA_S3TC_DXT1_EXT
                                          : format == FORMAT_DXT3 ? GL_COMPRESSED_RGBA_S3TC_DXT3_EXT
                                                                  : GL_COMPRESSED_RGBA_S3TC_DXT5_EXT;
                set(compressed, 0, 0);
                out.compressed = true;
            } else {
                // Decoded at upload.
                set(GL_RGBA8, GL_BGRA, GL_UNSIGNED_BYTE);
            }
            break;
        default: return false;
    }
    return true;
}

// ---------------------------------------------------------------------------
// Textures

CGlTexture::CGlTexture(CGraphicsDevice* device, SGlDeviceState* gl, const SDescription& description)
    : CDeviceTexture(device, description), m_gl(gl) {
    // A format without a GL counterpart returns before any GL object or level copy is made.
    if (!GetGlTextureFormat(description.format, gl->compressedTextures, description.volume, m_format)) return;
    for (int32_t level = 0; level < description.levels; ++level) m_levels.emplace_back(size_t(GetLevelBytes(level)), 0);
    // Errors left by earlier calls are drained, so that the check after the uploads speaks for
    // this texture alone.
    while (glGetError() != GL_NO_ERROR) {
    }
    GLuint name = 0;
    glGenTextures(1, &name);
    m_name = name;
    m_gl->ForgetState();
    const GLenum target = GetTarget();
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(target, name);
    // Rows follow each other without padding. With GL's default alignment of 4, an L8 row of 3
    // pixels would be read as 4 bytes and the image would slant.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    const bool autoLevels = (description.usage & USAGE_AUTOGENMIPMAP) != 0;
    glTexParameteri(target, GL_TEXTURE_BASE_LEVEL, 0);
    // A sampler with mip filtering needs every level up to this limit, so a short chain must name
    // its last one. For generated levels the limit is GL's own default of 1000, leaving room for
    // the full chain.
    glTexParameteri(target, GL_TEXTURE_MAX_LEVEL, autoLevels ? 1000 : description.levels - 1);
    if (m_format.swizzled) {
        const GLint swizzle[4] = {m_format.swizzle[0], m_format.swizzle[1], m_format.swizzle[2], m_format.swizzle[3]};
        glTexParameteriv(target, GL_TEXTURE_SWIZZLE_RGBA, swizzle);
    }
    // Storage for every level, zeroed as a new texture's bytes are.
    for (int32_t level = 0; level < description.levels; ++level) Upload(level);
    // The driver may refuse the format or the size, or run out of memory. The texture then keeps
    // the name 0, for which Lock and Unlock do nothing, and is not counted.
    if (glGetError() != GL_NO_ERROR) {
        glDeleteTextures(1, &name);
        m_name = 0;
        return;
    }
    // Counted by the sizes of the engine's format, not by what the driver allots. The sum is kept
    // so that the destructor takes off the same amount.
    for (int32_t level = 0; level < description.levels; ++level) m_countedBytes += GetLevelBytes(level);
    m_gl->memory.bytes[MemoryKind()] += m_countedBytes;
}

size_t CGlTexture::MemoryKind() const {
    return IsVolume() ? SVideoMemoryUsage::KIND_VOLUME_TEXTURE : SVideoMemoryUsage::KIND_TEXTURE;
}

// GL may give a deleted name to the next texture. Without ForgetState the cache could take that
// new texture for one already bound and skip the bind.
CGlTexture::~CGlTexture() {
    m_gl->memory.bytes[MemoryKind()] -= m_countedBytes;
    m_gl->ForgetState();
    if (m_framebuffer) glDeleteFramebuffers(1, &m_framebuffer);
    if (m_depthBuffer) glDeleteRenderbuffers(1, &m_depthBuffer);
    if (m_name) glDeleteTextures(1, &m_name);
}

uint32_t CGlTexture::GetTarget() const { return IsVolume() ? GL_TEXTURE_3D : GL_TEXTURE_2D; }

// Returns the level's copy in memory with its pitches, or null, leaving the pitches alone, for a
// level out of range or a texture that was not created. Writes stay unseen by GL until Unlock of
// the same level.
uint8_t* CGlTexture::Lock(int32_t level, int64_t& rowPitch, int64_t& slicePitch) {
    if (level < 0 || level >= GetLevelCount() || !m_name) return nullptr;
    int32_t w = 0, h = 0, d = 0;
    GetLevelSize(level, w, h, d);
    rowPitch = GetFormatRowBytes(GetFormat(), w);
    slicePitch = GetFormatLevelBytes(GetFormat(), w, h);
    // Drawing changes only the GL texture, so the copy of a render target is out of date and is
    // read back here. That makes the lock wait for the drawing to finish.
    if (IsRenderTarget() && !m_format.compressed) {
        // What was drawn into it, top row first as drawn.
        m_gl->ForgetState();
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GetTarget(), m_name);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        // The same layout and type as in Upload, so the bytes come back in the engine's own
        // format.
        glGetTexImage(GetTarget(), level, m_format.format, m_format.type, m_levels[size_t(level)].data());
    }
    return m_levels[size_t(level)].data();
}

// Sends the whole level, whatever part of it was written, so even a lock made only for reading
// costs an upload.
void CGlTexture::Unlock(int32_t level) {
    if (level < 0 || level >= GetLevelCount() || !m_name) return;
    m_gl->ForgetState();
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GetTarget(), m_name);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    Upload(level);
    // The other levels derive from level 0, so only a change there makes them anew.
    if (level == 0 && (GetDescription().usage & USAGE_AUTOGENMIPMAP)) glGenerateMipmap(GetTarget());
}

// Sends a level's bytes to the texture bound to unit 0.
void CGlTexture::Upload(int32_t level) {
    // The caller has already bound the texture and set the unpack alignment to 1. The level's
    // storage is specified afresh each time, which is why the constructor can use this too.
    int32_t w = 0, h = 0, d = 0;
    GetLevelSize(level, w, h, d);
    const std::vector<uint8_t>& bytes = m_levels[size_t(level)];
    const GLenum target = GetTarget();
    // The flat call is enough, as GetGlTextureFormat marks no volume as compressed.
    if (m_format.compressed) {
        glCompressedTexImage2D(target, level, m_format.internalFormat, w, h, 0, GLsizei(bytes.size()), bytes.data());
        return;
    }
    const uint8_t* data = bytes.data();
    // Declared outside the branch because data points into it until the upload below is done.
    std::vector<uint8_t> decoded;
    // Reached by a DXT texture that GL stores as plain RGBA; the copy in memory stays in blocks,
    // and only the upload is decoded.
    if (IsCompressedFormat(GetFormat())) {
        decoded = DecodeGlDxtLevel(GetFormat(), data, w, h, d);
        data = decoded.data();
    }
    if (IsVolume())
        glTexImage3D(target, level, GLint(m_format.internalFormat), w, h, d, 0, m_format.format, m_format.type, data);
    else
        glTexImage2D(target, level, GLint(m_format.internalFormat), w, h, 0, m_format.format, m_format.type, data);
}

// Made on first use and rebuilt only when the wish for depth changes. A volume, a compressed
// texture or one without a name gives 0. An unchanged framebuffer is returned without being bound,
// so the caller has to bind the result itself.
uint32_t CGlTexture::GetFramebuffer(bool withDepth) {
    if (!m_name || IsVolume() || m_format.compressed) return 0;
    if (m_framebuffer && m_framebufferHasDepth == withDepth) return m_framebuffer;
    m_gl->ForgetState();
    if (!m_framebuffer) glGenFramebuffers(1, &m_framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, m_framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, m_name, 0);
    // The depth buffer outlives a switch to drawing without depth, so a later switch back finds
    // its contents again.
    if (withDepth && !m_depthBuffer) {
        glGenRenderbuffers(1, &m_depthBuffer);
        glBindRenderbuffer(GL_RENDERBUFFER, m_depthBuffer);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, GetWidth(), GetHeight());
    }
    // Attaching renderbuffer 0 takes the depth and stencil attachment off.
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                              withDepth ? m_depthBuffer : 0);
    m_framebufferHasDepth = withDepth;
    // With the name reset to 0, the next call starts over instead of returning an unusable
    // framebuffer.
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glDeleteFramebuffers(1, &m_framebuffer);
        m_framebuffer = 0;
        return 0;
    }
    if (withDepth && !m_depthCleared) {
        // A new depth buffer starts far.
        glDisable(GL_SCISSOR_TEST);
        glDepthMask(GL_TRUE);
        glClearDepth(1.0);
        glClear(GL_DEPTH_BUFFER_BIT);
        m_depthCleared = true;
    }
    return m_framebuffer;
}

// ---------------------------------------------------------------------------
// Buffers

CGlVertexBuffer::CGlVertexBuffer(CGraphicsDevice* device, SGlDeviceState* gl, int64_t bytes, uint32_t usage,
                                 uint32_t fvf, EPool pool)
    : CVertexBuffer(device, bytes, usage, fvf, pool), m_gl(gl), m_bytes(size_t(bytes), 0) {
    // The storage is made at full size with zeroed bytes, so Unlock can refill it in place with
    // glBufferSubData.
    glGenBuffers(1, &m_name);
    glBindBuffer(GL_ARRAY_BUFFER, m_name);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(bytes), m_bytes.data(),
                 (usage & USAGE_DYNAMIC) ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW);
    m_gl->memory.bytes[SVideoMemoryUsage::KIND_VERTEX_BUFFER] += bytes;
}

CGlVertexBuffer::~CGlVertexBuffer() {
    m_gl->memory.bytes[SVideoMemoryUsage::KIND_VERTEX_BUFFER] -= GetSize();
    // The vertex arrays may point into it; a new buffer may take its name.
    m_gl->ForgetState();
    if (m_name) glDeleteBuffers(1, &m_name);
}

// No GL call is made: the pointer leads to the copy in memory, and drawing sees the old contents
// until Unlock.
uint8_t* CGlVertexBuffer::Lock() { return m_bytes.data(); }

// The whole buffer is sent however little was written, so it pays to gather changes under one
// lock.
void CGlVertexBuffer::Unlock() {
    glBindBuffer(GL_ARRAY_BUFFER, m_name);
    glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(m_bytes.size()), m_bytes.data());
}

// IsWide decides which of the two vectors gets the count; the other stays empty. Lock, LockWide
// and Unlock make the same choice.
CGlIndexBuffer::CGlIndexBuffer(CGraphicsDevice* device, SGlDeviceState* gl, int32_t count, uint32_t usage, EPool pool)
    : CIndexBuffer(device, count, usage, pool),
      m_gl(gl),
      m_indices(IsWide() ? 0 : size_t(count), 0),
      m_wide(IsWide() ? size_t(count) : 0, 0) {
    m_gl->memory.bytes[SVideoMemoryUsage::KIND_INDEX_BUFFER] += int64_t(count) * GetIndexSize();
    glGenBuffers(1, &m_name);
    // Element buffers are bound through a vertex array; the copy target fills it.
    glBindBuffer(GL_COPY_WRITE_BUFFER, m_name);
    const void* bytes = IsWide() ? static_cast<const void*>(m_wide.data()) : static_cast<const void*>(m_indices.data());
    glBufferData(GL_COPY_WRITE_BUFFER, GLsizeiptr(int64_t(count) * GetIndexSize()), bytes,
                 (usage & USAGE_DYNAMIC) ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW);
}

CGlIndexBuffer::~CGlIndexBuffer() {
    m_gl->memory.bytes[SVideoMemoryUsage::KIND_INDEX_BUFFER] -= int64_t(GetCount()) * GetIndexSize();
    if (m_name) glDeleteBuffers(1, &m_name);
}

// A wide buffer gives null here, and a narrow one gives null from LockWide, so indices cannot be
// written in the wrong size.
uint16_t* CGlIndexBuffer::Lock() { return IsWide() ? nullptr : m_indices.data(); }

uint32_t* CGlIndexBuffer::LockWide() { return IsWide() ? m_wide.data() : nullptr; }

void CGlIndexBuffer::Unlock() {
    // Binding to the copy target leaves the element buffer of the current vertex array alone.
    glBindBuffer(GL_COPY_WRITE_BUFFER, m_name);
    const void* bytes = IsWide() ? static_cast<const void*>(m_wide.data()) : static_cast<const void*>(m_indices.data());
    glBufferSubData(GL_COPY_WRITE_BUFFER, 0, GLsizeiptr(int64_t(GetCount()) * GetIndexSize()), bytes);
}

// ---------------------------------------------------------------------------
// Effect programs and samplers

void ApplyGlSamplerStates(uint32_t sampler, const std::array<uint32_t, SAMP_COUNT>& states, float maxAnisotropy) {
    // Anything from FILTER_LINEAR upwards counts as linear, which takes in FILTER_ANISOTROPIC.
    const bool linearMin = states[SAMP_MINFILTER] >= FILTER_LINEAR;
    const bool linearMag = states[SAMP_MAGFILTER] >= FILTER_LINEAR;
    // Without a mip filter this stays a plain filter, and GL reads the base level only. A linear
    // filter with point mips gives GL_LINEAR_MIPMAP_NEAREST.
    GLenum minFilter = linearMin ? GL_LINEAR : GL_NEAREST;
    if (states[SAMP_MIPFILTER] == FILTER_POINT)
        minFilter = linearMin ? GL_LINEAR_MIPMAP_NEAREST : GL_NEAREST_MIPMAP_NEAREST;
    else if (states[SAMP_MIPFILTER] >= FILTER_LINEAR)
        minFilter = linearMin ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_LINEAR;
    glSamplerParameteri(sampler, GL_TEXTURE_MIN_FILTER, GLint(minFilter));
    glSamplerParameteri(sampler, GL_TEXTURE_MAG_FILTER, linearMag ? GL_LINEAR : GL_NEAREST);
    // A limit of 0 means the driver has no anisotropic filtering, and setting the parameter would
    // raise an error.
    if (maxAnisotropy > 0.0f) {
        const bool anisotropic =
            states[SAMP_MINFILTER] == FILTER_ANISOTROPIC || states[SAMP_MAGFILTER] == FILTER_ANISOTROPIC;
        // With a limit of 8, a request for 16 gives 8 and a request for 0 gives 1. Filters that
        // are not anisotropic get 1, which also undoes an earlier setting of the same sampler.
        const float amount =
            anisotropic ? std::clamp(float(states[SAMP_MAXANISOTROPY]), 1.0f, maxAnisotropy) : 1.0f;
        glSamplerParameterf(sampler, GL_TEXTURE_MAX_ANISOTROPY_EXT, amount);
    }
    // The state holds the bits of a float in an integer: 0xBF000000 stands for -0.5. A numeric
    // conversion would give a huge bias.
    glSamplerParameterf(sampler, GL_TEXTURE_LOD_BIAS, std::bit_cast<float>(states[SAMP_MIPMAPLODBIAS]));
    glSamplerParameteri(sampler, GL_TEXTURE_WRAP_S, states[SAMP_ADDRESSU] == ADDRESS_CLAMP ? GL_CLAMP_TO_EDGE : GL_REPEAT);
    glSamplerParameteri(sampler, GL_TEXTURE_WRAP_T, states[SAMP_ADDRESSV] == ADDRESS_CLAMP ? GL_CLAMP_TO_EDGE : GL_REPEAT);
}

// The source's own main is renamed and called from a new one, which then flips y and remaps depth
// just as MakeGlVertexShaderSource does. Effect passes and generated programs thus land on the
// same rows and depths. A source in which no main is found comes back unchanged.
std::string WrapGlEffectVertexSource(const std::string& source, bool zRemap) {
    // Matches both "void main()" and "void main(void)". It is static because building a regex is
    // slow.
    static const std::regex mainFunction(R"(\bvoid\s+main\s*\(\s*(void)?\s*\))");
    std::smatch found;
    if (!std::regex_search(source, found, mainFunction)) return source;
    std::string wrapped = found.prefix().str() + "void kt7EffectMain()" + found.suffix().str();
    wrapped += "\nvoid main() {\n    kt7EffectMain();\n    gl_Position.y = -gl_Position.y;\n";
    if (zRemap) wrapped += "    gl_Position.z = gl_Position.z * 2.0 - gl_Position.w;\n";
    wrapped += "}\n";
    return wrapped;
}

// Adds the alpha test to an effect's fragment shader by the same renaming. It needs the name of
// the colour output as well as a main; if either is not found, the source comes back as it was,
// without a test.
std::string WrapGlEffectFragmentSource(const std::string& source) {
    static const std::regex mainFunction(R"(\bvoid\s+main\s*\(\s*(void)?\s*\))");
    // A precision word is optional, and the first match wins: "out highp vec4 oColor;" yields
    // oColor.
    static const std::regex colourOutput(R"(\bout\s+(?:(?:highp|mediump|lowp)\s+)?vec4\s+(\w+)\s*;)");
    std::smatch output;
    if (!std::regex_search(source, output, colourOutput)) return source;
    const std::string name = output[1].str();
    std::smatch found;
    if (!std::regex_search(source, found, mainFunction)) return source;
    // The numbers compared in the text below have to stay equal to the ECompare values that
    // CGlEffectProgram::Apply sends. CMP_ALWAYS matches none of them, so the pixel is kept.
    std::string wrapped = found.prefix().str() + "void kt7EffectFragmentMain()" + found.suffix().str();
    // The alpha test of the render states applies to a pass's colour as to
    // the fixed-function one's.
    wrapped += "\nuniform int kt7AlphaFunc;\nuniform float kt7AlphaRef;\nvoid main() {\n"
               "    kt7EffectFragmentMain();\n"
               "    float kt7Alpha8 = floor(clamp(" + name + ".a, 0.0, 1.0) * 255.0 + 0.5);\n"
               "    bool kt7Keep = true;\n"
               "    if (kt7AlphaFunc == 1) kt7Keep = false;\n"
               "    else if (kt7AlphaFunc == 2) kt7Keep = kt7Alpha8 < kt7AlphaRef;\n"
               "    else if (kt7AlphaFunc == 3) kt7Keep = kt7Alpha8 == kt7AlphaRef;\n"
               "    else if (kt7AlphaFunc == 4) kt7Keep = kt7Alpha8 <= kt7AlphaRef;\n"
               "    else if (kt7AlphaFunc == 5) kt7Keep = kt7Alpha8 > kt7AlphaRef;\n"
               "    else if (kt7AlphaFunc == 6) kt7Keep = kt7Alpha8 != kt7AlphaRef;\n"
               "    else if (kt7AlphaFunc == 7) kt7Keep = kt7Alpha8 >= kt7AlphaRef;\n"
               "    if (!kt7Keep) discard;\n}\n";
    return wrapped;
}

// Takes over a program that is already linked; the destructor deletes it.
CGlEffectProgram::CGlEffectProgram(CGraphicsDevice* device, SGlDeviceState* gl, uint32_t name)
    : CDeviceProgram(device), m_gl(gl), m_name(name) {}

CGlEffectProgram::~CGlEffectProgram() {
    m_gl->ForgetState();
    if (m_name) glDeleteProgram(m_name);
}

// Remembers each answer, -1 for an absent uniform included, so GL is asked once per name.
int32_t CGlEffectProgram::Location(const std::string& name) {
    for (const auto& [known, location] : m_locations)
        if (known == name) return location;
    const int32_t location = glGetUniformLocation(m_name, name.c_str());
    m_locations.emplace_back(name, location);
    return location;
}

// The program must be current, as the uniform calls write to whichever one is. Plain parameters
// are sent only after a change, because GL keeps them with the program. Textures are bound on
// every call, since the units are shared and other draws may have replaced them.
void CGlEffectProgram::Apply(const SStateBlock& state) {
    const bool changed = m_appliedChanges != GetChangeCount();
    const uint32_t func = state.renderStates[RS_ALPHAFUNC];
    const bool alphaTest = state.renderStates[RS_ALPHATESTENABLE] && func >= CMP_NEVER && func < CMP_ALWAYS;
    // -2 means not asked yet, as opposed to -1 for a uniform the program does not have.
    if (m_alphaFuncLocation == -2) m_alphaFuncLocation = Location("kt7AlphaFunc");
    if (m_alphaRefLocation == -2) m_alphaRefLocation = Location("kt7AlphaRef");
    // A disabled test is sent as CMP_ALWAYS, because the uniform would otherwise keep the function
    // of an earlier draw.
    const int32_t alphaFunc = alphaTest ? int32_t(func) : int32_t(CMP_ALWAYS);
    if (m_alphaFuncLocation >= 0 && alphaFunc != m_appliedAlphaFunc) glUniform1i(m_alphaFuncLocation, alphaFunc);
    m_appliedAlphaFunc = alphaFunc;
    // The low byte is on the same 0 to 255 scale as kt7Alpha8 in the wrapped shader.
    const float alphaRef = float(state.renderStates[RS_ALPHAREF] & 0xFF);
    if (m_alphaRefLocation >= 0 && alphaRef != m_appliedAlphaRef) glUniform1f(m_alphaRefLocation, alphaRef);
    m_appliedAlphaRef = alphaRef;
    const std::vector<SProgramParameter>& parameters = GetParameters();
    // Locations are kept by index, so parameters may be added at the end, but the existing ones
    // have to keep their places.
    if (m_parameterLocations.size() < parameters.size()) m_parameterLocations.resize(parameters.size(), -2);
    int32_t unit = 0;
    for (size_t index = 0; index < parameters.size(); ++index) {
        const SProgramParameter& parameter = parameters[index];
        if (!changed && parameter.type != PARAM_TEXTURE) continue;
        int32_t& location = m_parameterLocations[index];
        if (location == -2) location = Location(parameter.name);
        if (location < 0) continue;
        if (parameter.type == PARAM_TEXTURE) {
            // Units are dealt out in parameter order, and a texture the program does not use takes
            // none. The numbering is therefore the same on each call with the same parameters.
            if (unit >= kTextureStages) continue;
            const auto* texture = static_cast<const CGlTexture*>(parameter.texture);
            // Sampling the texture being drawn into is undefined in GL. Such a texture, like one
            // that is invalid or belongs to another device, is replaced by an empty binding.
            const bool usable = texture && texture->GetDevice() == GetDevice() && texture->IsValid() &&
                                texture != state.renderTarget;
            BindGlTextureUnit(*m_gl, unit, usable ? texture->GetTarget() : 0, usable ? texture->GetName() : 0,
                              state.samplerStates[size_t(unit)]);
            // The sampler keeps its unit number with the program, so it is sent only along with
            // changed parameters.
            if (changed) glUniform1i(location, unit);
            ++unit;
            continue;
        }
        switch (parameter.type) {
            case PARAM_MATRIX:
                // Row by row as the engine keeps it: GLSL reads the transpose,
                // so sources write Matrix * vec4(position, 1.0).
                glUniformMatrix4fv(location, 1, GL_FALSE, parameter.values.data());
                break;
            default:
                // The count is the number of floats in the vector; counts other than 1 to 4 send
                // nothing.
                switch (parameter.count) {
                    case 1: glUniform1f(location, parameter.values[0]); break;
                    case 2: glUniform2fv(location, 1, parameter.values.data()); break;
                    case 3: glUniform3fv(location, 1, parameter.values.data()); break;
                    case 4: glUniform4fv(location, 1, parameter.values.data()); break;
                    default: break;
                }
                break;
        }
    }
    // Recorded after the loop, so the next call sends plain parameters again only if the count has
    // moved on.
    m_appliedChanges = GetChangeCount();
}

void BindGlTextureUnit(SGlDeviceState& gl, int32_t unit, uint32_t target, uint32_t name,
                       const std::array<uint32_t, SAMP_COUNT>& states) {
    // What the cache says about the unit is compared with what is wanted, and GL is called only
    // for the differences. This holds only while every direct change of texture bindings is
    // followed by ForgetState.
    SGlStateCache& cache = gl.cache;
    const size_t u = size_t(unit);
    // Called just before a bind, so a unit that needs no change does not cost a switch of the
    // active unit.
    auto activate = [&cache, unit] {
        if (cache.activeUnit == uint32_t(unit)) return;
        glActiveTexture(GL_TEXTURE0 + GLenum(unit));
        cache.activeUnit = uint32_t(unit);
    };
    // A target of 0 makes both names 0, and both bindings of the unit are then emptied.
    const uint32_t flat = target == GL_TEXTURE_2D ? name : 0;
    const uint32_t volume = target == GL_TEXTURE_3D ? name : 0;
    // A texture of one kind leaves the other kind's binding as it was.
    if ((target != GL_TEXTURE_3D) && cache.texture2d[u] != flat) {
        activate();
        glBindTexture(GL_TEXTURE_2D, flat);
        cache.texture2d[u] = flat;
    }
    if ((target != GL_TEXTURE_2D) && cache.texture3d[u] != volume) {
        activate();
        glBindTexture(GL_TEXTURE_3D, volume);
        cache.texture3d[u] = volume;
    }
    // Each unit has a sampler object of its own, so filter and address states follow the unit and
    // not the texture.
    if (!cache.samplerStatesKnown[u] || cache.samplerStates[u] != states) {
        ApplyGlSamplerStates(gl.samplers[u], states, gl.maxAnisotropy);
        cache.samplerStates[u] = states;
        cache.samplerStatesKnown[u] = true;
    }
    if (!cache.samplerBound[u]) {
        // glBindSampler takes the plain unit number and does not depend on the active unit.
        glBindSampler(GLuint(unit), gl.samplers[u]);
        cache.samplerBound[u] = true;
    }
}

// Changes nothing in GL; it only makes the cache admit that it no longer knows the bindings, so
// that the next use sets them again.
void SGlDeviceState::ForgetState() {
    // Sampler objects keep their states: only the device sets them.
    const auto samplerStates = cache.samplerStates;
    const auto samplerStatesKnown = cache.samplerStatesKnown;
    cache = SGlStateCache{};
    // Zero would mean "known to be empty" and let an unbind be skipped; kGlUnknown differs from
    // the names compared, so the next bind goes through.
    cache.texture2d.fill(kGlUnknown);
    cache.texture3d.fill(kGlUnknown);
    cache.samplerStates = samplerStates;
    cache.samplerStatesKnown = samplerStatesKnown;
    // The vertex array objects stay, but their recorded buffer and stride are cleared so that they
    // do not vouch for a buffer that may be gone.
    for (auto& [format, array] : vertexArrays) {
        array.buffer = 0;
        array.stride = 0;
    }
}
