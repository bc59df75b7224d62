/*
 * Keeps a texture's size at one pixel or more and stamps each creation and change with a fresh
 * number from counters shared by all textures.
 */
#include "platform/render/Texture.h"

#include <algorithm>

namespace engine {
namespace {
std::uint64_t nextId = 1;
std::uint64_t nextTextureVersion = 1;
}  // namespace

Texture::Texture(int width, int height)
    : _width(std::max(1, width)),
      _height(std::max(1, height)),
      _id(nextId++),
      _version(nextTextureVersion++) {}

void Texture::Touch() { _version = nextTextureVersion++; }

void Texture::SetSize(int width, int height) {
    _width = std::max(1, width);
    _height = std::max(1, height);
    Touch();
}

}  // namespace engine
