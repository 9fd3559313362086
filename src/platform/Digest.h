#pragma once
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace engine {

// SHA-256 of the bytes, as 64 lowercase hexadecimal digits (two per byte, in digest order).
std::string sha256Hex(std::string_view bytes);

// The indented text of a JSON value: members in their stored order, four spaces per level, no
// newline at the end. The same value always gives the same text, which the save file's digest
// relies on. Text that is not valid UTF-8 is written with replacement characters, never thrown.
std::string indentedJson(const nlohmann::ordered_json& value);

}  // namespace engine
