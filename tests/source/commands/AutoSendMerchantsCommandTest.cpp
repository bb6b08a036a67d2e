// The automatic merchant switch: its frame as committed, its text read and
// written again unchanged, who may post it, and what its execution sets and
// shows again.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "commands/EconomyCommands.h"
#include "country/Country.h"
#include "data/Keywords.h"
#include "ostrevainelib/data/DataTestSupport.h"
#include "session/CommandFrame.h"
#include "source/commands/CommandWorld.h"

namespace {

std::filesystem::path AutoSendFrameGolden() {
    return std::filesystem::path(KT7_SOURCE_DIR) / "tests/source/commands/golden/auto-send-merchants.frame";
}

class AutoSendMerchantsWorld : public CCommandWorld {
protected:
    void SetUp() override {
        CCommandWorld::SetUp();
        AddThreePlayers();
        Own("VEL", {1, 2});
        Own("ORM", {5, 6});
        m_game.SetCountryController(Tag("VEL"), 1);
        m_game.SetCountryController(Tag("ORM"), 2);
    }
};

// The binary frame byte for byte as committed (KT7_BLESS=1 writes it anew),
// read back through the registry into the same text, which reads and
// writes again unchanged.
TEST_F(AutoSendMerchantsWorld, FrameAndTextRoundTrip) {
    CAutoSendMerchantsCommand command(Tag("VEL"), true);
    command.SetTickStamp(40);
    command.SetIdentity(7);
    const std::string text = WriteText(command);
    EXPECT_EQ(text, "tickstamp=40\nistargetasynchronous=no\nidentity=7\ncountry=\"VEL\"\nvalue=yes\n}\n");
    const CBlob frame = EncodeCommandFrame(command);
    if (const char* bless = std::getenv("KT7_BLESS"); bless && std::string(bless) == "1")
        std::ofstream(AutoSendFrameGolden(), std::ios::binary) << StringOf(frame);
    std::ifstream in(AutoSendFrameGolden(), std::ios::binary);
    const std::string committed(std::istreambuf_iterator<char>(in), {});
    EXPECT_EQ(StringOf(frame), committed);
    std::unique_ptr<CCommand> fromGolden = DecodeCommandFrame(
        reinterpret_cast<const uint8_t*>(committed.data()), committed.size(), "InitialSession");
    ASSERT_TRUE(fromGolden);
    EXPECT_EQ(fromGolden->GetCommandType(), KW_AUTO_SEND_MERCHANTS);
    EXPECT_EQ(WriteText(*fromGolden), text);

    CAutoSendMerchantsCommand reread;
    ReadFromText(reread, "country=\"ORM\"\r\nvalue=no\r\nidentity=9\r\n");
    EXPECT_EQ(reread.GetTag(), Tag("ORM"));
    EXPECT_FALSE(reread.IsOn());
    CAutoSendMerchantsCommand again;
    ReadFromText(again, WriteText(reread));
    EXPECT_EQ(WriteText(again), WriteText(reread));
}

// The carried state is set (not toggled) on the acting country only; a
// machine may switch only its own player's country; an order naming no
// country is refused.
TEST_F(AutoSendMerchantsWorld, SetsTheCarriedStateForTheSendersCountry) {
    const struct {
        const char* name;
        const char* tag;
        bool start;
        bool value;
        int32_t machine;
        bool valid;
        bool velAfter;
        bool ormAfter;
    } cases[] = {
        {"switched on", "VEL", false, true, 1, true, true, false},
        {"on stays on", "VEL", true, true, 1, true, true, false},
        {"switched off", "VEL", true, false, 1, true, false, false},
        {"another machine's country", "ORM", false, true, 1, false, false, false},
        {"its own machine", "ORM", false, true, 2, true, false, true},
        {"no country", "", false, true, 1, false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Country("VEL").SetAutoSendMerchants(c.start);
        Country("ORM").SetAutoSendMerchants(false);
        CAutoSendMerchantsCommand order(c.tag[0] ? Tag(c.tag) : CCountryTag(), c.value);
        EXPECT_EQ(Run(order, c.machine), c.valid);
        EXPECT_EQ(Country("VEL").GetAutoSendMerchants(), c.velAfter);
        EXPECT_EQ(Country("ORM").GetAutoSendMerchants(), c.ormAfter);
    }
}

// Like the other merchant orders, an executed switch has the screen show
// the ledger again; a refused one does not.
TEST_F(AutoSendMerchantsWorld, AnExecutedSwitchRefreshesTheLedger) {
    struct CCountingScreen : public CKT7Idler {
        using CKT7Idler::CKT7Idler;
        void RefreshLedger() override { ++refreshes; }
        int32_t refreshes = 0;
    } screen{nullptr, [this] { return m_now; }};
    m_game.SetCurrentScreen(&screen);
    CAutoSendMerchantsCommand own(Tag("VEL"), true);
    CAutoSendMerchantsCommand forged(Tag("ORM"), true);
    EXPECT_TRUE(Run(own, 1));
    EXPECT_FALSE(Run(forged, 1));
    EXPECT_EQ(screen.refreshes, 1);
    m_game.SetCurrentScreen(&m_screen);
}

}  // namespace
