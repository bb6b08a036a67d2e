/*
 * Keeps linked sliders in balance around one total. A slider's report enters through OnValue,
 * OnIncrease or OnDecrease, becomes a transfer between calculator entries, and Refresh then writes
 * the entries back into the sliders. The slider order, the calculator entries and the sliders'
 * user values share one index, set up in the constructor. Refresh raises a flag that makes the
 * three handlers ignore the reports it causes. The sliders belong to the GUI manager, so Refresh
 * and the destructor ask it whether a slider still exists first.
 */
#include "gui/ScrollbarGroup.h"

#include <algorithm>

#include "core/FixedPoint.h"
#include "core/Saturate.h"
#include "gui/Gui.h"
#include "gui/GuiScrollbarTypes.h"
#include "system/Clock.h"
#include "system/System.h"

namespace {

// An entry of no positive step has no whole step to give or take.
bool CanMove(const SScrollbarGroupEntry& entry) { return entry.range.step > 0; }

}  // namespace

// ---------------------------------------------------------------------------
// CScrollbarGroupBalancer

int64_t CScrollbarGroupBalancer::GetSum() const {
    int64_t sum = 0;
    for (const SScrollbarGroupEntry& entry : m_entries) sum += entry.value;
    return sum;
}

void CScrollbarGroupBalancer::SetTotal(int32_t total) {
    m_total = total;
    Normalise();
}

// Shares are truncated thousandths of the sum. Values 1000 and 3000 with a total of 8000 have
// shares 250 and 750, which give 2000 and 6000 if the ranges allow it.
void CScrollbarGroupBalancer::Normalise() {
    // Proportional pass: each entry's share of the sum, of the total, to the
    // nearest whole step (ties down).
    const int64_t sum = GetSum();
    for (SScrollbarGroupEntry& entry : m_entries) {
        // The limits are sorted with min and max because std::clamp needs the lower one first.
        if (!CanMove(entry)) {
            // Its slider shows no other value.
            entry.value = std::clamp(entry.value, std::min(entry.range.minimum, entry.range.maximum),
                                     std::max(entry.range.minimum, entry.range.maximum));
            continue;
        }
        // A zero sum has no proportions, so the share is -1: a total of 3000 gives the target -3,
        // which a step of 1000 rounds to 0, and the correction pass then hands out the total in
        // turns.
        const int64_t share = sum == 0 ? -1 : int64_t(entry.value) * 1000 / sum;
        const int64_t target = int64_t(m_total) * share / 1000;
        const int64_t step = entry.range.step;
        const int64_t r = target % step;
        const int64_t half = step * 1000 / 2000;
        // With a step of 1000, a target of 1500 leaves r at 500, not above half, and goes down to
        // 1000; 1501 goes up to 2000.
        const int64_t rounded = r <= half ? target - r : target + (step - r);
        // A share beyond the entry's own range would leave its slider showing
        // less than the group counts.
        entry.value = SaturateToInt32(std::clamp<int64_t>(rounded, std::min(entry.range.minimum, entry.range.maximum),
                                                          std::max(entry.range.minimum, entry.range.maximum)));
    }

    // Correction pass: a step at a time toward the total while some entry
    // can move. Values or limits off the step grid may leave a rest no whole
    // step covers: a pass that moved nothing ends it.
    int64_t total = 0, down = 0, up = 0;
    for (const SScrollbarGroupEntry& entry : m_entries) {
        total += entry.value;
        if (!CanMove(entry)) continue;
        down += int64_t(entry.value) - entry.range.minimum;
        up += int64_t(entry.range.maximum) - entry.value;
    }
    const bool lower = m_total < total;
    // The gap to close, capped by the room the movable entries have in that direction.
    int64_t d = lower ? std::min(total - m_total, down) : std::min(int64_t(m_total) - total, up);
    while (d > 0) {
        bool moved = false;
        // One step per entry and pass spreads the correction: a gap of 3000 over three entries of
        // step 1000 moves each once.
        for (SScrollbarGroupEntry& entry : m_entries) {
            if (d <= 0) break;
            if (!CanMove(entry)) continue;
            const int64_t step = entry.range.step;
            if (lower && int64_t(entry.value) >= int64_t(entry.range.minimum) + step) {
                entry.value = SaturateToInt32(entry.value - step);
                d -= step;
                moved = true;
            } else if (!lower && int64_t(entry.range.maximum) - step >= entry.value) {
                entry.value = SaturateToInt32(entry.value + step);
                d -= step;
                moved = true;
            }
        }
        if (!moved) break;
    }
}

