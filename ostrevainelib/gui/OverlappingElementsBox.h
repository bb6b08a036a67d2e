#pragma once
// A horizontal strip of equally wide elements (standard rows) spread evenly
// across its width. When more elements come than fit side by side their
// spacing shrinks so that they overlap, and the element under the pointer
// is drawn over its neighbours.
//
// CElementBox keeps the elements in a choice, single selection, and owns
// them (DeleteAll and its destructor delete them; RemoveElement and
// RemoveAll hand them back); its subclass lays them out.
#include <cstdint>
#include <vector>

#include "gui/Choice.h"
#include "gui/GuiObject.h"
#include "gui/ListboxItem.h"
#include "gui/StandardListboxItem.h"

class C2dObject;
class CGraphics;

class CElementBox : public CGuiObject {
public:
    using CRow = CStandardlistboxItem;

    CElementBox(const CGuiType* type, CGui* gui, SGuiPoint position, SGuiSize size);
    // Deletes the elements it still holds.
    ~CElementBox() override;

    // Adds every element in order, then one Layout.
    void AddElements(const std::vector<CRow*>& rows);
    void AddElement(CRow* row, bool relayout);
    void AddElementFirst(CRow* row, bool relayout);
    // The element is the caller's again.
    void RemoveElement(CRow* row, bool relayout);
    void DeleteAll();
    // Every element is the caller's again.
    void RemoveAll();
    virtual void Layout() = 0;

    size_t GetElementCount() const { return m_elements.GetOptionCount(); }
    const std::vector<CRow*>& GetElements() const { return m_elements.GetOptions(); }
    std::vector<CRow*> GetSelected() const { return m_elements.GetSelected(); }
    // Refused with CChoiceException while two or more elements are selected.
    void SetSingle(bool single) { m_elements.SetSingle(single); }
    bool IsSingle() const { return m_elements.IsSingle(); }
    void AddObserver(CChoiceObserver<CRow>* observer) { m_elements.AddObserver(observer); }
    void RemoveObserver(CChoiceObserver<CRow>* observer) { m_elements.RemoveObserver(observer); }

    // Passed to every element.
    void SetTag(const std::string& tag) override;
    SGuiPoint GetPosition() const override { return {static_cast<int16_t>(m_x), static_cast<int16_t>(m_y)}; }
    SGuiSize GetSize() const { return {static_cast<uint16_t>(m_width), static_cast<uint16_t>(m_height)}; }

protected:
    void DeleteElements();

    int32_t m_x;
    int32_t m_y;
    int32_t m_width;
    int32_t m_height;
    CChoice<CRow> m_elements;
};

// The box's arguments (from its "OverlappingElementsBoxType").
struct SOverlappingBoxSetUp {
    SGuiPoint position;
    SGuiSize size;
    int32_t format = 2;   // 0 centred, 1 to the right end, 2 (or other) to the left end
    int32_t spacing = 1;  // the largest extra distance between two neighbours
};

class COverlappingElementsBox : public CElementBox {
public:
    enum EFormat : int32_t { FORMAT_CENTRE = 0, FORMAT_RIGHT = 1, FORMAT_LEFT = 2 };

    COverlappingElementsBox(const CGuiType* type, CGraphics* graphics, CGui* gui, const SOverlappingBoxSetUp& setUp);
    ~COverlappingElementsBox() override;

    // Places the box's 2D object (the elements' parent) at the point.
    void SetPosition(int16_t x, int16_t y);
    // Only with elements and while shown: equal steps, at most the element's
    // width and the spacing, less when they must overlap to fit.
    void Layout() override;

    void HandleInput(CInputEvent&, CMouse&) override {}
    // Every element attached again in order, the hovered one last (on top).
    void Update(CMouse& mouse) override;
    void Show() override;
    void Hide() override;
    // Marks the box removed and destroys the elements' windows.
    void Destroy() override;
    void AttachTo(C2dObject* parent) override;
    bool Contains(const CGuiObject* object) const override;

    C2dObject* GetBackground() const { return m_background; }
    int32_t GetFormat() const { return m_format; }
    int32_t GetSpacing() const { return m_spacing; }

private:
    void AttachElements();

    C2dObject* m_background = nullptr;
    CGraphics* m_graphics;
    int32_t m_format;
    int32_t m_spacing;
};
