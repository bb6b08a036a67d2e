#pragma once
// The one widget behind every slider and scroll bar: a horizontal or vertical
// bar of four child widgets (two arrow buttons, a track and a knob) holding a
// value inside a stepped range. Values are thousandths (1.0 is 1000); the
// range allows only minimum + i x step. Observers hear OnValue, then
// OnChanged, after every change, even one that left the value where it was.
//
// The children are made by the scroll bar type's part makers and belong to
// the GUI manager; their sprites hang under a screen-sized root the bar owns,
// so moving the root moves the bar. Any child may be missing (a type that
// names no part of that kind): the bar then lays out as if it were 0 by 0.
#include <cstdint>
#include <memory>
#include <string>

#include "gui/GuiObject.h"
#include "gui/Observable.h"
#include "gui/Observers.h"

class CClock;
class CGuiButton;
class CPictureButton;
class CScrollbarType;
class CSpriteButton;
class CButton;

// The allowed values of a bar, in thousandths.
struct ScrollbarRange {
    int32_t minimum = 0;
    int32_t maximum = 0;
    int32_t step = 0;
    int32_t count = 1;

    ScrollbarRange() = default;
    // count = (max - min) x 1000 / step (fixed point) / 1000 + 1: a step of 0
    // leaves one allowed value.
    ScrollbarRange(int32_t minimum, int32_t maximum, int32_t step);

    // The allowed value nearest to the target; of two equally near, the one
    // reached first walking up from the minimum. The minimum when none.
    int32_t Snap(int32_t target) const;
    // value mod step (0 for a step of 0).
    int32_t Remainder(int32_t value) const;
    bool operator==(const ScrollbarRange&) const = default;
};

// floor((v + 0.0005) x 1000), the conversion every float value goes through.
int32_t ScrollbarThousandths(float value);

// The bar's arguments, in the scroll bar type's order.
struct SScrollbarSetUp {
    std::string sliderName;
    std::string trackName;
    std::string rightButtonName;
    std::string leftButtonName;
    SGuiPoint position;
    SGuiPoint size;
    SGuiPoint border;
    float maxValue = 0.0f;
    float minValue = 0.0f;
    float startValue = 0.0f;
    float stepSize = 0.0f;
    std::string parentName;
    bool horizontal = true;
    bool lockable = false;
    bool drag = true;
};

using CScrollbarObservable = CObservable<CScrollbarObserver>;

class CScrollbar : public CGuiObject, public CScrollbarObservable {
public:
    // Repeat interval of a held arrow; a held arrow steps once per 0.3 of it.
    static constexpr double kRepeatInterval = 0.5;
    static constexpr double kRepeatPeriod = 0.3 * kRepeatInterval;

    // The type makes the parts; it may be null (a bar without children).
    CScrollbar(const CScrollbarType* type, CGraphics* graphics, CGui* gui, const SScrollbarSetUp& setUp);
    ~CScrollbar() override;

    // --- Value and range -----------------------------------------------------
    // The value in thousandths (the GUI object's integer value).
    int32_t GetValue() const override { return m_value; }
    // The value in units (thousandths / 1000).
    float GetFloatValue() const { return static_cast<float>(m_value) / 1000.0f; }
    // The nearest allowed value; observers told once; the changed flag only
    // with the user flag.
    void SetValue(int32_t thousandths, bool user);
    void SetValue(float value, bool user) { SetValue(ScrollbarThousandths(value), user); }
    // Clamps the value into the new range (not snapped) and tells nobody.
    void SetRange(const ScrollbarRange& range);
    ScrollbarRange GetRange() const { return m_range; }
    float GetMinimum() const { return static_cast<float>(m_range.minimum) / 1000.0f; }
    float GetMaximum() const { return static_cast<float>(m_range.maximum) / 1000.0f; }
    float GetStep() const { return static_cast<float>(m_range.step) / 1000.0f; }
    void SetUserValue(int32_t value) { m_userValue = value; }
    int32_t GetUserValue() const { return m_userValue; }
    // The heart of every change: the value moved by delta (bounds exact,
    // otherwise snapped), then the observers told.
    void SetValueByDelta(int32_t delta, bool user);
    // Whether a change with the user flag came since the last call; clears it.
    bool TakeChanged();

