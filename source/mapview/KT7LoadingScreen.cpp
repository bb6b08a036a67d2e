// The loading screens: the pictures of the loading folder, shown one after
// the other with a progress text while the program starts and builds the
// world.
#include <utility>

#include "graphics/BitmapFont.h"
#include "graphics/GraphicsDevice.h"
#include "graphics/TextureHandler.h"
#include "mapview/CityView.h"
#include "mapview/FlagTextureMap.h"
#include "mapview/KT7Graphics.h"
#include "system/System.h"

namespace {

// The picture spans 1024 units both ways over the 1024 x 768 view: its left
// and right edges meet the screen's, its top and bottom eighths lie beyond.
constexpr float kViewWidth = 1024.0f;
constexpr float kViewHeight = 768.0f;
constexpr float kHalfSide = 512.0f;
// The text's band: 100 pixels high, 108 above the screen's bottom.
constexpr int32_t kTextBandLift = 108;
constexpr int32_t kTextBandHeight = 100;
// The font's placement code for text centred in its rectangle.
constexpr int32_t kCentredPlacement = 4;

}  // namespace

CKT7Graphics::~CKT7Graphics() {
    // The city view's objects and types go while the graphics stands.
    m_cityView.reset();
    for (int32_t& handle : m_loadingPictures)
        if (handle >= 0) GetTextureHandler().ReleaseTexture(std::exchange(handle, -1));
}

void CKT7Graphics::LoadLoadingPictures() {
    CSystem* system = GetSystem();
    if (!system) return;
    m_loadingPictureNames = system->ListFiles(kLoadingScreenFolder, "dds", false);
    m_loadingPictures.assign(m_loadingPictureNames.size(), -1);
    // A picture that cannot be read stays empty and is passed over when drawn.
    for (size_t i = 0; i < m_loadingPictureNames.size(); ++i)
        m_loadingPictures[i] =
            GetTextureHandler().LoadTexture(std::string(kLoadingScreenFolder) + "/" + m_loadingPictureNames[i], false);
}

int32_t CKT7Graphics::GetLoadingPictureHandle(size_t index) const {
    return index < m_loadingPictures.size() ? m_loadingPictures[index] : -1;
}

const CDeviceTexture* CKT7Graphics::GetLoadingPicture(int32_t index) {
    if (index < 0 || index >= static_cast<int32_t>(m_loadingPictures.size())) return nullptr;
    const int32_t handle = m_loadingPictures[static_cast<size_t>(index)];
    return handle >= 0 ? GetTextureHandler().GetTexture(handle) : nullptr;
}

void CKT7Graphics::ReleaseLoadingScreens() {
    for (size_t i = 1; i < m_loadingPictures.size(); ++i)
        if (m_loadingPictures[i] >= 0) GetTextureHandler().ReleaseTexture(std::exchange(m_loadingPictures[i], -1));
}

void CKT7Graphics::DrawLoadingScreen(const std::string& text, bool withPicture, bool advance) {
    // Looked up until found: the fonts are read after the graphics is made.
    if (!m_loadingFont) m_loadingFont = dynamic_cast<CFont*>(GetFont("Loading_Font"));
    STextExtent screen;
    if (!withPicture) {
        if (m_loadingFont) m_loadingFont->DrawText(text, CFont::ALIGN_CENTRE, kCentredPlacement, 0, 0, 0, 0, 0, 0, screen);
        return;
    }
    const int32_t count = static_cast<int32_t>(m_loadingPictures.size());
    if (advance && ++m_loadingPictureIndex >= count) m_loadingPictureIndex = count - 1;

    CGraphicsDevice& device = GetDevice();
    device.SetTransform(TRANSFORM_WORLD, SMatrix::Identity());
    device.SetTransform(TRANSFORM_VIEW, SMatrix::Identity());
    device.SetTransform(TRANSFORM_PROJECTION, MatrixOrthoLH(kViewWidth, kViewHeight, 0.0f, 1.0f));
    BeginScene(false);
    Clear();
    if (count > 0) {
        if (m_loadingPictureIndex < 0 || m_loadingPictureIndex >= count) m_loadingPictureIndex = 0;
        for (int32_t tries = 0; tries < count && !GetLoadingPicture(m_loadingPictureIndex); ++tries)
            m_loadingPictureIndex = (m_loadingPictureIndex + 1) % count;
        device.SetTexture(0, GetLoadingPicture(m_loadingPictureIndex));
    }
    const SPlainTextVertex quad[4] = {{-kHalfSide, -kHalfSide, 0.5f, 0.0f, 1.0f},
                                      {kHalfSide, -kHalfSide, 0.5f, 1.0f, 1.0f},
                                      {kHalfSide, kHalfSide, 0.5f, 1.0f, 0.0f},
                                      {-kHalfSide, kHalfSide, 0.5f, 0.0f, 0.0f}};
    device.SetRenderState(RS_ALPHABLENDENABLE, 0);
    device.SetRenderState(RS_LIGHTING, 0);
    // The quad runs counter-clockwise on the screen, the side the device culls
    // by default: the picture would be dropped.
    device.SetRenderState(RS_CULLMODE, CULL_NONE);
    device.SetVertexFormat(FVF_XYZ | FVF_TEX1);
    device.DrawPrimitiveUP(PRIM_TRIANGLEFAN, 2, quad, sizeof(SPlainTextVertex));
    if (m_loadingFont) {
        int32_t width = 0, height = 0;
        GetScreenSize(width, height);
        // The text in screen pixels, whatever the screen's size. The centred
        // placement counts from the screen's centre, y downwards: the band's
        // top, 108 pixels above the bottom, lies half the height less 108
        // below the centre.
        Begin2d();
        // At the depth the 2D layers draw at: left where the world transform
        // put it, on the view's near plane, the text is clipped away.
        SMatrix layer;
        layer.SetTranslation({0.0f, 0.0f, -1.0f});
        device.SetTransform(TRANSFORM_WORLD, layer);
        m_loadingFont->DrawText(text, CFont::ALIGN_CENTRE, kCentredPlacement, 0, height / 2 - kTextBandLift, width,
                                kTextBandHeight, 0, 0, screen);
    }
    EndScene();
    Present();
}
