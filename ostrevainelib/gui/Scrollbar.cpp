/*
 * Runs a scroll bar built from two arrows, a track and a knob, keeping its value in thousandths on
 * a grid of steps. Arrow presses go through Step or Hold, and track or knob input through
 * JumpToMouse; both paths end in SetValueByDelta, which bounds the value and tells the observers.
 * The knob's place is derived from the value, never the other way round, so PlaceSlider has to
 * follow a change of value, range or size. Layout must run before it, because the knob's travel is
 * measured between the arrow places Layout stores. The child buttons may be freed by the GUI
 * manager first, so teardown and group operations check that they are still listed.
 */
#include "gui/Scrollbar.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "core/FixedPoint.h"
#include "graphics/GraphicalObject.h"
#include "graphics/Graphics.h"
#include "gui/Gui.h"
#include "gui/GuiButton.h"
#include "gui/GuiScrollbarTypes.h"
#include "gui/PictureButton.h"
#include "gui/SpriteButton.h"
#include "system/Clock.h"
#include "system/Input.h"
#include "system/System.h"

namespace {

// Floor division for signed 64-bit values.
int64_t FloorDivide(int64_t a, int64_t b) {
    // C++ division truncates toward zero, so a negative inexact quotient is lowered by one: -7 / 2
    // gives -3 and becomes -4. The divisor must not be zero.
    int64_t q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
    return q;
}

// A missing button counts as zero by zero, so the layout arithmetic works for a bar without arrows
// or knob.
SGuiPoint ButtonSpriteSize(const CButton* button) { return button ? button->GetSpriteSize() : SGuiPoint{}; }

int16_t To16(int32_t v) { return static_cast<int16_t>(v); }

}  // namespace

// ---------------------------------------------------------------------------
// ScrollbarRange

ScrollbarRange::ScrollbarRange(int32_t minimum_, int32_t maximum_, int32_t step_)
    : minimum(minimum_), maximum(maximum_), step(step_) {
    // The raw quotient is in thousandths too, and both ends count: 0 to 10000 in steps of 1000
    // gives 10000, hence 11 values. A step that does not divide the span leaves the maximum off
    // the grid: 0 to 1000 by 300 gives 4 values, the last being 900.
    const int32_t span = FixedDividedBy(CFixedPoint(maximum - minimum), CFixedPoint(step)).GetRaw();
    count = span / 1000 + 1;
}

int32_t ScrollbarRange::Snap(int32_t target) const {
    // Also keeps a zero step from reaching the division below.
    if (count <= 0 || step == 0) return minimum;
    // The distance to minimum + i x step is convex in i: the nearest values
    // are the two around the target's place on the grid, clamped to the range;
    // the walk from i = 0 keeps the first of two equal distances.
    const int64_t last = count - 1;
    // With minimum 0, step 300 and 4 values, a target of 450 lies between index 1 and 2, both 150
    // away, and the lower index wins: 300. A target of 1000 clamps both candidates to index 3 and
    // gives 900. The 64-bit arithmetic keeps the products from overflowing.
    const int64_t below = std::clamp<int64_t>(FloorDivide(int64_t(target) - minimum, step), 0, last);
    const int64_t above = std::clamp<int64_t>(below + 1, 0, last);
    auto distance = [&](int64_t i) { return std::llabs(int64_t(minimum) + i * step - target); };
    int64_t best = std::min(below, above);
    const int64_t other = std::max(below, above);
    if (distance(other) < distance(best)) best = other;
    return static_cast<int32_t>(int64_t(minimum) + best * step);
}

// Measured from zero, not from the minimum, and negative for a negative value.
int32_t ScrollbarRange::Remainder(int32_t value) const { return step == 0 ? 0 : value % step; }

int32_t ScrollbarThousandths(float value) { return FixedFromFloat(value).GetRaw(); }

// ---------------------------------------------------------------------------
// CScrollbar

