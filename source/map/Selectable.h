#pragma once
// Things the player can click on the map and keep selected (provinces, ports,
// centres of trade, constructions, armies and fleets), and the screen's
// selection list.
#include <cstdint>
#include <string>
#include <vector>

class CSelection;
struct STooltipData;

class CSelectable {
public:
    enum ESelectionType : int32_t {
        SELECTION_ARMY = 0,
        SELECTION_NAVY = 1,
        SELECTION_PROVINCE = 2,
        SELECTION_PORT = 3,
        SELECTION_CENTER_OF_TRADE = 4,
        SELECTION_CONSTRUCTION = 5,
    };

    CSelectable() = default;
    virtual ~CSelectable() = default;

    virtual int32_t GetSelectionType() const = 0;
    virtual bool IsPlayerOwned() const = 0;
    // What the map shows while the mouse rests on the object; an empty
    // record for objects that show nothing.
    virtual STooltipData GetTooltip() const;
    // Called with the list after the object was added to it.
    virtual bool Select(CSelection& selection) = 0;
    // Called after the object was removed from its list.
    virtual void Deselect() = 0;
    virtual int32_t OnRightClick(int32_t first, int32_t second) = 0;
    virtual std::string GetName() const = 0;

    bool IsSelected() const { return m_selected; }
    void SetSelected(bool selected) { m_selected = selected; }

private:
    bool m_selected = false;
};

// The current choice of the screen, in selection order. Objects are not owned.
class CSelection {
public:
    // False when the object is selected already or not the player's; true for
    // an empty list; else only for the selection type of the first object.
    bool CanAdd(const CSelectable& object) const;
    // Marks the object, appends it and answers its Select.
    bool Add(CSelectable& object);
    // Unlinks the object (when listed), clears its flag, calls its Deselect.
    void Remove(CSelectable& object);
    void Clear();
    // Unlinks the object without touching its flag or calling it.
    void Unlink(CSelectable& object);
    // Every object's OnRightClick in order; the last answer (0 when empty).
    int32_t RightClick(int32_t first, int32_t second);

    bool IsEmpty() const { return m_objects.empty(); }
    size_t GetCount() const { return m_objects.size(); }
    const std::vector<CSelectable*>& GetObjects() const { return m_objects; }

private:
    std::vector<CSelectable*> m_objects;
};