int32_t CScrollbarGroupBalancer::SetValue(int32_t index, int32_t newValue) {
    if (index < 0 || index >= static_cast<int32_t>(m_entries.size())) return 0;
    // Taken in 64 bits, since two distant 32-bit values can differ by more than 32 bits hold. An
    // entry at 2000 asked for 3500 becomes an Increase by 1500.
    const int64_t difference = int64_t(newValue) - m_entries[index].value;
    if (difference > 0) return Increase(index, SaturateToInt32(difference));
    if (difference < 0) return Decrease(index, SaturateToInt32(-difference));
    return m_entries[index].value;
}

int32_t CScrollbarGroupBalancer::Increase(int32_t index, int32_t amount) { return Transfer(index, amount, +1); }

int32_t CScrollbarGroupBalancer::Decrease(int32_t index, int32_t amount) { return Transfer(index, amount, -1); }

// Settles how far the entry may move, collects that from the others, and changes the entry last,
// by what was really collected. This keeps the sum unchanged even when the others run out. A bad
// index gives 0, a refusal the current value.
int32_t CScrollbarGroupBalancer::Transfer(int32_t index, int32_t amount, int32_t sign) {
    if (index < 0 || index >= static_cast<int32_t>(m_entries.size())) return 0;
    SScrollbarGroupEntry& self = m_entries[index];
    if (!CanMove(self)) return self.value;
    const int64_t step = self.range.step;
    int64_t want = amount;
    // A rise is capped by the total; either way the entry stays inside its
    // own range, or its slider would show less than the group counts.
    if (sign > 0) {
        want = std::min<int64_t>(want, m_total);
        want = std::min<int64_t>(want, int64_t(self.range.maximum) - self.value);
    } else {
        want = std::min<int64_t>(want, int64_t(self.value) - self.range.minimum);
    }
    if (want <= 0) return self.value;
    // Cut to whole steps of the asking entry: 2700 with a step of 1000 becomes 2000, and less than
    // one step moves nothing.
    want -= want % step;
    if (self.locked) return self.value;
    if (sign > 0 ? int64_t(self.value) + step > self.range.maximum : int64_t(self.value) - step < self.range.minimum)
        return self.value;

    int64_t remaining = want;
    int64_t candidates = static_cast<int64_t>(m_entries.size()) - 1;
    std::vector<bool> marked(m_entries.size(), false);
    while (remaining > 0 && candidates > 0) {
        for (size_t j = 0; j < m_entries.size() && remaining > 0; ++j) {
            if (static_cast<int32_t>(j) == index || marked[j]) continue;
            SScrollbarGroupEntry& other = m_entries[j];
            const int64_t otherStep = other.range.step;
            // An entry needs room for a full step of its own, so the move below, at most that
            // step, cannot cross its bounds.
            const bool exhausted = sign > 0 ? int64_t(other.value) - otherStep < other.range.minimum
                                            : int64_t(other.value) + otherStep > other.range.maximum;
            if (other.locked || !CanMove(other) || exhausted) {
                // Final for this transfer: values move in one direction here, so a spent entry
                // gains no new room.
                marked[j] = true;
                --candidates;
            } else if (static_cast<int32_t>(j) == m_lastGiver) {
                // Clearing the mark lets the entry serve on the next pass; without it a last giver
                // that is the sole candidate would keep the loop running for ever. With entries 1
                // and 2 of equal step serving entry 0, single-step raises take from 1, then 2,
                // then 1.
                m_lastGiver = -1;
            } else {
                const int64_t moved = std::min(remaining, otherStep);
                other.value = SaturateToInt32(other.value - sign * moved);
                remaining -= moved;
                m_lastGiver = static_cast<int32_t>(j);
            }
        }
    }
    self.value = SaturateToInt32(self.value + sign * (want - remaining));
    return self.value;
}

// ---------------------------------------------------------------------------
// CScrollbarGroup