CScrollbar::CScrollbar(const CScrollbarType* type, CGraphics* graphics, CGui* gui, const SScrollbarSetUp& setUp)
    : CGuiObject(type, gui),
      m_graphics(graphics),
      m_trackGlue(this, &CScrollbar::JumpToMouse),
      m_sliderGlue(this, &CScrollbar::JumpToMouse),
      m_secondArrowGlue(this, &CScrollbar::StepTowardSecond),
      m_firstArrowGlue(this, &CScrollbar::StepTowardFirst) {
    // Each arrow has a handler for a single step, one for the hold that repeats it, and one that
    // ends the repeat. Hold expects to be called again and again while the arrow is down.
    m_secondArrowGlue.SetOnPress(&CScrollbar::HoldSecond);
    m_secondArrowGlue.SetOnRelease(&CScrollbar::StopRepeat);
    m_firstArrowGlue.SetOnPress(&CScrollbar::HoldFirst);
    m_firstArrowGlue.SetOnRelease(&CScrollbar::StopRepeat);
    // Both lock gestures arrive through the knob's glue, which is attached further down only if
    // dragging is enabled; ToggleLock also requires the bar to be lockable.
    m_sliderGlue.SetOnDoubleClick(&CScrollbar::ToggleLock);
    m_sliderGlue.SetButtonHandler(CButtonObserverGlue<CScrollbar>::RIGHT_CLICK, &CScrollbar::ToggleLockBy);

    m_range = ScrollbarRange(ScrollbarThousandths(setUp.minValue), ScrollbarThousandths(setUp.maxValue),
                             ScrollbarThousandths(setUp.stepSize));
    m_horizontal = setUp.horizontal;
    m_width = setUp.size.x;
    m_height = setUp.size.y;
    m_border = setUp.border;
    m_lockable = setUp.lockable;
    m_drag = setUp.drag;

    uint32_t screen = 0;
    if (m_graphics) screen = m_graphics->GetPackedScreenSize();
    m_root = std::make_unique<C2dObject>(screen);
    if (m_graphics) m_graphics->AttachToScreen(m_root.get());
    // Kept off the grid until the first change.
    m_value = ScrollbarThousandths(setUp.startValue);

    // Without a type the bar has no children; the methods below therefore test each part before
    // using it.
    if (type) {
        m_secondArrow = type->CreateArrowPart(setUp.rightButtonName, m_root.get());
        m_firstArrow = type->CreateArrowPart(setUp.leftButtonName, m_root.get());
        m_slider = type->CreateSliderPart(setUp.sliderName, m_root.get());
        for (CButton* child : {static_cast<CButton*>(m_secondArrow), static_cast<CButton*>(m_firstArrow),
                               static_cast<CButton*>(m_slider)})
            if (child) child->Show();
        m_track = type->CreateTrackPart(setUp.trackName, m_root.get());
        if (m_track) m_track->Show();
    }
    // Must precede PlaceSlider, which reads the arrow places set here.
    Layout();
    if (m_secondArrow) m_secondArrow->AddObserver(&m_secondArrowGlue);
    if (m_firstArrow) m_firstArrow->AddObserver(&m_firstArrowGlue);
    PlaceSlider();
    if (m_drag) {
        if (m_slider) m_slider->AddObserver(&m_sliderGlue);
        if (m_track) {
            m_track->AddObserver(&m_trackGlue);
            // Remembers that the track's glue is attached, so that DisableTrackJump and the
            // destructor remove it only while it is.
            m_trackJump = true;
        }
    }
    // Hold and StopRepeat use the clock without a test, which is why SetRepeatClock ignores a null
    // replacement.
    m_repeatClock = GetSystem()->CreateClock();
    SetPosition(setUp.position.x, setUp.position.y);
    // Hidden until its window shows it.
    ForEachChild([](CButton& child) { child.Hide(); });
    // The track was created after the knob, so the knob is raised explicitly.
    if (m_slider) m_slider->BringToFront();
}

CScrollbar::~CScrollbar() {
    // The children belong to the manager and may already be gone when the
    // manager frees everything at once; only those still listed are unbound.
    auto unbind = [this](CButton* child, CButtonObserver* glue) {
        if (IsChildAlive(child)) child->RemoveObserver(glue);
    };
    unbind(m_secondArrow, &m_secondArrowGlue);
    unbind(m_firstArrow, &m_firstArrowGlue);
    unbind(m_slider, &m_sliderGlue);
    if (m_trackJump) unbind(m_track, &m_trackGlue);
    // The children's sprites leave the root before it goes.
    ForEachChild([](CButton& child) { child.AttachTo(nullptr); });
    if (m_root) m_root->Detach();
}

