// The BIOS region rebuilt around a new image file and downloaded, checked
// byte by byte against regions put together here from the same pieces:
// which piece comes from where, in which order, with which indicator and
// checksum; and that an unreadable region is never overwritten.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/images/bios_region.h"
#include "app/images/image_download.h"
#include "card_fixture.h"
#include "emu/controller/handlers.h"
#include "rom_fixtures.h"

namespace {

using rom_test::Component;
using rom_test::Join;
using rom_test::Resummed;
using rom_test::RomImage;
using rom_test::RomFields;
using rom_test::WithIndicator;
using Bytes = std::vector<uint8_t>;

constexpr uint8_t kUpload = 0x12;
constexpr uint8_t kDownload = 0x09;

RomFields Fields(uint8_t codeType, uint16_t units, uint16_t deviceId, uint8_t indicator, uint8_t seed) {
  RomFields fields;
  fields.codeType = codeType;
  fields.units = units;
  fields.deviceId = deviceId;
  fields.indicator = indicator;
  fields.codeRevision = static_cast<uint16_t>(0x0800 + seed);
  fields.pcirOffset = codeType == 3 ? 0x1C : 0x40;
  fields.seed = seed;
  return fields;
}

// An image whose checksum byte is wrong, as an image is after its device ID
// was rewritten in memory: the assembly must recompute it.
Bytes Unsummed(Bytes image) {
  image[0x100] ^= 0x5A;
  return image;
}

struct Pieces {
  // What the card holds now.
  Bytes legacy = RomImage(Fields(0, 4, 0x7E, 0, 1));
  Bytes secondLegacy = RomImage(Fields(0, 2, 0x7E, 0, 2));
  Bytes uefi = Unsummed(RomImage(Fields(3, 3, 0x7E, 0x80, 3)));
  Bytes g10[4] = {Component(0x10, 0x102, 0x200, 10), Component(0x10, 0x110, 0x180, 11),
                  Component(0x10, 0x112, 0x100, 12), Component(0x10, 0x113, 0x80, 13)};
  Bytes g30[2] = {Component(0x30, 0x102, 0x100, 20), Component(0x30, 0x113, 0x100, 21)};
  // What new files bring.
  Bytes newLegacy = RomImage(Fields(0, 5, 0x7E, 0x80, 30));
  Bytes companionLegacy = RomImage(Fields(0, 5, 0x7F, 0x80, 31));
  Bytes otherLegacy = RomImage(Fields(0, 5, 0x70, 0x80, 32));
  Bytes newUefi = RomImage(Fields(3, 2, 0x7E, 0x80, 33));
  Bytes newTypeOne = RomImage(Fields(1, 2, 0x7E, 0x80, 34));
  // New components, in file order 0x113, 0x102, 0x112, 0x110.
  Bytes newG10[4] = {Component(0x10, 0x113, 0x100, 40), Component(0x10, 0x102, 0x100, 41),
                     Component(0x10, 0x112, 0x100, 42), Component(0x10, 0x110, 0x100, 43)};
  Bytes newG30[4] = {Component(0x30, 0x113, 0x80, 50), Component(0x30, 0x102, 0x80, 51),
                     Component(0x30, 0x112, 0x80, 52), Component(0x30, 0x110, 0x80, 53)};

