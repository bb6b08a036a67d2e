#pragma once
// List boxes: a column of rows (list items that are also options) selected
// through an embedded choice. CListbox keeps the rows in display order and
// owns them: DeleteAll and its destructor delete them, RemoveRow and Clear
// hand them back to the caller. CSimpleListbox gives the rows a place on
// the screen: a root 2D object as big as the screen, placed at the box's
// position, holds an optional background sprite and every row, which stack
// from the top with the spacing before each and the border added to both
// coordinates of the first. A list box never sorts its rows.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "gui/Choice.h"
#include "gui/GuiObject.h"
#include "gui/ListboxItem.h"

class C2dObject;
class CGraphics;

template <class T>
class CListbox : public CGuiObject {
public:
    CListbox(const CGuiType* type, CGui* gui) : CGuiObject(type, gui) {}
    // Deletes every row it still holds.
    ~CListbox() override { DeleteRows(); }

    void AddObserver(CChoiceObserver<T>* observer) { m_choice.AddObserver(observer); }
    void RemoveObserver(CChoiceObserver<T>* observer) { m_choice.RemoveObserver(observer); }

    virtual void AddRow(T* row, bool relayout) {
        m_rows.push_back(row);
        m_choice.AddOption(row);
        if (relayout) Layout();
    }
    virtual void AddRowFirst(T* row, bool relayout) {
        m_rows.insert(m_rows.begin(), row);
        m_choice.AddOptionFirst(row);
        if (relayout) Layout();
    }
    // Before the row at that position (at the end past the last); never lays out.
    virtual void InsertRow(T* row, size_t position) {
        m_choice.InsertOption(row, position);
        m_rows.insert(m_rows.begin() + static_cast<std::ptrdiff_t>(std::min(position, m_rows.size())), row);
    }
    // The row leaves without being deleted: it is the caller's again.
    virtual void RemoveRow(T* row, bool relayout) {
        m_choice.RemoveOption(row);
        const auto found = std::find(m_rows.begin(), m_rows.end(), row);
        if (found != m_rows.end()) m_rows.erase(found);
        if (relayout) Layout();
    }
    // Every row leaves without being deleted.
    virtual void Clear() {
        m_choice.RemoveAll();
        m_rows.clear();
        Layout();
    }
    // Appends the rows in order, then one Layout.
    virtual void AddRows(const std::vector<T*>& rows) {
        for (T* row : rows) {
            m_rows.push_back(row);
            m_choice.AddOption(row);
        }
        Layout();
    }
    virtual void DeleteAll() {
        DeleteRows();
        Layout();
    }
    virtual void Layout() {}

    size_t GetRowCount() const { return m_rows.size(); }
    const std::vector<T*>& GetRows() const { return m_rows; }
    size_t GetOptionCount() const { return m_choice.GetOptionCount(); }
    const std::vector<T*>& GetOptions() const { return m_choice.GetOptions(); }
    std::vector<T*> GetSelected() const { return m_choice.GetSelected(); }
    // Refused with CChoiceException while two or more rows are selected.
    void SetSingle(bool single) { m_choice.SetSingle(single); }
    bool IsSingle() const { return m_choice.IsSingle(); }
    CChoice<T>& GetChoice() { return m_choice; }
    void SetUserValue(int32_t value) { m_userValue = value; }
    int32_t GetUserValue() const { return m_userValue; }

protected:
    void DeleteRows() {
        m_choice.RemoveAll();
        std::vector<T*> rows;
        rows.swap(m_rows);
        for (T* row : rows) delete row;
    }

    std::vector<T*> m_rows;
    CChoice<T> m_choice;
    int32_t m_userValue = 0;
};

// A simple list box's arguments.
struct SListboxSetUp {
    std::string background;  // a sprite type; none when empty
    SGuiPoint position;
    SGuiSize size;
    int32_t spacing = 0;     // pixels before every row
    int16_t border = 0;      // added to both coordinates of the first row
    int32_t orientation = 0; // 0 upper left, 1 upper right, 2 lower left, 3 lower right, 4 centre
};

// What a simple list box draws with, whatever its rows: the root and the
// background, owned through the graphics.
class CListboxFrame {
public:
    CListboxFrame(CGraphics* graphics, const std::string& background, SGuiSize size);
    ~CListboxFrame();
    CListboxFrame(const CListboxFrame&) = delete;
    CListboxFrame& operator=(const CListboxFrame&) = delete;

    CGraphics* GetGraphics() const { return m_graphics; }
    C2dObject* GetRoot() const { return m_root; }
    C2dObject* GetBackground() const { return m_background; }
    SGuiSize GetBackgroundSize() const;
    int32_t GetAreaWidth() const { return m_areaWidth; }
    int32_t GetAreaHeight() const { return m_areaHeight; }
    // The root's top-left corner at the screen point: its children are
    // placed relative to it.
    void PlaceRoot(SGuiPoint position);
    void ShowRoot(bool shown);
    void ShowBackground(bool shown);
    // Hidden and out of the tree, for a box being destroyed.
    void DetachBackground();
    // As the root's last (true) or first (false) child.
    void RestackBackground(bool top);
    void AttachRootTo(C2dObject* parent);
    // The box's new size: the root's hit extent and a sized background.
    void Resize(SGuiSize size);
    // The orientation's start point relative to the area's top-left corner.
    SGuiPoint GetOrientationOffset(int32_t orientation) const;

private:
    CGraphics* m_graphics;
    C2dObject* m_root = nullptr;
    C2dObject* m_background = nullptr;
    int32_t m_areaWidth = 0;
    int32_t m_areaHeight = 0;
};