// The address is looked up in the manager's list before anyone dereferences it, since it may point
// to a deleted button. Without a manager, a non-null child is taken to be alive.
bool CScrollbar::IsChildAlive(const CButton* child) const {
    if (!child) return false;
    CGui* gui = GetGui();
    return !gui || gui->Contains(child);
}

// Takes a plain function pointer, so the lambdas passed in cannot capture anything. The knob comes
// last, which matters to BringToFront.
void CScrollbar::ForEachChild(void (*f)(CButton&)) {
    for (CButton* child : {static_cast<CButton*>(m_secondArrow), static_cast<CButton*>(m_firstArrow),
                           static_cast<CButton*>(m_track), static_cast<CButton*>(m_slider)})
        if (IsChildAlive(child)) f(*child);
}

void CScrollbar::SetRepeatClock(std::unique_ptr<CClock> clock) {
    if (clock) m_repeatClock = std::move(clock);
}

// --- Value ------------------------------------------------------------------

void CScrollbar::SetValueByDelta(int32_t delta, bool user) {
    // Summed in 64 bits so a large delta cannot wrap past the bounds. Beyond an end the value
    // becomes that end even if it is off the grid; otherwise it is snapped. With 0 to 1000 by 300,
    // 900 + 300 stops at 1000, and a step back aims at 700 and lands on 600. The knob is not moved
    // here; callers do that.
    const int64_t target = int64_t(m_value) + delta;
    if (target > m_range.maximum)
        m_value = m_range.maximum;
    else if (target < m_range.minimum)
        m_value = m_range.minimum;
    else
        m_value = m_range.Snap(static_cast<int32_t>(target));
    if (user) m_changed = true;
    // A copy, so every observer in this round gets the same number even if one of them changes the
    // bar. The reports go out even when the value stayed the same, which SetValue relies on with
    // its delta of 0.
    const int32_t value = m_value;
    NotifyObservers([this, value](CScrollbarObserver* observer) { observer->OnValue(*this, value); });
    NotifyObservers([](CScrollbarObserver* observer) { observer->OnChanged(); });
}

void CScrollbar::SetValue(int32_t thousandths, bool user) {
    m_value = m_range.Snap(thousandths);
    // The knob follows without a report of its own: the one report below
    // carries the caller's flag.
    PlaceSlider();
    SetValueByDelta(0, user);
}

void CScrollbar::SetRange(const ScrollbarRange& range) {
    m_range = range;
    // std::clamp needs its bounds in order, hence the min and max. The value is only clamped, not
    // snapped, and observers are not told.
    m_value = std::clamp(m_value, std::min(range.minimum, range.maximum), std::max(range.minimum, range.maximum));
    PlaceSlider();
}

bool CScrollbar::TakeChanged() {
    // Reading clears the flag, so one user change is seen by one caller only.
    const bool changed = m_changed;
    m_changed = false;
    return changed;
}

// --- Layout -----------------------------------------------------------------

void CScrollbar::Layout() {
    // The second arrow's size stands for both arrows. A horizontal bar 200 wide with 16 pixel
    // arrows puts the track at 16 with length 168 and the second arrow at 184.
    const SGuiPoint arrow = ButtonSpriteSize(m_secondArrow);
    const int32_t w = arrow.x, h = arrow.y;
    SGuiPoint trackSize;
    if (m_horizontal) {
        m_firstArrowPlace = {0, 0};
        m_trackPlace = {To16(w), 0};
        trackSize = {To16(m_width - 2 * w), m_height};
        m_secondArrowPlace = {To16(m_width - w), 0};
    } else {
        // A vertical bar swaps the ends: the second arrow is at the top, the first at the bottom.
        m_secondArrowPlace = {0, 0};
        m_trackPlace = {0, To16(h)};
        trackSize = {m_width, To16(m_height - 2 * h)};
        m_firstArrowPlace = {0, To16(m_height - h)};
    }
    if (m_firstArrow) m_firstArrow->SetPosition(PackGuiPosition(m_firstArrowPlace));
    if (m_secondArrow) m_secondArrow->SetPosition(PackGuiPosition(m_secondArrowPlace));
    if (m_track) {
        m_track->SetPosition(PackGuiPosition(m_trackPlace));
        m_track->SetHomePosition(m_trackPlace);
        // A bar shorter than its two arrows gives a negative length, which would turn into a huge
        // unsigned size without the clamp.
        const uint16_t width = static_cast<uint16_t>(std::max<int16_t>(trackSize.x, 0));
        const uint16_t height = static_cast<uint16_t>(std::max<int16_t>(trackSize.y, 0));
        m_track->SetSize(width, height);
        // A picture that cannot take the track's size is cut to it, so that
        // it never reaches over the second arrow or past the bar's side.
        uint16_t pictureWidth = 0, pictureHeight = 0;
        if (const C2dObject* sprite = m_track->GetSprite()) sprite->GetSize(pictureWidth, pictureHeight);
        // An empty size is ignored and the last known one kept, so the crop below still has a
        // picture size to work from. A picture 256 wide on a track of 168 loses 88 pixels on the
        // right.
        if (pictureWidth > 0 && pictureHeight > 0)
            m_trackPicture = {static_cast<int16_t>(pictureWidth), static_cast<int16_t>(pictureHeight)};
        m_track->SetCropMargins(static_cast<uint16_t>(std::max(0, m_trackPicture.x - width)),
                                static_cast<uint16_t>(std::max(0, m_trackPicture.y - height)), 0, 0);
    }
}

