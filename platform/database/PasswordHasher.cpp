/*
 * Hashes and checks passwords with libsodium's Argon2id string format. The stored text carries its
 * own salt and costs, so Verify needs neither limit and hashes made under other limits still
 * check.
 */
#include <sodium.h>

#include <string_view>

#include "platform/database/Database.h"

namespace {

class CSodiumPasswordHasher final : public CPasswordHasher {
public:
    // Costs below the floor are raised and KiB become bytes: limits of 0 and 4 give one pass and
    // 8192 bytes.
    CSodiumPasswordHasher(int opsLimit, int memoryKib)
        : m_ops(static_cast<unsigned long long>(opsLimit < 1 ? 1 : opsLimit)),
          m_memory(static_cast<size_t>(memoryKib < 8 ? 8 : memoryKib) * 1024u) {
        if (sodium_init() < 0) throw CDatabaseException(__LINE__, "passwordhasher", "libsodium failed to start");
    }
    std::string Hash(const std::string& secret) const override {
        char out[crypto_pwhash_STRBYTES];
        if (crypto_pwhash_str_alg(out, secret.data(), secret.size(), m_ops, m_memory, crypto_pwhash_ALG_ARGON2ID13) != 0)
            throw CDatabaseException(__LINE__, "passwordhasher", "Hashing a password ran out of memory");
        return out;
    }
    bool Verify(const std::string& stored, const std::string& secret) const override {
        if (!IsHash(stored)) return false;
        return crypto_pwhash_str_verify(stored.c_str(), secret.data(), secret.size()) == 0;
    }
    bool IsHash(const std::string& stored) const override {
        // The size must stay below crypto_pwhash_STRBYTES because that count includes the
        // terminating zero.
        return std::string_view(stored).starts_with("$argon2id$") && stored.size() < crypto_pwhash_STRBYTES;
    }

private:
    unsigned long long m_ops;
    size_t m_memory;
};

}  // namespace

std::unique_ptr<CPasswordHasher> MakePasswordHasher(int opsLimit, int memoryKib) {
    return std::make_unique<CSodiumPasswordHasher>(opsLimit, memoryKib);
}
