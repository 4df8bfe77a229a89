#pragma once
// A width and height pair: layer, composition and height-map sizes.

namespace tolvek {

template <typename T>
struct TSize2D {
  T width{};
  T height{};
};

}  // namespace tolvek
