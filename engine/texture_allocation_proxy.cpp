#include "engine/texture_allocation_proxy.h"

#include "engine/cube_map_texture_object.h"
#include "engine/texture_object.h"

namespace tolvek {
namespace {

std::shared_ptr<ITextureObject> make_texture(const TextureSpec& spec) {
  if (spec.target == GL_TEXTURE_CUBE_MAP) return std::make_shared<CubeMapTextureObject>(spec);
  return std::make_shared<TextureObject>(spec);
}

}  // namespace

TextureAllocationProxy::TextureAllocationProxy(const TextureSpec& spec)
    : inner_(make_texture(spec)) {}

}  // namespace tolvek
