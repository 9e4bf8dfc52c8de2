#pragma once
// An Android audio device as the platform describes it (AudioDeviceInfo):
// product name, device type and the sample rates it lists (none: any rate).

#include <string>
#include <utility>
#include <vector>

namespace Engine {

class AudioDeviceInfo {
public:
    AudioDeviceInfo(std::string productName, int type, std::vector<int> sampleRates)
        : m_productName(std::move(productName)), m_type(type), m_sampleRates(std::move(sampleRates)) {}

    const std::string& getProductName() const noexcept { return m_productName; }
    std::string toString() const { return m_productName; }
    int getType() const noexcept { return m_type; }
    const std::vector<int>& getSampleRates() const noexcept { return m_sampleRates; }

private:
    std::string m_productName;
    int m_type;
    std::vector<int> m_sampleRates;
};

}  // namespace Engine
