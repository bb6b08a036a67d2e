/*
 * Reads the input as a country history and as a province history, each once as text and once as
 * binary. What was read is checked for date order, then written in both forms, and each output
 * must read back without errors and give the same bytes when written again. The histories are
 * built for the first owned province of a shared world and for its owner, so the world must be
 * started before inputs are run or seeds made.
 */
#include "fuzz/history/HistoryHarness.h"

#include <memory>

#include "core/Blob.h"
#include "core/MemoryFile.h"
#include "country/Country.h"
#include "country/CountryHistory.h"
#include "data/Reader.h"
#include "data/Writer.h"
#include "fuzz/lib/Harness.h"
#include "fuzz/world/TinyWorld.h"
#include "kt7sim/Simulation.h"
#include "map/Map.h"
#include "map/Province.h"
#include "map/ProvinceHistory.h"

namespace {

// Returns a reference to the pointer itself, so the start function can store a world through it
// and the stop function can clear it.
std::unique_ptr<CEconomySimulation>& HistoryFuzzWorld() {
    static std::unique_ptr<CEconomySimulation> world;
    return world;
}

// The province the blocks are read for: the first owned one.
CProvince* HistoryFuzzProvince() {
    const CMap* map = GetMap();
    if (!map) return nullptr;
    // Goes up from province 1, so the same province is found on each call as long as ownership
    // does not change.
    for (int32_t id = 1; id < map->GetProvinceCount(); ++id)
        if (CProvince* province = map->GetMapProvince(id); province && province->HasOwner()) return province;
    return nullptr;
}

template <class THistory>
std::string WriteHistoryBytes(const THistory& history, bool binary) {
    // The blob is read after the inner block has ended the writer and its file, so nothing they
    // still buffer is missing from the result.
    CBlob output;
    {
        CWriter writer(std::make_unique<CMemoryFile>(output, true, binary ? CFile::KIND_BINARY : CFile::KIND_TEXT));
        writer.WriteTopLevel(history);
    }
    return std::string(reinterpret_cast<const char*>(output.GetData()), output.GetSize());
}

// Children in date order, each block's changes dated with the block.
template <class TEntry>
std::string CheckHistoryOrder(const TEntry& history) {
    const auto& children = history.GetChildren();
    for (size_t i = 0; i < children.size(); ++i) {
        // Equal dates are allowed, so two blocks of the same day may follow each other.
        if (i > 0 && children[i - 1]->GetDate() > children[i]->GetDate()) return "the children are out of date order";
        for (const auto& change : children[i]->GetChildren()) {
            if (!(change->GetDate() == children[i]->GetDate())) return "a change does not carry its block's date";
            // The tree is two levels deep at most: dated blocks, and changes that hold nothing
            // further.
            if (!change->IsEmpty()) return "a change holds children";
        }
    }
    return {};
}

template <class THistory, class Make>
std::string HistoryRoundTrip(const std::string& written, bool binary, Make&& make) {
    // Reads into a newly made history, so nothing from the first reading can hide a value the
    // writer left out.
    auto history = make();
    const std::string errors = ReadFuzzBytes(written.data(), written.size(), binary,
                                             [&history](CReader& reader) { history->Read(reader); });
    if (!errors.empty())
        return "the writer's output does not read back cleanly:\n" + errors + "--- written ---\n" + written;
    // Writes in the form that was read. Text is compared with text and binary with binary, as the
    // two would differ anyway.
    const std::string again = WriteHistoryBytes(*history, binary);
    if (again != written)
        return std::string(binary ? "binary" : "text") + " write, read, write differs:\n--- first ---\n" + written +
               "--- second ---\n" + again;
    return {};
}

template <class THistory, class Make>
std::string FuzzHistoryForm(const uint8_t* data, size_t size, bool binary, Make&& make) {
    auto history = make();
    // What the reader reports here is dropped, since a damaged input may well cause errors. Just
    // the writer's own output has to read back without them.
    ReadFuzzBytes(data, size, binary, [&history](CReader& reader) { history->Read(reader); });
    std::string broken = CheckHistoryOrder(*history);
    if (!broken.empty()) return std::string(binary ? "binary" : "text") + " input: " + broken;
    (void)history->IsAllowedAtStart();
    // Both forms are written from the same history, whichever form the input was read in. An input
    // read as text thus also tests the binary writer and reader.
    const std::string text = WriteHistoryBytes(*history, false);
    const std::string bytes = WriteHistoryBytes(*history, true);
    std::string failure = HistoryRoundTrip<THistory>(text, false, make);
    if (failure.empty()) failure = HistoryRoundTrip<THistory>(bytes, true, make);
    return failure;
}

}  // namespace

