/*
 * Lets a script examine one 3D element of a window: paint its rectangle in four colours, record
 * the input it passes on, or print where it lies. RunLine finds the element and then either
 * attaches a helper to it or writes one line. The helpers are handed over as bare pointers and
 * owned by the state of CDemoElements, which must therefore live as long as the elements can still
 * draw or report. Input notes go to the caller's event list, which has to last just as long.
 */
#include "GuiDemoElement3d.h"

#include <iterator>
#include <ostream>
#include <utility>

#include "graphics/CallBackRenderObject.h"
#include "graphics/Graphics.h"
#include "graphics/GraphicsDevice.h"
#include "gui/FixedWindow.h"
#include "gui/GuiElement3d.h"
#include "gui/InputEvent.h"

namespace {

// Must match kPatternFormat, position first and then the colour; its size is also the stride given
// to the draw call.
struct SPatternVertex {
    float x, y, z;
    uint32_t colour;
};

constexpr uint32_t kPatternFormat = FVF_XYZ | FVF_DIFFUSE;
// The stage states the pattern changes, saved and restored through this list; one that is set
// below must also stand here, or it would leak into later drawing.
constexpr ETextureStageState kPatternStageStates[] = {TSS_COLOROP, TSS_COLORARG1, TSS_ALPHAOP, TSS_ALPHAARG1};

// Draws the four squares in the element's rectangle, as a screen drawing
// its own view would: through the device, in the 2D pass's space.
class CPatternDrawer : public CCallBackRenderInterface {
public:
    CPatternDrawer(CGraphics& graphics, C3dGuiElement& element) : m_graphics(graphics), m_element(element) {}

    // Asks for the render object and its rectangle on each call, so the pattern follows an element
    // that has moved or changed size.
    void OnCallBackRender() override {
        const CCallBackRenderObject* render = m_element.GetRenderObject();
        if (!render) return;
        int32_t left = 0, top = 0;
        render->GetRectangleCorner(left, top);
        const int32_t width = render->GetRectangleWidth(), height = render->GetRectangleHeight();
        // Below two pixels the halving gives 0, which would leave squares without any area.
        if (width < 2 || height < 2) return;
        // Screen pixels (y down) to the 2D pass's space (origin at the
        // screen's centre, y up); pixel centres lie on whole coordinates
        // there, so edges half a pixel off cover whole pixels.
        const float halfWidth = float(render->GetWidth()) * 0.5f, halfHeight = float(render->GetHeight()) * 0.5f;
        std::vector<SPatternVertex> vertices;
        auto square = [&](int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint32_t colour) {
            // On a screen of 800 by 600, a square from 0 to 10 in both directions gets x from
            // -400.5 to -390.5 and y from 300.5 down to 290.5, ten whole pixels each way.
            const float l = float(x0) - 0.5f - halfWidth, r = float(x1) - 0.5f - halfWidth;
            const float t = halfHeight - (float(y0) - 0.5f), b = halfHeight - (float(y1) - 0.5f);
            // Two triangles that share the diagonal from bottom left to top right and wind the
            // same way.
            for (auto [x, y] : {std::pair{l, t}, {r, t}, {l, b}, {l, b}, {r, t}, {r, b}})
                vertices.push_back({x, y, 0.0f, colour});
        };
        // With an odd size the right and bottom squares take the extra pixel: left 10 and width 5
        // give a middle of 12, so 2 pixels and 3.
        const int32_t midX = left + width / 2, midY = top + height / 2;
        const int32_t right = left + width, bottom = top + height;
        square(left, top, midX, midY, kElementPatternColours[0]);
        square(midX, top, right, midY, kElementPatternColours[1]);
        square(left, midY, midX, bottom, kElementPatternColours[2]);
        square(midX, midY, right, bottom, kElementPatternColours[3]);

        CGraphicsDevice& device = m_graphics.GetDevice();
        // The stage states, world transform, vertex format and cull mode are read before they are
        // changed and put back after the draw, because the callback runs in the middle of another
        // pass.
        uint32_t saved[std::size(kPatternStageStates)];
        for (size_t i = 0; i < std::size(kPatternStageStates); ++i)
            saved[i] = device.GetTextureStageState(0, kPatternStageStates[i]);
        const SMatrix world = device.GetTransform(TRANSFORM_WORLD);
        const uint32_t format = device.GetState().vertexFormat;
        const uint32_t cull = device.GetRenderState(RS_CULLMODE);
        device.SetRenderState(RS_CULLMODE, CULL_NONE);
        // The vertices are already in the pass's space, and a world transform left set would move
        // them again.
        device.SetTransform(TRANSFORM_WORLD, SMatrix::Identity());
        device.SetTexture(0, nullptr);
        device.SetTextureStageState(0, TSS_COLOROP, TOP_SELECTARG1);
        device.SetTextureStageState(0, TSS_COLORARG1, TA_DIFFUSE);
        device.SetTextureStageState(0, TSS_ALPHAOP, TOP_SELECTARG1);
        device.SetTextureStageState(0, TSS_ALPHAARG1, TA_DIFFUSE);
        device.SetVertexFormat(kPatternFormat);
        // Four squares of 6 vertices are 24 vertices, so 8 triangles.
        device.DrawPrimitiveUP(PRIM_TRIANGLELIST, int32_t(vertices.size() / 3), vertices.data(),
                               int32_t(sizeof(SPatternVertex)));
        for (size_t i = 0; i < std::size(kPatternStageStates); ++i)
            device.SetTextureStageState(0, kPatternStageStates[i], saved[i]);
        device.SetTransform(TRANSFORM_WORLD, world);
        device.SetVertexFormat(format);
        device.SetRenderState(RS_CULLMODE, cull);
    }

private:
    CGraphics& m_graphics;
    C3dGuiElement& m_element;
};

// Notes what the element passes on.
class CInputNote : public CInputObserver {
public:
    CInputNote(std::string name, std::vector<std::string>& events) : m_name(std::move(name)), m_events(events) {}
    // A key event is written with its key, as in "OnInput map key 13"; everything else is taken as
    // a mouse button, and a kind that is neither press nor release is written as double.
    void OnInput(CInputEvent& event, CMouse&) override {
        if (event.GetClass() == CInputEvent::CLASS_KEY) {
            m_events.push_back("OnInput " + m_name + " key " + std::to_string(event.GetKeyEvent().GetKey()));
            return;
        }
        const char* kind = event.GetKind() == CInputEvent::KIND_PRESS     ? " press "
                           : event.GetKind() == CInputEvent::KIND_RELEASE ? " release "
                                                                          : " double ";
        m_events.push_back("OnInput " + m_name + kind + std::to_string(event.GetButton()));
    }

private:
    std::string m_name;
    std::vector<std::string>& m_events;
};

}  // namespace

