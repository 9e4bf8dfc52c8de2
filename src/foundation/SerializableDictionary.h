#pragma once
// A dictionary the serialiser can store: before serialising, its entries
// are copied into the parallel lists keys and values; after deserialising,
// the dictionary is rebuilt from them.

#include <cstddef>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace Zorvik {

template <class K, class V>
class SerializableDictionary : public std::map<K, V> {
public:
    void OnBeforeSerialize() {
        keys.clear();
        values.clear();
        for (const auto& [key, value] : *this) {
            keys.push_back(key);
            values.push_back(value);
        }
    }

    // std::runtime_error when the lists differ in length; std::invalid_argument
    // on a repeated key.
    void OnAfterDeserialize() {
        this->clear();
        if (keys.size() != values.size())
            throw std::runtime_error("there are " + std::to_string(keys.size()) + " keys and " +
                                     std::to_string(values.size()) +
                                     " values after deserialization. Make sure that both key and value types are "
                                     "serializable.");
        for (std::size_t i = 0; i < keys.size(); ++i)
            if (!this->emplace(keys[i], values[i]).second)
                throw std::invalid_argument("An item with the same key has already been added.");
    }

    std::vector<K> keys;
    std::vector<V> values;
};

}  // namespace Zorvik
