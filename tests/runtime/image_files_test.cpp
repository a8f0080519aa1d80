// Every image of the table exists as a PNG strip of its frames, and the files
// the SDL build loads beside the table (icon, house ad) have their sizes.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "runtime/image_table.hpp"
#include "support/fresh_dir.hpp"

namespace {

const std::filesystem::path assets = std::filesystem::path(KENO_SOURCE_DIR) / "assets";

struct PngSize {
  std::uint32_t width, height;
};

std::uint32_t big_endian(const unsigned char* p) {
  return static_cast<std::uint32_t>(p[0]) << 24 | static_cast<std::uint32_t>(p[1]) << 16 |
         static_cast<std::uint32_t>(p[2]) << 8 | static_cast<std::uint32_t>(p[3]);
}

// The size from the IHDR chunk, which a PNG must carry first; nothing when the
// file is missing or is not a PNG.
std::optional<PngSize> png_size(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::array<unsigned char, 24> head{};
  if (!in.read(reinterpret_cast<char*>(head.data()), head.size())) return std::nullopt;
  static constexpr unsigned char signature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  for (std::size_t i = 0; i < sizeof signature; ++i)
    if (head[i] != signature[i]) return std::nullopt;
  if (big_endian(&head[8]) != 13) return std::nullopt;
  if (std::string(reinterpret_cast<const char*>(&head[12]), 4) != "IHDR") return std::nullopt;
  return PngSize{big_endian(&head[16]), big_endian(&head[20])};
}

TEST(ImageFiles, EveryImageOfTheTableIsAStripOfItsFrames) {
  ASSERT_FALSE(keno::image_table().empty());
  for (const keno::ImageInfo& info : keno::image_table()) {
    const std::string name(info.name);
    const auto size = png_size(assets / "images" / (name + ".png"));
    ASSERT_TRUE(size) << name << ".png is missing or not a PNG";
    EXPECT_EQ(size->width, static_cast<std::uint32_t>(info.frames * info.width)) << name;
    EXPECT_EQ(size->height, static_cast<std::uint32_t>(info.height)) << name;
  }
}

TEST(ImageFiles, IconAndHouseAdHaveTheirSizes) {
  struct Case {
    std::filesystem::path path;
    std::uint32_t width, height;
  };
  for (const Case& c : {Case{assets / "images" / "icon.png", 128, 128},
                        Case{assets / "ads" / "house_ad.png", 960, 640}}) {
    const auto size = png_size(c.path);
    ASSERT_TRUE(size) << c.path;
    EXPECT_EQ(size->width, c.width) << c.path;
    EXPECT_EQ(size->height, c.height) << c.path;
  }
}

TEST(ImageFiles, ReaderRefusesWhatIsNotAPng) {
  const auto dir = keno::test::fresh_dir();
  const auto path = dir / "not-a-png.png";
  {
    std::ofstream out(path, std::ios::binary);
    out << "GIF89a and then some more bytes to read";
  }
  EXPECT_FALSE(png_size(path));
  EXPECT_FALSE(png_size(assets / "images" / "no-such-image.png"));
  std::filesystem::remove_all(dir);
}

}  // namespace
