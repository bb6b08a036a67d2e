#pragma once
// Linked sliders that always add up to one total. When the player moves one
// slider, the difference is taken from (or given to) the others one step at a
// time round the group. The balancing lives in a small calculator the group
// owns; the group only turns slider reports into calculator calls and copies
// the results back into the sliders. Values are thousandths.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "gui/GuiObject.h"
#include "gui/Observers.h"
#include "gui/Scrollbar.h"

class CClock;
class CGuiGroupType;

struct SScrollbarGroupEntry {
    int32_t value = 0;
    ScrollbarRange range;
    // A locked entry neither gives nor takes.
    bool locked = false;
};

// The calculator. An entry whose step is not positive neither gives nor
// takes, and a request is never carried past the asking entry's own bounds,
// so the entries keep the total whatever their ranges and steps.
class CScrollbarGroupBalancer {
public:
    virtual ~CScrollbarGroupBalancer() = default;

    // Spreads the total over the entries in proportion to their values, in
    // whole steps (ties down), then corrects toward the total a step at a
    // time while some entry can still move.
    virtual void Normalise();
    // Stores the total and normalises.
    virtual void SetTotal(int32_t total);
    // Moves the entry to the new value through Increase or Decrease; the
    // entry's value after it.
    virtual int32_t SetValue(int32_t index, int32_t newValue);
    // Raises the entry by whole steps (at most the total), the others giving
    // a step each in turn, the last giver passed over once; its new value.
    virtual int32_t Increase(int32_t index, int32_t amount);
    // The mirror of Increase.
    virtual int32_t Decrease(int32_t index, int32_t amount);

    void AddEntry(const ScrollbarRange& range) { m_entries.push_back({0, range, false}); }
    std::vector<SScrollbarGroupEntry>& GetEntries() { return m_entries; }
    const std::vector<SScrollbarGroupEntry>& GetEntries() const { return m_entries; }
    int32_t GetTotal() const { return m_total; }
    int32_t GetLastGiver() const { return m_lastGiver; }
    // The sum of the entries' values.
    int64_t GetSum() const;

private:
    // Moves amount from the other entries into (sign +1) or out of (-1) the entry.
    int32_t Transfer(int32_t index, int32_t amount, int32_t sign);

    std::vector<SScrollbarGroupEntry> m_entries;
    int32_t m_total = 0;
    int32_t m_lastGiver = -1;
};

// The group's own lookups.
class TScrollbarGroup {
public:
    virtual ~TScrollbarGroup() = default;
    virtual CScrollbar* GetScrollbar(const std::string& name) const = 0;
    virtual float GetValue(const std::string& name) const = 0;
};

class CScrollbarGroup : public CGuiObject, public TScrollbarGroup, public CScrollbarObserver {
public:
    // Makes the members' sliders through the type (a name it makes nothing
    // of is skipped), starts them at half the sum of their ranges spread in
    // whole steps, and takes the priority as its depth.
    CScrollbarGroup(const CGuiGroupType* type, CGraphics* graphics, CGui* gui, uint16_t priority,
                    const std::vector<std::string>& memberNames);
    ~CScrollbarGroup() override;

    CScrollbar* GetScrollbar(const std::string& name) const override;
    float GetValue(const std::string& name) const override;

    // Slider reports.
    void OnChanged() override {}
    void OnValue(CScrollbar& scrollbar, int32_t value) override;
    void OnIncrease(CScrollbar& scrollbar, int32_t amount) override;
    void OnDecrease(CScrollbar& scrollbar, int32_t amount) override;

    // The sliders handle their own input and showing.
    void HandleInput(CInputEvent&, CMouse& mouse) override { m_mouse = &mouse; }
    void Update(CMouse& mouse) override { m_mouse = &mouse; }
    void Show() override { SetVisibleFlag(true); }
    void Hide() override { SetVisibleFlag(false); }

    // The sliders in the order of their indices.
    const std::vector<CScrollbar*>& GetScrollbars() const { return m_order; }
    const CScrollbarGroupBalancer& GetBalancer() const { return m_balancer; }

private:
    // The slider's entry, or -1 for a slider not of this group.
    int32_t IndexOf(const CScrollbar& scrollbar) const;
    // Every slider given its entry's value; their reports meanwhile ignored.
    void Refresh();
    bool IsMemberAlive(const CScrollbar* scrollbar) const;

    std::map<std::string, CScrollbar*> m_scrollbars;
    std::vector<CScrollbar*> m_order;
    CGui* m_gui;
    std::unique_ptr<CClock> m_clock;
    CMouse* m_mouse = nullptr;
    CScrollbarGroupBalancer m_balancer;
    bool m_refreshing = false;
};
