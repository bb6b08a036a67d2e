// The graphics object's construction on a device the platform makes, and the
// device states every pass starts from.
#include <algorithm>
#include <chrono>
#include <string>
#include <thread>

#include "graphics/Camera.h"
#include "graphics/Effect.h"
#include "graphics/GraphicalObject.h"
#include "graphics/Graphics.h"
#include "graphics/GraphicsDevice.h"
#include "graphics/ObjectType.h"
#include "graphics/RenderView.h"
#include "graphics/TextureHandler.h"
#include "settings/GraphicsProbe.h"
#include "settings/GraphicsSettings.h"
#include "system/Clock.h"
#include "system/Log.h"
#include "system/System.h"

namespace {

constexpr const char* kGraphicsCreateSource = "graphics";
// Megabytes of video memory kept free beside two multisampled surfaces.
constexpr int64_t kCreateSpareVideoMemory = 60;

// The constructor puts this in m_sleep, and CreateDevice waits through that member between its two
// attempts at a device.
void SleepMillisecondsForGraphics(int32_t milliseconds) {
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

// The device from the installed maker; the null device without one.
std::unique_ptr<CGraphicsDevice> MakeGraphicsDevice(const SDeviceCreation& creation, std::string& error) {
    // The maker is looked up at each call, so it has to be installed with SetGraphicsDeviceMaker
    // before the graphics object is constructed. Installing one later leaves a device that already
    // exists as it is.
    FGraphicsDeviceMaker maker = GetGraphicsDeviceMaker();
    if (!maker) {
        const SPresentParameters& present = creation.present;
        // CreateDevice passes 0 by 0 for a window, so the null device then gets 1024 by 768. Each
        // side falls back on its own, and error is left untouched on this path.
        const int32_t width = present.backBufferWidth > 0 ? present.backBufferWidth : 1024;
        const int32_t height = present.backBufferHeight > 0 ? present.backBufferHeight : 768;
        return std::make_unique<CNullGraphicsDevice>(width, height);
    }
    // A maker may answer null. CreateDevice tests for that and writes the error text to the log if
    // no attempt succeeds.
    return maker(creation, error);
}

}  // namespace

// The camera moves into the view, which owns it from then on, and a view made earlier is destroyed
// by the assignment. CreateDevice reads the projection and the viewport back from m_defaultView,
// so it calls this first.
void CGraphics::MakeDefaultView(int32_t width, int32_t height) {
    // The whole screen through a quarter-turn perspective of aspect 1, until
    // a screen makes its own.
    auto camera = std::make_unique<CCamera>(false, 0.7853982f, 1.0f, 0.1f, 1000.0f);
    camera->Show();
    m_defaultView = std::make_unique<CRenderView>(SViewport{0, 0, width, height, 0.0f, 1.0f}, std::move(camera),
                                                  false, true);
}

// The width and height start as the setting's wish and are handed to SelectResolution in
// CreateDevice. The settings are kept by address, so they must outlive this object. A null clock
// is allowed, because CreateDevice finds a replacement.
CGraphics::CGraphics(void* window, CGraphicsSettings& settings, std::unique_ptr<CClock> clock)
    : m_width(settings.GetWidth()), m_height(settings.GetHeight()), m_clock(std::move(clock)) {
    // 1. What needs no device.
    m_textureHandler = std::make_unique<CTextureHandler>();
    m_fullScreen = settings.IsFullScreen();
    m_screenRoot = std::make_unique<C2dObject>(GetPackedScreenSize());
    m_topRoot = std::make_unique<C2dObject>(GetPackedScreenSize());
    // SetDefaultRenderStates reads this while CreateDevice runs, so it needs its value before the
    // try block.
    m_wireframe = false;
    m_settings = &settings;
    m_deviceReady = true;
    m_wasReset = false;
    m_effectHandler = std::make_unique<CEffectHandler>();
    m_presentParameters = std::make_unique<SPresentParameters>();
    MakeCurrent(this);
    m_window = window;
    m_sleep = SleepMillisecondsForGraphics;
    try {
        CreateDevice();
    } catch (...) {
        // Nothing half made stays current.
        MakeCurrent(nullptr);
        // The same exception goes on to the caller. As the constructor has not finished, the
        // destructor of CGraphics does not run; only the members already built are destroyed,
        // which is why the current pointer has to be cleared by hand.
        throw;
    }
}

// Works in two passes: the first lowers the wanted count until the memory suffices, the second
// goes on down to a count the card supports. The result is 0 or at least 2, as a single sample
// counts as none. It reads m_width and m_height, so the resolution must be chosen before.
int32_t CGraphics::ChooseMultisampling() {
    CGraphicsSettings& settings = *m_settings;
    const int32_t wanted = settings.GetMultisampling();
    // This is compared with sizes in megabytes, so it has to be in megabytes as well.
    const int64_t memory = settings.GetVideoMemory();
    int32_t count = wanted;
    // The most samples whose two surfaces leave enough memory free.
    while (count > 1) {
        // Four bytes a sample, in whole megabytes; the 64-bit start keeps the product from
        // overflowing. At 1024 by 768 with 4 samples one surface needs 12. With 128 of memory, 128
        // - 24 = 104 is enough and 4 stays. With 64, the counts 4, 3 and 2 leave 40, 46 and 52,
        // all below 60, so the loop ends at 1 and multisampling is off.
        const int64_t needed = int64_t(m_width) * m_height * count * 4 / 1048576;
        if (memory - 2 * needed >= kCreateSpareVideoMemory) break;
        --count;
    }
    if (count < 2) {
        if (wanted == 0)
            LogLine(LOG_KERNEL_RELEASE, kGraphicsCreateSource, 70) << "Not using multisampling.\n";
        else
            LogLine(LOG_KERNEL_RELEASE, kGraphicsCreateSource, 72)
                << "Multisampling disabled because your graphics card doesn't have enough memory.\n";
        return 0;
    }
    // Supported counts may have gaps, so each one is asked for in turn. If memory allows 3 but the
    // card knows only 2 and 4, the answer is 2, never the higher 4.
    for (int32_t samples = count; samples >= 2; --samples) {
        if (!CGraphicsSettings::GetMultisampleInfo(samples).supported) continue;
        if (samples < wanted)
            LogLine(LOG_KERNEL_RELEASE, kGraphicsCreateSource, 78)
                << "Multisampling level was lowered because your graphics card doesn't have enough memory.\n";
        LogLine(LOG_KERNEL_RELEASE, kGraphicsCreateSource, 80) << "Using multisampling: " << samples << "\n";
        return samples;
    }
    LogLine(LOG_KERNEL_RELEASE, kGraphicsCreateSource, 84)
        << "Multisampling disabled because your graphics card doesn't have enough memory.\n";
    return 0;
}

// Carries on from step 1 in the constructor, and the order matters: the resolution comes before
// the multisampling estimate and the present parameters, the device before everything that sets
// states on it, and the default view before the first frame. It either leaves a working m_device
// or throws.
void CGraphics::CreateDevice() {
    CGraphicsSettings& settings = *m_settings;
    CGraphicsProbe* probe = GetGraphicsProbe();

    // 2. The desktop's size.
    m_desktopWidth = CGraphicsSettings::kMinimumWidth;
    // The minimum size stands when no probe is installed, so the second attempt below has a size
    // to try in that case too.
    m_desktopHeight = CGraphicsSettings::kMinimumHeight;
    if (probe) probe->GetDesktopSize(m_desktopWidth, m_desktopHeight);
    // 3. The graphics system (the probe has opened it before).
    LogLine(LOG_KERNEL_RELEASE, kGraphicsCreateSource, 100) << "Direct3D Created\n";
    // 4. The clock of the timed objects.
    if (!m_clock) m_clock = GetSystem()->CreateClock();
    if (!m_clock) m_clock = std::make_unique<CNullClock>();
    m_clock->Start();
    // 5. The screen size: the usable mode nearest the setting.
    settings.EnumerateModes(probe);
    // The choice also picks a mode's refresh rate; a window uses none, and
    // the setting stays as the user made it.
    const int32_t refreshSetting = settings.GetRefreshRate();
    settings.SelectResolution(m_width, m_height, false);
    if (!m_fullScreen) settings.SetRefreshRate(refreshSetting);

    // 6. The present parameters; a window keeps its client size and the
    // setting's refresh rate.
    SPresentParameters& present = *m_presentParameters;
    // present refers to the object held by m_presentParameters, so the changes made here and in
    // the second attempt are still there after this method returns.
    present.windowed = !m_fullScreen;
    present.vsync = settings.GetVsync();
    if (m_fullScreen) {
        present.backBufferWidth = m_width;
        present.backBufferHeight = m_height;
        // The default rate has to be settled before the next line reads it into the present
        // parameters.
        settings.ChooseDefaultRefreshRate();
        present.refreshRate = settings.GetRefreshRate();
    } else {
        present.backBufferWidth = 0;
        present.backBufferHeight = 0;
        // A rate of 0 also makes step 10 pass over SetRefreshRate, so starting in a window does
        // not overwrite the rate chosen for full screen.
        present.refreshRate = 0;
    }
    // 7. Multisampling within the video memory.
    present.multiSamples = ChooseMultisampling();

    // 8. What the device is made with.
    const bool hardware = settings.GetBehaviorFlags() != CGraphicsSettings::kSoftwareVertexProcessing;
    {
        // The inner block ends the life of this log line before the device is attempted.
        LogLine line(LOG_KERNEL_RELEASE, kGraphicsCreateSource, 120);
        line << "Creating device with: "
             << (hardware ? "D3DCREATE_HARDWARE_VERTEXPROCESSING\n" : "D3DCREATE_SOFTWARE_VERTEXPROCESSING\n");
        if (m_fullScreen)
            line << "\tFullscreen=yes\n\tRefreshRate=" << present.refreshRate << "\n";
        else
            line << "\tFullscreen=no\n";
        line << "\tResolution=" << m_width << "x" << m_height << "\n";
    }

    // 9. The device: the debug monitor's adapter 1, else the setting's; in
    // full screen one more try at the desktop's size.
    SDeviceCreation creation;
    creation.window = m_window;
    creation.adapter = settings.GetDebugMonitor() ? 1 : settings.GetAdapter();
    creation.hardwareVertexProcessing = hardware;
    creation.present = present;
    std::string error;
    m_device = MakeGraphicsDevice(creation, error);
    // A window gets no second attempt, since its size was not asked for as a display mode; it goes
    // straight to the failure below.
    if (!m_device && m_fullScreen) {
        LogLine(LOG_KERNEL_RELEASE, kGraphicsCreateSource, 140)
            << "Failed!  Trying desktop resolution: " << m_desktopWidth << "x" << m_desktopHeight
            << "  and default refresh.\n";
        LogLine(LOG_OSTREVAINE_ERROR, kGraphicsCreateSource, 143) << "Failed!  Trying desktop resolution and default refresh!\n";
        m_sleep(100);
        // Copies are handed over, so that m_desktopWidth and m_desktopHeight keep the desktop's
        // real size whatever mode is selected.
        int32_t width = m_desktopWidth;
        int32_t height = m_desktopHeight;
        settings.SelectResolution(width, height, true);
        present.backBufferWidth = width;
        present.backBufferHeight = height;
        present.refreshRate = settings.GetRefreshRate();
        // creation holds its own copy of the parameters, so the new size and rate must be put in
        // again before the second call.
        creation.present = present;
        m_device = MakeGraphicsDevice(creation, error);
        // The setting takes the fallback size only once a device has been made with it.
        if (m_device) settings.SetSize(width, height);
    }
    if (!m_device) {
        // Left open by the other system, which went on without a device: the
        // program cannot draw, so it says so and ends.
        LogLine(LOG_KERNEL_RELEASE, kGraphicsCreateSource, 155) << "Failed to create a device. " << error << "\n";
        // The constructor's catch block clears the current object and lets this pass on. The steps
        // after it can therefore use m_device without a test.
        throw CGraphicsDeviceFailure(__LINE__, __FILE__, "Failed to create a graphics device.\nExiting.");
    }
    // 10. The rate in use is kept.
    LogLine(LOG_KERNEL_RELEASE, kGraphicsCreateSource, 160) << "Done creating device.\n";
    if (present.refreshRate != 0) settings.SetRefreshRate(present.refreshRate);

    // 11. The device's users.
    m_textureHandler->SetDevice(m_device.get());
    SetDefaultRenderStates();

    // 13. Shadows, when asked for.
    if (settings.GetShadows()) {
        // This call decides m_shadowsSupported, which is read right after it. Without support the
        // setting is switched off, so it agrees with what the device can do.
        CreateShadowResources();
        if (!m_shadowsSupported)
            settings.SetShadows(false);
        else
            LogLine(LOG_KERNEL_RELEASE, kGraphicsCreateSource, 175)
                << "Hardware supports \"shadowmapping\", shadows enabled.\n";
    }
    // 14. Gamma.
    SetGamma(settings.GetGamma() / 50.0f);
    // 15. The default view.
    MakeDefaultView(m_width, m_height);
    // 16. The matrices and viewport of the default view, and one black frame.
    m_device->SetTransform(TRANSFORM_WORLD, SMatrix::Identity());
    m_device->SetTransform(TRANSFORM_VIEW, SMatrix::Identity());
    // The projection comes from the view's camera, so MakeDefaultView must have run by now.
    m_device->SetTransform(TRANSFORM_PROJECTION, m_defaultView->GetCamera().GetProjectionMatrix());
    m_device->SetViewport(m_defaultView->GetViewport());
    m_device->BeginScene();
    // Opaque black for the picture, and 1.0, the far end of the depth range, so that whatever is
    // drawn next passes a usual depth test.
    m_device->Clear(CLEAR_TARGET | CLEAR_ZBUFFER, 0xFF000000u, 1.0f, 0);
    m_device->EndScene();
    m_device->Present();
}

// ---------------------------------------------------------------------------
// Device states

void CGraphics::SetDefaultRenderStates() {
    CGraphicsDevice& device = *m_device;
    // Each pass starts from these values, so a state a pass changes and does not put back would
    // leak into the next one unless it is set here.
    device.SetRenderState(RS_ALPHABLENDENABLE, 1);
    device.SetRenderState(RS_ALPHATESTENABLE, 1);
    // With the comparison below, a pixel is kept only if its alpha is at least 8 of 255: 7 is
    // dropped and 8 is drawn. Dropped pixels write neither colour nor depth.
    device.SetRenderState(RS_ALPHAREF, 8);
    device.SetRenderState(RS_ALPHAFUNC, CMP_GREATEREQUAL);
    device.SetRenderState(RS_CULLMODE, CULL_NONE);
    device.SetRenderState(RS_LIGHTING, 0);
    device.SetRenderState(RS_DITHERENABLE, 0);
    device.SetTextureStageState(0, TSS_TEXCOORDINDEX, 0);
    // One times the source plus zero times the target simply replaces the target. Blending is thus
    // switched on but shows no effect until a pass chooses other factors.
    device.SetRenderState(RS_SRCBLEND, BLEND_ONE);
    device.SetRenderState(RS_DESTBLEND, BLEND_ZERO);
    device.SetMaterial(SMaterial{});
    device.SetRenderState(RS_FILLMODE, m_wireframe ? FILL_WIREFRAME : FILL_SOLID);
    device.SetTextureStageState(0, TSS_COLOROP, TOP_MODULATE);
    device.SetTextureStageState(0, TSS_ALPHAOP, TOP_MODULATE);
    // In stage 0 TA_CURRENT stands for the vertex's diffuse colour, as no stage comes before it;
    // in the later stages it is the result of the previous one.
    for (int32_t stage = 0; stage < 4; ++stage) {
        device.SetTextureStageState(stage, TSS_COLORARG1, TA_TEXTURE);
        device.SetTextureStageState(stage, TSS_COLORARG2, TA_CURRENT);
        device.SetTextureStageState(stage, TSS_ALPHAARG1, TA_TEXTURE);
        device.SetTextureStageState(stage, TSS_ALPHAARG2, TA_CURRENT);
    }
    // Starts at 1, since stage 0 keeps the MODULATE set above. The chain ends at the first stage
    // whose colour operation is disabled, so textures left on later stages do not show.
    for (int32_t stage = 1; stage < 4; ++stage) {
        device.SetTextureStageState(stage, TSS_COLOROP, TOP_DISABLE);
        device.SetTextureStageState(stage, TSS_ALPHAOP, TOP_DISABLE);
    }
}

// Builds one straight ramp for all three channels. CreateDevice passes the setting divided by 50,
// so 50 gives 1.0, the neutral ramp, and 100 gives 2.0, which is cut to 1.9.
void CGraphics::SetGamma(float factor) {
    factor = std::clamp(factor, 0.1f, 1.9f);
    const int64_t step = int64_t(factor * 65535.0f);
    SGammaRamp ramp;
    for (int64_t i = 0; i < 256; ++i) {
        // At factor 1.0 the step is 65535 and entry 128 becomes 32896. At 1.9 the step is 124516,
        // so entry 134 is 65431 and entry 135 would be 65920; the clamp holds it and the rest at
        // 65535, where the 16-bit cast would otherwise wrap to dark values.
        const uint16_t entry = uint16_t(std::clamp<int64_t>(i * step / 255, 0, 65535));
        ramp.red[size_t(i)] = entry;
        ramp.green[size_t(i)] = entry;
        ramp.blue[size_t(i)] = entry;
    }
    m_device->SetGammaRamp(ramp);
}

bool CGraphics::IsTextureFormatSupported(ETextureFormat format) const {
    // The false asks about ordinary textures. For render targets the base device turns the
    // compressed formats down.
    return m_device->IsTextureFormatSupported(format, false);
}

// Puts the tint into the texture factor and chooses where it joins. replace wins over the other
// two flags; otherwise secondStage picks the stage and modulate picks multiplying or adding.
// ResetTintStages undoes the stage changes.
void CGraphics::SetTintStages(uint32_t colour, bool modulate, bool secondStage, bool replace) {
    CGraphicsDevice& device = *m_device;
    device.SetRenderState(RS_TEXTUREFACTOR, colour);
    device.SetRenderState(RS_ALPHABLENDENABLE, 1);
    // Stage 1 stays active on every path, but only the secondStage path sets its arguments. The
    // others use those already there, which are texture and current after ResetTintStages.
    device.SetTextureStageState(1, TSS_COLOROP, TOP_MODULATE);
    device.SetTextureStageState(1, TSS_ALPHAOP, TOP_DISABLE);
    device.SetTextureStageState(2, TSS_COLOROP, TOP_DISABLE);
    if (replace) {
        // The texture's colour, its alpha times the factor's.
        device.SetTextureStageState(0, TSS_COLOROP, TOP_SELECTARG1);
        device.SetTextureStageState(0, TSS_COLORARG1, TA_TEXTURE);
        // A texture alpha of 128 with a factor alpha of 128 gives about 64, so the factor fades
        // the picture without changing its colour.
        device.SetTextureStageState(0, TSS_ALPHAOP, TOP_MODULATE);
        device.SetTextureStageState(0, TSS_ALPHAARG1, TA_TEXTURE);
        device.SetTextureStageState(0, TSS_ALPHAARG2, TA_TFACTOR);
        return;
    }
    if (secondStage) {
        // The factor joins in the second stage.
        device.SetTextureStageState(0, TSS_COLORARG1, TA_TEXTURE);
        device.SetTextureStageState(0, TSS_COLORARG2, TA_CURRENT);
        device.SetTextureStageState(0, TSS_ALPHAARG1, TA_TEXTURE);
        device.SetTextureStageState(0, TSS_ALPHAARG2, TA_TFACTOR);
        device.SetTextureStageState(1, TSS_COLORARG1, TA_CURRENT);
        device.SetTextureStageState(1, TSS_COLORARG2, TA_TFACTOR);
        if (!modulate) {
            // Adding returns before the last two lines, so stage 0 keeps the operations it had,
            // MODULATE for both after the defaults. Sums saturate: 200 plus 100 gives 255.
            device.SetTextureStageState(1, TSS_COLOROP, TOP_ADD);
            return;
        }
    } else {
        // TA_CURRENT in stage 0 is the vertex's diffuse colour, so this stage tints that colour
        // and reads no texture.
        device.SetTextureStageState(0, TSS_COLORARG1, TA_CURRENT);
        device.SetTextureStageState(0, TSS_COLORARG2, TA_TFACTOR);
        device.SetTextureStageState(0, TSS_ALPHAARG1, TA_CURRENT);
        device.SetTextureStageState(0, TSS_ALPHAARG2, TA_TFACTOR);
        if (!modulate) {
            device.SetTextureStageState(0, TSS_COLOROP, TOP_ADD);
            return;
        }
    }
    device.SetTextureStageState(0, TSS_COLOROP, TOP_MODULATE);
    device.SetTextureStageState(0, TSS_ALPHAOP, TOP_MODULATE);
}

// Puts back the values SetDefaultRenderStates gives these stages. The operations SetTintStages
// disables, alpha in stage 1 and colour in stage 2, are disabled by default too, so they need no
// line here. White is the neutral factor for a multiplication.
void CGraphics::ResetTintStages() {
    CGraphicsDevice& device = *m_device;
    device.SetRenderState(RS_TEXTUREFACTOR, 0xFFFFFFFFu);
    device.SetTextureStageState(0, TSS_COLOROP, TOP_MODULATE);
    device.SetTextureStageState(0, TSS_COLORARG1, TA_TEXTURE);
    device.SetTextureStageState(0, TSS_COLORARG2, TA_CURRENT);
    device.SetTextureStageState(0, TSS_ALPHAOP, TOP_MODULATE);
    device.SetTextureStageState(0, TSS_ALPHAARG1, TA_TEXTURE);
    device.SetTextureStageState(0, TSS_ALPHAARG2, TA_CURRENT);
    device.SetTextureStageState(1, TSS_COLORARG1, TA_TEXTURE);
    device.SetTextureStageState(1, TSS_COLORARG2, TA_CURRENT);
    device.SetTextureStageState(1, TSS_COLOROP, TOP_DISABLE);
}
