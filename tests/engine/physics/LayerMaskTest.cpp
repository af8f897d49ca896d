// Layer names, indices and masks.
#include <gtest/gtest.h>

#include "engine/physics/LayerMask.h"
#include "engine/platform/Debug.h"

using namespace engine;

// Checks the layer table both ways, name to index and index to name, and the masks built from
// names, where layer n is bit n. An unknown name gives -1, an index without a name gives an empty
// string, and an unknown name in a mask adds no bit but logs a warning.
TEST(LayerMaskTest, NamesAndIndicesRoundTrip) {
    const std::pair<const char*, int> layers[] = {{"Default", 0}, {"Ignore Raycast", 2}, {"UI", 5}, {"PLAYER", 8}, {"Chunk", 9}};
    int all = 0;
    for (const auto& [name, index] : layers) {
        EXPECT_EQ(LayerMask::NameToLayer(name), index) << name;
        EXPECT_EQ(LayerMask::LayerToName(index), name);
        EXPECT_EQ(LayerMask::GetMask(name), 1 << index);
        all |= 1 << index;
    }
    // Bits 0, 2, 5, 8 and 9 together: 1 + 4 + 32 + 256 + 512 = 805.
    EXPECT_EQ(LayerMask::GetMask("Default", "Ignore Raycast", "UI", "PLAYER", "Chunk"), all);
}

TEST(LayerMaskTest, UnknownNamesAreLoggedAndLeftOut) {
    LogCapture log;
    EXPECT_EQ(LayerMask::NameToLayer("chunk"), -1) << "names are case-sensitive";
    EXPECT_EQ(LayerMask::LayerToName(31), "");
    EXPECT_EQ(LayerMask::GetMask("Chunk", "Water"), 1 << 9);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "Water"));
}
