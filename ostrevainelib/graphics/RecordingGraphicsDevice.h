#pragma once
// A device that keeps what it is asked to do: every call as one line of text,
// every draw with the whole state block it was made with, and the bytes of
// every texture level and buffer as they were last unlocked. Tests and tools
// read the calls and bytes back; no window or driver is needed. Clearing the
// target fills the kept back buffer with the colour, so a read-back shows it.
// The answers of the cooperative-level test, reset and present can be set, to
// play a lost device through.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "graphics/GraphicsDevice.h"

class CRecordingGraphicsDevice;

class CRecordedTexture : public CDeviceTexture {
public:
    CRecordedTexture(CRecordingGraphicsDevice* device, const SDescription& description);
    ~CRecordedTexture() override;

    uint8_t* Lock(int32_t level, int64_t& rowPitch, int64_t& slicePitch) override;
    void Unlock(int32_t level) override;
    // The bytes of a level (empty for a level that does not exist).
    const std::vector<uint8_t>& GetLevelData(int32_t level) const;
    // A pixel of an A8R8G8B8 level as a 32-bit device colour (0 outside).
    uint32_t GetArgb(int32_t level, int32_t x, int32_t y, int32_t z = 0) const;

private:
    CRecordingGraphicsDevice* m_recorder;
    std::vector<std::vector<uint8_t>> m_levels;
};

class CRecordedVertexBuffer : public CVertexBuffer {
public:
    CRecordedVertexBuffer(CRecordingGraphicsDevice* device, int64_t bytes, uint32_t usage, uint32_t fvf, EPool pool);
    ~CRecordedVertexBuffer() override;
    uint8_t* Lock() override;
    void Unlock() override;
    const std::vector<uint8_t>& GetData() const { return m_bytes; }

private:
    CRecordingGraphicsDevice* m_recorder;
    std::vector<uint8_t> m_bytes;
};

class CRecordedIndexBuffer : public CIndexBuffer {
public:
    CRecordedIndexBuffer(CRecordingGraphicsDevice* device, int32_t count, uint32_t usage, EPool pool);
    ~CRecordedIndexBuffer() override;
    uint16_t* Lock() override;
    uint32_t* LockWide() override;
    void Unlock() override;
    // The indices of a 16-bit buffer, and of a 32-bit one.
    const std::vector<uint16_t>& GetData() const { return m_indices; }
    const std::vector<uint32_t>& GetWideData() const { return m_wide; }
    // Index i of either kind (0 outside).
    uint32_t GetIndex(int32_t i) const;

private:
    CRecordingGraphicsDevice* m_recorder;
    std::vector<uint16_t> m_indices;
    std::vector<uint32_t> m_wide;
};

// A program keeps its sources and its number (1, 2, ... in creation order).
class CRecordedProgram : public CDeviceProgram {
public:
    CRecordedProgram(CRecordingGraphicsDevice* device, int32_t number, std::string vertexSource,
                     std::string fragmentSource);

    int32_t GetNumber() const { return m_number; }
    const std::string& GetVertexSource() const { return m_vertexSource; }
    const std::string& GetFragmentSource() const { return m_fragmentSource; }

private:
    int32_t m_number;
    std::string m_vertexSource;
    std::string m_fragmentSource;
};

class CRecordingGraphicsDevice : public CGraphicsDevice {
public:
    struct SRecordedDraw {
        SDrawCall call;
        SStateBlock state;
        // The vertices handed with a DRAW_USER_VERTICES call.
        std::vector<uint8_t> userVertices;
        // For a DRAW_VERTICES call, the bytes of the vertices it reaches in
        // the stream's buffer as they were at the draw (a buffer refilled
        // between draws keeps only its last bytes).
        std::vector<uint8_t> streamVertices;
        // The program's number (0 for none) and its parameters at the draw.
        int32_t program = 0;
        std::vector<SProgramParameter> programParameters;
    };

    CRecordingGraphicsDevice(int32_t width = 1024, int32_t height = 768);
    ~CRecordingGraphicsDevice() override;

    void SetRenderState(ERenderState state, uint32_t value) override;
    void SetTextureStageState(int32_t stage, ETextureStageState state, uint32_t value) override;
    void SetSamplerState(int32_t sampler, ESamplerState state, uint32_t value) override;
    void SetTexture(int32_t stage, const CDeviceTexture* texture) override;
    void SetTransform(ETransform transform, const SMatrix& matrix) override;
    void SetMaterial(const SMaterial& material) override;
    void SetViewport(const SViewport& viewport) override;
    void SetLight(int32_t index, const SLight& light) override;
    void LightEnable(int32_t index, bool enable) override;
    void SetStreamSource(const CVertexBuffer* buffer, int32_t stride) override;
    void SetIndices(const CIndexBuffer* indices) override;
    void SetVertexFormat(uint32_t fvf) override;
    void SetRenderTarget(const CDeviceTexture* target) override;
    void SetDepthStencil(bool useDeviceBuffer) override;

