#pragma once
// The radio group: check boxes of which at most one is checked. The group
// is an invisible widget that keeps its boxes by name (letter case aside),
// listens to each of them and tells its own observers when a click changed
// the selection. Its boxes are locked, so a click never clears the checked
// one; a click on another clears them all quietly and checks that one.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "core/Ternary.h"
#include "gui/GuiObject.h"
#include "gui/Observable.h"
#include "gui/Observers.h"

class CCheckBox;
class CCheckBoxObservable;
class CGuiGroupType;

// The group type's member maker: a check box of the nested button type of
// the name (else of the parent group type's), without a parent window and
// with an area of 0 by 0, given to the manager. Null when no type has it.
CCheckBox* CreateRadioButton(const CGuiGroupType& type, CGui* gui, const std::string& name);

class CRadioButtonGroupObserver {
public:
    virtual ~CRadioButtonGroupObserver() = default;
    virtual void OnSelectionChanged() = 0;
};

template <class T>
class CRadioButtonGroupObserverGlue : public CRadioButtonGroupObserver {
public:
    using FPlain = void (T::*)();
    CRadioButtonGroupObserverGlue(T* owner, FPlain onSelectionChanged)
        : m_owner(owner), m_onSelectionChanged(onSelectionChanged) {}
    void OnSelectionChanged() override {
        if (m_onSelectionChanged) (m_owner->*m_onSelectionChanged)();
    }

private:
    T* m_owner;
    FPlain m_onSelectionChanged;
};

class CRadioButtonGroupClassObservable {};
using CRadioButtonGroupObservable = CObservable<CRadioButtonGroupObserver, CRadioButtonGroupClassObservable>;

class CRadioButtonGroup : public CGuiObject, public CRadioButtonGroupObservable {
public:
    // The members the group type makes by name, in order (a name that makes
    // no box is passed over); the depth is the type's priority.
    CRadioButtonGroup(const CGuiGroupType& type, CGui* gui);
    // An empty group; boxes come through AddCheckBox.
    explicit CRadioButtonGroup(const CGuiType* type = nullptr, CGui* gui = nullptr);
    ~CRadioButtonGroup() override;

    void HandleInput(CInputEvent& /*event*/, CMouse& /*mouse*/) override {}
    void Update(CMouse& /*mouse*/) override {}
    // Only the flag: the boxes are shown and hidden by their window.
    void Show() override { SetVisibleFlag(true); }
    void Hide() override { SetVisibleFlag(false); }

    // Unchecks the box (its observers hear it), locks it, listens to it and
    // enters it under the name; nothing for a null box.
    virtual void AddCheckBox(CCheckBox* box, const std::string& name);
    // Clears every box and checks the named one, all quietly; no box of the
    // name leaves none selected. Nobody is told.
    void SelectByName(const std::string& name);
    // The member selected last, or null.
    CCheckBoxObservable* GetSelected() const { return m_selected; }
    CCheckBox* GetSelectedBox() const;
    // The member of that name, or null.
    CCheckBoxObservable* FindCheckBox(const std::string& name) const;
    const std::vector<std::pair<std::string, CCheckBox*>>& GetMembers() const { return m_members; }

private:
    void OnToggled(CCheckBoxObservable& box);
    void OnCheckChanged();

    CTernary<CCheckBox> m_tree;
    std::vector<std::pair<std::string, CCheckBox*>> m_members;
    CCheckBoxObserverGlue<CRadioButtonGroup> m_observer;
    CCheckBoxObservable* m_selected = nullptr;
};
