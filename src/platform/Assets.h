#pragma once
#include <string>

namespace engine {

// Authored content that scene data names: a picture (sprite) or a sound clip. Both are named
// handles; the player resolves the name to a file under assets/ when it draws or plays them.
struct Picture {
    std::string name;
    bool valid() const { return !name.empty(); }
    friend bool operator==(const Picture&, const Picture&) = default;
};

struct SoundClip {
    std::string name;
    bool valid() const { return !name.empty(); }
    friend bool operator==(const SoundClip&, const SoundClip&) = default;
};

enum class AssetKind { Picture, Sound };

}  // namespace engine