// Where the knob's travel begins: the far side of whichever arrow sits at the start of the axis,
// which in a vertical bar is the second one.
int32_t CScrollbar::FirstArrowEnd() const {
    if (m_horizontal) return m_firstArrowPlace.x + ButtonSpriteSize(m_firstArrow).x;
    return m_secondArrowPlace.y + ButtonSpriteSize(m_secondArrow).y;
}

// The distance the knob's leading edge can move, its own length already taken off: arrows of 16 in
// a bar of 200 and a knob of 20 leave 184 - 16 - 20 = 148.
int32_t CScrollbar::GetTravel() const {
    const SGuiPoint slider = ButtonSpriteSize(m_slider);
    if (m_horizontal) return m_secondArrowPlace.x - FirstArrowEnd() - slider.x;
    return m_firstArrowPlace.y - FirstArrowEnd() - slider.y;
}

float CScrollbar::OffsetOfValue(int32_t value) const {
    // The offset is the value's share of the span times the travel: 2500 in 0 to 10000 with a
    // travel of 148 gives 37.
    const int64_t span = int64_t(m_range.maximum) - m_range.minimum;
    // An empty range (a list that still fits) keeps the knob at the start.
    return span == 0 ? 0.0f
                     : static_cast<float>(GetTravel()) * (static_cast<float>(value - m_range.minimum) / 1000.0f) /
                           (static_cast<float>(span) / 1000.0f);
}

SGuiPoint CScrollbar::GetPlaceOfValue(int32_t thousandths) const {
    // Answers for a value without moving the knob. It is clamped to the range but not snapped, so
    // places between grid values are possible.
    const int32_t value = std::clamp(thousandths, std::min(m_range.minimum, m_range.maximum),
                                     std::max(m_range.minimum, m_range.maximum));
    const int32_t along = static_cast<int32_t>(OffsetOfValue(value)) + FirstArrowEnd();
    if (m_horizontal) return {To16(along), To16(static_cast<int32_t>(m_sliderOffsetY))};
    return {To16(static_cast<int32_t>(m_sliderOffsetX)), To16(along)};
}

void CScrollbar::PlaceSlider() {
    // Only the coordinate along the bar is recomputed; the one across keeps its stored offset. The
    // fraction is dropped for the pixel place but kept in the stored offset.
    const float along = OffsetOfValue(m_value);
    if (m_horizontal) {
        m_sliderOffsetX = along;
        m_sliderPlace = {To16(static_cast<int32_t>(along) + FirstArrowEnd()), To16(static_cast<int32_t>(m_sliderOffsetY))};
    } else {
        m_sliderOffsetY = along;
        m_sliderPlace = {To16(static_cast<int32_t>(m_sliderOffsetX)), To16(static_cast<int32_t>(along) + FirstArrowEnd())};
    }
    if (m_slider) m_slider->PlaceAt(m_sliderPlace);
}

