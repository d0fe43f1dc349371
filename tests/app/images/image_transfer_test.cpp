// Image transfers against the emulated card: chunked uploads and the size
// the controller reports, the status rule, the read-back check and the
// firmware download with its verification and reset.
#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <string>
#include <vector>

#include "app/images/image_download.h"
#include "app/images/image_upload.h"
#include "app/shell/memory_strings.h"
#include "card_fixture.h"
#include "emu/controller/handlers.h"

namespace {

// kUpload and kDownload are the function codes the emulator routes, logs and lets a test answer;
// Commands() and AnswerFunction() pick requests out by them.
constexpr uint8_t kUpload = 0x12;
constexpr uint8_t kDownload = 0x09;
// Ioctl request codes that FailIoctl matches, so one driver call of that kind fails with errno
// while the card itself is untouched.
constexpr uint32_t kCommandIoctl = 0xC0484C14;
constexpr uint32_t kHardResetIoctl = 0xC00C4C18;

class ImageTransfer : public app_test::CardFixture {
 public:
  // Wraps the card's firmware upload: `before` runs ahead of each request
  // (1-based count) and may answer it itself by returning false.
  void WrapUpload(std::function<bool(int, emu::CommandRequest&, emu::CommandAnswer&)> before) {
    // The stock handler is kept and re-registered under the same minimumFrameBytes, so frame-size
    // checking stays as it was. The counter lives in a shared_ptr so that every copy of the
    // registered lambda counts on one integer.
    emu::FunctionHandler original = emu::FwUploadHandler();
    auto calls = std::make_shared<int>(0);
    card().RegisterFunction(kUpload, {original.minimumFrameBytes, [=](emu::CommandRequest& request,
                                                                      emu::CommandAnswer& answer) {
                                        // The count is incremented before `before` runs, so the
                                        // size query is call 1, the first data chunk call 2, and
                                        // so on.
                                        if (before(++*calls, request, answer)) original.handle(request, answer);
                                      }});
  }
  // (image offset, length) of each upload request: frame u32 at 28 and 32.
  std::vector<std::pair<uint32_t, uint32_t>> UploadPieces() const {
    std::vector<std::pair<uint32_t, uint32_t>> pieces;
    // The log keeps request order, so the list reads like the transfer. A size query shows up as
    // {0, 0}.
    for (const emu::LoggedCall* call : Commands(kUpload)) pieces.push_back({Le32(call->frame, 28), Le32(call->frame, 32)});
    return pieces;
  }
};

using Pieces = std::vector<std::pair<uint32_t, uint32_t>>;

// 0x10001 bytes is one full 0x10000-byte chunk plus a single byte. That is two data requests after
// the size query, not one request with an overlong length.
TEST_F(ImageTransfer, AnImageOneBytePastAChunkTakesTwoRequests) {
  std::vector<uint8_t> image = Pattern(0x10001, 3);
  model().images[1].bytes = image;
  AppBuffer buffer;
  uint32_t size = 0;
  // Sentinel values prove the call overwrites status and logInfo rather than leaving them alone.
  uint16_t status = 0x7777;
  uint32_t logInfo = 0x77777777;
  ASSERT_EQ(UploadFlashImage(adapter_, 1, &buffer, &size, 0, &status, &logInfo), 1u);
  ASSERT_TRUE(buffer);
  EXPECT_EQ(size, 0x10001u);
  EXPECT_EQ(buffer.size(), size);
  EXPECT_EQ(std::vector<uint8_t>(buffer.get(), buffer.get() + size), image);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(logInfo, 0u);
  // The size query, then 0x10000 bytes at 0 and 1 byte at 0x10000.
  EXPECT_EQ(UploadPieces(), (Pieces{{0, 0}, {0, 0x10000}, {0x10000, 1}}));
  EXPECT_EQ(card().TakeOutput(), "");
}

// A size of 256 on entry asks for only the image's head. On return, size holds the whole image's
// size as the controller reports it, while the buffer keeps 256 bytes. This holds for 0x18000
// bytes and for 1 MiB alike, in one request each.
TEST_F(ImageTransfer, TheImageHeadIsOneRequestAndTellsTheWholeSize) {
  for (size_t imageSize : {size_t{0x18000}, size_t{1} << 20}) {
    SCOPED_TRACE(imageSize);
    model().images[1].bytes = Pattern(imageSize, 5);
    card().ClearLog();
    AppBuffer head;
    uint32_t size = 256;
    ASSERT_EQ(UploadImageBuffer(adapter_, 1, &head, &size, 0, nullptr, nullptr), 1u);
    EXPECT_EQ(size, imageSize);
    ASSERT_EQ(head.size(), 256u);
    EXPECT_EQ(std::vector<uint8_t>(head.get(), head.get() + 256),
              std::vector<uint8_t>(model().images[1].bytes.begin(), model().images[1].bytes.begin() + 256));
    EXPECT_EQ(UploadPieces(), (Pieces{{0, 256}}));
  }
  // A refused request hands back no buffer.
  card().AnswerFunction(kUpload, 0x0004, 0, 1);
  // A buffer that already holds memory shows that a failed call releases it instead of leaving it
  // set.
  AppBuffer head(8);  // what it held before is let go
  uint32_t size = 256;
  uint16_t status = 0;
  EXPECT_EQ(UploadImageBuffer(adapter_, 1, &head, &size, 0, &status, nullptr), 0u);
  EXPECT_FALSE(head);
  EXPECT_EQ(status, 0x0004);
}

// The buffer is made for the size the controller reported first: a size
// that changes on the way fails the upload before anything is written
// past it (the sanitizer build also sees the partly filled buffer freed).
TEST_F(ImageTransfer, ASizeThatChangesBetweenChunksFailsTheUpload) {
  // With a 0x18000-byte image the requests run: size query (1), 0x10000 at 0 (2), 0x8000 at
  // 0x10000 (3). changeBefore picks which of them first sees the new image.
  struct Case {
    const char* name;
    int changeBefore;   // the request ahead of which the image changes
    size_t newSize;
    size_t requests;    // requests sent before the upload gives up
  } cases[] = {
      {"grows after the size query", 2, 0x30000, 2},
      {"shrinks before the last chunk", 3, 0x10000, 3},
      {"grows before the last chunk", 3, 0x20000, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    model().images[1].bytes = Pattern(0x18000, 7);
    card().ClearLog();
    // The wrapper swaps the card's image just before request changeBefore and then lets the stock
    // handler answer. The upload should stop at that request rather than follow the new size.
    WrapUpload([&](int call, emu::CommandRequest& request, emu::CommandAnswer&) {
      if (call == c.changeBefore) request.adapter.images[1].bytes = Pattern(c.newSize, 9);
      return true;
    });
    AppBuffer buffer(8);
    uint32_t size = 77;
    EXPECT_EQ(UploadFlashImage(adapter_, 1, &buffer, &size, 0, nullptr, nullptr), 0u);
    EXPECT_FALSE(buffer);
    EXPECT_EQ(size, 0u);
    Pieces pieces = UploadPieces();
    EXPECT_EQ(pieces.size(), c.requests);
    // No request reaches past 0x18000, the size first reported, so nothing is written beyond the
    // buffer that size allocated.
    for (const auto& piece : pieces) EXPECT_LE(piece.first + piece.second, 0x18000u);
    EXPECT_EQ(card().TakeOutput(), "");  // a failed chunk has no message of its own
  }
}

TEST_F(ImageTransfer, FailedUploadsReportTheirStatus) {
  struct Case {
    const char* name;
    std::function<void(ImageTransfer&)> arm;
    uint16_t status;
    uint32_t logInfo;
    std::string output;
  } cases[] = {
      {"size query refused", [](ImageTransfer& t) { t.card().AnswerFunction(kUpload, 0x0022, 0x1234, 1); },
       0x0022, 0x1234, "\tERROR: Failed to Upload Image!\n"},
      {"driver fails", [](ImageTransfer& t) { t.card().FailIoctl(kCommandIoctl, EIO, 1, kUpload); }, 0, 0,
       "\tERROR: Failed to Upload Image!\n"},
      // A reply cut before the size word tells no size.
      {"reply cut", [](ImageTransfer& t) { t.card().CutReply(kUpload, 20, 1); }, 0, 0,
       "\tERROR: Failed to Upload Image!\n"},
      {"second chunk refused",
       [](ImageTransfer& t) {
         // Call 3 is the request after the size query and the first chunk. It gets a reply
         // carrying status 0x0004 and log info, and returning false keeps the stock handler from
         // also answering it.
         t.WrapUpload([](int call, emu::CommandRequest& request, emu::CommandAnswer& answer) {
           if (call != 3) return true;
           answer.reply = emu::NewReply(request, 24);
           emu::SetReplyStatus(&answer.reply, 0x0004, 0x00C0FFEE);
           return false;
         });
       },
       0x0004, 0x00C0FFEE, ""},
  };
  // Each case starts a fresh emulator, so a failure armed by one case cannot reach the next.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Start(emu::DefaultHost());
    c.arm(*this);
    AppBuffer buffer;
    uint32_t size = 0;
    uint16_t status = 0x7777;
    uint32_t logInfo = 0x77777777;
    // Every case must give 0, no buffer, and whatever status and log info the reply carried. A
    // driver failure or a cut reply leaves both at 0.
    EXPECT_EQ(UploadFlashImage(adapter_, 1, &buffer, &size, 0, &status, &logInfo), 0u);
    EXPECT_FALSE(buffer);
    EXPECT_EQ(status, c.status);
    EXPECT_EQ(logInfo, c.logInfo);
    EXPECT_EQ(card().TakeOutput(), c.output);
    LibZKClose();
  }
}

// The status rule, on single download requests: outputs cleared first,
// each stored when the answer marks it valid, success only for IOCStatus 0.
TEST_F(ImageTransfer, OneDownloadRequestAndItsStatus) {
  // The cases run one after another on the same card. Only arm() differs, and each failure is
  // armed for one request.
  struct Case {
    const char* name;
    std::function<void(emu::Emulator&)> arm;
    uint32_t result;
    uint16_t status;
    uint32_t logInfo;
  } cases[] = {
      {"accepted", [](emu::Emulator&) {}, 1, 0, 0},
      {"refused", [](emu::Emulator& e) { e.AnswerFunction(kDownload, 0x0004, 0, 1); }, 0, 0x0004, 0},
      {"log info only", [](emu::Emulator& e) { e.AnswerFunction(kDownload, 0x0000, 0x000000AB, 1); }, 1, 0, 0xAB},
      {"refused with log info", [](emu::Emulator& e) { e.AnswerFunction(kDownload, 0x0022, 0x1234, 1); }, 0,
       0x0022, 0x1234},
      {"driver fails", [](emu::Emulator& e) { e.FailIoctl(kCommandIoctl, EIO, 1, kDownload); }, 0, 0, 0},
  };
  const std::vector<uint8_t> image = Pattern(600, 11);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.arm(card());
    uint16_t status = 0x7777;
    uint32_t logInfo = 0x77777777;
    // "log info only" shows that log info alone does not fail a request: the result is 1 while
    // logInfo still comes back as 0xAB.
    EXPECT_EQ(DownloadImageChunk(adapter_, 1, image.data(), 600, 0, 1, &status, &logInfo), c.result);
    EXPECT_EQ(status, c.status);
    EXPECT_EQ(logInfo, c.logInfo);
  }
  // Accepted requests write the 600-byte pattern, so after all cases the flash copy equals it.
  EXPECT_EQ(model().images[1].bytes, image);
  EXPECT_EQ(card().TakeOutput(), "");
}

