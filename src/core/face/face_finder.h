#pragma once
// Automatic face markup: finds the face on a photo and returns the four points the
// operator would click on "Разметка" — the pupil on the left of the picture, the other
// pupil, the lowest point of the chin on the face's centre line, and the top of the
// head with the hair on that line — in pixels of the photo as read (EXIF orientation
// applied; pixel (x, y) is the pixel's centre).
//
// How: a frontal face detector on a reduced copy finds the faces (the largest one is
// taken; a photo without an upright face is searched again turned a quarter each way
// and upside down, for a photo stored lying on its side); 68 landmarks are fitted to
// it; each pupil is moved from the landmarks' centre of the eye to the centre of the
// dark iris, at full resolution; the chin is the jaw line's point on the face centre
// line, moved at full resolution to the jaw's edge close by; the head top is where the
// head, segmented against the background from seeds on the face, ends above the brows —
// set lower for a high hairstyle (a bun, a tuft, hair piled up), never below the skull's
// crown as the face's proportions place it.
//
// The landmark model is Debian's libdlib-data file, loaded once per process on first
// use (or earlier by PreloadFaceModel from a start-up thread). Everything here is safe
// to call from several threads.
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "core/face/face_model.h"
#include "core/face/head_pose.h"
#include "core/imaging/bitmap32.h"

namespace lixora {

struct FacePoint {
    double x = 0, y = 0;
};

// A face's box as the detector saw it, in photo pixels.
struct FaceBox {
    double left = 0, top = 0, right = 0, bottom = 0;
};

struct FaceMarkup {
    FacePoint eye1;  // the pupil on the left of the picture (as the face stands upright)
    FacePoint eye2;  // the other pupil
    FacePoint chin;  // the lowest point of the chin, on the face's centre line
    FacePoint top;   // the top of the head, hair included, on the face's centre line
    // False when the head runs out of the photo at its top edge: then no head top can
    // be given, and `top` is only where the centre line leaves the photo.
    bool topInside = true;
    int faces = 0;          // frontal faces seen; the markup is the largest one's
    double confidence = 0;  // 0..1: how sure the finder is of these points
    std::vector<FaceBox> boxes;  // every clear face, largest first (the markup is the first's)
    // The 68 landmarks of the marked face, numbered as the landmark model numbers them
    // (0..16 jaw, 17..26 brows, 27..35 nose, 36..47 eyes, 48..67 mouth), in the same
    // pixels as the points above.
    std::array<FacePoint, 68> landmarks{};
    HeadPose pose;  // from the landmarks
};

struct FaceFinderOptions {
    std::string modelPath = FaceModelPath();
};

// Whether this build can find faces at all (it needs dlib and OpenCV at build time).
bool FaceFinderAvailable();

// Loads the landmark model now, once per process; later calls return at once. Throws
// lixora::Error with a message for the operator when the model file is missing or bad
// or the build has no face finder.
void PreloadFaceModel(const std::string& modelPath = FaceModelPath());

// The markup of the largest frontal face on `photo`, or nothing when no face is found.
// Throws lixora::Error as PreloadFaceModel does.
std::optional<FaceMarkup> FindFace(const TBitmap32& photo, const FaceFinderOptions& options = {});

// The same for a photo file, read as the program reads it (EXIF orientation applied):
// a JPEG is decoded at a reduced scale for the search and only around the eyes at full
// scale, which is much faster than FindFace on the whole picture. Throws lixora::Error
// for a file that cannot be read.
std::optional<FaceMarkup> FindFaceInFile(const std::string& path, const FaceFinderOptions& options = {});

}  // namespace lixora
