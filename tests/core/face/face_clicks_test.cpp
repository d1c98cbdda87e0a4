// The clicks that place a found face on the markup's preview: fed to the markup as the
// operator's clicks, they level the eyes and put the chin, centre and head-top lines
// through the face's points on a preview smaller than the photo.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <initializer_list>
#include <vector>

#include "core/face/face_clicks.h"
#include "core/face/face_confidence.h"
#include "core/workflow/markup_session.h"

using namespace lixora;

namespace {

struct ClicksCase {
    const char* name;
    FaceMarkup face;
    bool onItsSide = false;  // a photo lying on its side, levelled by almost a quarter turn
};

TEST(FaceClicks, MarkupFedWithTheClicksHasItsLinesThroughTheFacePoints) {
    constexpr int kPhotoW = 1600, kPhotoH = 1200, kPreviewW = 600, kPreviewH = 450;  // preview at 3/8
    constexpr double kScale = 600.0 / 1600.0;
    const ClicksCase cases[] = {
        {"upright", {{700, 500}, {900, 500}, {800, 800}, {800, 150}}},
        {"leaning right (first eye lower)", {{700, 540}, {890, 480}, {860, 830}, {770, 190}}},
        {"leaning left (first eye higher)", {{690, 470}, {880, 530}, {760, 800}, {830, 160}}},
        {"lying on its side, head to the right", {{700, 400}, {703, 600}, {400, 505}, {1050, 495}}, true},
        {"lying on its side, head to the left", {{900, 600}, {904, 400}, {1200, 500}, {550, 500}}, true},
    };
    for (const ClicksCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<MarkupClicks> clicks = ClicksForFace(c.face, kPhotoW, kPhotoH, kPreviewW, kPreviewH);
        ASSERT_TRUE(clicks.has_value());
        MarkupSession session;
        session.Start(TBitmap32(kPreviewW, kPreviewH, clWhite32));
        for (const ClickPoint& p : {clicks->eye1, clicks->eye2, clicks->chin, clicks->top})
            ASSERT_EQ(session.Clicked(p.x, p.y), MarkupSession::Click::Taken) << p.x << "," << p.y;
        EXPECT_FLOAT_EQ(session.EyeAngle(), clicks->eyeAngle);

        // The levelling turns the preview about its centre by the eye angle (clockwise for
        // positive angles): the face's points must land where the chin and top lines are.
        const double a = clicks->eyeAngle * M_PI / 180, cs = std::cos(a), sn = std::sin(a);
        const double cx = kPreviewW / 2.0, cy = kPreviewH / 2.0;
        auto levelled = [&](FacePoint p) {
            const double x = (p.x + 0.5) * kScale - 0.5 - cx, y = (p.y + 0.5) * kScale - 0.5 - cy;
            return FacePoint{cx + cs * x - sn * y, cy + sn * x + cs * y};
        };
        EXPECT_NEAR(levelled(c.face.eye1).y, levelled(c.face.eye2).y, 1.0);
        EXPECT_NEAR(session.ChinLayer().left + 25, levelled(c.face.chin).x, 1.5);
        EXPECT_NEAR(session.ChinLayer().top + 25, levelled(c.face.chin).y, 1.5);
        EXPECT_NEAR(session.TopLayer().top + 25, levelled(c.face.top).y, 1.5);
        if (c.onItsSide) {
            // Turned so far, the eye line still lies on the eyes: the face keeps its size.
            EXPECT_GT(std::fabs(clicks->eyeAngle), 88);
            EXPECT_NEAR(session.EyeLayer().top + 25, levelled(c.face.eye1).y, 1.5);
        }
    }
}

TEST(FaceClicks, NoClicksWithoutAHeadTopOrWithEyesOnOnePreviewPixel) {
    FaceMarkup face{{700, 500}, {900, 500}, {800, 800}, {800, 0}};
    face.topInside = false;
    EXPECT_FALSE(ClicksForFace(face, 1600, 1200, 600, 450).has_value());
    face.topInside = true;
    EXPECT_TRUE(ClicksForFace(face, 1600, 1200, 600, 450).has_value());
    face.eye2 = {700, 530};  // straight below the first eye
    EXPECT_FALSE(ClicksForFace(face, 1600, 1200, 600, 450).has_value());
    EXPECT_FALSE(ClicksForFace(FaceMarkup{}, 0, 0, 600, 450).has_value());
}

}  // namespace

