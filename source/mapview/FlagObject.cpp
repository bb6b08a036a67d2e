/*
 * Draws one country's flag on the map as a rippling cloth plus a flat black pole, and moves the
 * ripple on. The constructor does the lasting work: it draws the random speeds, finds the effect,
 * fills the pole's buffers and copies the atlas cell's coordinates. Advance changes only the
 * animation value and the speed index, and Render hands that value to the effect. The atlas has to
 * be built before a flag is made, since the coordinates are not read again.
 */
#include "mapview/FlagObject.h"

#include <cmath>
#include <cstring>

#include "core/ShortRandom.h"
#include "graphics/Effect.h"
#include "graphics/Graphics.h"
#include "graphics/GraphicsDevice.h"
#include "mapview/FlagTextureMap.h"
#include "mapview/MapObjectTypes.h"
#include "rules/DataFolders.h"

namespace {

constexpr float kPoleWidth = 0.1f;
constexpr float kPoleHeight = 3.0f;
constexpr uint32_t kPoleColour = 0xFF000000u;
constexpr double kDegreesToRadians = 3.14159265358979323846 / 180.0;

struct SPoleVertex {
    float x, y, z;
    uint32_t colour;
};
// The vertex format used for the pole is three floats and one packed colour, 12 + 4 bytes; padding
// here would shift every vertex after the first.
static_assert(sizeof(SPoleVertex) == 16);

}  // namespace

std::string CFlagObject::GetEffectPath() {
    const CDirectorySettings* folders = GetDirectorySettings();
    // Without directory settings this gives gfx/FX/Rippleflag.fx, as kEffectFile already starts
    // with a slash.
    if (!folders) return std::string("gfx") + kEffectFile;
    const int32_t gfx = CDirectorySettings::FOLDER_GFX;
    switch (folders->GetFolderMode(gfx)) {
        case CDirectorySettings::MODE_REPLACE: return folders->GetModFolderPath(gfx) + kEffectFile;
        // Extending lets the resolver choose between the mod's folder and the folder's own name,
        // while replacing goes to the mod's folder without asking.
        case CDirectorySettings::MODE_EXTEND:
            return ResolveDataFile(folders->GetModFolderPath(gfx), folders->GetFolderName(gfx), kEffectFile);
        default: return folders->GetFolderName(gfx) + kEffectFile;
    }
}

CFlagObject::CFlagObject(CGraphics& graphics, const CCountryTag& country, CFlagType* type,
                         const CFlagTextureMap& atlas)
    : C3dVisibleObject(type), m_flagType(type), m_graphics(&graphics), m_country(country), m_atlas(&atlas) {
    // The waving's own draws: never the game's counted stream.
    for (float& speed : m_speeds)
        speed = static_cast<float>(double(NextShortRandom()) / double(kShortRandomMax) * 9.99 - 0.01);

    CEffectHandler& effects = graphics.GetEffectHandler();
    // The pointer may be null, and Render then skips the cloth.
    m_flagEffect = effects.GetEffect(effects.FindEffect(GetEffectPath(), kEffectName, graphics.GetDevice()));

    CGraphicsDevice& device = graphics.GetDevice();
    m_pole.SetManaged(true);
    // If the buffer cannot be made or locked the flag is still constructed, only without filled
    // pole vertices.
    if (m_pole.CreateVertices(device, 4, sizeof(SPoleVertex), FVF_XYZ | FVF_DIFFUSE, false, false)) {
        const SPoleVertex vertices[4] = {{0.0f, 0.0f, 0.0f, kPoleColour},
                                         {0.0f, kPoleHeight, 0.0f, kPoleColour},
                                         {kPoleWidth, kPoleHeight, 0.0f, kPoleColour},
                                         {kPoleWidth, 0.0f, 0.0f, kPoleColour}};
        if (uint8_t* bytes = m_pole.LockVertices()) {
            std::memcpy(bytes, vertices, sizeof(vertices));
            m_pole.UnlockVertices();
        }
    }
    if (m_pole.CreateIndices(device, 6, true)) {
        // Two triangles sharing the diagonal from corner 0 (bottom left) to corner 2 (top right)
        // make up the pole's rectangle.
        const uint16_t indices[6] = {0, 1, 2, 2, 3, 0};
        if (uint16_t* bytes = m_pole.LockIndices()) {
            std::memcpy(bytes, indices, sizeof(indices));
            m_pole.UnlockIndices();
        }
    }

    const auto [columns, rows] = atlas.GetGridSize();
    const auto [u, v] = atlas.GetCellUV(country.GetIndex());
    // The order is what Render passes on as FlagCoords: columns, rows, then the cell's u and v.
    // The first two let a cell's size be derived, 1 / columns by 1 / rows.
    m_flagCoords = {static_cast<float>(columns), static_cast<float>(rows), u, v};
}

CFlagObject::~CFlagObject() { m_pole.ReleaseBuffers(); }

void CFlagObject::Render(CGraphics&, CGraphicsDevice& device, const SMatrix&, float, int32_t, int32_t) {
    // Without the effect there is no cloth; the pole still stands.
    if (CShaderEffect* effect = m_flagEffect; effect && m_flagType) {
        effect->SetTechnique("tec0");
        effect->SetFloat(device, "AnimationState", m_animationState);
        effect->SetMatrix(device, "WorldMatrix", m_world);
        effect->SetTexture(device, "tex0", m_atlas->GetTexture());
        effect->SetVector(device, "FlagCoords", {m_flagCoords[0], m_flagCoords[1], m_flagCoords[2], m_flagCoords[3]});
        effect->Begin(device);
        effect->BeginPass(device, 0);
        effect->CommitChanges(device);
        m_flagType->Draw(device);
        effect->EndPass(device);
        effect->End(device);
    }
    device.SetRenderState(RS_ALPHABLENDENABLE, 0);
    device.SetTexture(0, nullptr);
    // The pole has no texture, so stage 0 passes the second argument, the vertex colour, straight
    // through.
    device.SetTextureStageState(0, TSS_COLOROP, TOP_SELECTARG2);
    device.SetTextureStageState(0, TSS_COLORARG2, TA_DIFFUSE);
    m_pole.Draw(device);
    // Fixed values rather than saved ones: modulate with the current colour is what this leaves
    // for the next draw.
    device.SetTextureStageState(0, TSS_COLOROP, TOP_MODULATE);
    device.SetTextureStageState(0, TSS_COLORARG2, TA_CURRENT);
}

void CFlagObject::Advance(float step) {
    // The index moves on once per call and wraps from 49 to 0, so the variation repeats after 50
    // updates if the steps are equal.
    const float speed = m_speeds[size_t(m_speedIndex)];
    m_speedIndex = (m_speedIndex + 1) % kSpeedCount;
    // Truncated toward zero; the remainder keeps the quotient's sign (and no
    // step, however large, overflows it).
    const double k = std::fmod(std::trunc(360.0 * double(step) / double(speed)), 360.0);
    // With step 0.1 and speed 5, 360 x 0.1 / 5 = 7.2 is cut to k = 7, sin(7 degrees) is about
    // 0.122, and the state grows by about 0.112. As a sine lies within -1 to 1, a positive step
    // adds between nothing and twice itself.
    m_animationState += step + step * static_cast<float>(std::sin(k * kDegreesToRadians));
}
