/*
 * Turns the drawing states of a draw into a linked GLSL program. MakeGlProgramSetting reduces the
 * state block to a row of bytes, the two source makers write shader text from those bytes alone,
 * and CGlProgramCache::Get compiles the text once per key and looks up the uniforms. The two texts
 * have to agree: for each active stage with a texture kind, the vertex shader writes the vCoord
 * that the fragment shader reads. Making a setting or its text needs no GL context, while
 * compiling, Get on a new setting and Clear do.
 */
#include "platform/gfx/GlPrograms.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cstring>
#include <sstream>
#include <type_traits>

#include "graphics/GraphicsDevice.h"
#include "system/Log.h"

namespace {

constexpr const char* kGlProgramsSource = "glprograms";

// The names a program's vertex fields are bound to, by location (the
// generated programs' names and the plain ones effect sources may use).
constexpr const char* kGlAttributeNames[] = {"aPosition", "aNormal", "aDiffuse", "aCoord0", "aCoord1"};
// Runs parallel to the list above: entry n of both lists is bound to location n, and the loop in
// CompileGlProgram counts on five entries in each.
constexpr const char* kGlEffectAttributeNames[] = {"Position", "Normal", "Diffuse", "TexCoord0", "TexCoord1"};

// The low four bits of the argument choose the source, and a value without a case reads "current",
// the result of the stage before. TA_TEXTURE in stage 1 gives "tex1.a" for alpha and "tex1.rgb"
// for colour.
std::string GlStageArgument(uint8_t argument, int32_t stage, bool alpha) {
    std::string value;
    switch (argument & 0x0F) {
        case TA_DIFFUSE: value = "diffuse"; break;
        case TA_TEXTURE: value = "tex" + std::to_string(stage); break;
        case TA_TFACTOR: value = "uFactor"; break;
        default: value = "current"; break;
    }
    return value + (alpha ? ".a" : ".rgb");
}

// The operands are pasted in as text, and a combined result is put in parentheses so that it can
// stand inside a larger expression. An operation without a case of its own multiplies. Sums and
// doubled products may pass 1.0; the clamp is written by the fragment source maker.
std::string GlStageOperation(uint8_t op, const std::string& a, const std::string& b) {
    switch (op) {
        case TOP_SELECTARG1: return a;
        case TOP_SELECTARG2: return b;
        case TOP_MODULATE2X: return "(" + a + " * " + b + " * 2.0)";
        case TOP_ADD: return "(" + a + " + " + b + ")";
        default: return "(" + a + " * " + b + ")";
    }
}

// Null stands for "no test": CMP_ALWAYS and unknown values end there, and the fragment shader then
// gets no discard. The names alpha8 and uAlphaRef must match those in the generated text.
const char* GlCompareExpression(uint8_t func) {
    switch (func) {
        case CMP_NEVER: return "false";
        case CMP_LESS: return "alpha8 < uAlphaRef";
        case CMP_EQUAL: return "alpha8 == uAlphaRef";
        case CMP_LESSEQUAL: return "alpha8 <= uAlphaRef";
        case CMP_GREATER: return "alpha8 > uAlphaRef";
        case CMP_NOTEQUAL: return "alpha8 != uAlphaRef";
        case CMP_GREATEREQUAL: return "alpha8 >= uAlphaRef";
        default: return nullptr;
    }
}

// An argument counts only if its operation reads it: TOP_SELECTARG1 skips the second,
// TOP_SELECTARG2 the first, and a disabled alpha operation skips both. A stage selecting diffuse
// as argument 1 with a texture in argument 2 therefore uses no texture for its colour.
bool GlStageUsesTexture(const SGlProgramSetting::SStage& stage) {
    auto isTexture = [](uint8_t argument) { return (argument & 0x0F) == TA_TEXTURE; };
    const bool colour = stage.colorOp != TOP_SELECTARG2 && isTexture(stage.colorArg1);
    const bool colour2 = stage.colorOp != TOP_SELECTARG1 && isTexture(stage.colorArg2);
    const bool alphaOn = stage.alphaOp != TOP_DISABLE;
    const bool alpha = alphaOn && stage.alphaOp != TOP_SELECTARG2 && isTexture(stage.alphaArg1);
    const bool alpha2 = alphaOn && stage.alphaOp != TOP_SELECTARG1 && isTexture(stage.alphaArg2);
    return colour || colour2 || alpha || alpha2;
}

std::string GlShaderLog(GLuint shader, bool program) {
    GLint length = 0;
    if (program)
        glGetProgramiv(shader, GL_INFO_LOG_LENGTH, &length);
    else
        glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    // The length GL reports includes the closing zero, so the buffer has room for it; the loop
    // below strips it again together with trailing line ends.
    std::string text(size_t(length > 0 ? length : 0), '\0');
    if (length > 0) {
        if (program)
            glGetProgramInfoLog(shader, length, nullptr, text.data());
        else
            glGetShaderInfoLog(shader, length, nullptr, text.data());
    }
    while (!text.empty() && (text.back() == '\0' || text.back() == '\n' || text.back() == '\r')) text.pop_back();
    return text;
}

// On success the caller owns the shader. On failure the shader is deleted here, 0 is returned and
// error is filled, with a fixed sentence if the driver's log is empty.
GLuint CompileGlShader(GLenum kind, const std::string& source, std::string& error) {
    GLuint shader = glCreateShader(kind);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint compiled = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
    if (!compiled) {
        error = GlShaderLog(shader, false);
        if (error.empty()) error = "the shader does not compile";
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

}  // namespace

// The head is 16 bytes (five flags, eight light types, three more values) and each active stage
// adds ten, so two stages make a key of 36 bytes. Stages past stageCount are left out because they
// do not reach the shader text. Zero bytes are normal in a key, so it must not be handled as C
// text.
std::string SGlProgramSetting::GetKey() const {
    std::string key;
    key.reserve(16 + kStages * sizeof(SStage));
    key += char(hasNormal);
    key += char(hasDiffuse);
    key += char(coordSets);
    key += char(lighting);
    key += char(specular);
    for (uint8_t type : lightTypes) key += char(type);
    key += char(alphaFunc);
    key += char(zRemap);
    key += char(stageCount);
    for (int32_t i = 0; i < stageCount; ++i) {
        const SStage& s = stages[size_t(i)];
        // A new stage field that changes the shader text has to be added here as well, or two
        // different settings would share one program.
        const uint8_t fields[] = {s.colorOp,  s.colorArg1, s.colorArg2,     s.alphaOp,   s.alphaArg1,
                                  s.alphaArg2, s.coordSet, s.transformCount, s.projected, s.textureKind};
        key.append(reinterpret_cast<const char*>(fields), sizeof(fields));
    }
    return key;
}

SGlProgramSetting MakeGlProgramSetting(const SStateBlock& state, uint32_t vertexFormat,
                                       const std::array<uint8_t, SGlProgramSetting::kStages>& textureKinds,
                                       bool zRemap) {
    SGlProgramSetting setting;
    setting.hasNormal = (vertexFormat & FVF_NORMAL) ? 1 : 0;
    setting.hasDiffuse = (vertexFormat & FVF_DIFFUSE) ? 1 : 0;
    setting.coordSets = (vertexFormat & FVF_TEX2) ? 2 : (vertexFormat & FVF_TEX1) ? 1 : 0;
    setting.lighting = state.renderStates[RS_LIGHTING] ? 1 : 0;
    // Specular needs lighting, because the unlit vertex shader writes a zero vSpecular and there
    // would be nothing to add.
    setting.specular = setting.lighting && state.renderStates[RS_SPECULARENABLE] ? 1 : 0;
    if (setting.lighting) {
        for (int32_t i = 0; i < SGlProgramSetting::kLights; ++i) {
            const int32_t type = state.lights[size_t(i)].type;
            // A light that is off or of another type keeps the value 0, so it leaves no code in
            // the shader and no trace in the key.
            if (state.lightEnabled[size_t(i)] && type >= LIGHT_POINT && type <= LIGHT_DIRECTIONAL)
                setting.lightTypes[size_t(i)] = uint8_t(type);
        }
    }
    const uint32_t func = state.renderStates[RS_ALPHAFUNC];
    // A test that is off and a function out of range both become CMP_ALWAYS, so such draws share
    // one program without a discard.
    setting.alphaFunc = state.renderStates[RS_ALPHATESTENABLE] && func >= CMP_NEVER && func < CMP_ALWAYS
                            ? uint8_t(func)
                            : uint8_t(CMP_ALWAYS);
    setting.zRemap = zRemap ? 1 : 0;
    for (int32_t i = 0; i < SGlProgramSetting::kStages; ++i) {
        const auto& source = state.stageStates[size_t(i)];
        const uint32_t colorOp = source[TSS_COLOROP];
        // The first disabled stage ends the list, even if later ones are set; those keep their
        // zero defaults.
        if (colorOp == TOP_DISABLE || colorOp == 0) break;
        SGlProgramSetting::SStage& stage = setting.stages[size_t(i)];
        // A value that does not fit a byte becomes TOP_MODULATE instead of being cut: 0x101 would
        // otherwise turn into 1.
        stage.colorOp = uint8_t(colorOp > 0xFF ? TOP_MODULATE : colorOp);
        stage.colorArg1 = uint8_t(source[TSS_COLORARG1]);
        stage.colorArg2 = uint8_t(source[TSS_COLORARG2]);
        const uint32_t alphaOp = source[TSS_ALPHAOP];
        // With TOP_DISABLE the stage passes on the alpha it received.
        stage.alphaOp = uint8_t(alphaOp == 0 || alphaOp > 0xFF ? TOP_DISABLE : alphaOp);
        stage.alphaArg1 = uint8_t(source[TSS_ALPHAARG1]);
        stage.alphaArg2 = uint8_t(source[TSS_ALPHAARG2]);
        const uint32_t index = source[TSS_TEXCOORDINDEX];
        // The upper 16 bits tell generated coordinates from a set number. Capping the number at 7
        // also keeps it apart from kCameraSpace: an index of 0xFF cut to a byte would be taken for
        // it.
        stage.coordSet = (index & 0xFFFF0000u) == TCI_CAMERASPACEPOSITION ? SGlProgramSetting::kCameraSpace
                                                                          : uint8_t(std::min<uint32_t>(index & 0xFFFF, 7));
        const uint32_t flags = source[TSS_TEXTURETRANSFORMFLAGS];
        stage.transformCount = uint8_t(std::min<uint32_t>(flags & 0xFF, 4));
        // Projection divides by the last transformed component, which takes at least two of them;
        // with a count of 0 or 1 the flag is dropped.
        stage.projected = stage.transformCount > 1 && (flags & TTF_PROJECTED) ? 1 : 0;
        stage.textureKind = textureKinds[size_t(i)];
        // Clearing these fields also lets draws that differ only in unread texture state share a
        // program.
        if (!GlStageUsesTexture(stage)) {
            // A stage that never reads its texture needs no coordinates.
            stage.textureKind = 0;
            stage.coordSet = 0;
            stage.transformCount = 0;
            stage.projected = 0;
        }
        setting.stageCount = uint8_t(i + 1);
    }
    return setting;
}

std::string MakeGlVertexShaderSource(const SGlProgramSetting& s) {
    std::ostringstream out;
    out << "#version 330 core\n";
    out << "layout(location = 0) in vec3 aPosition;\n";
    if (s.hasNormal) out << "layout(location = 1) in vec3 aNormal;\n";
    if (s.hasDiffuse) out << "layout(location = 2) in vec4 aDiffuse;\n";
    // Set 0 goes to location 3 and set 1 to location 4, after position, normal and diffuse.
    for (int32_t set = 0; set < s.coordSets; ++set)
        out << "layout(location = " << 3 + set << ") in vec2 aCoord" << set << ";\n";
    out << "uniform mat4 uWorld;\nuniform mat4 uView;\nuniform mat4 uProjection;\n";
    out << "out vec4 vDiffuse;\nout vec4 vSpecular;\n";
    for (int32_t i = 0; i < s.stageCount; ++i) {
        const auto& stage = s.stages[size_t(i)];
        // The fragment source maker skips the same stages, so the outputs and inputs of the two
        // shaders stay matched.
        if (!stage.textureKind) continue;
        out << "out vec4 vCoord" << i << ";\n";
        if (stage.transformCount) out << "uniform mat4 uTextureMatrix" << i << ";\n";
    }
    if (s.lighting) {
        out << "uniform vec4 uMaterialDiffuse;\nuniform vec4 uMaterialAmbient;\nuniform vec4 uMaterialSpecular;\n"
               "uniform vec4 uMaterialEmissive;\nuniform float uMaterialPower;\n"
               "uniform vec4 uLightDiffuse[8];\nuniform vec4 uLightSpecular[8];\nuniform vec4 uLightAmbient[8];\n"
               "uniform vec3 uLightPosition[8];\nuniform vec3 uLightDirection[8];\nuniform float uLightRange[8];\n"
               "uniform vec3 uLightAttenuation[8];\nuniform vec3 uLightSpot[8];\n";
    }
    out << "void main() {\n";
    // World is applied before view, and the parentheses keep this at two matrix by vector
    // products. The view space position is reused below for lighting and for camera space
    // coordinates.
    out << "    vec4 viewPosition = uView * (uWorld * vec4(aPosition, 1.0));\n";
    out << "    gl_Position = uProjection * viewPosition;\n";
    // Every target is drawn top row first (rows as the engine counts them).
    out << "    gl_Position.y = -gl_Position.y;\n";
    // Depth from 0 to w is stretched to -w to w, the range GL clips to by default: with w = 10, z
    // = 0 becomes -10, 5 becomes 0 and 10 stays 10.
    if (s.zRemap) out << "    gl_Position.z = gl_Position.z * 2.0 - gl_Position.w;\n";
    out << "    vec4 diffuse = " << (s.hasDiffuse ? "aDiffuse" : "vec4(1.0)") << ";\n";
    if (s.lighting) {
        // Lighting is done in view space, so the normal passes through both matrices. Without a
        // normal the zero vector makes nl 0, and only ambient and emissive light remain.
        out << "    vec3 normal = "
            << (s.hasNormal ? "normalize(mat3(uView) * (mat3(uWorld) * aNormal))" : "vec3(0.0)") << ";\n";
        out << "    vec3 p = viewPosition.xyz;\n";
        // A vertex colour, when present, takes the place of the material's diffuse colour, alpha
        // included.
        out << "    vec4 cd = " << (s.hasDiffuse ? "aDiffuse" : "uMaterialDiffuse") << ";\n";
        out << "    vec3 ambientSum = vec3(0.0);\n    vec3 diffuseSum = vec3(0.0);\n    vec3 specularSum = vec3(0.0);\n";
        for (int32_t i = 0; i < SGlProgramSetting::kLights; ++i) {
            const uint8_t type = s.lightTypes[size_t(i)];
            if (!type) continue;
            out << "    {\n        vec3 l;\n        float attenuation = 1.0;\n";
            if (type == LIGHT_DIRECTIONAL) {
                // The direction is the way the light travels, so it is negated to point from the
                // vertex to the light. There is no falloff with distance.
                out << "        l = -normalize(uLightDirection[" << i << "]);\n";
            } else {
                // The maximum avoids a division by zero when a vertex sits on the light. Past the
                // range the light gives nothing; within it the factor is 1 / (a + b * dist + c *
                // dist * dist). With attenuation (1, 0, 0.01) and a distance of 10 the sum is 2
                // and the factor 0.5. A sum of zero or less gives 1.
                out << "        vec3 d = uLightPosition[" << i << "] - p;\n"
                    << "        float dist = length(d);\n"
                    << "        l = d / max(dist, 1e-6);\n"
                    << "        float sum = dot(uLightAttenuation[" << i << "], vec3(1.0, dist, dist * dist));\n"
                    << "        attenuation = dist > uLightRange[" << i << "] ? 0.0 : (sum > 0.0 ? 1.0 / sum : 1.0);\n";
                if (type == LIGHT_SPOT) {
                    // spot holds the cosine of the inner cone, the cosine of the outer cone and
                    // the falloff exponent. With 0.9, 0.7 and 1, a rho of 0.8 lies halfway and
                    // gives about 0.5; above 0.9 the light is full, and at 0.7 or below it is off.
                    out << "        vec3 spot = uLightSpot[" << i << "];\n"
                        << "        float rho = dot(-l, normalize(uLightDirection[" << i << "]));\n"
                        << "        float cone = rho > spot.x ? 1.0 : (rho <= spot.y ? 0.0 :"
                           " pow(max((rho - spot.y) / max(spot.x - spot.y, 1e-6), 0.0), spot.z));\n"
                        << "        attenuation *= cone;\n";
                }
            }
            // Ambient light fades with distance and cone but does not depend on the normal;
            // diffuse light takes nl as well.
            out << "        float nl = max(dot(normal, l), 0.0);\n"
                << "        ambientSum += attenuation * uLightAmbient[" << i << "].rgb;\n"
                << "        diffuseSum += attenuation * nl * uLightDiffuse[" << i << "].rgb;\n";
            if (s.specular) {
                // The eye is at the origin of view space, so -p points to it and h lies halfway
                // between eye and light. Testing nh first keeps pow away from a zero base, which
                // GLSL leaves undefined for a zero exponent.
                out << "        vec3 h = normalize(normalize(-p) + l);\n"
                    << "        float nh = max(dot(normal, h), 0.0);\n"
                    << "        if (nl > 0.0 && nh > 0.0) specularSum += attenuation * pow(nh, uMaterialPower) * uLightSpecular["
                    << i << "].rgb;\n";
            }
            out << "    }\n";
        }
        // Light changes the colour only; alpha comes straight from the vertex or the material.
        out << "    vDiffuse = vec4(clamp(uMaterialAmbient.rgb * ambientSum + cd.rgb * diffuseSum + uMaterialEmissive.rgb,"
               " 0.0, 1.0), cd.a);\n";
        out << "    vSpecular = vec4(clamp(specularSum * uMaterialSpecular.rgb, 0.0, 1.0), 0.0);\n";
    } else {
        out << "    vDiffuse = diffuse;\n    vSpecular = vec4(0.0);\n";
    }
    for (int32_t i = 0; i < s.stageCount; ++i) {
        const auto& stage = s.stages[size_t(i)];
        if (!stage.textureKind) continue;
        std::string coord;
        // A set the vertex does not carry reads as zero coordinates, so the shader never names an
        // attribute that was not declared.
        if (stage.coordSet == SGlProgramSetting::kCameraSpace)
            coord = "vec4(viewPosition.xyz, 1.0)";
        else if (stage.coordSet < s.coordSets)
            // Two coordinates reach a texture matrix as (u, v, 1, 0).
            coord = "vec4(aCoord" + std::to_string(stage.coordSet) + ", 1.0, 0.0)";
        else
            coord = "vec4(0.0, 0.0, 1.0, 0.0)";
        // With 1 as the third coordinate, the third column of the matrix is added whole, which is
        // where an offset of the texture belongs.
        if (stage.transformCount) coord = "uTextureMatrix" + std::to_string(i) + " * " + coord;
        out << "    vCoord" << i << " = " << coord << ";\n";
    }
    out << "}\n";
    return out.str();
}

// Each stage overwrites "current", which starts as the diffuse colour, so the stages run as a
// chain in index order. Specular is added after the last stage, and the alpha test looks at the
// final alpha.
std::string MakeGlFragmentShaderSource(const SGlProgramSetting& s) {
    std::ostringstream out;
    out << "#version 330 core\n";
    out << "in vec4 vDiffuse;\nin vec4 vSpecular;\n";
    for (int32_t i = 0; i < s.stageCount; ++i) {
        const auto& stage = s.stages[size_t(i)];
        if (!stage.textureKind) continue;
        out << "in vec4 vCoord" << i << ";\n";
        out << "uniform " << (stage.textureKind == 2 ? "sampler3D" : "sampler2D") << " uSampler" << i << ";\n";
    }
    out << "uniform vec4 uFactor;\nuniform float uAlphaRef;\nout vec4 oColor;\n";
    out << "void main() {\n    vec4 diffuse = vDiffuse;\n    vec4 current = diffuse;\n";
    for (int32_t i = 0; i < s.stageCount; ++i) {
        const auto& stage = s.stages[size_t(i)];
        const std::string tex = "tex" + std::to_string(i);
        const std::string coord = "vCoord" + std::to_string(i);
        if (stage.textureKind) {
            std::string at;
            // A projected flat texture divides by the last component its transform yields: a count
            // of 3 gives vCoord0[2], a count of 4 gives vCoord0[3]. A volume needs three
            // coordinates and so divides by w.
            if (stage.textureKind == 2)
                at = stage.projected ? coord + ".xyz / " + coord + ".w" : coord + ".xyz";
            else if (stage.projected)
                at = coord + ".xy / " + coord + "[" + std::to_string(stage.transformCount - 1) + "]";
            else
                at = coord + ".xy";
            out << "    vec4 " << tex << " = texture(uSampler" << i << ", " << at << ");\n";
        } else {
            // A stage without a texture reads opaque white.
            out << "    vec4 " << tex << " = vec4(1.0);\n";
        }
        const std::string colour = GlStageOperation(stage.colorOp, GlStageArgument(stage.colorArg1, i, false),
                                                    GlStageArgument(stage.colorArg2, i, false));
        const std::string alpha = stage.alphaOp == TOP_DISABLE
                                      ? std::string("current.a")
                                      : GlStageOperation(stage.alphaOp, GlStageArgument(stage.alphaArg1, i, true),
                                                         GlStageArgument(stage.alphaArg2, i, true));
        // Clamping after each stage matters for the next one: 0.8 * 0.8 * 2.0 is 1.28, but the
        // following stage starts from 1.0.
        out << "    current = clamp(vec4(" << colour << ", " << alpha << "), 0.0, 1.0);\n";
    }
    if (s.specular) out << "    current.rgb = min(current.rgb + vSpecular.rgb, vec3(1.0));\n";
    // An alpha of 0.5 becomes floor(127.5 + 0.5) = 128, so uAlphaRef has to be given on the scale
    // of 0 to 255.
    if (const char* compare = GlCompareExpression(s.alphaFunc)) {
        // The test compares whole steps of 1/255, as an 8-bit target holds them.
        out << "    float alpha8 = floor(clamp(current.a, 0.0, 1.0) * 255.0 + 0.5);\n";
        out << "    if (!(" << compare << ")) discard;\n";
    }
    out << "    oColor = current;\n}\n";
    return out.str();
}

// The caller owns the returned program. Every failing path deletes what was made before it, so 0
// leaves nothing to free.
uint32_t CompileGlProgram(const std::string& vertexSource, const std::string& fragmentSource, std::string& error) {
    error.clear();
    const GLuint vertex = CompileGlShader(GL_VERTEX_SHADER, vertexSource, error);
    if (!vertex) return 0;
    const GLuint fragment = CompileGlShader(GL_FRAGMENT_SHADER, fragmentSource, error);
    if (!fragment) {
        glDeleteShader(vertex);
        return 0;
    }
    const GLuint program = glCreateProgram();
    glAttachShader(program, vertex);
    glAttachShader(program, fragment);
    // Bindings take effect at link time, so they come before it. A name the shader lacks is
    // ignored, which lets one loop serve both naming styles, and a layout qualifier in the source
    // wins over the binding.
    for (GLuint location = 0; location < 5; ++location) {
        glBindAttribLocation(program, location, kGlAttributeNames[location]);
        glBindAttribLocation(program, location, kGlEffectAttributeNames[location]);
    }
    glLinkProgram(program);
    // A linked program keeps its own code. Detaching first lets the deletes free the shaders at
    // once rather than when the program goes.
    glDetachShader(program, vertex);
    glDetachShader(program, fragment);
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    GLint linked = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    if (!linked) {
        error = GlShaderLog(program, true);
        if (error.empty()) error = "the program does not link";
        glDeleteProgram(program);
        return 0;
    }
    return program;
}

// Clear deletes GL programs, so the cache has to go before its context does.
CGlProgramCache::~CGlProgramCache() { Clear(); }

// Pointers handed out by Get are dead after this. The remembered last program is dropped too, or
// the next Get with the same setting would return a freed one. Settings that failed are forgotten
// and will be tried again.
void CGlProgramCache::Clear() {
    for (auto& [key, program] : m_programs)
        if (program && program->name) glDeleteProgram(program->name);
    m_programs.clear();
    m_lastKnown = false;
    m_lastProgram = nullptr;
}

// Looks in three places, cheapest first: the last setting by its bytes, the map by key, then a
// fresh build. The cache keeps ownership of the result, which is null when the program could not
// be built.
SGlProgram* CGlProgramCache::Get(const SGlProgramSetting& setting) {
    // Every field is a byte, so equal bytes are equal settings.
    static_assert(std::is_trivially_copyable_v<SGlProgramSetting> &&
                  alignof(SGlProgramSetting) == 1);
    // This also compares stages past stageCount, which the key ignores. A difference there only
    // costs the map lookup.
    if (m_lastKnown && std::memcmp(&m_lastSetting, &setting, sizeof(setting)) == 0) return m_lastProgram;
    const std::string key = setting.GetKey();
    if (auto found = m_programs.find(key); found != m_programs.end()) {
        m_lastSetting = setting;
        // An entry with name 0 records a failed build, so null comes back without compiling or
        // logging again.
        m_lastProgram = found->second && found->second->name ? found->second.get() : nullptr;
        m_lastKnown = true;
        return m_lastProgram;
    }
    std::string error;
    const GLuint name = CompileGlProgram(MakeGlVertexShaderSource(setting), MakeGlFragmentShaderSource(setting), error);
    auto program = std::make_unique<SGlProgram>();
    program->name = name;
    if (!name) {
        LogLine(LOG_OSTREVAINE_ERROR, kGlProgramsSource, 1)
            << "The drawing states' program does not build: " << error << "\n";
        // The failed entry is stored before null is returned; that is what keeps the next draw
        // from building it again.
        return (m_programs[key] = std::move(program)), nullptr;
    }
    // GL answers -1 for a uniform the text does not declare or the linker dropped. For an array,
    // the plain name gives the location of element 0.
    auto at = [name](const std::string& uniform) { return glGetUniformLocation(name, uniform.c_str()); };
    program->world = at("uWorld");
    program->view = at("uView");
    program->projection = at("uProjection");
    for (int32_t i = 0; i < SGlProgramSetting::kStages; ++i) {
        program->textureMatrix[i] = at("uTextureMatrix" + std::to_string(i));
        program->sampler[i] = at("uSampler" + std::to_string(i));
    }
    program->factor = at("uFactor");
    program->alphaRef = at("uAlphaRef");
    program->materialDiffuse = at("uMaterialDiffuse");
    program->materialAmbient = at("uMaterialAmbient");
    program->materialSpecular = at("uMaterialSpecular");
    program->materialEmissive = at("uMaterialEmissive");
    program->materialPower = at("uMaterialPower");
    program->lightDiffuse = at("uLightDiffuse");
    program->lightSpecular = at("uLightSpecular");
    program->lightAmbient = at("uLightAmbient");
    program->lightPosition = at("uLightPosition");
    program->lightDirection = at("uLightDirection");
    program->lightRange = at("uLightRange");
    program->lightAttenuation = at("uLightAttenuation");
    program->lightSpot = at("uLightSpot");
    // Samplers read the texture unit of their stage.
    glUseProgram(name);
    // These writes go to the program made current just above, which stays current when Get
    // returns. Once is enough, since GL keeps uniform values with the program.
    for (int32_t i = 0; i < SGlProgramSetting::kStages; ++i)
        if (program->sampler[i] >= 0) glUniform1i(program->sampler[i], i);
    // Taken before the move; the object keeps its address when the map takes over ownership.
    SGlProgram* result = program.get();
    m_programs[key] = std::move(program);
    return result;
}