// The manager's restacking, kept out of this header.
void ListboxGuiBringToFront(CGui* gui, CGuiObject* object);
void ListboxGuiSendToBack(CGui* gui, CGuiObject* object);

template <class T>
class CSimpleListbox : public CListbox<T> {
public:
    static constexpr float kDefaultDepth = 94.0f;

    CSimpleListbox(const CGuiType* type, CGraphics* graphics, CGui* gui, const SListboxSetUp& setUp)
        : CListbox<T>(type, gui),
          m_frame(graphics, setUp.background, setUp.size),
          m_position(setUp.position),
          m_size(setUp.size),
          m_spacing(setUp.spacing),
          m_border(setUp.border),
          m_orientation(setUp.orientation) {
        SetDepth(kDefaultDepth);
        // The base's placement: a derived box places itself again in its own constructor.
        SetBoxPosition(setUp.position);
    }

    // Rows take the depth + 0.1; the GUI object's own depth (GetDepth) is left alone.
    void SetDepth(float depth) override {
        m_listDepth = depth;
        for (T* row : this->m_rows) row->SetDepth(depth + 0.1f);
    }
    float GetListDepth() const { return m_listDepth; }

    virtual void SetPosition(int16_t x, int16_t y) { SetBoxPosition({x, y}); }
    // Centres the background, else the rows, on the point; with neither the
    // position stays.
    void CentreOn(int16_t cx, int16_t cy) {
        SGuiPoint position = m_position;
        if (m_frame.GetBackground()) {
            const SGuiSize size = m_frame.GetBackgroundSize();
            position = {static_cast<int16_t>(cx - size.width / 2), static_cast<int16_t>(cy - size.height / 2)};
        } else if (!this->m_rows.empty()) {
            int32_t total = 0;
            for (const T* row : this->m_rows) total += m_spacing + row->GetSize().height;
            position = {static_cast<int16_t>(cx - this->m_rows.front()->GetSize().width / 2),
                        static_cast<int16_t>(cy - total / 2)};
        } else {
            return;
        }
        SetPosition(position.x, position.y);
    }

    void Show() override {
        this->SetVisibleFlag(true);
        m_frame.ShowBackground(true);
        for (T* row : this->m_rows) row->Show();
        m_frame.ShowRoot(true);
    }
    void Hide() override {
        this->SetVisibleFlag(false);
        for (T* row : this->m_rows) row->Hide();
        m_frame.ShowBackground(false);
        m_frame.ShowRoot(false);
    }
    void ShowBackground() { m_frame.ShowBackground(true); }

    // The rows stack from the start point: the spacing, the row, its height.
    void Layout() override {
        const SGuiPoint offset = m_frame.GetOrientationOffset(m_orientation);
        const int32_t x = offset.x + m_border;
        int32_t y = offset.y + m_border;
        ReattachAll();
        for (T* row : this->m_rows) {
            y += m_spacing;
            row->SetPosition(static_cast<int16_t>(x), static_cast<int16_t>(y));
            y += row->GetSize().height;
        }
    }

    // --- the GUI object's part ---------------------------------------------
    void HandleInput(CInputEvent&, CMouse&) override {}
    void Update(CMouse&) override {}
    void Destroy() override {
        m_frame.DetachBackground();
        CGuiObject::Destroy();
        for (T* row : this->m_rows) row->Destroy();
    }
    SGuiPoint GetPosition() const override { return m_position; }
    void AttachTo(C2dObject* parent) override { m_frame.AttachRootTo(parent); }
    void BringToFront() override {
        m_frame.RestackBackground(true);
        for (T* row : this->m_rows) row->BringToFront();
        if (CGui* gui = this->GetGui()) ListboxGuiBringToFront(gui, this);
    }
    void SendToBack() override {
        m_frame.RestackBackground(false);
        for (T* row : this->m_rows) row->SendToBack();
        if (CGui* gui = this->GetGui()) ListboxGuiSendToBack(gui, this);
    }

    C2dObject* GetRoot() const { return m_frame.GetRoot(); }
    C2dObject* GetBackground() const { return m_frame.GetBackground(); }
    CGraphics* GetGraphics() const { return m_frame.GetGraphics(); }
    SGuiSize GetSize() const { return m_size; }
    int32_t GetSpacing() const { return m_spacing; }
    int16_t GetBorder() const { return m_border; }
    int32_t GetOrientation() const { return m_orientation; }

protected:
    void SetBoxPosition(SGuiPoint position) {
        m_position = position;
        m_frame.PlaceRoot(position);
    }
    // The background first, then the rows in order, as the root's children.
    void ReattachAll() {
        m_frame.RestackBackground(true);
        for (T* row : this->m_rows) row->AttachTo(m_frame.GetRoot());
    }

    CListboxFrame m_frame;
    SGuiPoint m_position;
    SGuiSize m_size;
    int32_t m_spacing;
    int16_t m_border;
    int32_t m_orientation;
    float m_listDepth = kDefaultDepth;
};
