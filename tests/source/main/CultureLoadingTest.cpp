/*
 * Loads a cultures file of one group and one culture against a country table of two tags, and
 * checks that the union and primary tags resolve to the right table indexes.
 */
#include <gtest/gtest.h>

#include "country/CountryDatabase.h"
#include "core/DiscFile.h"
#include "main/CultureLoading.h"
#include "rules/Culture.h"
#include "rules/DataFolders.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

namespace {

TEST(CultureLoadingTest, CulturesFindTheirCountriesInTheCountryTable) {
    TempDir dir;
    dir.WriteFile("common/cultures.txt", "north = {\r\n\tunion = vel\r\n\tostran = { primary = OST }\r\n}\r\n");
    dir.Enter();
    CreateDirectorySettings();
    GetCountryDatabase()->Reset();
    // After the reset the first tag added takes index 1 and the next 2; swapping these two lines
    // would swap the indexes expected below.
    GetCountryDatabase()->AddTag("OST");
    GetCountryDatabase()->AddTag("VEL");

    {
        CLogCapture capture;
        EXPECT_NO_THROW(LoadCultures());
    }
    const CCulture* ostran = GetCultureDatabase().Find("ostran");
    ASSERT_NE(ostran, nullptr);
    EXPECT_EQ(ostran->GetPrimaryTag().GetText(), "OST");
    EXPECT_EQ(ostran->GetPrimaryTag().GetIndex(), 1);
    EXPECT_EQ(ostran->GetGroup()->GetUnionTag().GetText(), "VEL");
    EXPECT_EQ(ostran->GetGroup()->GetUnionTag().GetIndex(), 2);

    // These are process-wide, so they are cleared for the tests that follow.
    DestroyCultureDatabase();
    DestroyCountryDatabase();
    DestroyDirectorySettings();
    SetCountryTagFinder(nullptr);
    SetLastOpenedFileName("none");
}

}  // namespace
