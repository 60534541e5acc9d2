#include "prep/hmac_sha256.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace rwd {
namespace {

std::string hex(const Sha256Digest& digest, std::size_t bytes = 32) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out;
    for (std::size_t i = 0; i < bytes; ++i) {
        out += kDigits[digest[i] >> 4];
        out += kDigits[digest[i] & 0xF];
    }
    return out;
}

std::vector<unsigned char> repeated(unsigned char byte, std::size_t n) {
    return std::vector<unsigned char>(n, byte);
}

std::string as_text(const std::vector<unsigned char>& bytes) {
    return std::string(bytes.begin(), bytes.end());
}

struct RfcCase {
    int number;
    std::vector<unsigned char> key;
    std::string data;
    std::string mac;  // case 5 gives only the first 128 bits
};

std::vector<unsigned char> counting_key() {
    std::vector<unsigned char> key;
    for (unsigned char b = 1; b <= 25; ++b)
        key.push_back(b);
    return key;
}

// RFC 4231, test cases 1 to 7.
const std::vector<RfcCase> kRfc4231 = {
    {1, repeated(0x0b, 20), "Hi There",
     "b0344c61d8db38535ca8afceaf0bf12b881dc200c9833da726e9376c2e32cff7"},
    {2,
     {'J', 'e', 'f', 'e'},
     "what do ya want for nothing?",
     "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843"},
    {3, repeated(0xaa, 20), as_text(repeated(0xdd, 50)),
     "773ea91e36800e46854db8ebd09181a72959098b3ef8c122d9635514ced565fe"},
    {4, counting_key(), as_text(repeated(0xcd, 50)),
     "82558a389a443c0ea4cc819899f2083a85f0faa3e578f8077a2e3ff46729665b"},
    {5, repeated(0x0c, 20), "Test With Truncation", "a3b6167473100ee06e0c796c2955552b"},
    {6, repeated(0xaa, 131), "Test Using Larger Than Block-Size Key - Hash Key First",
     "60e431591ee0b67f0d8a26aacbf5b77f8e0bc6213728c5140546040f0ee37f54"},
    {7, repeated(0xaa, 131),
     "This is a test using a larger than block-size key and a larger than block-size data. "
     "The key needs to be hashed before being used by the HMAC algorithm.",
     "9b09ffa71b942fcb27635fbcd5b0e944bfdc63644f0713938a7f51535c3a35e2"},
};

TEST(HmacSha256, GivesTheRfc4231Results) {
    for (const RfcCase& c : kRfc4231) {
        const Sha256Digest mac = hmac_sha256(c.key, c.data);
        EXPECT_EQ(hex(mac, c.mac.size() / 2), c.mac) << "case " << c.number;
    }
}

TEST(HmacSha256, AnAbsorbedPrefixActsAsTheMessagesStartForEveryDigest) {
    const std::vector<unsigned char> key = repeated(0xaa, 131);
    HmacSha256 mac(key);
    mac.absorb("Test Using Larger ");
    const std::string rest = "Than Block-Size Key - Hash Key First";
    EXPECT_EQ(hex(mac.digest(rest)), kRfc4231[5].mac);
    EXPECT_EQ(hex(mac.digest(rest)), kRfc4231[5].mac) << "the keyed state is copied, not used up";
    EXPECT_NE(hex(mac.digest("other")), kRfc4231[5].mac);
}

TEST(Sha256, HashesTheFips180Example) {
    const std::string abc = "abc";
    const std::vector<unsigned char> bytes(abc.begin(), abc.end());
    EXPECT_EQ(hex(sha256(bytes)),
              "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
}

}  // namespace
}  // namespace rwd
