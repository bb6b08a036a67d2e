#pragma once
// The list item side of a row: what a list box or an element box needs to
// place, show, hide, layer and hit-test a row without knowing its kind.
// Every row is also an option (gui/Option.h), the side the choice selects.
// Positions and sizes are 16-bit pairs, given relative to the 2D object the
// row is attached under.
#include <cstdint>

#include "gui/GuiObject.h"

class C2dObject;

struct SGuiSize {
    uint16_t width = 0;
    uint16_t height = 0;
    bool operator==(const SGuiSize&) const = default;
};

class TListboxItem {
public:
    virtual ~TListboxItem() = default;

    virtual void SetPosition(int16_t x, int16_t y) = 0;
    virtual void SetDepth(float /*depth*/) {}
    // Releases the row's visuals; the row object itself stays.
    virtual void Destroy() = 0;
    virtual SGuiSize GetSize() const = 0;
    virtual void Show() = 0;
    virtual void Hide() = 0;
    virtual SGuiPoint GetPosition() const = 0;
    virtual SGuiPoint GetPlace() const { return GetPosition(); }
    // Re-attaches the row's visuals as the parent's last child (drawn last).
    virtual void AttachTo(C2dObject* parent) = 0;
    virtual void BringToFront() {}
    virtual void SendToBack() {}
    // Whether the GUI object is part of the row.
    virtual bool Owns(const CGuiObject* object) const = 0;
};
