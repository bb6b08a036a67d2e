#pragma once
// Effects: shader programs with their parameters, read from our effect files
// (the data-file language). A file declares parameters with their types
// under the names the shader sources use, and techniques of passes; each
// pass names the GLSL 330 sources of its vertex and fragment stages (inline,
// or a file beside the effect) and the render states it sets. A technique is
// valid when every pass links; the current technique starts as the first
// valid one.
//
// Parameter values are kept by the effect and handed to the pass's program
// when the pass begins and at CommitChanges; a name the file does not
// declare (or a value of another type) is ignored. A pass sets its render
// states when it begins and puts the earlier values back when it ends.
//
// The effect handler keeps the effects under a name, each loaded once, and
// hands out handles: position + 1, never reused; a failed load keeps its
// handle with no effect until a reload succeeds.
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "graphics/Matrix.h"

class CDeviceProgram;
class CDeviceTexture;
class CGraphicsDevice;
class CReader;

enum EEffectParameterType : int32_t {
    EFFECT_FLOAT,
    EFFECT_FLOAT2,
    EFFECT_FLOAT3,
    EFFECT_FLOAT4,
    EFFECT_FLOAT4X4,
    EFFECT_TEXTURE,
};

class CShaderEffect {
public:
    ~CShaderEffect();
    CShaderEffect(const CShaderEffect&) = delete;
    CShaderEffect& operator=(const CShaderEffect&) = delete;

    // Reads and builds an effect file. Null when it cannot: opened tells
    // whether the file could be read at all, error what went wrong (the
    // reader's errors or the first GLSL log).
    static std::unique_ptr<CShaderEffect> Load(const std::string& path, CGraphicsDevice& device, std::string& error,
                                         bool& opened);
    // The same from a text; beside-files are looked for in the folder.
    static std::unique_ptr<CShaderEffect> LoadText(const std::string& text, const std::string& folder,
                                             CGraphicsDevice& device, std::string& error);

    bool HasParameter(const std::string& name) const { return FindParameter(name) >= 0; }
    EEffectParameterType GetParameterType(const std::string& name) const;
    // A valid technique of the name.
    bool HasTechnique(const std::string& name) const;
    // False, and the current technique kept, when no valid technique has the name.
    bool SetTechnique(const std::string& name);
    const std::string& GetTechnique() const;
    // The valid techniques' names, in file order.
    std::vector<std::string> GetTechniqueNames() const;

    void SetMatrix(CGraphicsDevice& device, const std::string& name, const SMatrix& matrix);
    void SetFloat(CGraphicsDevice& device, const std::string& name, float value);
    // float2 and float3 parameters take the first components.
    void SetVector(CGraphicsDevice& device, const std::string& name, const SVector4& value);
    void SetTexture(CGraphicsDevice& device, const std::string& name, const CDeviceTexture* texture);

    // The current technique's passes; 0 without one.
    int32_t Begin(CGraphicsDevice& device);
    void BeginPass(CGraphicsDevice& device, int32_t pass);
    // Hands the values set since the pass began (or since the last commit) to its program.
    void CommitChanges(CGraphicsDevice& device);
    void EndPass(CGraphicsDevice& device);
    void End(CGraphicsDevice& device);
    bool IsInPass() const { return m_activePass >= 0; }

    // Programs survive a lost device; kept for the lost-device protocol.
    void OnLostDevice() {}
    void OnResetDevice() {}

private:
    struct SParameter {
        std::string name;
        EEffectParameterType type = EFFECT_FLOAT;
        std::array<float, 16> values{};
        const CDeviceTexture* texture = nullptr;
        bool set = false;
        uint32_t generation = 0;
    };
    struct SPass {
        std::string vertexSource;
        std::string fragmentSource;
        std::vector<std::pair<int32_t, uint32_t>> states;  // render state, value
        std::unique_ptr<CDeviceProgram> program;
        std::vector<uint32_t> pushed;  // each parameter's generation last handed to the program
    };
    struct STechnique {
        std::string name;
        std::vector<SPass> passes;
        bool valid = false;
    };
    class CEffectFileReader;

    CShaderEffect();
    int32_t FindParameter(const std::string& name) const;
    void PushParameters(CGraphicsDevice& device, SPass& pass);

    std::vector<SParameter> m_parameters;
    std::vector<STechnique> m_techniques;
    int32_t m_technique = -1;
    int32_t m_activePass = -1;
    std::vector<std::pair<int32_t, uint32_t>> m_savedStates;
};

class CEffectHandler {
public:
    CEffectHandler();
    ~CEffectHandler();
    CEffectHandler(const CEffectHandler&) = delete;
    CEffectHandler& operator=(const CEffectHandler&) = delete;

    // An effect from a file, or null with an error line.
    std::unique_ptr<CShaderEffect> LoadEffect(const std::string& path, CGraphicsDevice& device);
    // The handle of the name; the first use loads the path and registers it
    // (a failed load too).
    int32_t FindEffect(const std::string& path, const std::string& name, CGraphicsDevice& device);
    // Null for 0, unknown handles and failed loads.
    CShaderEffect* GetEffect(int32_t handle) const;
    CShaderEffect* GetEffectByName(const std::string& name) const;
    // Loads the named effect again from its path; true when it was replaced
    // (a failure keeps the old one).
    bool ReloadEffect(const std::string& name, CGraphicsDevice& device);
    int32_t GetCount() const { return int32_t(m_effects.size()); }
    const std::string& GetPath(int32_t handle) const;

    void OnLostDevice();
    void OnResetDevice();
    // Every effect declaring "ViewMatrix" or "ProjectionMatrix" gets the camera's.
    void SetViewAndProjection(CGraphicsDevice& device, const SMatrix& view, const SMatrix& projection);

private:
    std::vector<std::unique_ptr<CShaderEffect>> m_effects;
    std::vector<std::string> m_names;
    std::vector<std::string> m_paths;
    std::map<std::string, int32_t> m_handles;
};
