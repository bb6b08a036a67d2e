// bzip2 whole-buffer compression and base64.
#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/Blob.h"
#include "core/Compression.h"
#include "support/BlobString.h"

namespace {

// The buffer is one byte longer than the computed length, and that last byte holds '#', which is
// not a base64 character. For "Man" the buffer is five bytes: four take "TWFu" and the fifth must
// still be '#' afterwards, so a stray terminator would show too. Cutting the string to the
// returned count lets callers check that count through the comparison.
std::string Encode(const std::string& bytes) {
    std::string out(Base64EncodedLength(bytes.size()) + 1, '#');
    const size_t n = Base64Encode(out.data(), bytes.data(), bytes.size());
    EXPECT_EQ(out.back(), '#');  // nothing written past the computed length
    out.resize(n);
    return out;
}

// Gives the message as a string so that one comparison checks both that the call threw and what it
// said. Exceptions not derived from std::runtime_error pass through and fail the test.
template <class F>
std::string RuntimeErrorOf(F&& f) {
    try {
        f();
    } catch (const std::runtime_error& e) {
        return e.what();
    }
    return "<no exception>";
}

// Bytes that compress poorly, from a fixed linear congruential sequence.
std::string Noise(size_t n) {
    std::string s(n, '\0');
    uint32_t x = 12345;
    for (auto& c : s) {
        // Unsigned arithmetic wraps modulo 2^32, so the sequence is the same on each run. The top
        // byte is taken because the low bits of such a sequence repeat quickly: the lowest byte
        // has a period of only 256, which would compress well.
        x = x * 1103515245u + 12345u;
        c = static_cast<char>(x >> 24);
    }
    return s;
}

}  // namespace

// ---------------------------------------------------------------- base64

TEST(Base64Test, EncodesGroupsOfThreeWithPadding) {
    struct Case {
        std::string in;
        const char* out;
    };
    // The rows cover one, two and no bytes left over after the groups of three. FB FF BF splits
    // into the six-bit values 62, 63, 62, 63 and so reaches the last two characters of the
    // alphabet. The zero bytes need an explicit length, since a plain literal would end at the
    // first one.
    const Case cases[] = {
        {"", ""},
        {"M", "TQ=="},
        {"Ma", "TWE="},
        {"Man", "TWFu"},
        {"Many", "TWFueQ=="},
        {"any carnal pleas", "YW55IGNhcm5hbCBwbGVhcw=="},
        {std::string("\xFB\xFF\xBF", 3), "+/+/"},
        {std::string("\x00\x00", 2), "AAA="},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.out);
        EXPECT_EQ(Encode(c.in), c.out);
        EXPECT_EQ(Base64EncodedLength(c.in.size()), std::string(c.out).size());
    }
    EXPECT_EQ(Base64EncodedLength(0), 0u);
    EXPECT_EQ(Base64EncodedLength(4), 8u);
    EXPECT_EQ(Base64EncodedLength(6), 8u);
}

TEST(Base64Test, DecodeCountsBytesLessPadding) {
    struct Case {
        const char* in;
        std::string out;
    };
    const Case cases[] = {{"TQ==", "M"}, {"TWE=", "Ma"}, {"TWFu", "Man"}, {"TWFueQ==", "Many"}, {"+/+/", "\xFB\xFF\xBF"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in);
        const std::string text = c.in;
        // Room for the result as if there were no padding: "TQ==" gets three bytes here although
        // only one is decoded.
        std::vector<uint8_t> out(text.size() / 4 * 3);
        const size_t n = Base64Decode(out.data(), text.data(), text.size());
        EXPECT_EQ(std::string(out.begin(), out.begin() + static_cast<long>(n)), c.out);
        // Starts at a value no row produces, so a call that leaves the count unset fails the
        // comparison.
        size_t checked = 99;
        ASSERT_TRUE(Base64DecodeChecked(out.data(), text.data(), text.size(), checked));
        EXPECT_EQ(checked, n);
    }
    uint8_t out[3];
    EXPECT_EQ(Base64Decode(out, "", 0), 0u);
}

