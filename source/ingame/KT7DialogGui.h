#pragma once
// The game's dialog window: a window built from a dialog window type
// ("kt7dialogtype"), the window of every modal dialog and message popup.
// Beside a window it keeps its type's shield elements by name, shows, hides,
// raises and drops them with itself, and comes to the front when its
// background is pressed.
#include <map>
#include <string>

#include "gui/FixedWindow.h"
#include "gui/Observers.h"

class CButton;
class CCountryTag;
class CKT7DialogGuiType;

class CKT7DialogGui : public CFixedWindow {
public:
    // Placed in the graphics' screen (none: a screen of 0 by 0).
    CKT7DialogGui(const CKT7DialogGuiType& type, CGraphics* graphics, CGui* gui, CScene* scene);
    CKT7DialogGui(const CKT7DialogGuiType& type, CGraphics* graphics, CGui* gui, CScene* scene, int32_t screenWidth,
                  int32_t screenHeight, C2dObject* parent);
    ~CKT7DialogGui() override;

    // Draws over the other windows, its shields raised with it.
    void BringToTop() override;
    // Lets go of its shields, then goes as a window does.
    void Destroy() override;
    // The window with its shields.
    void Show() override;
    void Hide() override;

    // The texts of the "Title" and "Description" labels, and the captions of
    // "AgreeButton" and "DeclineButton"; nothing where the window lacks one.
    void SetTitle(const std::string& text);
    void SetDescription(const std::string& text);
    void SetAgreeText(const std::string& text);
    void SetDeclineText(const std::string& text);

    // The shield element of that name (null: none); the country a shield
    // shows is its value, the country's index.
    CButton* GetShield(const std::string& name) const;
    // False when the window has no shield of the name.
    bool SetShieldCountry(const std::string& name, const CCountryTag& country);
    const std::map<std::string, CButton*>& GetShields() const { return m_shields; }

private:
    void TakeShields(const CKT7DialogGuiType& type);
    void OnBackgroundPressed() { BringToTop(); }

    std::map<std::string, CButton*> m_shields;
    CButtonObserverGlue<CKT7DialogGui> m_backgroundObserver;
};