// The helpers are held by pointer so that a growing vector does not move the objects whose
// addresses the elements keep.
struct CDemoElements::SState {
    explicit SState(std::vector<std::string>& e) : events(e) {}
    std::vector<std::string>& events;
    std::vector<std::unique_ptr<CPatternDrawer>> drawers;
    std::vector<std::unique_ptr<CInputNote>> notes;
};

CDemoElements::CDemoElements(std::vector<std::string>& events) : m_state(std::make_unique<SState>(events)) {}

// Defaulted here rather than in the header, since destroying the state needs its full definition.
CDemoElements::~CDemoElements() = default;

bool CDemoElements::RunLine(const std::vector<std::string>& words, CGuiObject* found, std::ostream& out,
                            std::string& error) {
    if (words.size() != 4) {
        error = "element3d takes a window, an element and pattern, observe or rect";
        return false;
    }
    // Null for a missing widget as well as for one that is not a fixed window.
    auto* window = dynamic_cast<CFixedWindow*>(found);
    if (!window) {
        error = "no window is named \"" + words[1] + "\"";
        return false;
    }
    C3dGuiElement* element = window->Get3dGuiElement(words[2]);
    if (!element) {
        error = "the window \"" + words[1] + "\" has no 3D GUI element \"" + words[2] + "\"";
        return false;
    }
    const std::string& verb = words[3];
    // May be null: pattern then fails, observe does not need it, and rect prints zeros.
    CCallBackRenderObject* render = element->GetRenderObject();
    if (verb == "pattern") {
        CGraphics* graphics = GetGraphics();
        if (!render || !graphics) {
            error = "the element \"" + words[2] + "\" draws nothing without graphics";
            return false;
        }
        m_state->drawers.push_back(std::make_unique<CPatternDrawer>(*graphics, *element));
        // The list owns the drawer before the render object learns its address.
        render->SetCallBack(m_state->drawers.back().get());
    } else if (verb == "observe") {
        m_state->notes.push_back(std::make_unique<CInputNote>(words[2], m_state->events));
        element->AddObserver(m_state->notes.back().get());
    } else if (verb == "rect") {
        int32_t x = 0, y = 0;
        if (render) render->GetRectangleCorner(x, y);
        // Prints, for example, "element3d map rect 10 20 100 50 shown 1 drawn 1". The first flag
        // is the element's own and the second its render object's, so the two can differ.
        out << "element3d " << words[2] << " rect " << x << " " << y << " " << (render ? render->GetRectangleWidth() : 0)
            << " " << (render ? render->GetRectangleHeight() : 0) << " shown " << (element->IsVisible() ? 1 : 0)
            << " drawn " << (render && render->IsVisible() ? 1 : 0) << "\n";
    } else {
        error = "element3d takes pattern, observe or rect, not \"" + verb + "\"";
        return false;
    }
    return true;
}
