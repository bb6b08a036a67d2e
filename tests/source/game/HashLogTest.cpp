// kt7sim's hash log: the CRC-32 is the standard one, and the state's hash
// leaves out exactly the machine-local entries (the player, the id rows,
// a country's pending diplomatic actions and slider locks) whatever they hold, while any
// other byte of the state counts.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <memory>
#include <string>

#include "core/Blob.h"
#include "core/MemoryFile.h"
#include "country/CountryDatabase.h"
#include "data/Keywords.h"
#include "data/Persistent.h"
#include "data/Writer.h"
#include "game/HashLog.h"

namespace {

// A state written by a function of the writer, as a save's top level.
class CHashLogProbe : public CPersistent {
public:
    explicit CHashLogProbe(std::function<void(CWriter&)> write) : m_write(std::move(write)) {}
    void WriteMembers(CWriter& writer) const override { m_write(writer); }

private:
    std::function<void(CWriter&)> m_write;
};

class CHashLogBlock : public CPersistent {
public:
    explicit CHashLogBlock(std::function<void(CWriter&)> write) : m_write(std::move(write)) {}
    void WriteMembers(CWriter& writer) const override { m_write(writer); }

private:
    std::function<void(CWriter&)> m_write;
};

// The inner block ends the writer and its file before the blob is returned, so whatever they still
// write on closing is in it, and neither outlives the local blob they refer to.
CBlob WriteHashLogState(const std::function<void(CWriter&)>& write) {
    CBlob bytes;
    {
        CWriter writer(std::make_unique<CMemoryFile>(bytes, true, CFile::KIND_BINARY));
        writer.WriteTopLevel(CHashLogProbe(write));
    }
    return bytes;
}

// What the machines differ in, and what they share.
struct SHashLogState {
    std::string player = "SWE";
    // Written as two top-level rows, this number and the next: 7 gives 7 and 8, and the changed
    // case gives 4000 and 4001. Both rows have to drop out for the hashes to agree.
    int32_t idNumber = 7;
    bool offer = true;
    bool locks = true;
    int32_t treasury = 100;
    std::string provinceOwner = "SWE";
};

// Writes the same entries in the same order for each state, so two results differ only through the
// fields that were changed. The local entries stand between shared ones, which means that leaving
// them out must not disturb what follows them.
CBlob WriteHashLogExample(const SHashLogState& state) {
    return WriteHashLogState([&state](CWriter& writer) {
        writer.WriteString(KW_DATE, "1411.4.2");
        writer.WriteString(KW_PLAYER, state.player);
        writer.WriteInt(KW_ID, state.idNumber);
        writer.WriteInt(KW_ID, state.idNumber + 1);
        writer.WriteNamedObject("12", CHashLogBlock([&state](CWriter& block) {
                                    block.WriteString(KW_OWNER, state.provinceOwner);
                                    // An id row deeper down is the province's own.
                                    block.WriteInt(KW_ID, 3);
                                }));
        writer.WriteNamedObject("SWE", CHashLogBlock([&state](CWriter& block) {
                                    block.WriteInt(KW_TREASURY, state.treasury);
                                    // Without the offer the whole entry is missing, not merely
                                    // empty. The two states hash alike only if the key goes
                                    // together with its nested block.
                                    if (state.offer)
                                        block.WriteObject(KW_ALLIANCEACTION, CHashLogBlock([](CWriter& action) {
                                                              action.WriteString(KW_COUNTRY, "VEL");
                                                          }));
                                    block.WriteInt(KW_STABILITY, 1);
                                    // As with the offer, the list is either there in full or
                                    // absent, so key and values must both stay out of the hash.
                                    if (state.locks) block.WriteIntList(KW_SLIDER_LOCKS, {0, 1, 0});
                                }));
    });
}

// The country database is shared by the whole process. It is emptied before the two tags are
// added, so that they are the only ones set up here, and again afterwards, so that later tests do
// not find them.
class HashLogTest : public ::testing::Test {
protected:
    void SetUp() override {
        CCountryDatabase* database = GetCountryDatabase();
        database->Reset();
        database->AddTag("SWE");
        database->AddTag("VEL");
    }
    void TearDown() override { GetCountryDatabase()->Reset(); }
};

// 0xCBF43926 is the published check value of CRC-32 for the digits 1 to 9, so a wrong polynomial,
// bit order or final inversion would show at once.
TEST(HashLogCrcTest, IsTheStandardCrc32AndContinues) {
    const std::string text = "123456789";
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    EXPECT_EQ(UpdateSimulationCrc(0, bytes, text.size()), 0xCBF43926u);
    // The result for "1234" is passed in as the start for "56789" and must give the same value as
    // one pass. This is what allows a state to be hashed piece by piece.
    EXPECT_EQ(UpdateSimulationCrc(UpdateSimulationCrc(0, bytes, 4), bytes + 4, 5), 0xCBF43926u);
}

struct SHashLogCase {
    const char* name;
    // Alters one field of a copy of the default state; the other fields stay equal, so a differing
    // hash can come from that field alone.
    std::function<void(SHashLogState&)> change;
    bool counts;
};

void PrintTo(const SHashLogCase& value, std::ostream* out) { *out << value.name; }

class HashLogCaseTest : public HashLogTest, public ::testing::WithParamInterface<SHashLogCase> {};

// One comparison covers both directions. With the player changed from SWE to VEL the hashes must
// be equal, and with the treasury raised from 100 to 101 they must differ, so leaving out too much
// fails just as leaving out too little does.
TEST_P(HashLogCaseTest, ChangesTheHashOnlyWhenItIsShared) {
    const SHashLogState base;
    SHashLogState changed = base;
    GetParam().change(changed);
    const uint32_t before = HashSimulationStateBytes(WriteHashLogExample(base));
    const uint32_t after = HashSimulationStateBytes(WriteHashLogExample(changed));
    EXPECT_EQ(before != after, GetParam().counts);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HashLogCaseTest,
    ::testing::Values(SHashLogCase{"Player", [](SHashLogState& s) { s.player = "VEL"; }, false},
                      SHashLogCase{"IdRows", [](SHashLogState& s) { s.idNumber = 4000; }, false},
                      SHashLogCase{"PendingOffer", [](SHashLogState& s) { s.offer = false; }, false},
                      SHashLogCase{"SliderLocks", [](SHashLogState& s) { s.locks = false; }, false},
                      SHashLogCase{"Treasury", [](SHashLogState& s) { s.treasury = 101; }, true},
                      SHashLogCase{"ProvinceOwner", [](SHashLogState& s) { s.provinceOwner = "VEL"; }, true}),
    [](const auto& info) { return std::string(info.param.name); });

// The hash is that of the bytes left once the local entries are gone, so a
// state without them hashes alike, and a stream cut short still hashes.
TEST_F(HashLogTest, IsTheCrcOfTheStateWithoutTheLocalEntries) {
    const CBlob full = WriteHashLogExample(SHashLogState());
    // The same state written by hand without the local entries. The order must match the
    // example's, since a CRC depends on it, and the province keeps its id row 3 because only the
    // rows at the top level are left out.
    const CBlob shared = WriteHashLogState([](CWriter& writer) {
        writer.WriteString(KW_DATE, "1411.4.2");
        writer.WriteNamedObject("12", CHashLogBlock([](CWriter& block) {
                                    block.WriteString(KW_OWNER, "SWE");
                                    block.WriteInt(KW_ID, 3);
                                }));
        writer.WriteNamedObject("SWE", CHashLogBlock([](CWriter& block) {
                                    block.WriteInt(KW_TREASURY, 100);
                                    block.WriteInt(KW_STABILITY, 1);
                                }));
    });
    EXPECT_EQ(HashSimulationStateBytes(full), UpdateSimulationCrc(0, shared.GetData(), shared.GetSize()));
    CBlob cut;
    // The copy lacks the last three bytes, so the stream stops before its proper end. Hashing it
    // must still return a value, and one that differs from the full state's.
    cut.Append(full.GetData(), full.GetSize() - 3);
    EXPECT_NE(HashSimulationStateBytes(cut), HashSimulationStateBytes(full));
}

}  // namespace
