// A photo that fails under the session: the file replaced by a truncated copy between
// opening and rendering, and too little memory for a 24-megapixel render. The command
// fails with a message, and the session keeps what it had.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <new>
#include <string>

#include "core/codecs/image_io.h"
#include "core/error.h"
#include "core/storage/storage_test_util.h"
#include "core/workflow/photo_session.h"

#if defined(__SANITIZE_ADDRESS__)
#define LIXORA_UNDER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define LIXORA_UNDER_ASAN 1
#endif
#endif

namespace lixora {
namespace {

const DocFormat kPassport{35, 45, 5, 12, true, 0, 0, ""};

// A portrait of width × height: a light head on a blue background, placed so that the
// clicks of MarkUp (in the preview of a 2000 × 2000 view) frame it.
TBitmap32 Portrait(int width, int height) {
    TBitmap32 b(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const double dx = (x - width / 2.0) / (width * 0.22), dy = (y - height * 0.4) / (height * 0.3);
            b.Pixel(x, y) = dx * dx + dy * dy < 1 ? Color32(200 - y * 60 / height, 150, 120 + x * 30 / width)
                                                  : Color32(x * 127 / width, 90 + y * 60 / height, 230);
        }
    return b;
}

// Opens `photo` in a view of `view` (a photo larger than the view is previewed reduced
// and its crop read again from the file), marks the eyes, chin and head top where
// Portrait puts them in the preview, and enters "Обработка".
void OpenAndMarkUp(PhotoSession& session, const std::string& photo, ViewArea view = {2000, 2000}) {
    session.SetFormat("passport", kPassport);
    session.OpenPhoto(photo, kSourcePhoto, view);
    const int w = session.Shown().Width(), h = session.Shown().Height();
    session.EnterMarkup(kMagnifierWidth, kMagnifierHeight);
    const std::pair<double, double> clicks[] = {{0.40, 0.20}, {0.48, 0.20}, {0.44, 0.36}, {0.44, 0.09}};
    for (auto [x, y] : clicks) session.MarkupClicked(int(x * w), int(y * h));
    session.EnterProcessing();
}

TEST(FailingPhoto, ATruncatedPhotoBetweenOpeningAndRenderingFailsAndChangesNothing) {
    for (const char* name : {"portrait.jpg", "portrait.png", "portrait.tif"}) {
        SCOPED_TRACE(name);
        test::TempFolder dir;
        const std::string photo = dir / name;
        WriteImage(Portrait(640, 800), photo);
        PhotoSession session{ProgramFolder(dir.Path())};
        OpenAndMarkUp(session, photo, {400, 400});
        session.RenderCrop();
        const TBitmap32 shown = session.Shown(), work = session.WorkBitmap();
        // The camera's copy is replaced by a half-written file of the same name.
        const std::string whole = test::ReadBytes(photo);
        test::WriteBytes(photo, whole.substr(0, whole.size() / 2));
        try {
            session.RenderCrop();
            ADD_FAILURE() << "rendered from a truncated file";
        } catch (const Error& e) {
            EXPECT_NE(std::string(e.what()).find(photo), std::string::npos) << e.what();
        }
        EXPECT_TRUE(session.Shown() == shown);
        EXPECT_TRUE(session.WorkBitmap() == work);
        // The whole file back, the render works again.
        test::WriteBytes(photo, whole);
        EXPECT_NO_THROW(session.RenderCrop());
    }
}

// A photo that fit the view was opened whole: its crop comes from what was opened, so a
// file cut afterwards changes nothing.
TEST(FailingPhoto, APhotoOpenedWholeIsCroppedFromWhatWasOpened) {
    test::TempFolder dir;
    const std::string photo = dir / "portrait.jpg";
    WriteImage(Portrait(640, 800), photo);
    PhotoSession session{ProgramFolder(dir.Path())};
    OpenAndMarkUp(session, photo);
    session.RenderCrop();
    const TBitmap32 work = session.WorkBitmap();
    const std::string whole = test::ReadBytes(photo);
    test::WriteBytes(photo, whole.substr(0, whole.size() / 2));
    ASSERT_NO_THROW(session.RenderCrop());
    EXPECT_TRUE(session.WorkBitmap() == work);
}

long VirtualMemoryKilobytes() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmSize:", 0) == 0) return std::stol(line.substr(7));
    return -1;
}

// How a render under a memory limit ended, as the child's exit code. The window's command
// boundaries turn lixora::Error and std::bad_alloc into a message (opening), and any
// std::exception (the render); anything else would end the program.
enum RenderOutcome { kRendered = 10, kMessage = 11, kEscaped = 12 };

TEST(FailingPhoto, TooLittleMemoryForA24MegapixelRenderIsAMessage) {
#ifdef LIXORA_UNDER_ASAN
    GTEST_SKIP() << "AddressSanitizer reserves terabytes of address space: RLIMIT_AS cannot be set under it";
#else
    test::TempFolder dir;
    // A camera's JPEG (read by windows of rows) and a BMP (read whole).
    const TBitmap32 portrait = Portrait(6000, 4000);
    for (const char* name : {"camera.jpg", "camera.bmp"}) WriteImage(portrait, dir / name, 90);
    int errors = 0;
    // Limits that run out at different stages: the preview, the decode, the turn, the crop.
    for (const char* name : {"camera.jpg", "camera.bmp"})
        for (long extraMegabytes : {8L, 32L, 64L, 128L, 256L}) {
            SCOPED_TRACE(std::string(name) + " +" + std::to_string(extraMegabytes) + " MB");
            const std::string photo = dir / name;
            const pid_t pid = fork();
            if (pid == 0) {
                const rlim_t limit = rlim_t(VirtualMemoryKilobytes() + extraMegabytes * 1024) * 1024;
                const rlimit memory{limit, limit};
                if (setrlimit(RLIMIT_AS, &memory) != 0) _exit(1);
                PhotoSession session{ProgramFolder(dir.Path())};
                try {
                    OpenAndMarkUp(session, photo);
                } catch (const Error&) {
                    _exit(kMessage);
                } catch (const std::bad_alloc&) {
                    _exit(kMessage);
                } catch (...) {
                    _exit(kEscaped);
                }
                try {
                    session.RenderCrop();
                    _exit(kRendered);
                } catch (const std::exception&) {
                    _exit(kMessage);
                } catch (...) {
                    _exit(kEscaped);
                }
            }
            int status = 0;
            ASSERT_EQ(waitpid(pid, &status, 0), pid);
            ASSERT_TRUE(WIFEXITED(status)) << "the render crashed (signal " << WTERMSIG(status) << ")";
            const int outcome = WEXITSTATUS(status);
            EXPECT_TRUE(outcome == kRendered || outcome == kMessage) << "exit " << outcome;
            errors += outcome == kMessage;
        }
    EXPECT_GT(errors, 0) << "no limit was tight enough to fail the render";
#endif
}

}  // namespace
}  // namespace lixora
