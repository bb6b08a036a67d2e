#pragma once
// The datagram transport over the reliable-UDP library: the Linux system
// hands it out to the network endpoints.
#include <memory>
#include <string>

#include "system/NetTransport.h"

class CEnetTransport final : public CNetTransport {
public:
    bool Initialise() override;
    int32_t GetInitialisationCount() const override { return m_initialisations; }
    std::unique_ptr<CNetHost> CreateHost(const SNetHostDescription& description) override;
    bool ResolveAddress(const std::string& text, uint32_t& address) override;
    std::string GetLocalHostName() override;
    std::string GetLocalAddressText() override;

private:
    int32_t m_initialisations = 0;
    std::string m_localHostName;
    std::string m_localAddressText;
};
