#pragma once
// The scroll window: a movable, resizable window whose content is larger
// than its visible area. Its buttons and text labels keep their places in
// content coordinates; a horizontal bar ("Scroll") and a vertical one
// ("Scroll2") shift the view, each shown only while the content overflows
// that way, and every child is clipped to the visible rectangle.
//
// Its pieces are drag buttons of the window type: the background (the
// visible area and the move handle) and four border strips 5 pixels thick
// around it, of which the right and bottom ones resize it. A move keeps the
// corner between (0, 0) and 5 pixels short of the screen's far edges; a
// resize is refused unless both sides stay above 140 pixels and the far
// edges stay more than 5 pixels inside the screen.
//
// Every drag step takes the pointer's movement since the last step, so the
// window moves the same whatever order the manager updates it and its
// handles in.
//
// Like every window, its children belong to the GUI manager: the window
// shows, hides, moves and destroys them, the manager deletes them.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "gui/GuiObject.h"
#include "gui/Observers.h"
#include "system/Input.h"

class CDragButton;
class CGuiButton;
class CScrollbar;
class CTextLabel;
class CWindowType;

class CScrollWindow : public CGuiObject {
public:
    static constexpr int16_t kMinimumSize = 140;
    // How far short of the screen's right and bottom edges the window stays.
    static constexpr int32_t kScreenMargin = 5;
    static constexpr float kDepth = 94.0f;

    // The clip of a child: margins cut off its right, bottom, left and top.
    struct SCrop {
        uint16_t right = 0;
        uint16_t bottom = 0;
        uint16_t left = 0;
        uint16_t top = 0;
        bool operator==(const SCrop&) const = default;
    };

    // Built from the window type's size, position, moveable flag, background
    // and border names and its button and text box lists, in a screen of the
    // given size. Hidden until shown.
    CScrollWindow(const CWindowType& type, CGraphics* graphics, CGui* gui, int32_t screenWidth, int32_t screenHeight);
    ~CScrollWindow() override;

    // --- The CGuiObject side -------------------------------------------------
    void HandleInput(CInputEvent&, CMouse&) override {}
    // Keeps the mouse and, unless a handle is being dragged, its place as
    // the anchor of the next drag step; a new frame may take a drag again.
    void Update(CMouse& mouse) override;
    // The background d, the border strips d + 0.01, the buttons and text
    // labels d + 0.1, the scroll bars d + 0.2.
    void SetDepth(float depth) override;
    bool ActsAsWindow() const override { return true; }
    // Shows the background, the borders, the buttons and labels, and the
    // bars the content needs.
    void Show() override;
    void Hide() override;
    void Destroy() override;
    SGuiPoint GetPosition() const override { return m_position; }
    bool Contains(const CGuiObject*) const override { return false; }

    // --- The window ----------------------------------------------------------
    // The corner of the visible area; every piece and child follows.
    void SetPosition(int16_t x, int16_t y);
    // Bars shown as the content overflows, children clipped, bars and
    // borders sized to the visible area.
    void Relayout();
    // A button of the name, else a text label of it (letter case aside).
    CGuiObject* GetChild(const std::string& name) const;
    CGuiButton* GetButton(const std::string& name) const;
    CTextLabel* GetTextLabel(const std::string& name) const;
    // The visible area's size.
    SGuiPoint GetSize() const;
    C2dObject* GetRoot() const { return m_root.get(); }
    bool IsMoveable() const { return m_moveable != 0; }
    SGuiPoint GetScroll() const { return {m_scrollX, m_scrollY}; }
    // Whether the children reach past the visible area across (down).
    bool OverflowsHorizontally() const;
    bool OverflowsVertically() const;
    // The content's extent over all children.
    int32_t GetContentWidth() const;
    int32_t GetContentHeight() const;
    // The clip Relayout gave the child of that name.
    SCrop GetCrop(const std::string& name) const;

    CDragButton* GetBackground() const { return m_background; }
    CDragButton* GetTopBorder() const { return m_top; }
    CDragButton* GetBottomBorder() const { return m_bottom; }
    CDragButton* GetLeftBorder() const { return m_left; }
    CDragButton* GetRightBorder() const { return m_right; }
    CScrollbar* GetHorizontalScrollbar() const { return m_horizontal; }
    CScrollbar* GetVerticalScrollbar() const { return m_vertical; }

private:
    struct SChild {
        std::string name;
        CGuiButton* button = nullptr;
        CTextLabel* label = nullptr;
        SGuiPoint home;
        SCrop crop;
        // The last size the child's picture had (a hidden picture may forget it).
        SGuiPoint size;
    };
    struct SBox {
        int32_t x = 0, y = 0, width = 0, height = 0;
    };

    CDragButton* MakeDragButton(const std::string& name);
    CScrollbar* MakeScrollbar(const std::string& name, int32_t extent);
    static SBox BoxOf(const SChild& child);
    static void RefreshSize(SChild& child);
    void ClipChild(SChild& child);
    void ShowBars();
    bool IsHandleDragged() const;
    template <class F>
    void ForEachPiece(F&& f) const;

    // Glue targets.
    void Move();
    void Resize();
    void EndResize() { m_resizing = false; }
    void ScrolledX();
    void ScrolledY();

    const CWindowType& m_type;
    CGraphics* m_graphics;
    CButtonObserverGlue<CScrollWindow> m_moveGlue;
    CScrollbarObserverGlue<CScrollWindow> m_scrollXGlue;
    CScrollbarObserverGlue<CScrollWindow> m_scrollYGlue;
    CButtonObserverGlue<CScrollWindow> m_resizeGlue;
    CDragButton* m_background = nullptr;
    SGuiPoint m_position;
    SGuiPoint m_size;
    SPoint m_anchor;
    CMouse* m_mouse = nullptr;
    int32_t m_moveable = 1;
    std::vector<SChild> m_children;
    int16_t m_minimumWidth = kMinimumSize;
    int16_t m_minimumHeight = kMinimumSize;
    int16_t m_scrollX = 0;
    int16_t m_scrollY = 0;
    CScrollbar* m_vertical = nullptr;
    CScrollbar* m_horizontal = nullptr;
    CDragButton* m_top = nullptr;
    CDragButton* m_bottom = nullptr;
    CDragButton* m_left = nullptr;
    CDragButton* m_right = nullptr;
    std::unique_ptr<C2dObject> m_root;
    bool m_resizing = false;
    bool m_dragging = false;
    int32_t m_screenWidth;
    int32_t m_screenHeight;
};