void CScrollbar::SetValueFromOffset(float offset) {
    // The inverse of OffsetOfValue: offset 37 of 148 over 0 to 10000 gives 2500. With no travel
    // the value falls back to the minimum, avoiding a division by zero.
    const int32_t travel = GetTravel();
    int32_t value = m_range.minimum;
    if (travel != 0) {
        const float span = static_cast<float>(int64_t(m_range.maximum) - m_range.minimum) / 1000.0f;
        value = ScrollbarThousandths(span * offset / static_cast<float>(travel)) + m_range.minimum;
    }
    // Snapped first, then reported through a zero delta as a user change. With a step of 1000,
    // 2500 is a tie and becomes 2000.
    m_value = m_range.Snap(value);
    SetValueByDelta(0, true);
}

void CScrollbar::SetPosition(int16_t x, int16_t y) {
    m_position = {x, y};
    int32_t width = 0, height = 0;
    if (m_graphics) m_graphics->GetScreenSize(width, height);
    // The root is screen-sized: its corner at (x, y) puts its centre there.
    m_root->SetPosition(x + width / 2, y + height / 2);
}

void CScrollbar::SetSize(int32_t width, int32_t height) {
    auto pick = [](int32_t requested, int16_t current) -> int16_t {
        // -1 keeps the current side; any other negative size becomes 40.
        if (requested == -1) return current;
        if (requested < 0) return 40;
        return To16(requested);
    };
    const int16_t newWidth = pick(width, m_width), newHeight = pick(height, m_height);
    if (newWidth == m_width && newHeight == m_height) return;
    m_width = newWidth;
    m_height = newHeight;
    // Layout first, as the knob's travel depends on the new arrow places.
    Layout();
    PlaceSlider();
}

// --- Lock -------------------------------------------------------------------

bool CScrollbar::SliderDisabled() const { return m_slider && m_slider->GetState() == CButton::STATE_DISABLED; }

void CScrollbar::Lock() {
    // Recorded apart from the knob's state so that ToggleLock cannot undo a lock set by the
    // program.
    m_locked = true;
    if (m_slider) m_slider->Disable();
}

void CScrollbar::Unlock() {
    // Enables the knob only if Lock was called; a knob disabled by ToggleLock alone stays
    // disabled.
    if (m_locked && m_slider) m_slider->Enable();
    m_locked = false;
}

// Reads the knob's state rather than m_locked, so a lock from either Lock or ToggleLock counts. A
// bar without a knob is never locked.
bool CScrollbar::IsLocked() const { return SliderDisabled(); }

void CScrollbar::ToggleLock() {
    if (!m_lockable || !m_slider) return;
    // While m_locked is set, the gesture leaves the knob disabled whatever its present state.
    if (!SliderDisabled() || m_locked)
        m_slider->SetState(CButton::STATE_DISABLED);
    else
        m_slider->SetState(CButton::STATE_NORMAL);
}

void CScrollbar::DisableTrackJump() {
    // The knob's own glue stays attached, so dragging still works.
    if (m_trackJump && m_track) m_track->RemoveObserver(&m_trackGlue);
    m_trackJump = false;
}

// --- Arrows -----------------------------------------------------------------

void CScrollbar::Step(bool towardSecond) {
    // A disabled knob blocks the arrows as well.
    if (SliderDisabled()) return;
    int32_t d = m_range.step;
    CGui* gui = GetGui();
    CKeyboard* keyboard = gui ? gui->GetKeyboard() : nullptr;
    // Shift scales the step by m_fineFactor as a percentage: 200 would turn a step of 1000 into
    // 2000.
    if (keyboard && keyboard->IsShiftDown())
        d = static_cast<int32_t>(int64_t(d) * ScrollbarThousandths(static_cast<float>(m_fineFactor) * 0.01f) / 1000);
    // The second arrow of a vertical bar sits at the top, nearest the minimum.
    const bool up = towardSecond == m_horizontal;
    SetValueByDelta(up ? d : -d, true);
    PlaceSlider();
}

void CScrollbar::Hold(bool towardSecond) {
    if (SliderDisabled()) return;
    // The first call of a hold only starts the clock and takes no step; the repeat begins with
    // later calls.
    if (!m_repeating) {
        m_repeatClock->Reset();
        m_repeatClock->Start();
        m_repeating = true;
        m_repeatReading = 0.0;
        m_repeatAccumulator = 0.0;
        return;
    }
    // One step per period held, the part of a period left over kept for the
    // next frame.
    const double now = m_repeatClock->GetTime();
    m_repeatAccumulator += now - m_repeatReading;
    m_repeatReading = now;
    // A slow frame can owe several steps: 2.5 periods yield two steps and leave half a period.
    // Each step reports to the observers.
    while (m_repeatAccumulator > kRepeatPeriod) {
        m_repeatAccumulator -= kRepeatPeriod;
        Step(towardSecond);
    }
}