CScrollbarGroup::CScrollbarGroup(const CGuiGroupType* type, CGraphics*, CGui* gui, uint16_t priority,
                                 const std::vector<std::string>& memberNames)
    : CGuiObject(type, gui), m_gui(gui) {
    int32_t total = 0;
    for (const std::string& name : memberNames) {
        CScrollbar* scrollbar = type ? type->CreateGroupScrollbar(name) : nullptr;
        if (!scrollbar) continue;
        scrollbar->AddObserver(this);
        m_scrollbars[name] = scrollbar;
        const ScrollbarRange range = scrollbar->GetRange();
        // Two sliders of 0 to 10000 add 5000 each. Their entries start at 0, so with steps of 1000
        // the total of 10000 raises both to 5000.
        total += FixedDividedBy(CFixedPoint(range.maximum - range.minimum), CFixedPoint(2000)).GetRaw();
        // The entry keeps a copy of the range; a later SetRange on the slider is not passed on to
        // it.
        m_balancer.AddEntry(range);
        // The index of the entry just added, read back by IndexOf. A name without a slider is
        // skipped before any list grows, or entries and sliders would drift apart.
        scrollbar->SetUserValue(static_cast<int32_t>(m_order.size()));
        m_order.push_back(scrollbar);
    }
    m_balancer.SetTotal(total);
    m_balancer.Normalise();
    Refresh();
    m_clock = GetSystem()->CreateClock();
    SetDepth(static_cast<float>(priority));
}

CScrollbarGroup::~CScrollbarGroup() {
    // A slider that outlives the group must not go on reporting to it.
    for (CScrollbar* scrollbar : m_order)
        if (IsMemberAlive(scrollbar)) scrollbar->RemoveObserver(this);
}

// Without a manager there is nobody to ask, and a slider that is not null counts as alive.
bool CScrollbarGroup::IsMemberAlive(const CScrollbar* scrollbar) const {
    return scrollbar && (!m_gui || m_gui->Contains(scrollbar));
}

CScrollbar* CScrollbarGroup::GetScrollbar(const std::string& name) const {
    auto found = m_scrollbars.find(name);
    return found == m_scrollbars.end() ? nullptr : found->second;
}

float CScrollbarGroup::GetValue(const std::string& name) const {
    CScrollbar* scrollbar = GetScrollbar(name);
    return scrollbar ? scrollbar->GetFloatValue() : 0.0f;
}

// The user value alone proves nothing: it is 0 by default, so a foreign slider could claim entry
// 0. The pointer must match too.
int32_t CScrollbarGroup::IndexOf(const CScrollbar& scrollbar) const {
    const int32_t index = scrollbar.GetUserValue();
    if (index < 0 || index >= static_cast<int32_t>(m_order.size()) || m_order[index] != &scrollbar) return -1;
    return index;
}

void CScrollbarGroup::OnValue(CScrollbar& scrollbar, int32_t value) {
    // The sliders report the group's own refresh too.
    if (m_refreshing) return;
    const int32_t index = IndexOf(scrollbar);
    if (index < 0) return;
    // The slider has already moved; where the others cannot cover the change, Refresh pulls it
    // back. Dragged from 2000 to 5000 with 1000 to be had, it ends at 3000.
    m_balancer.SetValue(index, value);
    Refresh();
}

void CScrollbarGroup::OnIncrease(CScrollbar& scrollbar, int32_t amount) {
    if (m_refreshing) return;
    const int32_t index = IndexOf(scrollbar);
    if (index < 0) return;
    m_balancer.Increase(index, amount);
    Refresh();
}

void CScrollbarGroup::OnDecrease(CScrollbar& scrollbar, int32_t amount) {
    if (m_refreshing) return;
    const int32_t index = IndexOf(scrollbar);
    if (index < 0) return;
    m_balancer.Decrease(index, amount);
    Refresh();
}

// A slider reports even an unchanged value, so without m_refreshing, OnValue and Refresh would
// call each other without end. The user flag marks the sliders as changed.
void CScrollbarGroup::Refresh() {
    m_refreshing = true;
    for (size_t index = 0; index < m_order.size(); ++index)
        if (IsMemberAlive(m_order[index])) m_order[index]->SetValue(m_balancer.GetEntries()[index].value, true);
    m_refreshing = false;
}
