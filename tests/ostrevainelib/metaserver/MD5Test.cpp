// The digest against RFC 1321's test suite, fed whole and in pieces, and the
// misuse lines on the standard error stream.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "metaserver/MD5.h"

namespace {

// Compares MD5 digests with known values, then checks that the way the input is cut up makes no
// difference and that calls out of order are reported without spoiling the result. A digest goes
// through update, finalize and hex_digest in that order. MD5Hex does this in one call, while the
// helper here reads the text out of an MD5 object that a test has driven itself.
std::string HexOf(const MD5& digest) {
    char* text = digest.hex_digest();
    std::string hex(text);
    // A finalized digest hands its caller a new[] buffer to free; before that the returned text is
    // not the caller's to delete.
    if (digest.IsFinalized()) delete[] text;
    return hex;
}

TEST(MD5, TestSuiteOfTheStandard) {
    const std::pair<const char*, const char*> cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
    };
    for (const auto& [input, expected] : cases) {
        EXPECT_EQ(MD5Hex(input), expected) << input;
    }
}

TEST(MD5, PiecesGiveTheDigestOfTheWhole) {
    std::string bytes;
    // 37 is odd, so the low byte runs through all 256 values before it repeats, zero bytes and
    // bytes above 127 included.
    for (int i = 0; i < 1000; ++i) bytes.push_back(static_cast<char>(i * 37 + 11));
    const std::string whole = MD5Hex(bytes);
    // One byte below, exactly at and one above the 64-byte block, so the part left over between
    // calls keeps changing. The last piece is shorter: with 64, 1000 bytes make 15 full pieces and
    // one of 40.
    for (const size_t piece : {size_t(1), size_t(63), size_t(64), size_t(65)}) {
        MD5 digest;
        for (size_t at = 0; at < bytes.size(); at += piece) digest.update(std::string_view(bytes).substr(at, piece));
        digest.finalize();
        EXPECT_EQ(HexOf(digest), whole) << "pieces of " << piece;
    }
}

TEST(MD5, LengthsAtTheBlockEdges) {
    // 56 bytes pad with a whole extra block; 64 bytes fill one exactly.
    EXPECT_EQ(MD5Hex(std::string(56, 'a')), "3b0c8ac703f828b04c6c197006d17218");
    EXPECT_EQ(MD5Hex(std::string(64, 'a')), "014842d480b571495a4a0363793f7367");
    // The longest input that still pads within one block: 55 bytes, one marker byte and the 8-byte
    // length make 64.
    EXPECT_EQ(MD5Hex(std::string(55, 'a')), "ef1772b6dff9a122358552954ad0df65");
}

TEST(MD5, MisuseIsReportedOnTheErrorStreamAndChangesNothing) {
    MD5 digest;
    testing::internal::CaptureStderr();
    // Too early, so this yields an empty string rather than null, and it is not freed.
    const char* early = digest.hex_digest();
    EXPECT_STREQ(early, "");
    digest.update(std::string_view("abc"));
    digest.finalize();
    digest.finalize();
    digest.update(std::string_view("more"));
    // Repeated on purpose: each refused call writes its own line, not just the first.
    digest.update(std::string_view("more"));
    const std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_EQ(errors,
              "MD5::hex_digest:  Can't get digest if you haven't finalized the digest!\n"
              "MD5::finalize:  Already finalized this digest!\n"
              "MD5::update:  Can't update a finalized digest!\n"
              "MD5::update:  Can't update a finalized digest!\n");
    // Still the digest of "abc", so neither the second finalize nor the refused updates touched
    // the state.
    EXPECT_EQ(HexOf(digest), "900150983cd24fb0d6963f7d28e17f72");
}

}  // namespace