    std::unique_ptr<CDeviceTexture> CreateTexture(int32_t width, int32_t height, int32_t levels, uint32_t usage,
                                                  ETextureFormat format, EPool pool) override;
    std::unique_ptr<CDeviceTexture> CreateVolumeTexture(int32_t width, int32_t height, int32_t depth, int32_t levels,
                                                        ETextureFormat format, EPool pool) override;
    std::unique_ptr<CVertexBuffer> CreateVertexBuffer(int64_t bytes, uint32_t usage, uint32_t fvf, EPool pool) override;
    std::unique_ptr<CIndexBuffer> CreateIndexBuffer(int32_t count, uint32_t usage, EPool pool) override;

    bool BeginScene() override;
    void EndScene() override;
    void Clear(uint32_t flags, uint32_t argb, float z, uint32_t stencil) override;
    EDeviceResult Present() override;
    bool ReadBackBuffer(std::vector<uint32_t>& pixels, int32_t& width, int32_t& height) override;
    void GetBackBufferSize(int32_t& width, int32_t& height) const override;
    EDeviceResult TestCooperativeLevel() override;
    bool Reset(const SPresentParameters& parameters) override;
    void SetGammaRamp(const SGammaRamp& ramp) override;
    void SimulateDeviceLoss() override;
    // The bytes of the live resources: textures (volumes apart), vertex and
    // index buffers.
    bool GetVideoMemoryUsage(SVideoMemoryUsage& usage) const override;

    // Programs build unless a source holds an "#error" line (as a GLSL
    // compiler refuses one); the error text is then that line.
    std::unique_ptr<CDeviceProgram> CreateProgram(const std::string& vertexSource, const std::string& fragmentSource,
                                                  std::string& error) override;
    void SetProgram(CDeviceProgram* program) override;
    void SetProgramFloats(const std::string& name, const float* values, int32_t count) override;
    void SetProgramMatrix(const std::string& name, const SMatrix& matrix) override;
    void SetProgramTexture(const std::string& name, const CDeviceTexture* texture) override;

    // What was asked, one line a call ("SetRenderState ALPHABLENDENABLE 1").
    const std::vector<std::string>& GetCalls() const { return m_calls; }
    // The calls whose lines begin with the prefix.
    std::vector<std::string> GetCalls(const std::string& prefix) const;
    void ClearCalls() { m_calls.clear(); }
    const std::vector<SRecordedDraw>& GetDraws() const { return m_draws; }
    // The live resources, in creation order.
    const std::vector<CRecordedTexture*>& GetTextures() const { return m_textures; }
    const std::vector<CRecordedVertexBuffer*>& GetVertexBuffers() const { return m_vertexBuffers; }
    const SGammaRamp& GetGammaRamp() const { return m_gamma; }
    const SPresentParameters& GetPresentParameters() const { return m_parameters; }

    // Answers to give from now on.
    void SetCooperativeLevel(EDeviceResult result) { m_cooperativeLevel = result; }
    void SetResetResult(bool succeeds) { m_resetSucceeds = succeeds; }
    void SetPresentResult(EDeviceResult result) { m_presentResult = result; }
    // ReadBackBuffer answers false (as a device without a readable picture).
    void SetReadBackResult(bool readable) { m_readable = readable; }
    // A resource may refuse to be made (null from its Create call).
    void SetCreateFails(bool fails) { m_createFails = fails; }

    // The resources tell the device they go away.
    void Forget(const CRecordedTexture* texture);
    void Forget(const CRecordedVertexBuffer* buffer);
    void Forget(const CRecordedIndexBuffer* buffer);
    void Record(std::string line) { m_calls.push_back(std::move(line)); }

protected:
    void SubmitDraw(const SDrawCall& call, const SStateBlock& state) override;

private:
    int32_t m_width;
    int32_t m_height;
    std::vector<uint32_t> m_backBuffer;
    std::vector<std::string> m_calls;
    std::vector<SRecordedDraw> m_draws;
    std::vector<CRecordedTexture*> m_textures;
    std::vector<CRecordedVertexBuffer*> m_vertexBuffers;
    std::vector<CRecordedIndexBuffer*> m_indexBuffers;
    SGammaRamp m_gamma;
    SPresentParameters m_parameters;
    EDeviceResult m_cooperativeLevel = DEVICE_OK;
    EDeviceResult m_presentResult = DEVICE_OK;
    bool m_readable = true;
    bool m_resetSucceeds = true;
    bool m_createFails = false;
    bool m_lossPending = false;
    int32_t m_programsMade = 0;
};