// Each call has a single bad argument and is otherwise valid, so the message can only come from
// that argument.
TEST(Base64Test, DecodeRaisesForBadLengthAndMissingPointers) {
    uint8_t out[6];
    EXPECT_EQ(RuntimeErrorOf([&] { Base64Decode(out, "TWFuT", 5); }), "Invalid source, size is not a multiple of 4");
    EXPECT_EQ(RuntimeErrorOf([&] { Base64Decode(nullptr, "TWFu", 4); }), "Invalid parameter");
    EXPECT_EQ(RuntimeErrorOf([&] { Base64Decode(out, nullptr, 4); }), "Invalid parameter");
    char text[8];
    EXPECT_EQ(RuntimeErrorOf([&] { Base64Encode(nullptr, "M", 1); }), "Invalid parameter");
    EXPECT_EQ(RuntimeErrorOf([&] { Base64Encode(text, nullptr, 1); }), "Invalid parameter");
}

TEST(Base64Test, CheckedDecodeRefusesWhatIsNotBase64) {
    // The rows cover a length that is no multiple of four, characters outside the alphabet,
    // padding before the last group, and padding in the wrong place within a group. "T===" has a
    // single character, whose six bits cannot fill a byte.
    const char* bad[] = {"TWF", "TWFuTQ=", "TW*u", "TWFu\r\n", "TQ==TWFu", "TWE=TWFu", "TQ=u", "==Fu", "T===", "TWF\x80"};
    for (const char* text : bad) {
        SCOPED_TRACE(text);
        uint8_t out[16];
        size_t n = 99;
        EXPECT_FALSE(Base64DecodeChecked(out, text, std::string(text).size(), n));
        // The count is zero even when a good group comes first, as in "TWFuTQ=".
        EXPECT_EQ(n, 0u);
    }
    size_t n = 99;
    // A null target is accepted when there is nothing to decode. With text to decode it gives
    // false, where Base64Decode throws.
    EXPECT_TRUE(Base64DecodeChecked(nullptr, "", 0, n));
    EXPECT_EQ(n, 0u);
    EXPECT_FALSE(Base64DecodeChecked(nullptr, "TWFu", 4, n));
}

// ---------------------------------------------------------------- bzip2

TEST(CompressionTest, RoundTripsGiveTheSourceBytes) {
    // The sources are a single byte, a long run, data that hardly shrinks, and a string with zero
    // bytes that must not be taken for its end.
    const std::string sources[] = {"x", "Man", std::string(100000, 'a'), Noise(300000), Noise(1) + std::string(5, '\0')};
    for (const auto& source : sources) {
        SCOPED_TRACE(source.size());
        CBlob packed;
        ASSERT_TRUE(CompressBuffer(BlobOf(source), packed));
        // A bzip2 stream with the largest block size.
        EXPECT_EQ(StringOf(packed).substr(0, 4), "BZh9");
        CBlob unpacked;
        ASSERT_TRUE(DecompressBuffer(packed, unpacked));
        EXPECT_EQ(StringOf(unpacked), source);
    }
}

TEST(CompressionTest, SmallInputsGiveLargeResults) {
    // Highly compressible: the result is thousands of times the compressed size.
    const std::string source(4 * 1000 * 1000, 'z');
    CBlob packed;
    ASSERT_TRUE(CompressBuffer(BlobOf(source), packed));
    EXPECT_LT(packed.GetSize(), 1000u);
    CBlob unpacked;
    ASSERT_TRUE(DecompressBuffer(packed, unpacked));
    EXPECT_EQ(unpacked.GetSize(), source.size());
    // Compared inside EXPECT_TRUE because EXPECT_EQ would print both four-million-byte strings on
    // failure.
    EXPECT_TRUE(StringOf(unpacked) == source);
}

TEST(CompressionTest, TargetKeepsItsBytesInFront) {
    const CBlob source = BlobOf("some save game text\nsome save game text\n");
    CBlob alone;
    ASSERT_TRUE(CompressBuffer(source, alone));
    CBlob packed = BlobOf("head");
    ASSERT_TRUE(CompressBuffer(source, packed));
    EXPECT_EQ(StringOf(packed), "head" + StringOf(alone));

    CBlob unpacked = BlobOf("head");
    ASSERT_TRUE(DecompressBuffer(alone, unpacked));
    EXPECT_EQ(StringOf(unpacked), "head" + StringOf(source));
}

namespace {

// A repeating pattern whose period (251) is prime: it compresses to almost
// nothing, and no two positions a power of two apart hold the same pattern
// place, so a misplaced or repeated piece of the result shows.
std::string Pattern(size_t n) {
    std::string s(n, '\0');
    // The index is reduced by 251 first and then by 90, which gives characters from '!' to 'z'.
    // Index 89 gives 'z', 90 gives '!' again, 250 gives 'g', and 251 starts the pattern over.
    for (size_t i = 0; i < n; ++i) s[i] = static_cast<char>('!' + i % 251 % 90);
    return s;
}

}  // namespace

