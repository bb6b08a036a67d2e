#pragma once
// The GLSL programs that stand in for the fixed-function pipeline. Every
// draw's state block is reduced to the few values that change the shader
// text (the vertex's fields, lighting and the kinds of the enabled lights,
// each active texture stage's operations, arguments, coordinate source and
// transform, the kind of texture bound, the alpha comparison); one program is
// generated and linked per distinct setting and kept for the device's life.
// Everything else (matrices, colours, light numbers, the alpha reference)
// goes in as uniforms, sent when they differ from what the program has.
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>

struct SStateBlock;

// What decides a generated program's text.
struct SGlProgramSetting {
    static constexpr int32_t kStages = 8;
    static constexpr int32_t kLights = 8;

    struct SStage {
        uint8_t colorOp = 0;  // ETextureOp; a disabled stage ends the list
        uint8_t colorArg1 = 0;
        uint8_t colorArg2 = 0;
        uint8_t alphaOp = 0;
        uint8_t alphaArg1 = 0;
        uint8_t alphaArg2 = 0;
        uint8_t coordSet = 0;  // the vertex's coordinate set, or kCameraSpace
        uint8_t transformCount = 0;  // 0: the coordinates as they are
        uint8_t projected = 0;
        uint8_t textureKind = 0;  // 0 none, 1 flat, 2 volume
    };
    static constexpr uint8_t kCameraSpace = 0xFF;

    uint8_t hasNormal = 0;
    uint8_t hasDiffuse = 0;
    uint8_t coordSets = 0;
    uint8_t lighting = 0;
    uint8_t specular = 0;
    std::array<uint8_t, kLights> lightTypes{};  // 0 off, else ELightType
    uint8_t alphaFunc = 0;  // ECompare; CMP_ALWAYS when the test is off
    uint8_t zRemap = 0;  // depth -1..1 in clip space: no clip control
    uint8_t stageCount = 0;
    std::array<SStage, kStages> stages{};

    // The setting as a short byte string, the cache's key.
    std::string GetKey() const;
};

// The setting a draw needs. textureKinds: per stage 0 none, 1 flat, 2 volume.
SGlProgramSetting MakeGlProgramSetting(const SStateBlock& state, uint32_t vertexFormat,
                                       const std::array<uint8_t, SGlProgramSetting::kStages>& textureKinds,
                                       bool zRemap);

// The program's sources; the vertex attributes are bound by location
// (position 0, normal 1, diffuse 2, coordinate sets 3 and 4).
std::string MakeGlVertexShaderSource(const SGlProgramSetting& setting);
std::string MakeGlFragmentShaderSource(const SGlProgramSetting& setting);

// A linked program and where its uniforms live (-1 when unused).
struct SGlProgram {
    uint32_t name = 0;
    int32_t world = -1;
    int32_t view = -1;
    int32_t projection = -1;
    int32_t textureMatrix[SGlProgramSetting::kStages]{};
    int32_t sampler[SGlProgramSetting::kStages]{};
    int32_t factor = -1;
    int32_t alphaRef = -1;
    int32_t materialDiffuse = -1;
    int32_t materialAmbient = -1;
    int32_t materialSpecular = -1;
    int32_t materialEmissive = -1;
    int32_t materialPower = -1;
    int32_t lightDiffuse = -1;
    int32_t lightSpecular = -1;
    int32_t lightAmbient = -1;
    int32_t lightPosition = -1;
    int32_t lightDirection = -1;
    int32_t lightRange = -1;
    int32_t lightAttenuation = -1;
    int32_t lightSpot = -1;

    // The uniform numbers as last uploaded to this program (GL keeps them
    // with the program), so a draw sends only those that changed; nothing is
    // known before the first upload.
    static constexpr int32_t kUploadedFloats = 512;
    float uploaded[kUploadedFloats]{};
    bool uploadedKnown = false;
};

// Compiles and links a vertex and a fragment source; 0 and the GLSL log as
// the error text when either fails.
uint32_t CompileGlProgram(const std::string& vertexSource, const std::string& fragmentSource, std::string& error);

class CGlProgramCache {
public:
    CGlProgramCache() = default;
    ~CGlProgramCache();
    CGlProgramCache(const CGlProgramCache&) = delete;
    CGlProgramCache& operator=(const CGlProgramCache&) = delete;

    // The program of a setting, generated on first use; null when it does
    // not link (the log line names the setting once).
    SGlProgram* Get(const SGlProgramSetting& setting);
    // Programs generated so far (failed ones included: they are not tried again).
    size_t GetCount() const { return m_programs.size(); }
    // Deletes every program (the context is still current).
    void Clear();

private:
    std::map<std::string, std::unique_ptr<SGlProgram>> m_programs;
    // The last setting asked for and its program: consecutive draws mostly
    // share one, and this spares building the key.
    SGlProgramSetting m_lastSetting;
    SGlProgram* m_lastProgram = nullptr;
    bool m_lastKnown = false;
};