// The automatic markup's outcome, one set of messages for the window and lixora-cli.
TEST(FaceClicks, AutomaticMarkupSaysWhyItCannotMark) {
    FaceMarkup upright{{700, 500}, {900, 500}, {800, 800}, {800, 150}};
    upright.faces = 1;
    upright.confidence = 0.9;
    auto with = [&upright](const std::function<void(FaceMarkup&)>& change) {
        FaceMarkup face = upright;
        change(face);
        return face;
    };
    // Levelled only by more than a quarter turn, which the markup cannot do.
    const FaceMarkup pastAQuarter = with([](FaceMarkup& f) {
        f.eye1 = {900, 600};
        f.eye2 = {896, 400};
        f.chin = {1200, 500};
        f.top = {550, 500};
    });
    const FaceMarkup upsideDown = with([](FaceMarkup& f) {
        f.eye1 = {900, 500};
        f.eye2 = {700, 500};
        f.chin = {800, 200};
        f.top = {800, 850};
    });
    const struct {
        const char* name;
        std::optional<FaceMarkup> face;
        const char* problem;  // empty: clicks
        std::string notice = {};
    } cases[] = {
        {"a face", upright, ""},
        {"no face", std::nullopt, kNoFaceMessage},
        {"head top off the photo", with([](FaceMarkup& f) { f.topInside = false; }), kHeadTopHiddenMessage},
        {"a weak detection", with([](FaceMarkup& f) { f.confidence = kSureFaceConfidence - 0.01; }), kUnsureFaceMessage},
        {"just sure enough", with([](FaceMarkup& f) { f.confidence = kSureFaceConfidence; }), ""},
        {"turned aside 40°", with([](FaceMarkup& f) { f.pose.yaw = -40; }), kTurnedFaceMessage},
        {"turned aside 25°", with([](FaceMarkup& f) { f.pose.yaw = 25; }), ""},
        {"looking down 35°", with([](FaceMarkup& f) { f.pose.pitch = -35; }), kTurnedFaceMessage},
        // Each below the limit, together beyond it.
        {"turned 24° and nodding 20°", with([](FaceMarkup& f) { f.pose = {24, 20, 0}; }), kTurnedFaceMessage},
        {"leaning 40° in the picture", with([](FaceMarkup& f) { f.pose.roll = 40; }), ""},
        {"two faces", with([](FaceMarkup& f) { f.faces = 2; }), "", "На фото 2 лиц: размечено самое крупное."},
        {"lying on its side past a quarter turn", pastAQuarter, kPhotoOnItsSideMessage},
        {"upside down", upsideDown, kPhotoOnItsSideMessage},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const FaceClicksFound found = FaceClicksFor(c.face, 1600, 1200, 600, 450);
        EXPECT_EQ(found.clicks.has_value(), *c.problem == '\0');
        EXPECT_EQ(found.problem, c.problem);
        EXPECT_EQ(found.notice, c.notice);
    }

    // The clicks go in the operator's order and stop at the first one the markup refuses.
    const MarkupClicks clicks = *FaceClicksFor(upright, 1600, 1200, 600, 450).clicks;
    for (int refused = 0; refused <= 4; ++refused) {
        SCOPED_TRACE(refused);
        std::vector<ClickPoint> given;
        const std::optional<std::string> problem = GiveFaceClicks(clicks, [&](ClickPoint p) {
            given.push_back(p);
            return static_cast<int>(given.size()) != refused + 1;
        });
        EXPECT_EQ(problem.has_value(), refused < 4);
        if (problem) EXPECT_EQ(*problem, kFaceTooSmallMessage);
        ASSERT_EQ(given.size(), static_cast<size_t>(std::min(refused + 1, 4)));
        const ClickPoint order[4] = {clicks.eye1, clicks.eye2, clicks.chin, clicks.top};
        for (size_t i = 0; i < given.size(); ++i) EXPECT_TRUE(given[i].x == order[i].x && given[i].y == order[i].y);
    }
}