TEST(CompressionTest, RoundTripsAcrossTheDecodersGrowthSteps) {
    // A tiny stream's result is decoded 256 KiB at a time into room first
    // reserved for 256 KiB: results of one byte less, exactly and one byte
    // more than one and two such steps.
    for (size_t step : {size_t(256) << 10, size_t(512) << 10}) {
        for (size_t size : {step - 1, step, step + 1}) {
            SCOPED_TRACE(size);
            const std::string source = Pattern(size);
            CBlob packed;
            ASSERT_TRUE(CompressBuffer(BlobOf(source), packed));
            // The growth steps described above apply to a tiny stream, so the test stops if the
            // pattern did not compress to one.
            ASSERT_LT(packed.GetSize(), 4096u);
            CBlob unpacked = BlobOf("head");
            ASSERT_TRUE(DecompressBuffer(packed, unpacked));
            // The four bytes of "head" stay in front, so a result of 262145 bytes makes a target
            // of 262149.
            ASSERT_EQ(unpacked.GetSize(), 4 + size);
            EXPECT_TRUE(StringOf(unpacked) == "head" + source);
        }
    }
}

TEST(CompressionTest, AFailureLateInALongResultLeavesTheTargetUnchanged) {
    // Several 900 kB blocks: the fault shows only after much has been decoded.
    const std::string source = Noise(2500000);
    CBlob packed;
    ASSERT_TRUE(CompressBuffer(BlobOf(source), packed));
    const CBlob truncated = packed.SubBlob(0, packed.GetSize() * 9 / 10);
    CBlob corrupted = packed;
    // Flipping one bit keeps the length, so the fault has to be found in the data. Nine tenths of
    // the way in lies in the third block, after two full ones.
    corrupted.GetData()[packed.GetSize() * 9 / 10] ^= 0x10;
    // The cast gives both list entries the same type; a const and a non-const pointer together
    // would not compile here.
    for (const CBlob* input : {&truncated, static_cast<const CBlob*>(&corrupted)}) {
        SCOPED_TRACE(input == &truncated ? "truncated" : "corrupted");
        CBlob target = BlobOf("t");
        EXPECT_FALSE(DecompressBuffer(*input, target));
        EXPECT_EQ(StringOf(target), "t");
    }
}

TEST(CompressionTest, EmptyOrBrokenInputIsRefusedAndTheTargetUnchanged) {
    CBlob packed;
    ASSERT_TRUE(CompressBuffer(BlobOf(Noise(5000)), packed));
    // A bzip2 stream ends with a six-byte marker and a four-byte checksum, so this cut leaves the
    // block data whole and damages only the ending.
    const CBlob truncated = packed.SubBlob(0, packed.GetSize() - 10);
    CBlob corrupted = packed;
    corrupted.GetData()[packed.GetSize() / 2] ^= 0x55;
    const CBlob inputs[] = {CBlob(), BlobOf("not bzip2 at all"), truncated, corrupted};
    for (const auto& input : inputs) {
        SCOPED_TRACE(input.GetSize());
        CBlob target = BlobOf("t");
        EXPECT_FALSE(DecompressBuffer(input, target));
        EXPECT_EQ(StringOf(target), "t");
    }
    CBlob target = BlobOf("t");
    EXPECT_FALSE(CompressBuffer(CBlob(), target));
    EXPECT_EQ(StringOf(target), "t");
}

