/*
 * Chooses the pooled texture's implementation once, from the description's target:
 * GL_TEXTURE_CUBE_MAP makes a cube map, any other target a 2D texture.
 */
#include "engine/texture_allocation_proxy.h"

#include "engine/cube_map_texture_object.h"
#include "engine/texture_object.h"

namespace tolvek {
namespace {

std::shared_ptr<ITextureObject> make_texture(const TextureSpec& key) {
  if (key.target == GL_TEXTURE_CUBE_MAP) return std::make_shared<CubeMapTextureObject>(key);
  return std::make_shared<TextureObject>(key);
}

}  // namespace

TextureAllocationProxy::TextureAllocationProxy(const TextureSpec& key)
    : inner_(make_texture(key)) {}

}  // namespace tolvek
