// The menu's message settings panel on real windows: rows that read the
// switches the other way round, a row box that changes its type at once and
// writes nothing, OK and Cancel and the panel's close writing the custom
// file, a second setting window replacing the first unapplied, the reset,
// and the icons' tooltips.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "country/MessageHandler.h"
#include "gui/Button.h"
#include "gui/CheckBox.h"
#include "gui/FixedWindow.h"
#include "gui/ScrollingListbox.h"
#include "gui/TooltipData.h"
#include "ingame/MessageSettingWindow.h"
#include "ingame/MessageSettingsPanel.h"
#include "source/main/InGameWindowsFixture.h"

namespace {

constexpr const char* kCustom = "messagetypes_custom.txt";

class MessageSettingsTest : public InGameWindowsFixture {
protected:
    void SetUp() override {
        InGameWindowsFixture::SetUp();
        std::filesystem::remove(kCustom);
        m_type = GetMessageHandler()->Find("CHATMESSAGE");
        ASSERT_NE(m_type, nullptr);
        m_type->SetLog(true);
        m_type->SetPopup(false);
        m_type->SetOnMap(true);
        m_type->SetPausePopup(false);
        m_screen->OpenMessageSettings();
        ASSERT_NE(List(), nullptr);
    }
    CListboxWidget* List() const {
        CFixedWindow* panel = m_screen->GetMenu()->GetSubWindow("menu_message_settings");
        return panel ? panel->GetListbox("settings") : nullptr;
    }
    CMessageSettingsItem& Row(const CMessageType& type) const {
        for (CStandardlistboxItem* row : List()->GetRows())
            if (&static_cast<CMessageSettingsItem*>(row)->GetType() == &type)
                return *static_cast<CMessageSettingsItem*>(row);
        ADD_FAILURE() << "no row";
        return *static_cast<CMessageSettingsItem*>(List()->GetRows().front());
    }
    CCheckBox& Box(const CMessageType& type, const char* name) const {
        return *Row(type).GetWindow()->GetCheckBox(name);
    }
    static std::string Read(const char* path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    // The custom file's block of the type.
    std::string Block(const std::string& name) const {
        const std::string file = Read(kCustom);
        const size_t at = file.find("\n" + name + "={");
        return at == std::string::npos ? std::string() : file.substr(at, file.find('}', at) - at);
    }

    CMessageType* m_type = nullptr;
};

TEST_F(MessageSettingsTest, RowsAreInvertedAndABoxChangesTheTypeWithoutWriting) {
    EXPECT_EQ(List()->GetRowCount(), GetMessageHandler()->GetMessageTypes().size());
    EXPECT_TRUE(m_screen->GetMenu()->GetSubWindow("menu_message_settings")->IsVisible());
    EXPECT_EQ(Row(*m_type).GetWindow()->GetName(), "message_setting_item");
    EXPECT_FALSE(Box(*m_type, "messageicon_log").IsChecked());
    EXPECT_TRUE(Box(*m_type, "messageicon_dialog").IsChecked());
    EXPECT_FALSE(Box(*m_type, "messageicon_map").IsChecked());
    EXPECT_TRUE(Box(*m_type, "messageicon_pause").IsChecked());
    // Checking the map box turns onmap off at once; nothing is written.
    Box(*m_type, "messageicon_map").Check();
    EXPECT_FALSE(m_type->IsOnMap());
    EXPECT_TRUE(m_type->IsLog());
    EXPECT_FALSE(std::filesystem::exists(kCustom));
    // Closing the panel writes it.
    m_screen->CloseMessageSettings();
    ASSERT_TRUE(std::filesystem::exists(kCustom));
    EXPECT_NE(Block("CHATMESSAGE").find("onmap=no"), std::string::npos) << Block("CHATMESSAGE");
}

TEST_F(MessageSettingsTest, CancelWritesUnchangedAndASecondWindowReplacesTheFirstUnapplied) {
    CButton* message = Row(*m_type).GetWindow()->GetButton("message");
    ASSERT_NE(message, nullptr);
    m_screen->OnMessageSettingButton(*message);
    CMessageSettingWindow* first = m_screen->GetOpenSettingWindow();
    ASSERT_NE(first, nullptr);
    // Its boxes changed, then another row's window opens: the first goes
    // without applying them.
    first->GetWindow()->GetCheckBox("log_button")->Uncheck();
    CMessageType* other = GetMessageHandler()->GetMessageTypes().front();
    m_screen->OnMessageSettingButton(*Row(*other).GetWindow()->GetButton("message"));
    ASSERT_NE(m_screen->GetOpenSettingWindow(), nullptr);
    EXPECT_EQ(&m_screen->GetOpenSettingWindow()->GetType(), other);
    EXPECT_TRUE(m_type->IsLog());
    EXPECT_FALSE(std::filesystem::exists(kCustom));
    // Cancel: the window goes the next frame, the file is written as is.
    const bool log = other->IsLog();
    m_screen->GetOpenSettingWindow()->GetWindow()->GetCheckBox("log_button")->Uncheck();
    m_screen->GetOpenSettingWindow()->GetWindow()->GetButton("cancel_button")->Click();
    EXPECT_EQ(m_screen->GetOpenSettingWindow(), nullptr);
    EXPECT_EQ(other->IsLog(), log);
    EXPECT_TRUE(std::filesystem::exists(kCustom));
    // A button of no row opens nothing.
    CButton stray;
    m_screen->OnMessageSettingButton(stray);
    EXPECT_EQ(m_screen->GetOpenSettingWindow(), nullptr);
}

TEST_F(MessageSettingsTest, ResetDeletesTheFileKeepsTheFlagsAndCloseWritesAgain) {
    m_screen->CloseMessageSettings();
    ASSERT_TRUE(std::filesystem::exists(kCustom));
    m_screen->OpenMessageSettings();
    Box(*m_type, "messageicon_log").Check();
    const size_t before = m_screen->GetUpdateableCount();
    m_screen->ResetMessageSettings();
    EXPECT_FALSE(std::filesystem::exists(kCustom));
    EXPECT_EQ(m_screen->GetUpdateableCount(), before + 1);
    EXPECT_FALSE(m_type->IsLog());
    m_screen->CloseMessageSettings();
    ASSERT_TRUE(std::filesystem::exists(kCustom));
    EXPECT_NE(Block("CHATMESSAGE").find("log=no"), std::string::npos) << Block("CHATMESSAGE");
}

TEST_F(MessageSettingsTest, TheIconsTooltipsSayWhetherTheSwitchIsOn) {
    struct SCase {
        const char* box;
        const char* expected;
    };
    // log on, popup off, onmap on; the pause box has none.
    const SCase cases[] = {
        {"messageicon_log", "Shown in the message log: yes"},
        {"messageicon_dialog", "Shown in a popup: no"},
        {"messageicon_map", "Shown on the map: yes"},
        {"messageicon_pause", ""},
    };
    for (const SCase& c : cases) {
        STooltipData record;
        record.text = "stale";
        m_screen->GetMessageSettingTooltip(record, &Box(*m_type, c.box));
        EXPECT_EQ(record.text, c.expected) << c.box;
        EXPECT_EQ(Row(*m_type).IsIcon(&Box(*m_type, c.box)), *c.expected != '\0') << c.box;
    }
    STooltipData record;
    record.text = "stale";
    m_screen->GetMessageSettingTooltip(record, Row(*m_type).GetWindow()->GetButton("message"));
    EXPECT_EQ(record.text, "");
}

}  // namespace
