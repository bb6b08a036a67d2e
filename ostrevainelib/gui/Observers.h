#pragma once
// The observer interfaces of the GUI's widgets and the glue templates through
// which screens hear them. A screen never implements an interface itself: it
// owns one glue object per widget kind, holding the screen and one member
// function per event (each may be empty: that event is then ignored), and
// registers the glue with every widget it wants to hear from.
#include <cstdint>

#include "gui/Observable.h"

class CButton;
class CCheckBoxObservable;
class CScrollbar;
class COption;
template <class T>
class CChoice;

// Sent by buttons and icons.
class CButtonObserver {
public:
    virtual ~CButtonObserver() = default;
    // Right after OnClick, for the same click.
    virtual void OnButtonClick(CButton& /*button*/) {}
    // The left button released over the pressed button, or its shortcut.
    virtual void OnClick() = 0;
    // Only a drag button's own mouse step sends it.
    virtual void OnDrag() = 0;
    // The left button went down over the button, and every frame it stays down over it.
    virtual void OnPress() = 0;
    // Right after a click; a picture button also when it falls back to its normal state.
    virtual void OnRelease() = 0;
    // A full button takes its hover look.
    virtual void OnMouseOver() = 0;
    // Right after OnDoubleClick.
    virtual void OnButtonDoubleClick(CButton& /*button*/) {}
    virtual void OnDoubleClick() {}
    // The right button pressed and released over the button.
    virtual void OnRightClick(CButton& /*button*/) {}
};

class CButtonClassObservable {};
using CButtonObservable = CObservable<CButtonObserver, CButtonClassObservable>;

// Sent by check boxes. The first event is sent by no widget.
class CCheckBoxObserver {
public:
    virtual ~CCheckBoxObserver() = default;
    virtual void OnCheckChanged() = 0;
    virtual void OnChecked() = 0;
    virtual void OnUnchecked() = 0;
    // The check box's observable part, from which the receiver reaches the check box.
    virtual void OnToggled(CCheckBoxObservable& checkBox) = 0;
};

// Sent by the text box buffer behind edit boxes, chat and console lines.
class CTextBufferObserver {
public:
    virtual ~CTextBufferObserver() = default;
    virtual void OnTextEvent() = 0;
    virtual void OnTextChanged() = 0;
    // Enter pressed with no selection.
    virtual void OnEnter() = 0;
};

// Sent by option rows.
class COptionObserver {
public:
    virtual ~COptionObserver() = default;
    virtual void OnSelected(COption& option) = 0;
    virtual void OnDeselected(COption& option) = 0;
};

// Sent by choices.
template <class T>
class CChoiceObserver : public TObserver {
public:
    virtual void OnChoiceChanged(CChoice<T>& choice) = 0;
};

// Sent by scroll bars and sliders.
class CScrollbarObserver {
public:
    virtual ~CScrollbarObserver() = default;
    virtual void OnChanged() = 0;
    virtual void OnValue(CScrollbar& /*scrollbar*/, int32_t /*value*/) {}
    virtual void OnIncrease(CScrollbar& /*scrollbar*/, int32_t /*amount*/) {}
    virtual void OnDecrease(CScrollbar& /*scrollbar*/, int32_t /*amount*/) {}
};

// The glue: the owner and one member function per event, any of them empty.
template <class T>
class CButtonObserverGlue : public CButtonObserver {
public:
    using FPlain = void (T::*)();
    using FButton = void (T::*)(CButton&);
    // Which event a handler taking the button is stored for.
    enum EButtonEvent { BUTTON_CLICK, RIGHT_CLICK, BUTTON_DOUBLE_CLICK };

    explicit CButtonObserverGlue(T* owner) : m_owner(owner) {}
    // A handler without arguments hears OnClick.
    CButtonObserverGlue(T* owner, FPlain onClick) : m_owner(owner), m_onClick(onClick) {}
    // A handler taking the button hears OnButtonClick, or OnRightClick.
    CButtonObserverGlue(T* owner, FButton handler, EButtonEvent event = BUTTON_CLICK) : m_owner(owner) {
        SetButtonHandler(event, handler);
    }

    void SetOnClick(FPlain f) { m_onClick = f; }
    void SetOnPress(FPlain f) { m_onPress = f; }
    void SetOnRelease(FPlain f) { m_onRelease = f; }
    void SetOnDrag(FPlain f) { m_onDrag = f; }
    void SetOnMouseOver(FPlain f) { m_onMouseOver = f; }
    void SetOnDoubleClick(FPlain f) { m_onDoubleClick = f; }
    void SetButtonHandler(EButtonEvent event, FButton f) {
        if (event == BUTTON_CLICK) m_onButtonClick = f;
        else if (event == RIGHT_CLICK) m_onRightClick = f;
        else m_onButtonDoubleClick = f;
    }

