#pragma once
// A selectable option: the selection part of every list row. Select and
// Deselect set the flag and always tell the observers (a choice among them);
// SetSelected only sets it.
#include <cstdint>

#include "gui/Observers.h"

class COption;
class COptionClassObservable {};
using COptionObservable = CObservable<COptionObserver, COptionClassObservable>;

// What holds options by pointer without owning them (the choices): told when
// an option goes, so that it never reaches a deleted one.
class COptionHolder {
public:
    virtual ~COptionHolder() = default;
    virtual void ForgetOption(COption& option) = 0;
};

class COption : public COptionObservable {
public:
    COption() = default;
    // The holders among the observers forget the option.
    ~COption() override;

    virtual void Select();
    virtual void Deselect();
    virtual bool IsSelected() const { return m_selected; }
    // Nobody is told.
    virtual void SetSelected(bool selected) { m_selected = selected; }

private:
    bool m_selected = false;
};