// The read-back passes when the flash copy begins with every byte of the image, whatever follows.
// One differing byte, a shorter copy or an empty one fails.
TEST_F(ImageTransfer, ReadBackMustHoldTheWholeImage) {
  const std::vector<uint8_t> image = Pattern(0x12000, 13);
  struct Case {
    const char* name;
    std::vector<uint8_t> inFlash;
    uint32_t result;
  } cases[] = {
      {"equal", image, 1},
      {"longer", [&] { auto b = image; b.resize(0x13000, 0xEE); return b; }(), 1},
      {"one byte differs", [&] { auto b = image; b[0x11FFF] ^= 1; return b; }(), 0},
      {"shorter", std::vector<uint8_t>(image.begin(), image.end() - 100), 0},
      {"empty", {}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    model().images[1].bytes = c.inFlash;
    EXPECT_EQ(VerifyDownload(image.data(), static_cast<uint32_t>(image.size()), adapter_, nullptr, nullptr, 5),
              c.result);
  }
  EXPECT_EQ(card().TakeOutput(), "");

  // With the upload refused, VerifyDownload prints the upload's message and then its own line, and
  // passes the controller's status out. Sixteen bytes are enough because nothing is compared.
  card().AnswerFunction(kUpload, 0x0004, 0, 1);
  uint16_t status = 0;
  EXPECT_EQ(VerifyDownload(image.data(), 16, adapter_, &status, nullptr, 5), 0u);
  EXPECT_EQ(status, 0x0004);
  EXPECT_EQ(card().TakeOutput(), "\tERROR: Failed to Upload Image!\n\tERROR: Image Upload Failed.\n");
}

// DownloadFwImage sends the image, reads it back, and resets only after the read-back matches.
// Each case checks the printed lines, the reset count, what the flash holds and the status passed
// out.
TEST_F(ImageTransfer, FirmwareDownloadVerifiesThenResets) {
  const std::string downloaded = "\t\tFirmware Download Successful.\n\n\t\tVerifying Download...\n\n";
  const std::string flashed = "\t\tFirmware Flash Successful!\n\n\t\tResetting Adapter...\n\n";
  const std::string corrupt = "\t\tERROR: Downloaded Image corrupt.\n\t\tFirmware Flash FAILED!\n\n";
  struct Case {
    const char* name;
    std::function<void(emu::Emulator&)> arm;
    uint32_t result;
    std::string output;
    uint32_t resets;
    bool newInFlash;
    uint16_t status;
  } cases[] = {
      {"flashed and reset", [](emu::Emulator&) {}, 1, downloaded + flashed + "\t\tAdapter Successfully Reset.\n\n",
       1, true, 0},
      {"download refused", [](emu::Emulator& e) { e.AnswerFunction(kDownload, 0x0007, 0, 1); }, 0,
       "\t\tFirmware Download Failed!\n\n", 0, false, 0x0007},
      {"read-back differs",
       [](emu::Emulator& e) {
         // After a real write, the wrapped handler flips one bit at 0x100. The write succeeds, but
         // the comparison then fails, so no reset is done and the flash no longer equals the
         // image.
         emu::FunctionHandler original = emu::FwDownloadHandler();
         e.RegisterFunction(kDownload, {original.minimumFrameBytes, [=](emu::CommandRequest& request,
                                                                        emu::CommandAnswer& answer) {
                                          original.handle(request, answer);
                                          request.adapter.images[1].bytes[0x100] ^= 0x01;
                                        }});
       },
       0, downloaded + corrupt, 0, false, 0},
      {"read-back fails", [](emu::Emulator& e) { e.AnswerFunction(kUpload, 0x0022, 0, 1); }, 0,
       downloaded + "\tERROR: Failed to Upload Image!\n\tERROR: Image Upload Failed.\n" + corrupt, 0, true, 0x0022},
      {"reset fails", [](emu::Emulator& e) { e.FailIoctl(kHardResetIoctl, EIO, 1); }, 0,
       downloaded + flashed + "\t\tAdapter Reset Failed!\n\n" +
           "\t\tThe new firmware is in flash: it runs from the controller's next reset (-reset).\n\n",
       0, true, 0},
  };
  const std::vector<uint8_t> image = Pattern(0x14000, 17);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Start(emu::DefaultHost());
    // Unused by the checks below; newInFlash only compares the flash with the new image.
    const std::vector<uint8_t> before = model().images[1].bytes;
    c.arm(card());
    uint16_t status = 0x7777;
    uint32_t logInfo = 0x77777777;
    EXPECT_EQ(DownloadFwImage(adapter_, image.data(), static_cast<uint32_t>(image.size()), &status, &logInfo),
              c.result);
    EXPECT_EQ(card().TakeOutput(), c.output);
    // A failed reset ioctl counts no hard reset, yet the result is 0 while the new firmware
    // already sits in flash.
    EXPECT_EQ(card().HardResets(), c.resets);
    if (c.newInFlash) {
      EXPECT_EQ(model().images[1].bytes, image);
    } else {
      EXPECT_NE(model().images[1].bytes, image);
    }
    EXPECT_EQ(status, c.status);
    // The whole image went in one request with the last-segment flag.
    std::vector<const emu::LoggedCall*> downloads = Commands(kDownload);
    // Exactly one download request per case, even in failing cases, because the image is sent
    // whole. The two frame bytes checked hold 1.
    ASSERT_EQ(downloads.size(), 1u);
    EXPECT_EQ(downloads[0]->frame[0], 1);
    EXPECT_EQ(downloads[0]->frame[7], 1);
    EXPECT_EQ(downloads[0]->dataOut, image);
    LibZKClose();
  }
}

}  // namespace