  Bytes CurrentG10() const { return Join({g10[0], g10[1], g10[2], g10[3]}); }
  Bytes CurrentG30() const { return Join({g30[0], g30[1]}); }
  Bytes Current() const { return Join({legacy, uefi, CurrentG10(), CurrentG30()}); }
  // 0x102, 0x110, 0x112, 0x113 of group 0x10; 0x102, 0x112, 0x110, 0x113 of 0x30.
  Bytes NewG10InOrder() const { return Join({newG10[1], newG10[3], newG10[2], newG10[0]}); }
  Bytes NewG30InOrder() const { return Join({newG30[1], newG30[2], newG30[3], newG30[0]}); }
  Bytes NewG10File() const { return Join({newG10[0], newG10[1], newG10[2], newG10[3]}); }
  Bytes NewG30File() const { return Join({newG30[0], newG30[1], newG30[2], newG30[3]}); }
};

struct AssemblyCase {
  const char* name;
  Bytes current;
  Bytes file;
  std::vector<Bytes> images;  // the option-ROM pieces expected, in order
  Bytes components;           // then these bytes
};

std::vector<AssemblyCase> AssemblyCases() {
  const Pieces p;
  const Bytes legacyFile = Join({p.newLegacy, p.NewG10File(), p.NewG30File()});
  const Bytes companionFile = Join({p.companionLegacy, p.NewG10File()});
  // A companion file of two images: a legacy BIOS (its chain goes on) and a
  // UEFI driver that ends the file's chain, then components.
  const Bytes companionPair = Join({WithIndicator(p.companionLegacy, 0), p.newUefi, p.NewG10File()});
  return {
      // Same device ID, no second legacy image in the region: the new image
      // and its group 0x10 components replace the current ones; the UEFI
      // driver stays, its checksum recomputed and its indicator kept.
      {"new legacy for the same device", p.Current(), legacyFile,
       {WithIndicator(p.newLegacy, 0), Resummed(p.uefi)},
       Join({p.NewG10InOrder(), p.CurrentG30()})},
      // A plain legacy BIOS file carries no components: the group 0x10
      // components it would bring stay as the region has them.
      {"new legacy without components", p.Current(), p.newLegacy,
       {WithIndicator(p.newLegacy, 0), Resummed(p.uefi)}, Join({p.CurrentG10(), p.CurrentG30()})},
      // Same device ID with a second legacy image: that image stays behind
      // the new one, and so do the current components.
      {"second legacy image kept", Join({p.legacy, p.secondLegacy, p.uefi, p.CurrentG10(), p.CurrentG30()}),
       legacyFile, {WithIndicator(p.newLegacy, 0), Resummed(p.secondLegacy), Resummed(p.uefi)},
       Join({p.CurrentG10(), p.CurrentG30()})},
      // Device ID one above the region's: the region's image first, then
      // the new file's image as the extra image; the file's components
      // stay out (the region keeps its own).
      {"companion device", p.Current(), companionFile,
       {Resummed(p.legacy), WithIndicator(p.companionLegacy, 0), Resummed(p.uefi)},
       Join({p.CurrentG10(), p.CurrentG30()})},
      // The companion file holds two images: both follow the region's
      // legacy image, each with its own checksum, and the chain goes on
      // through the file's UEFI driver to the region's, which ends it.
      {"companion device, file of two images", p.Current(), companionPair,
       {Resummed(p.legacy), WithIndicator(p.companionLegacy, 0), WithIndicator(p.newUefi, 0), Resummed(p.uefi)},
       Join({p.CurrentG10(), p.CurrentG30()})},
      // Nothing follows the file's images: the file's own last image ends
      // the chain, its first does not, and the components lie after it.
      {"companion device, file of two images, region without UEFI",
       Join({WithIndicator(p.legacy, 0x80), p.CurrentG10()}), companionPair,
       {Resummed(p.legacy), WithIndicator(p.companionLegacy, 0), Resummed(p.newUefi)}, Join({p.CurrentG10()})},
      // Any other device ID: the new image first, the region's behind it.
      {"other device", p.Current(), Join({p.otherLegacy, p.NewG10File()}),
       {WithIndicator(p.otherLegacy, 0), Resummed(p.legacy), Resummed(p.uefi)},
       Join({p.NewG10InOrder(), p.CurrentG30()})},
      {"region without a legacy image", Join({p.uefi, p.CurrentG10()}), legacyFile,
       {WithIndicator(p.newLegacy, 0), Resummed(p.uefi)}, Join({p.NewG10InOrder()})},
      // A new UEFI driver keeps the legacy image and brings the group 0x30
      // components; its own indicator stays.
      {"new UEFI driver", p.Current(), Join({p.newUefi, p.NewG30File(), p.NewG10File()}),
       {Resummed(p.legacy), Resummed(p.newUefi)}, Join({p.CurrentG10(), p.NewG30InOrder()})},
      // The last piece ends the chain even when its source gave it no
      // last-image indicator.
      {"last piece without an indicator", Join({WithIndicator(p.legacy, 0x80), p.CurrentG10()}),
       WithIndicator(p.newUefi, 0), {Resummed(p.legacy), WithIndicator(p.newUefi, 0x80)}, Join({p.CurrentG10()})},
      // An image of code type 1 goes last; the UEFI driver before it loses
      // its last-image indicator.
      {"new code type 1 image", p.Current(), p.newTypeOne,
       {Resummed(p.legacy), WithIndicator(p.uefi, 0), Resummed(p.newTypeOne)},
       Join({p.CurrentG10(), p.CurrentG30()})},
  };
}

// Where each piece of the rebuilt region comes from, row by row: the
// legacy image L, the extra legacy image X, the UEFI image E, the image of
// code type 1 T and the components of both groups. K is the code type of
// the new file's first image; D and d the device IDs of the new file's first
// image and of the region's legacy image.
enum class From { kAbsent, kNew, kCurrent };
enum class ExtraFrom { kAbsent, kCurrentSecond, kCurrentFirst, kFileChain };

constexpr From A = From::kAbsent;
constexpr From N = From::kNew;
constexpr From C = From::kCurrent;

// The pieces a region or a file is made of, each one of its kind distinct.
struct SourcePieces {
  Bytes legacy = RomImage(Fields(0, 4, 0x7E, 0, 1));
  Bytes secondLegacy = RomImage(Fields(0, 2, 0x7E, 0, 2));
  Bytes uefi = RomImage(Fields(3, 3, 0x7E, 0x80, 3));
  Bytes uefiFollowed = RomImage(Fields(3, 3, 0x7E, 0, 4));  // as a region holds it before T
  Bytes typeOne = RomImage(Fields(1, 2, 0x7E, 0x80, 5));
  Bytes sameDevice = RomImage(Fields(0, 5, 0x7E, 0x80, 30));
  Bytes companion = RomImage(Fields(0, 5, 0x7F, 0x80, 31));
  Bytes otherDevice = RomImage(Fields(0, 5, 0x70, 0x80, 32));
  Bytes newUefi = RomImage(Fields(3, 2, 0x7E, 0x80, 33));
  Bytes newTypeOne = RomImage(Fields(1, 2, 0x7E, 0x80, 34));
  // Components by group and ID, in the order the region keeps them:
  // group 0x10 0x102, 0x110, 0x112, 0x113; group 0x30 0x102, 0x112, 0x110, 0x113.
  static constexpr uint16_t kG10[4] = {0x102, 0x110, 0x112, 0x113};
  static constexpr uint16_t kG30[4] = {0x102, 0x112, 0x110, 0x113};
  Bytes Current10(int i) const { return Component(0x10, kG10[i], 0x200, static_cast<uint8_t>(10 + i)); }
  Bytes Current30(int i) const { return Component(0x30, kG30[i], 0x180, static_cast<uint8_t>(20 + i)); }
  Bytes New10(int i) const { return Component(0x10, kG10[i], 0x100, static_cast<uint8_t>(40 + i)); }
  Bytes New30(int i) const { return Component(0x30, kG30[i], 0x80, static_cast<uint8_t>(50 + i)); }
  // The components of a group whose bit (1 << i) is set, in the order given.
  Bytes Components(bool isNew, bool g10, unsigned mask, const std::vector<int>& order) const {
    Bytes all;
    for (int i : order) {
      if ((mask & (1u << i)) == 0) continue;
      Bytes one = isNew ? (g10 ? New10(i) : New30(i)) : (g10 ? Current10(i) : Current30(i));
      all.insert(all.end(), one.begin(), one.end());
    }
    return all;
  }
  // A file keeps its components in an order of its own.
  Bytes NewFileComponents(unsigned mask10, unsigned mask30) const {
    return Join({Components(true, true, mask10, {3, 0, 2, 1}), Components(true, false, mask30, {2, 3, 0, 1})});
  }
  Bytes CurrentComponents(unsigned mask10 = 0xF, unsigned mask30 = 0xF) const {
    return Join({Components(false, true, mask10, {0, 1, 2, 3}), Components(false, false, mask30, {0, 1, 2, 3})});
  }
};

struct SourceRow {
  const char* name;
  Bytes current;
  Bytes file;
  Bytes newLegacy;  // the legacy image of the file, for L = new
  From legacy;
  ExtraFrom extra;
  From uefi;
  From typeOne;
  From g10[4];  // 0x102, 0x110, 0x112, 0x113
  From g30[4];  // 0x102, 0x112, 0x110, 0x113
};

std::vector<SourceRow> SourceRows() {
  const SourcePieces p;
  const Bytes region = Join({p.legacy, p.uefi, p.CurrentComponents()});
  const Bytes allNew = p.NewFileComponents(0xF, 0xF);
  using E = ExtraFrom;
  return {
      // K = 0, the region without a legacy image: X is not looked up, so it
      // is absent and group 0x10 comes from the file.
      {"K=0, no legacy image in the region", Join({p.uefi, p.CurrentComponents()}),
       Join({p.sameDevice, allNew}), p.sameDevice, N, E::kAbsent, C, A, {N, N, N, N}, {C, C, C, C}},
      // K = 0, D = d and no second legacy image: X absent, group 0x10 from
      // the file, group 0x30 from the region.
      {"K=0, D=d, X absent", region, Join({p.sameDevice, allNew}), p.sameDevice, N, E::kAbsent, C, A,
       {N, N, N, N}, {C, C, C, C}},
      // A component of the group that the file lacks is the region's own:
      // the group is never emptied by a file that does not carry it.
      {"K=0, D=d, X absent, file without components", region, p.sameDevice, p.sameDevice, N, E::kAbsent, C, A,
       {C, C, C, C}, {C, C, C, C}},
      {"K=0, D=d, X absent, file with group 0x10 0x110 and 0x113 only", region,
       Join({p.sameDevice, p.NewFileComponents(0xA, 0xF)}), p.sameDevice, N, E::kAbsent, C, A, {C, N, C, N},
       {C, C, C, C}},
      // A component that neither has stays absent.
      {"K=0, D=d, X absent, region and file without group 0x10 0x112",
       Join({p.legacy, p.uefi, p.CurrentComponents(0xB, 0xF)}), Join({p.sameDevice, p.NewFileComponents(0x1, 0)}),
       p.sameDevice, N, E::kAbsent, C, A, {N, C, A, C}, {C, C, C, C}},
      {"K=0, no legacy image in the region, file without components", Join({p.uefi, p.CurrentComponents()}),
       p.sameDevice, p.sameDevice, N, E::kAbsent, C, A, {C, C, C, C}, {C, C, C, C}},
      // D = d with a second legacy image: X is that image, group 0x10 stays.
      {"K=0, D=d, X the region's second legacy image", Join({p.legacy, p.secondLegacy, p.uefi, p.CurrentComponents()}),
       Join({p.sameDevice, allNew}), p.sameDevice, N, E::kCurrentSecond, C, A, {C, C, C, C}, {C, C, C, C}},
      // D = d + 1: L stays the region's, X is the new file's chain of
      // images (without the file's components), group 0x10 stays.
      {"K=0, D=d+1, X the file's image", region, Join({p.companion, p.NewFileComponents(0xF, 0)}), {}, C,
       E::kFileChain, C, A, {C, C, C, C}, {C, C, C, C}},
      {"K=0, D=d+1, X the file's legacy image and UEFI driver", region,
       Join({WithIndicator(p.companion, 0), p.newUefi, p.NewFileComponents(0xF, 0xF)}), {}, C, E::kFileChain, C, A,
       {C, C, C, C}, {C, C, C, C}},
      {"K=0, D=d+1, file of two images, region with a code type 1 image",
       Join({p.legacy, p.uefiFollowed, p.typeOne, p.CurrentComponents()}),
       Join({WithIndicator(p.companion, 0), p.newUefi}), {}, C, E::kFileChain, C, C, {C, C, C, C}, {C, C, C, C}},
      // Any other D: X is the region's first legacy image, group 0x10 from
      // the file (here 0x102 only, the rest the region's).
      {"K=0, other D, X the region's first legacy image", region, Join({p.otherDevice, p.NewFileComponents(0x1, 0xF)}),
       p.otherDevice, N, E::kCurrentFirst, C, A, {N, C, C, C}, {C, C, C, C}},
      {"K=0, other D, the region's second legacy image not kept",
       Join({p.legacy, p.secondLegacy, p.uefi, p.CurrentComponents()}), Join({p.otherDevice, allNew}), p.otherDevice,
       N, E::kCurrentFirst, C, A, {N, N, N, N}, {C, C, C, C}},
      // K = 3: E and group 0x30 from the file, the rest from the region.
      {"K=3", Join({p.legacy, p.uefiFollowed, p.typeOne, p.CurrentComponents()}), Join({p.newUefi, allNew}), {}, C,
       E::kAbsent, N, C, {C, C, C, C}, {N, N, N, N}},
      {"K=3, file with group 0x30 0x102 and 0x110 only", region, Join({p.newUefi, p.NewFileComponents(0xF, 0x5)}),
       {}, C, E::kAbsent, N, A, {C, C, C, C}, {N, C, N, C}},
      {"K=3, file without components", region, p.newUefi, {}, C, E::kAbsent, N, A, {C, C, C, C}, {C, C, C, C}},
      {"K=3, region and file without group 0x30 0x113", Join({p.legacy, p.uefi, p.CurrentComponents(0xF, 0x7)}),
       Join({p.newUefi, p.NewFileComponents(0, 0x2)}), {}, C, E::kAbsent, N, A, {C, C, C, C}, {C, N, C, A}},
      // Pieces the region lacks are absent as well.
      {"K=3, region without a legacy image and group 0x10 0x112",
       Join({p.uefi, p.CurrentComponents(0xB, 0xF)}), Join({p.newUefi, allNew}), {}, A, E::kAbsent, N, A,
       {C, C, A, C}, {N, N, N, N}},
      // K = 1: T from the file, everything else from the region.
      {"K=1", region, Join({p.newTypeOne, allNew}), {}, C, E::kAbsent, C, N, {C, C, C, C}, {C, C, C, C}},
  };
}

// The images of a file's chain, each cut out whole: from the start, one
// after another (length u16 at +0x10 of the data structure that +0x18
// points to, in 512-byte units) through the one whose indicator (+0x15)
// is not 0.
std::vector<Bytes> ChainImages(const Bytes& file) {
  std::vector<Bytes> images;
  size_t at = 0;
  while (at + 0x1A <= file.size()) {
    size_t pcir = at + rom_test::Le16(file, at + 0x18);
    size_t length = static_cast<size_t>(rom_test::Le16(file, pcir + 0x10)) * 512;
    images.emplace_back(file.begin() + static_cast<long>(at), file.begin() + static_cast<long>(at + length));
    at += length;
    if (file[pcir + 0x15] != 0) break;
  }
  return images;
}

// The region a row gives, put together from the pieces it names: images in
// the order L, X, E, T, each with its indicator cleared when another image
// follows it and its checksum byte recomputed; then the components.
Bytes ExpectedRegion(const SourceRow& row, const SourcePieces& p) {
  std::vector<Bytes> images;
  if (row.legacy != A) images.push_back(row.legacy == N ? row.newLegacy : p.legacy);
  switch (row.extra) {
    case ExtraFrom::kAbsent: break;
    case ExtraFrom::kCurrentSecond: images.push_back(p.secondLegacy); break;
    case ExtraFrom::kCurrentFirst: images.push_back(p.legacy); break;
    case ExtraFrom::kFileChain:
      for (const Bytes& image : ChainImages(row.file)) images.push_back(image);
      break;
  }
  const bool regionHasTypeOne = row.typeOne == C;
  if (row.uefi != A) images.push_back(row.uefi == N ? p.newUefi : (regionHasTypeOne ? p.uefiFollowed : p.uefi));
  if (row.typeOne != A) images.push_back(row.typeOne == N ? p.newTypeOne : p.typeOne);
  Bytes region;
  for (size_t i = 0; i < images.size(); ++i) {
    Bytes image = i + 1 < images.size() ? WithIndicator(images[i], 0) : Resummed(images[i]);
    region.insert(region.end(), image.begin(), image.end());
  }
  for (int i = 0; i < 4; ++i) {
    if (row.g10[i] == A) continue;
    Bytes one = row.g10[i] == N ? p.New10(i) : p.Current10(i);
    region.insert(region.end(), one.begin(), one.end());
  }
  for (int i = 0; i < 4; ++i) {
    if (row.g30[i] == A) continue;
    Bytes one = row.g30[i] == N ? p.New30(i) : p.Current30(i);
    region.insert(region.end(), one.begin(), one.end());
  }
  return region;
}

uint32_t Assemble(const Bytes& current, const Bytes& file, AppBuffer* region, uint32_t* regionSize,
                  uint32_t* taken) {
  return AssembleBiosRegion(current.data(), static_cast<uint32_t>(current.size()), file.data(),
                            static_cast<uint32_t>(file.size()), region, regionSize, taken);
}

TEST(BiosRegionSources, EachPieceComesFromTheSourceItsRowNames) {
  const SourcePieces p;
  for (const SourceRow& row : SourceRows()) {
    SCOPED_TRACE(row.name);
    AppBuffer region;
    uint32_t regionSize = 0;
    uint32_t taken = 7;
    ASSERT_EQ(Assemble(row.current, row.file, &region, &regionSize, &taken), kRegionBuilt);
    EXPECT_EQ(taken, 0u);
    const Bytes expected = ExpectedRegion(row, p);
    EXPECT_EQ(regionSize, expected.size());
    EXPECT_TRUE(Bytes(region.get(), region.get() + regionSize) == expected);
  }
}

// The region takes a file's whole chain of images only as the companion
// device's (rows above); otherwise it takes the file's first image alone,
// and a file that carries more images is not built: *taken is where the
// images it would drop begin.
TEST(BiosRegionSources, AFileWhoseImagesTheRegionWouldDropIsNotBuilt) {
  const SourcePieces p;
  const Bytes region = Join({p.legacy, p.uefi, p.CurrentComponents()});
  const Bytes uefiFirst = WithIndicator(p.newUefi, 0);
  const Bytes legacyFirst = WithIndicator(p.sameDevice, 0);
  struct Row {
    const char* name;
    Bytes current;
    Bytes file;
    size_t taken;
  } rows[] = {
      {"K=3, a legacy BIOS after the UEFI driver", region, Join({uefiFirst, p.sameDevice}), uefiFirst.size()},
      {"K=3, a legacy BIOS after the UEFI driver, then components", region,
       Join({uefiFirst, p.companion, p.NewFileComponents(0xF, 0xF)}), uefiFirst.size()},
      {"K=0, D=d, X absent, a UEFI driver after the legacy BIOS", region, Join({legacyFirst, p.newUefi}),
       legacyFirst.size()},
      {"K=0, D=d, X the region's second legacy image, a second legacy image in the file",
       Join({p.legacy, p.secondLegacy, p.uefi}), Join({legacyFirst, p.secondLegacy, p.newUefi}), legacyFirst.size()},
      {"K=0, other D, a UEFI driver after the legacy BIOS", region,
       Join({WithIndicator(p.otherDevice, 0), p.newUefi}), p.otherDevice.size()},
      {"K=0, no legacy image in the region", Join({p.uefi, p.CurrentComponents()}), Join({legacyFirst, p.newUefi}),
       legacyFirst.size()},
      {"K=1, a legacy BIOS after the image", region, Join({WithIndicator(p.newTypeOne, 0), p.sameDevice}),
       p.newTypeOne.size()},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    AppBuffer built;
    uint32_t builtSize = 7;
    uint32_t taken = 0;
    EXPECT_EQ(Assemble(row.current, row.file, &built, &builtSize, &taken), kRegionDropsImages);
    EXPECT_EQ(taken, row.taken);
    EXPECT_FALSE(built);
    EXPECT_EQ(builtSize, 0u);
  }
}

class BiosRegion : public app_test::CardFixture {};

TEST_F(BiosRegion, NewImageIsAssembledWithTheCurrentRegion) {
  for (const AssemblyCase& c : AssemblyCases()) {
    SCOPED_TRACE(c.name);
    Start(emu::DefaultHost());
    model().images[2].bytes = c.current;
    uint16_t status = 0x7777;
    uint32_t logInfo = 0x77777777;
    EXPECT_EQ(DownloadBiosImage(c.file.data(), adapter_, static_cast<uint32_t>(c.file.size()), &status, &logInfo),
              1u);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(logInfo, 0u);
    Bytes expected = Join(c.images);
    expected.insert(expected.end(), c.components.begin(), c.components.end());
    const Bytes& region = model().images[2].bytes;
    EXPECT_EQ(region.size(), expected.size());
    EXPECT_TRUE(region == expected);
    // Each image of the new region sums to 0 on its own.
    size_t at = 0;
    for (const Bytes& image : c.images) {
      if (at + image.size() <= region.size()) {
        EXPECT_EQ(rom_test::Sum(region.data() + at, image.size()), 0);
      }
      at += image.size();
    }
    // One download request, the whole region with the last-segment flag.
    std::vector<const emu::LoggedCall*> downloads = Commands(kDownload);
    ASSERT_EQ(downloads.size(), 1u);
    EXPECT_EQ(downloads[0]->frame[0], 2);
    EXPECT_EQ(downloads[0]->frame[7], 1);
    EXPECT_EQ(Le32(downloads[0]->frame, 28), 0u);
    EXPECT_EQ(card().TakeOutput(), "");
  }
}

// When the current region cannot be read, or the new file gives nothing or
// more than the region takes, nothing is sent: the region is never
// overwritten with an empty, partial or foreign image, nor without an image
// the file brings.
TEST_F(BiosRegion, NothingIsSentWithoutBothSources) {
  const Pieces p;
  const std::string kNothingFlashed =
      "\t\tThe BIOS region takes only the file's first image: nothing was flashed.\n\n"
      "\t\tEach Legacy BIOS or UEFI BSD image can be flashed from a file of its own.\n\n";
  Bytes truncated = p.newLegacy;
  truncated.resize(truncated.size() - 1);  // its length runs past the file
  struct Case {
    const char* name;
    std::function<void(BiosRegion&)> arm;
    Bytes file;
    uint16_t status;
    std::string output;
  } cases[] = {
      {"region upload refused", [](BiosRegion& t) { t.card().AnswerFunction(kUpload, 0x0004, 0, 1); },
       p.newLegacy, 0x0004, "\tERROR: Failed to Upload Image!\n"},
      {"no region in flash", [](BiosRegion& t) { t.model().images.erase(2); }, p.newLegacy, 0, ""},
      {"region read fails after the first chunk",
       [](BiosRegion& t) {
         emu::FunctionHandler original = emu::FwUploadHandler();
         auto calls = std::make_shared<int>(0);
         t.card().RegisterFunction(kUpload, {original.minimumFrameBytes, [=](emu::CommandRequest& request,
                                                                             emu::CommandAnswer& answer) {
                                               if (++*calls < 3) return original.handle(request, answer);
                                               answer.reply = emu::NewReply(request, 24);
                                               emu::SetReplyStatus(&answer.reply, 0x0004);
                                             }});
       },
       p.newLegacy, 0x0004, ""},
      {"new file is no image", [](BiosRegion&) {}, Bytes(2048, 0), 0, ""},
      {"new image runs past the file", [](BiosRegion&) {}, truncated, 0, ""},
      {"new image of an unknown code type", [](BiosRegion&) {}, RomImage(Fields(2, 2, 0x7E, 0x80, 60)), 0, ""},
      // Images the region would not take are named, each with its offset.
      {"a legacy BIOS after the new UEFI driver", [](BiosRegion&) {},
       Join({WithIndicator(p.newUefi, 0), p.newLegacy}), 0,
       "\t\tERROR: The file's Legacy BIOS image at offset 0x400 would not be flashed.\n\n" + kNothingFlashed},
      {"a UEFI driver and an image of code type 1 after the new legacy BIOS", [](BiosRegion&) {},
       Join({WithIndicator(p.newLegacy, 0), WithIndicator(p.newUefi, 0), p.newTypeOne, p.NewG10File()}), 0,
       "\t\tERROR: The file's UEFI BSD image at offset 0xA00 would not be flashed.\n\n"
       "\t\tERROR: The file's image of code type 0x01 at offset 0xE00 would not be flashed.\n\n" +
           kNothingFlashed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Start(emu::DefaultHost());
    // A region of more than one upload chunk.
    Bytes region = Join({RomImage(Fields(0, 0x90, 0x7E, 0, 1)), p.uefi, p.CurrentG10()});
    model().images[2].bytes = region;
    c.arm(*this);
    uint16_t status = 0x7777;
    uint32_t logInfo = 0x77777777;
    EXPECT_EQ(DownloadBiosImage(c.file.data(), adapter_, static_cast<uint32_t>(c.file.size()), &status, &logInfo),
              0u);
    EXPECT_EQ(status, c.status);
    EXPECT_EQ(card().CountFunction(kDownload), 0u);
    if (model().images.count(2) != 0) {
      EXPECT_TRUE(model().images[2].bytes == region);
    }
    EXPECT_EQ(card().TakeOutput(), c.output);
  }
}

TEST_F(BiosRegion, ARefusedDownloadReportsItsStatus) {
  const Pieces p;
  model().images[2].bytes = p.Current();
  card().AnswerFunction(kDownload, 0x0022, 0x0BAD, 1);
  uint16_t status = 0;
  uint32_t logInfo = 0;
  EXPECT_EQ(DownloadBiosImage(p.newLegacy.data(), adapter_, static_cast<uint32_t>(p.newLegacy.size()), &status,
                              &logInfo),
            0u);
  EXPECT_EQ(status, 0x0022);
  EXPECT_EQ(logInfo, 0x0BADu);
  EXPECT_TRUE(model().images[2].bytes == p.Current());
}

}  // namespace
