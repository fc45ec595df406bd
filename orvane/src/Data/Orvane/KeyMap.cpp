// KeyMap's data-type record for the generic walk.
#include "KeyMap.hpp"

namespace orvane {

const platform::DataType& keyMapDataType() {
  static const platform::DataType t =
      platform::algebraicType("Data.Orvane.KeyMap.KeyMap", {{"KeyMap", {"unKeyMap"}}});
  return t;
}

}  // namespace orvane