namespace {

// A string of every byte of a literal, zeros included.
template <size_t N>
std::string Literal(const char (&bytes)[N]) {
    // N counts the literal's own terminating zero, which is left out. Building the string from the
    // pointer alone would stop at the first zero byte in the data.
    return std::string(bytes, N - 1);
}

// The compressed forms of 100,000,000 and 100,000,001 zero bytes.
const std::string kZerosCommon = Literal(
    "\x42\x5A\x68\x39\x31\x41\x59\x26\x53\x59\x0E\x09\xE2\xDF\x01\x5F\x8E\x40\x00\xC0\x00\x00\x08\x20\x00\x30\x80"
    "\x4D\x46\x42\xA0\x25\xA9\x0A\x80\x97\x31\x41\x59\x26\x53\x59\x0E\x09\xE2\xDF\x01\x5F\x8E\x40\x00\xC0\x00\x00"
    "\x08\x20\x00\x30\x80\x4D\x46\x42\xA0\x25\xA9\x0A\x80\x97\x31\x41\x59\x26\x53\x59");
// Strings in one source file are initialised in order of definition, so kZerosCommon must stay
// above the two constants built from it.
const std::string kLimitZeros = kZerosCommon + Literal(
    "\xC4\x60\x0A\x55\x00\x3E\xD1\x40\x02\xC0\x00\x00\x40\x00\x08\x20\x00\x30\xCC\x09\xAA\x69\xA5\x48\x83\x6A\x2A"
    "\x44\x1E\x2E\xE4\x8A\x70\xA1\x21\xC0\xA8\x89\x2E");
const std::string kOverLimitZeros = kZerosCommon + Literal(
    "\x9F\x73\xF3\x0E\x00\x3E\xD1\x40\x02\xC0\x00\x00\x20\x00\x08\x20\x00\x30\xCC\x09\xAA\x69\xA5\x48\x83\x6A\x2A"
    "\x44\x1E\x2E\xE4\x8A\x70\xA1\x21\x76\x8F\x7B\x98");

}  // namespace

TEST(CompressionTest, CompressedBytesAreTheStandardStream) {
    CBlob packed;
    // The round trips would still pass if both directions shared the same mistake; comparing with
    // fixed bytes would not.
    ASSERT_TRUE(CompressBuffer(BlobOf("Man"), packed));
    EXPECT_EQ(StringOf(packed), Literal("\x42\x5A\x68\x39\x31\x41\x59\x26\x53\x59\x15\x18\x24\xB7\x00\x00\x00\x05"
                                     "\x00\x00\x02\x20\x01\x20\x00\x21\x98\x19\x84\x61\x77\x24\x53\x85\x09\x01"
                                     "\x51\x82\x4B\x70"));
}

TEST(CompressionTest, ResultsUpToTheLimitFitAndNoLonger) {
    ASSERT_EQ(kLimitZeros.size(), 113u);
    ASSERT_EQ(kOverLimitZeros.size(), 113u);
    CBlob target = BlobOf("t");
    // The refused stream goes first, so the same one-byte target also serves the successful call
    // below.
    EXPECT_FALSE(DecompressBuffer(BlobOf(kOverLimitZeros), target));
    EXPECT_EQ(StringOf(target), "t");

    ASSERT_TRUE(DecompressBuffer(BlobOf(kLimitZeros), target));
    // The limit counts the decoded bytes only: the byte already in the target comes on top of it.
    ASSERT_EQ(target.GetSize(), kCompressionResultLimit + 1);
    EXPECT_EQ(target.GetData()[0], 't');
    // All zeros after the held byte: the first is 0 and each equals the next.
    const uint8_t* data = target.GetData();
    EXPECT_EQ(data[1], 0);
    // The two ranges overlap, which memcmp allows because it only reads. A target of five bytes
    // would compare three pairs: 1 with 2, 2 with 3, and 3 with 4.
    EXPECT_EQ(std::memcmp(data + 1, data + 2, target.GetSize() - 2), 0);
}

TEST(CompressionTest, AStreamOfNothingDecompressesToNothing) {
    // Header, end-of-stream marker and a zero checksum: a valid empty stream.
    const CBlob empty = BlobOf(std::string("BZh9\x17\x72\x45\x38\x50\x90\x00\x00\x00\x00", 14));
    CBlob target = BlobOf("t");
    // Success with nothing appended differs from an input of no bytes at all, which
    // DecompressBuffer refuses.
    EXPECT_TRUE(DecompressBuffer(empty, target));
    EXPECT_EQ(StringOf(target), "t");
}

TEST(CompressionTest, ABufferCanBeItsOwnTarget) {
    CBlob blob = BlobOf("abcabcabc");
    // The result is appended to the very buffer being read, so the source bytes must survive the
    // target's growth. Afterwards the blob holds the nine source bytes followed by the stream.
    ASSERT_TRUE(CompressBuffer(blob, blob));
    const CBlob packed = blob.SubBlob(9, blob.GetSize());
    // The blob now holds the source, the stream and the source again, so its last nine bytes are
    // the decoded ones.
    ASSERT_TRUE(DecompressBuffer(packed, blob));
    EXPECT_EQ(StringOf(blob.SubBlob(blob.GetSize() - 9, blob.GetSize())), "abcabcabc");
    CBlob self = packed;
    ASSERT_TRUE(DecompressBuffer(self, self));
    EXPECT_EQ(StringOf(self), StringOf(packed) + "abcabcabc");
}
