#pragma once
// The tooltip chain's country, unit, leader and further cases over the
// province panel's world with armies and fleets: one window of every widget
// type those cases tell apart (TooltipChainCountry.gui), and unit entries
// that find their widgets in it, as a unit panel finds its own.
#include <memory>
#include <string>

#include "game/GameGraphicsFactory.h"
#include "gui/Gui.h"
#include "gui/PictureButton.h"
#include "gui/TooltipData.h"
#include "ingame/InGameView.h"
#include "mapview/KT7GraphicalMapFactory.h"
#include "source/provinceview/MilitaryViewsWorld.h"

// A unit entry whose widgets are the test window's.
class CChainUnitEntry : public CInGameView {
public:
    explicit CChainUnitEntry(CFixedWindow* const& window) : m_window(window) {}
    const CGuiObject* FindWidget(const std::string& typeName) const override {
        return m_window ? m_window->GetIcon(typeName) : nullptr;
    }

private:
    CFixedWindow* const& m_window;
};

// The program's factory, but for the unit entries.
class CChainViewFactory : public CGameGraphicsFactory {
public:
    explicit CChainViewFactory(CFixedWindow* const& window) : m_window(window) {}
    std::unique_ptr<CGraphics> CreateGraphics() override { return m_game->CreateGraphics(); }
    std::unique_ptr<CGraphics> CreateGraphics(void* window, CGraphicsSettings& settings) override {
        return m_game->CreateGraphics(window, settings);
    }
    bool ReadTypeFile(const std::string& path) override { return m_game->ReadTypeFile(path); }
    std::unique_ptr<CInGameView> CreateInGameView(EInGameView kind) override {
        if (kind == EInGameView::UNIT) return std::make_unique<CChainUnitEntry>(m_window);
        return m_game->CreateInGameView(kind);
    }

private:
    CFixedWindow* const& m_window;
    std::unique_ptr<CGameGraphicsFactory> m_game = MakeKT7MapGraphicsFactory();
};

class ChainCountryWorld : public MilitaryViewsWorld {
protected:
    void SetUp() override {
        InstallGameGraphicsFactory(std::make_unique<CChainViewFactory>(m_chain));
        MilitaryViewsWorld::SetUp();
        if (HasFatalFailure()) return;
        CGui& gui = m_screen->GetGui();
        ASSERT_TRUE(gui.ReadFile(std::string(KT7_SOURCE_DIR) + "/tests/source/outliner/TooltipChainCountry.gui"));
        m_chain = gui.CreateWindow("tooltip_chain_country", nullptr);
        ASSERT_NE(m_chain, nullptr);
    }
    void TearDown() override {
        if (m_screen) m_screen->ClearSelection();
        m_chain = nullptr;
        MilitaryViewsWorld::TearDown();
    }

    // The window's widget of the type, its tag and own name as given (an
    // empty name: the type's).
    CIcon& Widget(const char* type, const std::string& tag = {}, const std::string& name = {}) {
        CIcon* icon = m_chain->GetIcon(type);
        EXPECT_NE(icon, nullptr) << type;
        icon->SetTag(tag);
        icon->SetName(name);
        return *icon;
    }
    STooltipData Tip(const CGuiObject& widget) {
        STooltipData record;
        m_screen->BuildTooltip(record, widget);
        return record;
    }
    STooltipData Tip(const char* type, const std::string& tag = {}, const std::string& name = {}) {
        return Tip(Widget(type, tag, name));
    }

    CFixedWindow* m_chain = nullptr;
};
