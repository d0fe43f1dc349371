// Which entry image types name an image.
#include <gtest/gtest.h>

#include "app/package/package_image_type.h"

namespace {

// Types 1 to 6 name an image (6 one to skip); 0 and everything from 7 on
// name none.
TEST(PackageImageType, OnlyOneToSixNameAnImage) {
  for (unsigned type = 0; type <= 255; ++type) {
    EXPECT_EQ(IsInvalidImageType(static_cast<uint8_t>(type)), type == 0 || type >= 7) << type;
  }
}

}  // namespace