    void OnClick() override { Call(m_onClick); }
    void OnPress() override { Call(m_onPress); }
    void OnRelease() override { Call(m_onRelease); }
    void OnDrag() override { Call(m_onDrag); }
    void OnMouseOver() override { Call(m_onMouseOver); }
    void OnDoubleClick() override { Call(m_onDoubleClick); }
    void OnButtonClick(CButton& button) override { Call(m_onButtonClick, button); }
    void OnRightClick(CButton& button) override { Call(m_onRightClick, button); }
    void OnButtonDoubleClick(CButton& button) override { Call(m_onButtonDoubleClick, button); }

private:
    void Call(FPlain f) {
        if (f) (m_owner->*f)();
    }
    void Call(FButton f, CButton& button) {
        if (f) (m_owner->*f)(button);
    }

    T* m_owner;
    FPlain m_onClick = nullptr;
    FPlain m_onPress = nullptr;
    FPlain m_onRelease = nullptr;
    FPlain m_onDrag = nullptr;
    FPlain m_onMouseOver = nullptr;
    FPlain m_onDoubleClick = nullptr;
    FButton m_onButtonClick = nullptr;
    FButton m_onRightClick = nullptr;
    FButton m_onButtonDoubleClick = nullptr;
};

template <class T>
class CCheckBoxObserverGlue : public CCheckBoxObserver {
public:
    using FPlain = void (T::*)();
    using FToggled = void (T::*)(CCheckBoxObservable&);

    explicit CCheckBoxObserverGlue(T* owner) : m_owner(owner) {}
    // A handler taking the check box hears OnToggled.
    CCheckBoxObserverGlue(T* owner, FToggled onToggled) : m_owner(owner), m_onToggled(onToggled) {}

    void SetOnCheckChanged(FPlain f) { m_onCheckChanged = f; }
    void SetOnChecked(FPlain f) { m_onChecked = f; }
    void SetOnUnchecked(FPlain f) { m_onUnchecked = f; }
    void SetOnToggled(FToggled f) { m_onToggled = f; }

    void OnCheckChanged() override {
        if (m_onCheckChanged) (m_owner->*m_onCheckChanged)();
    }
    void OnChecked() override {
        if (m_onChecked) (m_owner->*m_onChecked)();
    }
    void OnUnchecked() override {
        if (m_onUnchecked) (m_owner->*m_onUnchecked)();
    }
    void OnToggled(CCheckBoxObservable& checkBox) override {
        if (m_onToggled) (m_owner->*m_onToggled)(checkBox);
    }

private:
    T* m_owner;
    FPlain m_onCheckChanged = nullptr;
    FPlain m_onChecked = nullptr;
    FPlain m_onUnchecked = nullptr;
    FToggled m_onToggled = nullptr;
};

template <class T>
class CTextBufferObserverGlue : public CTextBufferObserver {
public:
    using FPlain = void (T::*)();
    enum ETextEvent { TEXT_EVENT, TEXT_CHANGED, ENTER };

    explicit CTextBufferObserverGlue(T* owner) : m_owner(owner) {}
    CTextBufferObserverGlue(T* owner, FPlain handler, ETextEvent event) : m_owner(owner) { SetHandler(event, handler); }

    void SetHandler(ETextEvent event, FPlain f) { m_handlers[event] = f; }

    void OnTextEvent() override { Call(TEXT_EVENT); }
    void OnTextChanged() override { Call(TEXT_CHANGED); }
    void OnEnter() override { Call(ENTER); }

private:
    void Call(ETextEvent event) {
        if (m_handlers[event]) (m_owner->*m_handlers[event])();
    }

    T* m_owner;
    FPlain m_handlers[3] = {nullptr, nullptr, nullptr};
};

template <class T>
class CScrollbarObserverGlue : public CScrollbarObserver {
public:
    using FPlain = void (T::*)();
    using FAmount = void (T::*)(CScrollbar&, int32_t);

    // The change handler is the one every scroll bar glue is made for; an
    // empty one is skipped like the others rather than called.
    CScrollbarObserverGlue(T* owner, FPlain onChanged) : m_owner(owner), m_onChanged(onChanged) {}

    void SetOnIncrease(FAmount f) { m_onIncrease = f; }
    void SetOnDecrease(FAmount f) { m_onDecrease = f; }
    void SetOnValue(FAmount f) { m_onValue = f; }

    void OnChanged() override {
        if (m_onChanged) (m_owner->*m_onChanged)();
    }
    void OnIncrease(CScrollbar& scrollbar, int32_t amount) override {
        if (m_onIncrease) (m_owner->*m_onIncrease)(scrollbar, amount);
    }
    void OnDecrease(CScrollbar& scrollbar, int32_t amount) override {
        if (m_onDecrease) (m_owner->*m_onDecrease)(scrollbar, amount);
    }
    void OnValue(CScrollbar& scrollbar, int32_t value) override {
        if (m_onValue) (m_owner->*m_onValue)(scrollbar, value);
    }

private:
    T* m_owner;
    FPlain m_onChanged;
    FAmount m_onIncrease = nullptr;
    FAmount m_onDecrease = nullptr;
    FAmount m_onValue = nullptr;
};