    // --- Place and size ------------------------------------------------------
    // The bar's top-left corner on its parent (the screen unless attached).
    void SetPosition(int16_t x, int16_t y);
    // -1 keeps a dimension, another negative value gives 40; the same size
    // changes nothing.
    void SetSize(int32_t width, int32_t height);
    SGuiPoint GetSize() const { return {m_width, m_height}; }
    SGuiPoint GetPosition() const override { return m_position; }
    SGuiPoint GetCentre() const override { return m_position; }
    bool IsHorizontal() const { return m_horizontal; }
    // Pixels the knob can move along the track.
    int32_t GetTravel() const;
    // The knob's offset along the bar (from the end of the first arrow).
    float GetSliderOffset() const { return m_horizontal ? m_sliderOffsetX : m_sliderOffsetY; }
    // Where the knob's corner stands, relative to the bar's corner, when the
    // bar holds the value (thousandths, clamped into the range).
    SGuiPoint GetPlaceOfValue(int32_t thousandths) const;
    // Where the layout put each child, relative to the bar's corner.
    SGuiPoint GetSliderPlace() const { return m_sliderPlace; }
    SGuiPoint GetFirstArrowPlace() const { return m_firstArrowPlace; }
    SGuiPoint GetSecondArrowPlace() const { return m_secondArrowPlace; }
    SGuiPoint GetTrackPlace() const { return m_trackPlace; }

    // --- Lock and jumps ------------------------------------------------------
    void Lock();
    void Unlock();
    // The knob is disabled.
    bool IsLocked() const;
    // Clicks on the track no longer move the knob.
    void DisableTrackJump();

    CPictureButton* GetSlider() const { return m_slider; }
    CSpriteButton* GetTrack() const { return m_track; }
    // Left end of a horizontal bar, bottom end of a vertical one.
    CGuiButton* GetFirstArrow() const { return m_firstArrow; }
    // Right end of a horizontal bar, top end of a vertical one.
    CGuiButton* GetSecondArrow() const { return m_secondArrow; }
    C2dObject* GetRoot() const { return m_root.get(); }

    // --- The GUI object ------------------------------------------------------
    void HandleInput(CInputEvent&, CMouse&) override {}
    // Keeps the mouse; a repeat whose arrow is no longer held starts afresh.
    void Update(CMouse& mouse) override;
    void Show() override;
    void Hide() override;
    void Destroy() override;
    void BringToFront() override;
    void SendToBack() override;
    void SetTag(const std::string& tag) override;
    // The root under the parent (the screen when null).
    void AttachTo(C2dObject* parent) override;

    // Tests and tools turn the repeat clock by hand.
    void SetRepeatClock(std::unique_ptr<CClock> clock);
    // Shift makes an arrow step this many hundredths of the step.
    void SetFineFactor(int32_t percent) { m_fineFactor = percent; }

private:
    // Arrow and knob events.
    void StepTowardFirst() { Step(false); }
    void StepTowardSecond() { Step(true); }
    void HoldFirst() { Hold(false); }
    void HoldSecond() { Hold(true); }
    void StopRepeat();
    void JumpToMouse();
    void ToggleLock();
    void ToggleLockBy(CButton&) { ToggleLock(); }
    // A child is still the manager's (the manager may free it first).
    bool IsChildAlive(const CButton* child) const;

    void Step(bool towardSecond);
    void Hold(bool towardSecond);
    void Layout();
    void PlaceSlider();
    // The knob's offset along the track for a value.
    float OffsetOfValue(int32_t value) const;
    void SetValueFromOffset(float offset);
    int32_t FirstArrowEnd() const;
    bool SliderDisabled() const;
    void ForEachChild(void (*f)(CButton&));

    CGraphics* m_graphics;
    SGuiPoint m_position;
    SGuiPoint m_sliderPlace;
    SGuiPoint m_firstArrowPlace;
    SGuiPoint m_secondArrowPlace;
    SGuiPoint m_trackPlace;
    // The track picture's own size, kept from when it last showed (a hidden
    // picture may not know it): what reaches past the track is cut.
    SGuiPoint m_trackPicture;
    float m_sliderOffsetX = 0.0f;
    float m_sliderOffsetY = 0.0f;
    CPictureButton* m_slider = nullptr;
    CButtonObserverGlue<CScrollbar> m_trackGlue;
    CButtonObserverGlue<CScrollbar> m_sliderGlue;
    CSpriteButton* m_track = nullptr;
    CGuiButton* m_firstArrow = nullptr;
    CButtonObserverGlue<CScrollbar> m_secondArrowGlue;
    CGuiButton* m_secondArrow = nullptr;
    CButtonObserverGlue<CScrollbar> m_firstArrowGlue;
    std::unique_ptr<CClock> m_repeatClock;
    int32_t m_fineFactor = 1;
    CMouse* m_mouse = nullptr;
    int16_t m_height = 0;
    int16_t m_width = 0;
    SGuiPoint m_border;
    int32_t m_value = 0;
    bool m_repeating = false;
    double m_repeatReading = 0.0;
    double m_repeatAccumulator = 0.0;
    ScrollbarRange m_range;
    bool m_horizontal = true;
    int32_t m_userValue = 0;
    bool m_lockable = false;
    bool m_drag = true;
    bool m_changed = false;
    bool m_locked = false;
    bool m_trackJump = false;
    std::unique_ptr<C2dObject> m_root;
};