void CScrollbar::StopRepeat() {
    m_repeatClock->Reset();
    // With the flag cleared, the next Hold counts as the first call again.
    m_repeating = false;
    m_repeatReading = 0.0;
    m_repeatAccumulator = 0.0;
}

// --- Jumps ------------------------------------------------------------------

void CScrollbar::JumpToMouse() {
    // The mouse is known only once Update has run; until then a jump does nothing.
    if (!m_mouse) return;
    const SPoint at = m_mouse->GetPosition();
    // The root's world place is its corner on the screen (y upwards).
    const SMatrix& world = m_root->GetWorldMatrix();
    // The world's y grows upwards and the mouse's downwards, so the sign is flipped to compare
    // them.
    const float originX = world.m[3][0], originY = -world.m[3][1];
    const float along = m_horizontal ? static_cast<float>(at.x) - originX : static_cast<float>(at.y) - originY;
    const float travel = static_cast<float>(GetTravel());
    // The knob's leading edge, not its middle, is aimed at the pointer. Pointer 153 with the bar
    // at 100 and an arrow of 16 gives an offset of 37.
    float offset = along - static_cast<float>(FirstArrowEnd());
    if (offset == 0.0f || offset == travel) return;
    if (offset < 0.0f) offset = 0.0f;
    if (offset > travel) offset = travel;
    SetValueFromOffset(offset);
    // Puts the knob at the place of the snapped value, which may differ from where the pointer is.
    PlaceSlider();
}

// --- The GUI object ---------------------------------------------------------

void CScrollbar::Update(CMouse& mouse) {
    // Kept for JumpToMouse, which runs from button callbacks that pass no mouse.
    m_mouse = &mouse;
    // A press dragged off its arrow and released elsewhere never sends the
    // release: the repeat would run on into the next press.
    auto held = [this](const CGuiButton* arrow) {
        return IsChildAlive(arrow) && arrow->GetState() == CButton::STATE_PRESSED;
    };
    if (m_repeating && !held(m_firstArrow) && !held(m_secondArrow)) StopRepeat();
}

void CScrollbar::Show() {
    // A bar that is permanently hidden ignores its window's request to show.
    if (IsHiddenAlways()) return;
    SetVisibleFlag(true);
    ForEachChild([](CButton& child) { child.Show(); });
    PlaceSlider();
}

void CScrollbar::Hide() {
    SetVisibleFlag(false);
    ForEachChild([](CButton& child) { child.Hide(); });
}

void CScrollbar::Destroy() {
    CGuiObject::Destroy();
    ForEachChild([](CButton& child) { child.Destroy(); });
}

void CScrollbar::BringToFront() {
    // The knob is raised after the track and so ends up ahead of it; the bar itself follows its
    // children.
    ForEachChild([](CButton& child) { child.BringToFront(); });
    if (CGui* gui = GetGui()) gui->BringToFront(this);
}

void CScrollbar::SendToBack() {
    ForEachChild([](CButton& child) { child.SendToBack(); });
    if (CGui* gui = GetGui()) gui->SendToBack(this);
}

void CScrollbar::SetTag(const std::string& tag) {
    CGuiObject::SetTag(tag);
    // Loops by itself because ForEachChild's function pointer could not carry the tag.
    for (CButton* child : {static_cast<CButton*>(m_secondArrow), static_cast<CButton*>(m_firstArrow),
                           static_cast<CButton*>(m_track), static_cast<CButton*>(m_slider)})
        if (IsChildAlive(child)) child->SetTag(tag);
}

void CScrollbar::AttachTo(C2dObject* parent) {
    if (!m_graphics) return;
    // Only the root is moved, and the parts hang from it. A null parent puts it back on the screen
    // rather than leaving it loose.
    if (parent)
        m_graphics->AttachTo2dParent(m_root.get(), parent);
    else
        m_graphics->AttachToScreen(m_root.get());
}