bool StartHistoryFuzzWorld(const std::string& dataFolder, const std::string& workFolder, std::string& error) {
    // Ends an earlier world before a new one is started.
    StopHistoryFuzzWorld();
    std::unique_ptr<CEconomySimulation> world = StartTinyFuzzWorld(dataFolder, workFolder, error);
    if (!world) return false;
    // Stored before the province is looked for, so a world that turns out to have no owned
    // province has to be dropped again below.
    HistoryFuzzWorld() = std::move(world);
    if (!HistoryFuzzProvince()) {
        error = "the world has no owned province";
        HistoryFuzzWorld().reset();
        return false;
    }
    return true;
}

void StopHistoryFuzzWorld() { HistoryFuzzWorld().reset(); }

std::string FuzzHistoryBlock(const uint8_t* data, size_t size) {
    CProvince* province = HistoryFuzzProvince();
    if (!province) return "the world has no owned province";
    CCountry* country = province->GetOwnerCountry();
    // Makes a new history on each call. One form needs three: one for the input and one for each
    // of the two round trips.
    const auto makeCountry = [country] { return std::make_unique<CCountryHistory>(country); };
    const auto makeProvince = [province] { return std::make_unique<CProvinceHistory>(province); };
    // The same bytes are tried in both forms, so one input leads to up to eight round trips: two
    // forms, two kinds of history and two written forms of each.
    for (const bool binary : {false, true}) {
        std::string failure = FuzzHistoryForm<CCountryHistory>(data, size, binary, makeCountry);
        if (!failure.empty()) return "country history: " + failure;
        failure = FuzzHistoryForm<CProvinceHistory>(data, size, binary, makeProvince);
        if (!failure.empty()) return "province history: " + failure;
    }
    return {};
}

std::vector<std::pair<std::string, std::string>> MakeHistorySeeds() {
    std::vector<std::pair<std::string, std::string>> seeds;
    CProvince* province = HistoryFuzzProvince();
    if (!province) return seeds;
    CCountry* country = province->GetOwnerCountry();
    const std::string tag = province->GetOwnerTag().GetText();
    const std::string here = std::to_string(province->GetId());
    // Uses the tag and province id of the running world where a country or a capital is named, so
    // these values refer to things that exist there.
    const std::string countryText =
        "changed_tag_from = \"" + tag + "\"\r\ncapital = " + here +
        "\r\n1400.1.1 = {\r\n monarch = { name = \"Aldric\" DIP = 5 ADM = 4 MIL = 6 leader = { name = \"Aldric\" "
        "fire = 2 death_date = 1440.1.1 } }\r\n leader = { name = \"Cadric\" type = admiral death_date = 1450.1.1 }\r\n"
        " elector = yes emperor = yes revolution_target = yes union = 3\r\n set_country_flag = a clr_country_flag = b\r\n"
        " set_global_flag = c clr_global_flag = d decision = e historical_friend = \"" +
        tag + "\"\r\n}\r\n1420.5.1 = { capital = 0 }\r\n";
    const std::string provinceText =
        "owner = \"" + tag + "\"\r\ncontroller = \"" + tag + "\"\r\nadd_core = \"" + tag +
        "\"\r\nbase_tax = 5.750\r\nmanpower = 2\r\nrevolt_risk = 1.5\r\ncitysize = 12.34567\r\nnative_size = 2.9\r\n"
        "native_ferocity = 3\r\nnative_hostileness = 4\r\n1450.1.1 = {\r\n remove_core = \"" +
        tag + "\"\r\n capital = \"Hold\"\r\n hre = yes\r\n cot = no\r\n decision = grant\r\n"
              " revolt = { name = \"R\" leader = \"L\" size = 3 }\r\n}\r\n";
    {
        CCountryHistory history(country);
        // The text is read first and then written, so the seeds hold the writer's own layout and
        // not the hand-written one.
        ReadFuzzBytes(countryText.data(), countryText.size(), false, [&history](CReader& r) { history.Read(r); });
        seeds.emplace_back("writer-country.txt", WriteHistoryBytes(history, false));
        seeds.emplace_back("writer-country.bin", WriteHistoryBytes(history, true));
    }
    {
        CProvinceHistory history(province);
        ReadFuzzBytes(provinceText.data(), provinceText.size(), false, [&history](CReader& r) { history.Read(r); });
        seeds.emplace_back("writer-province.txt", WriteHistoryBytes(history, false));
        seeds.emplace_back("writer-province.bin", WriteHistoryBytes(history, true));
    }
    // Holds shapes the writer seeds lack: a year 0, a date of just a year, a negative year, blocks
    // where values belong, words for numbers, an unknown key and a dated block inside another.
    seeds.emplace_back("hand-shapes.txt",
                       "0.5.1 = { owner = \"" + tag +
                           "\" }\r\n1500 = { }\r\n-1.1.1 = { base_tax = { 1 } }\r\nmonarch = 4\r\nleader = { type = "
                           "{ } }\r\nrevolt = { type = { a = 1 } size = x }\r\nunknown = { a = { b = 1 } }\r\n"
                           "1450.1.1 = { 1450.1.2 = { capital = 3 } }\r\ncapital = north\r\nadd_core = XXX\r\n");
    return seeds;
}
