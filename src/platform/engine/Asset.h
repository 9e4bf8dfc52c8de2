#pragma once
// Base of everything Resources hands out (text, object templates, and the
// media types other areas add). Assets are shared and, once loaded, never
// change, so one loaded copy serves every caller.

#include <string>
#include <utility>

namespace Engine {

class Asset {
public:
    virtual ~Asset() = default;
    Asset(const Asset&) = delete;
    Asset& operator=(const Asset&) = delete;

    // The file name without its last extension ("Preboot" for "Preboot.json").
    const std::string& name() const noexcept { return m_name; }

protected:
    explicit Asset(std::string name) : m_name(std::move(name)) {}

private:
    std::string m_name;
};

}  // namespace Engine
